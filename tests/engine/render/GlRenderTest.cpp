/*
 * Renders small scenes through the real OpenGL backend into an offscreen picture and checks the
 * pixels that come back. The fixture puts a render module and a main camera into a harness engine;
 * a test adds its objects, and a helper then requests a capture, steps the engine once and hands
 * back the picture. Checks look at single pixels or at how many differ from the clear colour, with
 * tolerances instead of exact images. Picture rows run top-down, whereas overlay quads and clip
 * rectangles start at the lower left, so y has to be flipped between the two.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

// The sample positions and pixel-count limits in the tests are tuned to this size, so changing it
// means working them out again.
constexpr int kW = 160, kH = 120;
const Color kBackground(0.1f, 0.2f, 0.3f, 1);

// Sums the differences of the three colour channels and ignores alpha. A limit of 0.05 is
// therefore shared by red, green and blue together.
float Diff(const Color& a, const Color& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
// The weights add up to 1, so a grey keeps its value: 0.18 in each channel gives 0.18.
float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// An offscreen GL frame of a small scene: camera at (0, 0, -3) looking along +Z.
class GlRenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterRenderTypes();
    RenderConfig cfg;
    cfg._width = kW;
    cfg._height = kH;
    cfg._offscreen = true;
    auto gl = std::make_unique<GlBackend>();
    // The skip macro returns from SetUp, and googletest then leaves out the test body, so the null
    // _render and _camera are not used.
    if (!gl->Init(cfg)) GTEST_SKIP() << "OpenGL is not available here: " << gl->Failure();
    // Ownership passes from the backend to the module and from there to the engine; _render only
    // observes it.
    _render = _h.Engine().AddModule(std::make_unique<RenderModule>(std::move(gl)));
    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -3});
    _camera = camGo->AddComponent<Camera>();
    _camera->SetClearFlags(CameraClearFlags::SolidColor);
    _camera->SetBackgroundColor(kBackground);
  }

  // The request has to precede the step, because the capture is taken while that frame renders.
  // Each call also advances the engine by one frame. Returning by value lets a test hold several
  // pictures at once, as the shadow test does.
  PixelBuffer Frame() {
    _render->RequestCapture();
    _h.Step(1);
    return _render->LastCapture();
  }

  // Every box gets a material of its own, so colouring one leaves the others alone. The returned
  // renderer also gives access to the object and its transform.
  MeshRenderer* Box(const char* shader, const Color& c, glm::vec3 pos = {0, 0, 0}) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetSharedMesh(MeshPrimitives::Box());
    auto* r = go->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor(c);
    r->SetSharedMaterial(m);
    return r;
  }

  // Pixels that differ from the background.
  static int Covered(const PixelBuffer& img) {
    // Each comparison adds 0 or 1. The limit absorbs small rounding errors in the cleared colour,
    // but it also means an object coloured almost like the background would not be counted.
    int n = 0;
    for (int y = 0; y < img._height; ++y)
      for (int x = 0; x < img._width; ++x) n += Diff(img.At(x, y), kBackground) > 0.05f;
    return n;
  }

  // The harness holds the engine that the two pointers below reach into, so they are valid only
  // while it lives.
  harness::Harness _h;
  RenderModule* _render = nullptr;
  Camera* _camera = nullptr;
};

}  // namespace

TEST_F(GlRenderTest, ObjectCoversTheClearColourAndLitFacesAreBrighterThanShadowedOnes) {
  MeshRenderer* box = Box("Mobile/Diffuse", Color(0.9f, 0.9f, 0.9f, 1));
  // After the turn, the left face meets the light at 45 degrees (cosine about 0.71), while the
  // right face points away from it and gets no direct light.
  box->transform()->SetEulerAngles({0, 45, 0});  // two faces towards the camera
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({0, 90, 0});  // shines along +X: lights the left face
  sun->AddComponent<Light>()->SetIntensity(1.0f);
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));

  PixelBuffer img = Frame();
  ASSERT_EQ(img._width, kW);
  ASSERT_EQ(img._height, kH);
  EXPECT_LT(Diff(img.At(2, 2), kBackground), 0.02f);
  // The edge between the two faces runs down the middle of the screen, so 12 pixels to either side
  // lands on one face each.
  Color left = img.At(kW / 2 - 12, kH / 2), right = img.At(kW / 2 + 12, kH / 2);
  EXPECT_GT(Diff(left, kBackground), 0.2f);
  EXPECT_GT(Diff(right, kBackground), 0.05f);
  EXPECT_GT(Luma(left), Luma(right) + 0.3f);
  // Surface 0.9 times ambient 0.2 gives 0.18, and the weights in Luma leave a grey unchanged.
  EXPECT_NEAR(Luma(right), 0.9f * 0.2f, 0.05f);  // ambient only
}

TEST_F(GlRenderTest, BackFacesAreCulled) {
  GameObject* go = GameObject::Create("Quad");
  go->AddComponent<MeshFilter>()->SetSharedMesh(MeshPrimitives::Quad());
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
  EXPECT_GT(Covered(Frame()), 100);  // faces -Z: towards the camera
  // Half a turn shows the camera the quad's back. The shader is unlit, so an empty picture means
  // culling and not a face that is merely dark.
  go->transform()->SetEulerAngles({0, 180, 0});
  EXPECT_EQ(Covered(Frame()), 0);
}

TEST_F(GlRenderTest, MeshReplacedOrEditedAtRunTimeDrawsTheNewShape) {
  MeshRenderer* box = Box("Unlit/Color", Color(1, 1, 0, 1));
  auto* filter = box->GetComponent<MeshFilter>();
  int before = Covered(Frame());
  ASSERT_GT(before, 200);

  auto wide = MeshPrimitives::Box();
  // Only x is stretched, so the front face covers about 2.5 times the area, comfortably above the
  // factor of 2 tested below.
  for (auto& v : wide->_vertices) v.x *= 2.5f;
  // Writing to the vertex array directly does not touch the stored bounds, so they must be
  // recomputed after each edit.
  wide->RecalculateBounds();
  filter->SetSharedMesh(wide);
  int widened = Covered(Frame());
  EXPECT_GT(widened, before * 2);

  // Editing the arrays in place: the version bump makes the GPU copy follow.
  for (auto& v : wide->_vertices) v *= 0.25f;
  wide->RecalculateBounds();
  wide->MarkChanged();
  int shrunk = Covered(Frame());
  // Scaling every axis by 0.25 leaves about 1/16 of the area, well under the quarter allowed here.
  EXPECT_LT(shrunk, widened / 4);
  EXPECT_GT(shrunk, 0);

  // A mesh whose indices run past its vertices is skipped with an error, not drawn.
  auto broken = MeshPrimitives::Box();
  // Three indices are added so that the list still divides into whole triangles and the range is
  // the only thing wrong with it.
  broken->_triangles.push_back(999);
  broken->_triangles.push_back(0);
  broken->_triangles.push_back(1);
  broken->MarkChanged();
  filter->SetSharedMesh(broken);
  // The capture must exist before the frame, since the error is logged while drawing.
  LogCapture log;
  EXPECT_EQ(Covered(Frame()), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not drawn"));
}

TEST_F(GlRenderTest, CamerasDrawInDepthOrderAndRenderTexturesFeedTheOverlay) {
  // The box is on a layer only the depth-1 camera sees; that camera clears depth only, so
  // its box shows over the main camera's picture only if it draws second.
  MeshRenderer* box = Box("Unlit/Color", Color(0, 1, 0, 1), {0, 0, 0});
  box->gameObject()->SetLayer(5);
  GameObject* g2 = GameObject::Create("Second");
  g2->transform()->SetPosition({0, 0, -3});
  auto* second = g2->AddComponent<Camera>();
  second->SetDepth(1);
  second->SetClearFlags(CameraClearFlags::Depth);
  // Masks hold one bit per layer: layer 5 is 1 << 5, or 32. The main camera gets the complement,
  // so no layer is drawn by both.
  second->SetCullingMask(1 << 5);
  _camera->SetDepth(0);
  _camera->SetCullingMask(~(1 << 5));
  PixelBuffer img = Frame();
  EXPECT_LT(Diff(img.At(kW / 2, kH / 2), Color(0, 1, 0, 1)), 0.05f);
  EXPECT_LT(Diff(img.At(2, 2), kBackground), 0.02f);
  // Now the main camera draws last, and its solid clear wipes out the green box, leaving nothing
  // but background.
  _camera->SetDepth(2);
  EXPECT_EQ(Covered(Frame()), 0);
  _camera->SetDepth(0);
  // Now render the second camera into a texture with a red clear and show it in the overlay.
  auto rt = std::make_shared<RenderTexture>(64, 64);
  second->SetTargetTexture(rt);
  second->SetClearFlags(CameraClearFlags::SolidColor);
  second->SetBackgroundColor(Color(1, 0, 0, 1));
  // The callback runs inside Frame and captures rt by reference, so it is removed before rt goes
  // out of scope. Its quad covers the left half of the screen as two triangles sharing the
  // diagonal from corner 0 to corner 2.
  int id = _render->AddOverlayPass([&](RenderContext& ctx) {
    const QuadVertex v[4] = {{{0, 0}, {0, 0}, 0xFFFFFFFF},
                             {{float(ctx.width()) / 2, 0}, {1, 0}, 0xFFFFFFFF},
                             {{float(ctx.width()) / 2, float(ctx.height())}, {1, 1}, 0xFFFFFFFF},
                             {{0, float(ctx.height())}, {0, 1}, 0xFFFFFFFF}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    ctx.DrawQuads(rt.get(), v, 4, idx, 6);
  });
  img = Frame();
  _render->RemoveOverlayPass(id);
  EXPECT_NE(rt->NativeHandle(), 0u);
  // Left half: the texture (red clear, green box in its middle); right half: the main view.
  EXPECT_LT(Diff(img.At(4, 4), Color(1, 0, 0, 1)), 0.05f);
  // Pixel (40, 60) is the centre of the left half, where the middle of the texture lands.
  EXPECT_LT(Diff(img.At(kW / 4, kH / 2), Color(0, 1, 0, 1)), 0.05f);
  EXPECT_LT(Diff(img.At(kW - 4, kH / 2), kBackground), 0.02f);
  // A camera that draws into a texture counts as well.
  EXPECT_EQ(_render->Stats()._cameras, 2);
}

TEST_F(GlRenderTest, OverlayQuadsAreClippedAndAlphaBlended) {
  int id = _render->AddOverlayPass([](RenderContext& ctx) {
    float w = float(ctx.width()), h = float(ctx.height());
    // Half-transparent white over the whole screen, clipped to the lower-left quarter.
    uint32_t c = PackColor(Color(1, 1, 1, 0.5f));
    const QuadVertex v[4] = {{{0, 0}, {0, 0}, c}, {{w, 0}, {1, 0}, c}, {{w, h}, {1, 1}, c}, {{0, h}, {0, 1}, c}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    ClipRect clip;
    clip._width = ctx.width() / 2;
    clip._height = ctx.height() / 2;
    // The cast gives the null pointer a type, which settles the overload. Without a texture the
    // vertex colour is drawn by itself.
    ctx.DrawQuads(static_cast<const Texture*>(nullptr), v, 4, idx, 6, clip);
  });
  PixelBuffer img = Frame();
  _render->RemoveOverlayPass(id);
  // Halfway between the background and white is (0.55, 0.6, 0.65).
  Color blended = Color::Lerp(kBackground, Color(1, 1, 1, 1), 0.5f);
  EXPECT_LT(Diff(img.At(10, kH - 10), blended), 0.03f);  // bottom-left (rows run top-down)
  EXPECT_LT(Diff(img.At(kW - 10, 10), kBackground), 0.02f);
  // This pixel shares its column with the blended one, so it tests the clip's height; the one
  // before lies outside in both directions.
  EXPECT_LT(Diff(img.At(10, 10), kBackground), 0.02f);
}

TEST_F(GlRenderTest, ParticlesDrawAsAdditiveBillboards) {
  GameObject* go = GameObject::Create("Fx");
  auto* p = go->AddComponent<ParticleSystem>();
  p->Stop(false, true);
  p->SetRateOverTime(0);
  // With the continuous rate at 0, this burst of 40 is the only source of particles, which makes
  // the count at the end exact. Zero speed and a lifetime of 5 keep them all in place and alive
  // for the captured frame.
  p->SetBursts({{0, 40, 0}});
  p->SetStartSpeed({0, 0});
  p->SetStartSize({1.5f, 1.5f});
  p->SetStartLifetime({5, 5});
  p->SetShape(ParticleShape::Sphere, 0.3f);
  p->SetStartColor(Color(1, 0.5f, 0.1f, 1));
  EXPECT_EQ(Covered(Frame()), 0);
  p->Play();
  PixelBuffer img = Frame();
  EXPECT_GT(Covered(img), 300);
  Color c = img.At(kW / 2, kH / 2);
  EXPECT_GT(c.r, kBackground.r + 0.3f);  // added on top of the background
  // Blue is the telling channel: the particles have 0.1 and the background 0.3, so ordinary alpha
  // blending would lower it, while adding cannot.
  EXPECT_GE(c.b, kBackground.b - 0.01f);
  EXPECT_EQ(_render->Stats()._particles, 40);
}

TEST_F(GlRenderTest, BuildingOfAThousandPiecesInTwentyMaterialsIsFewDrawCalls) {
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 20; ++i) {
    mats.push_back(std::make_shared<Material>());
    mats.back()->SetColor(Color(0.2f + i * 0.04f, 0.5f, 0.8f - i * 0.03f, 1));
  }
  _camera->transform()->SetPosition({0, 5, -20});
  for (int i = 0; i < 1000; ++i) {
    GameObject* go = GameObject::Create("Piece");
    // Fills a 10 x 10 x 10 grid: the units digit gives x, the hundreds y and the tens z. Piece 257
    // lands at (2, 2, 0).
    go->transform()->SetPosition({float(i % 10) - 5, float(i / 100), float((i / 10) % 10) - 5});
    go->transform()->SetLocalScale(glm::vec3(0.9f));
    // Each piece its own mesh, as the shatter code makes them.
    go->AddComponent<MeshFilter>()->SetSharedMesh(MeshPrimitives::Box());
    // Neighbouring pieces never share a material, so drawing in creation order would change
    // material on every piece. Few draw calls are possible only if pieces are grouped across the
    // whole scene.
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[size_t(i % 20)]);
  }
  // Pieces behind the camera are culled.
  for (int i = 0; i < 50; ++i) Box("Mobile/Diffuse", Color(), {0, 0, -80.0f - i});
  PixelBuffer img = Frame();
  const RenderStats& s = _render->Stats();
  EXPECT_EQ(s._renderersDrawn, 1000);
  EXPECT_EQ(s._renderersCulled, 50);
  // Allows two calls for each of the 20 materials, against 1000 if every piece were drawn
  // separately.
  EXPECT_LE(s._drawCalls, 40);
  EXPECT_GT(Covered(img), kW * kH / 20);
}

TEST_F(GlRenderTest, SkyboxClearDrawsAVerticalGradient) {
  _camera->SetClearFlags(CameraClearFlags::Skybox);
  RenderSettings::SetSkyColors(Color(0, 0, 1, 1), Color(1, 1, 1, 1));
  PixelBuffer img = Frame();
  Color top = img.At(kW / 2, 1), bottom = img.At(kW / 2, kH - 2);
  // Both sky colours have full blue, so red tells them apart: this demands red below about 0.2 at
  // the top, and the next check demands it near 1 at the bottom.
  EXPECT_GT(top.b, top.r + 0.8f);
  EXPECT_GT(bottom.r, 0.9f);
}

TEST_F(GlRenderTest, ScreenFollowsTheDrawableSize) {
  Frame();
  EXPECT_EQ(Screen::width(), kW);
  EXPECT_EQ(Screen::height(), kH);
  // The cast avoids integer division, which would give 1 instead of 1.33.
  EXPECT_FLOAT_EQ(_camera->aspect(), float(kW) / kH);
}

TEST_F(GlRenderTest, ProgressShaderFillsClockwiseFromTheTopUpToProgress) {
  GameObject* go = GameObject::Create("Ring");
  go->transform()->SetLocalScale(glm::vec3(2.5f));
  go->AddComponent<MeshFilter>()->SetSharedMesh(MeshPrimitives::Quad());
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Progress")));
  // material() gives the renderer its own copy on first use and the same copy afterwards, so the
  // loop below keeps changing the one that is drawn.
  r->material()->SetColor(Color(1, 1, 1, 1));
  struct Case {
    float progress;
    bool right, left;
  };
  // From the camera the quad's +X is screen right; half a turn clockwise from the top is
  // the right half.
  for (Case c : {Case{1.0f, true, true}, Case{0.5f, true, false}, Case{0.0f, false, false}}) {
    SCOPED_TRACE(c.progress);
    r->material()->SetFloat("_Progress", c.progress);
    PixelBuffer img = Frame();
    // Comparing two booleans catches a filled pixel where none belongs as well as a missing one.
    // White differs from the background by 2.4 in total, far above the limit.
    EXPECT_EQ(Diff(img.At(kW / 2 + 20, kH / 2 + 10), kBackground) > 0.5f, c.right);
    EXPECT_EQ(Diff(img.At(kW / 2 - 20, kH / 2 + 10), kBackground) > 0.5f, c.left);
  }
}

TEST_F(GlRenderTest, SkinnedRendererDrawsItsOwnMesh) {
  GameObject* go = GameObject::Create("Hand");
  auto* r = go->AddComponent<SkinnedMeshRenderer>();
  r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
  // No mesh has been set yet, and this renderer has no MeshFilter beside it to take one from, so
  // nothing may appear.
  EXPECT_EQ(Covered(Frame()), 0);
  r->SetSharedMesh(MeshPrimitives::Sphere());
  EXPECT_GT(Covered(Frame()), 300);
}

TEST_F(GlRenderTest, QuadRangesShareOneVertexUploadAndKeepTheirOwnClip) {
  int id = _render->AddOverlayPass([](RenderContext& ctx) {
    float w = float(ctx.width()), h = float(ctx.height());
    uint32_t red = PackColor(Color(1, 0, 0, 1)), green = PackColor(Color(0, 1, 0, 1));
    const QuadVertex v[8] = {{{0, 0}, {0, 0}, red},   {{w, 0}, {1, 0}, red},   {{w, h}, {1, 1}, red},   {{0, h}, {0, 1}, red},
                             {{0, 0}, {0, 0}, green}, {{w, 0}, {1, 0}, green}, {{w, h}, {1, 1}, green}, {{0, h}, {0, 1}, green}};
    const uint32_t idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // Both quads cover the whole screen and are uploaded together; only the clip rectangles divide
    // the picture. Indices count from the start of this shared array, which is why the green quad
    // uses 4 to 7.
    ctx.SetQuadVertices(v, 8);
    ClipRect left{0, 0, ctx.width() / 2, ctx.height()}, right{ctx.width() / 2, 0, ctx.width() / 2, ctx.height()};
    ctx.DrawQuads(QuadTexture{}, idx, 6, left);
    ctx.DrawQuads(QuadTexture{}, idx + 6, 6, right);
    // Valid indices end at 7, so 8 is the first one out of range.
    const uint32_t bad[3] = {0, 1, 8};
    ctx.DrawQuads(QuadTexture{}, bad, 3);  // past the vertices: skipped with an error
  });
  LogCapture log;
  PixelBuffer img = Frame();
  _render->RemoveOverlayPass(id);
  EXPECT_LT(Diff(img.At(10, kH / 2), Color(1, 0, 0, 1)), 0.02f);
  EXPECT_LT(Diff(img.At(kW - 10, kH / 2), Color(0, 1, 0, 1)), 0.02f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "index 8 is past the 8 vertices"));
}

TEST_F(GlRenderTest, ShadowingSunDarkensWhatLiesUnderACasterUnlessItRefusesShadows) {
  // Looking straight down at a floor with a box floating above its centre; the sun shines
  // down at 60 degrees, so the shadow falls 1.15 m towards +Z (up on the screen).
  _camera->transform()->SetPosition({0, 6, 0});
  _camera->transform()->SetEulerAngles({90, 0, 0});
  GameObject* floorGo = GameObject::Create("Floor");
  floorGo->AddComponent<MeshFilter>()->SetSharedMesh(MeshPrimitives::Plane());
  auto* floor = floorGo->AddComponent<MeshRenderer>();
  floor->SetSharedMaterial(std::make_shared<Material>());
  // Leaves the box as the only caster, so any darkening of the floor comes from it.
  floor->SetCastShadows(false);
  // Seen from above, the box reaches only about 8 pixels from the screen centre, so it does not
  // hide the shadow sampled 20 pixels away.
  Box("Mobile/Diffuse", Color(1, 0, 0, 1), {0, 2, 0})->transform()->SetLocalScale(glm::vec3(0.6f));
  GameObject* sunGo = GameObject::Create("Sun");
  sunGo->transform()->SetEulerAngles({60, 0, 0});
  auto* sun = sunGo->AddComponent<Light>();
  sun->SetIntensity(1.0f);
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
  // About 17 px per metre on the floor: the shadow's centre is 20 px above the screen centre.
  auto sample = [&](const PixelBuffer& img) { return Luma(img.At(kW / 2, kH / 2 - 20)); };
  // About 2.4 m from the centre on the side away from the shadow, and still on the floor, which
  // reaches 5 m.
  auto far = [&](const PixelBuffer& img) { return Luma(img.At(kW / 2, kH / 2 + 40)); };
  PixelBuffer plain = Frame();
  // Baseline without shadows: both points are lit alike, so a later difference comes from the
  // shadow and not from their positions.
  EXPECT_NEAR(sample(plain), far(plain), 0.02f);
  sun->SetShadows(true);
  PixelBuffer shadowed = Frame();
  EXPECT_LT(sample(shadowed), far(shadowed) - 0.3f);
  // The sun still casts shadows here; only the receiver opts out, and the floor must look evenly
  // lit again.
  floor->SetReceiveShadows(false);
  PixelBuffer refused = Frame();
  EXPECT_NEAR(sample(refused), far(refused), 0.02f);
}
