#pragma once
#include <string>

namespace engine {

class PreferencesStore;

// The game's preferences (feature notices, settings), kept in "prefs.json" in the data
// folder of the running engine. Values survive the run once saved; unsaved changes are also
// written when the engine shuts down.
class PlayerPrefs {
public:
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0.0f);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static bool Save();
  // The running engine's store, made on first use; null without an engine.
  static PreferencesStore* Store();
};

}  // namespace engine
