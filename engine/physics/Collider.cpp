/*
 * Ties a collider's life to the physics world and answers geometric queries about its shape.
 * Enabling registers it with the current world, disabling or destroying takes it out, and
 * parameter changes go through Rebuild to the world that holds it. bounds and ClosestPoint combine
 * the live transform with the existing shape, whose centre offset is not part of the shape and has
 * to be added by each of them.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cfloat>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of zero length would divide by zero, so it yields its start point a.
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// Closest point of a triangle to p (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 ClosestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  // The signs of d1 to d6 tell which corner or edge region p lies in; corners and edges are ruled
  // out first, so the last lines handle only a projection inside the face.
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  glm::vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // For a = (0,0,0), b = (1,0,0) and p = (0.25,-1,0), d1 is 0.25 and d3 is -0.75, so the point
  // lies 0.25 of the way along ab.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  glm::vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // va, vb and vc are the unnormalised weights of a, b and c; dividing by their sum makes them add
  // up to 1.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

struct NearestTriangle : public btTriangleCallback {
  glm::vec3 _p{0.0f};                 // query point, shape space
  glm::vec3 _best{0.0f};              // nearest point so far
  float _bestDist2 = FLT_MAX;         // its squared distance
  void processTriangle(btVector3* t, int, int) override {
    glm::vec3 q = ClosestOnTriangle(_p, ToGlm(t[0]), ToGlm(t[1]), ToGlm(t[2]));
    float d2 = glm::dot(q - _p, q - _p);
    if (d2 < _bestDist2) {
      _bestDist2 = d2;
      _best = q;
    }
  }
};

}  // namespace

// Leaves the world before anything is freed, then deletes the Bullet object ahead of the shape it
// may still point to.
Collider::~Collider() {
  if (_world) _world->RemoveCollider(this);
  delete _object;
  delete _shape;
}

void Collider::SetTrigger(bool trigger) {
  // An unchanged flag returns early and spares a rebuild.
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  Rebuild();
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->AddCollider(this);
  else
    Log::Warning("Collider on '" + gameObject()->name() + "': the engine has no physics world; it will not collide");
}

void Collider::OnDisable() {
  if (_world) _world->RemoveCollider(this);
}

void Collider::OnDestroy() {
  if (_world) _world->RemoveCollider(this);
}

void Collider::Rebuild() {
  if (_world) _world->RebuildCollider(this);
}

Bounds Collider::bounds() const {
  Transform* t = transform();
  glm::vec3 pos = t->position();
  if (!_shape) return Bounds{pos, glm::vec3(0.0f)};
  // The centre is scaled here and rotated by the pose: centre (0,1,0) at scale 2 becomes offset
  // (0,2,0).
  glm::vec3 offset = LocalCenter() * t->lossyScale();
  btTransform pose = ToBt(pos, t->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(offset));
  btVector3 lo, hi;
  _shape->getAabb(pose, lo, hi);
  if (_shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
    // Bullet's cached hull box already holds the margin and adds it again.
    btVector3 m(_shape->getMargin(), _shape->getMargin(), _shape->getMargin());
    lo += m;
    hi -= m;
  }
  return Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  if (!_shape) return point;
  Transform* t = transform();
  glm::quat rot = t->rotation();
  glm::vec3 origin = t->position() + rot * (LocalCenter() * t->lossyScale());
  // Scale is not undone, because the shape was already built at the object's scale; only rotation
  // and translation are removed.
  glm::vec3 local = glm::inverse(rot) * (point - origin);
  // Starting from the point itself means that cases which leave q alone return the query point, as
  // for a point inside a sphere.
  glm::vec3 q = local;
  switch (_shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      glm::vec3 h = ToGlm(static_cast<const btBoxShape*>(_shape)->getHalfExtentsWithMargin());
      q = glm::clamp(local, -h, h);
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = float(static_cast<const btSphereShape*>(_shape)->getRadius());
      float len = glm::length(local);
      if (len > r) q = local * (r / len);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(_shape);
      glm::vec3 axis(0.0f);
      // The half height spans only the straight part. With half height 2 and radius 1, the local
      // point (0,5,0) clamps to (0,2,0) on the segment and then moves out to (0,3,0).
      axis[cap->getUpAxis()] = float(cap->getHalfHeight());
      glm::vec3 s = ClosestOnSegment(local, -axis, axis);
      glm::vec3 d = local - s;
      float len = glm::length(d), r = float(cap->getRadius());
      if (len > r) q = s + d * (r / len);
      break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      // Non-convex meshes have no inside: the nearest surface point.
      NearestTriangle cb;
      cb._p = local;
      auto* mesh = static_cast<const btConcaveShape*>(_shape);
      // The huge box lets every triangle through, so the cost grows with the size of the mesh.
      mesh->processAllTriangles(&cb, btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT),
                                btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT));
      // Without triangles _best was never set, so the query point stands.
      if (cb._bestDist2 < FLT_MAX) q = cb._best;
      break;
    }
    default: {
      if (!_shape->isConvex()) break;
      btGjkEpaSolver2::sResults r;
      // The point is already in the shape's frame, hence the identity pose and a witness that is
      // local too. Only a positive distance, meaning outside, moves q.
      btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(local), 0, static_cast<const btConvexShape*>(_shape),
                                                   btTransform::getIdentity(), r);
      if (d > 0) q = ToGlm(r.witnesses[0]);
      break;
    }
  }
  return origin + rot * q;
}

}  // namespace engine
