/*
 * Chooses the persistent data folder and creates it when needed. Resolve picks a path, Path feeds
 * it the running engine's setting and makes the folder, and File builds on Path. Nothing is
 * cached, so a changed setting or environment counts from the next call.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

std::string DataFolder::Resolve(const std::string& configured) {
  if (!configured.empty()) return configured;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the XDG base directory rules say.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "rubble").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share" / "rubble").string();
  return (fs::current_path() / "rubble-data").string();
}

std::string DataFolder::Path() {
  Engine* e = Engine::Current();
  std::string dir = Resolve(e ? e->Config()._dataDir : std::string());
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return dir;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    Log::Error("Data folder \"" + dir + "\" cannot be created: " + (ec ? ec.message() : "not a folder"));
    return {};
  }
  return dir;
}

std::string DataFolder::File(const std::string& name) {
  std::string dir = Path();
  // Joining a name to an empty folder would give a path relative to the working directory.
  return dir.empty() ? std::string() : (fs::path(dir) / name).string();
}

}  // namespace engine
