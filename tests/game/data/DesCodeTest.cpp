#include <gtest/gtest.h>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/DesCode.h"
#include "harness/Harness.h"

TEST(DesCodeTest, KnownCipherTextAndRoundTrip) {
  harness::Harness h;
  // DES-CBC/PKCS#7 of "hello" under key "12345678", IV 12 34 56 78 90 AB CD EF.
  auto cipher = DesCode::EncryptDES("hello", "12345678");
  ASSERT_TRUE(cipher);
  EXPECT_EQ(*cipher, "6nzuR6EJ9bU=");  // as any standard DES-CBC/PKCS#7 tool computes it
  EXPECT_EQ(DesCode::DecryptDES(*cipher, "12345678"), "hello");
  EXPECT_EQ(DesCode::DecryptDES(*DesCode::EncryptDES("", "abcdefgh"), "abcdefgh"), "");
  std::string eight = "exactly8";  // a full block gets a whole padding block
  EXPECT_EQ(DesCode::EncryptDES(eight, "12345678")->size(), 24u);
}

TEST(DesCodeTest, FailuresGiveNothing) {
  harness::Harness h;
  std::string cipher = *DesCode::EncryptDES("some text to hide", "12345678");
  struct Case {
    std::string text, password;
  } cases[] = {
      {cipher, "87654321"},              // wrong key: padding check fails
      {cipher.substr(0, 10), "12345678"},  // truncated Base64
      {"not base64 !!", "12345678"},
      {cipher, "short"},                 // fewer than 8 characters
  };
  for (const Case& c : cases) EXPECT_FALSE(DesCode::DecryptDES(c.text, c.password)) << c.text << " / " << c.password;
  EXPECT_FALSE(DesCode::EncryptDES("x", "1234567"));
}

TEST(DesCodeTest, PasswordIsFixedPerInstall) {
  harness::Harness h;
  std::string first = DesCode::PassWord();
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(DesCode::PassWord(), first);
  EXPECT_EQ(engine::PlayerPrefs::GetString("KeyString"), first);
  EXPECT_EQ(engine::DeviceInfo::UniqueIdentifier().substr(0, 8), first);
}
