#pragma once
#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/level/CamRig.h"

namespace engine {
class Camera;
class FreeLookRig;
}  // namespace engine

// The player's view on the orbital follow rig: per-level orbits, follows the building, turns
// by itself before a level starts and with the player's drag during play.
class CameraController : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<CameraController>& t);
  static CameraController* Instance() { return s_instance.Get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void UpdateCamRig(const CamRig& camRig);
  void SetCameraFollow(engine::GameObject* target);
  void RotateSelf();
  void ReSetCamera();

  // The rig's inputs and orbits as the controller last set them.
  float horizontalInput() const { return _xInput; }
  float verticalInput() const { return _yInput; }
  const CamRig& camRig() const { return _camRig; }
  engine::GameObject* followTarget() const { return _follow.Get(); }

  bool _isShowSpecialViewTip = false;  // not used
  float _speedMove = 1;       // drag sensitivity
  float _speedRotate = 0.1f;  // horizontal input while the view turns by itself
  engine::Ref<engine::Camera> _Camera;   // the camera among the children
  glm::vec3 _originalPos{0.0f};          // m, world position at creation
  glm::vec3 _originalEuler{0.0f};        // degrees, local rotation at creation
  float _guideMoveTime = 0;              // s of drag counted for guide step 1
  bool _guideStep1Over = false;
  engine::Ref<engine::FreeLookRig> _freeLookRig;  // the orbital follow rig (found below when not authored)

  static constexpr float kCoast = 0.3f;  // share of the way to 0 the inputs move per frame

private:
  void DragStep();
  void StopStep();
  void GuideCount();
  void PushToRig();

  CamRig _camRig;
  engine::Ref<engine::GameObject> _follow;
  float _xInput = 0;
  float _yInput = 0;
  static inline engine::Ref<CameraController> s_instance;
};
