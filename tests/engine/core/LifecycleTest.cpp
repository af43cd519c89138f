// Which hooks fire, and in which order, as objects are activated, deactivated, re-parented
// and destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "harness/Harness.h"

using engine::GameObject;

namespace {

std::vector<std::string> g_hooks;  // every hook a Recorder ran, "label.Hook"
// A label set on the returned pointer would come too late for the Awake and OnEnable lines, so it
// is passed through this global.
const char* g_nextLabel = "r";     // label the next Recorder takes (Awake runs inside AddComponent)

class Recorder : public engine::Component {
public:
  // Read while the component is constructed, before any hook can run.
  std::string _label{g_nextLabel};  // prefix of this recorder's log lines
  void Awake() override { g_hooks.push_back(_label + ".Awake"); }
  void OnEnable() override { g_hooks.push_back(_label + ".OnEnable"); }
  void Start() override { g_hooks.push_back(_label + ".Start"); }
  void Update() override { g_hooks.push_back(_label + ".Update"); }
  void OnDisable() override { g_hooks.push_back(_label + ".OnDisable"); }
  void OnDestroy() override { g_hooks.push_back(_label + ".OnDestroy"); }
};

// In its first Update, does one thing to another object: 0 Destroy, 1 DestroyImmediate, 2 deactivate.
class Meddler : public engine::Component {
public:
  // A Ref, so a victim that has died in the meantime reads as empty and Update does nothing.
  engine::Ref<GameObject> _victim;
  int _action = 0;
  void Update() override {
    if (!_victim) return;
    GameObject* v = _victim.Get();
    // Cleared before acting, which is what limits the meddling to a single Update.
    _victim = nullptr;
    // Logged before the action, because DestroyImmediate and SetActive run the victim's hooks
    // inside the call. The expected lists rely on "meddle" coming first.
    g_hooks.push_back("meddle");
    if (_action == 0)
      engine::Destroy(v);
    else if (_action == 1)
      engine::DestroyImmediate(v);
    else
      v->SetActive(false);
  }
};

// A parent "P" and a child "C", both active, and an unrelated root "Q".
struct World {
  // Must stay the first member: the objects below are created during initialisation and need a
  // running engine.
  harness::Harness h;
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C", p->transform());
  GameObject* q = GameObject::Create("Q");
  // A meddler on Q, updated before anything added later.
  void Meddle(GameObject* victim, int action) {
    // The victim and action are filled in after AddComponent, which is early enough because they
    // are first read in Update.
    auto* m = q->AddComponent<Meddler>();
    m->_victim = victim;
    m->_action = action;
  }
  // Puts the label in place only for the duration of AddComponent, then restores the default so
  // that a later Recorder does not inherit it.
  Recorder* Add(GameObject* go, const char* label) {
    g_nextLabel = label;
    auto* r = go->AddComponent<Recorder>();
    g_nextLabel = "r";
    return r;
  }
};

struct Case {
  const char* _name;
  std::function<void(World&)> _act;    // runs with the hook log cleared first
  std::vector<std::string> _expected;  // hooks in order
};

}  // namespace

