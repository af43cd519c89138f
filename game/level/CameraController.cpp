/*
 * Drives the orbital rig with two input values. Each frame Update picks one source for them: a
 * constant turn before the level starts, the drag while the first touch moves, or a decay toward 0
 * otherwise. PushToRig then hands both to the rig. Orbits and follow target are remembered here
 * even when no rig was found, so the getters still report them.
 */
#include "game/level/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/rig/FreeLookRig.h"
#include "game/data/PlayerData.h"
#include "game/level/LevelService.h"

void CameraController::Reflect(engine::TypeBuilder<CameraController>& t) {
  t.Field<&CameraController::_isShowSpecialViewTip>("_isShowSpecialViewTip")
      .Field<&CameraController::_speedMove>("_speedMove")
      .Field<&CameraController::_speedRotate>("_speedRotate")
      .Field<&CameraController::_freeLookRig>("_freeLookRig");
}

void CameraController::Awake() {
  s_instance = this;
  _Camera = gameObject()->GetComponentInChildren<engine::Camera>(true);
  _originalPos = transform()->position();
  _originalEuler = transform()->localEulerAngles();
  if (!_freeLookRig) _freeLookRig = gameObject()->GetComponentInChildren<engine::FreeLookRig>(true);
}

void CameraController::OnDestroy() {
  // Guarded so that destroying an older controller does not unregister a newer one that has
  // already taken its place.
  if (s_instance.Get() == this) s_instance = nullptr;
}

void CameraController::UpdateCamRig(const CamRig& camRig) {
  _camRig = camRig;
  if (engine::FreeLookRig* rig = _freeLookRig.Get()) {
    rig->SetOrbit(engine::FreeLookRig::kTop, camRig.TopHeight, camRig.TopRadius);
    rig->SetOrbit(engine::FreeLookRig::kMiddle, camRig.MiddleHeight, camRig.MiddleRadius);
    rig->SetOrbit(engine::FreeLookRig::kBottom, camRig.BottomHeight, camRig.BottomRadius);
  }
}

void CameraController::SetCameraFollow(engine::GameObject* target) {
  _follow = target;
  if (engine::FreeLookRig* rig = _freeLookRig.Get()) {
    // A null target clears both the follow and the look-at reference.
    rig->SetFollow(target ? target->transform() : nullptr);
    rig->SetLookAt(target ? target->transform() : nullptr);
    rig->SnapToTarget();
  }
}

void CameraController::RotateSelf() {
  _xInput = _speedRotate;
  PushToRig();
}

void CameraController::ReSetCamera() {
  transform()->SetPosition(_originalPos);
  transform()->SetLocalEulerAngles(_originalEuler);
}

void CameraController::Update() {
  if (!LevelService::Instance()._isStart) {
    // The vertical input is left alone here and keeps its last value.
    _xInput = _speedRotate;
  } else if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase() == engine::TouchPhase::Moved) {
    DragStep();
  } else {
    // Also reached while a finger rests on the screen without moving, so the turn dies down
    // although the touch goes on.
    StopStep();
  }
  PushToRig();
}

void CameraController::DragStep() {
  // The values replace the previous input instead of adding to it, and the minus sign turns the
  // view against the axis direction.
  _yInput = -(engine::Input::GetAxis("Mouse Y") * _speedMove);
  _xInput = -(engine::Input::GetAxis("Mouse X") * _speedMove);
  GuideCount();
}

// Each frame keeps 70% of the input: 1 becomes 0.7, then 0.49, then 0.343.
void CameraController::StopStep() {
  _xInput += (0 - _xInput) * kCoast;
  _yInput += (0 - _yInput) * kCoast;
}

// Runs only from DragStep, so pauses neither count nor reset the time: drags of 0.6 s and 0.5 s
// together complete step 1.
void CameraController::GuideCount() {
  if (_guideStep1Over || !PlayerData::Instance().playerData._isNeedGuide || !LevelService::Instance()._isStart) return;
  _guideMoveTime += engine::Time::DeltaTime();
  if (_guideMoveTime >= 1.0f) {
    // Set before the callouts, so the step is announced once per controller.
    _guideStep1Over = true;
    const LevelCallouts& c = LevelService::Instance()._callouts;
    if (c._guideOver) c._guideOver(1);
    if (c._guideStart) c._guideStart(2);
  }
}

void CameraController::PushToRig() {
  if (engine::FreeLookRig* rig = _freeLookRig.Get()) {
    rig->SetXAxisValue(_xInput);
    rig->SetYAxisValue(_yInput);
  }
}
