#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/bombs/CapFiller.h"
#include "game/bombs/TargetUvMapper.h"
#include "game/bombs/Triangulator.h"

namespace {

using Edge = CapFiller::CutEdge;
const glm::vec3 kUp(0, 1, 0);

// Edges around the polygon in the given order (counter-clockwise about +Y for an outline).
std::vector<Edge> Ring(const std::vector<glm::vec3>& p) {
  std::vector<Edge> e;
  for (size_t i = 0; i < p.size(); ++i) e.push_back({p[i], p[(i + 1) % p.size()]});
  return e;
}

std::vector<glm::vec3> Square(float h, bool hole) {
  // Counter-clockwise about +Y: cross(v1 - v0, v2 - v0) along +Y.
  std::vector<glm::vec3> p = {{h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {-h, 0, h}};
  if (hole) std::reverse(p.begin(), p.end());
  return p;
}

// Sum of the triangles' areas; false through `facing` when one faces against `n`.
double Area(const CapFiller& cap, const glm::vec3& n, bool& facing) {
  double area = 0.0;
  facing = true;
  const auto& p = cap.Points();
  const auto& t = cap.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    float a = glm::dot(glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]), n) * 0.5f;
    if (a < -1e-7f) facing = false;
    area += std::abs(a);
  }
  return area;
}

TEST(CapFiller, SquareOutlineGivesTwoTrianglesFacingTheNormal) {
  CapFiller cap;
  TargetUvMapper mapper;
  auto edges = Ring(Square(0.5f, false));
  ASSERT_TRUE(cap.Fill(edges, kUp, &mapper));
  EXPECT_EQ(cap.Points().size(), 4u);
  EXPECT_EQ(cap.Triangles().size(), 6u);
  bool facing = false;
  EXPECT_NEAR(Area(cap, kUp, facing), 1.0, 1e-6);
  EXPECT_TRUE(facing);
  EXPECT_EQ(cap.UvsA(), cap.UvsB());
  ASSERT_EQ(cap.TangentsA().size(), 4u);
  EXPECT_EQ(cap.TangentsA()[0].w, 1.0f);
  EXPECT_EQ(cap.TangentsB()[0].w, -1.0f);
}

TEST(CapFiller, ChainsShuffledEdgesAndDropsWhatDoesNotClose) {
  CapFiller cap;
  // A triangle listed out of order, then a stray edge far away: the stray adds no points.
  std::vector<Edge> edges = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, 0}}, {{1, 0, 0}, {0, 0, 1}},
                             {{5, 0, 5}, {6, 0, 5}}};
  cap.ChainOutlines(edges);
  ASSERT_EQ(cap.Points().size(), 3u);
  EXPECT_EQ(cap.Points()[1], glm::vec3(1, 0, 0));
  EXPECT_EQ(cap.Points()[2], glm::vec3(0, 0, 1));
  const std::vector<Triangulator::Edge> outline = {{0, 1}, {1, 2}, {2, 0}};
  EXPECT_EQ(cap.OutlineEdges(), outline);

  std::vector<Edge> single = {{{0, 0, 0}, {1, 0, 0}}};
  EXPECT_FALSE(cap.Fill(single, kUp, nullptr));
  EXPECT_TRUE(cap.Points().empty());
}

TEST(CapFiller, HoleStaysOpenWhicheverOutlineComesFirst) {
  for (bool holeFirst : {false, true}) {
    SCOPED_TRACE(holeFirst);
    auto outer = Ring(Square(1.0f, false));
    auto inner = Ring(Square(0.4f, true));
    std::vector<Edge> edges = holeFirst ? inner : outer;
    const auto& rest = holeFirst ? outer : inner;
    edges.insert(edges.end(), rest.begin(), rest.end());
    CapFiller cap;
    ASSERT_TRUE(cap.Fill(edges, kUp, nullptr));
    EXPECT_EQ(cap.Points().size(), 8u);
    bool facing = false;
    EXPECT_NEAR(Area(cap, kUp, facing), 4.0 - 0.64, 1e-5);
    EXPECT_TRUE(facing);
    const auto& p = cap.Points();
    const auto& t = cap.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      glm::vec3 c = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) / 3.0f;
      EXPECT_FALSE(std::abs(c.x) < 0.4f && std::abs(c.z) < 0.4f) << "a triangle covers the hole";
    }
  }
}

