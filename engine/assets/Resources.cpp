/*
 * Turns resource paths into templates, assets and data records, and caches the ones that load. A
 * path is normalised, checked against its cache, then searched for in the asset folders. Template
 * JSON goes through BuildObject and ApplyObjectFields, which call each other down the object tree
 * and share a JsonReadContext holding the first error and the reference fixups to run at the end.
 * A nested template goes back through LoadTemplate, so it is cached in its own right before being
 * cloned. LoadAsset and LoadInlineAsset need the type's loader registered first.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/CloneTree.h"
#include "engine/assets/JsonFields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct ResourceState {
  std::vector<std::string> _dirs;
  std::map<std::string, RefBase> _templates;
  std::map<std::string, std::shared_ptr<Asset>> _assets;
  // Keyed by record type as well as path, so one file read as two types gives two separate
  // records.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> _data;
  std::map<std::string, AssetLoader> _loaders;
  std::vector<std::shared_ptr<ResourceRequest>> _pending;
  std::set<std::string> _loading;  // templates being built, to catch a template that contains itself
};

ResourceState& S() {
  static ResourceState s;
  return s;
}

// Strips leading slashes, so "/ui/hud" and "ui/hud" share one cache entry. FindFile needs this
// too: joining a folder with a rooted path would discard the folder.
std::string Normalize(std::string_view path) {
  while (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.remove_prefix(1);
  return std::string(path);
}

bool ApplyObjectFields(GameObject* go, const json& j, JsonReadContext& ctx);

// Declared ahead because ApplyObjectFields calls it for children while it calls ApplyObjectFields
// for each object.
GameObject* BuildObject(const json& j, Scene& scene, GameObject* parent, JsonReadContext& ctx);

// Describes a made-up reflected field so that transform members get the same parsing as component
// fields; `name` is the field's name.
bool ReadVec3(const json& v, glm::vec3& out, const char* name, JsonReadContext& ctx) {
  FieldInfo f;
  f._name = name;
  f._kind = FieldKind::Vec3;
  return ReadField(f, &out, v, ctx);
}

// Applies members in key order, not file order, because nlohmann::json sorts object keys:
// "children" are built before "components", and both before "name". Stops at the first failure and
// leaves the object partly filled; LoadTemplateFromText then destroys the tree.
bool ApplyObjectFields(GameObject* go, const json& j, JsonReadContext& ctx) {
  Transform* t = go->transform();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "name") {
      if (!v.is_string()) return ctx.Fail("name", "expected a string, got " + JsonKindName(v));
      go->SetName(v.get<std::string>());
    } else if (k == "tag") {
      if (!v.is_string()) return ctx.Fail("tag", "expected a string, got " + JsonKindName(v));
      go->SetTag(v.get<std::string>());
    } else if (k == "layer") {
      // Stays -1 for an unsuitable JSON type, such as 3.5 or true, so the range check below
      // rejects those together with numbers outside 0 to 31.
      int layer = -1;
      if (v.is_string()) layer = Layers::NameToLayer(v.get<std::string>());
      else if (v.is_number_integer()) layer = v.get<int>();
      if (layer < 0 || layer > 31) return ctx.Fail("layer", "unknown layer " + v.dump());
      go->SetLayer(layer);
    } else if (k == "active") {
      if (!v.is_boolean()) return ctx.Fail("active", "expected true or false, got " + JsonKindName(v));
      CloneAccess::SetActiveFlag(go, v.get<bool>());
    } else if (k == "position") {
      glm::vec3 p;
      if (!ReadVec3(v, p, "position", ctx)) return false;
      t->SetLocalPosition(p);
    } else if (k == "rotation") {
      FieldInfo f;
      f._name = "rotation";
      f._kind = FieldKind::Quat;
      glm::quat q;
      if (!ReadField(f, &q, v, ctx)) return false;
      t->SetLocalRotation(q);
    } else if (k == "scale") {
      glm::vec3 s;
      // A single number scales uniformly: 2 becomes (2, 2, 2).
      if (v.is_number()) s = glm::vec3(v.get<float>());
      else if (!ReadVec3(v, s, "scale", ctx)) return false;
      t->SetLocalScale(s);
    } else if (k == "components") {
      if (!v.is_array()) return ctx.Fail("components", "expected an array, got " + JsonKindName(v));
      for (const json& cj : v) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          return ctx.Fail("components", "each component needs a \"type\" name");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = ComponentRegistry::Find(type);
        if (!info || !info->_create) return ctx.Fail("", "unknown component type '" + type + "'");
        // The component is added to the error location only while its fields are read. The failing
        // returns skip the restore, which does no harm as loading ends there.
        std::string saved = ctx._where;
        ctx._where = saved + " component '" + type + "'";
        // A template may set fields on a component its nested template already has.
        Component* c = nullptr;
        if (cj.value("merge", false)) c = go->GetComponent(type);
        if (!c) c = CloneAccess::AttachInactive(go, info->_create());
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean()) return ctx.Fail("enabled", "expected true or false");
          c->SetEnabled(cj["enabled"].get<bool>());
        }
        // ReadFields rejects unknown members, so the three keys handled here must be listed as
        // skipped.
        if (!ReadFields(*info, static_cast<Component*>(c), cj, ctx, {"type", "enabled", "merge"})) return false;
        ctx._where = saved;
      }
    } else if (k == "children") {
      if (!v.is_array()) return ctx.Fail("children", "expected an array, got " + JsonKindName(v));
      // Children are added after those a nested template brought along; none is matched by name.
      for (const json& cj : v)
        if (!BuildObject(cj, *go->scene(), go, ctx)) return false;
    } else if (k == "template") {
      // handled by BuildObject
    } else {
      return ctx.Fail(k, "unknown member of an object");
    }
  }
  return true;
}

// Creates one object, cloned from a nested template or new, then applies the JSON members on top,
// so they override what the template set. Returns null on failure, but the object made so far
// stays in the scene and is reachable through ctx._root.
GameObject* BuildObject(const json& j, Scene& scene, GameObject* parent, JsonReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Fail("", "an object must be a JSON object, got " + JsonKindName(j));
    return nullptr;
  }
  std::string savedWhere = ctx._where, savedPath = ctx._objectPath;
  // Under "Root", a child "Arm" gives the path "Root/Arm". It builds on the saved path, so calling
  // it a second time replaces the name instead of nesting it.
  auto enter = [&](const std::string& name) {
    ctx._objectPath = savedPath.empty() ? name : savedPath + "/" + name;
    ctx._where = "object '" + ctx._objectPath + "'";
  };
  auto leave = [&] {
    ctx._where = savedWhere;
    ctx._objectPath = savedPath;
  };
  bool named = j.contains("name") && j["name"].is_string();
  std::string name = named ? j["name"].get<std::string>() : "GameObject";
  GameObject* go = nullptr;
  if (j.contains("template")) {
    const json& tj = j["template"];
    // Until the clone exists, an unnamed object is reported under its template path.
    enter(named ? name : tj.is_string() ? tj.get<std::string>() : name);
    if (!tj.is_string()) {
      ctx.Fail("template", "expected a template path");
      leave();
      return nullptr;
    }
    GameObject* nested = Resources::LoadTemplate(tj.get<std::string>());
    if (!nested) {
      ctx.Fail("template", "template \"" + tj.get<std::string>() + "\" could not be loaded");
      leave();
      return nullptr;
    }
    go = CloneTree(nested, scene, parent ? parent->transform() : nullptr, false, false);
    if (!named && go) enter(go->name());  // errors name the object as it will be called
  } else {
    enter(name);
    go = scene.NewObject(name);
    if (parent) CloneAccess::Attach(go->transform(), parent->transform(), scene);
  }
  // Must be set before ApplyObjectFields, which builds the children: the first object created is
  // the root, and they must not take its place.
  if (!ctx._root) ctx._root = go;
  bool ok = go && ApplyObjectFields(go, j, ctx);
  leave();
  return ok ? go : nullptr;
}

// Builds the tree first and runs the fixups last, since a reference may point to an object that
// appears later in the text.
GameObject* LoadTemplateFromText(const std::string& text, const std::string& file, Scene& scene) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Log::Error(file + ": not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  JsonReadContext ctx;
  ctx._file = file;
  GameObject* root = BuildObject(j, scene, nullptr, ctx);
  if (root)
    for (auto& fix : ctx._fixups)
      if (!fix()) break;
  if (!ctx._error.empty()) {
    Log::Error(ctx._error);
    // `root` is null when building failed, so the partial tree is found through ctx._root, which
    // is null only if no object was created.
    if (ctx._root) scene.DestroyObjectNow(ctx._root);
    return nullptr;
  }
  return root;
}

}  // namespace

// Loaders stay registered. Assets and records still held by callers live on, but the next load
// reads the files again.
void Resources::Reset(const std::vector<std::string>& dirs) {
  ResourceState& s = S();
  for (auto& [path, ref] : s._templates) (void)ref;
  s._templates.clear();
  s._assets.clear();
  s._data.clear();
  s._pending.clear();
  s._loading.clear();
  s._dirs = dirs;
  if (s._dirs.empty()) {
#ifdef RUBBLE_SOURCE_ASSET_DIR
    s._dirs.push_back(RUBBLE_SOURCE_ASSET_DIR);
#endif
#ifdef RUBBLE_GENERATED_ASSET_DIR
    s._dirs.push_back(RUBBLE_GENERATED_ASSET_DIR);
#endif
  }
}

const std::vector<std::string>& Resources::SearchDirs() { return S()._dirs; }

// Folders take priority over extensions: with folders A and B and extensions .json and .prefab,
// A's .prefab is found before B's .json. Any path containing ".." is refused, even inside a name
// such as "a..b".
std::string Resources::FindFile(std::string_view path, std::initializer_list<const char*> extensions) {
  std::string p = Normalize(path);
  if (p.empty() || p.find("..") != std::string::npos) return {};  // stays inside the asset folders
  std::error_code ec;
  for (const std::string& dir : S()._dirs)
    for (const char* ext : extensions) {
      fs::path f = fs::path(dir) / (p + ext);
      // The error_code overload keeps a file system error from throwing; such a file counts as not
      // found.
      if (fs::is_regular_file(f, ec)) return f.string();
    }
  return {};
}

bool Resources::ReadFile(std::string_view path, std::initializer_list<const char*> extensions, std::string& out,
                         std::string* resolved) {
  std::string file = FindFile(path, extensions);
  if (file.empty()) return false;
  // Opened at the end so tellg gives the size, and in binary so that size matches the bytes read.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // One read into a buffer of the file's size; a string stream copied large tables three times.
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(size_t(size));
  in.seekg(0);
  if (size > 0 && !in.read(out.data(), size)) return false;
  if (resolved) *resolved = file;
  return true;
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  ResourceState& s = S();
  std::string key = Normalize(path);
  auto it = s._templates.find(key);
  if (it != s._templates.end()) {
    // The cached reference yields null once its object is gone; the entry is then dropped and the
    // template loaded again.
    if (auto* go = static_cast<GameObject*>(it->second.GetObject())) return go;
    s._templates.erase(it);
  }
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Resources.Load \"" + key + "\": no engine is running");
    return nullptr;
  }
  std::string text, file;
  if (!ReadFile(key, {".json", ".prefab"}, text, &file)) {
    Log::Error("Resources.Load: no template at resource path \"" + key + "\"");
    return nullptr;
  }
  // If A nests B and B nests A, the inner request for A finds its key here and fails, which fails
  // B and then the outer A. Without this check the recursion would not end.
  if (s._loading.count(key)) {
    Log::Error(file + ": the template contains itself");
    return nullptr;
  }
  s._loading.insert(key);
  GameObject* root = LoadTemplateFromText(text, file, e->TemplateScene());
  s._loading.erase(key);
  // Only successes are cached, so a failed path is tried again on the next call.
  if (root) S()._templates[key] = RefBase(root);
  return root;
}

GameObject* Resources::LoadTemplateText(const std::string& jsonText, const std::string& file) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  return LoadTemplateFromText(jsonText, file, e->TemplateScene());
}

// Only queues the request; the file is read in CompletePending. The queue shares ownership, so the
// caller may drop its pointer.
std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
  auto r = std::make_shared<ResourceRequest>();
  r->_path = Normalize(path);
  S()._pending.push_back(r);
  return r;
}

void Resources::CompletePending() {
  ResourceState& s = S();
  if (s._pending.empty()) return;
  std::vector<std::shared_ptr<ResourceRequest>> batch;
  // Requests made while the batch loads go into the emptied queue and wait for the next call, and
  // the loop's vector is not changed under it.
  batch.swap(s._pending);
  for (auto& r : batch) {
    r->_asset = LoadTemplate(r->_path);
    // Set on failure too, with a null _asset, so waiting code must check both.
    r->_isDone = true;
  }
}

void Resources::RegisterLoader(std::string assetType, AssetLoader loader) { S()._loaders[assetType] = std::move(loader); }

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view assetType, std::string_view path) {
  ResourceState& s = S();
  std::string p = Normalize(path);
  // The type is part of the key, so one path can be cached once per asset type.
  std::string key = std::string(assetType) + "|" + p;
  if (auto it = s._assets.find(key); it != s._assets.end()) return it->second;
  auto lit = s._loaders.find(std::string(assetType));
  if (lit == s._loaders.end()) {
    Log::Error("Resources.Load \"" + p + "\": no loader for " + std::string(assetType) + " assets");
    return nullptr;
  }
  std::string file;
  // Built-in names skip the file search and reach the loader with an empty file.
  bool builtin = p.starts_with("builtin:");
  if (!builtin) {
    for (const std::string& ext : lit->second._extensions) {
      // One extension is searched at a time, so here the loader's extension order outranks the
      // folder order, unlike a FindFile call with several.
      file = FindFile(p, {ext.c_str()});
      if (!file.empty()) break;
    }
    if (file.empty()) {
      Log::Error("Resources.Load: no " + std::string(assetType) + " at resource path \"" + p + "\"");
      return nullptr;
    }
  }
  std::shared_ptr<Asset> a = lit->second._load(p, file);
  if (!a) return nullptr;
  a->_path = p;
  s._assets[key] = a;
  return a;
}

// Nothing is cached: each call runs the loader again.
std::shared_ptr<Asset> Resources::LoadInlineAsset(std::string_view assetType, const std::string& jsonText,
                                                  const std::string& context) {
  auto lit = S()._loaders.find(std::string(assetType));
  if (lit == S()._loaders.end() || !lit->second._loadInline) {
    Log::Error(context + ": " + std::string(assetType) + " assets cannot be written inline");
    return nullptr;
  }
  return lit->second._loadInline(jsonText, context);
}

// _root stays null, as a record has no object tree for reference paths. After a failure the record
// may be partly filled.
bool Resources::ParseData(const std::string& jsonText, const TypeInfo* type, void* record, const std::string& context) {
  json j;
  try {
    j = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    Log::Error(context + ": not valid JSON (" + e.what() + ")");
    return false;
  }
  JsonReadContext ctx;
  ctx._file = context;
  if (!ReadFields(*type, record, j, ctx)) {
    Log::Error(ctx._error);
    return false;
  }
  return true;
}

// Callers with the same path and type share one record, so a change made through one is seen by
// the others.
std::shared_ptr<void> Resources::LoadData(std::string_view path, const TypeInfo* type, std::type_index key,
                                          const std::function<std::shared_ptr<void>()>& make) {
  ResourceState& s = S();
  std::string p = Normalize(path);
  auto k = std::make_pair(p, key);
  if (auto it = s._data.find(k); it != s._data.end()) return it->second;
  std::string text, file;
  if (!ReadFile(p, {".json", ".asset"}, text, &file)) {
    Log::Error("Resources.Load: no data asset at resource path \"" + p + "\"");
    return nullptr;
  }
  std::shared_ptr<void> record = make();
  // A record that fails to parse is dropped here and never reaches the cache.
  if (!ParseData(text, type, record.get(), file)) return nullptr;
  s._data[k] = record;
  return record;
}

}  // namespace engine
