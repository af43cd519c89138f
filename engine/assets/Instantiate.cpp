/*
 * Copies an object tree in passes: first all objects and empty components, then field values, then
 * the OnCloned calls, then placement and activation. The first pass fills a table from each source
 * object to its copy, which the field pass uses to redirect references inside the tree. Activation
 * comes last, so components do not start on a half-filled tree. The public overloads differ in how
 * they place the copy before that.
 */
#include "engine/assets/Instantiate.h"

#include <cstring>
#include <unordered_map>

#include "engine/assets/CloneTree.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

// Declared ahead because records and lists make the two functions call each other.
void CopyField(const FieldInfo& f, void* dst, const void* src, const RemapTable& remap);

void CopyFields(const TypeInfo& t, void* dst, const void* src, const RemapTable& remap) {
  for (const FieldInfo& f : t._fields)
    CopyField(f, f._access(dst), f._access(const_cast<void*>(src)), remap);
}

void CopyField(const FieldInfo& f, void* d, const void* s, const RemapTable& remap) {
  switch (f._kind) {
    case FieldKind::Bool: *static_cast<bool*>(d) = *static_cast<const bool*>(s); break;
    case FieldKind::Int: *static_cast<int*>(d) = *static_cast<const int*>(s); break;
    case FieldKind::Int64: *static_cast<int64_t*>(d) = *static_cast<const int64_t*>(s); break;
    case FieldKind::Float: *static_cast<float*>(d) = *static_cast<const float*>(s); break;
    case FieldKind::Double: *static_cast<double*>(d) = *static_cast<const double*>(s); break;
    case FieldKind::String: *static_cast<std::string*>(d) = *static_cast<const std::string*>(s); break;
    case FieldKind::Vec2: *static_cast<glm::vec2*>(d) = *static_cast<const glm::vec2*>(s); break;
    case FieldKind::Vec3: *static_cast<glm::vec3*>(d) = *static_cast<const glm::vec3*>(s); break;
    case FieldKind::Vec4: *static_cast<glm::vec4*>(d) = *static_cast<const glm::vec4*>(s); break;
    case FieldKind::Quat: *static_cast<glm::quat*>(d) = *static_cast<const glm::quat*>(s); break;
    case FieldKind::Color: *static_cast<Color*>(d) = *static_cast<const Color*>(s); break;
    // The enum's real type is not known here, only its size, so its bytes are copied.
    case FieldKind::Enum: std::memcpy(d, s, size_t(f._enumSize)); break;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      const auto* sr = static_cast<const RefBase*>(s);
      auto* dr = static_cast<RefBase*>(d);
      Object* target = sr->GetObject();
      // A target inside the copied tree is replaced by its copy, while one outside it, or an empty
      // reference, is taken over as it is. A door that refers to its own handle gets the new
      // handle, but still refers to the same player.
      auto it = target ? remap.find(target) : remap.end();
      dr->Reset(it != remap.end() ? it->second : target);
      break;
    }
    case FieldKind::Asset: f._setAsset(d, f._getAsset(const_cast<void*>(s))); break;
    case FieldKind::List: {
      void* sm = const_cast<void*>(s);
      size_t n = f._size(sm);
      // The target list takes the source's length before its elements are filled one by one, which
      // lets lists of records or references go through the same remapping.
      f._resize(d, n);
      for (size_t i = 0; i < n; ++i) CopyField(*f._element, f._at(d, i), f._at(sm, i), remap);
      break;
    }
    case FieldKind::Record: CopyFields(*f._record, d, s, remap); break;
  }
}

struct Pair {
  const GameObject* _src;
  GameObject* _dst;
};

// Copies one object and then its children, parents first. The top call passes no parent; CloneTree
// attaches the root once everything is filled in.
GameObject* CopyObject(const GameObject* src, Scene& scene, GameObject* parent, RemapTable& remap,
                       std::vector<Pair>& pairs) {
  GameObject* dst = scene.NewObject(src->name());
  dst->SetTag(src->tag());
  dst->SetLayer(src->layer());
  CloneAccess::SetActiveFlag(dst, src->activeSelf());
  Transform* st = src->transform();
  Transform* dt = dst->transform();
  dt->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
  dt->SetLocalScale(st->localScale());
  if (parent) CloneAccess::Attach(dt, parent->transform(), scene);
  remap[src] = dst;
  remap[st] = dt;
  pairs.push_back({src, dst});
  for (const auto& c : src->Components()) {
    // The new object already has its own transform, whose values were set above. Components being
    // destroyed are left out of the table, so they get no fields and no OnCloned call.
    if (c.get() == st || c->IsDestroying()) continue;
    const TypeInfo* type = c->Type();
    if (!type || !type->_create) {
      Log::Error("Instantiate '" + src->name() + "': component type '" + c->TypeName() +
                 "' is not registered and is not copied");
      continue;
    }
    std::unique_ptr<Component> copy = type->_create();
    // Set before the component belongs to an object, so it has the right state when the tree is
    // activated.
    copy->SetEnabled(c->enabled());
    Component* raw = CloneAccess::AttachInactive(dst, std::move(copy));
    remap[c.get()] = raw;
  }
  for (Transform* child : st->Children()) CopyObject(child->gameObject(), scene, dst, remap, pairs);
  return dst;
}

}  // namespace

