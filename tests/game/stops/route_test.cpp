#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level/gameplay_scene.h"
#include "game/stops/bus_stop.h"
#include "game/stops/car_parking.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {
namespace {

// Level 1 as a street along +Z with three stops; the last bay is the final one. A real bus from the
// vehicle package drives into each bay through the programmatic input, the way the autopilot does.
class RouteTest : public test::GameplayTest {
protected:
    static constexpr float kBayZ[3] = {40.0f, 80.0f, 120.0f};
    // The bus's parking colliders sit 5.4 units ahead of and behind its origin.
    static constexpr float kSensorOffset = 5.4f;

    void SetUp() override {
        fillLevel = [this](GameObject& levelObject, int n) {
            if (n != 1) return;
            GameObject& stops = engine.createObject("Stops", &levelObject);
            BusStop& sequence = stops.addComponent<BusStop>();
            sequence.character = engine.createObject("Waiting", &stops);
            for (int i = 0; i < 3; ++i) {
                GameObject& point = engine.createObject("StopPoint" + std::to_string(i), &stops);
                point.setActive(i == 0);
                sequence.points.push_back(point);
                GameObject& bay = engine.createObject("Bay", &point);
                bay.setTag("ParkingObj");
                bay.transform().setPosition({0.0f, 0.0f, kBayZ[i]});
                for (int s = 0; s < 2; ++s) {
                    GameObject& sensor = engine.createObject(s == 0 ? "Cube1" : "Cube2", &bay);
                    sensor.transform().setLocalPosition({0.0f, 1.0f, s == 0 ? kSensorOffset : -kSensorOffset});
                    BoxCollider& box = sensor.addComponent<BoxCollider>();
                    box.isTrigger = true;
                    box.size = {3.5f, 2.0f, 2.0f};
                    sensor.addComponent<Car_Parking>();
                    if (i == 2 && s == 0) sensor.setTag("final");
                }
            }
        };
        buildAndPlay();
    }

    BusController& controller() { return *bus().getComponent<BusController>(); }
    bool frozen() { return G_manager::carBody().isFrozen(); }

    // Drives toward `z` and holds the bus there on the hand brake until the stop is served (the bus is
    // frozen); the gauge already fills while the bus creeps into the bay.
    bool driveIntoBay(float z) {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (frozen()) return true;
            glm::vec3 at = bus().transform().position();
            float v = controller().speed();
            float gap = z - at.z;
            float wanted = std::clamp(0.6f * gap, -2.0f, 9.0f);
            bool hold = std::fabs(gap) < 0.5f && std::fabs(v) < 0.3f;
            input->setAxis(InputSource::Script, "Vertical", hold ? 0.0f : std::clamp(0.5f * (wanted - v), -1.0f, 1.0f));
            input->setAxis(InputSource::Script, "Horizontal", std::clamp(-0.3f * at.x, -1.0f, 1.0f));
            input->setButton(InputSource::Script, "Jump", hold);
            frames(1);
        }
        return false;
    }

    // Runs frames until `done` holds, at most `limit` seconds.
    template <class Done>
    bool within(double limit, Done done) {
        for (int i = 0; i < int(limit * 60.0); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    int passengers() const {
        int n = 0;
        for (const auto& r : engine.roots()) n += int(r->getComponentsInChildren<Character_Animation>(true).size());
        return n;
    }
};

TEST_F(RouteTest, TheBusServesThreeStopsInTurnAndTheLevelCompletesAndIsSaved) {
    ASSERT_TRUE(levels[0]->activeSelf());
    frames(30);  // the bus settles on its wheels
    for (int stop = 0; stop < 3; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        ASSERT_TRUE(driveIntoBay(kBayZ[stop])) << "the gauge fills and the stop is served; the bus stands at z "
                                               << bus().transform().position().z;
        EXPECT_NEAR(bus().transform().position().z, kBayZ[stop], 1.4f);
        EXPECT_EQ(passengers(), stop + 1);
        EXPECT_TRUE(g().isAnimation);
        input->clear(InputSource::Script);

        ASSERT_TRUE(within(10.0, [&] { return !g().isAnimation; })) << "the passenger walks to the bus and boards";
        if (stop == 2) {
            // The last bay completed the level: the fade clears, but the bus stays where it stopped.
            ASSERT_TRUE(within(4.0, [&] { return !fade->enabled(); }));
            EXPECT_TRUE(frozen());
            break;
        }
        ASSERT_TRUE(within(4.0, [&] { return !frozen(); })) << "the bus is handed back after the fade";
        EXPECT_EQ(gauge->fillAmount(), 0.0f);
        EXPECT_FALSE(fade->enabled());
        EXPECT_TRUE(controller().enabled());
        {
            EXPECT_EQ(BusStop::Instance()->current_point, stop + 1) << "the next stop is open";
            EXPECT_FALSE(Log::contains("complete"));
        }
    }
    EXPECT_TRUE(Log::contains("complete"));
    EXPECT_TRUE(g().completionBegun());
    ASSERT_TRUE(within(4.0, [&] { return pref(PrefKeys::Cash) == 500; })) << "the reward is paid";
    EXPECT_TRUE(completePanel->activeSelf()) << "a run's first completion shows the complete panel";
    EXPECT_FALSE(failedPanel->activeSelf());

    // What the menu will read next time: a store opened afresh on the same folder (once this run has let
    // go of it, as one run of the game at a time owns a data folder).
    store->close();
    PreferenceStore reopened(folder.path());
    EXPECT_TRUE(reopened.persistent());
    EXPECT_EQ(reopened.readInt("Cash"), 500);
    EXPECT_EQ(reopened.readInt("oneFirstTime"), 1);
    EXPECT_EQ(reopened.readInt("LockLevel"), 1);
}

}  // namespace
}  // namespace kerb::game
