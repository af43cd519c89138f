/*
 * Reads, writes, copies and removes files, mostly below the game's data folder. Methods taking a
 * file or folder name put RootPath in front of it through FullPath, while CreateFile,
 * DeleteAllFile, CopyFile and CopyFolder use the path as given. The three whole-file writers all
 * end in WriteAtomic, which fills a temporary file named after the process and renames it over the
 * target. A process that dies in between leaves that file behind for DeleteStaleTemporaries, and
 * SetAside keeps a file under a ".corrupt" name.
 */
#include "game/data/FileTool.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace fs = std::filesystem;

namespace {

std::string FullPath(const std::string& fileName) { return FileTool::RootPath() + fileName; }

bool EnsureParent(const fs::path& file) {
  fs::path dir = file.parent_path();
  // A bare file name has no parent and goes to the current folder, so there is nothing to create.
  if (dir.empty()) return true;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    engine::Log::Error("FileTool: cannot create the folder \"" + dir.string() + "\": " + ec.message());
    return false;
  }
  return true;
}

// One write call may take fewer bytes than asked: if 4 of 10 are accepted, the loop goes on with
// the other 6. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}


}  // namespace

std::string FileTool::RootPath() {
  std::string dir = engine::DataFolder::Path();  // logs when the folder cannot be made
  if (dir.empty()) {
    // The path is still worked out when the folder is unavailable, from the running engine's
    // configuration or from an empty string when no engine exists.
    engine::Engine* e = engine::Engine::Current();
    dir = engine::DataFolder::Resolve(e ? e->Config()._dataDir : std::string());
  }
  // FullPath joins by plain concatenation and relies on this slash.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// True means that the complete data stands under fullPath. On failure the previous file is still
// there unchanged, since only the final rename touches it.
bool FileTool::WriteAtomic(const std::string& fullPath, const char* data, size_t size) {
  fs::path target(fullPath);
  if (!EnsureParent(target)) return false;
  // The temporary file sits in the same folder so that the rename never crosses file systems.
  std::string tmp = fullPath + ".tmp" + std::to_string(::getpid());
  // O_TRUNC empties a leftover from an earlier process that had the same id.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::Log::Error("FileTool: cannot write \"" + fullPath + "\": " + std::strerror(errno));
    return false;
  }
  // Data on disk before the rename: after a power cut the name holds the old or the new text.
  bool ok = WriteAll(fd, data, size) && ::fdatasync(fd) == 0;
  // Closing can overwrite errno, so the reason for a failed write or sync is kept for the log.
  int err = errno;
  // close stands first in the condition so that the descriptor is released after a failed write
  // too.
  ok = (::close(fd) == 0) && ok;
  // The folder is not synced: losing the rename in a power cut only brings back the old file.
  if (ok && ::rename(tmp.c_str(), fullPath.c_str()) == 0) return true;
  if (!ok) errno = err;
  engine::Log::Error("FileTool: cannot write \"" + fullPath + "\": " + std::strerror(errno));
  ::unlink(tmp.c_str());
  return false;
}

bool FileTool::createORwriteFile(const std::string& fileName, const std::string& info) {
  return WriteAtomic(FullPath(fileName), info.data(), info.size());
}

