#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// DES-CBC with PKCS#7 padding and Base64 text, for the optional encryption of save files.
class DesCode {
public:
  // The 8-byte initialisation vector, read from the setting "Config/DesCodeConfig"; the
  // value the game always used when the setting is missing or malformed (logged).
  static std::array<uint8_t, 8> Keys();
  // The per-device password: the preference "KeyString", made from the first 8 characters
  // of the device identifier on first use (and saved at once).
  static std::string PassWord();
  // Base64 of the DES-CBC cipher text of the UTF-8 bytes of `encryptString`; empty on any
  // failure (a password shorter than 8 characters, a weak key).
  static std::optional<std::string> EncryptDES(const std::string& encryptString, const std::string& password);
  // The plain text back; empty on any failure (wrong key, damaged Base64 or padding).
  static std::optional<std::string> DecryptDES(const std::string& decryptString, const std::string& password);
};
