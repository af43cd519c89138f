/*
 * Rasterises glyphs from a FreeType face on first use and packs them into one alpha texture that
 * text quads sample. GetGlyph fills a cache keyed by character and pixel size, while Advance
 * measures from a separate cache without touching the texture. All of them share the one size set
 * on the face, so SetSize has to run before each FreeType load or metrics read. When the texture
 * is full, the glyph cache and the packer start over and the generation number moves on, which
 * makes previously fetched glyph coordinates stale.
 */
#include "engine/ui/Font.h"

#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTexture.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 2048;  // px, square; holds a few thousand CJK glyphs at UI sizes
constexpr int kMeasureSize = 64;  // px, the size advances are measured at
}

struct Font::Impl {
  FT_Library _lib = nullptr;
  FT_Face _face = nullptr;
  int _currentSize = 0;                            // px size set on the face
  std::unordered_map<uint64_t, Glyph> _glyphs;     // (codepoint, px) -> glyph
  std::unordered_map<char32_t, float> _advances;   // codepoint -> advance at kMeasureSize
  std::unordered_map<int, glm::vec2> _metrics;     // px -> ascender, line height
  std::shared_ptr<UiTexture> _atlas;
  int _penX = 1, _penY = 1, _rowHeight = 0;        // shelf packer state, px
  uint32_t _generation = 1;                        // bumped when the atlas is cleared

  // A face holds one pixel size at a time; remembering it skips the FreeType call while
  // consecutive requests use the same size.
  void SetSize(int px) {
    if (_currentSize == px) return;
    FT_Set_Pixel_Sizes(_face, 0, FT_UInt(px));
    _currentSize = px;
  }
  // Pixels, glyph cache and pen must be reset together, or cached UVs would point at areas that
  // other glyphs then overwrite. Advances and metrics stay, as they don't depend on the atlas.
  void ClearAtlas() {
    std::fill(_atlas->Pixels().begin(), _atlas->Pixels().end(), 0);
    _glyphs.clear();
    _penX = _penY = 1;
    _rowHeight = 0;
    ++_generation;
    _atlas->MarkChanged();
  }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}

Font::~Font() {
  // The face goes first: FT_Done_FreeType also destroys the library's faces, so the reverse order
  // would release it twice. The null checks cover a font whose Open failed half way.
  if (_impl->_face) FT_Done_Face(_impl->_face);
  if (_impl->_lib) FT_Done_FreeType(_impl->_lib);
}

std::shared_ptr<Font> Font::Open(const std::string& file) {
  auto f = std::make_shared<Font>();
  Impl& m = *f->_impl;
  if (FT_Init_FreeType(&m._lib) != 0) {
    Log::Error("Font: FreeType could not start");
    return nullptr;
  }
  if (FT_New_Face(m._lib, file.c_str(), 0, &m._face) != 0) {
    Log::Error("Font: cannot open font file \"" + file + "\"");
    return nullptr;
  }
  // Character lookups in GetGlyph and Advance pass Unicode code points, so the face needs its
  // Unicode map selected.
  FT_Select_Charmap(m._face, FT_ENCODING_UNICODE);
  m._atlas = std::make_shared<UiTexture>(kAtlasSize, kAtlasSize, UiTexture::Format::Alpha8);
  m._atlas->_path = "font-atlas";
  f->_path = file;
  return f;
}

// An override that isn't a regular file only logs a warning; then the first existing path in the
// list wins. An empty result means no font was found, which the loader reports as an error.
std::string Font::DefaultFile() {
  std::error_code ec;
  if (const char* env = std::getenv("RUBBLE_FONT"); env && *env) {
    if (std::filesystem::is_regular_file(env, ec)) return env;
    Log::Warning(std::string("Font: RUBBLE_FONT names \"") + env + "\", which is not a file; using the system font");
  }
  for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
                        "/system/fonts/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return {};
}

std::shared_ptr<Font> Font::Default() {
  // The UI module remembers a failed load, so a machine without the font logs it once.
  if (UiModule* ui = UiModule::Current()) return ui->DefaultFont();
  return std::dynamic_pointer_cast<Font>(Resources::LoadAsset(kAssetType, "builtin:default"));
}

