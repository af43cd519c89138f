/*
 * Exercises ShatterTool on pieces built as a level would build them, mostly by calling Split with
 * chosen planes or Shatter with a point and then inspecting what was created. The fixture hangs a
 * Building under a Level and names the Level as the fragment root, so the fragments of a cut turn
 * up as siblings of the Building, where Fragments() collects them. SplitProbe sits on a piece and
 * keeps the PreSplit and PostSplit messages. Fragments can be examined straight after the cut, but
 * the original piece disappears only when the next frame is stepped, so tests hold an engine::Ref
 * to see whether it went or stayed.
 */
#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/bombs/ShatterTool.h"
#include "game/bombs/ShatterTypes.h"
#include "game/bombs/TargetUvMapper.h"
#include "game/level/Chunk.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/FinishSplit.h"
#include "game/level/Fragment.h"
#include "game/level/LevelTypes.h"
#include "harness/Harness.h"
#include "harness/MeshShapes.h"

namespace {

// Records the split notifications it receives.
class SplitProbe : public engine::Component {
public:
  // Binds both handlers to the message names; the tests rely on the notifications of ShatterTool
  // arriving here by those names.
  static void Reflect(engine::TypeBuilder<SplitProbe>& t) {
    t.Message<&SplitProbe::PreSplit>("PreSplit").Message<&SplitProbe::PostSplit>("PostSplit");
  }
  // Each call adds one entry, so the size of _pre or _post is the number of notifications and the
  // inner vector is the payload of one of them.
  void PreSplit(std::vector<Plane> planes) { _pre.push_back(planes); }
  void PostSplit(std::vector<engine::GameObject*> objects) { _post.push_back(objects); }

  std::vector<std::vector<Plane>> _pre;
  std::vector<std::vector<engine::GameObject*>> _post;
};

class ShatterToolTest : public ::testing::Test {
protected:
  // The component types are registered and the physics world installed before the first game
  // object is created, because the pieces use all of these types.
  ShatterToolTest() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    RegisterLevelTypes();
    RegisterShatterTypes();
    engine::ComponentRegistry::Register<SplitProbe>("SplitProbe");
    engine::PhysicsWorld::Install(_h.Engine());
    // The Building is a child of the Level, which keeps whole pieces one tree level below the
    // place where fragments land.
    _level = engine::GameObject::Create("Level");
    _building = engine::GameObject::Create("Building", _level->transform());
  }

  // A piece set up the way a building sets up its pieces.
  engine::GameObject* Piece(const std::string& name, std::shared_ptr<engine::Mesh> mesh, const glm::vec3& position,
                            bool withMapper = true) {
    // Filter and collider get the same mesh pointer, so a test can hand one mesh to several pieces
    // and check that cutting one leaves the others alone. Passing false for withMapper leaves out
    // the component that a cut requires.
    engine::GameObject* go = engine::GameObject::Create(name, _building->transform());
    go->transform()->SetPosition(position);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>();
    auto* collider = go->AddComponent<engine::MeshCollider>();
    collider->SetMesh(mesh);
    collider->SetConvex(true);
    auto* tool = go->AddComponent<ShatterTool>();
    // Fragments() searches only the direct children of the Level, so it depends on this root.
    tool->FragRoot = _level->transform();
    tool->SetSendPostSplitMessage(true);
    if (withMapper) {
      auto* mapper = go->AddComponent<TargetUvMapper>();
      mapper->square = true;
      mapper->centerMeshOrigo = true;
    }
    go->AddComponent<FinishSplit>();
    go->AddComponent<Chunk>();
    go->AddComponent<ChunkOriginal>();
    go->SetLayer(engine::Layers::NameToLayer("Chunk"));
    return go;
  }

  // Returns a snapshot by value, so callers may destroy the fragments while looping over it.
  // Objects already marked for destruction are left out because they stay in the tree until the
  // frame ends.
  std::vector<engine::GameObject*> Fragments() const {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : _level->transform()->Children())
      if (t->gameObject() != _building && !t->gameObject()->IsDestroying()) out.push_back(t->gameObject());
    return out;
  }

  harness::Harness _h;
  engine::GameObject* _level = nullptr;
  engine::GameObject* _building = nullptr;
};

