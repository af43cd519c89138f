/*
 * Holds a shader with its property values and builds such sets from JSON or from another material.
 * The shader pointer stays non-null because the constructors and the pointer setter fall back to
 * the default, while lookups by name assign only after a match. Named floats sit in a list
 * searched from the front, and both callers and the JSON reader add to it through SetFloat.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

using nlohmann::json;

Material::Material() : _shader(Shader::Default()) {}
Material::Material(const Shader* shader) : _shader(shader ? shader : Shader::Default()) {}

void Material::SetShader(const Shader* shader) { _shader = shader ? shader : Shader::Default(); }

bool Material::SetShader(std::string_view name) {
  const Shader* s = Shader::Find(name);
  if (!s) {
    Log::Error("Material" + (_path.empty() ? std::string() : " \"" + _path + "\"") + ": no shader named \"" +
               std::string(name) + "\"");
    return false;
  }
  _shader = s;
  return true;
}

float Material::GetFloat(std::string_view name) const {
  for (const auto& [n, v] : _floats)
    if (n == name) return v;
  return 0.0f;
}

// Overwrites an existing entry in place, so each name appears once; GetFloat stops at the first
// match and would miss a later duplicate.
void Material::SetFloat(std::string_view name, float value) {
  for (auto& [n, v] : _floats)
    if (n == name) {
      v = value;
      return;
    }
  _floats.emplace_back(std::string(name), value);
}

// The two built-in names count even when no texture is set. A float counts only once it has been
// stored, which tells a stored 0 from the 0 that GetFloat gives for a missing name.
bool Material::HasProperty(std::string_view name) const {
  if (name == "_Color" || name == "_MainTex") return true;
  for (const auto& f : _floats)
    if (f.first == name) return true;
  return false;
}

Color Material::GetColor(std::string_view name) const { return name == "_Color" ? _color : Color(); }

void Material::SetColor(std::string_view name, const Color& c) {
  if (name == "_Color") _color = c;
  else Log::Warning("Material.SetColor: only \"_Color\" is a colour property, not \"" + std::string(name) + "\"");
}

// The texture is shared with the source, but the floats are copied, so a later SetFloat on either
// material leaves the other alone. A material without a path stays without one.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(_shader);
  m->_color = _color;
  m->_mainTexture = _mainTexture;
  m->_tiling = _tiling;
  m->_offset = _offset;
  m->_floats = _floats;
  m->_path = _path.empty() ? std::string() : _path + " (Instance)";
  return m;
}

// The first bad field discards the whole material, so callers get a complete one or null. Fields
// left out keep their constructor defaults.
std::shared_ptr<Material> Material::FromJson(const std::string& jsonText, const std::string& context) {
  json j;
  try {
    j = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    Log::Error(context + ": not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object()) {
    Log::Error(context + ": a material is a JSON object, got " + JsonKindName(j));
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  JsonReadContext ctx;
  ctx._file = context;
  auto fail = [&](const std::string& field, const std::string& what) {
    Log::Error(context + ": material field \"" + field + "\": " + what);
    return nullptr;
  };
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "shader") {
      if (!v.is_string()) return fail(k, "expected a shader name, got " + JsonKindName(v));
      const Shader* s = Shader::Find(v.get<std::string>());
      if (!s) return fail(k, "no shader named \"" + v.get<std::string>() + "\"");
      m->_shader = s;
    } else if (k == "color") {
      // ReadField writes straight into the material's member through this hand-made description
      // and leaves its message in the context, so that text is logged instead of going through
      // fail.
      FieldInfo f;
      f._name = "color";
      f._kind = FieldKind::Color;
      if (!ReadField(f, &m->_color, v, ctx)) {
        Log::Error(ctx._error);
        return nullptr;
      }
    } else if (k == "texture") {
      // A null texture means the same as leaving the field out.
      if (v.is_null()) continue;
      if (!v.is_string()) return fail(k, "expected a texture path, got " + JsonKindName(v));
      m->_mainTexture = Resources::Load<Texture>(v.get<std::string>());
      if (!m->_mainTexture) return fail(k, "texture \"" + v.get<std::string>() + "\" could not be loaded");
    } else if (k == "tiling" || k == "offset") {
      FieldInfo f;
      f._name = k;
      f._kind = FieldKind::Vec2;
      if (!ReadField(f, k == "tiling" ? &m->_tiling : &m->_offset, v, ctx)) {
        Log::Error(ctx._error);
        return nullptr;
      }
    } else if (k == "floats") {
      if (!v.is_object()) return fail(k, "expected an object of names and numbers, got " + JsonKindName(v));
      for (auto f = v.begin(); f != v.end(); ++f) {
        // The error names the nested entry, for example "floats._Progress".
        if (!f->is_number()) return fail(k + "." + f.key(), "expected a number, got " + JsonKindName(*f));
        m->SetFloat(f.key(), f->get<float>());
      }
    } else {
      // Rejecting unknown keys makes a misspelling such as "colour" an error instead of a silently
      // ignored setting.
      return fail(k, "unknown material field (shader, color, texture, tiling, offset, floats)");
    }
  }
  return m;
}

}  // namespace engine
