#include <gtest/gtest.h>

#include <ostream>

#include <glm/geometric.hpp>

#include "app/level_watch.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/vehicle/tail_swing.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Case {
    const char* name;
    int setting;   // "TailSwing" as stored; -1: never written
    float steer;   // the "Horizontal" axis held
    bool shows;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TailSwingInPlay : public testing::TestWithParam<Case> {};

// Level 1 of the real city: the bus stands 15 m short of the open bay and the player turns the wheel.
// The band shows on the side the tail swings to, unless the setting turns it off or the wheel is straight.
TEST_P(TailSwingInPlay, ShowsWhileTurningNearTheBay) {
    const Case& c = GetParam();
    test::GameSession session;
    Engine& engine = session.game->engine();
    session.game->store().writeInt(game::PrefKeys::LevelLoad, 1);
    if (c.setting >= 0) session.game->store().writeInt(game::PrefKeys::TailSwing, c.setting);
    engine.loadScene(1);
    do engine.frame(kStep);
    while (!LevelWatch::behindObjectives(*game::G_manager::Instance()));
    game::G_manager::Instance()->SkipObjectives();
    engine.frame(kStep);

    const Transform& bay = engine.findWithTag("ParkingObj")->transform();
    GameObject& bus = *game::G_manager::car();
    glm::vec3 at = bay.position() - bay.forward() * 15.0f;
    at.y = bus.transform().position().y;
    bus.transform().setPositionAndRotation(at, bay.rotation());
    InputSystem& input = *engine.system<InputSystem>();
    for (int k = 0; k < 60; ++k) {
        input.setAxis(InputSource::Script, "Horizontal", c.steer);
        engine.frame(kStep);
    }
    input.clear(InputSource::Script);

    game::TailSwing& swing = *engine.findPath("/TailSwing")->getComponent<game::TailSwing>();
    EXPECT_EQ(swing.on(), c.setting != 0);
    ASSERT_EQ(swing.showing(), c.shows);
    EXPECT_EQ(engine.errorCount(), 0);
    if (!c.shows) return;
    // Turning right the tail swings out to the left: the band's outer edge starts left of the bus.
    GameObject* outer = engine.findPath("/TailSwing/Band/Outer2");
    ASSERT_NE(outer, nullptr);
    const Transform& b = bus.transform();
    const float side = glm::dot(outer->transform().position() - b.position(), b.right());
    EXPECT_LT(side * c.steer, -1.0f) << "the tail's path should lie on the side away from the turn";
    EXPECT_EQ(swing.hitPieces(), 0) << "nothing stands in the tail's way beside an open bay";
}

INSTANTIATE_TEST_SUITE_P(RealCity, TailSwingInPlay,
                         testing::Values(Case{"Right", -1, 1.0f, true}, Case{"Left", 1, -1.0f, true},
                                         Case{"SwitchedOff", 0, 1.0f, false}, Case{"Straight", -1, 0.0f, false}),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kerb::app
