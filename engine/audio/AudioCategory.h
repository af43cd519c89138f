#pragma once
#include <string>

namespace engine {

// A named group of items ("Sound", "Music") sharing a volume and a paused state.
class AudioCategory {
public:
  explicit AudioCategory(std::string name) : _name(std::move(name)) {}
  const std::string& name() const { return _name; }
  float volume() const { return _volume; }
  bool paused() const { return _paused; }

private:
  friend class AudioToolkit;
  std::string _name;
  float _volume = 1;     // 0..1
  bool _paused = false;  // paused by a category or global pause
};

}  // namespace engine
