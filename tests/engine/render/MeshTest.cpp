/*
 * Checks mesh data without drawing it: the builtin shapes, the OBJ parser and loading through
 * Resources. The rule behind most checks is winding: for a triangle a, b, c the cross product of b
 * - a and c - a must point to the side the surface faces. The parser mirrors X, which would turn
 * faces inside out unless their winding were reversed too, so the tests compare faces with
 * normals. Bad input must give a null mesh and a logged error that says where the fault is.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ObjLoader.h"
#include "engine/render/RenderTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

// Every triangle of a convex mesh around the origin must face away from the origin.
int InwardTriangles(const Mesh& m) {
  int bad = 0;
  // Writing the test as t + 2 < size avoids unsigned underflow on an empty list and ignores an
  // incomplete last triangle.
  for (size_t t = 0; t + 2 < m._triangles.size(); t += 3) {
    glm::vec3 a = m._vertices[m._triangles[t]], b = m._vertices[m._triangles[t + 1]], c = m._vertices[m._triangles[t + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    // Compares the face normal with the direction from the mesh centre to the triangle's middle.
    // Only the sign matters, so the normal is not scaled to length 1. Zero counts as bad, which
    // also catches triangles without area.
    if (glm::dot(n, (a + b + c) / 3.0f - m._bounds._center) <= 0) ++bad;
  }
  return bad;
}

}  // namespace

TEST(MeshPrimitives, BuiltinShapesHaveTheirSizeAndOutwardFaces) {
  struct Case {
    const char* name;
    glm::vec3 size;
    bool closed;
  };
  const Case cases[] = {
      {"builtin:box", {1, 1, 1}, true},        {"builtin:sphere", {1, 1, 1}, true},
      {"builtin:cylinder", {1, 2, 1}, true},   {"builtin:capsule", {1, 2, 1}, true},
      {"builtin:plane", {10, 0, 10}, false},   {"builtin:quad", {1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = MeshPrimitives::Create(c.name);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->_bounds.size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(m->_bounds.size().y, c.size.y, 1e-3f);
    EXPECT_NEAR(m->_bounds.size().z, c.size.z, 1e-3f);
    EXPECT_NEAR(glm::length(m->_bounds._center), 0.0f, 1e-4f);
    // Normals and uvs run parallel to the vertices, so one index has to be valid for all three
    // arrays.
    EXPECT_EQ(m->_normals.size(), m->_vertices.size());
    EXPECT_EQ(m->_uv.size(), m->_vertices.size());
    // The plane and the quad are flat and contain their own centre, so the dot product would be 0
    // and every triangle would count as inward. Their facing is checked separately below.
    if (c.closed) {
      EXPECT_EQ(InwardTriangles(*m), 0);
    }
  }
  // Open shapes face their documented side.
  auto plane = MeshPrimitives::Plane();
  glm::vec3 a = plane->_vertices[plane->_triangles[0]], b = plane->_vertices[plane->_triangles[1]],
            c = plane->_vertices[plane->_triangles[2]];
  // The plane must face up, towards +Y; the quad below must face -Z. Only the first triangle of
  // each is examined.
  EXPECT_GT(glm::cross(b - a, c - a).y, 0);
  auto quad = MeshPrimitives::Quad();
  a = quad->_vertices[quad->_triangles[0]], b = quad->_vertices[quad->_triangles[1]], c = quad->_vertices[quad->_triangles[2]];
  EXPECT_LT(glm::cross(b - a, c - a).z, 0);
}

TEST(MeshPrimitives, UnknownBuiltinIsAnError) {
  LogCapture log;
  EXPECT_FALSE(MeshPrimitives::Create("builtin:teapot"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "builtin:teapot"));
}

TEST(ObjLoader, ReadsFacesWithAllIndexFormsMirroredIntoLeftHandedAxes) {
  // A right-handed square facing +Z (counter-clockwise seen from +Z), written as a polygon
  // with relative indices, plus a triangle using v//vn.
  const char* text =
      "# test\n"
      "o square\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 1\n"
      "f -4/-4/1 -3/-3/1 -2/-2/1 -1/-1/1\n"
      "f 1//1 2//1 3//1\n";
  auto m = ObjLoader::Parse(text, "square.obj");
  ASSERT_TRUE(m);
  // The four-cornered polygon is split into two triangles, and the separate triangle makes three.
  EXPECT_EQ(m->TriangleCount(), 3u);
  // Corners are merged only when position, uv and normal all match. The last face reuses three
  // positions but has no uv, so it needs vertices of its own: 4 + 3 = 7.
  EXPECT_EQ(m->_vertices.size(), 7u);  // 4 corners with uv, 3 without
  // X is mirrored...
  EXPECT_NEAR(m->_bounds.min().x, -1.0f, 1e-6f);
  // The input spans x from 0 to 1, so the mirrored mesh spans -1 to 0.
  EXPECT_NEAR(m->_bounds.max().x, 0.0f, 1e-6f);
  // ...and every face still agrees with its normal (+Z, unchanged by the mirror).
  for (size_t t = 0; t < m->_triangles.size(); t += 3) {
    glm::vec3 a = m->_vertices[m->_triangles[t]], b = m->_vertices[m->_triangles[t + 1]],
              c = m->_vertices[m->_triangles[t + 2]];
    // Mirroring a single axis flips the sign of this product, so it stays positive only if the
    // corner order was reversed as well.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m->_normals[m->_triangles[t]]), 0);
  }
  // Relative index -4 is the first of the four uvs, and it must still belong to the first corner
  // after the conversion.
  EXPECT_EQ(m->_uv[m->_triangles[0]], glm::vec2(0, 0));
}

TEST(ObjLoader, ComputesNormalsWhenTheFileHasNone) {
  auto m = ObjLoader::Parse("v 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n", "tri.obj");
  ASSERT_TRUE(m);
  glm::vec3 a = m->_vertices[m->_triangles[0]], b = m->_vertices[m->_triangles[1]], c = m->_vertices[m->_triangles[2]];
  // The expected normal is taken from the loaded triangle's own winding, so the check holds
  // without assuming which way the mirrored face points.
  glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
  EXPECT_NEAR(glm::dot(face, m->_normals[0]), 1.0f, 1e-5f);
}

TEST(ObjLoader, DamagedFilesGiveAnErrorNamingFileLineAndFault) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"v 0 0 0\nv 1 0\n", "broken.obj:2:"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "refers to vertex 9 of 3"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "at least 3 corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "bad face index"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "refers to uv 5 of 0"},
      {"v 0 0 0\nbogus 1 2\n", "unknown statement \"bogus\""},
      {"v 0 0 0\n", "has no faces"},
      {"", "has no faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    EXPECT_FALSE(ObjLoader::Parse(c.text, "broken.obj"));
    // Exactly one error is expected, so parsing must not go on to report follow-up faults after
    // the first.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.obj")) << log.Entries()[0]._text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.expect)) << log.Entries()[0]._text;
  }
}

TEST(MeshLoader, LoadsObjAndBuiltinsThroughResources) {
  RegisterRenderTypes();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "rubble-mesh-test";
  fs::create_directories(dir / "Models");
  std::ofstream(dir / "Models/Tri.obj") << "v 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n";
  std::ofstream(dir / "Models/Bad.obj") << "v 0 0 0\nf 1 2 3\n";
  harness::Harness h;
  Resources::Reset({dir.string()});
  auto tri = Resources::Load<Mesh>("Models/Tri");
  ASSERT_TRUE(tri);
  EXPECT_EQ(tri->TriangleCount(), 1u);
  // Equal pointers show that the second load did not build another mesh.
  EXPECT_EQ(tri, Resources::Load<Mesh>("Models/Tri"));  // cached
  auto box = Resources::Load<Mesh>("builtin:box");
  ASSERT_TRUE(box);
  // Six faces of two triangles each.
  EXPECT_EQ(box->TriangleCount(), 12u);
  LogCapture log;
  EXPECT_FALSE(Resources::Load<Mesh>("Models/Bad"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad.obj:2:"));
  fs::remove_all(dir);
}
