/*
 * Answers questions about the device from the system, the data folder and values handed in through
 * SetGraphicsDevice. One mutex guards the state shared by the identifier and the graphics values.
 * The identifier is loaded or made on first request and then cached with its file path.
 */
#include "engine/platform/DeviceInfo.h"

#include <unistd.h>

#include <cctype>
#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"

namespace engine {

namespace {
struct DeviceState {
  std::mutex _mutex;
  std::string _idFile;  // file the cached id came from
  std::string _id;      // cached identifier
  int _graphicsId = 0;
  std::string _graphicsName;
};
DeviceState& State() {
  static DeviceState s;
  return s;
}

// Accepts the form NewId produces; uppercase hex digits are refused, so "AB..." counts as damaged.
bool IsValidId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string NewId() {
  // Not the game's seeded generator: every install must differ.
  std::random_device rd;
  static const char* kHex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 8; ++i) {
    uint32_t x = rd();
    // Takes the low four bits of each byte of x: 0x12345678 adds "8642". Eight draws of four
    // digits make the 32 that IsValidId asks for.
    for (int k = 0; k < 4; ++k) id += kHex[(x >> (k * 8)) & 15];
  }
  return id;
}
}  // namespace

std::string DeviceInfo::UniqueIdentifier() {
  DeviceState& s = State();
  // Held through the file access too, so two threads asking at once cannot make two identifiers.
  std::lock_guard lock(s._mutex);
  std::string file = DataFolder::File("device-id");
  // The cache counts only for the same path; another data folder has its own identifier.
  if (!s._id.empty() && s._idFile == file) return s._id;
  std::string text;
  if (!file.empty() && AtomicFile::Read(file, text)) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (IsValidId(text)) {
      s._id = text;
      s._idFile = file;
      return s._id;
    }
    std::string aside = AtomicFile::MoveAside(file);
    Log::Error("Device id file \"" + file + "\" is damaged; " +
               (aside.empty() ? std::string("replacing it") : "kept aside as \"" + aside + "\"") +
               "; a new id is made");
  }
  // Cached before writing, so the identifier stays the same for this folder during the run even if
  // it cannot be stored.
  s._id = NewId();
  s._idFile = file;
  if (!file.empty()) AtomicFile::Write(file, s._id + "\n");
  return s._id;
}

std::string DeviceInfo::DeviceName() {
  // Zero-filled and passed one byte short, so a cut-off name is still terminated.
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) == 0 && name[0]) return name;
  return "Unknown device";
}

int DeviceInfo::GraphicsDeviceId() {
  DeviceState& s = State();
  std::lock_guard lock(s._mutex);
  return s._graphicsId;
}

std::string DeviceInfo::GraphicsDeviceName() {
  DeviceState& s = State();
  std::lock_guard lock(s._mutex);
  return s._graphicsName;
}

void DeviceInfo::SetGraphicsDevice(int id, const std::string& name) {
  DeviceState& s = State();
  std::lock_guard lock(s._mutex);
  s._graphicsId = id;
  s._graphicsName = name;
}

int DeviceInfo::ScreenWidth() { return Screen::width(); }
int DeviceInfo::ScreenHeight() { return Screen::height(); }

}  // namespace engine
