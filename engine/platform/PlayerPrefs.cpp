/*
 * Forwards preference calls to a single PreferencesStore that lives as a module of the running
 * engine. Each call fetches it through Store, which adds the module on first use. Without an
 * engine an error is logged, getters return their fallback, setters do nothing, and HasKey and
 * Save return false.
 */
#include "engine/platform/PlayerPrefs.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferencesStore.h"

namespace engine {

PreferencesStore* PlayerPrefs::Store() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("PlayerPrefs: no engine is running");
    return nullptr;
  }
  if (auto* s = e->GetModule<PreferencesStore>()) return s;
  // The path is fixed when the module is made. If the data folder is unusable the path is empty,
  // and the store then works in memory while its Save returns false.
  return e->AddModule(std::make_unique<PreferencesStore>(DataFolder::File("prefs.json")));
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PreferencesStore* s = Store();
  return s && s->HasKey(key);
}

// Changes the store in memory; the file follows at Save or when the store is destroyed.
void PlayerPrefs::DeleteKey(const std::string& key) {
  if (PreferencesStore* s = Store()) s->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  if (PreferencesStore* s = Store()) s->DeleteAll();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  if (PreferencesStore* s = Store()) s->SetInt(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (PreferencesStore* s = Store()) s->SetFloat(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (PreferencesStore* s = Store()) s->SetString(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
  PreferencesStore* s = Store();
  return s ? s->GetInt(key, fallback) : fallback;
}

float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
  PreferencesStore* s = Store();
  return s ? s->GetFloat(key, fallback) : fallback;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
  PreferencesStore* s = Store();
  return s ? s->GetString(key, fallback) : fallback;
}

bool PlayerPrefs::Save() {
  PreferencesStore* s = Store();
  return s && s->Save();
}

}  // namespace engine
