#pragma once
#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
struct TypeInfo;

enum class FieldKind {
  Int, Int64, Float, Double, Bool, String, Vec2, Vec3, Vec4, Quat, Color, Enum,
  ObjectRef, ComponentRef, Asset, List, Record
};

// One reflected field: how to reach it in an instance and what it holds.
struct FieldInfo {
  std::string _name;
  FieldKind _kind = FieldKind::Int;
  void* (*_access)(void* owner) = nullptr;  // owner -> member
  // Enum: names and the integer size of the enum type (bytes).
  std::vector<std::pair<std::string, int>> _enumNames;
  int _enumSize = 4;
  // ComponentRef: the referenced type.
  std::string _refTypeName;
  bool (*_isRefType)(const Object*) = nullptr;
  // Asset: type name and typed get/set through the base class.
  std::string _assetType;
  std::shared_ptr<Asset> (*_getAsset)(void* member) = nullptr;
  void (*_setAsset)(void* member, std::shared_ptr<Asset>) = nullptr;
  // List: element description and vector operations.
  std::shared_ptr<FieldInfo> _element;
  size_t (*_size)(void* member) = nullptr;
  void (*_resize)(void* member, size_t n) = nullptr;
  void* (*_at)(void* member, size_t i) = nullptr;
  // Record: nested plain record.
  const TypeInfo* _record = nullptr;
};

// A named message handler ("PreSplit", animation events).
struct MessageInfo {
  std::string _name;
  std::function<void(void* owner, const std::any& arg)> _call;
};

// Reflection record of a component type or plain record type.
struct TypeInfo {
  std::string _name;
  const std::type_info* _type = nullptr;
  bool _isComponent = false;
  std::vector<FieldInfo> _fields;
  std::vector<MessageInfo> _messages;
  std::unique_ptr<Component> (*_create)() = nullptr;  // components only
  const FieldInfo* FindField(std::string_view name) const;
  const MessageInfo* FindMessage(std::string_view name) const;
};

template <class T> struct IsStdVector : std::false_type {};
template <class T, class A> struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Target = T; };

template <class M> struct MemberTraits;
template <class C, class T> struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

template <class T> const TypeInfo* RecordInfo();

// Fills a FieldInfo's kind for a member of type T (everything but the name and access).
template <class T> void DescribeField(FieldInfo& f) {
  if constexpr (std::is_same_v<T, bool>) f._kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<T, int>) f._kind = FieldKind::Int;
  else if constexpr (std::is_same_v<T, int64_t>) f._kind = FieldKind::Int64;
  else if constexpr (std::is_same_v<T, float>) f._kind = FieldKind::Float;
  else if constexpr (std::is_same_v<T, double>) f._kind = FieldKind::Double;
  else if constexpr (std::is_same_v<T, std::string>) f._kind = FieldKind::String;
  else if constexpr (std::is_same_v<T, glm::vec2>) f._kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<T, glm::vec3>) f._kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<T, glm::vec4>) f._kind = FieldKind::Vec4;
  else if constexpr (std::is_same_v<T, glm::quat>) f._kind = FieldKind::Quat;
  else if constexpr (std::is_same_v<T, Color>) f._kind = FieldKind::Color;
  else if constexpr (std::is_enum_v<T>) {
    f._kind = FieldKind::Enum;
    f._enumSize = int(sizeof(T));
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    if constexpr (std::is_same_v<Target, GameObject>) {
      f._kind = FieldKind::ObjectRef;
    } else {
      static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at GameObjects or components");
      f._kind = FieldKind::ComponentRef;
      f._isRefType = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    using Target = typename IsSharedPtr<T>::Target;
    static_assert(std::is_base_of_v<Asset, Target>, "shared_ptr fields hold assets");
    f._kind = FieldKind::Asset;
    f._assetType = Target::kAssetType;
    f._getAsset = [](void* m) -> std::shared_ptr<Asset> { return *static_cast<std::shared_ptr<Target>*>(m); };
    f._setAsset = [](void* m, std::shared_ptr<Asset> a) {
      *static_cast<std::shared_ptr<Target>*>(m) = std::dynamic_pointer_cast<Target>(a);
    };
  } else if constexpr (IsStdVector<T>::value) {
    using E = typename T::value_type;
    static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for flags");
    f._kind = FieldKind::List;
    f._element = std::make_shared<FieldInfo>();
    f._element->_name = f._name;
    f._element->_access = [](void* p) { return p; };
    DescribeField<E>(*f._element);
    f._size = [](void* m) { return static_cast<T*>(m)->size(); };
    f._resize = [](void* m, size_t n) { static_cast<T*>(m)->resize(n); };
    f._at = [](void* m, size_t i) -> void* { return &(*static_cast<T*>(m))[i]; };
  } else {
    static_assert(std::is_class_v<T>, "unsupported field type");
    f._kind = FieldKind::Record;
    f._record = RecordInfo<T>();
  }
}