// The unit cube at (1, 2, 3) is cut at x = 1.1 and z = 2.9. Along x that gives parts of 0.6 and
// 0.4, along z parts of 0.4 and 0.6, so the four volumes are 0.36, 0.24, 0.24 and 0.16, which add
// up to 1.
TEST_F(ShatterToolTest, TwoCutsMakeFourClosedFragmentsThatShareTheMassAndTheMotion) {
  auto shared = engine::MeshPrimitives::Box();
  size_t sharedVertices = shared->_vertices.size();
  engine::GameObject* piece = Piece("brick_wall", shared, {1, 2, 3});
  // Uses the same mesh object as the piece, to show at the end that the cut built new meshes and
  // did not edit the shared one.
  engine::GameObject* neighbour = Piece("brick_next", shared, {3, 2, 3});
  auto* body = piece->AddComponent<engine::Rigidbody>();
  body->SetMass(8.0f);
  auto* probe = piece->AddComponent<SplitProbe>();
  _h.Step(1);
  // Set after the frame and directly before the cut, so no physics step can change the motion that
  // the fragments are compared with.
  body->SetVelocity({1, 0, 0});
  body->SetAngularVelocity({0, 2, 0});
  engine::Ref<engine::GameObject> pieceRef(piece);

  auto* tool = piece->GetComponent<ShatterTool>();
  ASSERT_NE(tool->hull(), nullptr);
  tool->Split({Plane({1, 0, 0}, glm::vec3(1.1f, 2, 3)), Plane({0, 0, 1}, glm::vec3(1, 2, 2.9f))});

  std::vector<engine::GameObject*> fragments = Fragments();
  ASSERT_EQ(fragments.size(), 4u);
  ASSERT_EQ(probe->_post.size(), 1u);
  // Compares order as well as content: the message lists the fragments in the order they have
  // under the Level.
  EXPECT_EQ(probe->_post[0], fragments);
  EXPECT_TRUE(probe->_pre.empty()) << "PreSplit is off by default";
  float massSum = 0.0f;
  for (engine::GameObject* f : fragments) {
    SCOPED_TRACE(f->name());
    // rfind with start position 0 can match only at the beginning, so this is a prefix test that
    // still allows a suffix.
    EXPECT_EQ(f->name().rfind("brick_wall", 0), 0u);
    EXPECT_EQ(f->transform()->parent(), _level->transform());
    EXPECT_NE(f->GetComponent<Fragment>(), nullptr);
    EXPECT_EQ(f->GetComponent<ChunkOriginal>(), nullptr);
    EXPECT_EQ(f->layer(), engine::Layers::NameToLayer("Chunk"));
    auto* ft = f->GetComponent<ShatterTool>();
    EXPECT_EQ(ft->Generation(), 1) << "Split alone does not add a generation";
    const auto& mesh = f->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh, shared);
    EXPECT_EQ(f->GetComponent<engine::MeshCollider>()->mesh(), mesh);
    EXPECT_EQ(harness::ClosedSurfaceProblems(*mesh), "");
    EXPECT_GT(harness::SignedVolume(*mesh), 0.0);
    // The fragment sits where its part of the piece was.
    glm::vec3 c = ft->Center();
    EXPECT_LT(glm::length(c - f->transform()->TransformPoint(mesh->_bounds._center)), 1e-5f);
    auto* fb = f->GetComponent<engine::Rigidbody>();
    ASSERT_NE(fb, nullptr);
    massSum += fb->mass();
    // Velocity of a point on a rotating body: v + w x r, with r measured from the centre of the
    // piece. For the largest fragment the centre is (0.8, 2, 3.2), so r = (-0.2, 0, 0.2), the
    // cross product is (0.4, 0, 0.4) and the expected velocity is (1.4, 0, 0.4).
    glm::vec3 expected = glm::vec3(1, 0, 0) + glm::cross(glm::vec3(0, 2, 0), c - glm::vec3(1, 2, 3));
    EXPECT_LT(glm::length(fb->velocity() - expected), 1e-4f);
    EXPECT_LT(glm::length(fb->angularVelocity() - glm::vec3(0, 2, 0)), 1e-4f);
  }
  EXPECT_NEAR(massSum, 8.0f, 1e-4f);
  // Volumes 0.6 x 0.4 shares: the largest fragment is 0.36 of the cube.
  float largest = 0.0f;
  // Mass follows volume, so the heaviest fragment is also the largest: 8 x 0.36 = 2.88.
  for (engine::GameObject* f : fragments) largest = std::max(largest, f->GetComponent<engine::Rigidbody>()->mass());
  EXPECT_NEAR(largest, 8.0f * 0.36f, 1e-4f);

  // The piece goes at the end of the frame; the box mesh it shared stays whole for the others.
  EXPECT_TRUE(pieceRef);
  _h.Step(1);
  EXPECT_FALSE(pieceRef);
  EXPECT_EQ(shared->_vertices.size(), sharedVertices);
  EXPECT_EQ(neighbour->GetComponent<engine::MeshFilter>()->sharedMesh(), shared);
  EXPECT_EQ(neighbour->GetComponent<engine::MeshCollider>()->mesh(), shared);
}

