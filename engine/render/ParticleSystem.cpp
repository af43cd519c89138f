/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Update feeds the frame
 * time to Simulate, which moves and removes live particles, then emits new ones from bursts and a
 * steady rate. Play rewinds the cycle and Stop ends emission, but particles already alive live on
 * unless cleared. Emit adds particles outside the cycle. AppendBillboards reads the resulting
 * state to write four vertices per particle.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/EnabledList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // m/s^2

// The two ends may come in either order, and equal ends give the value without drawing a random
// number.
float RangeOf(const glm::vec2& r) { return r.x == r.y ? r.x : Random::Range(std::min(r.x, r.y), std::max(r.x, r.y)); }
}  // namespace

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
  t.Field<&ParticleBurst::_time>("time");
  t.Field<&ParticleBurst::_count>("count");
  t.Field<&ParticleBurst::_countMax>("countMax");
}
void ParticleColorKey::Reflect(TypeBuilder<ParticleColorKey>& t) {
  t.Field<&ParticleColorKey::_time>("time");
  t.Field<&ParticleColorKey::_color>("color");
}
void ParticleSizeKey::Reflect(TypeBuilder<ParticleSizeKey>& t) {
  t.Field<&ParticleSizeKey::_time>("time");
  t.Field<&ParticleSizeKey::_size>("size");
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field<&ParticleSystem::_playOnAwake>("playOnAwake");
  t.Field<&ParticleSystem::_duration>("duration");
  t.Field<&ParticleSystem::_looping>("looping");
  t.Field<&ParticleSystem::_startDelay>("startDelay");
  t.Field<&ParticleSystem::_rateOverTime>("rateOverTime");
  t.Field<&ParticleSystem::_bursts>("bursts");
  t.Field<&ParticleSystem::_maxParticles>("maxParticles");
  t.Field<&ParticleSystem::_startLifetime>("startLifetime");
  t.Field<&ParticleSystem::_startSpeed>("startSpeed");
  t.Field<&ParticleSystem::_startSize>("startSize");
  t.Field<&ParticleSystem::_startRotation>("startRotation");
  t.Field<&ParticleSystem::_startColor>("startColor");
  t.Field<&ParticleSystem::_startColorMax>("startColorMax");
  t.Field<&ParticleSystem::_gravityModifier>("gravityModifier");
  t.Field<&ParticleSystem::_drag>("drag");
  t.Field<&ParticleSystem::_colorOverLifetime>("colorOverLifetime");
  t.Field<&ParticleSystem::_sizeOverLifetime>("sizeOverLifetime");
  t.Enum<&ParticleSystem::_simulationSpace>("simulationSpace", {{"Local", 0}, {"World", 1}});
  t.Enum<&ParticleSystem::_shape>("shape", {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Point", 3}});
  t.Field<&ParticleSystem::_radius>("radius");
  t.Field<&ParticleSystem::_angle>("angle");
  t.Field<&ParticleSystem::_emitFromShell>("emitFromShell");
  t.Field<&ParticleSystem::_material>("material");
}

ParticleSystem::~ParticleSystem() { OnDisable(); }

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  std::vector<ParticleSystem*> all;
  gameObject()->GetComponentsInChildren<ParticleSystem>(all, true);
  for (ParticleSystem* p : all) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // Restarting a running system begins a new cycle; live particles carry on.
    p._playing = p._emitting = true;
    p._time = 0;
    // A negative delay counts as none.
    p._delayLeft = std::max(p._startDelay, 0.0f);
    p._emitCarry = 0;
    p._nextBurst = 0;
    // Simulate walks the bursts with one advancing index, so they must be in ascending time.
    std::sort(p._bursts.begin(), p._bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a._time < b._time; });
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
    p._emitting = false;
    if (clear) p._particles.clear();
    // With particles still alive the system keeps playing, and Simulate ends it when the last one
    // dies.
    if (p._particles.empty()) p._playing = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  // The playing and emitting flags stay as they are, so a running system goes on emitting.
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

// Works on a system that is not playing too, since Simulate also runs while particles are alive.
// Whatever exceeds the maximum is dropped.
void ParticleSystem::Emit(int count) {
  const glm::mat4& world = transform()->localToWorldMatrix();
  for (int i = 0; i < count && int(_particles.size()) < _maxParticles; ++i) EmitOne(world);
}

// Adds one particle without checking the maximum, so callers must test it first.
void ParticleSystem::EmitOne(const glm::mat4& world) {
  // Direction and offset in the shape's local frame (+Y is the opening axis).
  glm::vec3 dir, offset;
  // The cube root spreads particles evenly through the volume: half the radius encloses 1/8 of a
  // sphere, and a random value of 0.125 gives exactly half the radius.
  float r = _emitFromShell ? _radius : _radius * std::cbrt(Random::Value());
  switch (_shape) {
    case ParticleShape::Sphere:
      dir = Random::OnUnitSphere();
      offset = dir * r;
      break;
    case ParticleShape::Hemisphere:
      dir = Random::OnUnitSphere();
      // Folds the lower half of the sphere onto the upper one.
      dir.y = std::abs(dir.y);
      offset = dir * r;
      break;
    case ParticleShape::Cone: {
      glm::vec2 disc = Random::InsideUnitCircle();
      // The length test avoids normalizing a vector of almost zero length.
      if (_emitFromShell && glm::length(disc) > 1e-6f) disc = glm::normalize(disc);
      // The tilt grows from the centre to the rim: at 45 degrees the tangent is 1, so a rim
      // particle leaves at 45 degrees and a central one straight up. The clamp keeps the tangent
      // finite.
      float spread = std::tan(glm::radians(std::clamp(_angle, 0.0f, 89.0f)));
      offset = glm::vec3(disc.x, 0, disc.y) * _radius;
      dir = glm::normalize(glm::vec3(disc.x * spread, 1, disc.y * spread));
      break;
    }
    case ParticleShape::Point:
    default:
      dir = Random::OnUnitSphere();
      offset = glm::vec3(0.0f);
      break;
  }
  Particle p;
  float speed = RangeOf(_startSpeed);
  if (_simulationSpace == ParticleSpace::World) {
    p._position = glm::vec3(world * glm::vec4(offset, 1));
    // The 3x3 part leaves out translation, and normalizing removes the object's scale, so speed is
    // in world units.
    p._velocity = glm::normalize(glm::mat3(world) * dir) * speed;
  } else {
    p._position = offset;
    p._velocity = dir * speed;
  }
  p._age = 0;
  // The lower limit keeps the division by lifetime in AppendBillboards valid.
  p._lifetime = std::max(RangeOf(_startLifetime), 1e-3f);
  p._size = RangeOf(_startSize);
  p._rotation = glm::radians(RangeOf(_startRotation));
  // A negative red in the second colour means there is no range and the start colour is used as it
  // is.
  p._color = _startColorMax.r < 0 ? _startColor : Color::Lerp(_startColor, _startColorMax, Random::Value());
  _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0 || (!_playing && _particles.empty())) return;
  // Age and move what is alive first, so particles born this step start at their origin.
  glm::vec3 g(0, -kGravity * _gravityModifier, 0);
  // Local particles are stored in the object's frame, so gravity is turned into it and still pulls
  // down in the world when the object is tilted.
  if (_simulationSpace == ParticleSpace::Local) g = transform()->InverseTransformDirection(g);
  // Exponential damping does not depend on how time is sliced: two steps of 0.01 s slow a particle
  // as much as one of 0.02 s.
  float damp = _drag > 0 ? std::exp(-_drag * dt) : 1.0f;
  size_t alive = 0;
  for (size_t i = 0; i < _particles.size(); ++i) {
    Particle& p = _particles[i];
    p._age += dt;
    // Expired particles are skipped and survivors move down over them, so the array is compacted
    // in one pass with its order kept.
    if (p._age >= p._lifetime) continue;
    p._velocity = (p._velocity + g * dt) * damp;
    p._position += p._velocity * dt;
    _particles[alive++] = p;
  }
  _particles.resize(alive);

  if (_playing && _emitting) {
    float step = dt;
    // The delay uses up only its share of the step: with 0.1 s left and a step of 0.25 s, 0.15 s
    // remains for emission.
    if (_delayLeft > 0) {
      float used = std::min(_delayLeft, step);
      _delayLeft -= used;
      step -= used;
    }
    const glm::mat4& world = transform()->localToWorldMatrix();
    float duration = std::max(_duration, 1e-3f);
    // Splits the step at cycle ends. With a duration of 1, a time of 0.9 and a step of 0.3, a
    // looping system runs 0.1 to the end, wraps, then runs 0.2 of the next cycle.
    while (step > 0 && _emitting) {
      float chunk = std::min(step, duration - _time);
      float end = _time + chunk;
      // The index moves past each burst as it fires, so it fires once per cycle; a burst at time 0
      // goes off in the first chunk.
      for (; _nextBurst < _bursts.size() && _bursts[_nextBurst]._time <= end; ++_nextBurst) {
        const ParticleBurst& b = _bursts[_nextBurst];
        // A maximum at or below the count means a fixed number.
        int n = b._countMax > b._count ? Random::RangeInclusive(b._count, b._countMax) : b._count;
        for (int i = 0; i < n && int(_particles.size()) < _maxParticles; ++i) EmitOne(world);
      }
      // The fraction carries over between steps: at 10 per second and 0.016 s steps, the seventh
      // step brings it to 1.12, which emits one particle and leaves 0.12.
      _emitCarry += _rateOverTime * chunk;
      // The carry is used up even when the system is full, so no backlog bursts out once room
      // appears.
      for (; _emitCarry >= 1; _emitCarry -= 1)
        if (int(_particles.size()) < _maxParticles) EmitOne(world);
      _time = end;
      step -= chunk;
      // The small tolerance lets a time that rounding left just short of the duration still end
      // the cycle.
      if (_time >= duration - 1e-6f) {
        if (_looping) {
          _time = 0;
          _nextBurst = 0;
        } else {
          _emitting = false;
        }
      }
      // A chunk of zero or less would not shorten the step, so the loop has to end here.
      if (chunk <= 0) break;
    }
  }
  if (!_emitting && _particles.empty()) _playing = false;
}

