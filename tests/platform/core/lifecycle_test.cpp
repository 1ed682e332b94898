/*
 * Runs the engine frame by frame and checks when objects and components come to life, are found,
 * change state and disappear. Recorder components and JournalSystem append to one shared journal,
 * and a test compares it with the exact sequence it expects. Tests often clear the journal after
 * their setup, so that the comparison covers only the step under test. Outside a scene load,
 * creation, enabling and disabling show up inside the call that causes them, while first runs,
 * updates and destruction need a frame to pass.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/describe.h"
#include "platform/core/engine_system.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

// Notes the end-of-frame hooks of an engine system in the journal.
class JournalSystem : public EngineSystem {
    void render() override { journal().push_back("system.render"); }
    void beforeDestruction() override { journal().push_back("system.beforeDestruction"); }
    void endFrame() override { journal().push_back("system.endFrame"); }
};

class Lifecycle : public EngineTest {
protected:
    // The journal is one static list for the whole process, so entries of an earlier test would
    // otherwise still be in it.
    Lifecycle() { journal().clear(); }
    // The label goes in through the constructor because awake() can run inside addComponent(); set
    // afterwards, it would come too late and the entry would read "r.created".
    GameObject& withRecorder(const std::string& label, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(label, parent);
        o.addComponent<Recorder>(label);
        return o;
    }
};

TEST_F(Lifecycle, SceneLoadCreatesEverythingBeforeAnyFirstRunAndFirstRunPrecedesUpdate) {
    engine.registerScene(0, [this](Engine&) {
        GameObject& a = withRecorder("a");
        withRecorder("b", &a);
        withRecorder("c");
    });
    engine.loadScene(0);
    frames(1);  // the switch happens at the end of this frame
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled", "c.created",
                                                   "c.enabled"}));
    journal().clear();
    // Two blocks are expected, not a first run and an update for each object in turn: start() of c
    // must be over before a has its first update.
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.first run", "b.first run", "c.first run", "a.update", "b.update",
                                                   "c.update"}));
}

TEST_F(Lifecycle, InstantiateRunsCreatedDuringTheCallAndFirstRunBeforeNextUpdate) {
    GameObject& t = engine.createTemplate("T");
    t.addComponent<Recorder>().label = "t";
    engine.createObject("child", &t).addComponent<Recorder>().label = "tc";
    frames(1);
    EXPECT_TRUE(journal().empty()) << "templates never run";

    // The entries read "t" and "tc", not the default "r", so a copy must have its label before its
    // awake() runs. No frame is needed for these four entries.
    engine.instantiate(t);
    EXPECT_EQ(journal(), (std::vector<std::string>{"t.created", "t.enabled", "tc.created", "tc.enabled"}));
    journal().clear();
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"t.first run", "tc.first run", "t.update", "tc.update"}));
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsAncestorsAndDrivesEnableDisable) {
    GameObject& root = withRecorder("root");
    GameObject& mid = withRecorder("mid", &root);
    GameObject& leaf = withRecorder("leaf", &mid);
    journal().clear();

    // The parent is noted before its child, and leaf hears onDisable() although its own flag stays
    // on.
    mid.setActive(false);
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_EQ(journal(), (std::vector<std::string>{"mid.disabled", "leaf.disabled"}));

    // leaf is switched off while mid already keeps it inactive, so the later mid.setActive(true)
    // must not enable it.
    leaf.setActive(false);
    journal().clear();
    mid.setActive(true);
    EXPECT_FALSE(leaf.activeInHierarchy()) << "own flag still off";
    EXPECT_EQ(journal(), (std::vector<std::string>{"mid.enabled"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    GameObject& level = engine.createObject("level");
    level.setActive(false);
    // Added below an inactive parent, the component gets neither awake() nor an update in the two
    // frames that follow; activating the parent then runs awake() and onEnable() within the call.
    withRecorder("stop", &level);
    frames(2);
    EXPECT_TRUE(journal().empty());
    level.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"stop.created", "stop.enabled"}));
}

TEST_F(Lifecycle, FindersSeeActiveObjectsOnly) {
    GameObject& a = engine.createObject("bay");
    a.setTag("ParkingObj");
    GameObject& b = engine.createObject("bay2");
    b.setTag("ParkingObj");
    EXPECT_EQ(engine.findWithTag("ParkingObj"), &a);
    a.setActive(false);
    EXPECT_EQ(engine.findWithTag("ParkingObj"), &b);
    EXPECT_EQ(engine.findAllWithTag("ParkingObj").size(), 1u);
    EXPECT_EQ(engine.find("bay"), nullptr);
    EXPECT_EQ(engine.findPath("/bay"), &a) << "paths find inactive objects too";
}

// forEachWithTag visits what findAllWithTag finds, in whatever order, at every step.
TEST_F(Lifecycle, FindByTagFollowsRetaggingDestructionAndHierarchyOrder) {
    // Both lists are sorted by address so that only their members count; an object visited twice
    // or left out still makes them differ. The const_cast is there because the visitor receives a
    // const reference while findAllWithTag() gives plain pointers.
    auto visited = [&] {
        std::vector<GameObject*> seen;
        engine.forEachWithTag("Player", [&](const GameObject& o) { seen.push_back(const_cast<GameObject*>(&o)); });
        std::vector<GameObject*> found = engine.findAllWithTag("Player");
        std::sort(seen.begin(), seen.end());
        std::sort(found.begin(), found.end());
        return seen == found;
    };
    GameObject& level = engine.createObject("level");
    GameObject& late = engine.createObject("late");
    late.setTag("Player");
    GameObject& early = engine.createObject("early", &level);  // created later, but earlier in the tree
    early.setTag("Player");
    EXPECT_EQ(engine.findWithTag("Player"), &early);
    EXPECT_EQ(engine.findAllWithTag("Player"), (std::vector<GameObject*>{&early, &late}));
    EXPECT_TRUE(visited());
    level.setActive(false);
    EXPECT_EQ(engine.findAllWithTag("Player"), (std::vector<GameObject*>{&late}));
    EXPECT_TRUE(visited()) << "inactive";
    level.setActive(true);
    early.setTag("Untagged");
    EXPECT_EQ(engine.findWithTag("Player"), &late);
    EXPECT_TRUE(visited()) << "retagged";
    // The object still exists until the frame ends, but it must drop out of searches right away.
    engine.destroy(late);
    EXPECT_EQ(engine.findWithTag("Player"), nullptr) << "pending destruction is not found";
    EXPECT_TRUE(visited()) << "pending destruction";
    frames(1);
    GameObject& t = engine.createTemplate("T");
    t.setTag("Player");
    EXPECT_EQ(engine.findWithTag("Player"), nullptr) << "templates are never found";
    EXPECT_TRUE(visited()) << "a template";
    EXPECT_EQ(engine.instantiate(t).tag(), "Player");
    EXPECT_NE(engine.findWithTag("Player"), nullptr);
    EXPECT_TRUE(visited()) << "a copy";
}

TEST_F(Lifecycle, ActiveDescendantsAreTheObjectThenDepthFirst) {
    GameObject& r = engine.createObject("r");
    GameObject& a = engine.createObject("a", &r);
    engine.createObject("a1", &a);
    GameObject& b = engine.createObject("b", &r);
    engine.createObject("b1", &b).setActive(false);
    engine.createObject("c", &r);
    std::vector<std::string> names;
    for (GameObject* o : r.activeDescendants()) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"r", "a", "a1", "b", "c"}));
}

TEST_F(Lifecycle, OnlyOverridingComponentsJoinThePerFrameList) {
    GameObject& o = engine.createObject("o");
    o.addComponent<Quiet>();
    // callbacks() tells which per-frame methods a component has of its own: Quiet has no update(),
    // Recorder has one.
    EXPECT_FALSE(o.getComponent<Quiet>()->callbacks().update);
    EXPECT_TRUE(o.addComponent<Recorder>().callbacks().update);
}

// On its first update it destroys the victim, if one is set, and creates one recorded object.
// victim is cleared at once because the pointer would dangle after the end of the frame, and
// spawned keeps later updates from creating more.
struct Spawner : Behaviour<Spawner> {
    static constexpr const char* kType = "Spawner";
    GameObject* victim = nullptr;
    void update() override {
        if (victim) engine().destroy(*victim);
        victim = nullptr;
        if (!spawned) {
            spawned = true;
            GameObject& s = engine().createObject("spawned");
            s.addComponent<Recorder>("spawned");
        }
    }
    bool spawned = false;
};

TEST_F(Lifecycle, CreatedDuringAPassStartsNextPassDestroyedIsSkipped) {
    // first is created before the victim so that its update comes earlier in the pass; the other
    // way round, the victim would have been updated before it was destroyed.
    GameObject& first = engine.createObject("first");
    Spawner& sp = first.addComponent<Spawner>();
    GameObject& victim = withRecorder("victim");
    sp.victim = &victim;
    auto count = [](const char* entry) { return std::count(journal().begin(), journal().end(), entry); };
    frames(1);
    EXPECT_EQ(count("victim.update"), 0) << "destroyed earlier in the same pass";
    EXPECT_EQ(count("spawned.created"), 1);
    EXPECT_EQ(count("spawned.update"), 0) << "created during the pass";
    journal().clear();
    // The Spawner does nothing this time and the victim is gone, so only the new object writes:
    // its first run, then its update.
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"spawned.first run", "spawned.update"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
    engine.addSystem(std::make_unique<JournalSystem>());
    GameObject& o = withRecorder("o");
    GameObject& child = engine.createObject("child", &o);
    Handle<GameObject> h(o), hc(child);
    Handle<Recorder> hr(o.getComponent<Recorder>());
    frames(1);
    engine.destroy(o);
    EXPECT_TRUE(h) << "still there until the frame ends";
    EXPECT_TRUE(o.destroyPending());
    journal().clear();
    frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    // Systems hear beforeDestruction() while the destroyed object still exists, endFrame() after it is gone.
    EXPECT_EQ(journal(), (std::vector<std::string>{"system.render", "system.beforeDestruction", "o.disabled",
                                                   "o.destroyed", "system.endFrame"}))
        << "no update once destroyed";
    // Access through an empty handle throws instead of following a null pointer.
    EXPECT_THROW((void)hr->label, EngineError);
}

// A class derived from a component class without a Behaviour of its own: it shares Recorder's type.
class LoudRecorder : public Recorder {};

TEST_F(Lifecycle, ComponentsAreFoundByTheirOwnClassAndByEveryClassTheyDeriveFrom) {
    GameObject& plain = withRecorder("plain");
    GameObject& loud = engine.createObject("loud");
    loud.addComponent<LoudRecorder>();
    loud.addComponent<Quiet>();
    EXPECT_NE(plain.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(plain.getComponent<LoudRecorder>(), nullptr) << "sharing Recorder's type does not make it loud";
    EXPECT_EQ(plain.getComponent<Quiet>(), nullptr);
    EXPECT_EQ(loud.getComponent<Recorder>(), loud.getComponent<LoudRecorder>());
    EXPECT_NE(loud.getComponent<LoudRecorder>(), nullptr);
    EXPECT_EQ(loud.getComponent<Component>(), loud.components().front().get());
    EXPECT_EQ(loud.getComponentsInChildren<Quiet>().size(), 1u);
}

TEST_F(Lifecycle, SlotReuseDoesNotRevivePriorHandles) {
    Handle<GameObject> old(engine.createObject("a"));
    engine.destroy(*old);
    frames(1);
    // This object may take the slot that "a" left; the ids must differ all the same, or the old
    // handle would point at the new object.
    GameObject& fresh = engine.createObject("b");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_NE(Handle<GameObject>(fresh).id, old.id);
}

TEST_F(Lifecycle, TemplateCopyRemapsInternalReferencesAndKeepsOuterOnes) {
    GameObject& outside = engine.createObject("outside");
    GameObject& t = engine.createTemplate("Bus");
    GameObject& door = engine.createObject("door", &t);
    Recorder& r = t.addComponent<Recorder>();
    // door and t lie inside the template, so the copy must point at its own door and at itself,
    // while outside is shared and stays the same object.
    r.other = Handle<GameObject>(door);
    r.others = {Handle<GameObject>(outside), Handle<GameObject>(t)};

    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject& copy = engine.instantiate(t, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    Recorder* cr = copy.getComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->other.get(), copy.findChild("door"));
    EXPECT_EQ(cr->others[0].get(), &outside);
    EXPECT_EQ(cr->others[1].get(), &copy);
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(copy.isTemplate());
}

// target is never set, so each update() goes through an empty handle and throws.
struct Broken : Behaviour<Broken> {
    static constexpr const char* kType = "Broken";
    Handle<GameObject> target;
    void update() override { target->setActive(false); }
};

TEST_F(Lifecycle, EmptyHandleInACallbackIsLoggedOnceAndTheFrameGoesOn) {
    engine.createObject("level").addComponent<Broken>();
    GameObject& ok = withRecorder("ok");
    // The object with the failing component was created before ok, and ok must still reach 3
    // updates. The update fails in each of the three frames, yet the three failures share one log
    // line.
    frames(3);
    expectedErrors = 3;
    EXPECT_EQ(ok.getComponent<Recorder>()->updates, 3);
    int lines = 0;
    for (const std::string& l : Log::lines())
        if (l.find("engine error in Broken on /level during per frame") == 0) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(Lifecycle, TransformWorldAndLocalAgree) {
    GameObject& p = engine.createObject("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(Transform::fromEuler({0, 90, 0}));
    GameObject& c = engine.createObject("c", &p);
    // A yaw of 90 degrees turns +z into +x, so the offset (0, 0, 2) becomes (2, 0, 0) and the
    // child lands at x = 10 + 2 = 12. The same turn takes the parent's right, +x, to -z.
    c.transform().setLocalPosition({0, 0, 2});  // 2 m ahead of the parent
    glm::vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 12.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    EXPECT_NEAR(p.transform().yaw(), 90.0f, 1e-3f);
    EXPECT_NEAR(p.transform().right().z, -1.0f, 1e-4f);
    c.setParent(nullptr);
    EXPECT_NEAR(c.transform().position().x, 12.0f, 1e-4f) << "reparenting keeps the world pose";
    // The y angle must come back as 200, not as -160, which is the same direction.
    glm::vec3 e = Transform::toEuler(Transform::fromEuler({10, 200, 5}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 5, 1e-3);
}

}  // namespace
}  // namespace kerb::test
