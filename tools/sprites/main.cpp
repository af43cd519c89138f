// Draws the UI sprites (icons, panels, buttons, bars) from shape recipes, packs them into one
// atlas and writes UI/Sprites/Atlas.png plus one UI/Sprites/<name>.sprite descriptor each.
// Deterministic: the same program writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "SpriteCanvas.h"

namespace {

using Rgba = SpriteCanvas::Rgba;
using P = SpriteCanvas::P;
constexpr float kPi = std::numbers::pi_v<float>;

// Splits 0xRRGGBB into 0..1 channels: 0xFFC72C gives 1, 0.78, 0.17.
Rgba Hex(unsigned v, float a = 1) { return {float((v >> 16) & 255) / 255, float((v >> 8) & 255) / 255, float(v & 255) / 255, a}; }
Rgba Mix(Rgba x, Rgba y, float t) { return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t}; }
// A k below 1 darkens and above 1 lightens. Channels stop at 1, so a bright colour shifts slightly
// in hue when lightened. Alpha is kept.
Rgba Shade(Rgba c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// A drawn image with its place in the atlas. The position stays 0, 0 until the packing in main
// sets it.
struct Sprite {
  std::string _name;
  SpriteCanvas _canvas;
  float _border[4];  // px: left, bottom, right, top
  int _x = 0, _y = 0;
};

// A rounded button face: darker lip below, lighter band on top.
SpriteCanvas Button(Rgba base) {
  SpriteCanvas c(160, 96);
  // The lip reaches y 94 and the face painted over it ends at 86, which leaves 8 px of the dark
  // shade showing below.
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {2, 6}, {158, 94}, 28); }, Shade(base, 0.62f));
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {2, 2}, {158, 86}, 28); },
          [base](P p) { return Mix(Shade(base, 1.18f), base, std::clamp((p.y - 10) / 60, 0.0f, 1.0f)); });
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {18, 8}, {142, 26}, 9); }, Rgba{1, 1, 1, 0.28f});
  return c;
}

// The edge shape is painted whole and the fill covers all but a 5 px rim. The radii 32 and 27
// differ by the same 5 px, so the corners share a centre and the rim keeps its width. A fill with
// alpha below 1 lets the edge colour through, and the panel itself stays opaque.
SpriteCanvas Panel(Rgba fill, Rgba edge) {
  SpriteCanvas c(128, 128);
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {1, 1}, {127, 127}, 32); }, edge);
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {6, 6}, {122, 122}, 27); }, fill);
  return c;
}

SpriteCanvas Coin() {
  SpriteCanvas c(128, 128);
  // This disc sits 4 px lower than the face, so it shows as a rim along the bottom.
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 66}, 58); }, Hex(0xC98A0E));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 62}, 58); }, Hex(0xFFC72C));
  // Taking the absolute distance to a circle and subtracting 4 makes a ring 8 px wide, here from
  // radius 40 to 48.
  c.Paint([](P p) { return std::abs(SpriteCanvas::Circle(p, {64, 62}, 44)) - 4; }, Hex(0xE9A514));
  // A stylised mark: two bars crossed by a stroke.
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {50, 38}, {78, 86}, 8); }, Hex(0xE9A514));
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {56, 44}, {72, 80}, 5); }, Hex(0xFFE48A));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {44, 36}, 9); }, Rgba{1, 1, 1, 0.6f});
  return c;
}

