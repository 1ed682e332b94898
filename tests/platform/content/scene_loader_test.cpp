/*
 * Loads scenes and templates that are correct, apart from a few deliberate failures, and inspects
 * the live objects that result. The scenes are given as text, while templates are files in the
 * test's own content folder, found by name when a scene places them. The checks follow references
 * from component to component and compare addresses, because a copy that points into another copy
 * or into its template would look right by name alone. Other tests cover the order of building,
 * the rule that a faulty file leaves nothing behind, and scenes started through the engine.
 */
#include <gmock/gmock.h>

#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace kerb::test {
namespace {

using ::testing::HasSubstr;

class SceneLoading : public ContentTest {
protected:
    // ASSERT macros need a function that returns void, so a missing object is recorded with EXPECT
    // and the path as its message. The result is dereferenced right after that, so callers must
    // pass a path that exists.
    GameObject& at(const std::string& path) {
        GameObject* o = engine.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Needs both the object and a component of type T on it, for the same reason as `at`.
    template <class T>
    T& component(const std::string& path) {
        T* c = at(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
};

TEST_F(SceneLoading, WritesEveryKindOfFieldAndTheObjectsOwnProperties) {
    // A layer's number is its index in this list, so "Player" becomes 1 below. The names have to
    // be set before loading; Door uses the bare number 7 and needs no name.
    loader.setLayerNames({"Default", "Player"});
    LoadResult r = loadScene(R"({"objects": [
      {"name": "Bus", "tag": "Player", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "components": [{"type": "TestSpinner", "fields": {
          "on": false, "turns": -4, "speed": 2.5, "label": "front", "axis": [1, 0, 0], "tint": [0.5, 0.25, 0, 1],
          "target": "/Bus/Door", "targets": ["/Bus", "/Stop"], "buddy": {"object": "/Stop", "component": "TestSpinner"},
          "clip": "horn.wav", "steps": [0.5, 1]}}],
       "children": [{"name": "Door", "layer": 7, "active": false}]},
      {"name": "Stop", "components": [{"type": "TestSpinner", "enabled": false},
                                      {"type": "TestGauge", "fields": {"marks": [1, 2, 3], "fill": 0.5,
                                       "spinner": {"object": "/Stop", "component": "TestSpinner"},
                                       "calls": [{"target": "/Bus", "component": "TestSpinner", "operation": "spinBy", "arg": 3},
                                                 {"target": "/Bus", "component": "TestSpinner", "operation": "spin"}]}}]}
    ]})");
    ASSERT_TRUE(r.loaded()) << allText(r.errors);
    EXPECT_EQ(r.roots.size(), 2u);

    GameObject& bus = at("/Bus");
    EXPECT_EQ(bus.tag(), "Player");
    EXPECT_EQ(bus.layer(), 1);
    EXPECT_EQ(bus.transform().position(), glm::vec3(1, 2, 3));
    // The angle has been through a rotation and back, so it is compared with a tolerance, unlike
    // the position and scale.
    EXPECT_NEAR(bus.transform().yaw(), 90.0f, 1e-3f);
    EXPECT_EQ(bus.transform().localScale(), glm::vec3(2, 2, 2));
    GameObject& door = *bus.findChild("Door");
    EXPECT_EQ(door.layer(), 7);
    EXPECT_FALSE(door.activeSelf());

    Spinner& s = component<Spinner>("/Bus");
    EXPECT_FALSE(s.on);
    EXPECT_EQ(s.turns, -4);
    EXPECT_EQ(s.speed, 2.5f);
    EXPECT_EQ(s.label, "front");
    EXPECT_EQ(s.axis, glm::vec3(1, 0, 0));
    EXPECT_EQ(s.tint, Color(0.5f, 0.25f, 0, 1));
    // The file names Door before it defines it, and Stop likewise. References can therefore be
    // resolved only once the whole file is known.
    EXPECT_EQ(s.target.get(), &door);
    ASSERT_EQ(s.targets.size(), 2u);
    EXPECT_EQ(s.targets[0].get(), &bus);
    EXPECT_EQ(s.targets[1].get(), &at("/Stop"));
    EXPECT_EQ(s.buddy.get(), at("/Stop").getComponent<Spinner>());
    EXPECT_EQ(s.clip.name, "horn.wav");
    EXPECT_EQ(s.steps, (std::vector<float>{0.5f, 1.0f}));

    EXPECT_FALSE(component<Spinner>("/Stop").enabled());
    Gauge& g = component<Gauge>("/Stop");
    EXPECT_EQ(g.marks, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(g.calls.size(), 2u);
    EXPECT_EQ(g.calls[0].target.get(), &bus);
    EXPECT_EQ(g.calls[0].operation, "spinBy");
    // This flag separates a call without an argument from a call whose argument is 0.
    EXPECT_TRUE(g.calls[0].hasArgument);
    EXPECT_EQ(g.calls[0].argument, 3);
    EXPECT_FALSE(g.calls[1].hasArgument);
    // Fields the file leaves out keep the defaults of the code.
    EXPECT_EQ(component<Spinner>("/Stop").speed, 1.0f);
}

TEST_F(SceneLoading, ComponentsAreCreatedOnlyOnceTheWholeSceneIsBuiltAndWritten) {
    LoadResult r = loadScene(R"({"objects": [
      {"name": "First", "components": [{"type": "TestSpinner", "fields": {"speed": 3}}]},
      {"name": "Last"}]})");
    ASSERT_TRUE(r.loaded()) << allText(r.errors);
    Spinner& s = component<Spinner>("/First");
    // The code's default speed is 1, so seeing 3 at creation shows that the fields were written
    // first.
    EXPECT_EQ(s.speedWhenCreated, 3.0f);
    // Last comes after First in the file, so it can be seen from First only if creation waits for
    // the complete tree.
    EXPECT_TRUE(s.sawLastObject);
}

TEST_F(SceneLoading, AFileWithAnyErrorBuildsNothing) {
    // Counted before loading, so that the comparison at the end also catches objects that are
    // alive but not attached to the engine's roots.
    size_t live = Registry::global().liveCount();
    LoadResult r = loadScene(R"({"objects": [
      {"name": "A", "components": [{"type": "TestSpinner"}], "children": [{"name": "B"}]},
      {"name": "C", "components": [{"type": "TestSpinner", "fields": {"target": "/Nowhere"}}]}]})");
    EXPECT_FALSE(r.loaded());
    EXPECT_TRUE(r.roots.empty());
    EXPECT_TRUE(engine.roots().empty());
    EXPECT_EQ(Registry::global().liveCount(), live);
}

