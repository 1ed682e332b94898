/*
 * Checks the way from live objects back to scene and template files. The main test loads a scene,
 * writes it, loads the written text and writes that again; the two written documents must match,
 * which also covers fields that no single check names. Further tests look at the form of the
 * output, such as placed templates written out in full and paths relative to a template's root.
 * The last one deals with values that the format cannot hold, which are reported as problems while
 * the rest is still written.
 */
#include <gmock/gmock.h>

#include <limits>

#include "content_fixture.h"
#include "platform/content/scene_writer.h"

namespace kerb::test {
namespace {

using nlohmann::json;

// Two written files are the same tree; angles may differ in the last digits after Euler conversions.
void expectSame(const json& a, const json& b, const std::string& where = "") {
    // Tested before the types, because JSON keeps whole and fractional numbers as different types:
    // 90 and 90.0001 would fail the type check but are close enough here.
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-3) << where;
        return;
    }
    ASSERT_EQ(a.type(), b.type()) << where << "\n" << a.dump() << "\n" << b.dump();
    if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (size_t i = 0; i < a.size(); ++i) expectSame(a[i], b[i], where + "/" + std::to_string(i));
    } else if (a.is_object()) {
        // Equal sizes plus every key of `a` being present in `b` mean that the key sets are the
        // same, so the loop needs to run over one side only.
        ASSERT_EQ(a.size(), b.size()) << where << "\n" << a.dump() << "\n" << b.dump();
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << where << "/" << it.key();
            expectSame(*it, b.at(it.key()), where + "/" + it.key());
        }
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

// Turns the handles of a load result into the plain pointers that the writer takes. They do not
// own the objects, so the loaded tree has to stay alive while they are used.
std::vector<const GameObject*> built(const LoadResult& r) {
    std::vector<const GameObject*> roots;
    for (const auto& h : r.roots) roots.push_back(h.get());
    return roots;
}

class Writing : public ContentTest {};

TEST_F(Writing, WhatIsWrittenLoadsBackIntoTheSameTree) {
    write("templates/Bus.json",
          R"({"name": "Bus", "components": [{"type": "TestSpinner", "fields": {"target": "Body"}}],
                                    "children": [{"name": "Body", "rotation": [10, 20, 30]}]})");
    loader.setLayerNames({"Default", "Player"});
    LoadResult first = loadScene(R"({"objects": [
      {"name": "Root", "tag": "Player", "layer": "Player", "position": [1.5, 0, -2], "rotation": [0, 90, 0], "scale": [1, 2, 1],
       "components": [{"type": "TestSpinner", "fields": {"on": false, "turns": 3, "speed": 0.1, "label": "é and \"quotes\"",
          "axis": [1, 0, 0], "tint": [0.2, 0.4, 0.6, 0.8], "target": "/Root/Child", "targets": ["/Root", "/Bus"],
          "buddy": {"object": "/Bus", "component": "TestSpinner"}, "clip": "horn.wav", "steps": [1, 2.5]}},
          {"type": "TestGauge", "enabled": false, "fields": {"fill": 0.5, "marks": [1, 2, 3],
            "calls": [{"target": "/Root", "component": "TestSpinner", "operation": "spinBy", "arg": -2},
                      {"target": "/Bus", "component": "TestSpinner", "operation": "spin"}]}}],
       "children": [{"name": "Child", "active": false, "layer": 5}]},
      {"template": "Bus", "position": [0, 0, 10], "overrides": {"Body": {"tag": "Shell"}}}]})");
    ASSERT_TRUE(first.loaded()) << allText(first.errors);

    // Gets the same list as the loader, so that layer 1 is written as "Player" and can be read
    // back by that name.
    SceneWriter writer({"Default", "Player"});
    SceneWriter::Written once = writer.writeScene(built(first));
    EXPECT_TRUE(once.problems.empty());
    LoadResult second = loader.loadSceneText(SceneWriter::text(once.file), "written.json");
    ASSERT_TRUE(second.loaded()) << allText(second.errors) << SceneWriter::text(once.file);
    SceneWriter::Written twice = writer.writeScene(built(second));
    expectSame(once.file, twice.file);

    // The copy is written out in full, with the reference inside it pointing at its own part.
    const json& bus = once.file["objects"][1];
    EXPECT_EQ(bus["name"], "Bus");
    // The template file says "Body", relative to its root. The written scene has no template to be
    // relative to, so the path now starts at the scene.
    EXPECT_EQ(bus["components"][0]["fields"]["target"], "/Bus/Body");
    EXPECT_EQ(bus["children"][0]["tag"], "Shell");
    // Defaults stay in the code: what the file did not set is not written.
    EXPECT_FALSE(bus["components"][0]["fields"].contains("speed"));
    EXPECT_EQ(once.file["objects"][0]["layer"], "Player");
    // Widening the float 0.1 to double would print 0.10000000149011612, so this checks that the
    // short form is written.
    EXPECT_EQ(once.file["objects"][0]["components"][0]["fields"]["speed"].dump(), "0.1");

    GameObject* a = second.roots[1]->findChild("Body");
    // Different Euler angles can describe one rotation, so the rotations themselves are compared:
    // the dot product of two equal unit quaternions is 1.
    EXPECT_NEAR(glm::dot(a->transform().rotation(), first.roots[1]->findChild("Body")->transform().rotation()), 1.0f,
                1e-5f);
}

