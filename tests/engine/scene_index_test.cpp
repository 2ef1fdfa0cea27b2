// The frame's lists and the scene's indexes: the frame visits only what steps every frame, and
// lookups by type and tag answer as a walk of the hierarchy would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {
namespace {

constexpr float kStepDt = 1 / 60.f;

struct Quiet : Component {};  // no per-frame work
struct Stepper : Component {
  int updates = 0, lates = 0;
  void Update(float) override { ++updates; }
  void LateUpdate(float) override { ++lates; }
};
struct OnlyLate : Component {
  int lates = 0;
  void LateUpdate(float) override { ++lates; }
};
struct Tagged {
  virtual ~Tagged() = default;
};
struct TaggedStepper : Stepper, Tagged {};

class SceneIndexTest : public ::testing::Test {
 protected:
  Runtime rt{{nullptr, ::testing::TempDir() + "/scene-index", 1}};
  Scene& scene = rt.GetScene();

  // Two roots and a child of the first, each with a component: what the epochs' steps change.
  struct Tree {
    GameObject *a, *b, *child;
    Quiet *qb, *qc;
  };
  Tree MakeTree() {
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    a->AddComponent<Quiet>();
    Quiet* qb = b->AddComponent<Quiet>();
    GameObject* child = scene.CreateObject("C", a);
    return {a, b, child, qb, child->AddComponent<Quiet>()};
  }
  struct Step {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
};

TEST_F(SceneIndexTest, OnlyComponentsWithPerFrameWorkStayOnTheFrameLists) {
  for (int i = 0; i < 50; ++i) scene.CreateObject("Q")->AddComponent<Quiet>();
  auto* s = scene.CreateObject("S")->AddComponent<Stepper>();
  auto* late = scene.CreateObject("L")->AddComponent<OnlyLate>();
  rt.Tick(kStepDt);
  rt.Tick(kStepDt);
  EXPECT_EQ(scene.Updates().size(), 1u);      // the stepper
  EXPECT_EQ(scene.LateUpdates().size(), 2u);  // the stepper and OnlyLate
  EXPECT_EQ(scene.Starts().size(), 0u);
  EXPECT_EQ(s->updates, 2);
  EXPECT_EQ(late->lates, 2);

  // Off while disabled or inactive, back when on again; gone with the object.
  s->SetEnabled(false);
  rt.Tick(kStepDt);
  s->SetEnabled(true);
  s->gameObject()->SetActive(false);
  rt.Tick(kStepDt);
  s->gameObject()->SetActive(true);
  rt.Tick(kStepDt);
  EXPECT_EQ(s->updates, 3);
  EXPECT_EQ(s->lates, 3);
  scene.Destroy(s->gameObject());
  rt.Tick(kStepDt);
  rt.Tick(kStepDt);  // its place is closed by the next pass
  EXPECT_EQ(scene.Updates().size(), 0u);
  EXPECT_EQ(scene.LateUpdates().size(), 1u);
}

TEST_F(SceneIndexTest, AComponentAddedDuringUpdateStartsAndStepsFromTheNextFrame) {
  Stepper* added = nullptr;
  struct Spawner : Component {
    std::function<void()> fn;
    void Update(float) override {
      if (fn) fn();
      fn = nullptr;
    }
  };
  auto* spawner = scene.CreateObject("Spawner")->AddComponent<Spawner>();
  rt.Tick(kStepDt);
  spawner->fn = [&] { added = scene.CreateObject("New")->AddComponent<Stepper>(); };
  rt.Tick(kStepDt);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->updates, 0);
  EXPECT_EQ(added->lates, 0);
  rt.Tick(kStepDt);
  EXPECT_EQ(added->updates, 1);
  EXPECT_EQ(added->lates, 1);
}

TEST_F(SceneIndexTest, ALevelsWorthOfNewcomersStepsInHierarchyOrder) {
  // Created across ten parents in turn, so creation order is not the hierarchy's.
  std::vector<Component*> stepped;
  struct Recorder : Component {
    std::vector<Component*>* out = nullptr;
    void Update(float) override { out->push_back(this); }
  };
  std::vector<GameObject*> parents;
  for (int i = 0; i < 10; ++i) parents.push_back(scene.CreateObject("P" + std::to_string(i)));
  for (int i = 0; i < 3000; ++i)
    scene.CreateObject("R", parents[static_cast<size_t>(i % 10)])->AddComponent<Recorder>()->out = &stepped;
  parents[3]->SetActive(false);
  rt.Tick(kStepDt);
  auto expected = scene.FindObjectsOfType<Recorder>();
  ASSERT_EQ(expected.size(), 2700u);
  EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), expected.begin(), expected.end()));
  // Back on, the inactive ones rejoin in their place.
  parents[3]->SetActive(true);
  stepped.clear();
  rt.Tick(kStepDt);
  expected = scene.FindObjectsOfType<Recorder>();
  EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), expected.begin(), expected.end()));
}

