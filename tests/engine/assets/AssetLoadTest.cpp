// Templates, data assets and scene files from disk: good ones load, damaged ones give one clear
// error naming the file and the field, and an empty result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "harness/Harness.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Ref;

namespace {

// Shared by the whole process, so a test that checks it sets it to 0 first; Pellets woken by
// earlier tests would otherwise be counted.
int g_awakes = 0;  // Awake calls of Pellet components

class Pellet : public engine::Component {
public:
  int _index = 0;
  Ref<GameObject> _root;  // "." in templates
  static void Reflect(engine::TypeBuilder<Pellet>& t) {
    // The string is the key looked up in the JSON, not the member name. The field is an int, so a
    // value such as 1.5 is refused rather than rounded.
    t.Field<&Pellet::_index>("index");
    t.Field<&Pellet::_root>("root");
  }
  void Awake() override { ++g_awakes; }
};

// Gives the loader one field of each harder kind: a list of component references, a plain number
// and a fixed-size vector. The damaged cases below break each of these in turn.
class Cluster : public engine::Component {
public:
  // In the JSON an entry names a child, with an optional "#Type" after it. "P0#TestPellet" and
  // "P1" both end up as the Pellet on that child.
  std::vector<Ref<Pellet>> _pellets;
  float _fuse = 0;  // s
  glm::vec3 _offset{0};
  static void Reflect(engine::TypeBuilder<Cluster>& t) {
    t.Field<&Cluster::_pellets>("pellets");
    t.Field<&Cluster::_fuse>("fuse");
    t.Field<&Cluster::_offset>("offset");
  }
};

// A plain record, not a component: it is registered with RegisterRecord, and Load hands it back as
// a shared_ptr instead of an object in the template scene.
struct Tuning {
  int _count = 1;
  std::vector<float> _weights;
  std::string _title = "default";
  static void Reflect(engine::TypeBuilder<Tuning>& t) {
    t.Field<&Tuning::_count>("count");
    t.Field<&Tuning::_weights>("weights");
    t.Field<&Tuning::_title>("title");
  }
};

// A harness whose resources come from a temporary asset folder.
struct AssetDir {
  harness::Harness _h;
  std::string _dir;
  // The names registered here are what "type" means in the JSON texts below, so this has to run
  // before a test loads anything. _h is declared first because _dir is built from its data folder.
  AssetDir() {
    engine::ComponentRegistry::Register<Pellet>("TestPellet");
    engine::ComponentRegistry::Register<Cluster>("TestCluster");
    engine::ComponentRegistry::RegisterRecord<Tuning>("Tuning");
    _dir = _h.DataDir() + "/assets";
    fs::create_directories(_dir);
    // From here a load of "Bombs/Cluster" reads Bombs/Cluster.json under _dir. The folder is
    // created first, so the root exists when the resources are pointed at it.
    engine::Resources::Reset({_dir});
  }
  // Takes the same path that Load takes, without the extension, and returns the full file name so
  // that a test can look for it in the error line.
  std::string Write(const std::string& path, const std::string& text) {
    fs::path f = fs::path(_dir) / (path + ".json");
    fs::create_directories(f.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test loads the file.
    std::ofstream(f) << text;
    return f.string();
  }
};

// A root with two pellets, the second inactive. It covers both ways of writing a reference in
// "pellets", and both children point back at the root with ".". The rotation is in degrees.
const char* kGoodCluster = R"({
  "name": "Cluster", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"type": "TestCluster", "fuse": 1.5, "pellets": ["P0#TestPellet", "P1"]}],
  "children": [
    {"name": "P0", "components": [{"type": "TestPellet", "index": 0, "root": "."}]},
    {"name": "P1", "active": false, "components": [{"type": "TestPellet", "index": 1, "root": "."}]}
  ]
})";

}  // namespace

