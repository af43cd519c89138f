#include <cmath>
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
  const Case cases[] = {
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
