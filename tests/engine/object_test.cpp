/*
 * Fixes which callbacks a Runtime gives to the components of its scene, in what order and in which
 * frame, and how objects are found, copied, reparented and destroyed. A Probe writes its callbacks
 * with the frame number into a list; the tests drive frames with Tick and compare that list as a
 * whole, so a missing, extra or misplaced call fails. Activation calls back at once, whereas
 * Destroy leaves its target in place until the end of the frame. Logs have to live longer than the
 * runtime, since its teardown still calls into the components.
 */
#include "engine/object.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "tests/support/log_capture.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;
constexpr float kDt = 1 / 60.f;

// Records its callbacks as "<frame> <id>.<callback>" into a shared log. Update and LateUpdate
// are recorded only when perFrame is set, so the lifecycle lines stay readable.
class Probe : public Component {
 public:
  // A null log is allowed and makes the probe silent, which suits an object that only drives a
  // test.
  Probe(Lines* log, std::string id, bool perFrame = false)
      : log_(log), id_(std::move(id)), perFrame_(perFrame) {}
  // Optional actions, run after the callback has been recorded and skipped while empty. onUpdate
  // and onLateUpdate run even when perFrame is false, so a probe can act during a frame without
  // filling the log.
  std::function<void()> onUpdate, onDisable, onDestroy, onLateUpdate;

  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update(float) override {
    if (perFrame_) Rec("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate(float) override {
    if (perFrame_) Rec("LateUpdate");
    if (onLateUpdate) onLateUpdate();
  }
  void OnDisable() override {
    Rec("OnDisable");
    if (onDisable) onDisable();
  }
  void OnDestroy() override {
    Rec("OnDestroy");
    if (onDestroy) onDestroy();
  }

 private:
  void Rec(const char* what) {
    // The frame number is a static shared by all runtimes. The expected lines rely on it being 0
    // between the creation of a runtime and its first Tick.
    if (log_) log_->push_back(std::to_string(Time::frameCount) + " " + id_ + "." + what);
  }
  Lines* log_;
  std::string id_;
  bool perFrame_;
};

using tw_test::LogCapture;

class ObjectTest : public ::testing::Test {
 protected:
  Lines log;  // outlives the runtime, whose end still calls OnDestroy
  Runtime rt{{nullptr, ::testing::TempDir() + "/object", 1}};
  Scene& scene = rt.GetScene();

