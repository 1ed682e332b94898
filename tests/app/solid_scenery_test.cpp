#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "game/stops/stop_score.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/bus_controller.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

struct Obstacle {
    const char* name;
    // The object the bus is driven at and the way it drives, level with the ground.
    std::function<std::pair<GameObject*, glm::vec3>(Engine&)> find;
    // How near the bus's middle may come: its front is 6 m ahead of it.
    float nearest;
};

void PrintTo(const Obstacle& o, std::ostream* out) { *out << o.name; }

std::pair<GameObject*, glm::vec3> otherStopsShelter(Engine& engine) {
    // A shelter of another stop, so the bus stays clear of the open bay's sensors and is not made to park.
    const glm::vec3 bayAt = engine.findWithTag("ParkingObj")->transform().position();
    GameObject* shelters = engine.findPath("/City/Shelters");
    if (!shelters) return {nullptr, {}};
    GameObject* nearest = nullptr;
    for (size_t k = 0; k < shelters->childCount(); ++k) {
        GameObject& s = shelters->child(k);
        float d = glm::distance(s.transform().position(), bayAt);
        if (d > 40.0f && (!nearest || d < glm::distance(nearest->transform().position(), bayAt))) nearest = &s;
    }
    if (!nearest) return {nullptr, {}};
    // Across the road, at the shelter's open front and on towards its back.
    return {nearest->findChild("Body"), glm::normalize(flat(nearest->transform().right()))};
}

std::pair<GameObject*, glm::vec3> restingFigure(Engine& engine) {
    GameObject* people = engine.findPath("/People");
    for (size_t k = 0; people && k < people->childCount(); ++k)
        if (people->child(k).name().starts_with("Resting")) return {&people->child(k), glm::vec3(1.0f, 0.0f, 0.0f)};
    return {nullptr, {}};
}

class SolidScenery : public testing::TestWithParam<Obstacle> {};

// Level 1 of the real city: the bus, put down 10 m short of a shelter or a person and driven at full
// throttle straight at it, comes to a stop against it instead of driving through.
TEST_P(SolidScenery, ABusDrivenAtItStopsAgainstIt) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    session.startLevel(1);

    auto [obstacle, toward] = GetParam().find(engine);
    ASSERT_NE(obstacle, nullptr);
    const glm::vec3 target = obstacle->transform().position();

    GameObject& bus = *game::G_manager::car();
    glm::vec3 start = target - toward * 10.0f;
    start.y = bus.transform().position().y;
    bus.transform().setPositionAndRotation(start, glm::angleAxis(std::atan2(toward.x, toward.z), glm::vec3(0, 1, 0)));
    for (int k = 0; k < 10; ++k) engine.frame(kStep);

    InputSystem& input = *engine.system<InputSystem>();
    float closest = 1e9f;
    for (int k = 0; k < 6 * 60; ++k) {
        input.setAxis(InputSource::Script, "Vertical", 1.0f);
        engine.frame(kStep);
        closest = std::min(closest, glm::dot(flat(target - bus.transform().position()), toward));
    }
    input.clear(InputSource::Script);
    const float travelled = glm::dot(flat(bus.transform().position() - start), toward);
    EXPECT_GT(travelled, 1.5f) << "the bus should have driven up to it";
    EXPECT_GT(closest, GetParam().nearest) << "the bus drove into it";
    EXPECT_LT(glm::length(game::G_manager::carBody().velocity()), 2.0f) << "the bus should stand against it";
}

// Level 1 of the real city: the bus, put down 14 m short of the open bay and driven slowly at a slant
// onto the pavement, mounts the kerb: its wheel stands on the slab, the bus is lifted, and the stop's
// score counts the contact.
TEST(Kerbs, ABusThatMountsOneIsLiftedOntoItAndTheStopCountsIt) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    session.startLevel(1);

    const Transform& bay = engine.findWithTag("ParkingObj")->transform();
    GameObject& bus = *game::G_manager::car();
    glm::vec3 start = bay.position() - bay.forward() * 14.0f - bay.right() * 1.5f;
    start.y = bus.transform().position().y;
    const glm::quat slant = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) * bay.rotation();
    bus.transform().setPositionAndRotation(start, slant);
    for (int k = 0; k < 30; ++k) engine.frame(kStep);
    const float restHeight = bus.transform().position().y;
    const int before = engine.findPath("/GameManager")->getComponent<game::StopScore>()->approachContacts();

    InputSystem& input = *engine.system<InputSystem>();
    auto& drive = *bus.getComponent<BusController>();
    float highest = restHeight, kerbTop = 0.0f;
    for (int k = 0; k < 5 * 60; ++k) {
        input.setAxis(InputSource::Script, "Vertical", drive.speedKmh() < 6.0f ? 0.5f : 0.0f);
        engine.frame(kStep);
        highest = std::max(highest, bus.transform().position().y);
        for (const Handle<WheelCollider>& w : drive.frontWheels) {
            WheelHit hit;
            if (w->groundHit(hit) && hit.collider->gameObject().compareTag("Kerb")) kerbTop = std::max(kerbTop, hit.point.y);
        }
    }
    input.clear(InputSource::Script);
    EXPECT_NEAR(kerbTop, 0.15f, 0.03f) << "a front wheel should have stood on the kerb's top";
    EXPECT_GT(highest - restHeight, 0.05f) << "the bus should be lifted by the kerb";
    const int mounted = engine.findPath("/GameManager")->getComponent<game::StopScore>()->approachContacts() - before;
    EXPECT_GE(mounted, 1) << "a wheel went up the kerb";
    EXPECT_EQ(engine.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(RealCity, SolidScenery,
                         testing::Values(Obstacle{"Shelter", otherStopsShelter, 5.0f},
                                         Obstacle{"RestingFigure", restingFigure, 5.9f}),
                         [](const testing::TestParamInfo<Obstacle>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kerb::app