// Expects keys in ascending time and holds the first and last colours outside their range. With
// keys at 0 and 0.5, t = 0.25 blends the two equally.
Color ParticleSystem::ColorAt(float t) const {
  const auto& k = _colorOverLifetime;
  if (k.empty()) return Color();
  if (t <= k.front()._time) return k.front()._color;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i]._time) {
      float span = k[i]._time - k[i - 1]._time;
      return Color::Lerp(k[i - 1]._color, k[i]._color, span > 0 ? (t - k[i - 1]._time) / span : 1.0f);
    }
  return k.back()._color;
}

// Uses the same lookup as ColorAt; with no keys the factor 1 leaves the start size unchanged.
float ParticleSystem::SizeAt(float t) const {
  const auto& k = _sizeOverLifetime;
  if (k.empty()) return 1.0f;
  if (t <= k.front()._time) return k.front()._size;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i]._time) {
      float span = k[i]._time - k[i - 1]._time;
      float f = span > 0 ? (t - k[i - 1]._time) / span : 1.0f;
      return k[i - 1]._size + (k[i]._size - k[i - 1]._size) * f;
    }
  return k.back()._size;
}

glm::vec3 ParticleSystem::ParticlePosition(int index) const {
  // An index out of range gives the world origin, which cannot be told apart from a particle that
  // is there.
  if (index < 0 || index >= int(_particles.size())) return glm::vec3(0.0f);
  glm::vec3 p = _particles[size_t(index)]._position;
  return _simulationSpace == ParticleSpace::World ? p : transform()->TransformPoint(p);
}

