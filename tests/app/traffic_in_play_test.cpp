#include <gtest/gtest.h>

#include <map>

#include "app/autopilot.h"
#include "app/level_watch.h"
#include "game/level/pref_keys.h"
#include "game/traffic/car_instantiate.h"
#include "game_session.h"
#include "platform/nav/nav_agent.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

// The real gameplay scene with its traffic, played by the autopilot for up to 120 simulated seconds:
// the spawners never keep more than `totalCars` cars, the cars move and stay on the road surface, and
// the level still completes.
TEST(TrafficInPlay, CarsStayWithinTheirNumberMoveOnTheRoadsAndTheLevelStillCompletes) {
    if (!test::GameSession::realContent()) GTEST_SKIP() << "needs the generated city in content/";
    test::GameSession session;
    Engine& engine = session.game->engine();
    session.game->store().writeInt(game::PrefKeys::LevelLoad, 3);  // the longest route, with the most traffic
    engine.loadScene(1);
    Autopilot autopilot(engine);
    LevelWatch watch;
    std::map<ObjectId, glm::vec3> firstSeen;
    size_t moved = 0, checked = 0;
    for (int frame = 0; frame < 120 * 60 && watch.outcome() == LevelWatch::Outcome::Running; ++frame) {
        engine.frame(1.0f / 60.0f);
        autopilot.drive();
        watch.observe();
        GameObject* levels = engine.findPath("/Levels");
        ASSERT_NE(levels, nullptr);
        for (auto* spawner : levels->getComponentsInChildren<game::Car_Instantiate>()) {
            size_t alive = 0;
            for (const Handle<GameObject>& car : spawner->Instantiated_Cars)
                if (car && !car->destroyPending()) {
                    ++alive;
                    NavAgent* agent = car->getComponent<NavAgent>();
                    auto [it, fresh] = firstSeen.try_emplace(car->id(), car->transform().position());
                    // A car has a moment to settle onto the surface after it appears.
                    if (!fresh && agent && frame % 30 == 0) {
                        ++checked;
                        EXPECT_TRUE(agent->isOnSurface()) << car->path() << " left the road";
                        if (glm::distance(it->second, car->transform().position()) > 1.0f) ++moved;
                    }
                }
            ASSERT_LE(alive, size_t(spawner->totalCars)) << "at frame " << frame;
        }
    }
    EXPECT_EQ(watch.outcome(), LevelWatch::Outcome::Completed);
    EXPECT_GT(checked, 20u) << "the level should have had traffic";
    EXPECT_GT(moved, checked / 4) << "the traffic should be driving";
    EXPECT_EQ(engine.errorCount(), 0);
}

}  // namespace
}  // namespace kerb::app
