// The behaviour lifecycle, scene loads, routines, the pool and object references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {
namespace {

// Checks when the engine calls behaviour hooks, runs routines, swaps scenes and destroys or reuses
// objects. Recorder components append one entry per hook through this pointer, which the fixture
// aims at its own log for the length of a test. Test bodies push plain markers such as "shown"
// into the same log, so hooks and test actions can be ordered against each other. Each test
// registers a scene or creates loose objects, drives the engine frame by frame, then checks
// journal entries, counters or object state.
std::vector<std::string>* journal = nullptr;

// Writes every hook it gets into the journal as "<tag>.<hook>".
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  std::string tag;
  // Called after the "frame" entry is written, so a marker pushed from here lands behind this
  // object's own frame entry. An empty function is skipped.
  std::function<void(Recorder&)> onFrameDo;
  void note(const char* hook) {
    if (journal) journal->push_back(tag + "." + hook);
  }
  void onCreate() override { note("create"); }
  void onActivate() override { note("activate"); }
  void onDeactivate() override { note("deactivate"); }
  void onStart() override { note("start"); }
  void onFixedStep() override { note("fixed"); }
  void onFrame() override {
    note("frame");
    if (onFrameDo) onFrameDo(*this);
  }
  void onTaken() override { note("taken"); }
  void onReturned() override { note("returned"); }
  void onDestroy() override { note("destroy"); }
  void onTriggerEnter(Collider&) override { note("enter"); }
  void onTriggerStay(Collider&) override { note("stay"); }
  void onTriggerExit(Collider&) override { note("exit"); }
  WICK_CLONEABLE(Recorder)
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = &log;
    engine.log().setQuiet(true);
  }
  // Runs before the fixture's members are destroyed, so a hook called during the engine's
  // destruction finds null and writes nothing.
  void TearDown() override { journal = nullptr; }
  // The default 1/60 s is shorter than the 0.02 s fixed step, so a single default frame on a fresh
  // engine runs no fixed step.
  void frame(float dt = 1.0f / 60.0f) { engine.runFrame(dt, InputState{}); }
  // Journal entries of one tag, in order.
  std::vector<std::string> of(const std::string& tag) const {
    std::vector<std::string> out;
    for (const auto& e : log) {
      // The dot is part of the prefix, so tag "a" takes "a.create" as "create" but not
      // "after.frame". Markers without a dot match no tag.
      if (e.rfind(tag + ".", 0) == 0) out.push_back(e.substr(tag.size() + 1));
    }
    return out;
  }
  // Position of the first entry that matches, even if the hook ran again later. A missing entry
  // gives -1, which compares lower than the position of a present one.
  int index(const std::string& entry) const {
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i] == entry) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<std::string> log;
  Engine engine;
};

TEST_F(LifecycleTest, SceneCreationStepsAllComeBeforeAnyStart) {
  engine.registerScene("S", 0, [](Engine& e) {
    e.createObject("a").addComponent<Recorder>("a");
    GameObject& hidden = e.createObject("b");
    hidden.addComponent<Recorder>("b");
    // The component was added while the object was still active, yet no hook of "b" may appear:
    // hooks have to wait until the scene function has returned.
    hidden.setActive(false);
    GameObject& parent = e.createObject("p");
    e.createObject("c", &parent).addComponent<Recorder>("c");
  });
  engine.loadSceneNow("S");
  // Creation and activation per object in creation order; inactive objects wait.
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.activate", "c.create", "c.activate"}));
  // Exactly one fixed step long, which is why "fixed" is expected once.
  frame(0.02f);
  // Start before the first fixed step, fixed steps before the frame step.
  EXPECT_EQ(of("a"), (std::vector<std::string>{"create", "activate", "start", "fixed", "frame"}));
  EXPECT_LT(index("c.start"), index("a.fixed"));
  EXPECT_TRUE(of("b").empty());
}