// Shatter raises the generation where Split does not, so with a limit of 3 the piece goes from 1
// to 2, a fragment from 2 to 3, and the third call has to do nothing.
TEST_F(ShatterToolTest, ShatterCutsThroughTheBlastPointUntilTheGenerationLimit) {
  engine::GameObject* piece = Piece("concrete", harness::MakeBox(), {0, 1, 0});
  auto* tool = piece->GetComponent<ShatterTool>();
  tool->SetGenerationLimit(3);
  piece->AddComponent<engine::Rigidbody>()->SetMass(5.0f);
  _h.Step(1);
  tool->Shatter({0.05f, 1.02f, -0.03f});
  std::vector<engine::GameObject*> first = Fragments();
  ASSERT_GE(first.size(), 2u);
  ASSERT_LE(first.size(), 4u);
  float mass = 0.0f;
  double volume = 0.0;
  for (auto* f : first) {
    EXPECT_EQ(f->GetComponent<ShatterTool>()->Generation(), 2);
    mass += f->GetComponent<engine::Rigidbody>()->mass();
    volume += harness::SignedVolume(*f->GetComponent<engine::MeshFilter>()->sharedMesh());
  }
  EXPECT_NEAR(mass, 5.0f, 1e-4f);
  // The volume may fall a little below 1 because slivers are dropped, while the mass above must
  // still add up to the full 5: what remains carries the mass of what was dropped.
  EXPECT_LE(volume, 1.0 + 1e-5);
  EXPECT_GT(volume, 0.9);
  _h.Step(1);

  // A fragment of generation 2 splits once more; its fragments are at the limit.
  engine::GameObject* f = first[0];
  glm::vec3 inside = f->GetComponent<ShatterTool>()->Center();
  f->GetComponent<ShatterTool>()->Shatter(inside);
  _h.Step(1);
  std::vector<engine::GameObject*> second;
  // The uncut siblings of generation 2 are still under the Level, so the new fragments are picked
  // out by their generation.
  for (auto* g : Fragments())
    if (g->GetComponent<ShatterTool>()->Generation() == 3) second.push_back(g);
  ASSERT_GE(second.size(), 1u);
  engine::Ref<engine::GameObject> last(second[0]);
  EXPECT_TRUE(second[0]->GetComponent<ShatterTool>()->IsLastGeneration());
  // Counted before the refused call; an unchanged count together with the live reference shows
  // that nothing was cut and nothing was removed.
  size_t before = Fragments().size();
  second[0]->GetComponent<ShatterTool>()->Shatter(second[0]->GetComponent<ShatterTool>()->Center());
  _h.Step(1);
  EXPECT_TRUE(last) << "a piece at its generation limit ignores Shatter";
  EXPECT_EQ(Fragments().size(), before);
}

// Zero and negative values are raised to 1. With generation and limit both at 1, a piece counts as
// first and last generation at once.
TEST_F(ShatterToolTest, PropertiesKeepAtLeastOne) {
  engine::GameObject* piece = Piece("p", harness::MakeBox(), {0, 0, 0});
  auto* tool = piece->GetComponent<ShatterTool>();
  tool->SetCuts(0);
  tool->SetGeneration(-4);
  tool->SetGenerationLimit(0);
  EXPECT_EQ(tool->Cuts(), 1);
  EXPECT_EQ(tool->Generation(), 1);
  EXPECT_EQ(tool->GenerationLimit(), 1);
  EXPECT_TRUE(tool->IsFirstGeneration());
  EXPECT_TRUE(tool->IsLastGeneration());
  tool->SetGenerationLimit(3);
  tool->SetGeneration(3);
  EXPECT_FALSE(tool->IsFirstGeneration());
  EXPECT_TRUE(tool->IsLastGeneration());
}

