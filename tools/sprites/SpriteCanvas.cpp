/*
 * Computes signed distances to basic shapes and blends one colour into one pixel. The Paint
 * templates in the header turn a distance into coverage and hand it to Over, so later shapes lie
 * on top of earlier ones.
 */
#include "SpriteCanvas.h"

#include <algorithm>
#include <cmath>

SpriteCanvas::SpriteCanvas(int w, int h) : _w(w), _h(h), _px(size_t(w * h), Rgba{0, 0, 0, 0}) {}

float SpriteCanvas::Circle(P p, P c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

float SpriteCanvas::RoundRect(P p, P lo, P hi, float r) {
  float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
  // The box shrinks by r and the distance is reduced by r at the end, which rounds the corners. r
  // must not exceed half the shorter side.
  float hx = (hi.x - lo.x) * 0.5f - r, hy = (hi.y - lo.y) * 0.5f - r;
  float qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float SpriteCanvas::Segment(P p, P a, P b, float halfWidth) {
  float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  float t = std::clamp((px * bx + py * by) / std::max(bx * bx + by * by, 1e-6f), 0.0f, 1.0f);
  return std::hypot(px - bx * t, py - by * t) - halfWidth;
}

float SpriteCanvas::Polygon(P p, const std::vector<P>& v) {
  // Distance to the nearest edge, signed by the even-odd rule.
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    d = std::min(d, Segment(p, v[j], v[i], 0));
    // The first test skips horizontal edges, so the division never meets zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) inside = !inside;
  }
  return inside ? -d : d;
}

void SpriteCanvas::Over(int x, int y, Rgba c, float cover) {
  Rgba& d = _px[size_t(y * _w + x)];
  float a = c.a * cover;
  float outA = a + d.a * (1 - a);
  // Leaves a fully transparent result alone and avoids dividing by zero.
  if (outA <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}
