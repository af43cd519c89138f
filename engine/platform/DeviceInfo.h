#pragma once
#include <string>

namespace engine {

// What the game may know about the device: a per-install identifier, the device's name, the
// graphics device and the screen size.
class DeviceInfo {
public:
  // 32 lowercase hex digits, made once per install and kept in the data folder ("device-id"),
  // so it stays the same across runs. A damaged id file is kept aside and replaced.
  static std::string UniqueIdentifier();
  // The machine's name (the host name on desktop; the model on a phone).
  static std::string DeviceName();
  // Set by the renderer when it has a graphics device; 0 and "" before (and headless).
  static int GraphicsDeviceId();
  static std::string GraphicsDeviceName();
  static void SetGraphicsDevice(int id, const std::string& name);
  // px, as the renderer set them on Screen.
  static int ScreenWidth();
  static int ScreenHeight();
};

}  // namespace engine
