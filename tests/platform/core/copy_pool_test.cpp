#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "recorder.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

// A part of a car: scene fields, run-time state and references into and out of its copy, and every
// callback in the journal.
class Part : public Behaviour<Part> {
public:
    static constexpr const char* kType = "PoolPart";
    static void describe(Describe<Part>& d) {
        d.field("label", &Part::label).field("value", &Part::value).field("inside", &Part::inside).field("outside", &Part::outside);
    }
    std::string label = "part";
    int value = 0;
    std::vector<int> list;
    Handle<GameObject> inside;
    Handle<GameObject> outside;
    int updates = 0;
    bool started = false;
    glm::vec3 seen{0.0f};  // where it stood at its last update

    void awake() override { note("created"); }
    void onEnable() override { note("enabled"); }
    void start() override {
        started = true;
        note("first run");
    }
    void update() override {
        ++updates;
        seen = transform().position();
        note("update");
    }
    void onDisable() override { note("disabled"); }
    void onDestroy() override { note("destroyed"); }

private:
    void note(const char* what) { journal().push_back(label + "." + what); }
};

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

std::string vec(glm::vec3 v) { return number(v.x) + "," + number(v.y) + "," + number(v.z); }

// Where a reference of a copy leads: a path inside the copy, an object outside it, or nowhere.
std::string target(const Handle<GameObject>& h, const GameObject& root) {
    const GameObject* o = h.get();
    if (!o) return "none";
    if (o == &root) return "self";
    if (o->isDescendantOf(root)) return "in:" + o->path().substr(root.path().size());
    return "out:" + o->path();
}

// Everything a player or a component could tell of a copy, object by object.
std::string dump(const GameObject& o, const GameObject& root) {
    const std::vector<GameObject*> tagged = o.engine().findAllWithTag(o.tag());
    const bool findable = std::find(tagged.begin(), tagged.end(), &o) != tagged.end();
    std::string s = o.path().substr(root.path().size()) + " '" + o.name() + "' tag=" + o.tag() +
                    " found=" + std::to_string(findable) + " layer=" + std::to_string(o.layer()) + " self=" + std::to_string(o.activeSelf()) +
                    " hierarchy=" + std::to_string(o.activeInHierarchy()) + " pending=" + std::to_string(o.destroyPending()) +
                    " local=" + vec(o.transform().localPosition()) + " scale=" + vec(o.transform().localScale()) +
                    " world=" + vec(o.transform().position()) + " forward=" + vec(o.transform().forward()) + "\n";
    for (const auto& c : o.components()) {
        s += "  " + std::string(c->typeName()) + " enabled=" + std::to_string(c->enabled()) +
             " running=" + std::to_string(c->isActiveAndEnabled());
        if (const auto* p = dynamic_cast<const Part*>(c.get())) {
            s += " label=" + p->label + " value=" + std::to_string(p->value) + " list=" + std::to_string(p->list.size()) +
                 " inside=" + target(p->inside, root) + " outside=" + target(p->outside, root) +
                 " updates=" + std::to_string(p->updates) + " started=" + std::to_string(p->started) + " seen=" + vec(p->seen);
        }
        s += "\n";
    }
    for (size_t i = 0; i < o.childCount(); ++i) s += dump(o.child(i), root);
    return s;
}

class CopyPoolTest : public EngineTest {
protected:
    CopyPoolTest() {
        journal().clear();
        world = &engine.createObject("World");
        car = &makeCar("Car", 1);
    }

    // A root with a part pointing at its wheel and at the world; a wheel with a part and a hub; a lamp,
    // switched off, with a part.
    GameObject& makeCar(const std::string& name, int value) {
        GameObject& t = engine.createTemplate(name);
        t.setTag("Traffic");
        t.setLayer(3);
        GameObject& wheel = engine.createObject("Wheel", &t);
        wheel.transform().setLocalPosition({0.5f, 0.25f, 1.5f});
        engine.createObject("Hub", &wheel).addComponent<Quiet>();
        GameObject& lamp = engine.createObject("Lamp", &t);
        lamp.setActive(false);
        Part& root = t.addComponent<Part>();
        root.label = name;
        root.value = value;
        root.list = {1, 2};
        root.inside = wheel;
        root.outside = *world;
        wheel.addComponent<Part>().label = name + "/wheel";
        lamp.addComponent<Part>().label = name + "/lamp";
        return t;
    }

    GameObject& place(const GameObject& from) {
        return engine.instantiate(from, {10.0f, 0.0f, 20.0f}, Transform::fromEuler({0.0f, 90.0f, 0.0f}));
    }

