/*
 * Builds a panel's ordered component list from the names of the objects below it. CollectFromNames
 * walks the hierarchy, ParseName splits each name into bindings through the prefix table, and each
 * component found is appended to the list. Since widgets are later fetched by position, renaming
 * or reordering objects can shift the indices.
 */
#include "engine/ui/UIComponentBind.h"

#include <utility>

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void UIComponentBind::Reflect(TypeBuilder<UIComponentBind>& t) { t.Field<&UIComponentBind::_components>("components"); }

// Matches the whole prefix, case included. The returned pointer is to a string literal, so it
// stays valid.
const char* UIComponentBind::TypeForPrefix(std::string_view prefix) {
  static const std::pair<const char*, const char*> kTable[] = {
      {"Trans", "Transform"},    {"OldAnim", "Animation"},          {"NewAnim", "Animator"},
      {"Rect", "RectTransform"}, {"Canvas", "Canvas"},              {"Group", "CanvasGroup"},
      {"VGroup", "VerticalLayoutGroup"}, {"HGroup", "HorizontalLayoutGroup"}, {"GGroup", "GridLayoutGroup"},
      {"TGroup", "ToggleGroup"}, {"Btn", "Button"},                 {"Img", "Image"},
      {"RImg", "RawImage"},      {"Txt", "Text"},                   {"Tmp", "RichText"},
      {"Input", "InputField"},   {"Slider", "Slider"},              {"Mask", "Mask"},
      {"Mask2D", "RectMask2D"},  {"Tog", "Toggle"},                 {"Sbar", "Scrollbar"},
      {"SRect", "ScrollRect"},   {"Drop", "Dropdown"},
  };
  for (const auto& [p, type] : kTable)
    if (prefix == p) return type;
  return nullptr;
}

bool UIComponentBind::ParseName(const std::string& objectName, std::vector<Binding>& out) {
  out.clear();
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t cut = objectName.find('_', start);
    // On the last part `cut` is npos, and substr clamps the huge count to the end of the string.
    parts.push_back(objectName.substr(start, cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  if (parts.size() < 2) return true;
  const std::string& last = parts.back();
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const char* type = TypeForPrefix(parts[i]);
    if (!type) {
      // Earlier prefixes may already have been added; clearing them keeps a rejected name from
      // being half bound.
      out.clear();
      Log::Error(objectName + "的命名中" + parts[i] + "不存在对应的组件类型，绑定失败");
      return false;
    }
    out.push_back({parts[i], parts[i] + "_" + last, type});
  }
  return true;
}

namespace {

Component* FindBound(GameObject* go, const std::string& typeName) {
  if (typeName == "Transform") return go->transform();
  return go->GetComponent(typeName);
}

// `list` and `names` grow together: a missing component is left out of both, so equal indices
// refer to the same binding. A name that fails to parse drops only that object's bindings; its
// children are still visited.
void Collect(GameObject* go, std::vector<Ref<Component>>& list, std::vector<UIComponentBind::Binding>& names) {
  std::vector<UIComponentBind::Binding> found;
  if (UIComponentBind::ParseName(go->name(), found))
    for (const auto& b : found) {
      Component* c = FindBound(go, b._typeName);
      if (!c) {
        Log::Error(go->name() + ": no " + b._typeName + " component for the binding " + b._name);
        continue;
      }
      list.emplace_back(c);
      names.push_back(b);
    }
  for (Transform* child : go->transform()->Children()) Collect(child->gameObject(), list, names);
}

}  // namespace

std::vector<UIComponentBind::Binding> UIComponentBind::CollectFromNames() {
  std::vector<Binding> names;
  _components.clear();
  // Starts at the children, so the root's own name is not parsed.
  for (Transform* child : transform()->Children()) Collect(child->gameObject(), _components, names);
  return names;
}

}  // namespace engine