GameObject* CloneTree(const GameObject* source, Scene& scene, Transform* parent, bool keepWorld, bool activate) {
  if (!source) {
    Log::Error("Instantiate: the source object is empty");
    return nullptr;
  }
  RemapTable remap;
  std::vector<Pair> pairs;
  GameObject* root = CopyObject(source, scene, nullptr, remap, pairs);
  // Fields after the whole tree exists, so inner references find their copies.
  for (const Pair& p : pairs) {
    const auto& sc = p._src->Components();
    for (const auto& c : sc) {
      auto it = remap.find(c.get());
      // Components that were not copied have no entry in the table and are passed over.
      if (it == remap.end() || c.get() == p._src->transform()) continue;
      // Both sides are cast to Component before they become void pointers, so the field accessors
      // get the same kind of address for source and copy.
      CopyFields(*c->Type(), static_cast<Component*>(it->second), static_cast<const Component*>(c.get()), remap);
    }
  }
  // A separate loop, so that OnCloned sees the fields of every copied component filled in,
  // including those of objects later in the tree.
  for (const Pair& p : pairs)
    for (const auto& c : p._src->Components()) {
      auto it = remap.find(c.get());
      if (it != remap.end() && c.get() != p._src->transform()) static_cast<Component*>(it->second)->OnCloned(*c);
    }
  if (parent) {
    if (keepWorld) {
      glm::vec3 wp = source->transform()->position();
      glm::quat wr = source->transform()->rotation();
      glm::vec3 ws = source->transform()->lossyScale();
      CloneAccess::Attach(root->transform(), parent, scene);
      root->transform()->SetPositionAndRotation(wp, wr);
      glm::vec3 ps = parent->lossyScale();
      // Divides the parent's scale out on each axis: world scale 2 under a parent scaled by -4
      // gives 2 / 4 * -1 = -0.5, and -0.5 * -4 is 2 again. The lower limit avoids dividing by
      // zero; for a parent scale of 0 the sign makes the result 0.
      root->transform()->SetLocalScale(ws / glm::max(glm::abs(ps), glm::vec3(1e-12f)) * glm::sign(ps));
    } else {
      CloneAccess::Attach(root->transform(), parent, scene);
    }
  } else if (keepWorld) {
    // Without a parent, local and world placement are the same, so the source's world values can
    // be set directly.
    root->transform()->SetPositionAndRotation(source->transform()->position(), source->transform()->rotation());
    root->transform()->SetLocalScale(source->transform()->lossyScale());
  }
  if (activate) CloneAccess::Activate(root);
  return root;
}

GameObject* Instantiate(const GameObject* source, Transform* parent, bool keepWorld) {
  Engine* e = Engine::Current();
  GameObject* copy = CloneTree(source, e->ActiveScene(), parent, keepWorld, true);
  return copy;
}

GameObject* Instantiate(const GameObject* source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  Engine* e = Engine::Current();
  // Activation is held back so that components start with the object already at its requested
  // place.
  GameObject* copy = CloneTree(source, e->ActiveScene(), parent, false, false);
  if (!copy) return nullptr;
  copy->transform()->SetPositionAndRotation(position, rotation);
  CloneAccess::Activate(copy);
  return copy;
}

Component* CounterpartAfterClone(const Component* sourceComponent, GameObject* copyRoot, const GameObject* sourceRoot) {
  // Walk the same child indices and component index in the copy.
  std::vector<int> path;
  // Collects sibling indices from the component's object up to the root, so the list runs from the
  // innermost level outwards and is walked backwards below. It is empty for a component on the
  // root itself.
  for (const Transform* t = sourceComponent->transform(); t && t != sourceRoot->transform(); t = t->parent())
    path.push_back(t->GetSiblingIndex());
  Transform* t = copyRoot->transform();
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i] >= t->childCount()) return nullptr;
    t = t->GetChild(path[i]);
  }
  const auto& sc = sourceComponent->gameObject()->Components();
  size_t index = 0, typeIndex = 0;
  for (; index < sc.size(); ++index) {
    if (sc[index].get() == sourceComponent) break;
    // Counts earlier components of the same type instead of using the plain index, because
    // components that were not copied shift the positions. For [Transform, A, B, A] the last A has
    // index 3 but typeIndex 1, so the second A of the copy is returned.
    if (sc[index]->Type() == sourceComponent->Type()) ++typeIndex;
  }
  // The counter goes down only on a type match, since && does not evaluate its right side
  // otherwise.
  for (const auto& c : t->gameObject()->Components())
    if (c->Type() == sourceComponent->Type() && typeIndex-- == 0) return c.get();
  return nullptr;
}

}  // namespace engine