// The template is loaded once and copied twice. Each copy must be complete and must refer only to
// its own pellets and root, never to the template's or the other copy's.
TEST(Assets, TemplateLoadsAndCopiesRepointInnerReferences) {
  AssetDir a;
  a.Write("Bombs/Cluster", kGoodCluster);
  g_awakes = 0;
  GameObject* tmpl = engine::Resources::Load<GameObject>("Bombs/Cluster");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(engine::Resources::Load<GameObject>("Bombs/Cluster"), tmpl) << "cached";
  EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never live";
  EXPECT_EQ(g_awakes, 0);

  // Given no placement, the copy keeps the template's own: position y 2 and a turn of 90 degrees
  // about Y, checked at the end.
  GameObject* c1 = engine::Instantiate(tmpl);
  // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. The position given here replaces the
  // template's, so z becomes 9 instead of 3.
  GameObject* c2 = engine::Instantiate(tmpl, {0, 0, 9}, glm::quat(1, 0, 0, 0));
  // Two copies with one active pellet each give 2. P1 is inactive in the template and stays asleep
  // in the copies.
  EXPECT_EQ(g_awakes, 2) << "only the active pellet of each copy wakes";
  for (GameObject* c : {c1, c2}) {
    auto* cl = c->GetComponent<Cluster>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->_fuse, 1.5f);
    ASSERT_EQ(cl->_pellets.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      Pellet* p = cl->_pellets[size_t(i)].Get();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->_index, i);
      // A reference still aimed at the template's pellet would pass the index check above but fail
      // here, because its parent would be the template root.
      EXPECT_EQ(p->transform()->parent(), c->transform());
      // "." was written on the child, yet it means the root of the template file, not the object
      // that holds the component.
      EXPECT_EQ(p->_root.Get(), c);
    }
  }
  EXPECT_NEAR(c1->transform()->position().y, 2, 1e-5f);
  EXPECT_NEAR(c2->transform()->position().z, 9, 1e-5f);
  EXPECT_NEAR(c1->transform()->eulerAngles().y, 90, 1e-3f);
}

// Each case damages one thing. The load must return null, name the file, the object or field at
// fault in its last log line, and leave no objects behind.
TEST(Assets, DamagedTemplateGivesOneClearErrorAndNothing) {
  struct Case {
    const char* _name;
    std::string _text;
    std::vector<std::string> _mentions;  // parts of the one error line besides the file name
  };
  std::vector<Case> cases = {
      {"bad JSON", R"({"name": "A", "components": [)", {"not valid JSON"}},
      {"unknown component",
       R"({"name": "A", "components": [{"type": "NoSuchThing"}]})",
       {"unknown component type 'NoSuchThing'", "object 'A'"}},
      {"wrong field type",
       R"({"name": "A", "components": [{"type": "TestCluster", "fuse": "soon"}]})",
       {"field 'fuse'", "expected a number", "TestCluster"}},
      {"unknown field",
       R"({"name": "A", "components": [{"type": "TestCluster", "fusee": 1}]})",
       {"field 'fusee'", "no such field"}},
      {"wrong vector size",
       R"({"name": "A", "components": [{"type": "TestCluster", "offset": [1, 2]}]})",
       {"field 'offset'", "3 numbers"}},
      {"unknown object member", R"({"name": "A", "nmae": "B"})", {"'nmae'", "unknown member"}},
      {"reference to nothing",
       R"({"name": "A", "components": [{"type": "TestCluster", "pellets": ["Nope"]}]})",
       {"field 'pellets'", "\"Nope\""}},
      {"error deep in a child",
       R"({"name": "A", "children": [{"name": "B", "children": [
         {"name": "C", "components": [{"type": "TestPellet", "index": 1.5}]}]}]})",
       {"object 'A/B/C'", "field 'index'", "expected an integer"}},
      {"missing nested template",
       R"({"name": "A", "children": [{"template": "Nowhere"}]})",
       {"object 'A/Nowhere'", "field 'template'", "\"Nowhere\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._name);
    // A new folder and harness for each case, because they all write the same asset name "Broken"
    // and the object counts below must start at zero.
    AssetDir a;
    std::string file = a.Write("Broken", c._text);
    engine::LogCapture log;
    EXPECT_EQ(engine::Resources::Load<GameObject>("Broken"), nullptr);
    // A missing nested template logs its own "no template" line first; the file's error is the last.
    ASSERT_GE(log.Count(engine::LogLevel::Error), 1);
    // The second line is allowed for the nested template case, where the inner load and the outer
    // file each report.
    EXPECT_LE(log.Count(engine::LogLevel::Error), 2);
    // The last entry is taken because the file's own error comes after any nested one.
    const std::string& line = log.Entries().back()._text;
    EXPECT_NE(line.find(file), std::string::npos) << line;
    for (const std::string& m : c._mentions) EXPECT_NE(line.find(m), std::string::npos) << m << " in: " << line;
    // In the A/B/C case the fault sits three levels down, so whatever was built for the outer
    // objects has to be removed too.
    EXPECT_EQ(a._h.Engine().TemplateScene().ObjectCount(), 0u) << "no half-built template is left";
    EXPECT_EQ(a._h.Engine().ActiveScene().ObjectCount(), 0u);
  }
}