TEST_F(SceneIndexTest, NewcomersCrowdingEveryListAtOnceKeepHierarchyOrderInEachPhase) {
  struct Recorder : Component {
    std::vector<Component*>* starts = nullptr;
    std::vector<Component*>* updates = nullptr;
    std::vector<Component*>* lates = nullptr;
    void Start() override { starts->push_back(this); }
    void Update(float) override { updates->push_back(this); }
    void LateUpdate(float) override { lates->push_back(this); }
  };
  struct Spawner : Component {
    std::function<void()> fn;
    void Update(float) override {
      if (fn) fn();
      fn = nullptr;
    }
  };
  std::vector<Component*> starts, updates, lates;
  std::set<Component*> fresh;  // spawned since the last check: only they start
  std::vector<GameObject*> parents;
  for (int i = 0; i < 10; ++i) parents.push_back(scene.CreateObject("P" + std::to_string(i)));
  auto spawn = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto* r = scene.CreateObject("R", parents[static_cast<size_t>(i % 10)])->AddComponent<Recorder>();
      r->starts = &starts;
      r->updates = &updates;
      r->lates = &lates;
      fresh.insert(r);
    }
  };
  auto expectHierarchyOrder = [&](const char* when) {
    SCOPED_TRACE(when);
    auto expected = scene.FindObjectsOfType<Recorder>();
    std::vector<Component*> want(expected.begin(), expected.end());
    std::vector<Component*> wantStarts;
    std::copy_if(want.begin(), want.end(), std::back_inserter(wantStarts), [&](Component* c) { return fresh.count(c) > 0; });
    EXPECT_EQ(starts, wantStarts);
    EXPECT_EQ(updates, want);
    EXPECT_EQ(lates, want);
    fresh.clear();
    starts.clear();
    updates.clear();
    lates.clear();
  };
  // Before the frame: every list is crowded at its first pass.
  spawn(1500);
  rt.Tick(kStepDt);
  expectHierarchyOrder("made before the frame");
  // Halfway through a frame (as a level built by a routine): the late list is crowded first
  // and the others are put in order with it, for the next frame.
  auto* spawner = scene.CreateObject("Spawner")->AddComponent<Spawner>();
  rt.Tick(kStepDt);
  spawner->fn = [&] { spawn(1500); };
  rt.Tick(kStepDt);
  starts.clear();
  updates.clear();
  lates.clear();
  rt.Tick(kStepDt);
  expectHierarchyOrder("made during an update");
}

TEST_F(SceneIndexTest, FindObjectsOfTypeAnswersInHierarchyOrder) {
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B");
  auto* a1 = scene.CreateObject("A1", a);
  auto* off = scene.CreateObject("Off", b);
  auto* sa = a->AddComponent<TaggedStepper>();
  auto* sb = b->AddComponent<Stepper>();
  auto* sa1 = a1->AddComponent<Stepper>();
  auto* soff = off->AddComponent<Stepper>();
  off->SetActive(false);
  auto* gone = scene.CreateObject("Gone")->AddComponent<Stepper>();
  scene.Destroy(gone);  // queued: no longer found

  using List = std::vector<Stepper*>;
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(), (List{sa, sa1, sb}));
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(true), (List{sa, sa1, sb, soff}));
  // Moves change the order; an interface is found through the component that has it.
  b->SetAsFirstSibling();
  a1->SetParent(b);
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(true), (List{sb, soff, sa1, sa}));
  EXPECT_EQ(scene.FindObjectsOfType<Tagged>(), (std::vector<Tagged*>{static_cast<Tagged*>(sa)}));
  EXPECT_EQ(scene.FindObjectOfType<Quiet>(), nullptr);
}

TEST_F(SceneIndexTest, FindWithTagFollowsTagsActivityAndRemoval) {
  auto* first = scene.CreateObject("First");
  auto* second = scene.CreateObject("Second");
  second->SetTag("Camera");
  first->SetTag("Camera");
  EXPECT_EQ(scene.FindWithTag("Camera"), first);  // hierarchy order, not tagging order
  first->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("Camera"), second);
  second->SetTag("Other");
  EXPECT_EQ(scene.FindWithTag("Camera"), nullptr);
  EXPECT_EQ(scene.FindAllWithTag("Other"), (std::vector<GameObject*>{second}));
  scene.Destroy(second);
  rt.Tick(kStepDt);
  EXPECT_TRUE(scene.FindAllWithTag("Other").empty());
  EXPECT_EQ(scene.FindWithTag("Untagged"), nullptr);  // the inactive one is all that is left
}

