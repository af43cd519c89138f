/*
 * Keeps the size of a render target and builds one from checked JSON. The sizing constructor,
 * which FromJson ends in, goes through Resize, so the clamp to 1..8192 and the version bump apply
 * on both paths.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height) { Resize(width, height); }

void RenderTexture::Resize(int width, int height) {
  // Only the size matters on the CPU side; the pixels live in the GPU target.
  _width = std::clamp(width, 1, 8192);
  _height = std::clamp(height, 1, 8192);
  _pixels.clear();
  _wrap = Wrap::Clamp;
  ++_version;
}

std::shared_ptr<RenderTexture> RenderTexture::FromJson(const std::string& jsonText, const std::string& context) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(jsonText);
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error(context + ": not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object()) {
    Log::Error(context + ": a render texture is an object {\"width\", \"height\"}");
    return nullptr;
  }
  // A missing field keeps its 256, so {} gives a 256 x 256 target.
  int w = 256, h = 256;
  for (auto it = j.begin(); it != j.end(); ++it) {
    int* target = it.key() == "width" ? &w : it.key() == "height" ? &h : nullptr;
    // An unknown key fails the whole load, so a misspelt "widht" is reported instead of silently
    // leaving the default.
    if (!target) {
      Log::Error(context + ": unknown render texture field \"" + it.key() + "\"");
      return nullptr;
    }
    // The type test comes first because get<int>() throws on a string; 512.0 is refused too, being
    // stored as a float.
    if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 8192) {
      Log::Error(context + ": render texture \"" + it.key() + "\" must be an integer from 1 to 8192, got " +
                 it->dump());
      return nullptr;
    }
    *target = it->get<int>();
  }
  return std::make_shared<RenderTexture>(w, h);
}

}  // namespace engine
