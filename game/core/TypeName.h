#pragma once
#include <string>
#include <typeinfo>

// The readable name of a type as written in the source ("AdManager", "UIMenuPanel::TopLayout"):
// pools are keyed by it and on-demand singleton objects are named after it.
std::string DemangledTypeName(const std::type_info& type);

template <class T> const std::string& NameOfType() {
  static const std::string name = DemangledTypeName(typeid(T));
  return name;
}
