/*
 * Replaces and reads whole files. A write fills a uniquely named temporary file beside the target,
 * syncs it, renames it over the target and then syncs the folder, in that order. Any failure up to
 * the rename removes the temporary file and leaves the target as it was.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::atomic<unsigned> g_tempCounter{0};  // keeps temporary names of concurrent writes apart

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal can interrupt write before any byte is taken; that is retried, not reported.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take fewer bytes than asked, so the next pass goes on after them.
    done += size_t(n);
  }
  return true;
}
}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes) {
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write \"" + path + "\": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  // Saved at once, because close may overwrite errno before it is logged.
  int err = errno;
  // Must come before the rename, or a crash could leave the target's name on data that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    Log::Error("Cannot write \"" + path + "\": " + std::strerror(err) + "; the old file is kept");
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place, so failing to open the folder does not fail the write.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Cannot read \"" + path + "\": " + std::strerror(errno));
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    Log::Error("Cannot read \"" + path + "\": read error");
    return false;
  }
  // Assigned last, so a failed read leaves the caller's string as it was.
  out = ss.str();
  return true;
}

std::string AtomicFile::MoveAside(const std::string& path, const std::string& suffix) {
  std::string aside = path + suffix;
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("Cannot keep \"" + path + "\" aside as \"" + aside + "\": " + ec.message());
    return {};
  }
  return aside;
}

}  // namespace engine
