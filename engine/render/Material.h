#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/Color.h"

namespace engine {

class Shader;
class Texture;

// A shader by name with its properties: colour "_Color", a main texture and named floats
// ("_Progress"). Loader "Material": ".mat.json" / ".json" files or inline in templates:
//   {"shader": "Mobile/Diffuse", "color": "#RRGGBB", "texture": "Textures/Brick",
//    "tiling": [1, 1], "offset": [0, 0], "floats": {"_Progress": 0.5}}
// Renderers share a material unless one asks for its own copy (MeshRenderer::material()).
class Material : public Asset {
public:
  static constexpr const char* kAssetType = "Material";

  Material();
  explicit Material(const Shader* shader);

  const Shader* shader() const { return _shader; }
  void SetShader(const Shader* shader);
  // Switches to the named shader; an unknown name is logged and changes nothing.
  bool SetShader(std::string_view name);

  const Color& color() const { return _color; }
  void SetColor(const Color& c) { _color = c; }
  const std::shared_ptr<Texture>& mainTexture() const { return _mainTexture; }
  void SetMainTexture(std::shared_ptr<Texture> t) { _mainTexture = std::move(t); }
  glm::vec2 mainTextureScale() const { return _tiling; }
  glm::vec2 mainTextureOffset() const { return _offset; }
  void SetMainTextureScale(glm::vec2 s) { _tiling = s; }
  void SetMainTextureOffset(glm::vec2 o) { _offset = o; }

  // Named floats; "_Progress" and friends. Missing names read 0.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  bool HasProperty(std::string_view name) const;
  // "_Color" is the main colour; other colour names are not kept.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& c);

  // A copy with the same shader and properties (a per-renderer instance).
  std::shared_ptr<Material> Clone() const;

  // Parses the JSON form above; null after logging an error naming `context` and the field.
  static std::shared_ptr<Material> FromJson(const std::string& jsonText, const std::string& context);

private:
  const Shader* _shader = nullptr;                     // never null
  Color _color;                                        // "_Color"
  std::shared_ptr<Texture> _mainTexture;               // null samples white
  glm::vec2 _tiling{1.0f};                             // uv scale
  glm::vec2 _offset{0.0f};                             // uv offset
  std::vector<std::pair<std::string, float>> _floats;  // named float properties
};

}  // namespace engine
