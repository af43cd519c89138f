#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain file operations on the persistent data folder. File names are relative to RootPath()
// unless an operation says it takes full paths. Failures are logged and reported by the
// result (false or an empty optional), never thrown.
class FileTool {
public:
  // The persistent data folder with a trailing "/": the engine's data folder.
  static std::string RootPath();
  static std::string ServerExtensionDataPath() { return RootPath() + "ServerExtensionData/"; }

  // Creates the folder if missing and replaces the file with `info` (UTF-8, no byte-order
  // mark). The replacement is atomic: a crash mid-write leaves the old file or the new one.
  static bool createORwriteFile(const std::string& fileName, const std::string& info);
  // The whole file as text, a leading byte-order mark skipped; empty after logging on failure.
  static std::optional<std::string> ReadAllFile(const std::string& fileName);
  static bool IsFileExists(const std::string& fileName);
  // The first line of the file; a failure goes to the information log.
  static std::optional<std::string> ReadFile(const std::string& fileName);
  static bool createORwriteBytesFile(const std::string& fileName, const std::vector<uint8_t>& bytes);
  static std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& fileName);
  static bool DelectFile(const std::string& fileName);
  static bool IsFolderExists(const std::string& folderName);
  static bool CreateFolder(const std::string& folderName);
  // Full paths from here on.
  static bool CreateFile(const std::string& filePath, const std::vector<uint8_t>& bytes);
  static bool DeleteAllFile(const std::string& fullPath);
  static bool CopyFile(const std::string& from, const std::string& to, bool overWrite);
  static bool CopyFolder(const std::string& from, const std::string& to);

  // Deletes the temporary files that writers of `fileName` killed mid-save left behind.
  static void DeleteStaleTemporaries(const std::string& fileName);

  // Renames a damaged file to the first free name of "<name>.corrupt", "<name>.1.corrupt" …
  // and returns the new name (relative to RootPath); empty when it could not be moved.
  static std::string MoveAside(const std::string& fileName) { return SetAside(fileName, false); }
  // The same name scheme for a copy, the original staying in place.
  static std::string CopyAside(const std::string& fileName) { return SetAside(fileName, true); }

private:
  static std::string SetAside(const std::string& fileName, bool copy);
  static bool WriteAtomic(const std::string& fullPath, const char* data, size_t size);
};
