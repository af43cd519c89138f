/*
 * Turns UTF-8 text into measured lines and positioned glyphs. Build and Measure both run Place,
 * which parses the text into characters with a colour and pixel size, looks up their advances,
 * cuts them into lines and sums the block's size. Only when given an output list does it go on to
 * align the lines in the box and emit glyph quads, so measuring and building share one set of
 * line-breaking rules. Nothing is kept here between calls; metrics and glyphs come from the font.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <string>

#include "engine/ui/Font.h"

namespace engine {

// The lead byte decides the sequence length. A bad lead, a cut-off tail or a wrong continuation
// byte yields one U+FFFD and skips a single byte, so decoding picks up again at the next valid
// lead.
void TextLayout::DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E4 BD A0
    // starts as 4, becomes 0x13D, then 0x4F60.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      ok = ok && (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? size_t(len) : 1;
  }
}

bool TextLayout::IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

namespace {

struct Ch {
  char32_t _cp;
  Color _color;
  int _px;
  float _advance = 0;
};

int Hex(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

// Accepts # with 6 or 8 hex digits; with 6, alpha stays 255. "#FF8000" gives 255, 128, 0, 255. On
// failure `out` is left untouched.
bool ParseColor(const std::u32string& v, Color& out) {
  if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
  int b[4] = {0, 0, 0, 255};
  for (size_t i = 1; i + 1 < v.size() + 1 && i < v.size(); i += 2) {
    int hi = Hex(v[i]), lo = Hex(v[i + 1]);
    if (hi < 0 || lo < 0) return false;
    b[i / 2] = hi * 16 + lo;
  }
  out = Color::FromBytes(b[0], b[1], b[2], b[3]);
  return true;
}

// Reads the characters with their colour and size, interpreting tags when rich.
void Parse(std::string_view utf8, const TextSettings& s, std::vector<Ch>& out) {
  std::vector<char32_t> cps;
  TextLayout::DecodeUtf8(utf8, cps);
  // Open tags stack up here. The settings' own values sit at the bottom and are never popped, so
  // back() is valid even after stray closing tags.
  std::vector<Color> colors{s._color};
  std::vector<int> sizes{s._pixelSize};
  out.clear();
  for (size_t i = 0; i < cps.size(); ++i) {
    if (s._rich && cps[i] == '<') {
      // Stopping at another '<' keeps a lone one as text: in "a < <b>" only the second opens a
      // tag.
      size_t end = i + 1;
      while (end < cps.size() && cps[end] != '>' && cps[end] != '<') ++end;
      if (end < cps.size() && cps[end] == '>') {
        std::u32string tag(cps.begin() + long(i) + 1, cps.begin() + long(end));
        bool known = true;
        if (tag.rfind(U"color=", 0) == 0) {
          Color c = colors.back();
          std::u32string v = tag.substr(6);
          if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
          known = ParseColor(v, c);
          // Tag alpha is multiplied by the label's, so fading the label fades its coloured words
          // too.
          if (known) colors.push_back(Color(c.r, c.g, c.b, c.a * s._color.a));
        } else if (tag == U"/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind(U"size=", 0) == 0) {
          std::string num;
          for (char32_t c : tag.substr(5))
            if ((c >= '0' && c <= '9') || c == '.') num.push_back(char(c));
          known = !num.empty();
          // With _sizeScale 1.5, size=20 becomes 30 px; the result is at least 1.
          if (known) sizes.push_back(std::max(1, int(std::stof(num) * s._sizeScale + 0.5f)));
        } else if (tag == U"/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i") {
          // Bold and italic are accepted and drawn plain.
        } else {
          known = false;
        }
        if (known) {
          i = end;
          continue;
        }
      }
    }
    // An unknown or unclosed tag arrives here with i still on its '<', so it is shown literally.
    if (cps[i] == '\r') continue;
    out.push_back({cps[i], colors.back(), sizes.back()});
  }
}

struct Line {
  size_t _begin, _end;  // characters [begin, end)
  float _width = 0;     // px
  float _ascent = 0;    // px
  float _height = 0;    // px
};

glm::vec2 Place(Font& font, std::string_view utf8, const TextSettings& s, std::vector<PlacedGlyph>* out) {
  std::vector<Ch> chars;
  Parse(utf8, s, chars);
  for (Ch& c : chars) {
    if (c._cp == '\n') continue;
    // Measuring asks for the advance alone, which avoids rasterising; building fetches the glyph
    // itself.
    c._advance = out ? font.GetGlyph(c._cp, c._px)._advance : font.Advance(c._cp, c._px);
  }
  std::vector<Line> lines;
  float maxW = s._wrap && s._box.x > 0 ? s._box.x : 1e30f;
  size_t i = 0;
  // The <= lets an empty text, or one ending in "\n", still produce a last empty line with a
  // height.
  while (i <= chars.size()) {
    Line line{i, i};
    float x = 0;
    size_t lastBreak = std::string::npos;  // break before this index
    size_t next = chars.size() + 1;
    size_t k = i;
    for (; k < chars.size(); ++k) {
      const Ch& c = chars[k];
      if (c._cp == '\n') {
        line._end = k;
        next = k + 1;
        break;
      }
      bool cjk = TextLayout::IsCjk(c._cp);
      if (cjk && k > i) lastBreak = k;
      // Requiring k > i puts at least one character on each line, so the loop advances even in a
      // box narrower than a glyph. With advances of 10 and a width of 45, "ab cdef" overflows at d
      // and breaks before c.
      if (x + c._advance > maxW && k > i && c._cp != ' ') {
        size_t b = lastBreak != std::string::npos ? lastBreak : k;
        line._end = b;
        next = b;
        break;
      }
      x += c._advance;
      if (c._cp == ' ' || cjk) lastBreak = k + 1;
    }
    if (k >= chars.size() && next == chars.size() + 1) {
      line._end = chars.size();
      next = chars.size() + 1;
    }
    // Spaces at the end of a wrapped line take no room.
    size_t e = line._end;
    while (e > line._begin && chars[e - 1]._cp == ' ') --e;
    // Starts from the label's size, so empty lines keep its height and smaller tags don't shrink a
    // line.
    int px = s._pixelSize;
    for (size_t j = line._begin; j < e; ++j) {
      line._width += chars[j]._advance;
      px = std::max(px, chars[j]._px);
    }
    line._end = e;
    line._ascent = font.Ascender(px);
    line._height = font.LineHeight(px) * s._lineSpacing;
    lines.push_back(line);
    if (next > chars.size()) break;
    // A wrapped line's next line does not start with the spaces it broke at.
    while (next < chars.size() && chars[next]._cp == ' ' && chars[next - 1]._cp != '\n') ++next;
    i = next;
  }
  glm::vec2 size(0);
  for (const Line& l : lines) {
    size.x = std::max(size.x, l._width);
    size.y += l._height;
  }
  if (!out) return size;
  out->clear();
  float y = (s._box.y - size.y) * s._align.y;
  for (const Line& l : lines) {
    // Free space times the fraction: a 100 px box, a 40 px line and 0.5 start at 30. A line wider
    // than the box gives a negative offset.
    float x = (s._box.x - l._width) * s._align.x;
    float baseline = y + l._ascent;
    for (size_t j = l._begin; j < l._end; ++j) {
      const Ch& c = chars[j];
      const Font::Glyph& g = font.GetGlyph(c._cp, c._px);
      if (g._size.x > 0 && g._size.y > 0) {
        // Only the drawn corner is rounded; the pen stays fractional, so rounding errors don't add
        // up along the line.
        glm::vec2 tl(std::round(x + g._bearing.x), std::round(baseline - g._bearing.y));
        out->push_back({UiRect{tl, tl + g._size}, g._uv0, g._uv1, c._color});
      }
      x += c._advance;
    }
    y += l._height;
  }
  return size;
}

}  // namespace

glm::vec2 TextLayout::Build(Font& font, std::string_view utf8, const TextSettings& s, std::vector<PlacedGlyph>* out) {
  return Place(font, utf8, s, out);
}

glm::vec2 TextLayout::Measure(Font& font, std::string_view utf8, const TextSettings& s) {
  return Place(font, utf8, s, nullptr);
}

}  // namespace engine