TEST_F(Writing, ATemplateIsWrittenWithPathsFromItsRoot) {
    write("templates/Cart.json",
          R"({"name": "Cart", "components": [{"type": "TestSpinner", "fields": {"targets": [".", "Axle/Wheel"]}}],
                                     "children": [{"name": "Axle", "children": [{"name": "Wheel"}]}]})");
    ASSERT_TRUE(loader.loadTemplate("Cart").ok());
    SceneWriter::Written w = SceneWriter().writeTemplate(*engine.findTemplate("Cart"));
    EXPECT_TRUE(w.problems.empty());
    // The root is "." and the parts have no leading slash, the same form the template was read
    // from.
    EXPECT_EQ(w.file["components"][0]["fields"]["targets"], json::array({".", "Axle/Wheel"}));
}

TEST_F(Writing, ReferencesTheFormatCannotExpressAreNullAndNamed) {
    LoadResult r = loadScene(R"({"objects": [
      {"name": "A", "children": [{"name": "Twin"}, {"name": "Twin"}]},
      {"name": "B", "components": [{"type": "TestSpinner", "fields": {"targets": ["/A"]}}]}]})");
    ASSERT_TRUE(r.loaded()) << allText(r.errors);
    Spinner& s = *r.roots[1]->getComponent<Spinner>();
    // Set in code because no file could ask for it: "/A/Twin" fits both children, and the loader
    // refuses an ambiguous path. The twins themselves are allowed.
    s.target = &r.roots[0]->child(1);  // the second of two children named alike

    SceneWriter::Written both = SceneWriter().writeScene(built(r));
    EXPECT_TRUE(both.file["objects"][1]["components"][0]["fields"]["target"].is_null());
    // A is among the written roots here, so the "/A" entry in `targets` causes no problem and only
    // the twin is listed.
    EXPECT_THAT(both.problems, ::testing::ElementsAre("/B: TestSpinner.target: /A/Twin has no unique path"));

    // Clears the first problem, so that the second list shows only the two new ones.
    s.target.reset();
    s.speed = std::numeric_limits<float>::infinity();
    // Only B is handed over this time, which leaves its reference to A pointing outside the
    // output.
    SceneWriter::Written alone = SceneWriter().writeScene({r.roots[1].get()});
    // The entry becomes null instead of being dropped, so the list keeps its length and the other
    // entries would keep their index.
    EXPECT_EQ(alone.file["objects"][0]["components"][0]["fields"]["targets"], json::array({nullptr}));
    // ElementsAre also checks the order, so the speed problem has to come before the one about
    // `targets`.
    EXPECT_THAT(alone.problems, ::testing::ElementsAre("/B: TestSpinner.speed: a number that is not finite",
                                                       "/B: TestSpinner.targets: /A is outside what is written"));
}

}  // namespace
}  // namespace kerb::test
