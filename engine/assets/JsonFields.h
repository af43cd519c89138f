#pragma once
// Internal to engine/assets: JSON reading of reflected fields. Not a public header.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeInfo.h"

namespace engine {

class GameObject;

// Collects what a template load needs after its tree exists (references by path).
struct JsonReadContext {
  std::string _file;                             // named in every error
  std::string _where;                            // object path and component, for errors
  std::string _objectPath;                       // "Root/Child" of the object being read
  GameObject* _root = nullptr;                   // template root for reference paths; null for data
  std::vector<std::function<bool()>> _fixups;    // run once the whole tree is built
  std::string _error;                            // first error; loading stops there
  bool Fail(const std::string& field, const std::string& what);
};

// Reads every member of `j` that names a field of `type` into `obj`. Unknown members fail.
bool ReadFields(const TypeInfo& type, void* obj, const nlohmann::json& j, JsonReadContext& ctx,
                std::initializer_list<const char*> skip = {});
bool ReadField(const FieldInfo& f, void* member, const nlohmann::json& v, JsonReadContext& ctx);
std::string JsonKindName(const nlohmann::json& v);

// Resolves a reference path relative to a root ("" or "." is the root itself).
GameObject* ResolvePath(GameObject* root, const std::string& path);

}  // namespace engine