TEST(Assets, DataAssetsLoadOrFailClearly) {
  struct Case {
    const char* _name;
    std::string _text;
    std::vector<std::string> _mentions;  // empty: loads
  };
  std::vector<Case> cases = {
      {"good", R"({"count": 3, "weights": [0.5, 1], "title": "标题"})", {}},
      {"bad JSON", R"({"count": 3,,})", {"not valid JSON"}},
      {"wrong field type", R"({"count": "three"})", {"field 'count'", "expected an integer"}},
      {"unknown field", R"({"count": 3, "cuont": 4})", {"field 'cuont'", "no such field in Tuning"}},
      {"bad list element", R"({"weights": [0.5, "heavy"]})", {"element 1", "field 'weights'"}},
      {"not an object", R"([1, 2])", {"expected an object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._name);
    AssetDir a;
    std::string file = a.Write("Config/Tuning", c._text);
    engine::LogCapture log;
    // A failed load gives an empty pointer, not a Tuning filled with its defaults.
    std::shared_ptr<Tuning> t = engine::Resources::Load<Tuning>("Config/Tuning");
    // An empty list marks the case that must load; the continue below then skips the checks for
    // failures.
    if (c._mentions.empty()) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->_count, 3);
      // Exact comparison is fine here, since 0.5 and 1 have exact float values.
      EXPECT_EQ(t->_weights, (std::vector<float>{0.5f, 1}));
      EXPECT_EQ(t->_title, "标题");
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
      continue;
    }
    EXPECT_EQ(t, nullptr);
    // Exactly one line is required here, unlike templates, since none of these files refers to
    // another asset.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Entries().back()._text;
    EXPECT_NE(line.find(file), std::string::npos) << line;
    for (const std::string& m : c._mentions) EXPECT_NE(line.find(m), std::string::npos) << m << " in: " << line;
  }
  // A new folder without the file, so this covers a missing asset instead of a damaged one.
  AssetDir a;
  engine::LogCapture log;
  EXPECT_EQ(engine::Resources::Load<Tuning>("Config/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Config/Missing"));
}

// One bad root must not stop the others from being built, but it does make the load report
// failure.
TEST(Assets, SceneFileBuildsItsRootsAndSkipsBrokenOnes) {
  AssetDir a;
  a.Write("Bombs/Cluster", kGoodCluster);
  // The first root copies a template and overrides its name and position, the second cannot be
  // built, and the third is written out in place and marked to survive scene changes.
  a.Write("Scenes/Test", R"({"roots": [
    {"template": "Bombs/Cluster", "name": "Left", "position": [-1, 0, 0]},
    {"name": "Broken", "components": [{"type": "NoSuchThing"}]},
    {"name": "Manager", "dontDestroyOnLoad": true, "children": [{"name": "Canvas"}]}
  ]})");
  g_awakes = 0;
  EXPECT_FALSE(a._h.LoadScene("Scenes/Test")) << "one root failed";
  GameObject* left = a._h.Find("Left");
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->activeInHierarchy());
  // The scene's -1 replaces the x of 1 stored in the template.
  EXPECT_NEAR(left->transform()->position().x, -1, 1e-5f);
  EXPECT_EQ(left->GetComponent<Cluster>()->_pellets[0]->transform()->parent(), left->transform());
  // Only P0 wakes: P1 is inactive, and the template itself does not count.
  EXPECT_EQ(g_awakes, 1);
  EXPECT_EQ(a._h.Find("Broken"), nullptr);
  ASSERT_NE(a._h.Find("Manager/Canvas"), nullptr);

  // Loading it again replaces the scene but keeps the object marked to survive.
  EXPECT_FALSE(a._h.LoadScene("Scenes/Test"));
  int managers = 0, lefts = 0;
  for (engine::Transform* r : a._h.Engine().ActiveScene().Roots()) {
    // The comparison gives a bool, which adds 1 for a match and 0 otherwise.
    managers += r->gameObject()->name() == "Manager";
    lefts += r->gameObject()->name() == "Left";
  }
  // The surviving Manager from the first load plus the new one give 2. Left is not marked, so the
  // old one goes and only the new one is counted.
  EXPECT_EQ(managers, 2);
  EXPECT_EQ(lefts, 1);
  EXPECT_FALSE(a._h.LoadScene("Scenes/Missing"));
}
