/*
 * Renders real levels offscreen and judges the pictures by their pixels. SetUp builds a camera rig
 * and a sun, Shot draws one frame and returns it, and BuildingShare estimates how much of the
 * middle is neither sky nor ground. The rig has to exist before a level is loaded, because loading
 * sets its orbits. Without OpenGL the tests are skipped.
 */
#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "engine/rig/FreeLookRig.h"
#include "game/level/CameraController.h"
#include "game/level/LevelDebug.h"
#include "LevelFixture.h"

namespace {

constexpr int kW = 270, kH = 480;  // the game's portrait aspect

// Sums the differences of the three colour channels; alpha is left out.
float Diff(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

// Real levels seen through the game's camera rig, offscreen: the building fills the middle of
// the portrait frame. RUBBLE_LEVEL_SHOTS=<folder> keeps the frames as PNG files.
class LevelRenderTest : public LevelTest {
protected:
  void SetUp() override {
    engine::RenderConfig cfg;
    cfg._width = kW;
    cfg._height = kH;
    cfg._offscreen = true;
    auto gl = std::make_unique<engine::GlBackend>();
    // Skipping inside SetUp also keeps the test body from running, so _render is never used while
    // it is null.
    if (!gl->Init(cfg)) GTEST_SKIP() << "OpenGL is not available on this machine";
    _render = _h.Engine().AddModule(std::make_unique<engine::RenderModule>(std::move(gl)));
    engine::GameObject* rig = engine::GameObject::Create("CameraRig");
    engine::GameObject* cam = engine::GameObject::Create("Main Camera", rig->transform());
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::Skybox);
    cam->AddComponent<engine::FreeLookRig>();
    // Added after the camera and its FreeLookRig, so that both are already below the rig when the
    // controller starts.
    rig->AddComponent<CameraController>();
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
  }

  engine::PixelBuffer Shot(const std::string& name) {
    // The request must come before the step, because the capture is taken from the frame drawn in
    // that step.
    _render->RequestCapture();
    Steps(1);
    engine::PixelBuffer px = _render->LastCapture();
    if (const char* dir = std::getenv("RUBBLE_LEVEL_SHOTS")) px.SavePng(std::string(dir) + "/" + name + ".png");
    return px;
  }

  // Share of the frame's middle third (where the building stands) that is not sky or ground.
  static float BuildingShare(const engine::PixelBuffer& px) {
    // The reference colours come from the centre column, near the top edge for sky and near the
    // bottom edge for ground, so they follow the scenery of the level.
    engine::Color sky = px.At(kW / 2, 2);
    engine::Color ground = px.At(kW / 2, kH - 3);
    int hits = 0, total = 0;
    // Every fourth pixel is enough: rows 160 to 319 and columns 45 to 224 give 40 * 45 = 1800
    // samples, so a share of 0.15 means 270 hits.
    for (int y = kH / 3; y < 2 * kH / 3; y += 4)
      for (int x = kW / 6; x < 5 * kW / 6; x += 4) {
        engine::Color c = px.At(x, y);
        ++total;
        if (Diff(c, sky) > 0.25f && Diff(c, ground) > 0.25f) ++hits;
      }
    return float(hits) / float(total);
  }

  engine::RenderModule* _render = nullptr;
};

TEST_F(LevelRenderTest, LevelsAreFramedByTheirOrbits) {
  for (int id : {1, 3, 6, 10, 17, 25}) {
    ASSERT_TRUE(LoadLevelRow(id));
    Seconds(0.5f);
    engine::PixelBuffer px = Shot("level_" + std::to_string(id));
    ASSERT_FALSE(px.Empty());
    EXPECT_GT(BuildingShare(px), 0.15f) << "level " << id << " (" << L().CurLevelConfig().path << ")";
  }
}

TEST_F(LevelRenderTest, DestructionCanBeWatched) {
  ASSERT_TRUE(LoadLevelRow(3));
  Seconds(0.3f);
  Shot("destruction_before");
  LevelDebug::ShatterAround({0, 4.5f, -4.2f}, 1.5f, 30000);
  LevelDebug::ShatterAround({4.2f, 1.5f, 0}, 1.5f, 30000);
  Seconds(0.4f);
  Shot("destruction_during");
  Seconds(6.0f);
  engine::PixelBuffer after = Shot("destruction_after");
  // Checked only after the long wait, since pieces count when they land and not when they are hit.
  EXPECT_GT(L().BeAffectChunkOriginalNum(), 0);
  EXPECT_FALSE(after.Empty());
}
