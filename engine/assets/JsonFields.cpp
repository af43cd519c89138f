/*
 * Fills reflected objects from JSON, driven by their type's field descriptions. ReadFields matches
 * the keys of an object to fields and ReadField converts each value, recursing for lists and
 * records. The shared context holds the position for messages, the first error, and the references
 * still to be resolved. Those references are queued as fixups and must be run by the caller once
 * the whole tree exists. Reading stops at the first error, and values written before it stay in
 * the object.
 */
#include "engine/assets/JsonFields.h"

#include <cmath>
#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

// Keeps only the first error, since later ones may merely follow from it, and returns false so
// that callers can return the call itself. With file "a.json", position "'stats'" and field "hp"
// the message starts with "a.json: 'stats' field 'hp': ".
bool JsonReadContext::Fail(const std::string& field, const std::string& what) {
  if (_error.empty()) {
    _error = _file + ": ";
    if (!_where.empty()) _error += _where + " ";
    if (!field.empty()) _error += "field '" + field + "': ";
    _error += what;
  }
  return false;
}

std::string JsonKindName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string \"" + v.get<std::string>() + "\"";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unexpected value";
  }
}

// An empty path or "." means the root itself; other paths are searched below it. Null means there
// is no root or no such object.
GameObject* ResolvePath(GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  if (path.empty() || path == ".") return root;
  Transform* t = root->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

namespace {

bool ReadFloats(const json& v, float* out, int n, const FieldInfo& f, JsonReadContext& ctx) {
  // The length must match exactly. Numbers are written straight to the target, so if a later
  // element is bad, the earlier ones have already been replaced.
  if (!v.is_array() || int(v.size()) != n)
    return ctx.Fail(f._name, "expected an array of " + std::to_string(n) + " numbers, got " + JsonKindName(v));
  for (int i = 0; i < n; ++i) {
    if (!v[size_t(i)].is_number()) return ctx.Fail(f._name, "element " + std::to_string(i) + " is not a number");
    out[i] = v[size_t(i)].get<float>();
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const json& v, Color& c, const FieldInfo& f, JsonReadContext& ctx) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The length check comes first and makes the indexing below valid: both accepted lengths are a
    // # plus whole pairs of digits.
    if (s.size() != 7 && s.size() != 9) return ctx.Fail(f._name, "colour \"" + s + "\" is not #RRGGBB or #RRGGBBAA");
    if (s[0] != '#') return ctx.Fail(f._name, "colour \"" + s + "\" does not start with #");
    int b[4] = {255, 255, 255, 255};
    // Each round reads the pair at i + 1 and i + 2: "#FF8000" gives 255 at i = 0, 128 at i = 2 and
    // 0 at i = 4. Without a fourth pair, alpha stays 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return ctx.Fail(f._name, "colour \"" + s + "\" has a non-hex digit");
      b[i / 2] = hi * 16 + lo;
    }
    c = Color::FromBytes(b[0], b[1], b[2], b[3]);
    return true;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // With three elements alpha stays 1. Array values are fractions, unlike the bytes of the hex
    // form, and are not limited to 0..1 here.
    float x[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return ctx.Fail(f._name, "colour element " + std::to_string(i) + " is not a number");
      x[i] = v[i].get<float>();
    }
    c = Color(x[0], x[1], x[2], x[3]);
    return true;
  }
  return ctx.Fail(f._name, "expected a colour (\"#RRGGBB\" or [r, g, b, a]), got " + JsonKindName(v));
}

// Writes exactly as many bytes as the enum occupies, because a full int would overwrite the
// members next to a smaller one.
void WriteEnum(void* m, int size, int value) {
  switch (size) {
    case 1: {
      int8_t x = int8_t(value);
      std::memcpy(m, &x, 1);
      break;
    }
    case 2: {
      int16_t x = int16_t(value);
      std::memcpy(m, &x, 2);
      break;
    }
    case 8: {
      int64_t x = value;
      std::memcpy(m, &x, 8);
      break;
    }
    default: {
      int32_t x = value;
      std::memcpy(m, &x, 4);
      break;
    }
  }
}

}  // namespace