    // The journal of one call, then cleared.
    std::vector<std::string> taken() {
        std::vector<std::string> j = journal();
        journal().clear();
        return j;
    }

    GameObject* world = nullptr;
    GameObject* car = nullptr;
};

struct LastLife {
    const char* what;
    std::function<void(Engine&, GameObject& copy, GameObject& world)> change;
    bool reused;  // whether the next copy is built into this one
};

// Whatever the last life of a copy did, the next copy of the template is indistinguishable from the first:
// every field, flag and pose as the template has it, the same callbacks in the same order, its
// references into itself and not into the old life.
TEST_F(CopyPoolTest, ACopyBuiltIntoADestroyedOneIsIndistinguishableFromAFreshCopy) {
    const LastLife cases[] = {
        {"nothing", [](Engine&, GameObject&, GameObject&) {}, true},
        {"fields and references",
         [](Engine&, GameObject& c, GameObject& w) {
             Part& p = *c.getComponent<Part>();
             p.value = 99;
             p.list.assign(50, 7);
             p.inside = w;
             p.outside = c;
         },
         true},
        {"name, tag, layer and poses",
         [](Engine&, GameObject& c, GameObject&) {
             c.setName("Wreck");
             c.setTag("Untagged");
             c.setLayer(9);
             c.transform().setPosition({-5.0f, 3.0f, 1.0f});
             c.findChild("Wheel")->transform().setLocalScale({2.0f, 2.0f, 2.0f});
         },
         true},
        {"a child switched on, another off, a part disabled",
         [](Engine&, GameObject& c, GameObject&) {
             c.findChild("Lamp")->setActive(true);
             c.findChild("Wheel")->setActive(false);
             c.getComponent<Part>()->setEnabled(false);
         },
         true},
        {"a component added", [](Engine&, GameObject& c, GameObject&) { c.addComponent<Quiet>(); }, true},
        {"a component destroyed",
         [](Engine& e, GameObject& c, GameObject&) { e.destroy(*c.findChild("Wheel")->getComponent<Part>()); }, true},
        {"a child destroyed", [](Engine& e, GameObject& c, GameObject&) { e.destroy(*c.findChild("Lamp")); }, false},
        {"a child added", [](Engine& e, GameObject& c, GameObject&) { e.createObject("Trailer", &c); }, false},
        {"a child moved out", [](Engine&, GameObject& c, GameObject&) { c.findChild("Lamp")->setParent(nullptr); }, false},
        {"moved under another object", [](Engine&, GameObject& c, GameObject& w) { c.setParent(&w); }, true},
    };
    for (const LastLife& life : cases)
        for (bool posed : {true, false}) {
        SCOPED_TRACE(std::string(life.what) + (posed ? ", copies placed" : ", copies where the template stands"));
        GameObject& model = makeCar("Car", 1);  // a template of its own: its first copy is a fresh one
        model.transform().setPosition({1.0f, 2.0f, 3.0f});
        auto copy = [&]() -> GameObject& { return posed ? place(model) : engine.instantiate(model); };
        const long reusesBefore = engine.copyPool().reuses();
        GameObject& first = copy();
        const std::vector<std::string> created = taken();
        frames(1);
        const std::vector<std::string> firstFrame = taken();
        const std::string fresh = dump(first, first);
        Handle<GameObject> oldRoot(first), oldWheel(first.findChild("Wheel"));
        Handle<Part> oldPart(first.getComponent<Part>());

        life.change(engine, first, *world);
        frames(2);
        engine.destroy(first);
        frames(1);
        journal().clear();
        EXPECT_FALSE(oldRoot);
        EXPECT_FALSE(oldWheel);
        EXPECT_FALSE(oldPart);

        GameObject& second = copy();
        EXPECT_EQ(taken(), created);
        EXPECT_EQ(engine.copyPool().reuses() - reusesBefore, life.reused ? 1 : 0);
        frames(1);
        EXPECT_EQ(taken(), firstFrame);
        EXPECT_EQ(dump(second, second), fresh);
        EXPECT_FALSE(oldRoot) << "a handle to the old life never reads the new one";
        EXPECT_FALSE(oldPart);
        EXPECT_NE(Handle<GameObject>(second).id, oldRoot.id);

        for (const auto& r : engine.roots())
            if (r.get() != world) engine.destroy(*r);  // the copy, and a part it lost
        for (size_t i = 0; i < world->childCount(); ++i) engine.destroy(world->child(i));
        frames(1);
        journal().clear();
        }
}


