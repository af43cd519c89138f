#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel _level;
  std::string _text;
};

// The engine's log: stderr (and a log file when one is set), plus capture for tests.
class Log {
public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // Mirrors every line into this file (appended); empty path stops.
  static void SetFile(const std::string& path);
  // Lines below this level are not printed (still captured).
  static void SetPrintLevel(LogLevel level);
};

// Records every log line while it lives (nested captures each see the lines).
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogEntry>& Entries() const { return _entries; }
  int Count(LogLevel level) const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear() { _entries.clear(); }

private:
  friend class Log;
  std::vector<LogEntry> _entries;
};

}  // namespace engine