  Probe* Add(const std::string& id, GameObject* parent = nullptr, bool perFrame = false) {
    // The id names both the object and its probe. AddComponent hands its arguments on to the
    // constructor of Probe. The returned pointer is good only until the component is destroyed.
    return scene.CreateObject(id, parent)->AddComponent<Probe>(&log, id, perFrame);
  }
  // Leaves the log empty, so each comparison covers just what happened since the one before.
  Lines Take() { return std::exchange(log, {}); }
  Lines TickAndTake() {
    rt.Tick(kDt);
    return Take();
  }
};

TEST_F(ObjectTest, SceneObjectsAllAwakeBeforeAnyStartAndStartComesBeforeTheFirstUpdate) {
  Probe* a = Add("A", nullptr, true);
  Add("B", a->gameObject(), true);
  Add("C", nullptr, true);
  // Nothing has ticked yet: Awake and OnEnable run inside AddComponent, one object after the
  // other, which is why the frame is 0.
  EXPECT_EQ(Take(), (Lines{"0 A.Awake", "0 A.OnEnable", "0 B.Awake", "0 B.OnEnable", "0 C.Awake",
                           "0 C.OnEnable"}));
  // Within a frame the phases do not mix: Start runs for the whole scene, then Update, then
  // LateUpdate.
  EXPECT_EQ(TickAndTake(), (Lines{"1 A.Start", "1 B.Start", "1 C.Start", "1 A.Update", "1 B.Update",
                                  "1 C.Update", "1 A.LateUpdate", "1 B.LateUpdate",
                                  "1 C.LateUpdate"}));
  EXPECT_EQ(TickAndTake(), (Lines{"2 A.Update", "2 B.Update", "2 C.Update", "2 A.LateUpdate",
                                  "2 B.LateUpdate", "2 C.LateUpdate"}));
}

// Each case sets up objects before the first frame, then acts from the Update of a driver
// object (the first in the scene) in frame 2; the lines of frames 2 and 3 are compared.
TEST_F(ObjectTest, LifecycleTransitions) {
  // What one case works with. The probes are kept by id, so that act can reach what setup has
  // made.
  struct World {
    Scene& scene;
    Lines& log;
    std::map<std::string, Probe*> p;
    // at() throws for an id that no case has stored, so a mistyped id does not turn into a null
    // pointer.
    GameObject* Obj(const std::string& id) { return p.at(id)->gameObject(); }
    Probe* Add(const std::string& id, GameObject* parent = nullptr, bool perFrame = false) {
      return p[id] = scene.CreateObject(id, parent)->AddComponent<Probe>(&log, id, perFrame);
    }
  };
  // setup runs before the first frame and act once in frame 2. expected holds the lines of frames
  // 2 and 3 and nothing from earlier.
  struct Case {
    const char* what;
    std::function<void(World&)> setup;
    std::function<void(World&)> act;
    Lines expected;
  };
  const Case cases[] = {
      {"a component added during Update awakes at once and starts next frame",
       [](World& w) { w.scene.CreateObject("X"); },
       [](World& w) { w.scene.Find("X")->AddComponent<Probe>(&w.log, "N", true); },
       {"2 N.Awake", "2 N.OnEnable", "3 N.Start", "3 N.Update", "3 N.LateUpdate"}},
      {"deactivating a parent disables its children",
       [](World& w) { w.Add("C", w.Add("P")->gameObject()); },
       [](World& w) { w.Obj("P")->SetActive(false); },
       {"2 P.OnDisable", "2 C.OnDisable"}},
      {"re-activation enables again without a second Awake or Start",
       [](World& w) { w.Add("C", w.Add("P")->gameObject()); },
       [](World& w) {
         // Both calls happen within one Update and take effect at once, so parent and child are
         // disabled before either is enabled again.
         w.Obj("P")->SetActive(false);
         w.Obj("P")->SetActive(true);
       },
       {"2 P.OnDisable", "2 C.OnDisable", "2 P.OnEnable", "2 C.OnEnable"}},
      {"a child that is inactive itself stays quiet when its parent comes back",
       [](World& w) {
         w.Add("C", w.Add("P")->gameObject());
         // This OnDisable falls into frame 0 and is cleared before the comparison. From then on C
         // is off by itself, so switching P changes nothing for it.
         w.Obj("C")->SetActive(false);
       },
       [](World& w) {
         w.Obj("P")->SetActive(false);
         w.Obj("P")->SetActive(true);
       },
       {"2 P.OnDisable", "2 P.OnEnable"}},
      {"an object created inactive awakes at its first activation and starts next frame",
       [](World& w) {
         auto* x = w.scene.CreateObject("X");
         // The object has to be inactive before the component is added, or Awake would already run
         // inside AddComponent.
         x->SetActive(false);
         w.p["N"] = x->AddComponent<Probe>(&w.log, "N");
       },
       [](World& w) { w.Obj("N")->SetActive(true); },
       {"2 N.Awake", "2 N.OnEnable", "3 N.Start"}},
      {"a disabled component gets OnDisable and no more Updates",
       [](World& w) { w.Add("N", nullptr, true); },
       [](World& w) { w.p["N"]->SetEnabled(false); },
       {"2 N.OnDisable"}},
      {"a component enabled for the first time after the start phase starts next frame",
       [](World& w) { w.Add("N", nullptr, true)->SetEnabled(false); },
       [](World& w) { w.p["N"]->SetEnabled(true); },
       {"2 N.OnEnable", "3 N.Start", "3 N.Update", "3 N.LateUpdate"}},
      {"a destroyed object runs to the end of the frame, then OnDisable and OnDestroy",
       [](World& w) {
         w.Add("N", nullptr, true);
         w.Add("M", nullptr, true);
       },
       [](World& w) { w.scene.Destroy(w.Obj("N")); },
       {"2 N.Update", "2 M.Update", "2 N.LateUpdate", "2 M.LateUpdate", "2 N.OnDisable",
        "2 N.OnDestroy", "3 M.Update", "3 M.LateUpdate"}},
      {"destroying a parent destroys its children",
       [](World& w) { w.Add("C", w.Add("P")->gameObject()); },
       [](World& w) { w.scene.Destroy(w.Obj("P")); },
       {"2 P.OnDisable", "2 P.OnDestroy", "2 C.OnDisable", "2 C.OnDestroy"}},
      {"destroying a parent and its child in one frame calls each OnDestroy once",
       [](World& w) { w.Add("C", w.Add("P")->gameObject()); },
       [](World& w) {
         // The order of the two calls shows in the log: C goes first here, and taking P down
         // afterwards must not destroy C again.
         w.scene.Destroy(w.Obj("C"));
         w.scene.Destroy(w.Obj("P"));
       },
       {"2 C.OnDisable", "2 C.OnDestroy", "2 P.OnDisable", "2 P.OnDestroy"}},
      {"destroy twice is harmless",
       [](World& w) { w.Add("N"); },
       [](World& w) {
         w.scene.Destroy(w.Obj("N"));
         // The object is still there at this point, already due for destruction, so the second
         // call must not queue its callbacks again.
         w.scene.Destroy(w.Obj("N"));
       },
       {"2 N.OnDisable", "2 N.OnDestroy"}},
      {"destroying a component leaves its object",
       [](World& w) { w.Add("N", nullptr, true); },
       [](World& w) { w.scene.Destroy(w.p["N"]); },
       {"2 N.Update", "2 N.LateUpdate", "2 N.OnDisable", "2 N.OnDestroy"}},
      {"a disabled component is destroyed without a second OnDisable",
       [](World& w) { w.Add("N")->SetEnabled(false); },
       [](World& w) { w.scene.Destroy(w.Obj("N")); },
       {"2 N.OnDestroy"}},
      {"an object that never was active gets no OnDestroy (it never woke)",
       [](World& w) {
         auto* x = w.scene.CreateObject("X");
         // OnDestroy is the counterpart of Awake. N sits on an object that is never switched on,
         // so it gets neither of them.
         x->SetActive(false);
         w.p["N"] = x->AddComponent<Probe>(&w.log, "N");
       },
       [](World& w) { w.scene.Destroy(w.Obj("N")); },
       {}},
      {"Destroy inside OnDestroy of another object is handled in the same frame",
       [](World& w) {
         w.Add("N");
         w.Add("M");
         // M is destroyed while the end of frame 2 is already busy with N, so that step has to go
         // on until no new requests are left. The hook refers to w, which is gone before the
         // runtime is; it is safe to keep here because N is destroyed while w still exists.
         w.p["N"]->onDestroy = [&w] { w.scene.Destroy(w.Obj("M")); };
       },
       [](World& w) { w.scene.Destroy(w.Obj("N")); },
       {"2 N.OnDisable", "2 N.OnDestroy", "2 M.OnDisable", "2 M.OnDestroy"}},
      {"an OnDestroy that destroys its own parent takes the parent down too",
       [](World& w) {
         w.Add("C", w.Add("P")->gameObject());
         // P becomes due while its own child is being taken down. C must then not be destroyed a
         // second time as part of P.
         w.p["C"]->onDestroy = [&w] { w.scene.Destroy(w.Obj("P")); };
       },
       [](World& w) { w.scene.Destroy(w.Obj("C")); },
       {"2 C.OnDisable", "2 C.OnDestroy", "2 P.OnDisable", "2 P.OnDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the runtime so that it is destroyed after it: probes still alive at the end
    // of a case write their last lines here.
    Lines lines;
    Runtime local({nullptr, ::testing::TempDir() + "/object-cases", 1});
    World w{local.GetScene(), lines, {}};
    // Created before setup runs, so it comes first in the scene and its Update precedes the others
    // in frame 2. That is why a destroyed N can still show an Update in that frame.
    auto* driver = w.scene.CreateObject("Driver")->AddComponent<Probe>(nullptr, "D");
    driver->onUpdate = [&] {
      // The frame count goes up with each Tick, so this acts in the second one and stays idle in
      // the third.
      if (Time::frameCount == 2) c.act(w);
    };
    c.setup(w);
    // Frame 1 uses up the Start calls of whatever setup has made; clearing the log then leaves
    // nothing but the effects of act and ordinary updates.
    local.Tick(kDt);
    lines.clear();
    local.Tick(kDt);
    local.Tick(kDt);
    EXPECT_EQ(lines, c.expected);
  }
}

TEST_F(ObjectTest, ADestroyedObjectIsSeenLaterInTheFrameAndIsGoneAfterIt) {
  Probe* victim = Add("Victim");
  Probe* child = Add("Child", victim->gameObject());
  Probe* watcher = Add("Watcher");
  Ref<GameObject> obj = victim->gameObject();
  Ref<Probe> comp = victim;
  Ref<Probe> childRef = child;
  Lines seen;
  auto look = [&](const char* when) {
    // The target has to be reachable in each way: through the references, by name in the scene and
    // as a component of its object. The child counts as well, although Destroy was called for its
    // parent only.
    bool ok = obj && comp && childRef && scene.Find("Victim") == obj.Get() &&
              obj->GetComponent<Probe>() == victim && scene.Find("Child") == child->gameObject();
    seen.push_back(std::string(when) + (ok ? " seen" : " gone"));
  };
  watcher->onUpdate = [&] {
    scene.Destroy(obj.Get());
    look("Update");
  };
  watcher->onLateUpdate = [&] { look("LateUpdate"); };
  // The hook sees the scene before the destroyed objects are removed. Its function refers to
  // locals of this test while rt belongs to the fixture, so it is taken out again below.
  int hook = rt.AddHook(FramePhase::EndOfFrame, [&](float) { look("EndOfFrame"); });
  rt.Tick(kDt);
  rt.RemoveHook(hook);
  // These functions refer to locals too, and the watcher lives on in the fixture's runtime.
  watcher->onUpdate = nullptr;
  watcher->onLateUpdate = nullptr;
  EXPECT_EQ(seen, (Lines{"Update seen", "LateUpdate seen", "EndOfFrame seen"}));
  // From here on the raw pointers victim and child must not be used; the references have turned
  // empty by themselves.
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(scene.Find("Victim"), nullptr);
  EXPECT_EQ(scene.Find("Child"), nullptr);
  EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(ObjectTest, FindSkipsInactiveObjectsAndFollowsPaths) {
  auto* root = scene.CreateObject("Root");
  auto* a = scene.CreateObject("A", root);
  auto* b = scene.CreateObject("B", a);
  auto* hidden = scene.CreateObject("Hidden", root);
  scene.CreateObject("Deep", hidden);
  hidden->SetActive(false);
  EXPECT_EQ(scene.Find("B"), b);
  EXPECT_EQ(scene.Find("Hidden"), nullptr);
  // Deep is active itself, but an inactive parent is enough to hide it from a search of the scene.
  EXPECT_EQ(scene.Find("Deep"), nullptr);
  // A search from an object follows a path of child names split by slashes, starting below that
  // object, while the scene is searched by a single name.
  EXPECT_EQ(root->Find("A/B"), b);
  EXPECT_EQ(root->Find("Hidden"), hidden);  // a path lookup also finds inactive children
  EXPECT_EQ(root->Find("A/C"), nullptr);
  // An empty path does not mean the object itself, and the empty last step in "A/" is not skipped:
  // both find nothing.
  EXPECT_EQ(root->Find(""), nullptr);
  EXPECT_EQ(root->Find("A/"), nullptr);
}

TEST_F(ObjectTest, InstantiateNamesTheCopyAndPutsItUnderTheParent) {
  LogCapture capture;
  // A template is a function that builds the objects and returns the topmost one. Instantiate adds
  // "(Clone)" to that name alone, so the Button inside keeps its own.
  scene.RegisterTemplate("Popup", [](Scene& s, GameObject* parent) {
    auto* g = s.CreateObject("Popup", parent);
    s.CreateObject("Button", g);
    return g;
  });
  // A builder that ignores the parent it is given still ends up under it.
  scene.RegisterTemplate("Loose", [](Scene& s, GameObject*) { return s.CreateObject("Loose"); });
  auto* canvas = scene.CreateObject("Canvas");

  GameObject* a = scene.Instantiate("Popup", canvas);
  GameObject* b = scene.Instantiate("Loose", canvas);
  GameObject* c = scene.Instantiate("Popup");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a->name(), "Popup(Clone)");
  EXPECT_EQ(a->parent(), canvas);
  EXPECT_NE(a->Find("Button"), nullptr);
  EXPECT_EQ(b->name(), "Loose(Clone)");
  EXPECT_EQ(b->parent(), canvas);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(canvas->childCount(), 2u);
  EXPECT_TRUE(capture.errors.empty());

  // An unknown name gives null and one logged error that contains the name, and the canvas gets no
  // new child.
  EXPECT_EQ(scene.Instantiate("Nope", canvas), nullptr);
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("Nope"), std::string::npos);
  EXPECT_EQ(canvas->childCount(), 2u);
}

TEST_F(ObjectTest, GetComponentsInChildrenFollowsHierarchyOrderAndActivity) {
  Probe* root = Add("R");
  Probe* a = Add("A", root->gameObject());
  Probe* a1 = Add("A1", a->gameObject());
  Probe* b = Add("B", root->gameObject());
  b->gameObject()->SetActive(false);
  // Parents come before their children, and a whole branch comes before the next sibling. Inactive
  // objects are left out unless true is passed.
  EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{root, a, a1}));
  EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Probe>(true),
            (std::vector<Probe*>{root, a, a1, b}));
  // The search upward begins at the object itself, so A1 finds its own probe before that of A.
  EXPECT_EQ(a1->gameObject()->GetComponentInParent<Probe>(), a1);
  EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 3u);
}