std::optional<std::string> FileTool::ReadAllFile(const std::string& fileName) {
  std::string path = FullPath(fileName);
  std::error_code ec;
  // On Linux a stream can open a folder and fail only when reading, so the type is checked
  // beforehand.
  if (!fs::is_regular_file(path, ec)) {
    engine::Log::Error("FileTool: cannot read \"" + path + "\": " + (ec ? ec.message() : "not a regular file"));
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("FileTool: cannot read \"" + path + "\": " + std::strerror(errno));
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    engine::Log::Error("FileTool: cannot read \"" + path + "\": " + std::strerror(errno));
    return std::nullopt;
  }
  // Text shorter than three bytes just compares unequal. ReadFileBytes, in contrast, leaves the
  // mark in place.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// A folder of that name counts as well, and an error while checking reads as absent.
bool FileTool::IsFileExists(const std::string& fileName) {
  std::error_code ec;
  return fs::exists(FullPath(fileName), ec);
}

// Returns just the first line. An empty file gives nullopt, whereas a file starting with a line
// break gives an empty string.
std::optional<std::string> FileTool::ReadFile(const std::string& fileName) {
  std::ifstream in(FullPath(fileName), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) {
    engine::Log::Info("FileTool: cannot read a line from \"" + FullPath(fileName) + "\"");
    return std::nullopt;
  }
  // getline removes only the line feed, so the carriage return of a CR LF file is still there.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  return line;
}

bool FileTool::createORwriteBytesFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return WriteAtomic(FullPath(fileName), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::vector<uint8_t>> FileTool::ReadFileBytes(const std::string& fileName) {
  std::ifstream in(FullPath(fileName), std::ios::binary);
  if (!in) {
    engine::Log::Error("FileTool: cannot read \"" + FullPath(fileName) + "\"");
    return std::nullopt;
  }
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileTool::DelectFile(const std::string& fileName) {
  std::error_code ec;
  // remove returns false when nothing had that name, so true means that something was really
  // deleted.
  return fs::remove(FullPath(fileName), ec) && !ec;
}

bool FileTool::IsFolderExists(const std::string& folderName) {
  std::error_code ec;
  return fs::is_directory(FullPath(folderName), ec);
}

bool FileTool::CreateFolder(const std::string& folderName) {
  std::error_code ec;
  fs::create_directories(FullPath(folderName), ec);
  if (ec) engine::Log::Error("FileTool: cannot create the folder \"" + FullPath(folderName) + "\": " + ec.message());
  // The error code decides rather than the return value of create_directories, which is false for
  // a folder that already exists.
  return !ec;
}

bool FileTool::CreateFile(const std::string& filePath, const std::vector<uint8_t>& bytes) {
  // The atomic replacement stands for "delete, then create anew" without a window of no file.
  return WriteAtomic(filePath, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool FileTool::DeleteAllFile(const std::string& fullPath) {
  std::error_code ec;
  if (!fs::is_directory(fullPath, ec)) return false;
  bool ok = true;
  // Only files directly in the folder go; subfolders and their contents stay. The removal stands
  // before "&& ok", so one failure does not stop the rest from being tried.
  for (const auto& entry : fs::directory_iterator(fullPath, ec))
    if (entry.is_regular_file(ec)) ok = fs::remove(entry.path(), ec) && ok;
  return ok && !ec;
}

bool FileTool::CopyFile(const std::string& from, const std::string& to, bool overWrite) {
  std::error_code ec;
  if (!EnsureParent(to)) return false;
  // Without overWrite, an existing target is an error: it is logged and the method returns false.
  auto opt = overWrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  fs::copy_file(from, to, opt, ec);
  if (ec) engine::Log::Error("FileTool: cannot copy \"" + from + "\" to \"" + to + "\": " + ec.message());
  return !ec;
}

bool FileTool::CopyFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  // Missing parents are made here because fs::copy creates only the last folder level. Files of
  // the same name are replaced, and files found only in the target stay.
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) engine::Log::Error("FileTool: cannot copy the folder \"" + from + "\" to \"" + to + "\": " + ec.message());
  return !ec;
}

void FileTool::DeleteStaleTemporaries(const std::string& fileName) {
  fs::path target(FullPath(fileName));
  // For "save.txt" this matches "save.txt.tmp1234", the name WriteAtomic gives its temporary file
  // in process 1234.
  std::string prefix = target.filename().string() + ".tmp";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(target.parent_path(), ec)) {
    std::string name = entry.path().filename().string();
    // A name with nothing after the prefix is passed over, as std::stol would throw on an empty
    // string; the digit test below does the same for other text.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
    std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH proves it
    // gone, since EPERM means that it runs under another user.
    pid_t pid = pid_t(std::stol(digits));
    // A live writer (another instance saving now) keeps its file.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    fs::remove(entry.path(), rm);
  }
}

// Tries "save.txt.corrupt", then "save.txt.1.corrupt" and so on up to 999. With copy the original
// stays in place, otherwise it is moved. The result is relative to the data folder, and empty on
// failure.
std::string FileTool::SetAside(const std::string& fileName, bool copy) {
  std::error_code ec;
  for (int i = 0; i < 1000; ++i) {
    std::string name = fileName;
    if (i > 0) name.append(".").append(std::to_string(i));
    name.append(".corrupt");
    // Taken names are skipped because a rename would silently replace the copy kept earlier.
    if (fs::exists(FullPath(name), ec)) continue;
    if (copy)
      fs::copy_file(FullPath(fileName), FullPath(name), ec);
    else
      fs::rename(FullPath(fileName), FullPath(name), ec);
    if (ec) {
      engine::Log::Error("FileTool: cannot keep \"" + FullPath(fileName) + "\" aside: " + ec.message());
      return {};
    }
    return name;
  }
  engine::Log::Error("FileTool: cannot keep \"" + FullPath(fileName) + "\" aside: too many kept copies");
  return {};
}