TEST(Triangulator, ConcaveOutlineIsCoveredExactly) {
  // An L shape, counter-clockwise about +Y, area 3.
  std::vector<glm::vec3> p = {{0, 0, 0}, {0, 0, -2}, {-1, 0, -2}, {-1, 0, -1}, {-2, 0, -1}, {-2, 0, 0}};
  // Check the turning sense first: the triangles must face +Y.
  std::vector<Triangulator::Edge> edges;
  for (uint32_t i = 0; i < p.size(); ++i) edges.emplace_back(i, (i + 1) % p.size());
  Triangulator tri;
  std::vector<uint32_t> out;
  tri.Triangulate(p, edges, kUp, out);
  ASSERT_EQ(out.size(), 12u);
  double area = 0.0;
  for (size_t i = 0; i < out.size(); i += 3) {
    float a = glm::dot(glm::cross(p[out[i + 1]] - p[out[i]], p[out[i + 2]] - p[out[i]]), kUp) * 0.5f;
    EXPECT_GT(a, 0.0f);
    area += a;
  }
  EXPECT_NEAR(area, 3.0, 1e-6);
}

// What is wrong with `tri` as a cover of the outlines, or "": every outline edge is used once
// in its own direction, every other edge once each way, no triangle is flat or faces against
// `n`, and the areas add up to `area`.
std::string CoverProblems(const std::vector<glm::vec3>& p, const std::vector<Triangulator::Edge>& outline,
                          const std::vector<uint32_t>& tri, const glm::vec3& n, double area) {
  std::map<std::pair<uint32_t, uint32_t>, int> used;
  double total = 0.0;
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    const uint32_t t[3] = {tri[i], tri[i + 1], tri[i + 2]};
    double a = glm::dot(glm::cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]), n) * 0.5;
    if (a <= 1e-6 * area) return "triangle " + std::to_string(i / 3) + " has area " + std::to_string(a);
    total += a;
    for (int k = 0; k < 3; ++k) ++used[{t[k], t[(k + 1) % 3]}];
  }
  std::set<std::pair<uint32_t, uint32_t>> boundary(outline.begin(), outline.end());
  for (const auto& e : outline)
    if (used[e] != 1) return "outline edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " +
                             std::to_string(used[e]) + "x";
  for (const auto& [e, count] : used) {
    if (boundary.count(e)) continue;
    auto back = used.find({e.second, e.first});
    if (count != 1 || back == used.end() || back->second != 1)
      return "inner edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " is not shared once each way";
  }
  if (std::abs(total - area) > 1e-5 * area) return "area " + std::to_string(total) + " instead of " + std::to_string(area);
  return "";
}

TEST(Triangulator, ConvexConcaveAndHoledOutlinesAreCoveredExactly) {
  // Loops counter-clockwise about their normal (holes clockwise). A box cut has a point on each
  // side where a face's diagonal crosses the plane; later cuts leave more, and on small pieces
  // in a tilted plane those points are off their line by rounding.
  struct Case {
    std::string name;
    std::vector<std::vector<glm::vec3>> loops;
    double area;
    glm::vec3 normal = kUp;
  };
  auto withPoints = [](std::vector<glm::vec3> q, int perSide) {
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < q.size(); ++i)
      for (int k = 0; k <= perSide; ++k) out.push_back(glm::mix(q[i], q[(i + 1) % q.size()], float(k) / float(perSide + 1)));
    return out;
  };
  const glm::vec3 tilted = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  const glm::vec3 u = glm::normalize(glm::cross(tilted, glm::vec3(0, 0, 1))), v = glm::cross(tilted, u);
  auto tiltedSquare = [&](float side) {
    const glm::vec3 c(0.31f, 0.12f, -0.23f);
    const float h = side * 0.5f;
    return std::vector<glm::vec3>{c + (u + v) * h, c + (v - u) * h, c - (u + v) * h, c + (u - v) * h};
  };
  std::vector<glm::vec3> pentagon;
  for (int k = 0; k < 5; ++k) {
    float a = -float(k) * 2.0f * 3.14159265f / 5.0f;
    pentagon.push_back({std::cos(a), 0.0f, std::sin(a)});
  }
  const std::vector<glm::vec3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
  // Concave: a fan from some of its corners folds over, so each corner takes a turn at being first.
  auto lShape = [](int first) {
    std::vector<glm::vec3> l = {{0, 0, 0}, {0, 0, -2}, {-1, 0, -2}, {-1, 0, -1}, {-2, 0, -1}, {-2, 0, 0}};
    std::rotate(l.begin(), l.begin() + first, l.end());
    return l;
  };
  std::vector<Case> cases = {
      {"square", {Square(0.5f, false)}, 1.0},
      {"box cut: a point on each side", {withPoints(Square(0.5f, false), 1)}, 1.0},
      {"two points on each side", {withPoints(Square(0.5f, false), 2)}, 1.0},
      {"triangle with points on its sides", {withPoints(triangle, 3)}, 0.5},
      {"pentagon", {pentagon}, 2.5 * std::sin(2.0 * 3.14159265 / 5.0)},
      {"small tilted cut, three points on each side", {withPoints(tiltedSquare(0.02f), 3)}, 0.0004, tilted},
      {"square with a hole", {Square(1.0f, false), Square(0.4f, true)}, 4.0 - 0.64},
      {"box cut with a hole", {withPoints(Square(1.0f, false), 1), withPoints(Square(0.4f, true), 1)}, 4.0 - 0.64},
  };
  for (int first = 0; first < 6; ++first) cases.push_back({"L shape from corner " + std::to_string(first), {lShape(first)}, 3.0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<glm::vec3> points;
    std::vector<Triangulator::Edge> edges;
    for (const auto& loop : c.loops) {
      uint32_t first = uint32_t(points.size());
      for (size_t k = 0; k < loop.size(); ++k)
        edges.emplace_back(first + uint32_t(k), first + uint32_t((k + 1) % loop.size()));
      points.insert(points.end(), loop.begin(), loop.end());
    }
    Triangulator tri;
    std::vector<uint32_t> out;
    tri.Triangulate(points, edges, c.normal, out);
    EXPECT_EQ(CoverProblems(points, edges, out, c.normal, c.area), "");
  }
}