TEST_F(ObjectTest, SiblingOrderDecidesTheUpdateOrderForRootsAndChildren) {
  Probe* a = Add("A", nullptr, true);
  Probe* b = Add("B", nullptr, true);
  Probe* c = Add("C", nullptr, true);
  auto* parent = scene.CreateObject("P");
  auto* x = scene.CreateObject("X", parent);
  auto* y = scene.CreateObject("Y", parent);
  // Gets the Start calls out of the way, and the Take after it drops them, so the later comparison
  // holds frame 2 alone.
  rt.Tick(kDt);
  Take();
  // The roots go from A, B, C, P to B, C, P, A with this call and to C, B, P, A with the next. P
  // has no probe but still takes a place, which puts A at index 3.
  a->gameObject()->SetAsLastSibling();
  c->gameObject()->SetAsFirstSibling();
  x->SetAsLastSibling();
  EXPECT_EQ(c->gameObject()->SiblingIndex(), 0);
  EXPECT_EQ(a->gameObject()->SiblingIndex(), 3);  // after B and P
  EXPECT_EQ(y->SiblingIndex(), 0);
  EXPECT_EQ(x->SiblingIndex(), 1);
  rt.Tick(kDt);
  EXPECT_EQ(Take(), (Lines{"2 C.Update", "2 B.Update", "2 A.Update", "2 C.LateUpdate",
                           "2 B.LateUpdate", "2 A.LateUpdate"}));
  (void)b;
}

