#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/level_watch.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Level 1 of the real city: the bus, put in the road and driven at full throttle straight at the
// shelter beside the open bay, comes to a stop against it instead of driving through.
TEST(ShelterCollision, ABusDrivenAtAShelterStopsAgainstIt) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    session.game->store().writeInt(game::PrefKeys::LevelLoad, 1);
    engine.loadScene(1);
    do engine.frame(kStep);
    while (!LevelWatch::behindObjectives(*game::G_manager::Instance()));
    game::G_manager::Instance()->SkipObjectives();
    engine.frame(kStep);

    GameObject& bay = *engine.findWithTag("ParkingObj");
    GameObject* shelters = engine.findPath("/City/Shelters");
    ASSERT_NE(shelters, nullptr);
    // A shelter of another stop, so the bus stays clear of the open bay's sensors and is not made to park.
    const glm::vec3 bayAt = bay.transform().position();
    GameObject* nearest = nullptr;
    for (size_t k = 0; k < shelters->childCount(); ++k) {
        GameObject& s = shelters->child(k);
        float d = glm::distance(s.transform().position(), bayAt);
        if (d > 40.0f && (!nearest || d < glm::distance(nearest->transform().position(), bayAt))) nearest = &s;
    }
    ASSERT_NE(nearest, nullptr);
    GameObject* body = nearest->findChild("Body");
    ASSERT_NE(body, nullptr);
    const glm::vec3 target = body->transform().position();
    // Across the road, at the shelter's open front and on towards its back.
    const glm::vec3 toward = glm::normalize(flat(nearest->transform().right()));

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
    EXPECT_GT(travelled, 1.5f) << "the bus should have driven up to the shelter";
    // The bus's front is about 6 m ahead of its middle; through the shelter it would end past it.
    EXPECT_GT(closest, 5.0f) << "the bus drove into the shelter";
    EXPECT_LT(glm::length(game::G_manager::carBody().velocity()), 2.0f) << "the bus should stand against the shelter";
}

}  // namespace
}  // namespace kerb::app
