/*
 * Turns a camera's settings and its object's transform into matrices, rays and point conversions,
 * and keeps the shared list of enabled cameras. The view and projection matrices are rebuilt on
 * each call, so changed settings take effect at once. ScreenPointToRay and WorldToScreenPoint
 * scale pixels to or from their viewport counterparts. OnEnable and OnDisable maintain the list,
 * and each camera remembers its own slot in it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> all;
  return all;
}
}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field<&Camera::_fieldOfView>("fieldOfView");
  t.Field<&Camera::_nearClipPlane>("nearClipPlane");
  t.Field<&Camera::_farClipPlane>("farClipPlane");
  t.Field<&Camera::_depth>("depth");
  t.Enum<&Camera::_clearFlags>("clearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Color", 2}, {"Depth", 3}, {"Nothing", 4}});
  t.Field<&Camera::_backgroundColor>("backgroundColor");
  t.Field<&Camera::_cullingMask>("cullingMask");
  t.Field<&Camera::_targetTexture>("targetTexture");
}

// Leaves the list even when OnDisable was not called before; a repeated call does nothing because
// the slot is already -1.
Camera::~Camera() { OnDisable(); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Registry()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

int Camera::pixelWidth() const { return _targetTexture ? _targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return _targetTexture ? _targetTexture->height() : Screen::height(); }
float Camera::aspect() const { return float(pixelWidth()) / float(std::max(pixelHeight(), 1)); }

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Position and rotation only: the object's scale is left out, so it cannot stretch the view.
  glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  // Keeps 0 < near < far, which the projection needs: near 0 and far 0 become 0.0001 and 0.0011.
  float n = std::max(_nearClipPlane, 1e-4f), f = std::max(_farClipPlane, n + 1e-3f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(_fieldOfView, 0.01f, 179.0f)), aspect(), n, f);
}

Ray Camera::ViewportPointToRay(const glm::vec3& vp) const {
  glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  glm::vec2 ndc(vp.x * 2 - 1, vp.y * 2 - 1);
  // Unprojects the same point at clip depths -1 (near) and 1 (far); the ray runs from the first
  // towards the second.
  glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
  glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& p) const {
  return ViewportPointToRay({p.x / float(pixelWidth()), p.y / float(pixelHeight()), p.z});
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& p) const {
  float h = std::tan(glm::radians(_fieldOfView) * 0.5f);
  float x = (p.x / float(pixelWidth()) * 2 - 1) * h * aspect(), y = (p.y / float(pixelHeight()) * 2 - 1) * h;
  glm::vec3 local(x * p.z, y * p.z, p.z);
  return transform()->position() + transform()->rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& w) const {
  glm::vec4 view = worldToCameraMatrix() * glm::vec4(w, 1);
  glm::vec4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has w = 0; it gets x = y = 0.5 instead of a division by
  // zero.
  float iw = std::abs(clip.w) > 1e-12f ? 1.0f / clip.w : 0.0f;
  return {(clip.x * iw + 1) * 0.5f, (clip.y * iw + 1) * 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& w) const {
  glm::vec3 v = WorldToViewportPoint(w);
  return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

void Camera::OnEnable() {
  if (_registryIndex >= 0) return;
  _registryIndex = int(Registry().size());
  Registry().push_back(this);
}

void Camera::OnDisable() {
  if (_registryIndex < 0) return;
  // Keeps enable order (Camera::main picks the first), so erase instead of swapping.
  auto& r = Registry();
  r.erase(r.begin() + _registryIndex);
  // Cameras behind the gap moved down one slot; without this their own OnDisable would erase the
  // wrong entry.
  for (size_t i = size_t(_registryIndex); i < r.size(); ++i) r[i]->_registryIndex = int(i);
  _registryIndex = -1;
}

}  // namespace engine