// Updates run in the order the objects were made: a copy built into a destroyed one runs after those made
// before it, not in the old copy's place.
TEST_F(CopyPoolTest, AReusedCopyRunsInTheOrderItWasMadeInNotInItsOldPlace) {
    auto labelled = [this](const char* name) -> GameObject& {
        GameObject& c = place(*car);
        c.getComponent<Part>()->label = name;
        c.findChild("Wheel")->getComponent<Part>()->label = std::string(name) + "/wheel";
        return c;
    };
    GameObject& a = labelled("a");
    labelled("b");
    frames(1);
    engine.destroy(a);
    frames(1);
    labelled("c");
    journal().clear();
    ASSERT_EQ(engine.copyPool().reuses(), 1);
    frames(1);
    EXPECT_EQ(taken(), (std::vector<std::string>{"c.first run", "c/wheel.first run", "b.update", "b/wheel.update",
                                                 "c.update", "c/wheel.update"}));
    std::vector<std::string> roots;
    for (const auto& r : engine.roots()) roots.push_back(r->getComponent<Part>() ? r->getComponent<Part>()->label : r->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"World", "b", "c"})) << "last among the roots, as a fresh copy";
}

// Destruction stays deferred to the end of the frame, with its callbacks in the same order, in every life.
TEST_F(CopyPoolTest, DestructionOfAReusedCopyIsDeferredAsForAFreshOne) {
    std::vector<std::string> lives[2];
    for (std::vector<std::string>& heard : lives) {
        GameObject& c = place(*car);
        Handle<GameObject> h(c);
        frames(1);
        journal().clear();
        engine.destroy(c);
        EXPECT_TRUE(h) << "there until the frame ends";
        EXPECT_TRUE(c.child(0).destroyPending()) << "and so is all of it";
        EXPECT_TRUE(taken().empty()) << "no callback before the end of the frame";
        frames(1);
        EXPECT_FALSE(h);
        heard = taken();
    }
    EXPECT_EQ(engine.copyPool().reuses(), 1);
    EXPECT_EQ(lives[0], (std::vector<std::string>{"Car.disabled", "Car.destroyed", "Car/wheel.disabled",
                                                  "Car/wheel.destroyed"}))
        << "no update once destroyed; the lamp, never switched on, was never created either";
    EXPECT_EQ(lives[1], lives[0]);
}

// Kept copies belong to the template they were copied from: another template of the same shape never
// gets them, and neither does a template made after theirs was destroyed.
TEST_F(CopyPoolTest, CopiesOfDifferentTemplatesNeverMix) {
    GameObject& van = makeCar("Van", 2);
    engine.destroy(place(*car));
    frames(1);
    GameObject& v = place(van);
    EXPECT_EQ(engine.copyPool().reuses(), 0);
    EXPECT_EQ(v.getComponent<Part>()->value, 2);
    EXPECT_EQ(v.getComponent<Part>()->label, "Van");
    GameObject& c = place(*car);
    EXPECT_EQ(engine.copyPool().reuses(), 1);
    EXPECT_EQ(c.getComponent<Part>()->value, 1);

    // Any object can be a template, and its copies are kept for it alone.
    GameObject& icon = engine.createObject("Icon", world);
    icon.addComponent<Part>().label = "icon";
    engine.destroy(engine.instantiate(icon));
    engine.destroy(c);
    frames(1);
    GameObject& second = engine.instantiate(icon);
    EXPECT_EQ(engine.copyPool().reuses(), 2);
    EXPECT_EQ(second.getComponent<Part>()->label, "icon");
    EXPECT_EQ(second.childCount(), 0u);
    EXPECT_EQ(engine.copyPool().copies(), 5);
}

// A template that changed since its last copy was destroyed is copied as it is now.
TEST_F(CopyPoolTest, ATemplateThatChangedIsCopiedAsItIsNow) {
    engine.destroy(place(*car));
    frames(1);
    car->addComponent<Quiet>();
    car->getComponent<Part>()->value = 5;
    GameObject& withMore = place(*car);
    EXPECT_EQ(engine.copyPool().reuses(), 1) << "the same objects: built into the kept copy";
    EXPECT_EQ(withMore.components().size(), 2u);
    EXPECT_EQ(withMore.getComponent<Part>()->value, 5);
    engine.destroy(withMore);
    frames(1);

    engine.createObject("Trailer", car);
    GameObject& longer = place(*car);
    EXPECT_EQ(engine.copyPool().reuses(), 1) << "another tree: a fresh copy";
    EXPECT_NE(longer.findChild("Trailer"), nullptr);
}

}  // namespace
}  // namespace kerb::test