TEST(Triangulator, BrokenLoopIsReportedAndStillTriangulated) {
  engine::LogCapture log;
  std::vector<glm::vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, {0.5f, 0, -0.5f}};
  // The second edge starts where the first does not end.
  std::vector<Triangulator::Edge> edges = {{0, 1}, {4, 2}, {2, 3}, {3, 0}};
  Triangulator tri;
  std::vector<uint32_t> out;
  tri.Triangulate(p, edges, kUp, out);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The edges do not form an edge loop!"));
  EXPECT_FALSE(out.empty());
  std::vector<Triangulator::Edge> bad = {{0, 9}, {9, 0}};
  out.clear();
  tri.Triangulate(p, bad, kUp, out);
  EXPECT_TRUE(out.empty());
}

TEST(Triangulator, PointInTriangleCountsSidesAndRejectsDegenerateTriangles) {
  glm::vec3 a(0, 0, 0), b(0, 0, -1), c(-1, 0, 0);  // faces +Y
  EXPECT_TRUE(Triangulator::PointInTriangle({-0.2f, 0, -0.2f}, a, b, c, kUp));
  EXPECT_TRUE(Triangulator::PointInTriangle({0, 0, -0.5f}, a, b, c, kUp));  // on a side
  EXPECT_FALSE(Triangulator::PointInTriangle({0.2f, 0, -0.2f}, a, b, c, kUp));
  EXPECT_FALSE(Triangulator::PointInTriangle({0, 0, -0.5f}, a, b, {0, 0, -2}, kUp));  // collinear corners
}

TEST(TargetUvMapper, MapsTheCapIntoTheTargetRectangle) {
  // Points in the plane y = 0 (normal +Y): u = +X, v = +Z. The cap spans x 0..2, z 0..1.
  const std::vector<glm::vec3> points = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}};
  struct Case {
    bool square, center;
    glm::vec2 start, size;
    glm::vec2 uvOfCorner;  // of point (2, 0, 1)
  };
  std::vector<Case> cases = {
      {false, false, {0, 0}, {1, 1}, {1, 1}},
      {true, false, {0, 0}, {1, 1}, {1, 0.75f}},      // z widened to -0.5 .. 1.5
      {false, true, {0, 0}, {1, 1}, {1, 1}},          // x -2 .. 2, z -1 .. 1
      {true, true, {0, 0}, {1, 1}, {1, 1.25f / 1.5f}},  // z -0.5..1.5 then -1.5..1.5
      {false, false, {0.5f, 0.25f}, {0.5f, 0.5f}, {1, 0.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.square << c.center);
    TargetUvMapper m;
    m.square = c.square;
    m.centerMeshOrigo = c.center;
    m.targetStart = c.start;
    m.targetSize = c.size;
    std::vector<glm::vec4> ta, tb;
    std::vector<glm::vec2> ua, ub;
    m.Map(points, kUp, ta, tb, ua, ub);
    ASSERT_EQ(ua.size(), 4u);
    EXPECT_EQ(ua, ub);
    EXPECT_NEAR(ua[2].x, c.uvOfCorner.x, 1e-6f);
    EXPECT_NEAR(ua[2].y, c.uvOfCorner.y, 1e-6f);
    EXPECT_EQ(ta[0], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(tb[0], glm::vec4(1, 0, 0, -1));
  }
  // A plane not along Y: u = cross(n, up).
  TargetUvMapper m;
  std::vector<glm::vec4> ta, tb;
  std::vector<glm::vec2> ua, ub;
  m.Map({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 0, 0}, ta, tb, ua, ub);
  EXPECT_NEAR(glm::length(glm::vec3(ta[0]) - glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
}

}  // namespace
