/*
 * Plays the daily sign-in through days of made-up time. The tests replace the source of GameClock,
 * so "now" is whatever a step says, and then call the check and take operations and compare the
 * current slot and its flags. Five slots form a cycle, with a separate flag for the advertisement
 * reward. The remaining tests cover the saved form of the record, the date texts inside it and a
 * damaged file.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/data/PlayerData.h"
#include "game/data/PlayerSignInData.h"
#include "game/util/GameClock.h"
#include "harness/Harness.h"

namespace {

enum class Op { Check, Take, TakeAd };

// Steps build on each other, so the expected values depend on the steps before them in the
// sequence.
struct Step {
  double hours;  // clock, hours after day 0 at 00:00
  Op op;
  int dayIndex;  // expected afterwards
  bool taken;    // GetSignInState() afterwards
  bool ad;       // GetAdSignInState() afterwards
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

class SignInSequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(SignInSequenceTest, FollowsTheDays) {
  harness::Harness h;
  // The last argument is the offset from UTC in minutes, here eight hours.
  const DateTime day0 = DateTime::FromLocal(2026, 12, 21, 0, 0, 0, 8 * 60);
  double hours = 0;
  // The lambda holds hours by reference, so assigning it moves the clock. That is why the loop
  // sets hours before it runs the operation.
  GameClock::Instance().SetSource([&] { return day0.AddSeconds(hours * 3600); });
  PlayerSignInData& s = PlayerSignInData::Instance();
  int n = 0;
  for (const Step& step : GetParam().steps) {
    hours = step.hours;
    switch (step.op) {
      case Op::Check: s.CheckOfflineTime(); break;
      case Op::Take: s.SetSignInState(); break;
      case Op::TakeAd: s.SetAdSignInState(); break;
    }
    EXPECT_EQ(s.signInData.dayIndex, step.dayIndex) << "step " << n;
    EXPECT_EQ(s.GetSignInState(), step.taken) << "step " << n;
    EXPECT_EQ(s.GetAdSignInState(), step.ad) << "step " << n;
    ++n;
  }
}

// The calendar date counts, not elapsed time: a slot taken at 9.5 still shows at 20, but at 25,
// which is 01:00 the next day, slot 2 opens after only 15.5 hours. An untaken slot waits, so hours
// 33 to 105 stay on slot 2. Taking slot 5 at 97 returns to an untaken slot 1 without waiting for
// midnight. The ad flag set at 8 holds at 23.9 and is gone at 24.1. Moving back from 30 to 6
// changes the date but resets nothing.
INSTANTIATE_TEST_SUITE_P(
    Days, SignInSequenceTest,
    ::testing::Values(
        Sequence{"TakeTodayThenTomorrow",
                 {{9, Op::Check, 1, false, false},
                  {9.5, Op::Take, 1, true, false},
                  {20, Op::Check, 1, true, false},
                  {24 + 1, Op::Check, 2, false, false}}},
        Sequence{"MissedSlotWaits",
                 {{9, Op::Check, 1, false, false},
                  {9, Op::Take, 1, true, false},
                  {24 + 9, Op::Check, 2, false, false},
                  {48 + 9, Op::Check, 2, false, false},
                  {72 + 9, Op::Check, 2, false, false},
                  {96 + 9, Op::Check, 2, false, false}}},
        Sequence{"FifthSlotRestartsAtOnce",
                 {{1, Op::Check, 1, false, false},  {1, Op::Take, 1, true, false},
                  {25, Op::Check, 2, false, false}, {25, Op::Take, 2, true, false},
                  {49, Op::Check, 3, false, false}, {49, Op::Take, 3, true, false},
                  {73, Op::Check, 4, false, false}, {73, Op::Take, 4, true, false},
                  {97, Op::Check, 5, false, false}, {97, Op::Take, 1, false, false},
                  {98, Op::Check, 1, false, false}}},
        Sequence{"AdFlagIsDaily",
                 {{8, Op::Check, 1, false, false},
                  {8, Op::TakeAd, 1, false, true},
                  {23.9, Op::Check, 1, false, true},
                  {24.1, Op::Check, 1, false, false}}},
        Sequence{"ClockSetBackChangesNothing",
                 {{30, Op::Check, 1, false, false},
                  {30, Op::Take, 1, true, false},
                  {30, Op::TakeAd, 1, true, true},
                  {6, Op::Check, 1, true, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignInTest, FirstCheckStartsTheCycleNow) {
  harness::Harness h;
  DateTime now = DateTime::FromLocal(2026, 12, 22, 10, 0, 0, 8 * 60);
  GameClock::Instance().SetSource([&] { return now; });
  PlayerSignInData& s = PlayerSignInData::Instance();
  // The minimum date marks a record whose cycle has not begun. The first check replaces it with
  // the full current time, not just the date, and leaves the slot at 1.
  EXPECT_EQ(s.signInData.lastLoginTime, DateTime::MinValue());
  s.CheckOfflineTime();
  EXPECT_EQ(s.signInData.dayIndex, 1);
  EXPECT_EQ(s.signInData.lastLoginTime, now);
  EXPECT_EQ(s.signInData.loginDayOne, now);
  EXPECT_FALSE(s.IsAllSignIn());
}

TEST(SignInTest, SavedWithPlayerDataAsIsoTextAndReadBack) {
  // Kept outside the block because the first harness, and its data folder with it, ends there.
  std::string saved;
  {
    harness::Harness h;
    PlayerSignInData& s = PlayerSignInData::Instance();
    std::string fresh = s.signInData.ToJson();
    EXPECT_EQ(fresh.rfind(R"({"lastLoginTime":"0001-01-01T00:00:00","loginDayOne":"0001-01-01T00:00:00",)"
                          R"("isHaveSign":[false,false,false,false,false],"dayIndex":1,"nextDayIndex":1,)",
                          0),
              0u)
        << fresh;
    // An offset of -150 minutes must appear in the saved text as -02:30.
    GameClock::Instance().SetSource([] { return DateTime::FromLocal(2026, 12, 22, 10, 5, 9, -150); });
    s.CheckOfflineTime();
    s.SetSignInState();
    s.SetAdSignInState();
    PlayerData::Instance().SavePlayerData();  // writes both records
    std::stringstream ss;
    ss << std::ifstream(h.DataDir() + "/PlayerSignInData").rdbuf();
    saved = ss.str();
    EXPECT_NE(saved.find(R"("lastLoginTime":"2026-12-22T10:05:09-02:30")"), std::string::npos) << saved;
    // Taking slot 1 sets its flag and nextDayIndex but leaves dayIndex at 1; the move to slot 2
    // waits for a check on a later day.
    EXPECT_NE(saved.find(R"("isHaveSign":[true,false,false,false,false],"dayIndex":1,"nextDayIndex":2)"),
              std::string::npos)
        << saved;
  }
  harness::Harness h;
  // The new run has another data folder, so the text is put there by hand, before Instance() reads
  // it.
  std::ofstream(h.DataDir() + "/PlayerSignInData") << saved;
  PlayerSignInData& s = PlayerSignInData::Instance();
  EXPECT_EQ(s.signInData.ToJson(), saved);
  // Slots count from 1, so this is the first entry of isHaveSign.
  EXPECT_TRUE(s.GetSignInState(1));
  EXPECT_EQ(s.signInData.nextDayIndex, 2);
}

TEST(SignInTest, DateTimeTextsRoundTrip) {
  const char* texts[] = {"0001-01-01T00:00:00", "2026-12-22T23:59:59+08:00", "2024-02-29T12:00:00.1234567-05:00",
                         "1999-12-31T00:00:00Z"};
  for (const char* t : texts) {
    auto d = DateTime::Parse(t);
    ASSERT_TRUE(d) << t;
    // The text ending in Z only has to parse, as its written form is not compared. The others must
    // come back unchanged, including a missing offset and seven fraction digits.
    if (std::string(t).back() != 'Z') {
      EXPECT_EQ(d->ToIso8601(), t);
    }
  }
  // Month 13, a space in place of the T and an offset without its colon are all refused.
  for (const char* bad : {"", "2026-13-01T00:00:00", "2026-12-22 10:00:00", "yesterday", "2026-12-22T10:00:00+0800"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
  // Day 0 is 1 January 1970, and the late hour must not round the result up to 2.
  EXPECT_EQ(DateTime::FromLocal(1970, 1, 2, 23).DaysSinceUnixEpoch(), 1);
  EXPECT_EQ(DateTime::FromLocal(2026, 12, 21).DayOfWeek(), 1);  // a Monday
}

TEST(SignInTest, DamagedSignInFileIsKeptAsideAndSlotsStayInRange) {
  harness::Harness h;
  // This is valid JSON with unfit values: a slot beyond 5, one flag where five belong and a date
  // that does not parse. Each falls back to its default, so the lone true does not count as slot 1
  // taken.
  std::ofstream(h.DataDir() + "/PlayerSignInData") << R"({"dayIndex":9,"isHaveSign":[true],"lastLoginTime":"soon"})";
  PlayerSignInData& s = PlayerSignInData::Instance();
  EXPECT_EQ(s.signInData.dayIndex, 1);
  EXPECT_FALSE(s.GetSignInState(1));
  EXPECT_EQ(s.signInData.lastLoginTime, DateTime::MinValue());
  std::ifstream copy(h.DataDir() + "/PlayerSignInData.corrupt");
  EXPECT_TRUE(copy.good());
}

}  // namespace