SpriteCanvas Diamond() {
  SpriteCanvas c(128, 128);
  std::vector<P> outline{{24, 44}, {44, 20}, {84, 20}, {104, 44}, {64, 112}};
  // The facets are painted over this base. Its colour remains visible only in the middle triangle
  // of the crown, so the order matters.
  c.Paint([&](P p) { return SpriteCanvas::Polygon(p, outline); }, Hex(0x1FA3E0));
  c.Paint([](P p) { return SpriteCanvas::Polygon(p, {{24, 44}, {104, 44}, {64, 112}}); }, Hex(0x1583C2));
  // Covers the centre of the darker lower triangle, leaving that shade on the left and right
  // facets.
  c.Paint([](P p) { return SpriteCanvas::Polygon(p, {{44, 44}, {84, 44}, {64, 112}}); }, Hex(0x36C2F5));
  c.Paint([](P p) { return SpriteCanvas::Polygon(p, {{44, 20}, {64, 44}, {24, 44}}); }, Hex(0x7FE0FF));
  c.Paint([](P p) { return SpriteCanvas::Polygon(p, {{84, 20}, {104, 44}, {64, 44}}); }, Hex(0x5CD0FA));
  return c;
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius and give five tips.
std::vector<P> StarPoints(P c, float outer, float inner) {
  std::vector<P> v;
  for (int i = 0; i < 10; ++i) {
    // Starts at -90 degrees, which is straight up because y points down.
    float a = -kPi / 2 + float(i) * kPi / 5;
    float r = i % 2 ? inner : outer;
    v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return v;
}

SpriteCanvas Star() {
  SpriteCanvas c(128, 128);
  auto outer = StarPoints({64, 68}, 62, 28);
  // Subtracting 2 from the distance grows the star by 2 px and rounds its tips.
  c.Paint([&](P p) { return SpriteCanvas::Polygon(p, outer) - 2; }, Hex(0xD9831A));
  // Smaller and centred 2 px higher than the dark star, so the outline is heavier at the bottom.
  auto inner = StarPoints({64, 66}, 54, 24);
  c.Paint([&](P p) { return SpriteCanvas::Polygon(p, inner); }, Hex(0xFFD23F));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {52, 52}, 7); }, Rgba{1, 1, 1, 0.55f});
  return c;
}

// A round bomb with a fuse; `body` colours the kinds, `mark` draws the kind's sign.
SpriteCanvas Bomb(Rgba body, const std::function<void(SpriteCanvas&)>& mark) {
  SpriteCanvas c(128, 128);
  // Fuse and cap come before the body, which hides their lower ends.
  c.Paint([](P p) { return SpriteCanvas::Segment(p, {84, 34}, {100, 16}, 5); }, Hex(0x8B5A2B));
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {70, 26}, {92, 44}, 4); }, Hex(0x555555));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {58, 74}, 46); }, body);
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {42, 56}, 12); }, Rgba{1, 1, 1, 0.35f});
  // Eight spark rays, 45 degrees apart and 14 px long. The upward one passes the top of the canvas
  // and is cut there, as Paint visits only pixels inside it.
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * kPi / 4;
    P tip{104 + 14 * std::cos(a), 14 + 14 * std::sin(a)};
    c.Paint([tip](P p) { return SpriteCanvas::Segment(p, {104, 14}, tip, 2.5f); }, Hex(0xFFB020));
  }
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {104, 14}, 6); }, Hex(0xFFF2A0));
  // Runs last so that the sign lies over the body and its highlight.
  mark(c);
  return c;
}

SpriteCanvas Hand() {
  SpriteCanvas c(128, 128);
  Rgba skin = Hex(0xF2B98C);
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {30, 56}, {98, 120}, 22); }, skin);
  // With the 6 px offset below, the finger centres are 16 px apart, twice the half width of 8, so
  // neighbours just touch.
  float xs[4] = {36, 52, 68, 84};
  float tops[4] = {26, 14, 16, 28};
  for (int i = 0; i < 4; ++i) {
    float x = xs[i], top = tops[i];
    // The rounded end adds 8 px, so the finger reaches exactly `top`. The lower end lies inside
    // the palm, and the shared colour hides the join.
    c.Paint([x, top](P p) { return SpriteCanvas::Segment(p, {x + 6, top + 8}, {x + 6, 70}, 8); }, skin);
  }
  c.Paint([](P p) { return SpriteCanvas::Segment(p, {34, 84}, {14, 60}, 9); }, skin);
  c.Paint([](P p) { return SpriteCanvas::Segment(p, {46, 100}, {82, 100}, 2); }, Hex(0xD69A6E));
  return c;
}

SpriteCanvas Lock() {
  SpriteCanvas c(128, 128);
  // The max of two distances keeps only what is inside both: a ring 16 px wide, cut off below y
  // 60, which leaves the arch of the shackle.
  c.Paint([](P p) { return std::max(std::abs(SpriteCanvas::Circle(p, {64, 52}, 28)) - 8, p.y - 60); }, Hex(0x9AA3AD));
  // The legs stand at 64 - 28 and 64 + 28, on the ring's centre line, and run down to 66 so that
  // the body painted next covers their ends.
  c.Paint([](P p) { return SpriteCanvas::Segment(p, {36, 52}, {36, 66}, 8); }, Hex(0x9AA3AD));
  c.Paint([](P p) { return SpriteCanvas::Segment(p, {92, 52}, {92, 66}, 8); }, Hex(0x9AA3AD));
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {20, 60}, {108, 120}, 14); }, Hex(0xF0B429));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 84}, 9); }, Hex(0x6B4A10));
  c.Paint([](P p) { return SpriteCanvas::Segment(p, {64, 86}, {64, 104}, 4); }, Hex(0x6B4A10));
  return c;
}

