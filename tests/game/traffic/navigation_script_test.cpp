/*
 * Runs the two traffic driving scripts on a flat floor and checks which route entries they give
 * their NavAgent and how they set its speed from what a ray meets. The route tests step the engine
 * through destinations(), which turns positions back into route indices; the obstacle tests give
 * no route and read the speed after a single frame. The agent and the ray's child object are in
 * place before a script is added, and NavigationScript_1 must also be handed that child before its
 * first frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/traffic/navigation_script.h"
#include "game/traffic/navigation_script_1.h"
#include "platform/core/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

// A floor to drive on, three checkpoints 8 apart along +z, and physics for the obstacle rays.
class NavigationTest : public test::EngineTest {
protected:
    NavigationTest() {
        engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        engine.addSystem(std::make_unique<NavSystem>(engine));
        Engine::Batch batch(engine);
        GameObject& floor = engine.createObject("Floor");
        // Centred at y = -0.1 and 0.2 thick, the floor has its top at y = 0. It reaches 20 to
        // either side and 30 along z, which holds the start positions of the cars below.
        floor.transform().setLocalScale({40.0f, 0.2f, 60.0f});
        floor.transform().setPosition({0.0f, -0.1f, 0.0f});
        floor.addComponent<NavSurface>();
        for (int i = 0; i < 3; ++i) {
            GameObject& cp = engine.createObject("CP" + std::to_string(i));
            cp.transform().setPosition({0.0f, 0.0f, 8.0f * float(i)});
            route.emplace_back(&cp);
        }
    }

    GameObject& car(glm::vec3 at) {
        GameObject& c = engine.createObject("Car");
        c.transform().setPosition(at);
        c.addComponent<NavAgent>();
        GameObject& ray = engine.createObject("RayCast_Point", &c);
        ray.transform().setLocalPosition({0.0f, 0.5f, 2.5f});
        return c;
    }

    // The box is a one-metre cube, so the face a ray meets lies half a metre nearer than the
    // centre given here.
    GameObject& obstacle(const char* tag, glm::vec3 at) {
        GameObject& o = engine.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = glm::vec3(1.0f);
        return o;
    }

    // Gives -1 for a position that is no route entry, so a wrong destination shows up as a
    // mismatch in the expected sequences.
    int indexOf(glm::vec3 destination) const {
        for (size_t i = 0; i < route.size(); ++i)
            if (glm::distance(route[i]->transform().position(), destination) < 1e-4f) return int(i);
        return -1;
    }

    // The route entries given as destinations, recorded each time the counter moves, over `seconds`.
    template <class Script>
    std::vector<int> destinations(Script& script, NavAgent& agent, float seconds, std::vector<double>* when = nullptr) {
        std::vector<int> given;
        int counter = script.cpCounter;
        for (int f = 0; f < int(seconds * 60.0f); ++f) {
            frames(1);
            // Watching the counter catches an entry given twice in a row, which comparing
            // destinations would miss. The second condition records a first destination that
            // arrives without the counter moving.
            if (script.cpCounter != counter || (given.empty() && agent.hasDestination())) {
                counter = script.cpCounter;
                given.push_back(indexOf(agent.destination()));
                if (when) when->push_back(engine.clock().time());
            }
        }
        return given;
    }

    std::vector<Handle<GameObject>> route;
};

TEST_F(NavigationTest, SpawnedCarRunsItsRouteBackAndForthGivingEachEndOnce) {
    GameObject& c = car({0.0f, 2.0f, 0.0f});
    auto& script = c.addComponent<NavigationScript>();
    script.checkPoints = route;
    // The sixth entry is given after five legs of 8, at most 40 in all. At the clear-road speed of
    // 3 that takes a little over 13 s, so 22 s leaves room for turning and slowing.
    std::vector<int> given = destinations(script, *c.getComponent<NavAgent>(), 22.0f);
    ASSERT_GE(given.size(), 6u);
    // The size check above has to come first: resize would pad a short list with zeros, and 0 is a
    // valid route index.
    given.resize(6);
    EXPECT_EQ(given, (std::vector<int>{1, 2, 1, 0, 1, 2}));
}

TEST_F(NavigationTest, SpawnedCarWithOneEntryAlwaysHeadsForIt) {
    GameObject& c = car({3.0f, 0.0f, 0.0f});
    auto& script = c.addComponent<NavigationScript>();
    script.checkPoints = {route[0]};
    frames(120);
    EXPECT_EQ(script.cpCounter, 0);
    EXPECT_EQ(indexOf(c.getComponent<NavAgent>()->destination()), 0);
    EXPECT_LT(glm::distance(c.transform().position(), route[0]->transform().position()), 1.0f);
}

TEST_F(NavigationTest, PlacedCarGivesEachEndTwiceAtMostOncePerSecond) {
    GameObject& c = car({0.0f, 0.0f, -4.0f});
    auto& script = c.addComponent<NavigationScript_1>();
    script.checkPoints = route;
    script.raycastPoint = *c.findChild("RayCast_Point");
    std::vector<double> when;
    std::vector<int> given = destinations(script, *c.getComponent<NavAgent>(), 30.0f, &when);
    ASSERT_GE(given.size(), 8u);
    given.resize(8);
    // The counter moves once more at each end without a new place to go, hence 2, 2 and 0, 0,
    // where the spawned car's sequence has a single entry.
    EXPECT_EQ(given, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1}));
    EXPECT_NEAR(when[0], 2.5, 0.02) << "the first check comes after 2.5 s";
    // The margin of 0.01 s absorbs rounding but is less than a frame of 1/60 s, so a check one
    // frame early would still fail.
    for (size_t i = 1; i < when.size(); ++i) EXPECT_GE(when[i] - when[i - 1], 0.99);
}

TEST_F(NavigationTest, PlacedCarWithoutARouteStandsStill) {
    GameObject& c = car({0.0f, 0.0f, 0.0f});
    auto& script = c.addComponent<NavigationScript_1>();
    script.raycastPoint = *c.findChild("RayCast_Point");
    // Five seconds, well past the first check at 2.5 s, so the missing route has really been met.
    frames(300);
    EXPECT_FALSE(c.getComponent<NavAgent>()->hasDestination());
    EXPECT_EQ(script.cpCounter, 0);
}

TEST_F(NavigationTest, SpawnedCarStopsForWhatIsAheadAndWaitsUntilTheRayIsClear) {
    struct Case {
        const char* what;
        const char* tag;  // nothing ahead when null
        float at;         // z of the obstacle's centre; the car stands at 0, its ray starts at 2.5
        float speedBefore;
        float speedAfter;
    };
    // Two distances are at work. The 20 is measured along the ray: a centre at 23.5 has its face
    // at 23, which is 20.5 from the ray's start at 2.5. The 5 is between the car's and the
    // obstacle's positions: at 4.9 the ray itself is only 1.9 long. At exactly 5 the speed is
    // neither cut nor restored.
    const Case cases[] = {
        {"clear road", nullptr, 0.0f, 1.5f, 3.0f},
        {"2ndCollider", "2ndCollider", 15.0f, 3.0f, 0.0f},
        {"2ndCollider beyond 20", "2ndCollider", 23.5f, 1.5f, 3.0f},
        {"car closer than 5", "Traffic_Car", 4.9f, 3.0f, 0.0f},
        {"car exactly 5 away", "Traffic_Car", 5.0f, 1.5f, 1.5f},
        {"a wall keeps a stopped car stopped", "Wall", 10.0f, 0.0f, 0.0f},
        {"a wall keeps a moving car moving", "Wall", 10.0f, 1.5f, 1.5f},
    };
    // Vehicles and obstacles of earlier cases stay in the world, so each case gets its own lane, 5
    // apart, where the one-metre boxes cannot reach a neighbour's ray.
    float x = -15.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& vehicle = car({x, 0.0f, 0.0f});
        if (c.tag) obstacle(c.tag, {x, 0.5f, c.at});
        x += 5.0f;
        NavAgent& agent = *vehicle.getComponent<NavAgent>();
        agent.speed = c.speedBefore;
        vehicle.addComponent<NavigationScript>();
        frames(1);  // first run, and the first look ahead at once
        EXPECT_EQ(agent.speed, c.speedAfter);
    }
}

TEST_F(NavigationTest, PlacedCarStopsOnlyForThePlayersBusOnItsLeft) {
    struct Case {
        const char* what;
        const char* tag;
        float at;  // x of the obstacle's centre; the ray looks along -x from x = 0
        float speedAfter;
        bool logged;
    };
    // The limit of 25 is to the near face: a centre at -20 has it at -19.5, one at -26 at -25.5. A
    // road without the bus raises the speed from 1.5 to 4.
    const Case cases[] = {
        {"the bus within 25", "PlayerBody", -20.0f, 0.0f, true},
        {"the bus beyond 25", "PlayerBody", -26.0f, 4.0f, false},
        {"a wall", "Wall", -10.0f, 4.0f, false},
        {"nothing", nullptr, 0.0f, 4.0f, false},
    };
    float z = -20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the message logged for the first case would still be found in the later
        // ones.
        Log::clear();
        GameObject& vehicle = car({0.0f, 0.0f, z});
        if (c.tag) obstacle(c.tag, {c.at, 1.0f, z + 2.5f});
        z += 10.0f;
        NavAgent& agent = *vehicle.getComponent<NavAgent>();
        agent.speed = 1.5f;
        auto& script = vehicle.addComponent<NavigationScript_1>();
        script.raycastPoint = *vehicle.findChild("RayCast_Point");
        frames(1);
        EXPECT_EQ(agent.speed, c.speedAfter);
        EXPECT_EQ(Log::contains("Collider"), c.logged);
    }
}

}  // namespace
}  // namespace kerb::game