// The cube spans -0.5 to 0.5. A cut at 0.48 leaves a 0.02 slab that is dropped, so one fragment
// remains; a cut at 0.2 leaves 0.7 and 0.3, and both stay. The 0.006 plate yields nothing.
TEST_F(ShatterToolTest, SliversAndThinPiecesLeaveFewerFragments) {
  struct Case {
    glm::vec3 size;
    Plane plane;
    size_t fragments;
  };
  const Case cases[] = {
      {{1, 1, 1}, Plane({0, 1, 0}, glm::vec3(0, 0.48f, 0)), 1},  // grazes: the sliver is dropped
      {{1, 1, 1}, Plane({0, 1, 0}, glm::vec3(0, 0.2f, 0)), 2},
      {{1, 0.006f, 1}, Plane({0, 1, 0}, glm::vec3(0, 0, 0)), 0},  // thinner than 1 cm along the normal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.y);
    engine::GameObject* piece = Piece("glass", harness::MakeBox(c.size), {0, 0, 0});
    piece->AddComponent<engine::Rigidbody>()->SetMass(2.0f);
    auto* probe = piece->AddComponent<SplitProbe>();
    _h.Step(1);
    engine::Ref<engine::GameObject> ref(piece);
    piece->GetComponent<ShatterTool>()->Split({c.plane});
    // PostSplit is expected even when no fragment is left, so a listener has to cope with an empty
    // list. The probe is read before the next step because it goes away with the piece.
    ASSERT_EQ(probe->_post.size(), 1u);
    EXPECT_EQ(probe->_post[0].size(), c.fragments);
    float mass = 0.0f;
    for (auto* f : probe->_post[0]) mass += f->GetComponent<engine::Rigidbody>()->mass();
    if (c.fragments > 0) {
      // The full mass is expected in the grazing case too, where a single fragment takes all 2.0.
      EXPECT_NEAR(mass, 2.0f, 1e-4f);
    }
    _h.Step(1);
    EXPECT_FALSE(ref) << "the piece is gone even when nothing is left of it";
    // Clears the level at once, so that the next piece, made at the same position, does not meet
    // leftovers.
    for (auto* f : Fragments()) engine::DestroyImmediate(f);
  }
}

// Planes are given in world space, while this piece is scaled and turned. Its long axis covers z
// from -2 to 2, so the fragments must cover -2 to 0.5 and 0.5 to 2.
TEST_F(ShatterToolTest, CutsFollowThePiecesRotationAndScale) {
  engine::GameObject* piece = Piece("Wood", harness::MakeBox(), {2, 0, 0});
  piece->transform()->SetLocalScale({4, 1, 1});
  piece->transform()->SetEulerAngles({0, 90, 0});  // the long axis now runs along world Z
  _h.Step(1);
  // World plane z = 0.5 cuts the 4 m long piece into 2.5 m and 1.5 m.
  piece->GetComponent<ShatterTool>()->Split({Plane({0, 0, 1}, glm::vec3(2, 0, 0.5f))});
  std::vector<engine::GameObject*> fragments = Fragments();
  ASSERT_EQ(fragments.size(), 2u);
  for (auto* f : fragments) {
    const auto& mesh = *f->GetComponent<engine::MeshFilter>()->sharedMesh();
    float lo = INFINITY, hi = -INFINITY;
    for (const glm::vec3& v : mesh._vertices) {
      // Measured in world space through the transform of the fragment, so the check holds however
      // scale is divided between mesh and transform.
      float z = f->transform()->TransformPoint(v).z;
      lo = std::min(lo, z);
      hi = std::max(hi, z);
    }
    EXPECT_TRUE((std::abs(lo - 0.5f) < 1e-4f && std::abs(hi - 2.0f) < 1e-4f) ||
                (std::abs(lo + 2.0f) < 1e-4f && std::abs(hi - 0.5f) < 1e-4f))
        << lo << " .. " << hi;
  }
}