TEST_F(SceneLoading, EveryProblemOfAFileIsReportedNotJustTheFirst) {
    LoadResult r = loadScene(R"({"objects": [
      {"name": "A", "components": [{"type": "TestSpinner", "fields": {"speed": "fast", "turns": 1.5}}]},
      {"name": "B", "components": [{"type": "NoSuchThing"}]}]})");
    // Two wrong values in one component, a text for a number and 1.5 for a whole number, plus an
    // unknown type on another object. A fault in one field must not hide the next one.
    EXPECT_EQ(r.errors.size(), 3u) << allText(r.errors);
}

// Adds two template files, Bus and Depot, where Depot places a Bus inside itself. The constructor
// only writes them, so each test decides when and how they are loaded. Paths inside a template
// start at its root without a slash, and "." is the root itself.
class Templates : public SceneLoading {
protected:
    Templates() {
        write("templates/Bus.json", R"({"name": "Bus", "tag": "Player",
          "components": [{"type": "TestSpinner", "fields": {
             "target": "Body/Wheel", "targets": [".", "Body"],
             "buddy": {"object": "Body/Wheel", "component": "TestSpinner"}}}],
          "children": [{"name": "Body", "children": [
             {"name": "Wheel", "components": [{"type": "TestSpinner", "fields": {"speed": 1}}]}]}]})");
        // The override raises the wheel's speed from 1 to 7, which lets the tests tell a wheel
        // placed through Depot from a plain Bus wheel.
        write("templates/Depot.json", R"({"name": "Depot",
          "components": [{"type": "TestSpinner", "fields": {"target": "Bay/Bus/Body/Wheel"}}],
          "children": [{"name": "Bay", "children": [
             {"template": "Bus", "overrides": {"Body/Wheel": {"components": [{"type": "TestSpinner", "fields": {"speed": 7}}]}}}]}]})");
    }
};

