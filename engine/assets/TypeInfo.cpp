/*
 * Keeps the table of component types, found by name or C++ type, and looks up fields and messages
 * within one type. Add must run before a type can be found or created.
 */
#include "engine/assets/TypeInfo.h"

#include <map>
#include <typeindex>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Registry {
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, TypeInfo*, std::less<>> _byName;
  std::map<std::type_index, TypeInfo*> _byType;
};
// Built on first use, so it is ready even for calls made during static initialisation.
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& f : _fields)
    if (f._name == name) return &f;
  return nullptr;
}

const MessageInfo* TypeInfo::FindMessage(std::string_view name) const {
  // Later entries belong to the derived type and win over a base's handler.
  for (size_t i = _messages.size(); i-- > 0;)
    if (_messages[i]._name == name) return &_messages[i];
  return nullptr;
}

// Stores the pointer, so `info` must outlive the registry, and its _type must already be set. On a
// name clash the later type takes the name.
void ComponentRegistry::Add(TypeInfo* info, const char* name) {
  Registry& r = Reg();
  info->_name = name;
  auto it = r._byName.find(name);
  if (it != r._byName.end() && it->second != info)
    Log::Error(std::string("ComponentRegistry: two component types are named '") + name + "'");
  r._byName[name] = info;
  r._byType[std::type_index(*info->_type)] = info;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
  auto& m = Reg()._byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

// Matches the exact type only; an unregistered derived type gives null.
const TypeInfo* ComponentRegistry::InfoFor(const std::type_info& type) {
  auto& m = Reg()._byType;
  auto it = m.find(std::type_index(type));
  return it == m.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  const TypeInfo* t = Find(name);
  if (!t || !t->_create) return nullptr;
  return t->_create();
}

}  // namespace engine
