/*
 * Checks how materials are parsed, shared and cloned, and how textures take partial updates and
 * reject bad image data. Nothing is drawn: the tests read the state of the objects, and failures
 * are judged by a false result together with the logged message. Tests that need components or
 * asset loading first register the render types and start a harness. The template test writes its
 * own asset files to a temporary directory and makes that the resource root.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "harness/Harness.h"

using namespace engine;

TEST(Material, ParsesShaderColourTextureAndFloats) {
  RegisterRenderTypes();
  harness::Harness h;
  auto m = Material::FromJson(
      R"({"shader": "Unlit/Progress", "color": "#FF8000", "texture": "builtin:white",
          "tiling": [2, 3], "floats": {"_Progress": 0.25}})",
      "ring.mat.json");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader()->name(), "Unlit/Progress");
  // The JSON says nothing about transparency; it comes from the chosen shader.
  EXPECT_TRUE(m->shader()->transparent());
  EXPECT_FLOAT_EQ(m->color().r, 1.0f);
  // Hex 80 is 128 of 255, about 0.502, so comparing with 0.5 would fail at this tolerance.
  EXPECT_NEAR(m->color().g, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m->color().b, 0.0f);
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->mainTextureScale(), glm::vec2(2, 3));
  EXPECT_FLOAT_EQ(m->GetFloat("_Progress"), 0.25f);
  // Reading a float that was never set yields 0 instead of failing.
  EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0.0f);
  // Defaults: lit diffuse, white.
  auto d = Material::FromJson("{}", "empty.json");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->shader()->name(), "Mobile/Diffuse");
  EXPECT_EQ(d->color(), Color(1, 1, 1, 1));
}

TEST(Material, DamagedFilesGiveAClearError) {
  RegisterRenderTypes();
  harness::Harness h;
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"shader": "Fancy/Glass"})", "no shader named \"Fancy/Glass\""},
      {R"({"color": "#GG0000"})", "non-hex digit"},
      {R"({"color": 7})", "expected a colour"},
      {R"({"floats": {"_Progress": "half"}})", "\"floats._Progress\": expected a number"},
      {R"({"texture": "Textures/Nowhere"})", "Textures/Nowhere"},
      {R"({"colour": "#FFFFFF"})", "unknown material field"},
      {R"({"shader": )", "not valid JSON"},
      {R"([1, 2])", "a material is a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh capture for each case keeps an earlier message from satisfying a later check.
    LogCapture log;
    EXPECT_FALSE(Material::FromJson(c.text, "Materials/Broken.mat.json"));
    // This must be an ASSERT, because the failure texts below read the last log entry and need one
    // to exist. More than one error is accepted.
    ASSERT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Materials/Broken.mat.json")) << log.Entries().back()._text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.expect)) << log.Entries().back()._text;
  }
}

TEST(Material, SetShaderByUnknownNameKeepsTheOldOne) {
  Material m;
  LogCapture log;
  // A failed lookup returns false, logs the name and leaves the material usable with its previous
  // shader.
  EXPECT_FALSE(m.SetShader("Nope"));
  EXPECT_EQ(m.shader()->name(), "Mobile/Diffuse");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
  EXPECT_TRUE(m.SetShader("Unlit/Color"));
  EXPECT_EQ(m.shader()->name(), "Unlit/Color");
}

TEST(MeshRenderer, SharedMaterialIsSharedAndMaterialClonesOnFirstUse) {
  RegisterRenderTypes();
  harness::Harness h;
  auto shared = std::make_shared<Material>();
  shared->SetFloat("_Progress", 1.0f);
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->SetSharedMaterial(shared);
  rb->SetSharedMaterial(shared);
  // The clone also takes the shared material's place in this renderer, so sharedMaterial() on ra
  // returns the clone from here on.
  std::shared_ptr<Material> own = ra->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(ra->material(), own);  // cloned once
  // Only the clone changes: ra now reads 0.5, while the original and rb stay at 1.0.
  own->SetFloat("_Progress", 0.5f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Progress"), 1.0f);
  EXPECT_FLOAT_EQ(rb->sharedMaterial()->GetFloat("_Progress"), 1.0f);
  EXPECT_FLOAT_EQ(ra->sharedMaterial()->GetFloat("_Progress"), 0.5f);
  // Changing the shared one reaches every renderer still sharing it.
  shared->SetColor(Color(1, 0, 0, 1));
  EXPECT_EQ(rb->sharedMaterial()->color(), Color(1, 0, 0, 1));
  // The clone was made before the colour changed, so it keeps the default white.
  EXPECT_EQ(ra->sharedMaterial()->color(), Color(1, 1, 1, 1));
}

TEST(MeshRenderer, TemplateWithInlineAndFileMaterials) {
  RegisterRenderTypes();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "rubble-material-test";
  fs::create_directories(dir / "Mat");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before anything loads it.
  std::ofstream(dir / "Mat/Red.mat.json") << R"({"shader": "Unlit/Color", "color": "#FF0000"})";
  std::ofstream(dir / "Piece.json") << R"({"name": "Piece", "components": [
      {"type": "MeshFilter", "mesh": "builtin:box"},
      {"type": "MeshRenderer", "materials": ["Mat/Red", {"shader": "Mobile/Diffuse", "color": "#00FF00"}],
       "castShadows": false}]})";
  harness::Harness h;
  // Makes the temporary directory the only root, so "Piece" and "Mat/Red" resolve to the files
  // written above; asset names leave out the extension.
  Resources::Reset({dir.string()});
  GameObject* tmpl = Resources::LoadTemplate("Piece");
  ASSERT_TRUE(tmpl);
  GameObject* go = Instantiate(tmpl);
  auto* r = go->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->sharedMaterials().size(), 2u);
  EXPECT_EQ(r->sharedMaterials()[0]->shader()->name(), "Unlit/Color");
  // Compares pointers: a material named by path is the same cached object that a direct load
  // returns, while the inline one is built from the template's own JSON.
  EXPECT_EQ(r->sharedMaterials()[0], Resources::Load<Material>("Mat/Red"));
  EXPECT_EQ(r->sharedMaterials()[1]->color(), Color(0, 1, 0, 1));
  EXPECT_FALSE(r->castShadows());
  ASSERT_TRUE(go->GetComponent<MeshFilter>()->sharedMesh());
  EXPECT_EQ(r->bounds().size(), glm::vec3(1, 1, 1));
  fs::remove_all(dir);
}

TEST(Texture, SubRectangleUpdatesMarkOnlyTheirRows) {
  Texture t(8, 8);
  uint32_t v = t.Version();
  // Empties the dirty range so that the rows read below come from the next update alone.
  t.ClearDirty();
  const uint8_t red[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  t.SetPixels(3, 5, 2, 2, red);
  EXPECT_GT(t.Version(), v);
  EXPECT_EQ(t.DirtyY0(), 5);
  // The end row is exclusive: two rows starting at 5 are rows 5 and 6, giving 5 to 7.
  EXPECT_EQ(t.DirtyY1(), 7);
  EXPECT_EQ(t.GetPixel(3, 5), 0xFF0000FFu);
  // The pixel just left of the rectangle keeps the white that the texture started with.
  EXPECT_EQ(t.GetPixel(2, 5), 0xFFFFFFFFu);
  // Clipped at the edge rather than written out of bounds.
  t.SetPixels(7, 7, 2, 2, red);
  // Of the 2 x 2 block only its first pixel lies inside the 8 x 8 texture.
  EXPECT_EQ(t.GetPixel(7, 7), 0xFF0000FFu);
}

TEST(Texture, UndecodableImageIsAnError) {
  LogCapture log;
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  // The name passed in identifies the image in the error message; the bytes come from memory.
  EXPECT_FALSE(Texture::Decode(junk, sizeof junk, "Sprites/Junk.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/Junk.png"));
}