TEST_F(SceneIndexTest, FindByNameFollowsRenamesActivityAndRemoval) {
  // Many objects share a name (the markers of every cell): removing one keeps the others found.
  auto* a = scene.CreateObject("Cell");
  auto* b = scene.CreateObject("Cell");
  auto* c = scene.CreateObject("Cell");
  auto* inner = scene.CreateObject("Cell", a);
  using List = std::vector<GameObject*>;
  EXPECT_EQ(scene.FindAllNamed("Cell"), (List{a, inner, b, c}));
  c->SetAsFirstSibling();
  EXPECT_EQ(scene.FindAllNamed("Cell"), (List{c, a, inner, b}));
  scene.Destroy(c);
  rt.Tick(kStepDt);
  EXPECT_EQ(scene.FindAllNamed("Cell"), (List{a, inner, b}));
  EXPECT_EQ(scene.Find("Cell"), a);
  a->SetActive(false);
  EXPECT_EQ(scene.Find("Cell"), b) << "below an inactive object nothing is found";
  b->SetName("Renamed");
  EXPECT_EQ(scene.Find("Cell"), nullptr);
  EXPECT_EQ(scene.FindAllNamed("Cell"), (List{a, inner}));
  EXPECT_EQ(scene.Find("Renamed"), b);
  scene.Destroy(a);
  rt.Tick(kStepDt);
  EXPECT_TRUE(scene.FindAllNamed("Cell").empty());
}

// A list kept in hierarchy order with the order epoch holds exactly while the epoch stands: every
// change to what FindObjectsOfType answers (with inactive objects) moves it, and nothing else does.
TEST_F(SceneIndexTest, TheOrderEpochMovesWithEveryChangeOfTheTypeOrder) {
  auto [a, b, child, qb, qc] = MakeTree();
  const std::vector<Step> steps = {
      {"a component added", [&] { b->AddComponent<Stepper>(); }, true},
      {"an object put first", [&] { b->SetAsFirstSibling(); }, true},
      {"an object put last", [&] { b->SetAsLastSibling(); }, true},
      {"a new parent", [&] { child->SetParent(b); }, true},
      {"a component destroyed", [&] { scene.Destroy(qc); scene.FlushDestroyed(); }, true},
      {"an object deactivated", [&] { a->SetActive(false); }, false},
      {"a frame", [&] { rt.Tick(kStepDt); }, false},
  };
  for (const Step& step : steps) {
    const std::vector<Quiet*> before = scene.FindObjectsOfType<Quiet>(true);
    const long long epoch = scene.OrderEpoch();
    step.change();
    EXPECT_EQ(scene.OrderEpoch() != epoch, step.moves) << step.what;
    if (!step.moves) {
      EXPECT_EQ(scene.FindObjectsOfType<Quiet>(true), before) << step.what;
    }
  }
  // Another scene never shares a number with this one.
  Scene other;
  EXPECT_NE(other.OrderEpoch(), scene.OrderEpoch());
}

// The same for what FindObjectsOfType answers without inactive objects: while neither the order
// nor the activity epoch moves, the answer stands.
TEST_F(SceneIndexTest, TheActivityEpochMovesWithEveryChangeOfWhatIsActive) {
  auto [a, b, child, qb, qc] = MakeTree();
  const std::vector<Step> steps = {
      {"a parent deactivated", [&] { a->SetActive(false); }, true},
      {"a child deactivated under it", [&] { child->SetActive(false); }, true},
      {"the parent activated again", [&] { a->SetActive(true); }, true},
      {"the child activated again", [&] { child->SetActive(true); }, true},
      {"active again, already active", [&] { child->SetActive(true); }, false},
      {"a component disabled", [&] { qb->SetEnabled(false); }, false},
      {"a component queued for removal", [&] { scene.Destroy(qc); }, true},
      {"a frame", [&] { rt.Tick(kStepDt); }, false},
  };
  for (const Step& step : steps) {
    const std::vector<Quiet*> before = scene.FindObjectsOfType<Quiet>(false);
    const long long order = scene.OrderEpoch(), activity = scene.ActivityEpoch();
    step.change();
    const bool moved = scene.OrderEpoch() != order || scene.ActivityEpoch() != activity;
    EXPECT_EQ(scene.ActivityEpoch() != activity, step.moves) << step.what;
    if (!moved) {
      EXPECT_EQ(scene.FindObjectsOfType<Quiet>(false), before) << step.what;
    }
  }
  Scene other;
  EXPECT_NE(other.ActivityEpoch(), scene.ActivityEpoch());
}

}  // namespace
}  // namespace engine
