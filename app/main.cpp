// rubble: command-line options, engine and module set-up, scene loading and the main loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/anim/RegisterAnimTypes.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "engine/rig/RegisterRigTypes.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/core/GameController.h"
#include "game/level/LevelDebug.h"
#include "game/level/LevelService.h"

#include <SDL.h>

namespace {

namespace fs = std::filesystem;
using engine::Log;

struct Options {
  bool _headless = false;        // null renderer and null audio
  // A screenshot run without --frames gets 30 here at the end of ParseOptions, so -1 survives only
  // in runs without a screenshot.
  int _frames = -1;              // frames to run; -1 = until quit
  std::string _screenshot;       // PNG written at frame _frames (default 30), offscreen
  int _width = 540;              // px
  int _height = 960;             // px
  std::string _dataDir;          // empty = the platform's data folder
  uint64_t _seed = 1;
  std::string _scene;            // scene resource; empty = the game's scene list
  int _autoplay = -1;            // levels for the bot; -1 = a person plays
  bool _shatter = false;         // shatter the building around _shatterPoint once it stands
  glm::vec3 _shatterPoint{0.0f}; // m, world space
};

const char* kUsage =
    "usage: rubble [--headless] [--frames N] [--screenshot out.png] [--window WxH]\n"
    "              [--data-dir DIR] [--seed S] [--scene PATH] [--autoplay N]\n"
    "              [--shatter X,Y,Z]\n";

// Writes out only on success, so the caller's value survives a failed parse. std::stoll throws
// when there are no digits or the number does not fit, and the catch turns both into false. It
// also stops quietly at the first non-digit, hence the test on used: "540px" gives used = 3
// against a size of 5 and is refused.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  try {
    size_t used = 0;
    long long v = std::stoll(s, &used);
    if (used != s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}

// False (logged) on a bad option; the caller exits with status 2.
bool ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures i by reference and steps it past the value, so the loop does not read the value as
    // an option. The next argument is taken whatever it looks like: "--screenshot --headless"
    // names a file "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        Log::Error("option " + a + " needs a value");
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") {
      o._headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      // The comma operator logs the message and then yields false, which keeps each refusal to one
      // return statement.
      if (!ParseInt(v, 1, 1LL << 40, n)) return Log::Error("--frames: expected a positive whole number, got \"" + v + "\""), false;
      // Counts up to 2^40 are accepted but stored as an int, so larger ones are capped: 3000000000
      // becomes 1073741824 (2^30). The cap also leaves the main loop's int frame counter room to
      // pass the last frame without overflow.
      o._frames = int(std::min<long long>(n, 1 << 30));
    } else if (a == "--screenshot") {
      if (!value(o._screenshot)) return false;
    } else if (a == "--window") {
      if (!value(v)) return false;
      // Splits at the first 'x': "540x960" gives x = 3 and the halves "540" and "960". A second
      // 'x' stays in the height text, where ParseInt refuses it.
      size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, w) || !ParseInt(v.substr(x + 1), 16, 8192, h))
        return Log::Error("--window: expected WIDTHxHEIGHT in pixels (16..8192), got \"" + v + "\""), false;
      o._width = int(w);
      o._height = int(h);
    } else if (a == "--data-dir") {
      if (!value(o._dataDir)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The bounds keep the number non-negative and inside a signed 64-bit value, so the cast to
      // uint64_t below cannot wrap.
      if (!ParseInt(v, 0, (1LL << 62), n)) return Log::Error("--seed: expected a whole number, got \"" + v + "\""), false;
      o._seed = uint64_t(n);
    } else if (a == "--scene") {
      if (!value(o._scene)) return false;
    } else if (a == "--autoplay") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 1 << 20, n)) return Log::Error("--autoplay: expected a number of levels, got \"" + v + "\""), false;
      o._autoplay = int(n);
    } else if (a == "--shatter") {
      if (!value(v)) return false;
      float x = 0, y = 0, z = 0;
      char tail = 0;
      // The extra %c catches trailing text. "1,2,3" converts three items and passes, "1,2,3m"
      // converts four and "1,2" only two, so both of those are refused.
      if (std::sscanf(v.c_str(), "%f,%f,%f%c", &x, &y, &z, &tail) != 3)
        return Log::Error("--shatter: expected X,Y,Z in metres, got \"" + v + "\""), false;
      o._shatter = true;
      o._shatterPoint = glm::vec3(x, y, z);
    } else if (a == "--help" || a == "-h") {
      // Help ends the program as soon as it is met, so later options are not checked. It goes to
      // stdout with status 0, whereas an unknown option prints the same text to stderr and leads
      // to status 2.
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      Log::Error("unknown option \"" + a + "\"");
      std::fputs(kUsage, stderr);
      return false;
    }
  }
  // Done after the loop so that --frames and --screenshot may come in either order. The main loop
  // captures at frame _frames, so a screenshot run needs a finite count.
  if (!o._screenshot.empty() && o._frames < 0) o._frames = 30;
  return true;
}


