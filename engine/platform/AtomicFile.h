#pragma once
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe writes: the bytes go to a temporary file in the same
// folder, are flushed to disk and renamed over the old file, so a crash mid-write leaves
// the old file whole.
class AtomicFile {
public:
  // False (logged, old file untouched) when the file cannot be written.
  static bool Write(const std::string& path, std::string_view bytes);
  // False without logging when the file does not exist; logged when it cannot be read.
  static bool Read(const std::string& path, std::string& out);
  // Renames a damaged file to path + suffix (replacing an older one); the new path, or "".
  static std::string MoveAside(const std::string& path, const std::string& suffix = ".corrupt");
};

}  // namespace engine
