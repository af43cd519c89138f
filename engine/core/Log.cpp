/*
 * Sends each log line to the live captures, to stderr and to an optional file. Info, Warning and
 * Error all end in Write, which works on one shared LogState under its mutex. The setters and the
 * LogCapture constructor and destructor take the same mutex, so captures, file and level stay
 * fixed while a line is written.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex _mutex;
  std::vector<LogCapture*> _captures;
  FILE* _file = nullptr;
  LogLevel _printLevel = LogLevel::Info;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s._mutex);
  for (LogCapture* c : s._captures) c->_entries.push_back({level, std::string(text)});
  // Relies on the order Info < Warning < Error: at print level Warning an Info line skips stderr
  // but still reaches the file.
  if (level >= s._printLevel)
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
  if (s._file) {
    std::fprintf(s._file, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    // Flushed per line so that a crash does not lose lines still sitting in the stdio buffer.
    std::fflush(s._file);
  }
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s._mutex);
  if (s._file) std::fclose(s._file);
  // A failed open leaves a null pointer, and Write then skips the file.
  s._file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetPrintLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s._mutex);
  s._printLevel = level;
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s._mutex);
  s._captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s._mutex);
  std::erase(s._captures, this);
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& e : _entries) n += e._level == level;
  return n;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& e : _entries)
    if (e._text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& e : _entries)
    if (e._level == level && e._text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
