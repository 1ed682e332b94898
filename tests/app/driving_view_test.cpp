/*
 * Checks what the player reads on screen: the overlay while driving, the reason on the failed
 * panel and the records in the level list. Each test starts a level or the menu in a game session,
 * steps the engine in fixed frames and reads the labels by their scene path. Failures are brought
 * about through the game's own state, and the expected reasons are looked up in its string table,
 * so rewording a text doesn't break a test.
 */
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/level_watch.h"
#include "game/level/energy_bar.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/level_record.h"
#include "game/menu/menumanager.h"
#include "game/session/strings.h"
#include "game_session.h"
#include "platform/store/preference_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace kerb::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Returns the label's own string by reference, so the empty fallback has to be static to outlive
// the call. A missing object fails the test, but an object without a Text just reads as empty.
const std::string& label(Engine& engine, const char* path) {
    GameObject* o = engine.findPath(path);
    EXPECT_NE(o, nullptr) << path;
    static const std::string none;
    const Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : none;
}

class DrivingView : public ::testing::Test {
protected:
    void start(int level) { session.startLevel(level, false); }
    Engine& engine() { return session.game->engine(); }
    // Asked for anew on each call, since a test may start a second level and an older reference
    // would then belong to the first.
    game::G_manager& g() { return *game::G_manager::Instance(); }

    test::GameSession session;
};

// Level 1 played by the autopilot, read off the overlay as a player reads it.
TEST_F(DrivingView, TheOverlayShowsTheClockStopsSpeedGearAndCoinsTakenOnTheWay) {
    start(1);
    // A full second passes with the objectives still open, and the timer must not have moved.
    for (int k = 0; k < 60; ++k) engine().frame(kStep);
    EXPECT_EQ(label(engine(), "/Canvas/GamePlay/Timer"), "03:00") << "the full time before the clock starts";
    g().SkipObjectives();
    engine().frame(kStep);
    EXPECT_EQ(label(engine(), "/Canvas/GamePlay/StopBadge/StopCount"), "STOP 1 OF 3");
    EXPECT_EQ(label(engine(), "/Canvas/GamePlay/Speedometer/Speed"), "0");

    Autopilot autopilot(engine());
    LevelWatch watch;
    int fastest = 0;
    bool sawDrive = false, sawStopTwo = false;
    // Gives up after 7200 frames, two minutes of game time, so a bus that gets stuck fails the
    // test instead of hanging it.
    for (int frame = 0; frame < 120 * 60 && watch.outcome() == LevelWatch::Outcome::Running; ++frame) {
        // Driving comes before the engine's frame, so the input counts in that same frame, and the
        // watch then sees its outcome.
        autopilot.drive();
        engine().frame(kStep);
        watch.observe();
        fastest = std::max(fastest, std::stoi(label(engine(), "/Canvas/GamePlay/Speedometer/Speed")));
        // The gear and the stop count change during the run, so having seen them once is
        // remembered.
        sawDrive |= label(engine(), "/Canvas/GamePlay/Speedometer/GearBox/Gear") == "D";
        sawStopTwo |= label(engine(), "/Canvas/GamePlay/StopBadge/StopCount") == "STOP 2 OF 3";
    }
    // Ends the test here if the level wasn't completed, because the figures below only mean
    // something for a finished run.
    ASSERT_EQ(watch.outcome(), LevelWatch::Outcome::Completed);
    EXPECT_GT(fastest, 15) << "km/h on the open road";
    EXPECT_LT(fastest, 80);
    EXPECT_TRUE(sawDrive);
    EXPECT_TRUE(sawStopTwo);
    EXPECT_GT(g().coins, 0) << "the way passes coins";
    EXPECT_EQ(label(engine(), "/Canvas/GamePlay/Coins"), std::to_string(g().coins));
    // No earlier record stands in the way, so this run's coins become the best.
    EXPECT_EQ(session.game->store().readInt(game::PrefKeys::BestCoins(1)), g().coins);
    EXPECT_EQ(engine().errorCount(), 0);
}

