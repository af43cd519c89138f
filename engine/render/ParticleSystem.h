#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Vertices.h"

namespace engine {

class Material;

// A burst: `count` particles (a random count in [count, countMax] when countMax > count) at
// `time` seconds into each cycle.
struct ParticleBurst {
  float _time = 0;    // s after the start of a cycle
  int _count = 30;    // particles
  int _countMax = 0;  // particles; 0 = exactly _count
  static void Reflect(TypeBuilder<ParticleBurst>& t);
};

// A key of a gradient over a particle's life: `time` 0 at birth, 1 at death.
struct ParticleColorKey {
  float _time = 0;  // 0..1 of the lifetime
  Color _color;     // multiplies the start colour (alpha too)
  static void Reflect(TypeBuilder<ParticleColorKey>& t);
};

struct ParticleSizeKey {
  float _time = 0;  // 0..1 of the lifetime
  float _size = 1;  // multiplies the start size
  static void Reflect(TypeBuilder<ParticleSizeKey>& t);
};

enum class ParticleShape { Sphere = 0, Hemisphere = 1, Cone = 2, Point = 3 };
enum class ParticleSpace { Local = 0, World = 1 };

// CPU particles drawn as camera-facing quads, batched per material. Random draws come from
// the engine's seeded generator, so a run is repeatable.
// Template fields (ranges are [min, max]; a single number in JSON is not accepted):
//   "playOnAwake" (true)     start when the object becomes active
//   "duration" (5 s)         length of one cycle; "looping" (true) repeats cycles
//   "startDelay" (0 s)
//   "rateOverTime" (10/s)    continuous emission; "bursts": [{"time", "count", "countMax"}]
//   "maxParticles" (1000)
//   "startLifetime" [5, 5] s, "startSpeed" [5, 5] m/s, "startSize" [1, 1] m,
//   "startRotation" [0, 0] degrees, "startColor" and "startColorMax" (a random blend of the
//   two per particle; "startColorMax" defaults to "startColor")
//   "gravityModifier" (0)    times 9.81 m/s^2 downwards; "drag" (0) 1/s speed damping
//   "colorOverLifetime": [{"time", "color"}], "sizeOverLifetime": [{"time", "size"}]
//   "simulationSpace" ("Local" moves with the object, "World" stays where emitted)
//   "shape" ("Sphere", "Hemisphere" and "Cone" open along local +Y, "Point"),
//   "radius" (1 m), "angle" (25 degrees, cone), "emitFromShell" (false)
//   "material" (default: additive soft spot, "Particles/Additive")
// Play and Stop act on the child particle systems too unless told otherwise.
class ParticleSystem : public Component {
public:
  static void Reflect(TypeBuilder<ParticleSystem>& t);
  ~ParticleSystem() override;

  void Play(bool withChildren = true);
  // Stops emitting; live particles finish unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (playing or not).
  void Emit(int count);
  // Advances by `dt` seconds: emission, motion, ageing.
  void Simulate(float dt);

  bool isPlaying() const { return _playing; }
  bool isEmitting() const { return _playing && _emitting; }
  bool isStopped() const { return !_playing; }
  int particleCount() const { return int(_particles.size()); }
  float time() const { return _time; }

  const std::shared_ptr<Material>& material() const { return _material; }
  void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }
  void SetLooping(bool on) { _looping = on; }
  void SetDuration(float s) { _duration = s; }
  void SetRateOverTime(float r) { _rateOverTime = r; }
  void SetBursts(std::vector<ParticleBurst> b) { _bursts = std::move(b); }
  void SetStartLifetime(glm::vec2 range) { _startLifetime = range; }
  void SetStartSpeed(glm::vec2 range) { _startSpeed = range; }
  void SetStartSize(glm::vec2 range) { _startSize = range; }
  void SetStartColor(const Color& c) { _startColor = c; _startColorMax = Color(-1, -1, -1, -1); }
  void SetGravityModifier(float g) { _gravityModifier = g; }
  void SetMaxParticles(int n) { _maxParticles = n; }
  void SetSimulationSpace(ParticleSpace s) { _simulationSpace = s; }
  void SetShape(ParticleShape s, float radius) { _shape = s; _radius = radius; }
  void SetColorOverLifetime(std::vector<ParticleColorKey> k) { _colorOverLifetime = std::move(k); }
  void SetSizeOverLifetime(std::vector<ParticleSizeKey> k) { _sizeOverLifetime = std::move(k); }

  // Appends one quad (4 vertices, corners in order bottom-left, bottom-right, top-right,
  // top-left as seen by the camera) per live particle, facing a camera with these axes.
  void AppendBillboards(std::vector<ColorVertex>& out, const glm::vec3& cameraRight, const glm::vec3& cameraUp) const;
  // World position of a live particle (tests and effects).
  glm::vec3 ParticlePosition(int index) const;

  // Every particle system on an active object, in no particular order.
  static const std::vector<ParticleSystem*>& All();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

private:
  struct Particle {
    glm::vec3 _position;  // m, world or local space (see _simulationSpace)
    glm::vec3 _velocity;  // m/s, same space
    float _age;           // s
    float _lifetime;      // s
    float _size;          // m, start size
    float _rotation;      // radians
    Color _color;         // start colour
  };
  template <class F> void ForSelfAndChildren(bool withChildren, F f);
  void EmitOne(const glm::mat4& world);
  Color ColorAt(float t) const;
  float SizeAt(float t) const;

  bool _playOnAwake = true;
  float _duration = 5.0f;                  // s per cycle
  bool _looping = true;
  float _startDelay = 0.0f;                // s
  float _rateOverTime = 10.0f;             // particles per second
  std::vector<ParticleBurst> _bursts;
  int _maxParticles = 1000;
  glm::vec2 _startLifetime{5.0f, 5.0f};    // s
  glm::vec2 _startSpeed{5.0f, 5.0f};       // m/s
  glm::vec2 _startSize{1.0f, 1.0f};        // m
  glm::vec2 _startRotation{0.0f, 0.0f};    // degrees
  Color _startColor;                       // first end of the start colour range
  Color _startColorMax{-1, -1, -1, -1};    // other end; negative = same as _startColor
  float _gravityModifier = 0.0f;           // times 9.81 m/s^2
  float _drag = 0.0f;                      // 1/s
  std::vector<ParticleColorKey> _colorOverLifetime;
  std::vector<ParticleSizeKey> _sizeOverLifetime;
  ParticleSpace _simulationSpace = ParticleSpace::Local;
  ParticleShape _shape = ParticleShape::Sphere;
  float _radius = 1.0f;                    // m
  float _angle = 25.0f;                    // degrees, cone half angle
  bool _emitFromShell = false;
  std::shared_ptr<Material> _material;

  std::vector<Particle> _particles;        // live particles
  float _time = 0;                         // s into the current cycle (after the delay)
  float _delayLeft = 0;                    // s of start delay still to wait
  float _emitCarry = 0;                    // fractional particles owed by the rate
  size_t _nextBurst = 0;                   // first burst of this cycle not yet fired
  bool _playing = false;
  bool _emitting = false;
  template <class> friend class EnabledList;
  int _registryIndex = -1;                 // slot in All()
};

}  // namespace engine