bool ReadField(const FieldInfo& f, void* m, const json& v, JsonReadContext& ctx) {
  switch (f._kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return ctx.Fail(f._name, "expected true or false, got " + JsonKindName(v));
      *static_cast<bool*>(m) = v.get<bool>();
      return true;
    case FieldKind::Int:
    case FieldKind::Int64: {
      if (!v.is_number()) return ctx.Fail(f._name, "expected an integer, got " + JsonKindName(v));
      double d = v.get<double>();
      // Whole numbers written as decimals are accepted: 3.0 passes and 3.5 fails.
      if (d != std::floor(d)) return ctx.Fail(f._name, "expected an integer, got " + v.dump());
      if (f._kind == FieldKind::Int) {
        // Must come before the cast, since converting a double outside int's range is undefined
        // behaviour.
        if (d < -2147483648.0 || d > 2147483647.0) return ctx.Fail(f._name, "integer " + v.dump() + " is out of range");
        *static_cast<int*>(m) = int(d);
      } else {
        *static_cast<int64_t*>(m) = v.is_number_integer() ? v.get<int64_t>() : int64_t(d);
      }
      return true;
    }
    case FieldKind::Float:
      if (!v.is_number()) return ctx.Fail(f._name, "expected a number, got " + JsonKindName(v));
      *static_cast<float*>(m) = v.get<float>();
      return true;
    case FieldKind::Double:
      if (!v.is_number()) return ctx.Fail(f._name, "expected a number, got " + JsonKindName(v));
      *static_cast<double*>(m) = v.get<double>();
      return true;
    case FieldKind::String:
      if (!v.is_string()) return ctx.Fail(f._name, "expected a string, got " + JsonKindName(v));
      *static_cast<std::string*>(m) = v.get<std::string>();
      return true;
    case FieldKind::Vec2: return ReadFloats(v, &(*static_cast<glm::vec2*>(m))[0], 2, f, ctx);
    case FieldKind::Vec3: return ReadFloats(v, &(*static_cast<glm::vec3*>(m))[0], 3, f, ctx);
    case FieldKind::Vec4: return ReadFloats(v, &(*static_cast<glm::vec4*>(m))[0], 4, f, ctx);
    case FieldKind::Quat: {
      auto* q = static_cast<glm::quat*>(m);
      if (v.is_array() && v.size() == 4) {
        float x[4];
        if (!ReadFloats(v, x, 4, f, ctx)) return false;
        *q = glm::normalize(glm::quat(x[3], x[0], x[1], x[2]));
        return true;
      }
      // Any value that is not a four-element array must be three Euler angles, so a wrong length
      // is reported as an array of 3 numbers expected.
      glm::vec3 e;
      if (!ReadFloats(v, &e[0], 3, f, ctx)) return false;
      *q = EulerToQuat(e);
      return true;
    }
    case FieldKind::Color: return ReadColor(v, *static_cast<Color*>(m), f, ctx);
    case FieldKind::Enum: {
      // An integer is stored as given; only text is looked up among the names, with exact case.
      if (v.is_number_integer()) {
        WriteEnum(m, f._enumSize, v.get<int>());
        return true;
      }
      if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (auto& [n, val] : f._enumNames)
          if (n == s) {
            WriteEnum(m, f._enumSize, val);
            return true;
          }
        std::string known;
        for (auto& [n, val] : f._enumNames) known += (known.empty() ? "" : ", ") + n;
        return ctx.Fail(f._name, "unknown value \"" + s + "\" (known: " + known + ")");
      }
      return ctx.Fail(f._name, "expected an enum name or integer, got " + JsonKindName(v));
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      auto* ref = static_cast<RefBase*>(m);
      if (v.is_null()) {
        ref->Reset();
        return true;
      }
      if (!v.is_string()) return ctx.Fail(f._name, "expected a reference path, got " + JsonKindName(v));
      // Paths are relative to the context's root object, so without one they have no meaning. Null
      // was accepted above, as it needs no lookup.
      if (!ctx._root) return ctx.Fail(f._name, "references are only allowed in templates");
      std::string s = v.get<std::string>();
      std::string path = s, type;
      // The part after # picks a component type: "Body/Hand#Light" looks for a Light on Body/Hand,
      // and "#Light" for one on the root itself.
      if (size_t hash = s.find('#'); hash != std::string::npos) {
        path = s.substr(0, hash);
        type = s.substr(hash + 1);
      }
      JsonReadContext* c = &ctx;
      std::string where = ctx._where;
      const FieldInfo* fi = &f;
      // Resolved later because the target may not have been built yet. The closure holds pointers
      // to the context, the field description and the reference, so all three must stay alive and
      // in place until it has run; a list holding the reference must not be resized in between.
      ctx._fixups.push_back([c, where, fi, ref, path, type]() {
        GameObject* go = ResolvePath(c->_root, path);
        std::string saved = c->_where;
        // The context's position has moved on by the time this runs, so the one noted while
        // reading is put back for the message and then undone.
        c->_where = where;
        if (!go) {
          c->Fail(fi->_name, "no object at reference path \"" + path + "\"");
          c->_where = saved;
          return false;
        }
        if (fi->_kind == FieldKind::ObjectRef) {
          ref->Reset(go);
          c->_where = saved;
          return true;
        }
        for (const auto& comp : go->Components()) {
          // The first component that fits the field's type is taken. A type name narrows the
          // choice, which matters when several components on the object would fit.
          if (!fi->_isRefType(comp.get())) continue;
          if (!type.empty() && comp->TypeName() != type) continue;
          ref->Reset(comp.get());
          c->_where = saved;
          return true;
        }
        c->Fail(fi->_name, "object \"" + path + "\" has no component of the referenced type" +
                               (type.empty() ? std::string() : " '" + type + "'"));
        c->_where = saved;
        return false;
      });
      return true;
    }
    case FieldKind::Asset: {
      if (v.is_null()) {
        f._setAsset(m, nullptr);
        return true;
      }
      std::shared_ptr<Asset> a;
      if (v.is_string()) {
        a = Resources::LoadAsset(f._assetType, v.get<std::string>());
        if (!a) return ctx.Fail(f._name, f._assetType + " \"" + v.get<std::string>() + "\" could not be loaded");
      } else if (v.is_object()) {
        a = Resources::LoadInlineAsset(f._assetType, v.dump(), ctx._file + " " + ctx._where + " field '" + f._name + "'");
        if (!a) return ctx.Fail(f._name, "inline " + f._assetType + " could not be made");
      } else {
        return ctx.Fail(f._name, "expected an asset path or an inline asset, got " + JsonKindName(v));
      }
      f._setAsset(m, a);
      // Reading the value back shows whether the field accepted the asset; one of the wrong type
      // leaves it empty.
      if (!f._getAsset(m)) return ctx.Fail(f._name, "asset is not a " + f._assetType);
      return true;
    }
    case FieldKind::List: {
      if (!v.is_array()) return ctx.Fail(f._name, "expected an array, got " + JsonKindName(v));
      // Sized before the elements are read, so each is filled in place and its address no longer
      // changes. Reference fixups of the elements depend on that.
      f._resize(m, v.size());
      std::string saved = ctx._where;
      for (size_t i = 0; i < v.size(); ++i) {
        // Nested positions are appended from the outside in, and the old text is restored on both
        // ways out so that later messages do not carry this element.
        ctx._where = saved + (saved.empty() ? "" : " ") + "element " + std::to_string(i) + " of";
        if (!ReadField(*f._element, f._at(m, i), v[i], ctx)) {
          ctx._where = saved;
          return false;
        }
      }
      ctx._where = saved;
      return true;
    }
    case FieldKind::Record: {
      if (!v.is_object()) return ctx.Fail(f._name, "expected an object, got " + JsonKindName(v));
      std::string saved = ctx._where;
      ctx._where += (saved.empty() ? "" : " ") + std::string("'") + f._name + "'";
      bool ok = ReadFields(*f._record, m, v, ctx);
      ctx._where = saved;
      return ok;
    }
  }
  return ctx.Fail(f._name, "unsupported field kind");
}

// Only keys present in the JSON are written, so fields that are left out keep the values the
// object already has. Keys in `skip` are passed over without a lookup, for members the caller does
// not want treated as fields.
bool ReadFields(const TypeInfo& type, void* obj, const json& j, JsonReadContext& ctx,
                std::initializer_list<const char*> skip) {
  if (!j.is_object()) return ctx.Fail("", "expected an object, got " + JsonKindName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool skipped = false;
    for (const char* s : skip) skipped |= it.key() == s;
    if (skipped) continue;
    const FieldInfo* f = type.FindField(it.key());
    // An unknown key is an error here, so a misspelt field name cannot go unnoticed.
    if (!f) return ctx.Fail(it.key(), "no such field in " + type._name);
    if (!ReadField(*f, f->_access(obj), it.value(), ctx)) return false;
  }
  return true;
}

}  // namespace engine