// Builds the field table of one type. Used from the type's static Reflect(TypeBuilder<T>&).
template <class C> class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  template <auto M> TypeBuilder& Field(const char* name) {
    using Traits = MemberTraits<decltype(M)>;
    FieldInfo f;
    f._name = name;
    f._access = [](void* owner) -> void* { return &(Cast(owner)->*M); };
    DescribeField<typename Traits::Type>(f);
    if (f._element) f._element->_name = name;
    _info._fields.push_back(std::move(f));
    return *this;
  }

  template <auto M> TypeBuilder& Enum(const char* name, std::initializer_list<std::pair<const char*, int>> names) {
    Field<M>(name);
    FieldInfo& f = _info._fields.back();
    FieldInfo& target = f._kind == FieldKind::List ? *f._element : f;
    for (auto& [n, v] : names) target._enumNames.emplace_back(n, v);
    return *this;
  }

  // Takes over the fields and messages of a registered base type.
  template <class B> TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C>);
    const TypeInfo* b = RecordInfo<B>();
    for (const FieldInfo& f : b->_fields) _info._fields.push_back(f);
    for (const MessageInfo& m : b->_messages) _info._messages.push_back(m);
    return *this;
  }

  // A message handler: a member function taking nothing or one argument.
  template <auto F> TypeBuilder& Message(const char* name) {
    MessageInfo m;
    m._name = name;
    m._call = [](void* owner, const std::any& arg) { CallMessage(Cast(owner), F, arg); };
    _info._messages.push_back(std::move(m));
    return *this;
  }

  static C* Cast(void* owner) {
    if constexpr (std::is_base_of_v<Component, C>)
      return static_cast<C*>(static_cast<Component*>(owner));
    else
      return static_cast<C*>(owner);
  }

private:
  template <class R, class B> static void CallMessage(C* c, R (B::*f)(), const std::any&) { (c->*f)(); }
  template <class R, class B, class A> static void CallMessage(C* c, R (B::*f)(A), const std::any& arg) {
    using V = std::decay_t<A>;
    if (const V* v = std::any_cast<V>(&arg)) (c->*f)(*v);
    else if (!arg.has_value()) (c->*f)(V{});
  }
  TypeInfo& _info;
};

template <class T> concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

// The one record for type T, built on first use (from T::Reflect when it has one).
template <class T> const TypeInfo* RecordInfo() {
  static const TypeInfo* info = [] {
    auto* t = new TypeInfo();  // lives for the run, like the type itself
    t->_type = &typeid(T);
    t->_name = typeid(T).name();
    t->_isComponent = std::is_base_of_v<Component, T>;
    if constexpr (Reflectable<T>) {
      TypeBuilder<T> b(*t);
      T::Reflect(b);
    }
    return t;
  }();
  return info;
}

// Name-to-type table of component types for templates, AddComponent(name) and lookups.
class ComponentRegistry {
public:
  template <class C> static const TypeInfo* Register(const char* name) {
    static_assert(std::is_base_of_v<Component, C>);
    auto* info = const_cast<TypeInfo*>(RecordInfo<C>());
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
      info->_create = [] { return MakeComponent<C>(); };
    Add(info, name);
    return info;
  }
  // Plain records that data assets map onto also take a name (for error texts).
  template <class C> static const TypeInfo* RegisterRecord(const char* name) {
    auto* info = const_cast<TypeInfo*>(RecordInfo<C>());
    info->_name = name;
    return info;
  }
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* InfoFor(const std::type_info& type);
  static std::unique_ptr<Component> Create(std::string_view name);

private:
  static void Add(TypeInfo* info, const char* name);
};

}  // namespace engine