void Font::RegisterLoader() {
  AssetLoader l;
  l._extensions = {".ttf", ".ttc", ".otf"};
  l._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    std::string f = file.empty() ? DefaultFile() : file;
    if (f.empty()) {
      Log::Error("Font: no UI font found (install fonts-wqy-microhei or set RUBBLE_FONT)");
      return nullptr;
    }
    return Open(f);
  };
  Resources::RegisterLoader(kAssetType, std::move(l));
}

const std::shared_ptr<UiTexture>& Font::Atlas() const { return _impl->_atlas; }
uint32_t Font::Generation() const { return _impl->_generation; }
size_t Font::GlyphCount() const { return _impl->_glyphs.size(); }

float Font::Ascender(int px) {
  auto it = _impl->_metrics.find(px);
  if (it == _impl->_metrics.end()) {
    _impl->SetSize(px);
    // FreeType gives these in 1/64 px, so a raw ascender of 960 becomes 15 px.
    const FT_Size_Metrics& sm = _impl->_face->size->metrics;
    it = _impl->_metrics.emplace(px, glm::vec2(float(sm.ascender) / 64.0f, float(sm.height) / 64.0f)).first;
  }
  return it->second.x;
}

float Font::LineHeight(int px) {
  // Called for its side effect: it creates the metrics entry, without which operator[] would
  // insert a zero line height.
  Ascender(px);
  return _impl->_metrics[px].y;
}

// Scales one measurement linearly: 32 px at size 64 gives 8 px at size 16. A character that fails
// to load is cached with advance 0.
float Font::Advance(char32_t cp, int px) {
  auto it = _impl->_advances.find(cp);
  if (it == _impl->_advances.end()) {
    _impl->SetSize(kMeasureSize);
    float adv = 0;
    if (FT_Load_Char(_impl->_face, cp, FT_LOAD_DEFAULT) == 0) adv = float(_impl->_face->glyph->advance.x) / 64.0f;
    it = _impl->_advances.emplace(cp, adv).first;
  }
  return it->second * float(px) / float(kMeasureSize);
}

// The returned reference points into the cache and holds only until the atlas is next cleared,
// which a later GetGlyph call can do.
const Font::Glyph& Font::GetGlyph(char32_t cp, int px) {
  Impl& m = *_impl;
  // The low 16 bits hold the size and the code point sits above them: U+0041 at 16 px gives
  // 0x410010.
  uint64_t key = (uint64_t(cp) << 16) | uint64_t(px & 0xffff);
  if (auto it = m._glyphs.find(key); it != m._glyphs.end()) return it->second;
  m.SetSize(px);
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(m._face, cp);
  if (index == 0) g._missing = true;
  // Index 0 still draws the face's missing-glyph shape. A failed load is cached as an empty glyph,
  // so it isn't tried again on every request.
  if (FT_Load_Glyph(m._face, index, FT_LOAD_RENDER) != 0) return m._glyphs.emplace(key, g).first->second;
  FT_GlyphSlot slot = m._face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g._advance = float(slot->advance.x) / 64.0f;
  g._bearing = {float(slot->bitmap_left), float(slot->bitmap_top)};
  g._size = {float(bm.width), float(bm.rows)};
  int w = int(bm.width), h = int(bm.rows);
  if (w > 0 && h > 0) {
    // Glyphs fill shelves from left to right with a 1 px gap. With the pen at 2040, a 10 px wide
    // glyph needs 2051 > 2048 and opens a new shelf below the tallest glyph of this one.
    if (m._penX + w + 1 > kAtlasSize) {
      m._penX = 1;
      m._penY += m._rowHeight + 1;
      m._rowHeight = 0;
    }
    if (m._penY + h + 1 > kAtlasSize) {
      m.ClearAtlas();
      return GetGlyph(cp, px);
    }
    auto& pixels = m._atlas->Pixels();
    // Copied row by row because the bitmap's pitch can exceed its width.
    for (int y = 0; y < h; ++y)
      std::copy(bm.buffer + y * bm.pitch, bm.buffer + y * bm.pitch + w, pixels.begin() + (m._penY + y) * kAtlasSize + m._penX);
    g._uv0 = {float(m._penX) / kAtlasSize, float(m._penY) / kAtlasSize};
    g._uv1 = {float(m._penX + w) / kAtlasSize, float(m._penY + h) / kAtlasSize};
    m._penX += w + 1;
    m._rowHeight = std::max(m._rowHeight, h);
    m._atlas->MarkChanged();
  }
  return m._glyphs.emplace(key, g).first->second;
}

}  // namespace engine
