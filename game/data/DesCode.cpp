/*
 * Turns save text into Base64 cipher text and back, using DES in CBC mode from the nettle library.
 * Both directions prepare alike: MakeKey takes eight bytes from the password, nettle expands them
 * into a key schedule, and Keys supplies the initialisation vector. PassWord yields the stored
 * password, but callers pass it in themselves. A text comes back whole only with the password and
 * the vector it was written with.
 */
#include "game/data/DesCode.h"

#include <cstring>
#include <vector>

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/DesCodeConfig.h"

namespace {

// Used when the setting is missing or malformed. A text written with this vector needs it again:
// any other one garbles its first eight bytes.
constexpr std::array<uint8_t, 8> kDefaultKeys = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

// The key is the UTF-8 bytes of the first 8 characters; anything but 8 bytes is unusable.
bool MakeKey(const std::string& password, uint8_t key[DES_KEY_SIZE]) {
  size_t bytes = 0;
  int chars = 0;
  while (bytes < password.size() && chars < 8) {
    unsigned char c = static_cast<unsigned char>(password[bytes]);
    // The lead byte gives the character's length. Eight ASCII letters make 8 bytes and pass; seven
    // and an "é" make 9 and are refused. Characters after the eighth are not looked at.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    bytes += len;
    ++chars;
  }
  if (chars < 8 || bytes != DES_KEY_SIZE || bytes > password.size()) return false;
  std::memcpy(key, password.data(), DES_KEY_SIZE);
  return true;
}

// nettle's CBC functions call the cipher with an untyped context. These two adapters restore the
// type, since calling through a cast function pointer of another type is undefined.
void EncryptBlock(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  nettle_des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlock(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  nettle_des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

std::string ToBase64(const std::vector<uint8_t>& bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  nettle_base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(), bytes.data());
  return out;
}

std::optional<std::vector<uint8_t>> FromBase64(const std::string& text) {
  base64_decode_ctx ctx;
  nettle_base64_decode_init(&ctx);
  std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()) + 1);
  size_t length = out.size();
  if (!nettle_base64_decode_update(&ctx, &length, out.data(), text.size(), text.data())) return std::nullopt;
  // Decoding in pieces accepts text that stops early; only this final call notices missing
  // padding.
  if (!nettle_base64_decode_final(&ctx)) return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace

std::array<uint8_t, 8> DesCode::Keys() {
  auto config = engine::Resources::Load<DesCodeConfig>(DesCodeConfig::kPath);
  if (!config) return kDefaultKeys;
  if (config->Keys.size() != 8) {
    engine::Log::Error(std::string(DesCodeConfig::kPath) + ": \"Keys\" must hold 8 byte values, it holds " +
                       std::to_string(config->Keys.size()) + "; using the built-in vector");
    return kDefaultKeys;
  }
  std::array<uint8_t, 8> keys{};
  for (size_t i = 0; i < 8; ++i) {
    int v = config->Keys[i];
    // One bad value discards the whole setting, so the vector is never a mix of configured and
    // built-in bytes.
    if (v < 0 || v > 255) {
      engine::Log::Error(std::string(DesCodeConfig::kPath) + ": \"Keys\" value " + std::to_string(v) +
                         " is not a byte; using the built-in vector");
      return kDefaultKeys;
    }
    keys[i] = uint8_t(v);
  }
  return keys;
}

std::string DesCode::PassWord() {
  // Once stored, the preference takes precedence, so a later change of the device identifier
  // leaves the password as it is.
  std::string key = engine::PlayerPrefs::GetString("KeyString", "");
  if (key.empty()) {
    engine::Log::Info("key in null.");
    key = engine::DeviceInfo::UniqueIdentifier().substr(0, 8);
    engine::PlayerPrefs::SetString("KeyString", key);
    // Saved at once: a key lost to a crash would leave an encrypted save unreadable.
    engine::PlayerPrefs::Save();
  }
  return key;
}

std::optional<std::string> DesCode::EncryptDES(const std::string& encryptString, const std::string& password) {
  uint8_t key[DES_KEY_SIZE];
  des_ctx ctx;
  // nettle_des_set_key returns 0 for a weak DES key, which is why its result is tested as well.
  if (!MakeKey(password, key) || !nettle_des_set_key(&ctx, key)) return std::nullopt;
  // Five bytes of text get three bytes of value 3. Eight bytes get a full block of eights, so the
  // last byte is a pad count in every case.
  size_t pad = DES_BLOCK_SIZE - encryptString.size() % DES_BLOCK_SIZE;  // 1..8, PKCS#7
  std::vector<uint8_t> plain(encryptString.begin(), encryptString.end());
  plain.insert(plain.end(), pad, uint8_t(pad));
  std::vector<uint8_t> cipher(plain.size());
  // This has to be a local copy, because nettle overwrites the vector with the last cipher block
  // as it goes.
  std::array<uint8_t, 8> iv = Keys();
  nettle_cbc_encrypt(&ctx, EncryptBlock, DES_BLOCK_SIZE, iv.data(), plain.size(), cipher.data(), plain.data());
  return ToBase64(cipher);
}

std::optional<std::string> DesCode::DecryptDES(const std::string& decryptString, const std::string& password) {
  uint8_t key[DES_KEY_SIZE];
  des_ctx ctx;
  if (!MakeKey(password, key) || !nettle_des_set_key(&ctx, key)) return std::nullopt;
  std::optional<std::vector<uint8_t>> cipher = FromBase64(decryptString);
  // Encryption yields at least one whole block, and the empty check also keeps plain.back() below
  // valid.
  if (!cipher || cipher->empty() || cipher->size() % DES_BLOCK_SIZE != 0) return std::nullopt;
  std::vector<uint8_t> plain(cipher->size());
  std::array<uint8_t, 8> iv = Keys();
  nettle_cbc_decrypt(&ctx, DecryptBlock, DES_BLOCK_SIZE, iv.data(), cipher->size(), plain.data(), cipher->data());
  uint8_t pad = plain.back();
  if (pad < 1 || pad > DES_BLOCK_SIZE) return std::nullopt;
  for (size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (plain[i] != pad) return std::nullopt;
  return std::string(plain.begin(), plain.end() - pad);
}