SpriteCanvas Chest() {
  SpriteCanvas c(128, 128);
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {10, 54}, {118, 118}, 8); }, Hex(0x9A5B23));
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {10, 18}, {118, 60}, 18); }, Hex(0xB8722F));
  for (float x : {26.0f, 94.0f}) c.Paint([x](P p) { return SpriteCanvas::RoundRect(p, {x, 18}, {x + 10, 118}, 2); }, Hex(0xE3B341));
  // The dark seam goes over the box, lid and straps, and the latch and keyhole then go over the
  // seam.
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {10, 54}, {118, 62}, 2); }, Hex(0x5E3612));
  c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {50, 48}, {78, 80}, 6); }, Hex(0xE3B341));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 62}, 5); }, Hex(0x5E3612));
  return c;
}

SpriteCanvas Gear() {
  SpriteCanvas c(128, 128);
  auto gear = [](P p) {
    float dx = p.x - 64, dy = p.y - 64;
    float a = std::atan2(dy, dx), r = std::hypot(dx, dy);
    // The cosine peaks eight times per turn. The 0.3 threshold makes each tooth about 18 of its 45
    // degrees; the radius is 56 on a tooth and 44 between teeth.
    float tooth = std::cos(a * 8) > 0.3f ? 56.0f : 44.0f;  // eight teeth
    // The second term is positive inside radius 26, which leaves the centre hole unpainted.
    return std::max(r - tooth, 26 - r);
  };
  c.Paint(gear, Hex(0x7B8794));
  c.Paint([](P p) { return std::abs(SpriteCanvas::Circle(p, {64, 64}, 36)) - 3; }, Hex(0x9AA5B1));
  return c;
}

SpriteCanvas MapPin() {
  SpriteCanvas c(128, 128);
  auto pin = [](P p) {
    float circle = SpriteCanvas::Circle(p, {64, 48}, 38);
    float tri = SpriteCanvas::Polygon(p, {{30, 62}, {98, 62}, {64, 122}});
    // The min of two distances joins the shapes. The triangle's upper corners lie 34 px from the
    // axis at y 62, where the circle is 35 px wide to each side, so no corner sticks out.
    return std::min(circle, tri);
  };
  c.Paint(pin, Hex(0xE5483F));
  c.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 48}, 15); }, Hex(0xFFFFFF));
  return c;
}

// An arrow pointing right, turned by `quarterTurns` (clockwise).
SpriteCanvas Arrow(int quarterTurns) {
  SpriteCanvas c(128, 128);
  std::vector<P> v{{16, 50}, {68, 50}, {68, 22}, {114, 64}, {68, 106}, {68, 78}, {16, 78}};
  // A clockwise quarter turn about the canvas centre, with y down. The tip (114, 64) goes to (64,
  // 114), pointing down, then to (14, 64), pointing left.
  for (P& q : v)
    for (int k = 0; k < quarterTurns; ++k) q = {128 - q.y, q.x};
  c.Paint([&](P p) { return SpriteCanvas::Polygon(p, v) - 2; }, Hex(0xFFFFFF));
  return c;
}

SpriteCanvas Check() {
  SpriteCanvas c(128, 128);
  // Both strokes go into one distance, so the elbow is painted once and its soft edge is not
  // blended twice.
  c.Paint([](P p) { return std::min(SpriteCanvas::Segment(p, {22, 66}, {52, 96}, 10), SpriteCanvas::Segment(p, {52, 96}, {106, 32}, 10)); },
          Hex(0xFFFFFF));
  return c;
}

SpriteCanvas Close() {
  SpriteCanvas c(128, 128);
  c.Paint([](P p) { return std::min(SpriteCanvas::Segment(p, {30, 30}, {98, 98}, 11), SpriteCanvas::Segment(p, {98, 30}, {30, 98}, 11)); },
          Hex(0xFFFFFF));
  return c;
}

}  // namespace