TEST_F(ShatterToolTest, HollowPieceFragmentsKeepTheHole) {
  engine::GameObject* piece = Piece("Metal_pipe", harness::MakeSquareTube(1.0f, 0.5f, 2.0f), {0, 0, 0});
  _h.Step(1);
  piece->GetComponent<ShatterTool>()->Split({Plane({0, 1, 0}, glm::vec3(0, 0.3f, 0))});
  std::vector<engine::GameObject*> fragments = Fragments();
  ASSERT_EQ(fragments.size(), 2u);
  double volume = 0.0;
  for (auto* f : fragments) {
    const auto& mesh = *f->GetComponent<engine::MeshFilter>()->sharedMesh();
    EXPECT_EQ(harness::ClosedSurfaceProblems(mesh), "");
    volume += harness::SignedVolume(mesh);
  }
  // The cross-section is 1 x 1 less 0.5 x 0.5, which is 0.75, and over a length of 2 that makes
  // 1.5. Caps that closed the hole would not keep this sum with a closed surface.
  EXPECT_NEAR(volume, 0.75 * 2.0, 1e-4);
}

TEST_F(ShatterToolTest, NotificationsAndRefusals) {
  engine::LogCapture log;
  // Without a UV mapper the piece stays whole.
  engine::GameObject* bare = Piece("Bare", harness::MakeBox(), {0, 0, 0}, false);
  _h.Step(1);
  engine::Ref<engine::GameObject> bareRef(bare);
  bare->GetComponent<ShatterTool>()->Split({Plane({0, 1, 0}, glm::vec3(0))});
  _h.Step(1);
  EXPECT_TRUE(bareRef);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Bare has no UvMapper attached! Please attach a UvMapper to use the ShatterTool."));
  EXPECT_TRUE(Fragments().empty());

  // Non-finite planes are skipped; with only those the piece stays whole.
  engine::GameObject* piece = Piece("Piece", harness::MakeBox(), {5, 0, 0});
  auto* probe = piece->AddComponent<SplitProbe>();
  auto* tool = piece->GetComponent<ShatterTool>();
  tool->SetSendPreSplitMessage(true);
  _h.Step(1);
  log.Clear();
  // The only plane is unusable, so one error is logged and no PostSplit follows. PreSplit is still
  // sent, which is why the probe holds two entries after the second call.
  tool->Split({Plane(glm::vec3(NAN, 1, 0), glm::vec3(5, 0, 0))});
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(probe->_post.empty());
  EXPECT_TRUE(Fragments().empty());
  // A refused cut must leave the hull intact, because the next Split works on the same one.
  ASSERT_FALSE(tool->hull()->IsEmpty());

  // PreSplit carries the planes; PostSplit the fragments.
  std::vector<Plane> planes = {Plane(glm::vec3(NAN), 0.0f), Plane({1, 0, 0}, glm::vec3(5.1f, 0, 0))};
  tool->Split(planes);
  ASSERT_EQ(probe->_pre.size(), 2u);
  EXPECT_EQ(probe->_pre[1].size(), 2u);
  EXPECT_EQ(probe->_pre[1][1].distance, planes[1].distance);
  ASSERT_EQ(probe->_post.size(), 1u);
  EXPECT_EQ(probe->_post[0].size(), 2u);
}

// The missing mesh is reported in the first frame, before anything is cut, and a later Shatter on
// that piece is harmless.
TEST_F(ShatterToolTest, PieceWithoutMeshOrBodyIsHandled) {
  engine::LogCapture log;
  engine::GameObject* empty = Piece("Empty", nullptr, {0, 0, 0});
  _h.Step(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Empty: ShatterTool finds no mesh"));
  empty->GetComponent<ShatterTool>()->Shatter({0, 0, 0});
  _h.Step(1);
  EXPECT_TRUE(Fragments().empty());

  // No rigid body on the piece (a standing building): the fragments get theirs from FinishSplit.
  engine::GameObject* piece = Piece("Static", harness::MakeBox(), {0, 0, 0});
  // No frame has been stepped since the piece was made, so Shatter cannot count on earlier set-up
  // having run.
  piece->GetComponent<ShatterTool>()->Shatter({0, 0, 0});  // before its first frame
  std::vector<engine::GameObject*> fragments = Fragments();
  ASSERT_FALSE(fragments.empty());
  for (auto* f : fragments) {
    auto* body = f->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
  }
}

}  // namespace
