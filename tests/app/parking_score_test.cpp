#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "app/headless_level_run.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/stops/bay_alignment.h"
#include "game/stops/parking_guide.h"
#include "game/session/strings.h"
#include "game/stops/stop_score.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"

namespace kerb::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Level 1 of the real city, with the bus put down in each open bay as a player might leave it.
class ParkingScore : public ::testing::Test {
protected:
    void SetUp() override { session.startLevel(1); }
    Engine& engine() { return session.game->engine(); }
    game::G_manager& g() { return *game::G_manager::Instance(); }
    GameObject& bus() { return *game::G_manager::car(); }
    game::StopScore& score() { return *engine().findPath("/GameManager")->getComponent<game::StopScore>(); }
    std::string text(const char* path) { return engine().findPath(path)->getComponent<Text>()->text; }

    // Puts the bus `along` metres ahead of and `across` metres right of the open bay's middle, turned
    // `angle` degrees right of the bay, and lets it stand there.
    game::BayAlignment park(float along, float across, float angle) {
        GameObject& bay = *engine().findWithTag("ParkingObj");
        const Transform& b = bay.transform();
        glm::vec3 at = b.position() + b.forward() * along + b.right() * across;
        at.y = bus().transform().position().y;
        glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0));
        bus().transform().setPositionAndRotation(at, turn * b.rotation());
        for (int k = 0; k < 10; ++k) engine().frame(kStep);
        game::BayAlignment a;
        EXPECT_TRUE(game::BayAlignment::measure(bus(), bay, a));
        return a;
    }
    // Runs until the open stop is served and its passenger has boarded.
    void serveAndBoard() {
        size_t before = score().cards().size();
        for (int k = 0; k < 20 * 60 && score().cards().size() == before; ++k) engine().frame(kStep);
        ASSERT_EQ(score().cards().size(), before + 1) << "the stop was never served";
        // The passenger boards, the next stop opens and the bus is handed back.
        for (int k = 0; k < 30 * 60 && (g().isAnimation || game::G_manager::carBody().isFrozen()); ++k) engine().frame(kStep);
        for (int k = 0; k < 30; ++k) engine().frame(kStep);
    }

    test::GameSession session;
};

TEST_F(ParkingScore, ParkedBadlyThenWellTheCueTheCardAndTheStarsTellTheDifference) {
    game::BayAlignment bad = park(2.2f, 1.0f, 7.0f);
    EXPECT_NEAR(bad.along, 2.2f, 0.3f);
    EXPECT_NEAR(bad.across, 1.0f, 0.3f);
    EXPECT_NEAR(bad.angle, 7.0f, 1.0f);
    EXPECT_TRUE(engine().findPath("/Canvas/ParkingCue")->activeSelf());
    std::string cue = text("/Canvas/ParkingCue/Cue");
    EXPECT_NE(cue.find("BACK"), std::string::npos) << cue;
    EXPECT_NE(cue.find("LEFT"), std::string::npos) << cue;
    EXPECT_NE(cue.find("STRAIGHTEN"), std::string::npos) << cue;
    // Paused, the cue gives way to the pause panel; it is back on resuming.
    g().Pause();
    engine().frame(kStep);
    EXPECT_FALSE(engine().findPath("/Canvas/ParkingCue")->activeSelf());
    g().Resume();
    engine().frame(kStep);
    EXPECT_TRUE(engine().findPath("/Canvas/ParkingCue")->activeSelf());
    serveAndBoard();

    game::BayAlignment good = park(0.0f, 0.0f, 0.0f);
    EXPECT_LT(good.offset(), 0.3f);
    EXPECT_EQ(text("/Canvas/ParkingCue/Cue"), "\u25cf HOLD STILL");
    serveAndBoard();

    ASSERT_EQ(score().cards().size(), 2u);
    const game::StopScore::Card &first = score().cards()[0], &second = score().cards()[1];
    EXPECT_EQ(first.stars, 1) << game::StopScore::details(StringTable(), first);
    EXPECT_EQ(second.stars, 3) << game::StopScore::details(StringTable(), second);
    EXPECT_GT(first.offset, 2.0f);
    EXPECT_LT(second.offset, 0.5f);
    EXPECT_EQ(second.contacts, 0);
    EXPECT_LT(second.speedKmh, 1.0f);
    EXPECT_EQ(text("/Canvas/ScoreCard/Stars"), "\u2605\u2605\u2605") << "the card shows the last stop";
    EXPECT_EQ(engine().errorCount(), 0);
}

