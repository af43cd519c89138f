// Preferences, crash-safe files, the data folder and the device id.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/events/ModuleRegistry.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PreferencesStore.h"
#include "harness/Harness.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder, removed afterwards.
struct TempDir {
  std::string _path;
  TempDir() {
    // mkdtemp overwrites the six X's in place and returns a pointer into the same buffer, so t
    // must be writable and outlive the copy into _path.
    std::string t = (fs::temp_directory_path() / "rubble-platform-XXXXXX").string();
    _path = mkdtemp(t.data());
  }
  // The error_code overload reports failure without throwing, which matters in a destructor; a
  // failed clean-up is ignored.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  std::string File(const std::string& name) const { return (fs::path(_path) / name).string(); }
};

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string,
// so a missing file shows up as a content mismatch.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held and goes around AtomicFile, which lets tests plant damaged
// contents.
void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Directory iteration has no fixed order, so the names are sorted to allow comparison with an
// exact list. Subfolders are listed but not entered.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> n;
  for (auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

// Sets an environment variable for one scope.
struct EnvVar {
  std::string _name;
  // Empty means the variable was not set at all, which is different from being set to "".
  std::optional<std::string> _old;
  // A null value unsets the variable. The old value is copied first because setenv may invalidate
  // the pointer that getenv returned.
  EnvVar(const char* name, const char* value) : _name(name) {
    if (const char* v = std::getenv(name)) _old = v;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (_old)
      setenv(_name.c_str(), _old->c_str(), 1);
    else
      unsetenv(_name.c_str());
  }
};

}  // namespace

TEST(Preferences, RoundTripThroughTheFile) {
  TempDir dir;
  std::string file = dir.File("prefs.json");
  {
    // This store is gone before r opens the file, so whatever r returns has come from disk.
    engine::PreferencesStore s(file);
    EXPECT_FALSE(s.HasKey("Skin"));
    EXPECT_EQ(s.GetInt("Skin", 5), 5);
    s.SetInt("Skin", 1);
    // Spells the smallest int: the literal 2147483648 does not fit in an int, so it cannot simply
    // be negated as one.
    s.SetInt("Big", -2147483647 - 1);
    s.SetFloat("Volume", 0.3f);
    // A whole number must keep its float type in the file. Stored as a plain 2 it would come back
    // as an int, and the GetInt check on this key would return 2 instead of the fallback -1.
    s.SetFloat("Whole", 2.0f);
    s.SetString("KeyString", "金币 \"quoted\" \\ end");
    s.SetString("Empty", "");
    s.SetInt("Gone", 3);
    s.DeleteKey("Gone");
    ASSERT_TRUE(s.Save());
  }
  engine::PreferencesStore r(file);
  EXPECT_EQ(r.GetInt("Skin"), 1);
  EXPECT_EQ(r.GetInt("Big"), -2147483647 - 1);
  // Compared exactly, with no tolerance: the text form must carry enough digits to restore the
  // same float.
  EXPECT_EQ(r.GetFloat("Volume"), 0.3f);
  EXPECT_EQ(r.GetFloat("Whole"), 2.0f);
  EXPECT_EQ(r.GetInt("Whole", -1), -1) << "a float is not read as an int";
  EXPECT_EQ(r.GetString("KeyString"), "金币 \"quoted\" \\ end");
  EXPECT_TRUE(r.HasKey("Empty"));
  EXPECT_FALSE(r.HasKey("Gone"));
  EXPECT_EQ(r.GetString("Skin", "none"), "none") << "wrong type reads the fallback";
  EXPECT_EQ(r.GetFloat("Skin"), 1.0f) << "an int reads as a float";
  EXPECT_EQ(Names(dir._path), (std::vector<std::string>{"prefs.json"})) << "no temporary files left behind";
}

TEST(Preferences, PlayerPrefsLiveInTheDataFolderAndSurviveTheEngine) {
  TempDir dir;
  engine::EngineConfig config;
  config._dataDir = dir.File("data");
  {
    engine::Engine e(config);
    engine::PlayerPrefs::SetInt("LevelUp", 1);
    engine::PlayerPrefs::SetString("Map", "seen");
    // Not saved explicitly: written when the engine shuts down.
  }
  EXPECT_TRUE(fs::exists(fs::path(config._dataDir) / "prefs.json"));
  // The second engine shares only the folder with the first, and these reads pass no fallback, so
  // 1 and "seen" have to come from the saved file.
  engine::Engine e(config);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelUp"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("Map"), "seen");
  engine::PlayerPrefs::DeleteAll();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Map"));
}

