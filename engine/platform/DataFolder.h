#pragma once
#include <string>

namespace engine {

// The persistent data folder: saves, preferences, the device id and logs live here.
// `--data-dir` (EngineConfig::_dataDir) wins, else $XDG_DATA_HOME/rubble, else
// ~/.local/share/rubble. On Android the host activity hands its files folder in as _dataDir.
class DataFolder {
public:
  // The running engine's folder, created on demand; "" (logged) when it cannot be made.
  static std::string Path();
  // The folder a configured value stands for (no engine, no file system access).
  static std::string Resolve(const std::string& configured);
  // Path of a file in the data folder ("" when the folder is unusable).
  static std::string File(const std::string& name);
};

}  // namespace engine
