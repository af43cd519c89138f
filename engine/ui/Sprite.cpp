#include "engine/ui/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

glm::vec2 Sprite::Uv(glm::vec2 p) const {
  float tw = _texture ? float(_texture->width()) : 1.0f, th = _texture ? float(_texture->height()) : 1.0f;
  return {(_rect.x + p.x) / tw, (_rect.y + _rect.w - p.y) / th};
}

namespace {

bool ReadVec4(const nlohmann::json& j, const char* key, glm::vec4& out, const std::string& file) {
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (!v.is_array() || v.size() != 4) {
    Log::Error(file + ": \"" + key + "\" must be an array of 4 numbers");
    return false;
  }
  for (size_t i = 0; i < 4; ++i) {
    if (!v[i].is_number()) {
      Log::Error(file + ": \"" + key + "\" element " + std::to_string(i) + " is not a number");
      return false;
    }
    out[int(i)] = v[i].get<float>();
  }
  return true;
}

std::shared_ptr<Asset> ParseSprite(const std::string& text, const std::string& file) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error(file + ": not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object() || !j.contains("atlas") || !j["atlas"].is_string()) {
    Log::Error(file + ": a sprite needs an \"atlas\" texture path");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  if (!ReadVec4(j, "rect", s->_rect, file) || !ReadVec4(j, "border", s->_border, file)) return nullptr;
  s->_texture = std::dynamic_pointer_cast<UiTexture>(Resources::LoadAsset(UiTexture::kAssetType, j["atlas"].get<std::string>()));
  if (!s->_texture) {
    Log::Error(file + ": atlas \"" + j["atlas"].get<std::string>() + "\" could not be loaded");
    return nullptr;
  }
  if (s->_rect.z <= 0 || s->_rect.w <= 0) s->_rect = {0, 0, float(s->_texture->width()), float(s->_texture->height())};
  return s;
}

}  // namespace

void Sprite::RegisterLoader() {
  AssetLoader l;
  l._extensions = {".sprite"};
  l._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    std::string text;
    if (!Resources::ReadFile(path, {".sprite"}, text)) {
      Log::Error(file + ": cannot read the sprite file");
      return nullptr;
    }
    return ParseSprite(text, file);
  };
  l._loadInline = [](const std::string& text, const std::string& context) { return ParseSprite(text, context); };
  Resources::RegisterLoader(kAssetType, std::move(l));
}

}  // namespace engine
