#pragma once
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/EngineModule.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/Touch.h"

namespace engine {

// Gathers each frame's input from its sources in Poll and holds the frame's state that the
// Input facade reports. The left mouse button acts as the first touch while no real finger is
// down, and the first real finger acts as the left mouse button, so both drive the same code.
class InputModule : public EngineModule {
public:
  explicit InputModule(std::unique_ptr<InputSource> source = nullptr);
  ~InputModule() override;

  void AddSource(std::unique_ptr<InputSource> source);
  template <class T> T* FindSource() const {
    for (const auto& s : _sources)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  void Poll() override;

  const std::vector<Touch>& touches() const { return _touchList; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return _mousePosition; }
  glm::vec2 mouseDelta() const { return _mouseDelta; }
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool anyKey() const;
  bool anyKeyDown() const { return _anyKeyDown; }
  // "Mouse X", "Mouse Y": pointer movement this frame in pixels x 0.1. Unknown names give 0.
  float GetAxis(std::string_view name);

private:
  struct Finger {
    Touch _touch;
    bool _fromMouse = false;    // the left mouse button standing in for a finger
    long long _sourceId = 0;    // the source's finger id
    glm::vec2 _frameStart{0};   // px, position when this frame began
    glm::vec2 _startPosition{0};// px, where it touched down
    float _travel = 0;          // px, farthest distance from the start
    double _downAt = 0;         // s of real time when it touched down
    bool _endedNow = false;     // lifted or cancelled this frame
  };

  // Applies one event; false when it would undo a change made earlier this frame (a press and
  // release in one frame): that event and the rest wait for the next frame.
  bool Apply(const InputEvent& e);
  Finger* FindFinger(bool fromMouse, long long sourceId);
  bool HasRealFinger() const;
  void BeginFinger(bool fromMouse, long long sourceId, glm::vec2 position);
  void EndFinger(Finger& f, glm::vec2 position, bool cancel);
  int FreeFingerId() const;

  static constexpr int kButtons = 3;
  static constexpr size_t kKeys = size_t(KeyCode::Count);

  std::vector<std::unique_ptr<InputSource>> _sources;
  std::vector<InputEvent> _events;           // this frame's events (reused)
  std::vector<InputEvent> _carry;            // events held over to the next frame
  std::vector<Finger> _fingers;              // live touches in the order they began
  std::vector<Touch> _touchList;             // what touches() reports this frame
  std::array<bool, kButtons> _held{};        // mouse buttons down
  std::array<bool, kButtons> _down{};        // pressed this frame
  std::array<bool, kButtons> _up{};          // released this frame
  std::array<bool, kKeys> _keyHeld{};
  std::array<bool, kKeys> _keyDown{};
  std::array<bool, kKeys> _keyUp{};
  bool _anyKeyDown = false;                  // a key or mouse button went down this frame
  long long _mouseFinger = -1;               // source id of the real finger driving the mouse, -1 none
  glm::vec2 _mousePosition{0.0f};            // px, origin bottom left
  glm::vec2 _mouseFrameStart{0.0f};          // px, mouse position when the frame began
  glm::vec2 _mouseDelta{0.0f};               // px moved this frame
  double _lastTapTime = -1e9;                // s of real time the last tap ended
  glm::vec2 _lastTapPosition{0.0f};          // px
  int _lastTapCount = 0;
  std::set<std::string, std::less<>> _unknownAxes;  // axis names already reported
};

}  // namespace engine