// Appends after whatever out already holds. The right and up vectors should be unit length and
// perpendicular, or the quads come out scaled or skewed.
void ParticleSystem::AppendBillboards(std::vector<ColorVertex>& out, const glm::vec3& right, const glm::vec3& up) const {
  if (_particles.empty()) return;
  bool local = _simulationSpace == ParticleSpace::Local;
  glm::mat4 world = local ? transform()->localToWorldMatrix() : glm::mat4(1.0f);
  size_t base = out.size();
  out.resize(base + _particles.size() * 4);
  // Taken after the resize, which may move the storage.
  ColorVertex* v = &out[base];
  for (const Particle& p : _particles) {
    // Stays below 1, since Simulate removes a particle once its age reaches its lifetime.
    float t = p._age / p._lifetime;
    Color c = p._color;
    if (!_colorOverLifetime.empty()) {
      Color k = ColorAt(t);
      c = Color(c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a);
    }
    uint32_t rgba = PackColor(c);
    float half = 0.5f * p._size * SizeAt(t);
    glm::vec3 centre = local ? glm::vec3(world * glm::vec4(p._position, 1)) : p._position;
    float cs = std::cos(p._rotation), sn = std::sin(p._rotation);
    // Spins the quad in its own plane: at 90 degrees r points along up and u along minus right.
    // Both are half a side long, so the corners lie around the centre.
    glm::vec3 r = (right * cs + up * sn) * half, u = (up * cs - right * sn) * half;
    v[0] = {centre - r - u, {0, 0}, rgba};
    v[1] = {centre + r - u, {1, 0}, rgba};
    v[2] = {centre + r + u, {1, 1}, rgba};
    v[3] = {centre - r + u, {0, 1}, rgba};
    v += 4;
  }
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return EnabledList<ParticleSystem>::All(); }

void ParticleSystem::OnEnable() {
  EnabledList<ParticleSystem>::Add(this, _registryIndex);
  // Starts this system alone; a child system goes by its own setting.
  if (_playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (_registryIndex < 0) return;
  EnabledList<ParticleSystem>::Remove(_registryIndex);
  // An object switched off (returned to a pool) loses its particles.
  _particles.clear();
  // Enabling again without playOnAwake leaves the system idle until Play or Emit is called.
  _playing = _emitting = false;
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

}  // namespace engine
