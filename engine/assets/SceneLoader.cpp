/*
 * Loads a scene file by building each entry of "roots" as a temporary template, instantiating it
 * and destroying the template. A root that fails is skipped while the rest still load, so a false
 * result can leave part of the scene in place.
 */
#include "engine/assets/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

bool SceneLoader::Load(const std::string& path, Scene& scene) {
  std::string text, file;
  if (!Resources::ReadFile(path, {".json", ".scene"}, text, &file)) {
    Log::Error("LoadScene: no scene file at resource path \"" + path + "\"");
    return false;
  }
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Log::Error(file + ": not valid JSON (" + e.what() + ")");
    return false;
  }
  if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array()) {
    Log::Error(file + ": a scene is an object with a \"roots\" array");
    return false;
  }
  // Each root is built as a template of its own (so references stay inside it), then copied
  // into the live scene, where its components wake up.
  bool ok = true;
  int index = 0;
  for (const json& root : j["roots"]) {
    json entry = root;
    bool keep = entry.is_object() && entry.value("dontDestroyOnLoad", false);
    // The object reader fails on unknown members, so this scene-only key is read and removed
    // first.
    if (entry.is_object()) entry.erase("dontDestroyOnLoad");
    // The index advances for failed roots too, so "root 2" in an error is the third entry.
    GameObject* tmpl = Resources::LoadTemplateText(entry.dump(), file + " root " + std::to_string(index++));
    if (!tmpl) {
      ok = false;
      continue;
    }
    GameObject* go = Instantiate(tmpl, nullptr, false);
    if (go) {
      go->SetName(tmpl->name());
      if (keep) go->SetDontDestroyOnLoad();
    }
    // LoadTemplateText does not cache, so this template is finished with once copied.
    DestroyImmediate(tmpl);
  }
  return ok;
}

}  // namespace engine