// Works in three passes: draw the sprites, give each a place in the atlas, then copy pixels and
// write descriptors. Packing needs the full list because it goes by height.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sprites_gen <generated dir>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path out = fs::path(argv[1]) / "UI" / "Sprites";
  fs::create_directories(out);

  std::vector<Sprite> sprites;
  // Uses one border width for the four sides; 0 is the default.
  auto add = [&](std::string name, SpriteCanvas c, float border = 0) {
    sprites.push_back({std::move(name), std::move(c), {border, border, border, border}});
  };
  add("coin", Coin());
  add("diamond", Diamond());
  add("honor", Star());
  // The same drawing as "honor", kept under a second name with its own place in the atlas.
  add("star", Star());
  add("bomb_gen", Bomb(Hex(0x3A3F47), [](SpriteCanvas& c) {
        c.Paint([](P p) { return SpriteCanvas::RoundRect(p, {44, 62}, {72, 90}, 4); }, Hex(0xE5483F));
      }));
  add("bomb_black", Bomb(Hex(0x22252A), [](SpriteCanvas&) {}));
  add("bomb_ball", Bomb(Hex(0x3D7BD9), [](SpriteCanvas& c) {
        c.Paint([](P p) { return std::abs(SpriteCanvas::Circle(p, {58, 74}, 30)) - 4; }, Hex(0xFFFFFF, 0.8f));
      }));
  add("bomb_mul", Bomb(Hex(0x8E44AD), [](SpriteCanvas& c) {
        c.Paint([](P p) { return std::min(SpriteCanvas::Segment(p, {44, 60}, {72, 88}, 5), SpriteCanvas::Segment(p, {72, 60}, {44, 88}, 5)); },
                Hex(0xFFFFFF));
      }));
  add("bomb_rocket", Bomb(Hex(0xD9534F), [](SpriteCanvas& c) {
        c.Paint([](P p) { return SpriteCanvas::Polygon(p, {{58, 50}, {76, 92}, {40, 92}}); }, Hex(0xFFFFFF));
      }));
  add("bomb", Bomb(Hex(0x2B2F36), [](SpriteCanvas&) {}));
  add("hand", Hand());
  add("lock", Lock());
  add("chest", Chest());
  add("gear", Gear());
  add("map_pin", MapPin());
  // The argument counts clockwise quarter turns from right: 1 is down, 2 left, 3 up.
  add("arrow_right", Arrow(0));
  add("arrow_down", Arrow(1));
  add("arrow_left", Arrow(2));
  add("arrow_up", Arrow(3));
  add("check", Check());
  add("close", Close());
  // The corner curves end 33 px from the edge (1 + 32), so a border of 40 holds them completely.
  // Raise it if the radius grows.
  add("panel", Panel(Hex(0xFFFFFF), Hex(0xFFFFFF)), 40);
  add("panel_dark", Panel(Hex(0x2E3440, 0.92f), Hex(0x4C566A)), 40);
  add("panel_light", Panel(Hex(0xF7F1E3), Hex(0xC9A66B)), 40);
  // Inset 2 plus radius 28 puts the curve's end at 30 px, inside the 34 px border.
  add("btn_green", Button(Hex(0x4CBF4F)), 34);
  add("btn_blue", Button(Hex(0x3D8FE0)), 34);
  add("btn_yellow", Button(Hex(0xF5B72A)), 34);
  add("btn_red", Button(Hex(0xE5534B)), 34);
  add("btn_purple", Button(Hex(0x9B59D0)), 34);
  add("btn_grey", Button(Hex(0x9AA0A8)), 34);
  {
    SpriteCanvas frame(128, 40);
    frame.Paint([](P p) { return SpriteCanvas::RoundRect(p, {1, 1}, {127, 39}, 19); }, Hex(0x1E2329));
    // Draws a 3 px line centred on the edge of the same rounded rectangle.
    frame.Paint([](P p) { return std::abs(SpriteCanvas::RoundRect(p, {1, 1}, {127, 39}, 19)) - 1.5f; }, Hex(0x59636E));
    add("bar_frame", std::move(frame), 20);
    SpriteCanvas fill(128, 32);
    // The radius is half the height, so the ends are half circles and the 16 px border holds each
    // one.
    fill.Paint([](P p) { return SpriteCanvas::RoundRect(p, {0, 0}, {128, 32}, 16); },
               [](P p) { return Mix(Hex(0xFFFFFF), Hex(0xD8D8D8), p.y / 32); });
    add("bar_fill", std::move(fill), 16);
  }
  {
    SpriteCanvas circle(128, 128);
    circle.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 64}, 63); }, Hex(0xFFFFFF));
    add("circle", std::move(circle));
    SpriteCanvas glow(128, 128);
    glow.Paint([](P p) { return SpriteCanvas::Circle(p, {64, 64}, 64); },
               [](P p) {
                 float t = std::clamp(std::hypot(p.x - 64, p.y - 64) / 64, 0.0f, 1.0f);
                 // The squared falloff gives alpha 0.25 at half the radius and 0 at the rim, so
                 // the glow ends without a visible edge.
                 return Rgba{1, 1, 1, (1 - t) * (1 - t)};
               });
    add("glow", std::move(glow));
    SpriteCanvas white(8, 8);
    // A constant distance far below -0.5 gives full cover to every pixel, so the square has no
    // soft edge.
    white.Paint([](P) { return -10.0f; }, Hex(0xFFFFFF));
    add("white", std::move(white));
  }

  // Shelf packing, tallest first, two pixels apart.
  constexpr int kAtlas = 1024;
  // Sorts indices so that `sprites` keeps the order in which entries were added.
  std::vector<size_t> order(sprites.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort keeps sprites of equal height in that order, so the layout comes out the same on
  // every run.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sprites[a]._canvas.height() > sprites[b]._canvas.height(); });
  int x = 2, y = 2, row = 0;
  for (size_t i : order) {
    Sprite& s = sprites[i];
    // Starts a new shelf when the sprite and its 2 px gap no longer fit. Sprites 128 px wide step
    // by 130, so seven fit on a shelf.
    if (x + s._canvas.width() + 2 > kAtlas) {
      x = 2;
      y += row + 2;
      row = 0;
    }
    // Packing ends before anything is written, so this exit leaves existing sprite files
    // untouched.
    if (y + s._canvas.height() + 2 > kAtlas) {
      std::fprintf(stderr, "sprites_gen: the atlas is full at %s\n", s._name.c_str());
      return 1;
    }
    s._x = x;
    s._y = y;
    x += s._canvas.width() + 2;
    row = std::max(row, s._canvas.height());
  }
  // Starts at zero, so the gaps between sprites stay transparent.
  std::vector<unsigned char> atlas(size_t(kAtlas) * kAtlas * 4, 0);
  for (const Sprite& s : sprites) {
    const auto& px = s._canvas.Pixels();
    for (int j = 0; j < s._canvas.height(); ++j)
      for (int i = 0; i < s._canvas.width(); ++i) {
        const Rgba& c = px[size_t(j * s._canvas.width() + i)];
        // Pixel (column, row) starts at byte (row * 1024 + column) * 4. The sprites do not
        // overlap, so pixels are copied without blending.
        unsigned char* d = &atlas[(size_t(s._y + j) * kAtlas + size_t(s._x + i)) * 4];
        float v[4] = {c.r, c.g, c.b, c.a};
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
        for (int k = 0; k < 4; ++k) d[k] = (unsigned char)(std::clamp(v[k], 0.0f, 1.0f) * 255 + 0.5f);
      }
    std::ofstream f(out / (s._name + ".sprite"));
    // The rect is x, y, width, height in atlas pixels, measured from the top left.
    f << "{\"atlas\": \"UI/Sprites/Atlas\", \"rect\": [" << s._x << ", " << s._y << ", " << s._canvas.width() << ", "
      << s._canvas.height() << "], \"border\": [" << s._border[0] << ", " << s._border[1] << ", " << s._border[2] << ", "
      << s._border[3] << "]}\n";
  }
  // The last argument is the row length in bytes. The function returns 0 on failure.
  if (!stbi_write_png((out / "Atlas.png").string().c_str(), kAtlas, kAtlas, 4, atlas.data(), kAtlas * 4)) {
    std::fprintf(stderr, "sprites_gen: cannot write %s\n", (out / "Atlas.png").string().c_str());
    return 1;
  }
  std::printf("sprites_gen: %zu sprites into %s\n", sprites.size(), (out / "Atlas.png").string().c_str());
  return 0;
}
