#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T> class TypeBuilder;

// The ordered widget list on a panel's root, filled when the panel is authored. A panel
// fetches its widgets by position and expected kind; a position past the end logs "索引无效",
// a widget of another kind "类型无效", and the field stays empty.
//
// Names drive the authoring: an object name cut at "_" whose parts before the last are
// known prefixes ("Btn_Start" -> a Button bound as Btn_Start; "Trans_Btn_AdOpen" -> Trans_AdOpen
// and Btn_AdOpen). CollectFromNames fills the list from the names below the root.
class UIComponentBind : public Component {
public:
  static void Reflect(TypeBuilder<UIComponentBind>& t);

  // One binding read from an object name: prefix, the name after it, the component type.
  struct Binding {
    std::string _prefix;    // "Btn"
    std::string _name;      // "Btn_Start": the field is "m_" + this
    std::string _typeName;  // registered component type, "Button"
  };

  const std::vector<Ref<Component>>& Components() const { return _components; }
  void SetComponents(std::vector<Ref<Component>> list) { _components = std::move(list); }
  void Add(Component* c) { _components.emplace_back(c); }

  // The widget at `index` as a T, or null after logging "索引无效" or "类型无效".
  template <class T> T* Get(int index) const {
    if (index < 0 || index >= int(_components.size())) {
      Log::Error("索引无效");
      return nullptr;
    }
    T* t = dynamic_cast<T*>(_components[size_t(index)].Get());
    if (!t) Log::Error("类型无效");
    return t;
  }
  // Stores the widget at `index` in `field` (empty when it cannot be bound).
  template <class T> bool Bind(Ref<T>& field, int index) const {
    T* t = Get<T>(index);
    field = t;
    return t != nullptr;
  }

  // Reads the bindings an object name yields. A name without "_" yields none; a part that is
  // no known prefix fails the whole name with "<name>的命名中<part>不存在对应的组件类型，绑定失败".
  static bool ParseName(const std::string& objectName, std::vector<Binding>& out);
  // The component type name a prefix stands for, or null when it is no prefix.
  static const char* TypeForPrefix(std::string_view prefix);
  // Rebuilds the list from the names of every object below the root, depth first, each
  // name's bindings in order; returns the bindings in list order.
  std::vector<Binding> CollectFromNames();

private:
  std::vector<Ref<Component>> _components;  // the widgets, in binding order
};

}  // namespace engine