TEST_F(ObjectTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
  Probe* off = Add("Off");
  off->gameObject()->SetActive(false);
  Probe* n = Add("N");
  Take();
  // The callbacks come from SetParent itself, without a Tick, so both lines below carry frame 0.
  n->gameObject()->SetParent(off->gameObject());
  EXPECT_FALSE(n->isActiveAndEnabled());
  n->gameObject()->SetParent(nullptr);
  EXPECT_TRUE(n->isActiveAndEnabled());
  EXPECT_EQ(Take(), (Lines{"0 N.OnDisable", "0 N.OnEnable"}));
  // A loop is refused.
  auto* p = scene.CreateObject("P");
  auto* c = scene.CreateObject("C", p);
  // P would become a child of its own child and the pair would hang off no root. The call changes
  // nothing, so both parents stay as they were.
  p->SetParent(c);
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_EQ(c->parent(), p);
}

// A component that deactivates its object from OnEnable leaves its siblings disabled.
TEST_F(ObjectTest, DeactivationFromOnEnableStopsTheActivation) {
  auto* x = scene.CreateObject("X");
  // Off while the three components are added, so that a single activation later goes through them
  // in order.
  x->SetActive(false);
  Probe* first = x->AddComponent<Probe>(&log, "First");
  struct Closer : Component {
    void OnEnable() override { gameObject()->SetActive(false); }
  };
  x->AddComponent<Closer>();
  Probe* third = x->AddComponent<Probe>(&log, "Third");
  // First is enabled, then Closer switches the object off in the middle of the activation. First
  // gets its matching OnDisable, and Third must not even awake.
  x->SetActive(true);
  EXPECT_FALSE(x->activeSelf());
  EXPECT_EQ(Take(), (Lines{"0 First.Awake", "0 First.OnEnable", "0 First.OnDisable"}));
  EXPECT_FALSE(first->isActiveAndEnabled());
  EXPECT_FALSE(third->isActiveAndEnabled());
  // Every later attempt ends the same way.
  x->SetActive(true);
  // Closer has already switched the object off again, so this call has nothing to do, which is why
  // OnDisable appears once below. Awake is not repeated either.
  x->SetActive(false);
  EXPECT_EQ(Take(), (Lines{"0 First.OnEnable", "0 First.OnDisable"}));
}

