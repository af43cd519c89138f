/*
 * Checks a particle system by stepping it by hand with Simulate and reading back counts, positions
 * and billboard vertices. The fixture registers the render types, then one helper builds a
 * stopped, non-looping system with a single burst, so a test changes just the settings it studies
 * before it calls Play. The template test takes another path: JSON text is loaded and
 * instantiated, and a harness frame drives the component instead of Simulate.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
  // gtest builds the fixture's members before it calls SetUp, so the harness already exists when
  // the types are registered.
  void SetUp() override { RegisterRenderTypes(); }

  // A one-shot burst system, not yet playing.
  ParticleSystem* Burst(int count, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("Fx", parent ? parent->transform() : nullptr);
    auto* p = go->AddComponent<ParticleSystem>();
    p->Stop(false, true);
    p->SetLooping(false);
    p->SetDuration(1.0f);
    p->SetRateOverTime(0);
    // A burst is time, count and upper count. With an upper count of 0 the number is not random:
    // Burst(50) emits exactly 50.
    p->SetBursts({{0.0f, count, 0}});
    // Equal ends pin the random range, so each particle lives 1 s and starts at speed 2 unless a
    // test widens it.
    p->SetStartLifetime({1.0f, 1.0f});
    p->SetStartSpeed({2.0f, 2.0f});
    return p;
  }
  harness::Harness _h{7};
};

}  // namespace

TEST_F(ParticleTest, BurstEmitsItsCountThenParticlesDieAtTheirLifetime) {
  ParticleSystem* p = Burst(50);
  p->SetStartLifetime({0.5f, 1.0f});
  p->Play();
  p->Simulate(0.01f);
  EXPECT_EQ(p->particleCount(), 50);
  EXPECT_TRUE(p->isPlaying());
  p->Simulate(0.45f);
  EXPECT_EQ(p->particleCount(), 50);  // none below the shortest lifetime yet
  // Now at 0.76 s: lifetimes are spread over 0.5 to 1 s, so some particles have died and some have
  // not.
  p->Simulate(0.3f);
  EXPECT_GT(p->particleCount(), 0);
  EXPECT_LT(p->particleCount(), 50);
  // Now at 1.06 s, past both the longest lifetime and the 1 s duration, so nothing is alive and
  // nothing more can be emitted.
  p->Simulate(0.3f);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());  // one cycle, nothing left
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSystem* p = Burst(500);
  p->SetMaxParticles(120);
  p->Play();
  p->Simulate(0.02f);
  EXPECT_EQ(p->particleCount(), 120);
}

TEST_F(ParticleTest, RateEmitsOverTimeAndLoopingRepeatsBursts) {
  ParticleSystem* p = Burst(10);
  // The burst sits in the middle of the cycle, so it falls at 0.5 s and 1.5 s, well away from the
  // cycle ends where rounding could add or lose one.
  p->SetBursts({{0.5f, 10, 0}});
  p->SetRateOverTime(20);
  p->SetLooping(true);
  // Particles outlive the whole run, so the live count equals the number emitted so far.
  p->SetStartLifetime({10, 10});
  p->Play();
  for (int i = 0; i < 100; ++i) p->Simulate(0.02f);  // two cycles of 1 s
  // 20/s for 2 s plus one burst per cycle.
  EXPECT_NEAR(p->particleCount(), 40 + 20, 1);
  // Without arguments Stop ends emission but keeps live particles, which is why isPlaying stays
  // true while isEmitting turns false.
  p->Stop();
  int n = p->particleCount();
  p->Simulate(0.5f);
  EXPECT_EQ(p->particleCount(), n);  // stopped: no new ones, old ones live on
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FALSE(p->isEmitting());
}

TEST_F(ParticleTest, GravityPullsDownAndShapesOpenUpwards) {
  ParticleSystem* p = Burst(200);
  // With radius 0 the particles start at one point. After 0.01 s at speed 2 they are at most 0.02
  // from it, well inside the 0.1 allowed for the mean.
  p->SetShape(ParticleShape::Hemisphere, 0.0f);
  p->SetSimulationSpace(ParticleSpace::World);
  p->gameObject()->transform()->SetPosition({5, 0, 0});
  p->Play();
  p->Simulate(0.01f);
  for (int i = 0; i < p->particleCount(); ++i) EXPECT_GE(p->ParticlePosition(i).y, -1e-4f);
  glm::vec3 mean(0.0f);
  for (int i = 0; i < p->particleCount(); ++i) mean += p->ParticlePosition(i);
  mean /= float(p->particleCount());
  EXPECT_NEAR(mean.x, 5.0f, 0.1f);  // emitted around the object
  // Without gravity a hemisphere keeps rising; with a strong pull the same burst falls.
  ParticleSystem* q = Burst(200);
  q->SetShape(ParticleShape::Hemisphere, 0.0f);
  q->SetGravityModifier(3.0f);
  q->Play();
  // 0.8 s is shorter than the 1 s lifetime, so the burst is still alive and the division below has
  // a count above zero.
  for (int i = 0; i < 40; ++i) q->Simulate(0.02f);
  float meanY = 0;
  for (int i = 0; i < q->particleCount(); ++i) meanY += q->ParticlePosition(i).y;
  EXPECT_LT(meanY / float(q->particleCount()), 0.0f);
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurvesOverLife) {
  ParticleSystem* p = Burst(1);
  p->SetStartSpeed({0, 0});
  p->SetStartSize({2, 2});
  p->SetStartColor(Color(1, 1, 1, 1));
  p->SetColorOverLifetime({{0.0f, Color(1, 0, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}});
  p->SetSizeOverLifetime({{0.0f, 0.0f}, {1.0f, 1.0f}});
  p->Play();
  p->Simulate(0.01f);
  p->Simulate(0.5f);  // half its life (born at age 0 in the first step)
  std::vector<ColorVertex> v;
  p->AppendBillboards(v, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(v.size(), 4u);
  // Red is in the lowest byte, blue in bits 16 to 23 and alpha in the top byte. Halfway is 0.5 x
  // 255 = 127.5, hence 128 with a little slack.
  uint32_t c = v[0]._color;
  EXPECT_NEAR(int(c & 0xFF), 128, 2);          // red halfway down
  EXPECT_NEAR(int((c >> 16) & 0xFF), 128, 2);  // blue halfway up
  EXPECT_NEAR(int(c >> 24), 128, 2);           // alpha halfway
  // Vertices 0 and 2 are opposite corners, so their distance is the diagonal of a square with side
  // 1, about 1.414.
  EXPECT_NEAR(glm::length(v[2]._position - v[0]._position), std::sqrt(2.0f) * 1.0f, 0.02f);  // size 2 x 0.5
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
  auto run = [&](uint64_t seed) {
    // Seeding comes before the system is made, so random draws during creation, Play and Simulate
    // all start from the same state.
    Random::InitState(seed);
    ParticleSystem* p = Burst(20);
    p->SetStartSpeed({1, 5});
    p->Play();
    p->Simulate(0.1f);
    std::vector<glm::vec3> out;
    for (int i = 0; i < p->particleCount(); ++i) out.push_back(p->ParticlePosition(i));
    return out;
  };
  auto a = run(42), b = run(42), c = run(43);
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, ChildrenPlayAndStopWithTheParent) {
  ParticleSystem* parent = Burst(5);
  ParticleSystem* child = Burst(7, parent->gameObject());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Simulate(0.01f);
  child->Simulate(0.01f);
  EXPECT_EQ(child->particleCount(), 7);
  // The first argument extends the stop to children, the second clears live particles at once, so
  // the child is empty without another step.
  parent->Stop(true, true);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 0);
  parent->Play(false);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleTest, TemplateFieldsAndPlayOnAwake) {
  // The text does not set playOnAwake, so the isPlaying check below also covers its default.
  GameObject* tmpl = Resources::LoadTemplateText(R"({"name": "Boom", "components": [{"type": "ParticleSystem",
      "looping": false, "duration": 0.5, "rateOverTime": 0, "bursts": [{"time": 0, "count": 30, "countMax": 40}],
      "startLifetime": [1, 2], "startSize": [0.5, 1], "startColor": "#FF8000", "gravityModifier": 1,
      "shape": "Cone", "radius": 0.2, "angle": 30, "simulationSpace": "World",
      "colorOverLifetime": [{"time": 0, "color": "#FFFFFF"}, {"time": 1, "color": [1, 1, 1, 0]}]}]})",
                                                   "Boom.json");
  ASSERT_TRUE(tmpl);
  GameObject* go = Instantiate(tmpl);
  auto* p = go->GetComponent<ParticleSystem>();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->isPlaying());  // playOnAwake
  _h.Step(1);
  EXPECT_GE(p->particleCount(), 30);
  EXPECT_LE(p->particleCount(), 40);
  // Switched off (back in its pool) it forgets its particles.
  go->SetActive(false);
  EXPECT_EQ(p->particleCount(), 0);
}
