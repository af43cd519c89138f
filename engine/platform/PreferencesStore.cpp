/*
 * Keeps typed preferences in memory and mirrors them to a JSON object on disk. The constructor
 * loads the file, setters and deletions change the map and mark it dirty, and Save writes
 * everything and clears the mark. The destructor saves whatever is still dirty. A store with an
 * empty path loads nothing and cannot save.
 */
#include "engine/platform/PreferencesStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

using nlohmann::json;

PreferencesStore::PreferencesStore(std::string file) : _file(std::move(file)) { Load(); }

PreferencesStore::~PreferencesStore() {
  if (_dirty) Save();
}

void PreferencesStore::Load() {
  _values.clear();
  _dirty = false;
  std::string text;
  // A missing or unreadable file leaves an empty store, so getters return their fallbacks.
  if (_file.empty() || !AtomicFile::Read(_file, text)) return;
  json j;
  std::string problem;
  try {
    j = json::parse(text);
    if (!j.is_object()) problem = "the top level is not a JSON object";
  } catch (const json::parse_error& e) {
    problem = std::string("not valid JSON (") + e.what() + ")";
  }
  if (!problem.empty()) {
    // Moved away before anything is saved, since the next Save would overwrite the damaged text.
    std::string aside = AtomicFile::MoveAside(_file);
    Log::Error("Preferences \"" + _file + "\": " + problem + "; " +
               (aside.empty() ? std::string("it could not be kept aside") : "kept aside as \"" + aside + "\"") +
               "; starting from defaults");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const json& v = it.value();
    if (v.is_number_integer()) {
      long long x = v.get<long long>();
      // Checked before narrowing to int: 3000000000 does not fit, so it falls through to the error
      // below.
      if (x >= -2147483648LL && x <= 2147483647LL) {
        _values[it.key()] = int(x);
        continue;
      }
    } else if (v.is_number_float()) {
      _values[it.key()] = v.get<float>();
      continue;
    } else if (v.is_string()) {
      _values[it.key()] = v.get<std::string>();
      continue;
    }
    // A skipped key is not in _values, so the next Save leaves it out of the file.
    Log::Error("Preferences \"" + _file + "\": key \"" + it.key() + "\" holds " + v.dump() +
               ", not an int, float or string; ignored");
  }
}

bool PreferencesStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

// erase returns the number removed, so deleting an absent key does not cause a write.
void PreferencesStore::DeleteKey(const std::string& key) { _dirty |= _values.erase(key) != 0; }

void PreferencesStore::DeleteAll() {
  // Must be read before clear, which would make the map look empty already.
  _dirty |= !_values.empty();
  _values.clear();
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  _values[key] = value;
  _dirty = true;
}

void PreferencesStore::SetFloat(const std::string& key, float value) {
  _values[key] = value;
  _dirty = true;
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  _values[key] = value;
  _dirty = true;
}

int PreferencesStore::GetInt(const std::string& key, int fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  // get_if gives null for another type, so a stored 2.5 yields the fallback rather than 2.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PreferencesStore::GetFloat(const std::string& key, float fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  // An int is accepted where a float is asked for: a stored 3 reads as 3.0.
  if (const int* v = std::get_if<int>(&it->second)) return float(*v);
  return fallback;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool PreferencesStore::Save() {
  if (_file.empty()) return false;
  json j = json::object();
  for (const auto& [key, value] : _values) {
    // Each value is written by its held type so that Load restores it: int 3 becomes 3, while
    // float 3 becomes 3.0 and stays a float.
    if (const int* i = std::get_if<int>(&value))
      j[key] = *i;
    else if (const float* f = std::get_if<float>(&value))
      j[key] = double(*f);
    else
      j[key] = std::get<std::string>(value);
  }
  // Strings may hold any bytes; bad UTF-8 is replaced rather than failing the whole save.
  std::string text = j.dump(2, ' ', false, json::error_handler_t::replace);
  // On failure _dirty stays set, so the destructor tries again.
  if (!AtomicFile::Write(_file, text + "\n")) return false;
  _dirty = false;
  return true;
}

}  // namespace engine
