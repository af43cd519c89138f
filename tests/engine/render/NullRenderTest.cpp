#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

// Loads the demo scene into a harness engine with the given render module.
void LoadDemo(harness::Harness& h) {
  h.Engine().SetSceneList({"Demo/Demo"});
  h.Engine().LoadScene(0, true);
}

}  // namespace

TEST(NullRenderer, RunsTheDemoSceneAndCountsWhatItWouldDraw) {
  RegisterRenderTypes();
  harness::Harness h;
  RenderConfig cfg;
  cfg._width = 540;
  cfg._height = 960;
  auto* render = h.Engine().AddModule(std::make_unique<RenderModule>(cfg, true));
  ASSERT_TRUE(render->IsNull());
  LogCapture log;
  LoadDemo(h);
  h.Step(60);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0]._text);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  ASSERT_TRUE(Camera::main());
  const RenderStats& s = render->Stats();
  EXPECT_EQ(s._cameras, 1);
  EXPECT_GT(s._renderersDrawn, 3);
  EXPECT_GT(s._drawCalls, 0);
  // The burst plays on its own (particles simulate without a GPU).
  int particles = 0;
  for (ParticleSystem* p : ParticleSystem::All()) particles += p->particleCount();
  EXPECT_GT(particles, 0);
  // There is no picture to read back: an error, not a crash.
  render->RequestCapture();
  h.Step(1);
  EXPECT_TRUE(render->LastCapture().Empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no frame to read back"));
}

TEST(GlRenderer, RendersTheDemoSceneOffscreen) {
  RegisterRenderTypes();
  harness::Harness h;
  RenderConfig cfg;
  cfg._width = 270;
  cfg._height = 480;
  cfg._offscreen = true;
  auto gl = std::make_unique<GlBackend>();
  if (!gl->Init(cfg)) GTEST_SKIP() << "OpenGL is not available here: " << gl->Failure();
  auto* render = h.Engine().AddModule(std::make_unique<RenderModule>(std::move(gl)));
  LogCapture log;
  LoadDemo(h);
  h.Step(29);
  render->RequestCapture();
  h.Step(1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0]._text);
  const PixelBuffer& img = render->LastCapture();
  ASSERT_EQ(img._width, 270);
  ASSERT_EQ(img._height, 480);
  // Sky at the top, lit ground and boxes below: many distinct colours, not one flat fill.
  std::vector<uint32_t> seen;
  for (int y = 0; y < img._height; y += 8)
    for (int x = 0; x < img._width; x += 8) {
      Color c = img.At(x, y);
      uint32_t key = uint32_t(c.r * 15) << 8 | uint32_t(c.g * 15) << 4 | uint32_t(c.b * 15);
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
  EXPECT_GT(seen.size(), 12u);
  EXPECT_LE(render->Stats()._drawCalls, 20);
}
