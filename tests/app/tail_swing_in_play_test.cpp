#include <gtest/gtest.h>

#include <ostream>

#include <glm/geometric.hpp>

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

// Level 1 of the real city behind its objectives, with the "TailSwing" setting as given (-1: never written).
void startLevelOne(test::GameSession& session, int setting) {
    if (setting >= 0) session.game->store().writeInt(game::PrefKeys::TailSwing, setting);
    session.startLevel(1);
}

// Holds the wheel at `steer` for a second.
void steer(Engine& engine, float steer) {
    InputSystem& input = *engine.system<InputSystem>();
    for (int k = 0; k < 60; ++k) {
        input.setAxis(InputSource::Script, "Horizontal", steer);
        engine.frame(kStep);
    }
    input.clear(InputSource::Script);
}

// Level 1 of the real city: the bus stands 15 m short of the open bay and the player turns the wheel.
// The band shows on the side the tail swings to, unless the setting turns it off or the wheel is straight.
TEST_P(TailSwingInPlay, ShowsWhileTurningNearTheBay) {
    const Case& c = GetParam();
    test::GameSession session;
    Engine& engine = session.game->engine();
    startLevelOne(session, c.setting);

    const Transform& bay = engine.findWithTag("ParkingObj")->transform();
    GameObject& bus = *game::G_manager::car();
    glm::vec3 at = bay.position() - bay.forward() * 15.0f;
    at.y = bus.transform().position().y;
    bus.transform().setPositionAndRotation(at, bay.rotation());
    steer(engine, c.steer);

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

// The bus stands with its right wheels up on the kerb and the stop's shelter beside its tail; turning
// left, its tail would swing into the shelter: that part of the band turns red.
TEST(TailSwingInPlay, TurnsRedWhereTheTailWouldTouchTheShelter) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    startLevelOne(session, -1);
    game::TailSwing& swing = *engine.findPath("/TailSwing")->getComponent<game::TailSwing>();
    const Transform& bay = engine.findWithTag("ParkingObj")->transform();
    GameObject& bus = *game::G_manager::car();
    auto standAt = [&](float across) {
        // The rear end (6 m behind the middle) level with the shelter's near end: in the first metres of
        // a turn the tail swings out beside the shelter, whose front stands 2.95 m right of the bay's line.
        glm::vec3 at = bay.position() + bay.forward() * 6.0f + bay.right() * across;
        at.y = bus.transform().position().y;
        bus.transform().setPositionAndRotation(at, bay.rotation());
        steer(engine, -1.0f);
    };
    standAt(0.0f);
    ASSERT_TRUE(swing.showing());
    EXPECT_EQ(swing.hitPieces(), 0) << "in the middle of the lane the tail clears the shelter";
    standAt(1.4f);
    ASSERT_TRUE(swing.showing());
    EXPECT_GT(swing.hitPieces(), 0) << "at the kerb the tail would swing into the shelter";
    EXPECT_EQ(engine.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(RealCity, TailSwingInPlay,
                         testing::Values(Case{"Right", -1, 1.0f, true}, Case{"Left", 1, -1.0f, true},
                                         Case{"SwitchedOff", 0, 1.0f, false}, Case{"Straight", -1, 0.0f, false}),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kerb::app