// Each case runs a few actions in a new world and compares the entire hook log, so an extra,
// missing or misplaced hook fails it.
TEST(Lifecycle, HooksFollowActivationAndDestruction) {
  std::vector<Case> cases = {
      {"added to an active object: Awake and OnEnable now, Start before the first Update",
       [](World& w) {
         w.Add(w.c, "c");
         // Two frames, to show that Start runs once while Update repeats.
         w.h.Step(2);
       },
       {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.Update"}},
      {"added to an inactive object: nothing until it is activated; Awake only once",
       [](World& w) {
         w.c->SetActive(false);
         w.Add(w.c, "c");
         // A frame while inactive must add nothing to the log, not even Awake.
         w.h.Step();
         w.c->SetActive(true);
         w.c->SetActive(false);
         w.c->SetActive(true);
       },
       {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}},
      {"the parent's flag flips the child's active-in-hierarchy",
       [](World& w) {
         w.Add(w.c, "c");
         w.p->SetActive(false);
         // The child's own flag is still on; only the parent keeps it from starting and updating
         // in this frame.
         w.h.Step();
         w.p->SetActive(true);
       },
       {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}},
      {"an inactive child stays quiet while its parent toggles",
       [](World& w) {
         w.c->SetActive(false);
         w.Add(w.c, "c");
         w.p->SetActive(false);
         w.p->SetActive(true);
         // The parent is active again by now, but the child's own flag is off, so this frame stays
         // empty.
         w.h.Step();
       },
       {}},
      {"moving under an inactive parent disables, moving back enables",
       [](World& w) {
         w.Add(w.c, "c");
         w.q->SetActive(false);
         // Nobody changes the child's flag here. The move alone makes it inactive in the
         // hierarchy, and OnDisable follows.
         w.c->transform()->SetParent(w.q->transform());
         w.h.Step();
         w.c->transform()->SetParent(w.p->transform());
       },
       {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}},
      {"deactivated before its first frame: no Start until active again",
       [](World& w) {
         w.Add(w.c, "c");
         w.c->SetActive(false);
         w.h.Step();
         w.c->SetActive(true);
         // Start was skipped in the frame before, not lost: it runs now, just ahead of the first
         // Update.
         w.h.Step();
       },
       {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update"}},
      {"a disabled component skips Update; Start runs once across re-enabling",
       [](World& w) {
         Recorder* r = w.Add(w.c, "c");
         w.h.Step();
         r->SetEnabled(false);
         w.h.Step();
         r->SetEnabled(true);
         w.h.Step();
       },
       {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.OnDisable", "c.OnEnable", "c.Update"}},
      {"Destroy waits for the end of the frame and skips that frame's Update",
       [](World& w) {
         w.Add(w.c, "c");
         w.h.Step();
         engine::Destroy(w.c);
         // Marks the point where Destroy has returned. The hooks appear after it in the expected
         // list, so they ran in the step and not in the call.
         g_hooks.push_back("-");
         w.h.Step(2);
       },
       {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "-", "c.OnDisable", "c.OnDestroy"}},
      {"destroying the parent takes the child along (disabled top-down, destroyed bottom-up)",
       [](World& w) {
         w.Add(w.p, "p");
         w.Add(w.c, "c");
         engine::DestroyImmediate(w.p);
       },
       {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}},
      {"DestroyImmediate runs the hooks at once",
       [](World& w) {
         w.Add(w.c, "c");
         engine::DestroyImmediate(w.c);
         // Here the mark comes last in the list: all hooks had run before the call returned, and
         // the following frame adds nothing.
         g_hooks.push_back("-");
         w.h.Step();
       },
       {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy", "-"}},
      {"a component that never woke gets no OnDestroy",
       [](World& w) {
         w.c->SetActive(false);
         w.Add(w.c, "c");
         engine::DestroyImmediate(w.c);
       },
       {}},
      {"destroying one component leaves its neighbour running",
       [](World& w) {
         Recorder* a = w.Add(w.c, "a");
         w.Add(w.c, "b");
         engine::Destroy(a);
         // The component being destroyed gets neither Start nor Update, while its neighbour gets
         // both. Its closing hooks come after the neighbour's Update, at the end of the frame.
         w.h.Step();
       },
       {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "b.Start", "b.Update", "a.OnDisable", "a.OnDestroy"}},
      {"destroyed by an earlier Update: no Update of its own that frame",
       [](World& w) {
         // The meddler is added before the Recorder so that it updates first. c.Start still
         // precedes "meddle", since the pending Start calls run before the first Update of the
         // frame.
         w.Meddle(w.c, 0);
         w.Add(w.c, "c");
         w.h.Step();
       },
       {"c.Awake", "c.OnEnable", "c.Start", "meddle", "c.OnDisable", "c.OnDestroy"}},
      {"destroyed at once by an earlier Update: no Update of its own that frame",
       [](World& w) {
         w.Meddle(w.c, 1);
         w.Add(w.c, "c");
         // The second frame shows that nothing more is called on an object that is already gone.
         w.h.Step(2);
       },
       {"c.Awake", "c.OnEnable", "c.Start", "meddle", "c.OnDisable", "c.OnDestroy"}},
      {"deactivated by an earlier Update: no Update of its own that frame",
       [](World& w) {
         // The victim is the parent, so the child loses its Update through the hierarchy, and
         // without being destroyed.
         w.Meddle(w.p, 2);
         w.Add(w.c, "c");
         w.h.Step(2);
       },
       {"c.Awake", "c.OnEnable", "c.Start", "meddle", "c.OnDisable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._name);
    World w;
    // Cleared after the new World is built, so that neither the previous world's teardown nor this
    // one's setup can appear in the log.
    g_hooks.clear();
    c._act(w);
    EXPECT_EQ(g_hooks, c._expected);
  }
  // The last World has been torn down by now; this drops whatever its hooks left for later tests.
  g_hooks.clear();
}

TEST(Lifecycle, RefsExpireWhenTheTargetIsDestroyed) {
  harness::Harness h;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  engine::Ref<GameObject> ra(a), rb(b);
  engine::Ref<Recorder> rc(a->AddComponent<Recorder>());
  engine::Ref<engine::Transform> rt(GameObject::Create("Child", a->transform())->transform());

  engine::Destroy(a);
  // A reference stays usable until the object is really gone, so code that must avoid dying
  // objects has to ask IsDestroying.
  EXPECT_EQ(ra.Get(), a) << "Destroy keeps the object until the end of the frame";
  EXPECT_TRUE(ra->IsDestroying());
  h.Step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc) << "components die with their object";
  EXPECT_FALSE(rt) << "children die with their parent";

  engine::DestroyImmediate(b);
  EXPECT_FALSE(rb);
  // Nothing is left of A, its child or B, so no destroyed object lingers in the scene's count.
  EXPECT_EQ(h.Engine().ActiveScene().ObjectCount(), 0u);
  g_hooks.clear();
}
