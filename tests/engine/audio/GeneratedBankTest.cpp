#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "harness/Harness.h"

using namespace engine;

// The build's synthesised bank holds every item the game asks for, each with a real clip.
TEST(GeneratedBank, HoldsTheGameItemsWithClips) {
  harness::Harness h;
  RegisterAudioTypes();
  auto* audio = h.Engine().AddModule(std::make_unique<AudioModule>(true));
  LogCapture log;
  // The module loads the build's bank by itself.
  std::vector<std::string> ids = {"Whoosh", "Win", "Fail", "Upgrade", "Coin", "Click"};
  for (const char* m : {"Concrete", "Glass", "Metal", "Wood"})
    for (int v = 1; v <= 5; ++v) ids.push_back(m + std::to_string(v));
  for (const std::string& id : ids) {
    const AudioItem* item = audio->Toolkit().FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->_category, "Sound") << id;
    ASSERT_NE(audio->Toolkit().Play(id, nullptr), nullptr) << id;
    const auto& r = audio->NullBackend()->Requests().back();
    EXPECT_NE(r._clip.find(id + ".wav"), std::string::npos);
  }
  const AudioItem* bgm = audio->Toolkit().FindItem("BGM");
  ASSERT_NE(bgm, nullptr);
  EXPECT_EQ(bgm->_category, "Music");
  EXPECT_TRUE(bgm->_loop);
  audio->Toolkit().PlayMusic("BGM", nullptr);
  EXPECT_TRUE(audio->NullBackend()->Requests().back()._loop);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Blasts are short; they end on their own.
  h.StepSeconds(2.5f);
  EXPECT_EQ(audio->Toolkit().PlayingCount("Concrete1"), 0);
  EXPECT_EQ(audio->Toolkit().PlayingCount("BGM"), 1);
}