TEST_F(Templates, PlacedCopiesPointAtTheirOwnPartsAndTakeTheirOverrides) {
    LoadResult r = loadScene(R"({"objects": [
      {"name": "Stop", "components": [{"type": "TestGauge", "fields": {
         "spinner": {"object": "/Bus1/Body/Wheel", "component": "TestSpinner"},
         "calls": [{"target": "/Bus1", "component": "TestSpinner", "operation": "spin"}]}}]},
      {"template": "Bus", "name": "Bus1", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "overrides": {".": {"tag": "Bus"},
                     "Body/Wheel": {"active": false, "components": [{"type": "TestSpinner", "fields": {"speed": 5, "target": "/Stop"}}]}},
       "children": [{"name": "Extra"}]},
      {"template": "Bus", "name": "Bus2"}]})");
    ASSERT_TRUE(r.loaded()) << allText(r.errors);

    // Two copies of one template are needed here: with a single copy, a reference leading to the
    // wrong copy could not be noticed.
    GameObject& bus1 = at("/Bus1");
    GameObject& wheel1 = at("/Bus1/Body/Wheel");
    GameObject& wheel2 = at("/Bus2/Body/Wheel");
    EXPECT_EQ(bus1.tag(), "Bus");
    // The "." override changed the tag of the first copy only, and the second still has the
    // template's value.
    EXPECT_EQ(at("/Bus2").tag(), "Player");
    EXPECT_EQ(bus1.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NE(bus1.findChild("Extra"), nullptr);
    EXPECT_FALSE(wheel1.activeSelf());

    Spinner& root1 = component<Spinner>("/Bus1");
    // The template says "Body/Wheel", and each copy must resolve that to its own wheel.
    EXPECT_EQ(root1.target.get(), &wheel1);
    EXPECT_EQ(root1.targets[0].get(), &bus1);
    EXPECT_EQ(root1.targets[1].get(), &at("/Bus1/Body"));
    EXPECT_EQ(root1.buddy.get(), wheel1.getComponent<Spinner>());
    EXPECT_EQ(component<Spinner>("/Bus2").target.get(), &wheel2);

    EXPECT_EQ(wheel1.getComponent<Spinner>()->speed, 5.0f);
    // An override written in a scene uses scene paths, so it can point outside the copy, here to
    // Stop.
    EXPECT_EQ(wheel1.getComponent<Spinner>()->target.get(), &at("/Stop"));
    EXPECT_EQ(wheel2.getComponent<Spinner>()->speed, 1.0f);
    // The template keeps speed 1 although a copy was overridden to 5, so later copies start from
    // the original value.
    EXPECT_EQ(engine.findTemplate("Bus")->findPath("Body/Wheel")->getComponent<Spinner>()->speed, 1.0f);

    Gauge& g = component<Gauge>("/Stop");
    // Stop comes first in the file, yet refers to a part that exists only once the Bus template
    // has been placed as Bus1.
    EXPECT_EQ(g.spinner.get(), wheel1.getComponent<Spinner>());
    EXPECT_EQ(g.calls[0].target.get(), &bus1);
}

TEST_F(Templates, TemplatesPlaceTemplatesAndCodeCopiesThemWithTheirReferences) {
    LoadResult r = loader.loadTemplates();
    ASSERT_TRUE(r.ok()) << allText(r.errors);
    GameObject* depot = engine.findTemplate("Depot");
    ASSERT_NE(depot, nullptr);
    EXPECT_TRUE(depot->isTemplate());

    GameObject& copy = engine.instantiate(*depot);
    GameObject* wheel = copy.findPath("Bay/Bus/Body/Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(copy.getComponent<Spinner>()->target.get(), wheel);
    EXPECT_EQ(wheel->getComponent<Spinner>()->speed, 7.0f);
    // The Bus nested in Depot has its own reference to the wheel. Copying Depot must redirect this
    // inner reference as well as the one on Depot's root.
    EXPECT_EQ(copy.findPath("Bay/Bus")->getComponent<Spinner>()->target.get(), wheel);
}

TEST_F(Templates, AScenePlacesTemplatesItHasNotLoadedYetByLoadingThem) {
    // Makes sure the templates were not loaded beforehand; otherwise the checks below would prove
    // nothing. The scene names only Depot, and Bus has to follow because Depot places it.
    ASSERT_EQ(engine.findTemplate("Depot"), nullptr);
    LoadResult r = loadScene(R"({"objects": [{"template": "Depot"}]})");
    ASSERT_TRUE(r.loaded()) << allText(r.errors);
    EXPECT_NE(engine.findTemplate("Depot"), nullptr);
    EXPECT_NE(engine.findTemplate("Bus"), nullptr);
    EXPECT_EQ(component<Spinner>("/Depot").target.get(), &at("/Depot/Bay/Bus/Body/Wheel"));
}

TEST_F(SceneLoading, ARegisteredSceneIsBuiltWhenTheEngineSwitchesToIt) {
    std::string good = write("scenes/good.json", R"({"objects": [{"name": "Menu"}]})");
    std::string bad = write("scenes/bad.json", R"({"objects": [{"name": "Menu", "colour": 1}]})");
    loader.registerScene(0, good);
    loader.registerScene(1, bad);
    engine.loadScene(0);
    // The result is examined after a frame has run, here and after the second switch.
    frames(1);
    EXPECT_NE(engine.find("Menu"), nullptr);

    // Drops earlier messages, so that the single line expected below belongs to the second switch.
    Log::clear();
    engine.loadScene(1);
    frames(1);
    // Both files name their object Menu, so finding none shows that the first scene is gone and
    // that nothing was built from the faulty one.
    EXPECT_EQ(engine.find("Menu"), nullptr);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_THAT(Log::lines()[0], HasSubstr("scene not loaded: " + bad + ":1:"));
    EXPECT_THAT(Log::lines()[0], HasSubstr("unknown key 'colour'"));
}

}  // namespace
}  // namespace kerb::test