TEST_F(LifecycleTest, ActivationAtRunTimeCreatesAtOnceAndStartsInTheNextPass) {
  GameObject* late = nullptr;
  engine.registerScene("S", 0, [&](Engine& e) {
    late = &e.createObject("late");
    late->addComponent<Recorder>("late");
    late->setActive(false);
    auto& t = e.createObject("trigger").addComponent<Recorder>("t");
    t.onFrameDo = [&](Recorder&) {
      if (!late->activeSelf()) {
        late->setActive(true);
        log.push_back("shown");
      }
    };
  });
  engine.loadSceneNow("S");
  frame();
  // onCreate and onActivate run inside setActive; onStart waits for the next pass.
  const int shown = index("shown");
  // Both hooks run inside setActive, before the marker is pushed, so the three entries are
  // neighbours: create, activate, shown.
  EXPECT_EQ(index("late.create"), shown - 2);
  EXPECT_EQ(index("late.activate"), shown - 1);
  EXPECT_EQ(index("late.start"), -1);
  frame();
  EXPECT_GT(index("late.start"), shown);
  late->setActive(false);
  late->setActive(true);
  // A second activation does not create again.
  std::vector<std::string> seen;
  for (const auto& h : of("late")) {
    // How many fixed steps fall into these frames depends on the clock, not on activation, so they
    // are left out of the comparison.
    if (h != "fixed") seen.push_back(h);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"create", "activate", "start", "frame", "deactivate",
                                            "activate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowTheGameClockAndCatchUpIsCapped) {
  engine.registerScene("S", 0, [](Engine& e) { e.createObject("a").addComponent<Recorder>("a"); });
  engine.loadSceneNow("S");
  for (int i = 0; i < 60; ++i) frame(1.0f / 60.0f);
  // One second of frames is 50 fixed steps of 0.02 s.
  EXPECT_EQ(engine.clock().fixedStepCount, 50u);
  const auto before = engine.clock().fixedStepCount;
  frame(2.0f);  // a very slow frame
  // 2.0 s would need 100 steps of 0.02 s; the count must stop at the cap instead.
  EXPECT_EQ(engine.clock().fixedStepCount - before,
            static_cast<uint64_t>(Engine::kMaxFixedStepsPerFrame));
  const auto after = engine.clock().fixedStepCount;
  frame(1.0f / 60.0f);
  // The time beyond the cap is dropped, not carried over. A frame of 1/60 s plus a remainder below
  // 0.02 s has room for one step at most; a kept backlog would show up here as more.
  EXPECT_LE(engine.clock().fixedStepCount - after, 1u);
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrame) {
  GameObject* victim = nullptr;
  engine.registerScene("S", 0, [&](Engine& e) {
    victim = &e.createObject("victim");
    victim->addComponent<Recorder>("v");
    auto& k = e.createObject("killer").addComponent<Recorder>("k");
    k.onFrameDo = [&](Recorder& self) {
      if (GameObject* v = self.engine().find("victim")) {
        self.engine().destroy(*v);
        log.push_back("asked");
      }
    };
  });
  engine.loadSceneNow("S");
  // Taken while the victim is alive: the reference turns false once the object is gone, whereas
  // the raw pointer must not be followed after the frame.
  ObjectRef ref(victim);
  frame();
  EXPECT_FALSE(ref);
  // The victim still ran its frame step in the frame it was destroyed.
  EXPECT_LT(index("v.frame"), index("v.deactivate"));
  EXPECT_LT(index("asked"), index("v.destroy"));
  EXPECT_EQ(engine.findAny("victim"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadAskedInAHandlerTakesEffectAfterTheFrame) {
  engine.registerScene("First", 0, [&](Engine& e) {
    auto& r = e.createObject("one").addComponent<Recorder>("one");
    // "one" is created before "after", so its request comes while "after" still has its frame step
    // to run. That lets the test see that the frame is finished before the swap.
    r.onFrameDo = [&](Recorder& self) {
      self.engine().loadScene("Second");
      log.push_back("requested");
    };
    GameObject& keep = e.createObject("keeper");
    keep.setPersistent(true);
    keep.addComponent<Recorder>("keep");
    e.createObject("after").addComponent<Recorder>("after");
  });
  engine.registerScene("Second", 1,
                       [](Engine& e) { e.createObject("two").addComponent<Recorder>("two"); });
  engine.loadSceneNow("First");
  frame();
  // The objects after the requester still ran in that frame; then the swap happened.
  EXPECT_LT(index("requested"), index("after.frame"));
  EXPECT_LT(index("after.frame"), index("one.destroy"));
  EXPECT_LT(index("one.destroy"), index("two.create"));
  EXPECT_EQ(engine.activeSceneName(), "Second");
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_NE(engine.find("keeper"), nullptr);
  EXPECT_EQ(engine.find("one"), nullptr);
  EXPECT_EQ(index("keep.destroy"), -1);
  // Asked between frames this time and by index: 0 is what First was registered under. The swap
  // again happens within the next frame.
  engine.loadScene(0);
  frame();
  EXPECT_EQ(engine.activeSceneName(), "First");
  std::string names;
  // Objects come in creation order, so the keeper that survived stands ahead of the three objects
  // the reload made. "two" went away with its scene.
  for (GameObject* o : engine.findAllWithTag("Untagged")) names += o->name + " ";
  // The first keeper survived both loads; the reload of First made a second one.
  EXPECT_EQ(names, "keeper one keeper after ");
}

TEST_F(LifecycleTest, RoutinesWaitGameTimeAndEndWithTheirOwner) {
  GameObject& owner = engine.createObject("owner");
  int runs = 0;
  // The callback returns the wait until its next run, and a negative value ends the routine. Here
  // it runs at 0.5, 1.0 and 1.5 s; the 20 further frames reach 2.5 s, so a routine that failed to
  // end would be counted more than three times.
  engine.startRoutine(owner, 0.5f, [&] {
    ++runs;
    return runs < 3 ? 0.5f : -1.0f;
  });
  int frames = 0;
  while (runs == 0) {
    frame(0.1f);
    ++frames;
  }
  EXPECT_EQ(frames, 5);  // 0.5 s of 0.1 s frames
  for (int i = 0; i < 20; ++i) frame(0.1f);
  EXPECT_EQ(runs, 3);

  GameObject& gone = engine.createObject("gone");
  bool ran = false;
  // Due within the first of the five frames below, but its owner is destroyed before any of them
  // runs, so the callback must be dropped.
  engine.after(gone, 0.1f, [&] { ran = true; });
  engine.destroy(gone);
  for (int i = 0; i < 5; ++i) frame(0.1f);
  EXPECT_FALSE(ran);
}

TEST_F(LifecycleTest, PoolActivatesThenNotifiesAndReusesCopies) {
  GameObject& pool = engine.createObject("GamePool");
  auto& p = pool.addComponent<ObjectPool>();
  GameObject& tmpl = engine.createObject("Bomb");
  tmpl.setActive(false);  // templates stay inactive
  // Added after the template was made inactive, so the template itself writes no entries; the
  // "bomb" entries come from a copy.
  tmpl.addComponent<Recorder>("bomb");
  p.addTemplate("Bomb", tmpl, 2);
  // Read after the two warm-up copies exist, so any copy made by a later take would raise the
  // count.
  const uint64_t made = engine.objectsCreated();
  GameObject* a = p.take("Bomb", {1.0f, 2.0f}, 0.5f);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_FLOAT_EQ(a->position().x, 1.0f);
  EXPECT_FLOAT_EQ(a->rotation(), 0.5f);
  frame();
  p.giveBack(*a);
  EXPECT_FALSE(a->activeSelf());
  GameObject* again = p.take(tmpl, {0.0f, 0.0f}, 0.0f);
  EXPECT_EQ(engine.objectsCreated(), made);  // no copies made after warm-up
  EXPECT_EQ(p.extraCopies(), 0);
  EXPECT_EQ(again, a);  // the copy given back is handed out again
  // Reuse repeats activate and taken but not create. On the way back, "returned" comes before
  // "deactivate". No "fixed" shows up because the only frame is shorter than a fixed step.
  EXPECT_EQ(of("bomb"), (std::vector<std::string>{"create", "activate", "taken", "start", "frame",
                                                  "returned", "deactivate", "activate", "taken"}));
}

}  // namespace
}  // namespace wick
