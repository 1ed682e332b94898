#include <gtest/gtest.h>

#include <map>

#include "app/autopilot.h"
#include "app/level_watch.h"
#include "app/traffic_figures.h"
#include "game/level/pref_keys.h"
#include "game/traffic/car_instantiate.h"
#include "game/traffic/navigation_script.h"
#include "game_session.h"
#include "platform/nav/nav_agent.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

glm::vec2 ground(glm::vec3 p) { return {p.x, p.z}; }

// The real gameplay scene with its traffic, played by the autopilot to the end: the spawners never keep
// more than `totalCars` cars, the cars drive along the road where they face (not just settle onto it),
// the bus meets traffic all the way, no car overlaps another or the bus, and the level still completes.
TEST(TrafficInPlay, CarsDriveTheRoadsAroundTheBusWithoutTouchingAndTheLevelStillCompletes) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    session.game->store().writeInt(game::PrefKeys::LevelLoad, 3);  // the longest route, with the most traffic
    engine.loadScene(1);
    Autopilot autopilot(engine);
    LevelWatch watch;
    TrafficFigures figures(engine);
    struct Seen {
        glm::vec3 at;
        glm::vec3 facing;
    };
    std::map<ObjectId, Seen> firstSeen;
    size_t moved = 0, checked = 0;
    for (int frame = 0; frame < 160 * 60 && watch.outcome() == LevelWatch::Outcome::Running; ++frame) {
        engine.frame(1.0f / 60.0f);
        autopilot.drive();
        watch.observe();
        figures.observe(1.0f / 60.0f);
        GameObject* levels = engine.findPath("/Levels");
        ASSERT_NE(levels, nullptr);
        for (auto* spawner : levels->getComponentsInChildren<game::Car_Instantiate>()) {
            size_t alive = 0;
            for (const Handle<GameObject>& car : spawner->Instantiated_Cars) {
                if (!car || car->destroyPending()) continue;
                ++alive;
                EXPECT_FALSE(car->getComponent<game::NavigationScript>()->checkPoints.empty())
                    << car->path() << " has no route";
                const Transform& t = car->transform();
                auto [it, fresh] = firstSeen.try_emplace(car->id(), Seen{t.position(), t.forward()});
                // A car has a moment to settle onto the surface after it appears.
                if (!fresh && frame % 30 == 0) {
                    ++checked;
                    EXPECT_TRUE(car->getComponent<NavAgent>()->isOnSurface()) << car->path() << " left the road";
                    // Driven ahead over the ground: falling onto the road or turning on the spot is not it.
                    glm::vec2 way = ground(t.position()) - ground(it->second.at);
                    if (glm::length(way) > 2.0f && glm::dot(way, ground(it->second.facing)) > 0.0f) ++moved;
                }
            }
            ASSERT_LE(alive, size_t(spawner->totalCars)) << "at frame " << frame;
        }
    }
    EXPECT_EQ(watch.outcome(), LevelWatch::Outcome::Completed);
    EXPECT_GT(checked, 100u) << "the level should have had traffic";
    EXPECT_GT(moved, checked / 2) << "the traffic should be driving";
    EXPECT_GE(figures.nearMean(), 3.0) << "cars with a route within 50 m of the bus, on average";
    EXPECT_LE(figures.longestUnmet(), 30.0) << "a car met or passed in every 30 s";
    EXPECT_EQ(figures.carBusOverlaps(), 0);
    EXPECT_LE(figures.busPushed(), 0.5);
    EXPECT_EQ(figures.carCarOverlaps(), 0);
    EXPECT_EQ(engine.errorCount(), 0);
}

// A benchmark's four times the traffic on the same level: about four times the cars, all of them with a
// route, none of them overlapping another (the ones made side by side in both lanes at the start
// included), driving stop and go: 16 apart in a lane, each waits until its look ahead is clear of the
// room of the car in front, so at any time most of them wait (at 1 far fewer do).
TEST(TrafficInPlay, FourTimesTheTrafficIsFourTimesTheCarsAndTheyStillKeepApart) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    game::Car_Instantiate::trafficScale() = 4;
    session.startLevel(3);
    Autopilot autopilot(engine);
    TrafficFigures figures(engine);
    std::map<ObjectId, glm::vec3> lastSeen;
    size_t cars = 0, moved = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        engine.frame(1.0f / 60.0f);
        autopilot.drive();
        figures.observe(1.0f / 60.0f);
        if (frame % 60) continue;
        for (auto* spawner : engine.findPath("/Levels")->getComponentsInChildren<game::Car_Instantiate>())
            for (const Handle<GameObject>& car : spawner->Instantiated_Cars) {
                if (!car || car->destroyPending()) continue;
                EXPECT_FALSE(car->getComponent<game::NavigationScript>()->checkPoints.empty()) << car->path() << " has no route";
                // Driven on in the last second, rather than waiting behind the car ahead.
                auto [it, fresh] = lastSeen.try_emplace(car->id(), car->transform().position());
                if (fresh) continue;
                ++cars;
                moved += glm::length(ground(car->transform().position()) - ground(it->second)) > 1.0f;
                it->second = car->transform().position();
            }
    }
    EXPECT_GE(figures.aliveMean(), 30.0) << "about four times level 3's ten cars";
    EXPECT_GT(moved, cars / 8) << "the traffic should be driving: " << moved << " of " << cars;
    EXPECT_EQ(figures.carCarOverlaps(), 0);
    EXPECT_EQ(figures.carBusOverlaps(), 0);
    EXPECT_EQ(engine.errorCount(), 0);
}

}  // namespace
}  // namespace kerb::app
