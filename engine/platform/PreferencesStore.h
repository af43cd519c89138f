#pragma once
#include <map>
#include <string>
#include <variant>

#include "engine/core/EngineModule.h"

namespace engine {

// Typed key/value preferences kept in one JSON file, read when made and written atomically by
// Save (and on teardown when changed since). A damaged file is logged, kept aside as
// "<file>.corrupt", and the store starts empty. PlayerPrefs reaches the running engine's one.
class PreferencesStore : public EngineModule {
public:
  explicit PreferencesStore(std::string file);
  ~PreferencesStore() override;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  // The stored value, or `fallback` when the key is missing or holds another type
  // (GetFloat also reads an int).
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;

  // Writes the file now; false (logged) when it cannot be written.
  bool Save();
  const std::string& File() const { return _file; }

private:
  void Load();

  using Value = std::variant<int, float, std::string>;
  std::string _file;  // the JSON file; empty = memory only
  std::map<std::string, Value> _values;
  bool _dirty = false;  // changed since the last load or save
};

}  // namespace engine