// Errors thrown by callbacks are logged, end that call only, and the frame goes on.
TEST_F(ObjectTest, ThrowingCallbacksAreLoggedAndTheOthersStillRun) {
  // Throws in the one callback whose name it was given and does nothing in the others.
  struct Thrower : Component {
    std::string in;
    explicit Thrower(std::string where) : in(std::move(where)) {}
    void Boom(const char* where) {
      if (in == where) throw std::runtime_error(std::string("boom in ") + where);
    }
    void Awake() override { Boom("Awake"); }
    void OnEnable() override { Boom("OnEnable"); }
    void Start() override { Boom("Start"); }
    void Update(float) override { Boom("Update"); }
    void LateUpdate(float) override { Boom("LateUpdate"); }
    void OnDisable() override { Boom("OnDisable"); }
    void OnDestroy() override { Boom("OnDestroy"); }
  };
  for (const char* where :
       {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(where);
    // The capture and the lines stand outside the inner block, so they also receive what the
    // runtime logs and calls while it is torn down.
    LogCapture capture;
    Lines lines;
    {
      Runtime local({nullptr, ::testing::TempDir() + "/object-throw", 1});
      Scene& s = local.GetScene();
      auto* g = s.CreateObject("G");
      // Added before the probe on the same object, so an error that stopped the remaining
      // components would leave gaps in the lines of P.
      g->AddComponent<Thrower>(where);
      g->AddComponent<Probe>(&lines, "P", true);
      auto* sibling = s.CreateObject("S")->AddComponent<Probe>(&lines, "S", true);
      local.Tick(kDt);
      // Off and on again brings up OnDisable and OnEnable, still counted as frame 1. G is then
      // destroyed between frames, so it runs through frame 2 and goes at its end.
      g->SetActive(false);
      g->SetActive(true);
      s.Destroy(g);
      local.Tick(kDt);
      EXPECT_EQ(s.ObjectCount(), 1u);
      EXPECT_TRUE(sibling->isActiveAndEnabled());
    }
    // The list is the same wherever the error was thrown. The last two lines come from the end of
    // the runtime, since S was still alive when the block closed.
    EXPECT_EQ(lines, (Lines{"0 P.Awake", "0 P.OnEnable", "0 S.Awake", "0 S.OnEnable", "1 P.Start",
                            "1 S.Start", "1 P.Update", "1 S.Update", "1 P.LateUpdate",
                            "1 S.LateUpdate", "1 P.OnDisable", "1 P.OnEnable", "2 P.Update",
                            "2 S.Update", "2 P.LateUpdate", "2 S.LateUpdate", "2 P.OnDisable",
                            "2 P.OnDestroy", "2 S.OnDisable", "2 S.OnDestroy"}));
    ASSERT_FALSE(capture.errors.empty());
    // A callback may throw more than once, as OnEnable does through the second activation, so only
    // the first error is checked.
    EXPECT_NE(capture.errors[0].find(std::string("boom in ") + where), std::string::npos)
        << capture.errors[0];
  }
}

TEST_F(ObjectTest, RefsFollowTheirTargetAndCompare) {
  Probe* a = Add("A");
  Ref<Component> base = a;  // a Ref to a base class
  Ref<Probe> same = a;
  Ref<Probe> none;
  EXPECT_TRUE(base);
  EXPECT_TRUE(same == a);
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  Ref<Component> widened = same;
  EXPECT_EQ(widened.Get(), a);
  // Destroys the component and not its object; the references to it hold until the Tick has
  // finished.
  scene.Destroy(a);
  EXPECT_TRUE(same);  // until the end of the frame
  rt.Tick(kDt);
  EXPECT_FALSE(base);
  EXPECT_FALSE(same);
  EXPECT_EQ(same.Get(), nullptr);
  // A reference whose target is gone compares equal to one that was never set, since both stand
  // for null.
  EXPECT_TRUE(same == none);
}

TEST_F(ObjectTest, ATransformsStampMovesWhenItOrAnythingAboveItMovesAndOnlyThen) {
  auto* parent = scene.CreateObject("Parent");
  auto* child = scene.CreateObject("Child", parent);
  auto* other = scene.CreateObject("Other");
  Transform& t = child->transform();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // The cases run in order on the same three objects and build on each other. "Itself set where it
  // is" repeats the position of the case before it, and the last case moves "Other" only because
  // the second one has put it at (1, 2, 3). Reordering or removing a case can change what the
  // later ones should give.
  const Case cases[] = {
      {"the parent set where it is", [&] { parent->transform().SetLocalPosition({}); }, false},
      {"another object moved", [&] { other->transform().SetPosition({1, 2, 3}); }, false},
      {"the parent moved", [&] { parent->transform().SetPosition({0, 0, 1}); }, true},
      {"the parent turned", [&] { parent->transform().SetEulerAngles({0, 90, 0}); }, true},
      {"the parent scaled", [&] { parent->transform().SetLocalScale({2, 2, 2}); }, true},
      {"itself moved", [&] { t.SetLocalPosition({1, 0, 0}); }, true},
      {"itself set where it is", [&] { t.SetLocalPosition({1, 0, 0}); }, false},
      {"put under another parent", [&] { child->SetParent(other, false); }, true},
      {"the old parent moved", [&] { parent->transform().SetPosition({5, 0, 0}); }, false},
      {"the new parent moved", [&] { other->transform().SetPosition({0, 0, 0}); }, true},
  };
  for (const Case& c : cases) {
    const unsigned long long before = t.Stamp();
    c.change();
    // The stamp is only compared with its earlier value. How far it moves is left open, so code
    // that uses it should test for a difference and not for a certain step.
    EXPECT_EQ(t.Stamp() != before, c.moves) << c.what;
  }
}

}  // namespace
}  // namespace engine
