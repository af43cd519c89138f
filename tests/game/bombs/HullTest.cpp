/*
 * Cuts meshes by planes with the two IHull implementations and checks the pieces. A test builds a
 * hull from a mesh with MakeHull, cuts it through SplitHull, takes each half's mesh with GetMesh
 * and measures it: ClosedSurfaceProblems returns "" for a closed surface, and SignedVolume is
 * positive when the faces point outward. A successful split uses up its source, so each cut needs
 * a fresh hull or goes on with the halves. The HullKinds tests run once per implementation, while
 * the FastHullSplit tests read FastHull's own arrays or cover its special cases.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/bombs/FastHull.h"
#include "game/bombs/HullType.h"
#include "game/bombs/LegacyHull.h"
#include "game/bombs/TargetUvMapper.h"
#include "harness/MeshShapes.h"

namespace {

// Any kind other than FastHull gives a LegacyHull, so a new HullType needs a branch here and in
// Name.
std::unique_ptr<IHull> MakeHull(HullType kind, const engine::Mesh& mesh) {
  if (kind == HullType::FastHull) return std::make_unique<FastHull>(mesh);
  return std::make_unique<LegacyHull>(mesh);
}

const char* Name(HullType kind) { return kind == HullType::FastHull ? "FastHull" : "LegacyHull"; }

struct Halves {
  std::unique_ptr<IHull> a, b;
};

// Half a is the side the normal points to, b the other. Both pointers stay null when the hull
// refuses the plane or is itself empty. The mapper is a local that ends with this call, so it
// serves this one split.
Halves SplitHull(IHull& hull, const glm::vec3& point, const glm::vec3& normal, bool fillCut = true) {
  TargetUvMapper mapper;
  mapper.square = true;
  mapper.centerMeshOrigo = true;
  Halves h;
  hull.Split(point, normal, fillCut, &mapper, h.a, h.b);
  return h;
}

// Area-weighted sum of the triangle normals of the triangles lying in the plane (the cap).
double CapArea(const engine::Mesh& mesh, const glm::vec3& point, const glm::vec3& normal) {
  double area = 0.0;
  glm::vec3 n = glm::normalize(normal);
  for (size_t t = 0; t + 2 < mesh._triangles.size(); t += 3) {
    glm::vec3 p[3];
    bool onPlane = true;
    for (int k = 0; k < 3; ++k) {
      p[k] = mesh._vertices[mesh._triangles[t + k]];
      // The normal has been normalised, so the dot product is a distance in mesh units. One corner
      // further than 1e-5 from the plane rules the triangle out, which keeps side faces that
      // merely touch the cut out of the sum.
      onPlane = onPlane && std::abs(glm::dot(p[k] - point, n)) < 1e-5f;
    }
    // The absolute value makes the caps of both halves count as positive although they face
    // opposite ways; facing is tested separately.
    if (onPlane) area += std::abs(glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n)) * 0.5;
  }
  return area;
}

class HullKinds : public ::testing::TestWithParam<HullType> {};

struct CubeCut {
  glm::vec3 point, normal;
  double volumeA;  // exact share of the unit cube on the normal's side
};

TEST_P(HullKinds, CubeHalvesAreClosedOutwardSolidsWithExactVolumes) {
  // The box spans -0.5 to 0.5 on each axis. A cut at y = 0.1 facing up leaves 0.5 - 0.1 = 0.4 in
  // A; one at x = 0.2 facing -x leaves 0.2 + 0.5 = 0.7. Planes through the centre halve the cube
  // whatever their tilt. A volumeA of -1 skips the exact check.
  const CubeCut cuts[] = {
      {{0, 0.1f, 0}, {0, 1, 0}, 0.4},
      {{0.2f, 0, 0}, {-1, 0, 0}, 0.7},
      {{0, 0, 0}, glm::normalize(glm::vec3(1, 1, 0)), 0.5},
      {{0, 0, 0}, glm::normalize(glm::vec3(1, 1, 1)), 0.5},
      {{0.05f, -0.1f, 0.02f}, glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f)), -1},  // generic: only the sum is known
  };
  for (const CubeCut& c : cuts) {
    SCOPED_TRACE(std::string(Name(GetParam())) + " normal " + std::to_string(c.normal.x) + "," +
                 std::to_string(c.normal.y) + "," + std::to_string(c.normal.z));
    auto box = harness::MakeBox();
    auto hull = MakeHull(GetParam(), *box);
    Halves h = SplitHull(*hull, c.point, c.normal);
    // The pointers are tested before IsEmpty is called through them; a failed ASSERT leaves the
    // test here.
    ASSERT_TRUE(h.a && h.b);
    ASSERT_FALSE(h.a->IsEmpty());
    ASSERT_FALSE(h.b->IsEmpty());
    EXPECT_TRUE(hull->IsEmpty()) << "the split source becomes invalid";
    auto ma = h.a->GetMesh(), mb = h.b->GetMesh();
    EXPECT_EQ(harness::ClosedSurfaceProblems(*ma), "");
    EXPECT_EQ(harness::ClosedSurfaceProblems(*mb), "");
    double va = harness::SignedVolume(*ma), vb = harness::SignedVolume(*mb);
    EXPECT_GT(va, 0.0);
    EXPECT_GT(vb, 0.0);
    // A lost or doubled part of the solid would move this sum away from the whole cube's volume of
    // 1.
    EXPECT_NEAR(va + vb, 1.0, 1e-5);
    if (c.volumeA >= 0) {
      EXPECT_NEAR(va, c.volumeA, 1e-5);
    }
    // A lies on the normal's side.
    for (const glm::vec3& v : ma->_vertices) EXPECT_GE(glm::dot(v - c.point, c.normal), -1e-5f);
    for (const glm::vec3& v : mb->_vertices) EXPECT_LE(glm::dot(v - c.point, c.normal), 1e-5f);
  }
}

TEST_P(HullKinds, CapFacesOutwardOnBothHalvesWithItsOwnNormals) {
  auto box = harness::MakeBox();
  auto hull = MakeHull(GetParam(), *box);
  glm::vec3 n = glm::normalize(glm::vec3(0.2f, 1.0f, -0.1f)), p(0.0f, 0.1f, 0.0f);
  Halves h = SplitHull(*hull, p, n);
  // Each cap faces away from its own half: A lies on the normal's side, so its cap faces -n, and
  // B's faces +n.
  for (auto [half, sign] : {std::pair{h.a.get(), -1.0f}, std::pair{h.b.get(), 1.0f}}) {
    auto m = half->GetMesh();
    int capTriangles = 0;
    for (size_t t = 0; t < m->_triangles.size(); t += 3) {
      uint32_t i0 = m->_triangles[t], i1 = m->_triangles[t + 1], i2 = m->_triangles[t + 2];
      glm::vec3 face = glm::cross(m->_vertices[i1] - m->_vertices[i0], m->_vertices[i2] - m->_vertices[i0]);
      // The cap is recognised by its normal. This works because n is tilted against all three
      // axes, so no face of the box has a normal within 1e-5 of it.
      bool isCap = glm::length(m->_normals[i0] - sign * n) < 1e-5f;
      if (!isCap) continue;
      ++capTriangles;
      // All three corners carry the plane's normal, and the winding agrees with it.
      EXPECT_LT(glm::length(m->_normals[i1] - sign * n), 1e-5f);
      EXPECT_LT(glm::length(m->_normals[i2] - sign * n), 1e-5f);
      // The small negative limit lets a nearly flat triangle pass whose cross product rounds to
      // just below zero.
      EXPECT_GE(glm::dot(face, sign * n), -1e-7f);
      // The handedness in w differs between the halves: 1 on A's cap and -1 on B's.
      EXPECT_NEAR(m->_tangents[i0].w, sign < 0 ? 1.0f : -1.0f, 1e-6f);
      for (uint32_t i : {i0, i1, i2}) {
        EXPECT_GE(m->_uv[i].x, -1e-5f);
        EXPECT_LE(m->_uv[i].x, 1.0f + 1e-5f);
      }
    }
    // The plane crosses the four upright sides, so the cap is a quadrilateral and takes at least
    // two triangles.
    EXPECT_GE(capTriangles, 2);
    // Both caps close the same cross-section, so B's must have the same area as A's.
    EXPECT_NEAR(CapArea(*m, p, n), CapArea(*h.a->GetMesh(), p, n), 1e-5);
  }
}

TEST_P(HullKinds, GrazingAndThinCutsDropSlivers) {
  struct Case {
    glm::vec3 size, point, normal;
    bool aValid, bValid;
  };
  // Thickness is measured along the plane's normal. The cases put the cutoff for a dropped half
  // between 3 and 6 percent of it. The 0.008 plate loses both halves when cut along its thin axis,
  // yet keeps both when cut along x, where it is 1 long.
  const Case cases[] = {
      {{1, 1, 1}, {0, 0.48f, 0}, {0, 1, 0}, false, true},     // A is 2% of the thickness
      {{1, 1, 1}, {0, -0.47f, 0}, {0, 1, 0}, true, false},    // B is 3%
      {{1, 1, 1}, {0, 0.44f, 0}, {0, 1, 0}, true, true},      // 6% stays
      {{1, 1, 1}, {0, 2.0f, 0}, {0, 1, 0}, false, true},      // misses: everything in B
      {{1, 0.008f, 1}, {0, 0, 0}, {0, 1, 0}, false, false},   // thinner than 1 cm along the normal
      {{1, 0.008f, 1}, {0, 0, 0}, {1, 0, 0}, true, true},     // thin plate cut across stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(GetParam())) + " point y " + std::to_string(c.point.y));
    auto box = harness::MakeBox(c.size);
    auto hull = MakeHull(GetParam(), *box);
    Halves h = SplitHull(*hull, c.point, c.normal);
    // A dropped half is still returned as a hull, one whose IsEmpty is true, not as a null
    // pointer.
    ASSERT_TRUE(h.a && h.b);
    EXPECT_EQ(!h.a->IsEmpty(), c.aValid);
    EXPECT_EQ(!h.b->IsEmpty(), c.bValid);
    // An empty hull has no mesh: GetMesh gives null, so callers have to test for it.
    EXPECT_EQ(h.a->GetMesh() != nullptr, c.aValid);
  }
}

TEST_P(HullKinds, HollowPieceKeepsItsHoleInTheCap) {
  // Outer 1 x 1, hole 0.5 x 0.5, height 1: the cross-section is 0.75.
  for (glm::vec3 n : {glm::vec3(0, 1, 0), glm::normalize(glm::vec3(0.1f, 1.0f, 0.15f))}) {
    auto tube = harness::MakeSquareTube(1.0f, 0.5f, 1.0f);
    auto hull = MakeHull(GetParam(), *tube);
    glm::vec3 p(0.0f, 0.1f, 0.0f);
    Halves h = SplitHull(*hull, p, n);
    ASSERT_FALSE(h.a->IsEmpty());
    ASSERT_FALSE(h.b->IsEmpty());
    auto ma = h.a->GetMesh(), mb = h.b->GetMesh();
    EXPECT_EQ(harness::ClosedSurfaceProblems(*ma), "");
    EXPECT_EQ(harness::ClosedSurfaceProblems(*mb), "");
    double va = harness::SignedVolume(*ma), vb = harness::SignedVolume(*mb);
    // The tube's section is 1 - 0.25 = 0.75 and its height 1, which makes 0.75 the whole volume.
    EXPECT_NEAR(va + vb, 0.75, 1e-5);
    // The cap covers the wall's section only, not the hole (area 0.75 / cos of the tilt).
    EXPECT_NEAR(CapArea(*ma, p, n), 0.75 / n.y, 1e-4);
    // n has unit length, so n.y is the cosine of the tilt. The second normal has n.y of about
    // 0.984, giving a cap of about 0.762. This holds because the plane passes through the upright
    // walls and misses both ends.
    EXPECT_NEAR(CapArea(*mb, p, n), 0.75 / n.y, 1e-4);
    // The first normal is the literal (0, 1, 0), so the exact comparison picks the level cut,
    // where A is 0.5 - 0.1 = 0.4 high.
    if (n.y == 1.0f) {
      EXPECT_NEAR(va, 0.4 * 0.75, 1e-5);
    }
  }
}

TEST_P(HullKinds, SplitWithoutFillLeavesTheCutOpen) {
  auto box = harness::MakeBox();
  auto hull = MakeHull(GetParam(), *box);
  Halves h = SplitHull(*hull, {0, 0, 0}, {0, 1, 0}, false);
  auto m = h.a->GetMesh();
  // The test is reversed here: an open cut must be reported as a problem.
  EXPECT_NE(harness::ClosedSurfaceProblems(*m), "");
  // Exactly zero, because without a fill no triangle has all its corners in the plane.
  EXPECT_EQ(CapArea(*m, {0, 0, 0}, {0, 1, 0}), 0.0);
}

TEST_P(HullKinds, RepeatedCutsStayClosedAndKeepTheVolume) {
  auto box = harness::MakeBox({1.0f, 2.0f, 0.5f});
  std::vector<std::unique_ptr<IHull>> hulls;
  hulls.push_back(MakeHull(GetParam(), *box));
  const glm::vec3 normals[] = {glm::normalize(glm::vec3(0.3f, 0.9f, 0.1f)), glm::normalize(glm::vec3(-0.7f, 0.2f, 0.6f)),
                               glm::normalize(glm::vec3(0.1f, -0.4f, 0.9f))};
  glm::vec3 p(0.05f, 0.1f, -0.03f);
  for (const glm::vec3& n : normals) {
    std::vector<std::unique_ptr<IHull>> next;
    // Each pass cuts every piece so far by the same plane. The halves move into next, and the
    // assignment after the loop destroys the used-up sources.
    for (auto& hull : hulls) {
      Halves h = SplitHull(*hull, p, n);
      for (auto* half : {&h.a, &h.b})
        if (*half && !(*half)->IsEmpty()) next.push_back(std::move(*half));
    }
    hulls = std::move(next);
  }
  // Three planes in different directions through one point inside the box give 2 x 2 x 2 pieces. A
  // count of 8 also shows that none was dropped as a sliver.
  EXPECT_EQ(hulls.size(), 8u);
  double total = 0.0;
  for (auto& hull : hulls) {
    auto m = hull->GetMesh();
    EXPECT_EQ(harness::ClosedSurfaceProblems(*m), "");
    double v = harness::SignedVolume(*m);
    EXPECT_GT(v, 0.0);
    total += v;
  }
  // The box holds 1 x 2 x 0.5 = 1.
  EXPECT_NEAR(total, 1.0, 1e-4);
}

// The last argument names each instance after its hull kind instead of a number; gtest needs these
// names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Both, HullKinds, ::testing::Values(HullType::FastHull, HullType::LegacyHull),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(HullAgreement, FastAndLegacyHullsGiveTheSameVolumes) {
  auto box = harness::MakeBox({1.2f, 0.7f, 0.9f});
  auto tube = harness::MakeSquareTube(1.0f, 0.6f, 1.3f);
  for (int k = 0; k < 24; ++k) {
    const engine::Mesh& mesh = k % 2 ? *tube : *box;
    float a = float(k) * 0.77f, b = float(k) * 1.31f;
    // Built from two angles, so n has unit length by construction; the steps of 0.77 and 1.31
    // spread the 24 planes over many directions.
    glm::vec3 n(std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b));
    glm::vec3 p(0.1f * std::sin(float(k)), 0.05f * std::cos(float(k)), 0.0f);
    // New hulls are built in each pass because the split below uses them up.
    FastHull fast(mesh);
    LegacyHull legacy(mesh);
    Halves f = SplitHull(fast, p, n), l = SplitHull(legacy, p, n);
    // The pairs hold pointers to the unique_ptrs, which cannot be copied.
    for (auto [x, y] : {std::pair{&f.a, &l.a}, std::pair{&f.b, &l.b}}) {
      // Both kinds must drop the same halves; only then can the volumes be compared, as an empty
      // half has no mesh.
      ASSERT_EQ((*x)->IsEmpty(), (*y)->IsEmpty()) << k;
      if ((*x)->IsEmpty()) continue;
      EXPECT_NEAR(harness::SignedVolume(*(*x)->GetMesh()), harness::SignedVolume(*(*y)->GetMesh()), 1e-5) << k;
    }
  }
}

TEST(FastHullSplit, InterpolatesNormalsTangentsAndUvsOnTheCut) {
  // One triangle crossing y = 0 at the middle of two edges.
  engine::Mesh m;
  m._vertices = {{0, 1, 0}, {0, -1, 0}, {1, -1, 0}};
  m._normals = {{0, 1, 0}, {1, 0, 0}, {1, 0, 0}};
  m._tangents = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, -1}};
  m._uv = {{0, 1}, {0, 0}, {1, 0}};
  m._triangles = {0, 1, 2};
  FastHull hull(m);
  std::unique_ptr<IHull> a, b;
  // A null mapper is fine here because fillCut is false and there is no cap to map.
  hull.Split({0, 0, 0}, {0, 1, 0}, false, nullptr, a, b);
  auto& fa = static_cast<FastHull&>(*a);
  auto& fb = static_cast<FastHull&>(*b);
  // A: the apex and the two cut points; B: the base corners and the same two cut points.
  ASSERT_EQ(fa.vertices.size(), 3u);
  // B keeps two original corners and gains two cut points. That quadrilateral makes two triangles,
  // hence 6 indices, while A stays a single triangle with 3.
  ASSERT_EQ(fb.vertices.size(), 4u);
  ASSERT_EQ(fa.indices.size(), 3u);
  ASSERT_EQ(fb.indices.size(), 6u);
  // Normals are averaged and then brought back to unit length. The expected tangents below are
  // plain averages.
  glm::vec3 half = glm::normalize(glm::vec3(0.5f, 0.5f, 0.0f));
  struct Expect {
    glm::vec3 position, normal;
    glm::vec4 tangent;
    glm::vec2 uv;
  };
  // Both cuts lie halfway along their edges, so the values are means. On edge 2-0 the tangent's w
  // goes from -1 to 1 and becomes 0, and the uv (1, 0) and (0, 1) meet at (0.5, 0.5).
  const Expect cut[2] = {{{0, 0, 0}, half, {0.5f, 0, 0.5f, 1}, {0, 0.5f}},         // on edge 0-1
                         {{0.5f, 0, 0}, half, {0.5f, 0, 0.5f, 0}, {0.5f, 0.5f}}};  // on edge 2-0
  for (FastHull* h : {&fa, &fb}) {
    // The cut points follow the corners a half keeps: one in A, two in B. Both halves must store
    // them in the same order, edge 0-1 first.
    size_t base = h == &fa ? 1 : 2;
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_LT(glm::length(h->vertices[base + k] - cut[k].position), 1e-6f);
      EXPECT_LT(glm::length((*h->normals)[base + k] - cut[k].normal), 1e-6f);
      EXPECT_LT(glm::length((*h->tangents)[base + k] - cut[k].tangent), 1e-6f);
      EXPECT_LT(glm::length((*h->uvs)[base + k] - cut[k].uv), 1e-6f);
    }
  }
  // The halves keep the triangle's facing.
  glm::vec3 face(0, 0, 1);
  // The source triangle faces +Z, so a negative dot product would mean that a half reversed its
  // winding.
  for (FastHull* h : {&fa, &fb})
    for (size_t t = 0; t < h->indices.size(); t += 3) {
      const auto& v = h->vertices;
      glm::vec3 c = glm::cross(v[h->indices[t + 1]] - v[h->indices[t]], v[h->indices[t + 2]] - v[h->indices[t]]);
      EXPECT_GT(glm::dot(c, face), 0.0f);
    }
}

TEST(FastHullSplit, FlatFacesKeepTheirOwnNormalsAndTangentsOnTheCut) {
  // Each triangle of a cut box lies on one of its faces or on the cap: all its corners carry
  // that face's normal and tangent exactly (nothing renormalised, no corner borrowed from the
  // face beside, though points on the box's edges sit on both), or the cap's normal.
  auto box = harness::MakeBox();
  // Finds the tangent of the first box vertex with exactly this normal. A normal that belongs to
  // no face yields the zero vector.
  auto faceTangent = [&](const glm::vec3& normal) {
    for (size_t i = 0; i < box->_normals.size(); ++i)
      if (box->_normals[i] == normal) return box->_tangents[i];
    return glm::vec4(0.0f);
  };
  FastHull hull(*box);
  const glm::vec3 p(0.05f, 0.02f, -0.03f), n = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  Halves h = SplitHull(hull, p, n);
  for (auto [half, capNormal] : {std::pair{h.a.get(), -n}, std::pair{h.b.get(), n}}) {
    const auto& f = static_cast<const FastHull&>(*half);
    int faceTriangles = 0;
    for (size_t t = 0; t + 2 < f.indices.size(); t += 3) {
      SCOPED_TRACE(t / 3);
      const uint32_t i0 = f.indices[t], i1 = f.indices[t + 1], i2 = f.indices[t + 2];
      // The first corner sets the normal that the other two must match exactly and that the
      // triangle's geometry must match within 1e-5.
      const glm::vec3 normal = (*f.normals)[i0];
      EXPECT_EQ((*f.normals)[i1], normal);
      EXPECT_EQ((*f.normals)[i2], normal);
      const glm::vec3 face = glm::normalize(glm::cross(f.vertices[i1] - f.vertices[i0], f.vertices[i2] - f.vertices[i0]));
      EXPECT_LT(glm::length(face - normal), 1e-5f);
      // This comparison is exact too. A cap normal off by a single bit would be taken for a box
      // face, and faceTangent would find no match for it.
      if (normal == capNormal) continue;
      ++faceTriangles;
      for (uint32_t i : {i0, i1, i2}) EXPECT_EQ((*f.tangents)[i], faceTangent(normal));
    }
    // The plane crosses the four upright sides. Each half keeps one whole face of two triangles
    // and a quadrilateral on each side, so at least 2 + 4 x 2 = 10.
    EXPECT_GE(faceTriangles, 10);
  }
}

TEST(FastHullSplit, HullWithoutAttributesStaysWithout) {
  auto box = harness::MakeBox();
  box->_normals.clear();
  box->_tangents.clear();
  box->_uv.clear();
  FastHull hull(*box);
  std::unique_ptr<IHull> a, b;
  TargetUvMapper mapper;
  // The cut is filled and a mapper is supplied, so the cap could have normals, tangents and uvs;
  // the half must still have none, like its source.
  hull.Split({0, 0, 0}, {0, 1, 0}, true, &mapper, a, b);
  auto m = a->GetMesh();
  EXPECT_TRUE(m->_normals.empty() && m->_tangents.empty() && m->_uv.empty());
  EXPECT_EQ(harness::ClosedSurfaceProblems(*m), "");
}

TEST(FastHullSplit, ZeroNormalCutsAlongY) {
  auto box = harness::MakeBox();
  FastHull hull(*box);
  Halves h = SplitHull(hull, {0, 0.2f, 0}, {0, 0, 0});
  // A zero normal cannot be normalised and is treated as +Y, so A is the part above y = 0.2: 0.5 -
  // 0.2 = 0.3.
  EXPECT_NEAR(harness::SignedVolume(*h.a->GetMesh()), 0.3, 1e-5);
}

TEST(HullInput, BadMeshesAndPlanesAreRefusedWithoutCrashing) {
  engine::LogCapture log;
  engine::Mesh empty;
  EXPECT_TRUE(FastHull(empty).IsEmpty());
  EXPECT_TRUE(LegacyHull(empty).IsEmpty());

  auto nan = harness::MakeBox();
  // One coordinate that is not a number is enough to have the whole mesh refused.
  nan->_vertices[3].y = NAN;
  EXPECT_TRUE(FastHull(*nan).IsEmpty());
  EXPECT_TRUE(LegacyHull(*nan).IsEmpty());
  // One error for each hull built from the NaN mesh; the empty mesh before it logs nothing.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);

  auto broken = harness::MakeBox();
  broken->_triangles[4] = 999;  // the first face's second triangle points nowhere
  FastHull partial(*broken);
  // The box has 12 triangles, or 36 indices. Index 4 belongs to the second triangle, which is
  // dropped as a whole, leaving 33.
  EXPECT_EQ(partial.indices.size(), 33u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "out of range"));

  for (HullType kind : {HullType::FastHull, HullType::LegacyHull}) {
    // Cleared for each kind so that the count below covers this one refused split.
    log.Clear();
    auto box = harness::MakeBox();
    auto hull = MakeHull(kind, *box);
    Halves h = SplitHull(*hull, {0, 0, 0}, {NAN, 1, 0});
    // A refused plane gives null pointers, unlike a dropped sliver, which gives an empty hull.
    EXPECT_FALSE(h.a || h.b);
    EXPECT_FALSE(hull->IsEmpty()) << "a refused plane leaves the hull whole";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // An empty hull splits into nothing.
    auto none = MakeHull(kind, empty);
    Halves e = SplitHull(*none, {0, 0, 0}, {0, 1, 0});
    EXPECT_FALSE(e.a || e.b);
  }
}

}  // namespace

namespace {

// Pieces cut the way blasts cut them: two planes through one blast point, then two through
// another, so later planes cross earlier seams and cap corners; every fragment must stay
// closed and the fragments must add up.
TEST(HullStress, TwoBlastsOfTwoCutsStayClosedAndKeepTheVolume) {
  auto box = harness::MakeBox({1.0f, 0.6f, 1.4f});
  auto tube = harness::MakeSquareTube(1.0f, 0.5f, 1.0f);
  uint32_t state = 12345;
  // A linear congruential generator with a fixed start, so each run repeats the same cuts. The
  // product wraps at 32 bits. Dropping the low 8 bits leaves 24, which a float holds exactly, and
  // the division brings them into 0 up to but not including 1.
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  };
  for (int trial = 0; trial < 80; ++trial) {
    const engine::Mesh& mesh = trial % 3 == 2 ? *tube : *box;
    // The tube's volume is 0.75 and the box's 1 x 0.6 x 1.4 = 0.84.
    double whole = trial % 3 == 2 ? 0.75 : 0.84;
    glm::vec3 first(next() - 0.5f, next() - 0.5f, next() - 0.5f), second(next() - 0.5f, next() - 0.5f, next() - 0.5f);
    // Scaling brings each coordinate to within 0.3 of the centre, which is the box's half height,
    // so the blast points do not fall outside the box.
    first *= 0.6f;
    second *= 0.6f;
    for (HullType kind : {HullType::FastHull, HullType::LegacyHull}) {
      SCOPED_TRACE(std::string(Name(kind)) + " trial " + std::to_string(trial));
      // The state before the cuts is kept so that the second kind can replay them.
      uint32_t saved = state;
      std::vector<std::unique_ptr<IHull>> hulls;
      hulls.push_back(MakeHull(kind, mesh));
      for (int cut = 0; cut < 4; ++cut) {
        // A height z between -1 and 1 and a free angle give directions spread evenly over the
        // sphere. The max keeps rounding from putting a negative number under the root.
        float z = next() * 2.0f - 1.0f, a = next() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        glm::vec3 n(r * std::cos(a), z, r * std::sin(a));
        glm::vec3 p = cut < 2 ? first : second;  // two blasts of two cuts each
        std::vector<std::unique_ptr<IHull>> out;
        for (auto& hull : hulls) {
          Halves h = SplitHull(*hull, p, n);
          for (auto* half : {&h.a, &h.b})
            if (*half && !(*half)->IsEmpty()) out.push_back(std::move(*half));
        }
        hulls = std::move(out);
      }
      double total = 0.0;
      for (auto& hull : hulls) {
        auto m = hull->GetMesh();
        ASSERT_EQ(harness::ClosedSurfaceProblems(*m), "");
        double v = harness::SignedVolume(*m);
        EXPECT_GT(v, 0.0);
        total += v;
      }
      // Slivers may be dropped, never more than a few percent of the piece.
      EXPECT_LE(total, whole + 1e-4);
      // Up to 15 percent may be lost over the four cuts: the box's pieces must add up to more than
      // 0.714 and the tube's to more than 0.6375.
      EXPECT_GT(total, whole * 0.85);
      if (kind == HullType::FastHull) state = saved;  // the same planes for the other kind
    }
  }
}

}  // namespace

namespace {

// Smooth meshes share vertices between triangles: their halves must still close and keep
// the whole volume.
TEST(HullShapes, SmoothIndexedMeshesSplitIntoClosedHalves) {
  const std::shared_ptr<engine::Mesh> meshes[] = {harness::MakeSmoothSphere(0.5f, 24, 12),
                                                  harness::MakeSmoothSphere(1.0f, 7, 5)};
  for (const auto& mesh : meshes) {
    ASSERT_EQ(harness::ClosedSurfaceProblems(*mesh), "") << "the source itself must be closed";
    // Measured on the mesh itself, because a faceted sphere holds less than the formula for a true
    // one gives.
    double whole = harness::SignedVolume(*mesh);
    for (HullType kind : {HullType::FastHull, HullType::LegacyHull}) {
      auto hull = MakeHull(kind, *mesh);
      Halves first = SplitHull(*hull, {0.05f, 0.1f, 0.0f}, glm::normalize(glm::vec3(0.2f, 1.0f, 0.3f)));
      double total = 0.0;
      for (auto* h : {&first.a, &first.b}) {
        // The second plane passes through the same inner point as the first, so it cuts both
        // halves and leaves four pieces, none of them empty.
        Halves second = SplitHull(**h, {0.05f, 0.1f, 0.0f}, glm::normalize(glm::vec3(1.0f, -0.1f, 0.4f)));
        for (auto* q : {&second.a, &second.b}) {
          ASSERT_FALSE((*q)->IsEmpty());
          auto m = (*q)->GetMesh();
          EXPECT_EQ(harness::ClosedSurfaceProblems(*m), "") << Name(kind);
          total += harness::SignedVolume(*m);
        }
      }
      // The tolerance scales with the volume, so both spheres are held to the same relative
      // precision.
      EXPECT_NEAR(total, whole, 1e-4 * whole) << Name(kind);
    }
  }
}

}  // namespace

namespace {

// Halves are built in storage recycled from spent hulls: a split made after others have
// been made and destroyed gives exactly what the first split gave.
TEST(FastHullSplit, RecycledStorageGivesTheSameHalves) {
  auto box = harness::MakeBox({1.0f, 0.6f, 1.4f});
  auto sphere = harness::MakeSmoothSphere(0.5f, 24, 12);
  const glm::vec3 p(0.05f, 0.02f, -0.03f), n = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  // The hull and its halves are destroyed on return and just the two meshes live on, so the next
  // call can reuse the storage.
  auto snapshot = [&](const engine::Mesh& mesh) {
    FastHull hull(mesh);
    Halves h = SplitHull(hull, p, n);
    return std::pair{h.a->GetMesh(), h.b->GetMesh()};
  };
  auto first = snapshot(*box);
  // Bigger, differently shaped halves pass through the spares in between.
  for (int i = 0; i < 3; ++i) snapshot(*sphere);
  auto again = snapshot(*box);
  // Compared without tolerance: the same input must give the same bits, and anything left over
  // from the sphere's larger halves would show as extra or changed elements.
  for (auto [x, y] : {std::pair{first.first, again.first}, std::pair{first.second, again.second}}) {
    EXPECT_EQ(x->_vertices, y->_vertices);
    EXPECT_EQ(x->_normals, y->_normals);
    EXPECT_EQ(x->_tangents, y->_tangents);
    EXPECT_EQ(x->_uv, y->_uv);
    EXPECT_EQ(x->_triangles, y->_triangles);
  }
}

}  // namespace