TEST_F(DrivingView, TheFuelBarDrawsItsRealFillAndTheFailedPanelSaysWhy) {
    start(2);
    const Slider* fuel = engine().findPath("/Canvas/GamePlay/FuelBar")->getComponent<Slider>();
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(engine().findPath("/Canvas/GamePlay/FuelBar")->childCount(), 1u) << "only the caption: nothing covers the fill";
    g().SkipObjectives();
    // Read once the objectives are gone, so the ten seconds that follow are compared with the
    // level at the start of play.
    float before = fuel->normalizedValue();
    for (int k = 0; k < 10 * 60; ++k) engine().frame(kStep);
    EXPECT_LT(fuel->normalizedValue(), before) << "the bar drains as the level runs";

    // An idle bus runs out of time.
    for (int k = 0; k < 160 * 60 && !g().levelfailed_panel->activeSelf(); ++k) engine().frame(kStep);
    EXPECT_EQ(label(engine(), "/Canvas/LevelFailed/Reason"), game::strings(engine()).text(game::G_manager::failureText(game::G_manager::Failure::TimeOut)));
}

TEST_F(DrivingView, WaterAndAnEmptyTankGiveTheirOwnReasons) {
    start(3);
    g().SkipObjectives();
    g().isLevelFailed = true;  // what the river's trigger does
    // The panel gets a second and a half to appear after the flag is set.
    for (int k = 0; k < 90; ++k) engine().frame(kStep);
    EXPECT_TRUE(g().levelfailed_panel->activeSelf());
    EXPECT_EQ(label(engine(), "/Canvas/LevelFailed/Reason"), game::strings(engine()).text(game::G_manager::failureText(game::G_manager::Failure::Water)));

    // Starts the level again, so the failure by water can't decide the reason shown next.
    start(3);
    g().SkipObjectives();
    // The drain is shared state that outlasts the level. It is put back before the checks, or
    // later tests in this process would run dry at once.
    float drain = game::Energy_Bar::energybartimer();
    game::Energy_Bar::energybartimer() = 1e-4f;  // empty within a frame
    for (int k = 0; k < 5; ++k) engine().frame(kStep);
    game::Energy_Bar::energybartimer() = drain;
    EXPECT_TRUE(g().levelfailed_panel->activeSelf());
    EXPECT_EQ(label(engine(), "/Canvas/LevelFailed/Reason"), game::strings(engine()).text(game::G_manager::failureText(game::G_manager::Failure::Fuel)));
}

TEST_F(DrivingView, TheLevelListShowsTheBestStarsAndCoinsOfEachLevel) {
    PreferenceStore& store = session.game->store();
    // Level 1 gets both records, level 2 only coins and level 3 neither, which covers the three
    // forms a record line takes.
    store.writeInt(game::PrefKeys::BestStars(1), 2);
    store.writeInt(game::PrefKeys::BestCoins(1), 5);
    store.writeInt(game::PrefKeys::BestCoins(2), 1);
    store.writeInt(game::PrefKeys::LockLevel, 2);
    // The records are stored before the menu loads, so it finds them in place from its first
    // frame.
    engine().loadScene(0);
    engine().frame(kStep);
    game::Menumanager& menu = *engine().findPath("/MenuManager")->getComponent<game::Menumanager>();
    menu.levelSelection->setActive(true);
    // The list was only just switched on; this frame lets its labels fill in before they are read.
    engine().frame(kStep);
    EXPECT_EQ(label(engine(), "/Canvas/LevelSelection/List/Row/Level1/Record"), "\u2605\u2605\u2606 5 coins");
    // Coins without stars still count as a record: three hollow stars, and the singular for one
    // coin.
    EXPECT_EQ(label(engine(), "/Canvas/LevelSelection/List/Row/Level2/Record"), "\u2606\u2606\u2606 1 coin");
    EXPECT_EQ(label(engine(), "/Canvas/LevelSelection/List/Row/Level3/Record"), "") << "never played";
}

}  // namespace
}  // namespace kerb::app
