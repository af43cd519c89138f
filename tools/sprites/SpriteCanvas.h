#pragma once
#include <cstddef>
#include <vector>

// An RGBA image the sprite recipes paint with anti-aliased shapes (signed distances, one
// sample per pixel, one pixel of soft edge). Coordinates in pixels, y down, origin top-left.
class SpriteCanvas {
public:
  struct Rgba {
    float r, g, b, a;
  };
  struct P {
    float x, y;
  };

  SpriteCanvas(int width, int height);
  int width() const { return _w; }
  int height() const { return _h; }

  // Signed distance functions: negative inside.
  static float Circle(P p, P c, float r);
  static float RoundRect(P p, P lo, P hi, float r);
  static float Segment(P p, P a, P b, float halfWidth);
  static float Polygon(P p, const std::vector<P>& pts);

  // Paints where `sdf` is negative, with colour `fill(p)`.
  template <class Sdf, class Fill> void Paint(Sdf sdf, Fill fill) {
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) {
        P p{float(x) + 0.5f, float(y) + 0.5f};
        float d = sdf(p);
        float cover = d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
        if (cover > 0) Over(x, y, fill(p), cover);
      }
  }
  template <class Sdf> void Paint(Sdf sdf, Rgba c) {
    Paint(sdf, [c](P) { return c; });
  }
  // Erases (to transparent) where `sdf` is negative.
  template <class Sdf> void Cut(Sdf sdf) {
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) {
        float d = sdf(P{float(x) + 0.5f, float(y) + 0.5f});
        float cover = d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
        _px[size_t(y * _w + x)].a *= 1 - cover;
      }
  }
  const std::vector<Rgba>& Pixels() const { return _px; }

private:
  void Over(int x, int y, Rgba c, float cover);
  int _w, _h;
  std::vector<Rgba> _px;  // straight (not premultiplied) colour
};