TEST(Preferences, DamagedFileIsKeptAsideAndDefaultsUsed) {
  struct Case {
    const char* _name;
    std::string _bytes;
    bool _keptAside;       // the whole file was unusable
    int _expectedSkin;     // GetInt("Skin", -1) afterwards
    const char* _logText;  // part of the one error line
  };
  // There are two levels of damage. Contents that are not a JSON object are kept aside whole and
  // Skin falls back to -1. A bad value inside a valid object costs only its own key, so Skin still
  // reads 2; 99999999999 is such a value because an int ends at 2147483647. The garbage row states
  // its length of 10, as its leading zero byte would otherwise end the string at once.
  std::vector<Case> cases = {
      {"truncated JSON", "{\"Skin\": 2, \"Map\": ", true, -1, "not valid JSON"},
      {"binary garbage", std::string("\x00\xff\x13garbage", 10), true, -1, "not valid JSON"},
      {"empty file", "", true, -1, "not valid JSON"},
      {"not an object", "[1, 2, 3]", true, -1, "not a JSON object"},
      {"one bad value among good ones", "{\"Skin\": 2, \"Bad\": [1]}", false, 2, "key \"Bad\""},
      {"an int too large", "{\"Skin\": 2, \"Huge\": 99999999999}", false, 2, "key \"Huge\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._name);
    TempDir dir;
    std::string file = dir.File("prefs.json");
    WriteRaw(file, c._bytes);
    // Must exist before the store, since the file is read, and the error logged, while the store
    // is constructed.
    engine::LogCapture log;
    engine::PreferencesStore s(file);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c._logText));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, file)) << "the error names the file";
    EXPECT_EQ(s.GetInt("Skin", -1), c._expectedSkin);
    EXPECT_EQ(fs::exists(file + ".corrupt"), c._keptAside);
    if (c._keptAside) {
      EXPECT_EQ(ReadAll(file + ".corrupt"), c._bytes) << "the damaged bytes are kept";
    }
    // Damage must not leave the store unusable: a new value has to save over it and read back in a
    // fresh store.
    s.SetInt("Skin", 4);
    ASSERT_TRUE(s.Save());
    engine::PreferencesStore again(file);
    EXPECT_EQ(again.GetInt("Skin"), 4);
  }
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll) {
  TempDir dir;
  std::string file = dir.File("save.json");
  ASSERT_TRUE(engine::AtomicFile::Write(file, "old"));
  // The second write meets an existing file, so this covers replacement and not just creation.
  ASSERT_TRUE(engine::AtomicFile::Write(file, "new contents"));
  std::string back;
  ASSERT_TRUE(engine::AtomicFile::Read(file, back));
  EXPECT_EQ(back, "new contents");
  EXPECT_EQ(Names(dir._path), (std::vector<std::string>{"save.json"}));
  EXPECT_FALSE(engine::AtomicFile::Read(dir.File("missing"), back));

  // A target that cannot be replaced (a folder is in the way): failure, logged, nothing left over.
  fs::create_directories(dir.File("blocked") + "/inside");
  // Starts after the successful writes, so the single error counted below belongs to the blocked
  // one.
  engine::LogCapture log;
  // "blocked" is a folder with something in it, which a file cannot take the place of. The listing
  // below would also show any temporary file the failed write had left.
  EXPECT_FALSE(engine::AtomicFile::Write(dir.File("blocked"), "x"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(fs::is_directory(dir.File("blocked") + "/inside"));
  EXPECT_EQ(Names(dir._path), (std::vector<std::string>{"blocked", "save.json"}));

  // Writing into a new folder makes it.
  EXPECT_TRUE(engine::AtomicFile::Write(dir.File("a/b/c.txt"), "deep"));
  EXPECT_EQ(ReadAll(dir.File("a/b/c.txt")), "deep");

  // Returns the new path, and the contents move with it: the old name no longer exists afterwards.
  EXPECT_EQ(engine::AtomicFile::MoveAside(file), file + ".corrupt");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadAll(file + ".corrupt"), "new contents");
}

TEST(DataFolder, ResolvesFlagThenXdgThenHome) {
  struct Case {
    const char* _configured;
    const char* _xdg;
    const char* _home;
    std::string _expected;
  };
  // An explicit folder wins and is used exactly as given, while the other two sources get "rubble"
  // appended. XDG_DATA_HOME is passed over when it is unset, empty or relative, so those three
  // rows all end up under HOME.
  std::vector<Case> cases = {
      {"/tmp/given", "/xdg", "/home/u", "/tmp/given"},
      {"", "/xdg", "/home/u", "/xdg/rubble"},
      {"", "", "/home/u", "/home/u/.local/share/rubble"},
      {"", "relative/xdg", "/home/u", "/home/u/.local/share/rubble"},
      {"", nullptr, "/home/u", "/home/u/.local/share/rubble"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._expected);
    // Both variables are restored at the end of each pass, so no case sees the values of the one
    // before. A null _xdg removes the variable.
    EnvVar xdg("XDG_DATA_HOME", c._xdg);
    EnvVar home("HOME", c._home);
    EXPECT_EQ(engine::DataFolder::Resolve(c._configured), c._expected);
  }
  // The engine's folder is made on demand.
  TempDir dir;
  engine::EngineConfig config;
  // Neither x nor y exists yet, so both levels have to be created.
  config._dataDir = dir.File("x/y");
  engine::Engine e(config);
  EXPECT_EQ(engine::DataFolder::Path(), config._dataDir);
  EXPECT_TRUE(fs::is_directory(config._dataDir));
}

TEST(DeviceInfo, IdentifierIsMadeOnceAndKept) {
  harness::Harness a;
  std::string id = engine::DeviceInfo::UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  // npos means no character fell outside the set: the id is made of lowercase hex digits alone.
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(engine::DeviceInfo::UniqueIdentifier(), id);
  std::string file = a.DataDir() + "/device-id";
  // The newline belongs to the file only; the returned id does not include it.
  EXPECT_EQ(ReadAll(file), id + "\n");

  {
    // While b lives, the static calls answer for its folder; once it is destroyed they answer for
    // a again, which the check after this block relies on.
    harness::Harness b;
    EXPECT_NE(engine::DeviceInfo::UniqueIdentifier(), id) << "another install, another id";
  }
  // Back in the first install: same id, read from its folder.
  EXPECT_EQ(engine::DeviceInfo::UniqueIdentifier(), id);

  // A damaged id file is replaced by a new, valid id and kept aside.
  harness::Harness c;
  // Planted before the first id request under c, so that request is the one that meets the damage.
  WriteRaw(c.DataDir() + "/device-id", "not-an-id");
  engine::LogCapture log;
  std::string fresh = engine::DeviceInfo::UniqueIdentifier();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(ReadAll(c.DataDir() + "/device-id.corrupt"), "not-an-id");
  EXPECT_FALSE(engine::DeviceInfo::DeviceName().empty());
  engine::DeviceInfo::SetGraphicsDevice(7, "llvmpipe");
  EXPECT_EQ(engine::DeviceInfo::GraphicsDeviceId(), 7);
  EXPECT_EQ(engine::DeviceInfo::GraphicsDeviceName(), "llvmpipe");
  engine::DeviceInfo::SetGraphicsDevice(0, "");
}

namespace {
// A module whose hooks are the first to reach the preferences and the bus (as a UI click
// handler run from the UI module would).
class EagerModule : public engine::EngineModule {
public:
  int _polls = 0;
  void Poll() override {
    // The post-increment makes this true on the first poll alone, so both services are first used
    // while the engine is in the middle of polling its modules.
    if (_polls++ == 0) {
      engine::PlayerPrefs::SetInt("FromAModule", 1);
      engine::ModuleRegistry::Current();
    }
  }
};
}  // namespace

TEST(PlatformServices, FirstUseFromInsideAModuleHookIsSafe) {
  harness::Harness h;
  // Enough modules after it that adding two more reallocates the engine's list mid-iteration.
  auto* eager = h.Engine().AddModule(std::make_unique<EagerModule>());
  for (int i = 0; i < 7; ++i) h.Engine().AddModule(std::make_unique<engine::EngineModule>());
  h.Step(3);
  // One poll for each step: the module must be neither skipped nor polled twice when the list
  // grows under the loop.
  EXPECT_EQ(eager->_polls, 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FromAModule"), 1);
  EXPECT_NE(h.Engine().GetModule<engine::ModuleRegistry>(), nullptr);
}