// The engine's modules in frame order: input polls first, physics steps in the fixed
// steps, rendering draws the cameras, the UI draws over them, audio runs last.
engine::RenderModule* InstallModules(engine::Engine& e, const Options& o) {
  RegisterGameTypes();

  // A screenshot needs real rendering, so it overrides --headless here. Only a headless run
  // without a screenshot gets the null renderer, and that run has no SDL input source either.
  bool nullRender = o._headless && o._screenshot.empty();
  e.AddModule(std::make_unique<engine::InputModule>(
      nullRender ? nullptr : std::make_unique<engine::SdlInputSource>()));
  engine::PhysicsWorld::Install(e);
  e.AddModule(std::make_unique<engine::AnimationModule>());

  engine::RenderConfig rc;
  rc._width = o._width;
  rc._height = o._height;
  rc._offscreen = !o._screenshot.empty();
  // The engine takes ownership of the module; the raw pointer returned is only borrowed, and main
  // uses it to request and check the capture while the engine is alive.
  auto* render = e.AddModule(std::make_unique<engine::RenderModule>(rc, nullRender));

  // The UI draws in the render module's overlay pass.
  e.AddModule(std::make_unique<engine::UiModule>());

  // Audio follows --headless alone, so a headless screenshot run has a real renderer but null
  // audio.
  e.AddModule(std::make_unique<engine::AudioModule>(o._headless));
  return render;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  if (o._headless && !o._screenshot.empty())
    Log::Warning("--screenshot renders with offscreen GL; --headless keeps only the null audio");

  std::string dataDir = engine::DataFolder::Resolve(o._dataDir);
  // With an error_code the call reports failure instead of throwing, and a folder that already
  // exists is no error. On failure the run goes on without setting the log file.
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) Log::Error("data folder \"" + dataDir + "\" cannot be made: " + ec.message());
  else Log::SetFile((fs::path(dataDir) / "rubble.log").string());

  engine::EngineConfig config;
  config._dataDir = dataDir;
  config._seed = o._seed;
  config._headless = o._headless;
  engine::Engine e(config);
  engine::RenderModule* render = InstallModules(e, o);

  if (o._autoplay > 0) {
    Log::Error("--autoplay: the autoplay bot needs the bombs and screens, which this build does not have yet");
    return 2;
  }
  // The game's scene unless another one is asked for (the demo: --scene Demo/Demo).
  bool gameLoaded = o._scene.empty();
  e.SetSceneList({gameLoaded ? std::string("Scenes/Game") : o._scene});
  e.LoadScene(0, true);

  // The phone's pause and resume: the window losing or gaining focus saves the player record.
  if (auto* input = e.GetModule<engine::InputModule>())
    if (auto* sdl = input->FindSource<engine::SdlInputSource>())
      sdl->AddListener([](const SDL_Event& ev) {
        // Only the two focus events pass; other window events, such as a resize, are dropped. The
        // controller is looked up at each event because there may be none at that moment.
        if (ev.type != SDL_WINDOWEVENT) return;
        bool gained = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (!gained && ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
        if (GameController* gc = GameController::Instance()) gc->OnApplicationFocus(gained);
      });
  bool shattered = false;

  // Screenshots and headless runs step a fixed 1/60 s so they repeat exactly.
  bool fixedSteps = o._headless || !o._screenshot.empty();
  // Read after the LoadScene call, so the time spent in that call does not count towards the first
  // frame's dt.
  auto last = std::chrono::steady_clock::now();
  // Frames count from 1, so frame == _frames is the last one run. With the default of 30 the
  // capture is requested just before the 30th Tick and there is no 31st.
  for (int frame = 1; !e.QuitRequested() && (o._frames < 0 || frame <= o._frames); ++frame) {
    if (!o._screenshot.empty() && frame == o._frames) render->RequestCapture(o._screenshot);
    float dt = 1.0f / 60.0f;
    if (!fixedSteps) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    e.Tick(dt);
    // Escape quits only a scene chosen with --scene; in the game's own scene this loop leaves the
    // key alone.
    if (!gameLoaded && engine::Input::GetKeyDown(engine::KeyCode::Escape)) e.RequestQuit();
    // Polled after each Tick because the level controller may not exist during the first frames.
    // The flag makes it happen once, and with --scene it never happens.
    if (o._shatter && !shattered && gameLoaded && LevelService::Instance().levelController()) {
      shattered = true;
      int n = LevelDebug::ShatterAround(o._shatterPoint, 3.0f);
      Log::Info("--shatter: " + std::to_string(n) + " pieces shattered around the point");
    }
  }
  if (gameLoaded)
    if (GameController* gc = GameController::Instance()) gc->OnApplicationQuit();
  // Status 1 tells a calling script that the run ended without an image, while 2 is kept for
  // options that could not be used.
  if (!o._screenshot.empty() && render->LastCapture().Empty()) return 1;
  return 0;
}