// The open bay's arrow shrinks and fades as the bus closes in, keeps its look while the bus stands, and
// is whole again once the bus has gone.
TEST_F(ParkingScore, TheBaysArrowFadesAsTheBusClosesInAndIsWholeOnceItHasGone) {
    GameObject& bay = *engine().findWithTag("ParkingObj");
    GameObject& arrow = *bay.findChild("Marker")->findChild("Arrow");
    const game::ParkingGuide& guide = *engine().findPath("/Canvas")->getComponent<game::ParkingGuide>();
    auto expectLook = [&](float scale, const char* where) {
        EXPECT_FLOAT_EQ(arrow.transform().localScale().x, scale) << where;
        const float alpha = scale < 1.0f ? std::clamp(scale * 1.2f - 0.1f, 0.2f, 1.0f) : 1.0f;
        for (const Renderer* r : arrow.getComponentsInChildren<Renderer>()) EXPECT_FLOAT_EQ(r->color.a, alpha) << where;
    };
    for (float along : {2.2f, 60.0f, 12.0f}) {
        game::BayAlignment a = park(along, 0.0f, 0.0f);
        expectLook(guide.markerScale(a.offset()), "parked");
        for (int k = 0; k < 5; ++k) engine().frame(kStep);
        ASSERT_TRUE(game::BayAlignment::measure(bus(), bay, a));
        expectLook(guide.markerScale(a.offset()), "standing");
    }
    EXPECT_EQ(engine().errorCount(), 0);
}

TEST(StopScoreStars, FollowTheAlignmentTheContactsAndTheTime) {
    using Card = game::StopScore::Card;
    struct Case {
        Card card;
        int stars;
    };
    const Case cases[] = {
        {{1, 8.0f, 0.3f, 1.0f, 0.0f, 0, 0}, 3},  {{1, 8.0f, 0.9f, 1.0f, 0.0f, 0, 0}, 2},
        {{1, 8.0f, 0.3f, 4.0f, 0.0f, 0, 0}, 2},  {{1, 8.0f, 1.8f, 1.0f, 0.0f, 0, 0}, 1},
        {{1, 8.0f, 0.3f, 1.0f, 0.0f, 1, 0}, 2},  {{1, 8.0f, 0.3f, 1.0f, 0.0f, 5, 0}, 1},
        {{1, 45.0f, 0.3f, 1.0f, 0.0f, 0, 0}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(game::StopScore::starsFor(c.card), c.stars) << game::StopScore::details(StringTable(), c.card);
    EXPECT_EQ(game::StopScore::levelStars({}), 0);
    EXPECT_EQ(game::StopScore::levelStars({{1, 0, 0, 0, 0, 0, 3}, {2, 0, 0, 0, 0, 0, 2}, {3, 0, 0, 0, 0, 0, 2}}), 2);
}

// While the complete panel (640 x 420, centred) is up, the last stop's card stands clear of it: beside it
// on a wide screen, under it on a 4:3 one, nowhere when neither has room.
TEST(StopScoreCard, StandsClearOfTheCompletePanel) {
    const glm::vec2 panel{640, 420}, card{280, 172};
    const float gap = 16.0f;
    struct Case {
        glm::vec2 layout;  // the canvas in layout units
        bool shown;
    };
    // 1280 x 720, 800 x 600 and 1024 x 768 (4:3, 1108 x 831 units), a phone held up, a very small window.
    const Case cases[] = {{{1280, 720}, true}, {{1108.5f, 831.4f}, true}, {{1600, 720}, true}, {{720, 1280}, true},
                          {{700, 500}, false}};
    for (const Case& c : cases) {
        std::optional<glm::vec2> at = game::StopScore::cardPlace(c.layout, panel, card, gap);
        ASSERT_EQ(at.has_value(), c.shown) << c.layout.x << " x " << c.layout.y;
        if (!at) continue;
        const glm::vec2 lo = *at - card * 0.5f, hi = *at + card * 0.5f;
        const glm::vec2 panelLo = (c.layout - panel) * 0.5f, panelHi = panelLo + panel;
        EXPECT_GE(lo.x, gap - 0.01f);
        EXPECT_GE(lo.y, gap - 0.01f);
        EXPECT_LE(hi.x, c.layout.x - gap + 0.01f);
        EXPECT_LE(hi.y, c.layout.y - gap + 0.01f);
        const bool clear = hi.x + gap <= panelLo.x + 0.01f || lo.x - gap >= panelHi.x - 0.01f ||
                           hi.y + gap <= panelLo.y + 0.01f || lo.y - gap >= panelHi.y - 0.01f;
        EXPECT_TRUE(clear) << "the card touches the panel at " << c.layout.x << " x " << c.layout.y;
    }
}

// The autopilot parks well enough for at least two stars at every stop of every level.
class AutopilotParking : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotParking, EarnsAtLeastTwoStarsAtEveryStop) {
    const int level = GetParam();
    {
        test::GameSession session;
        std::ostringstream out, errors;
        HeadlessLevelRun run(*session.game, {level, 0, true, 0.0});
        std::optional<HeadlessLevelRun::Result> r = run.run(out, errors);
        ASSERT_TRUE(r) << errors.str();
        EXPECT_TRUE(r->completed) << "level " << level;
        const auto* score = game::G_manager::Instance()->gameObject().getComponent<game::StopScore>();
        ASSERT_NE(score, nullptr);
        EXPECT_FALSE(score->cards().empty()) << "level " << level;
        for (const game::StopScore::Card& c : score->cards())
            EXPECT_GE(c.stars, 2) << "level " << level << " stop " << c.stop << ": " << game::StopScore::details(StringTable(), c);
        EXPECT_GE(r->stars, 2) << "level " << level;
        EXPECT_EQ(session.game->store().readInt(game::PrefKeys::BestStars(level)), r->stars) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotParking, ::testing::Range(1, game::kLevels + 1));

}  // namespace
}  // namespace kerb::app
