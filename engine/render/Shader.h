#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

// A built-in shader, found by name. Its GLSL is written in the subset shared by GLSL 330
// and GLSL ES 300; the version line is chosen when the GL backend compiles it.
//   "Mobile/Diffuse"     Lambert lit: main texture x _Color x (ambient + sun)
//   "Unlit/Color"        _Color
//   "Unlit/Texture"      main texture x _Color
//   "Unlit/Transparent"  main texture x _Color, alpha blended
//   "Unlit/Progress"     radial fill: texture x _Color where the angle around the uv centre
//                        is below _Progress (1 = full ring, 0 = empty), alpha blended
//   "Particles/Additive" main texture x vertex colour x _Color, added
//   "Particles/Alpha"    main texture x vertex colour x _Color, alpha blended
//   "UI/Default"         main texture x vertex colour, alpha blended, screen space
class Shader {
public:
  // Null when no shader has that name.
  static const Shader* Find(std::string_view name);
  // The shader used for unknown names and materials without one ("Mobile/Diffuse").
  static const Shader* Default();
  static const std::vector<Shader>& All();

  const std::string& name() const { return _name; }
  int index() const { return _index; }
  BlendMode blend() const { return _blend; }
  bool lit() const { return _lit; }
  bool zWrite() const { return _zWrite; }
  // Draw order: opaque 2000, transparent 3000 (drawn back to front after opaque).
  int renderQueue() const { return _queue; }
  bool transparent() const { return _queue >= 2500; }
  // Fragment shader body without the version line.
  const char* FragmentBody() const { return _fragment; }
  // Shared vertex shader body (every shader uses the same attributes).
  static const char* VertexBody();
  static const char* SkyVertexBody();
  static const char* SkyFragmentBody();
  // The version line and precision statements for desktop GL 3.3 or GL ES 3.0; lit shaders
  // are also built with `shadows` (the SHADOWS define) for passes with a shadow map.
  static std::string Prelude(bool es, bool shadows = false);

  Shader(std::string name, int index, BlendMode blend, bool lit, bool zWrite, int queue, const char* fragment)
      : _name(std::move(name)), _index(index), _blend(blend), _lit(lit), _zWrite(zWrite), _queue(queue),
        _fragment(fragment) {}

private:
  std::string _name;
  int _index = 0;                  // position in All()
  BlendMode _blend = BlendMode::Opaque;
  bool _lit = false;               // uses the sun and ambient light
  bool _zWrite = true;             // writes depth
  int _queue = 2000;               // render queue
  const char* _fragment = nullptr; // GLSL body
};

}  // namespace engine
