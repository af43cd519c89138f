/*
 * Converts between C++ values and JSON by choosing a branch from the member's type at compile
 * time. ToJson and FromJson mirror each other and call themselves for the elements of arrays,
 * vectors and maps, so nested containers work as well. Read is the entry point for one member of
 * an object: it looks the name up and hands the value to FromJson. Failures do not throw here;
 * they go through Fail, which adds a message to the caller's list and returns false up the
 * recursion.
 */
#pragma once
// Internal to game/data (included by .cpp files only): maps the members of save records to
// and from JSON in field order. Reading keeps the current value of a member that is missing
// or of the wrong kind, and names every wrong member in `errors`.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/util/DateTime.h"

// A type that matches none of the named branches is treated as a map with int or string keys, so a
// new kind of member needs its own branch in both ToJson and FromJson.
class JsonMembers {
public:
  using Json = nlohmann::ordered_json;

  template <class T> static Json ToJson(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::string>) {
      return Json(v);
    } else if constexpr (std::is_same_v<T, float>) {
      // Through the shortest float text, so 27.3f is written 27.3 and not 27.299999237060547.
      char buf[32];
      // to_chars writes no terminating zero, so r.ptr marks the end of the text for the parse
      // back.
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      double d = 0;
      std::from_chars(buf, r.ptr, d);
      // JSON has no NaN or infinity; the library would write null, which FromJson then refuses as
      // a number.
      return std::isfinite(d) ? Json(d) : Json(0.0);
    } else if constexpr (std::is_same_v<T, DateTime>) {
      return Json(v.ToIso8601());
    } else if constexpr (IsArray<T>::value || IsVector<T>::value) {
      Json a = Json::array();
      for (const auto& e : v) a.push_back(ToJson(static_cast<typename T::value_type>(e)));
      return a;
    } else {
      Json o = Json::object();
      // JSON keys are text, so an int key 7 is written as "7" and turned back by ParseKey.
      for (const auto& [k, e] : v) o[KeyText(k)] = ToJson(e);
      return o;
    }
  }

  // `name` names the member (and nested keys) in errors.
  template <class T> static bool FromJson(const Json& j, T& out, const std::string& name, std::vector<std::string>& errors) {
    // Each branch assigns `out` only once the whole value has passed, so a false result leaves the
    // old value intact.
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail(errors, name, "a boolean", j);
      out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
      if (!j.is_number()) return Fail(errors, name, "an integer", j);
      double d = j.get<double>();
      if (j.is_number_float() && (std::floor(d) != d)) return Fail(errors, name, "an integer", j);
      // A double holds every 32-bit integer exactly, so this test is precise, and it must precede
      // the narrowing below. 3.0 is read as 3, while 3.5 and 2147483648 are refused.
      if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
        return Fail(errors, name, "a 32-bit integer", j);
      out = j.is_number_float() ? int(d) : int(j.get<int64_t>());
    } else if constexpr (std::is_same_v<T, float>) {
      if (!j.is_number()) return Fail(errors, name, "a number", j);
      out = j.get<float>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail(errors, name, "a text", j);
      out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, DateTime>) {
      if (!j.is_string()) return Fail(errors, name, "a date-time text", j);
      auto d = DateTime::Parse(j.get<std::string>());
      if (!d) return Fail(errors, name, "an ISO 8601 date-time", j);
      out = *d;
    } else if constexpr (IsArray<T>::value) {
      // The length must match exactly: 4 saved values for an array of 5 refuse the whole member
      // rather than fill part of it.
      if (!j.is_array() || j.size() != out.size())
        return Fail(errors, name, "an array of " + std::to_string(out.size()) + " values", j);
      T tmp = out;
      for (size_t i = 0; i < tmp.size(); ++i)
        if (!FromJson(j[i], tmp[i], name + "[" + std::to_string(i) + "]", errors)) return false;
      out = tmp;
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Fail(errors, name, "an array", j);
      T tmp(j.size());
      for (size_t i = 0; i < tmp.size(); ++i)
        if (!FromJson(j[i], tmp[i], name + "[" + std::to_string(i) + "]", errors)) return false;
      out = std::move(tmp);
    } else {
      if (!j.is_object()) return Fail(errors, name, "an object", j);
      T tmp;
      for (const auto& [k, e] : j.items()) {
        typename T::key_type key{};
        // One bad key or value refuses the whole map, not just its entry.
        if (!ParseKey(k, key)) return Fail(errors, name, "integer keys", Json(k));
        typename T::mapped_type value{};
        if (!FromJson(e, value, name + "." + k, errors)) return false;
        // emplace keeps the first entry when two texts give the same key, as "1" and "01" do for
        // int.
        tmp.emplace(key, std::move(value));
      }
      out = std::move(tmp);
    }
    return true;
  }

  // Reads member `name` of object `j` into `out` when present.
  template <class T> static void Read(const Json& j, const char* name, T& out, std::vector<std::string>& errors) {
    // A missing member is no error, so a save written before the member existed still loads. A
    // null counts as present and is reported as the wrong kind.
    auto it = j.find(name);
    if (it != j.end()) FromJson(*it, out, name, errors);
  }

private:
  template <class T> struct IsArray : std::false_type {};
  template <class E, size_t N> struct IsArray<std::array<E, N>> : std::true_type {};
  template <class T> struct IsVector : std::false_type {};
  template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};

  static std::string KeyText(const std::string& k) { return k; }
  static std::string KeyText(int k) { return std::to_string(k); }
  static bool ParseKey(const std::string& text, std::string& key) {
    key = text;
    return true;
  }
  static bool ParseKey(const std::string& text, int& key) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), key);
    // The whole text must be the number, so "12a" is refused.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
  }
  static bool Fail(std::vector<std::string>& errors, const std::string& name, const std::string& expected, const Json& got) {
    std::string shown = got.dump();
    // The value may be a whole object or array, so the message shows only its start.
    if (shown.size() > 40) shown = shown.substr(0, 40) + "…";
    errors.push_back("\"" + name + "\" should be " + expected + ", not " + shown);
    return false;
  }
};
