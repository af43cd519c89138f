/*
 * Keeps the parent and child links of the transform tree and turns local placement into world
 * placement. Placement setters store local values, converting world input through the parent
 * first, then call MarkDirty, which flags the cached matrices of the subtree; localToWorldMatrix
 * rebuilds them on the next read. rotation and lossyScale bypass that cache and walk the parent
 * chain.
 */
#include "engine/core/Transform.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

glm::quat EulerToQuat(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  // Brings each angle into 0 to 360: fmod keeps the sign, so -90 becomes 270, and a tiny negative
  // such as -0.00001, which lands next to 360, is snapped to 0.
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0) d[i] += 360.0f;
    if (d[i] >= 359.9999f) d[i] = 0;
  }
  return d;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(_children.size())) {
    Log::Error("Transform::GetChild on '" + gameObject()->name() + "': index " + std::to_string(index) + " out of range");
    return nullptr;
  }
  return _children[size_t(index)];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = _parent ? &_parent->_children : nullptr;
  if (!list) {
    const auto& roots = gameObject()->scene()->Roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? 0 : int(it - roots.begin());
  }
  auto it = std::find(list->begin(), list->end(), this);
  return int(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& v = _parent->_children;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  v.erase(it);
  // The range is taken after the erase: with three siblings two remain, so the huge index of
  // SetAsLastSibling becomes 2, the end.
  index = std::clamp(index, 0, int(v.size()));
  v.insert(v.begin() + index, this);
}

// Takes the first child with a matching name at each level and never backtracks: if two children
// are called a and only the second holds b, a/b gives null. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children)
      if (c->gameObject()->name() == head) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

// Counts a transform as its own descendant, which lets SetParent refuse the transform itself along
// with its subtree.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == ancestor) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& v = _parent->_children;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  GameObject* go = gameObject();
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: '" + parent->gameObject()->name() + "' is inside '" + go->name() + "'");
    return;
  }
  if (parent && parent->gameObject()->scene() != go->scene()) {
    Log::Error("SetParent: '" + go->name() + "' and '" + parent->gameObject()->name() + "' are in different scenes");
    return;
  }
  glm::vec3 wp, ws;
  glm::quat wr;
  // World values must be read before the links change, since all three getters walk the current
  // parent chain.
  if (keepWorld) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  Scene* scene = go->scene();
  if (_parent)
    DetachFromParent();
  else
    scene->RemoveRoot(this);
  _parent = parent;
  if (parent)
    parent->_children.push_back(this);
  else
    scene->AddRoot(this);
  if (keepWorld) {
    if (parent) {
      glm::vec3 ps = parent->lossyScale();
      // Expresses the old world placement in the new parent's space: under an unrotated parent at
      // x 10 with scale 2, world x 14 becomes local x 2, and world scale 1 becomes 0.5.
      _localPosition = parent->InverseTransformPoint(wp);
      _localRotation = glm::normalize(glm::inverse(parent->rotation()) * wr);
      _localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      _localPosition = wp;
      _localRotation = wr;
      _localScale = ws;
    }
  }
  MarkDirty();
  // Passes on the new parent's active state; a root has no parent to switch it off, so it gets
  // true.
  go->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

// Visits the whole subtree on each call, so a clean transform never sits below a dirty one and
// localToWorldMatrix need check only its own flag. Code that writes the local fields directly must
// call this afterwards.
void Transform::MarkDirty() {
  ++_stamp;
  gameObject()->scene()->NoteTransformChange();
  if (_dirty) {
    // Children were marked when this became dirty, but their stamps must still move.
    for (Transform* c : _children) c->MarkDirty();
    return;
  }
  _dirty = true;
  for (Transform* c : _children) c->MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (_dirty) {
    // Applies scale, then rotation, then translation: with scale 2, 90 degrees about Y and
    // position (5, 0, 0), the point (0, 0, 1) goes to (0, 0, 2), then (2, 0, 0), then (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    _world = _parent ? _parent->localToWorldMatrix() * local : local;
    _dirty = false;
  }
  return _world;
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(_localRotation); }

void Transform::SetLocalPosition(const glm::vec3& p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  _localScale = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  MarkDirty();
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = _localRotation;
  // Each ancestor multiplies on the left, so the transform's own turn applies first and the root's
  // last.
  for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
  return q;
}

// Multiplies scales axis by axis and ignores rotation, so the result is only approximate when a
// rotated child sits under a non-uniformly scaled parent.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = _localScale;
  for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

void Transform::SetPosition(const glm::vec3& p) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(const glm::quat& q) {
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * q : q);
  MarkDirty();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat r = EulerToQuat(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(_localRotation * r);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 f = target - position();
  // Within about a millionth of a unit there is no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(f, f) < 1e-12f) return;
  f = glm::normalize(f);
  glm::vec3 up = worldUp;
  // When the view is within about 0.8 degrees of the up axis, cross(up, f) nears zero length; with
  // the default up, Z gives a usable one.
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // Left-handed look rotation: +Z towards the target, +Y as close to up as possible.
  glm::vec3 r = glm::normalize(glm::cross(up, f));
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  SetRotation(glm::quat_cast(m));
}

}  // namespace engine
