/*
 * Plays levels from start to result on the fixture's scene and checks what the level controller
 * does to time, panels, sound and saved progress, and when. A typical test writes preferences,
 * builds the scene, runs one frame for the level start and calls SkipObjectives() to begin play;
 * failure and completion then begin through a flag on the controller or a direct call to
 * Levelcomplete(). Delayed effects are mostly checked just before and just after they are due, in
 * whole frames of 1/60 s. Several values are class-wide and outlive a scene load, which is why
 * tests that loop over cases set them again.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/menu/menumanager.h"
#include "game/level/gameplay_scene.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/links/device_info.h"

namespace kerb::game {
namespace {

using test::GameplayTest;

// Compares whole lines and counts them, so it tells one occurrence from several, where a plain
// search of the log would just say that the text is there.
int countLogged(std::string_view line) {
    int n = 0;
    for (const std::string& l : Log::lines()) n += l == line;
    return n;
}

// ---------------------------------------------------------------- level start

struct LevelCase {
    int levelLoad;
    int activeIndex;    // -1: no level object active
    float seconds;      // set_time after the level start
    const char* intro;  // the intro label after the level start
};

class LevelActivationTest : public GameplayTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelActivationTest, ActivatesTheChosenLevelAndSetsItsTimeAndIntro) {
    const LevelCase& c = GetParam();
    store->writeInt(PrefKeys::LevelLoad, c.levelLoad);
    build();
    // Written after build() and before the frame that runs the level start, which replaces it when
    // LevelLoad names a level.
    g().set_time = 77.0f;  // the scene's value, kept when no level is active
    frames(1);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(levels[size_t(i)]->activeSelf(), i == c.activeIndex) << "level index " << i;
    EXPECT_EQ(g().set_time, c.seconds);
    EXPECT_EQ(intro->text, c.intro);
}

// Has to equal the text build() puts in the intro label; the first level and invalid ones leave
// that text alone.
constexpr const char* kSceneIntro = "Scene intro text";

// Without a string table (this bare engine) a text reads as its key: each level after the first shows
// its own intro, the first keeps the scene's.
INSTANTIATE_TEST_SUITE_P(
    LevelTable, LevelActivationTest,
    ::testing::Values(
        LevelCase{1, 0, 180, kSceneIntro}, LevelCase{2, 1, 150, "level.intro.2"}, LevelCase{3, 2, 160, "level.intro.3"},
        LevelCase{4, 3, 120, "level.intro.4"}, LevelCase{5, 4, 150, "level.intro.5"}, LevelCase{6, 5, 140, "level.intro.6"},
        LevelCase{7, 6, 120, "level.intro.7"}, LevelCase{8, 7, 150, "level.intro.8"}, LevelCase{9, 8, 120, "level.intro.9"},
        LevelCase{10, 9, 100, "level.intro.10"}, LevelCase{11, 10, 150, "level.intro.11"},
        LevelCase{12, 11, 120, "level.intro.12"},
        // "LevelLoad" is read from the store: anything outside 1..12 activates nothing.
        LevelCase{0, -1, 77, kSceneIntro}, LevelCase{13, -1, 77, kSceneIntro}, LevelCase{-4, -1, 77, kSceneIntro},
        LevelCase{INT_MAX, -1, 77, kSceneIntro}));

TEST_F(GameplayTest, LevelStartSpawnsTheBusFreezesTimeAndPreparesTheLevel) {
    store->writeInt(PrefKeys::SelectedVehicle, 2);
    store->writeInt(PrefKeys::Score, 40);
    build();
    // Moved before the first frame, because the bus takes the spawn point's pose during the level
    // start.
    spawnPoint()->transform().setPositionAndRotation({5.0f, 1.0f, -3.0f}, Transform::fromEuler({0.0f, 90.0f, 0.0f}));
    frames(1);
    EXPECT_EQ(bus().name(), "Bus2");
    EXPECT_EQ(bus().transform().position(), glm::vec3(5.0f, 1.0f, -3.0f));
    EXPECT_NEAR(bus().transform().yaw(), 90.0f, 1e-3);
    EXPECT_EQ(pref(PrefKeys::Score), 0);
    // A missing key also reads as 0, so hasKey() is needed to show that the old 40 was overwritten
    // and not removed.
    EXPECT_TRUE(store->hasKey(PrefKeys::Score));
    // Almost frozen but not zero, so frames still advance scaled time by a trace.
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.00001f);
    EXPECT_TRUE(miniMap->gameObject().getComponent<followCar>()->enabled());
    EXPECT_TRUE(chaseCam->getComponent<ChaseCamera>()->enabled());
    EXPECT_TRUE(gearButton->getComponent<GearButton>()->enabled());
    EXPECT_TRUE(g().iscallonce);
    EXPECT_TRUE(g().isadshow);
    EXPECT_EQ(G_manager::Instance().get(), &g());
}

TEST_F(GameplayTest, ASelectedVehicleOutsideTheGarageSpawnsBusZeroAndSaysSo) {
    for (int selected : {-1, 4, 1000}) {
        SCOPED_TRACE(selected);
        Log::clear();
        store->writeInt(PrefKeys::SelectedVehicle, selected);
        build();
        frames(1);
        EXPECT_EQ(bus().name(), "Bus0");
        EXPECT_TRUE(Log::contains("SelectedVehicle " + std::to_string(selected) + " is not one of the 4 buses, bus 0 spawned"));
        // The next pass builds into the same engine, so the old scene has to go first, or two
        // controllers would run side by side; the frame lets the removal take effect.
        for (const auto& root : engine.roots()) engine.destroy(*root);
        frames(1);
    }
}

TEST_F(GameplayTest, SkipObjectivesStartsThePlayAndAsksForTheControlsOnlyWhenNoneWasEverChosen) {
    // "ControlMode" as stored by an earlier run (0: never chosen; 7: not a mode) and what the level drives with.
    struct Case {
        int stored;
        bool asked, wheel, accelerometer;
    };
    // Stored modes 1, 2 and 3 are buttons, tilt and steering wheel. The other two values open the
    // choice panel and leave both settings at the true they were given. The 0 case has to come
    // first: it writes nothing, and after a later case the key would already be in the store.
    for (Case c : {Case{0, true, true, true}, Case{7, true, true, true}, Case{1, false, false, false},
                   Case{2, false, false, true}, Case{3, false, true, false}}) {
        SCOPED_TRACE(c.stored);
        // Class-wide flags for the run's choices, cleared so that the stored mode alone decides
        // the case.
        G_manager::isSteering() = G_manager::isTilt() = G_manager::isButtons() = false;
        SteeringSettings::steeringWheel() = SteeringSettings::accelerometer() = true;
        if (c.stored) store->writeInt(PrefKeys::ControlMode, c.stored);
        build();
        frames(1);
        g().SkipObjectives();
        EXPECT_EQ(engine.clock().timeScale(), 1.0f);
        EXPECT_FALSE(objectives->activeSelf());
        EXPECT_EQ(controlSelection->activeSelf(), c.asked);
        EXPECT_TRUE(gamePlay->activeSelf());
        EXPECT_EQ(SteeringSettings::steeringWheel(), c.wheel);
        EXPECT_EQ(SteeringSettings::accelerometer(), c.accelerometer);
        for (const auto& root : engine.roots()) engine.destroy(*root);
        frames(1);
    }
}

// A tap on START while the gameplay scene is still loading arrives before the level start has run.
TEST_F(GameplayTest, StartPressedBeforeTheLevelStartLeavesTheLevelRunning) {
    build();
    // Sets time scale 1 first; the level start in the next frame must not slow it again, or play
    // would crawl with the objectives already gone.
    g().SkipObjectives();
    frames(1);  // the level start runs now
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_FALSE(objectives->activeSelf());
    EXPECT_TRUE(gamePlay->activeSelf());
    seconds(2.05);
    // Ticks fall at about one and two seconds, so 2.05 seconds take the time from 180 to 178.
    EXPECT_LT(g().set_time, 180.0f - 1.5f) << "the clock runs";
}

TEST_F(GameplayTest, TheCoinsLabelShowsCoinsEveryFrame) {
    build();
    g().coins = 35;
    frames(1);
    EXPECT_EQ(coins->text, "35");
}

// ---------------------------------------------------------------- control mode

struct ControlModeCase {
    bool steering, tilt, buttons;  // the menu's choices in this run
    bool wheelAfter, accelerometerAfter;
};

class ControlModeTest : public GameplayTest, public ::testing::WithParamInterface<ControlModeCase> {};

TEST_P(ControlModeTest, TheLevelStartAppliesTheMenusChoicesSteeringThenTiltThenButtons) {
    const ControlModeCase& c = GetParam();
    G_manager::isSteering() = c.steering;
    G_manager::isTilt() = c.tilt;
    G_manager::isButtons() = c.buttons;
    SteeringSettings::steeringWheel() = SteeringSettings::accelerometer() = true;  // kept when nothing was chosen
    build();
    frames(1);
    EXPECT_EQ(SteeringSettings::steeringWheel(), c.wheelAfter);
    EXPECT_EQ(SteeringSettings::accelerometer(), c.accelerometerAfter);
    EXPECT_EQ(G_manager::isSteering(), c.steering) << "the menu's flags are left as they are";
}

// Each choice writes both settings and the last one applied wins: steering with tilt ends as tilt
// (false, true), and with buttons among them it ends as (false, false).
INSTANTIATE_TEST_SUITE_P(Choices, ControlModeTest,
                         ::testing::Values(ControlModeCase{false, false, false, true, true},
                                           ControlModeCase{true, false, false, true, false},
                                           ControlModeCase{false, true, false, false, true},
                                           ControlModeCase{false, false, true, false, false},
                                           ControlModeCase{true, true, false, false, true},
                                           ControlModeCase{true, false, true, false, false},
                                           ControlModeCase{true, true, true, false, false}));

TEST_F(GameplayTest, TheInLevelControlChoiceSetsTheSteeringAndClosesItsPanel) {
    struct Case {
        int option;
        bool wheel, accelerometer, panelClosed;
    };
    buildAndPlay();
    // Options 3, 2 and 1 are steering, tilt and buttons; 0 and 4 lie just outside and leave the
    // panel open. Buttons come last of the valid ones, which the checks after the loop rely on.
    for (Case c : {Case{3, true, false, true}, Case{2, false, true, true}, Case{1, false, false, true},
                   Case{0, true, true, false}, Case{4, true, true, false}}) {
        SCOPED_TRACE(c.option);
        controlSelection->setActive(true);
        // Both true is a state no valid option produces, so each expected pair shows a real
        // change.
        SteeringSettings::steeringWheel() = SteeringSettings::accelerometer() = true;
        test::invokeOperation(g(), "Control_options", c.option);
        if (c.panelClosed) {
            EXPECT_EQ(SteeringSettings::steeringWheel(), c.wheel);
            EXPECT_EQ(SteeringSettings::accelerometer(), c.accelerometer);
        }
        EXPECT_EQ(controlSelection->activeSelf(), !c.panelClosed);
        EXPECT_TRUE(g().BtnSound->isPlaying());
    }
    // The last choice made (buttons) is the one the next level takes, and the store keeps it for the next
    // run: the panel does not ask again.
    EXPECT_TRUE(G_manager::isButtons());
    EXPECT_FALSE(G_manager::isSteering() || G_manager::isTilt());
    EXPECT_EQ(store->readInt(PrefKeys::ControlMode), 1);
}

// ---------------------------------------------------------------- the clock

TEST_F(GameplayTest, ClockShowsTheFullTimeBehindTheObjectivesCountsFromTheFirstTickAndTimesOutTheFrameAfterOneSecond) {
    store->writeInt(PrefKeys::LevelLoad, 2);  // 150 seconds
    build();
    frames(600);  // ten seconds behind the objectives panel: nothing counts, the full time shows
    EXPECT_EQ(timer->text, "02:30");
    EXPECT_EQ(g().set_time, 150.0f);

    g().SkipObjectives();
    // 0.99 + 0.02 seconds step over the first tick. That tick shows 02:30 and then takes one off,
    // so the label lags set_time by one and 02:29 appears a second later.
    seconds(0.99);
    EXPECT_EQ(g().set_time, 150.0f) << "the next tick is a full scaled second away";
    seconds(0.02);
    EXPECT_EQ(timer->text, "02:30");
    seconds(1.0);
    EXPECT_EQ(timer->text, "02:29");

    while (timer->text != "00:01") frames(1);
    // The tick that showed 00:01 lowered the time to 0. The time-out is noticed by the next frame,
    // without waiting for another tick.
    EXPECT_EQ(g().set_time, 0.0f);
    EXPECT_FALSE(Log::contains("TimeFinished"));
    frames(1);
    EXPECT_TRUE(Log::contains("TimeFinished"));
    seconds(1.1);
    EXPECT_TRUE(failedPanel->activeSelf());
    // The time stays used up while the failure sequence runs, yet the time-out is reported once.
    EXPECT_EQ(countLogged("TimeFinished"), 1);
}

TEST_F(GameplayTest, ClockFormatsMinutesAndSecondsWithTwoDigitsAndASignBelowZero) {
    struct Case {
        float setTime;
        const char* shown;
    };
    // Fractions are cut off, so 61.9 reads 01:01 and 0.5 reads 00:00. Below zero, minutes and
    // seconds carry their own sign: -75 splits into -1 and -15 and shows -01:-15, while -1 has
    // zero minutes and shows 00:-01.
    const Case cases[] = {{150.0f, "02:30"}, {61.9f, "01:01"}, {9.0f, "00:09"}, {600.0f, "10:00"},
                          {0.5f, "00:00"},   {-1.0f, "00:-01"}, {-75.0f, "-01:-15"}};
    build();
    frames(1);
    g().SkipObjectives();
    for (const Case& c : cases) {
        g().set_time = c.setTime;
        // Called directly, as one tick: it writes the label from the current time first and
        // subtracts a second afterwards.
        g().TimeCalculation();
        EXPECT_EQ(timer->text, c.shown) << c.setTime;
        EXPECT_FLOAT_EQ(g().set_time, c.setTime - 1.0f);
    }
}

// ---------------------------------------------------------------- failure

TEST_F(GameplayTest, FailureTimelinePanelAfterOneSecondVolumeRuleAfterFour) {
    // With sound 0 and music 1 the play rule gives volume 1 and the pause rule 0, so the switch at
    // four seconds shows in the listener volume.
    store->writeInt(PrefKeys::Sound, 0);
    store->writeInt(PrefKeys::Music, 1);
    buildAndPlay();
    seconds(0.5);
    g().isLevelFailed = true;  // the water's signal
    frames(1);
    // The signal is consumed in the frame it is seen; what follows runs on its own timers.
    EXPECT_FALSE(g().isLevelFailed);
    EXPECT_FALSE(chaseCam->getComponent<ChaseCamera>()->enabled()) << "the camera is let go at once";
    seconds(0.98);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_EQ(bus().getComponent<Rigidbody>()->constraints, Rigidbody::None);
    seconds(0.04);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_TRUE(failSound->activeSelf());
    EXPECT_FALSE(gamePlay->activeSelf());
    EXPECT_EQ(bus().getComponent<Rigidbody>()->constraints, Rigidbody::FreezeAll);
    EXPECT_FALSE(g().isadshow) << "the one result advertisement is used up";
    // Adds up to about 3.9 seconds since the signal, and the next 0.2 pass four.
    seconds(2.9);
    EXPECT_EQ(AudioSystem::listenerVolume(), 1.0f);
    seconds(0.2);
    EXPECT_EQ(AudioSystem::listenerVolume(), 0.0f) << "pause rule: sound on";
}

TEST_F(GameplayTest, AFailureSignalBehindTheObjectivesIsActedOnOnlyAfterTheyAreDismissed) {
    build();
    frames(1);
    g().isLevelFailed = true;
    frames(120);
    // Restoring normal time shows that it is the missing SkipObjectives() that holds the signal
    // back, not the near-frozen clock.
    engine.clock().setTimeScale(1.0f);
    seconds(2.0);
    EXPECT_TRUE(g().isLevelFailed);
    EXPECT_FALSE(failedPanel->activeSelf());
    g().SkipObjectives();
    seconds(1.1);
    EXPECT_FALSE(g().isLevelFailed);
    EXPECT_TRUE(failedPanel->activeSelf());
}

TEST_F(GameplayTest, AFailedLevelRefusesCompletion) {
    buildAndPlay();
    g().isLevelFailed = true;
    frames(1);
    // The completion signal comes one frame after the failure, while the failure's panel is still
    // pending; without the refusal, four seconds would be enough to pay the 500.
    g().isComplete = true;
    seconds(4.0);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_FALSE(completePanel->activeSelf());
    EXPECT_EQ(pref(PrefKeys::Cash), 0);
}

// ---------------------------------------------------------------- completion

TEST_F(GameplayTest, CompletionTimelineFreezeAtPointSixRewardAtThree) {
    store->writeInt(PrefKeys::Cash, 120);
    buildAndPlay();
    g().isComplete = true;  // the finish point's signal
    frames(1);
    EXPECT_TRUE(Log::contains("LevelComplete"));
    EXPECT_FALSE(chaseCam->getComponent<ChaseCamera>()->enabled());
    // 0.58 then 0.04 seconds bracket the freeze at 0.6, and the 2.35 and 0.05 further down bracket
    // the reward at three: about 2.97 and then 3.02 in total.
    seconds(0.58);
    EXPECT_EQ(bus().getComponent<Rigidbody>()->constraints, Rigidbody::None);
    seconds(0.04);
    EXPECT_EQ(bus().getComponent<Rigidbody>()->constraints, Rigidbody::FreezeAll);
    seconds(2.35);
    EXPECT_FALSE(completePanel->activeSelf());
    EXPECT_EQ(pref(PrefKeys::Cash), 120);
    seconds(0.05);
    EXPECT_EQ(pref(PrefKeys::Cash), 620);
    EXPECT_TRUE(completeSound->activeSelf());
    EXPECT_FALSE(gamePlay->activeSelf());
    EXPECT_EQ(G_manager::completionsThisRun(), 1);
    EXPECT_FALSE(g().isComplete);
    EXPECT_FALSE(g().iscallonce);
    EXPECT_TRUE(completePanel->activeSelf()) << "a run's first completion shows the complete panel";

    // It pays once, however often it is asked to complete.
    g().Levelcomplete();
    seconds(3.5);
    EXPECT_EQ(pref(PrefKeys::Cash), 620);
    EXPECT_EQ(countLogged("LevelComplete"), 1);
}

// The in-level control choice is offered with the play; once a result panel is up it is gone, chosen or not.
TEST_F(GameplayTest, TheControlChoiceGivesWayToEitherResultPanel) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "failed");
        buildAndPlay();
        // No mode is stored in this test, so the panel is up from SkipObjectives() and its closing
        // is the result's doing.
        ASSERT_TRUE(controlSelection->activeSelf());
        if (complete)
            g().Levelcomplete();
        else
            g().isLevelFailed = true;
        seconds(3.1);
        EXPECT_TRUE(complete ? completePanel->activeSelf() || rateUsPanel->activeSelf() : failedPanel->activeSelf());
        EXPECT_FALSE(controlSelection->activeSelf());
        for (const auto& root : engine.roots()) engine.destroy(*root);
        frames(1);
    }
}

TEST_F(GameplayTest, EverySecondCompletionOfARunSwapsToTheRateUsPanelHalfASecondLater) {
    buildAndPlay();
    // The first completion of the run is an odd one: the complete panel stays.
    g().Levelcomplete();
    seconds(4.0);
    EXPECT_TRUE(completePanel->activeSelf());
    EXPECT_FALSE(rateUsPanel->activeSelf());
    // The completion count is class-wide and lasts through the reload, so the next completion is
    // number 2.
    g().Restart();
    // The first frame loads and builds the scene again, the second runs the new controller's
    // start.
    frames(2);
    g().SkipObjectives();

    g().Levelcomplete();
    seconds(3.0);
    ASSERT_EQ(G_manager::completionsThisRun(), 2);
    EXPECT_TRUE(Log::contains("2"));
    // At the reward neither panel is up: the complete panel has been put away and the rating panel
    // follows half a second later.
    EXPECT_FALSE(completePanel->activeSelf());
    EXPECT_FALSE(rateUsPanel->activeSelf());
    seconds(0.48);
    EXPECT_FALSE(rateUsPanel->activeSelf());
    seconds(0.04);
    EXPECT_TRUE(rateUsPanel->activeSelf());
}

TEST_F(GameplayTest, NoRateUsOfferOnceTheGameWasRated) {
    store->writeInt(PrefKeys::ratenow, 1);
    build();
    frames(1);
    // Two completions, because the first of a run would not offer the rating anyway; the second is
    // the one that tests the stored flag.
    for (int i = 0; i < 2; ++i) {
        if (i) {
            g().Restart();
            frames(2);
        }
        g().SkipObjectives();
        g().Levelcomplete();
        seconds(4.0);
        EXPECT_TRUE(completePanel->activeSelf());
        EXPECT_FALSE(rateUsPanel->activeSelf());
    }
}

struct FirstCompletionCase {
    int level;
    // Progress stored in LockLevel. On a first completion the expected value afterwards is the
    // larger of this and the level number; on a repeated one it is this value unchanged.
    int lockBefore;
    bool completedBefore;
    int lockAfter;
};

class FirstCompletionTest : public GameplayTest, public ::testing::WithParamInterface<FirstCompletionCase> {};

TEST_P(FirstCompletionTest, WritesTheKeyAndLockLevelOnlyTheFirstTimeAndAlwaysPays) {
    const FirstCompletionCase& c = GetParam();
    std::string_view key = PrefKeys::FirstCompletion[size_t(c.level - 1)];
    store->writeInt(PrefKeys::LevelLoad, c.level);
    store->writeInt(PrefKeys::LockLevel, c.lockBefore);
    store->writeInt(PrefKeys::Cash, 1000);
    if (c.completedBefore) store->writeInt(key, 1);
    buildAndPlay();
    g().Levelcomplete();
    seconds(3.1);
    EXPECT_EQ(pref(key), 1);
    EXPECT_EQ(pref(PrefKeys::LockLevel), c.lockAfter);
    EXPECT_EQ(pref(PrefKeys::Cash), 1500);
    EXPECT_EQ(Log::contains("level1"), c.level == 1);
    for (int other = 1; other <= 12; ++other)
        if (other != c.level) {
            EXPECT_FALSE(store->hasKey(PrefKeys::FirstCompletion[size_t(other - 1)])) << other;
        }
}

// For example, level 3 with progress 2 gives 3, level 5 with progress 9 stays at 9, and level 1
// completed before keeps its 5. Levels 1 and 12 cover both ends of the key list.
INSTANTIATE_TEST_SUITE_P(Levels, FirstCompletionTest,
                         ::testing::Values(FirstCompletionCase{1, 0, false, 1}, FirstCompletionCase{1, 5, true, 5},
                                           FirstCompletionCase{3, 2, false, 3}, FirstCompletionCase{3, 3, true, 3},
                                           FirstCompletionCase{8, 7, false, 8}, FirstCompletionCase{8, 8, true, 8},
                                           FirstCompletionCase{11, 10, false, 11},
                                           FirstCompletionCase{12, 11, false, 12},
                                           // A first completion of an early level never lowers the progress.
                                           FirstCompletionCase{1, 12, false, 12}, FirstCompletionCase{5, 9, false, 9}));

// Saves written by earlier versions of the game name each level's first completion so: a player whose
// save says a level was completed before gets the reward again but no new progress from it.
class EarlierSaveTest : public GameplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(EarlierSaveTest, AFirstCompletionMarkerInTheSaveIsHonoured) {
    // Spelled out here and not taken from PrefKeys, so that changing a key there fails this test
    // before it loses players' progress. The spelling is part of the save format and has to stay
    // as it is.
    const char* saved[] = {"oneFirstTime",   "secondFirstTime", "thirdFirstTime", "forthFirstTime",
                           "fifthFirstTime", "sixthFirstTime",  "seventhFirstTime", "eightFirstTime",
                           "ninthFirstTime", "tenthFirstTime",  "11FirstTime",    "12FirstTime"};
    const int n = GetParam();
    store->writeInt(saved[n - 1], 1);
    store->writeInt(PrefKeys::LevelLoad, n);
    // One below the level: an unwanted progress write would raise it to n and be seen.
    store->writeInt(PrefKeys::LockLevel, n - 1);
    store->writeInt(PrefKeys::Cash, 1000);
    buildAndPlay();
    g().Levelcomplete();
    seconds(3.1);
    EXPECT_EQ(pref(PrefKeys::LockLevel), n - 1);
    EXPECT_EQ(pref(PrefKeys::Cash), 1500);
}

INSTANTIATE_TEST_SUITE_P(Levels, EarlierSaveTest, ::testing::Range(1, kLevels + 1));

TEST_F(GameplayTest, CompletingWithoutAChosenLevelOnlyPays) {
    // The values next to the valid range. The first pass builds the scene, the second reloads it
    // through Restart(), so the store must be written beforehand.
    for (int levelLoad : {0, 13}) {
        store->writeInt(PrefKeys::LevelLoad, levelLoad);
        if (levelLoad) {
            g().Restart();
            frames(2);
        } else {
            build();
            frames(1);
        }
        int cash = pref(PrefKeys::Cash);
        g().SkipObjectives();
        g().Levelcomplete();
        seconds(3.1);
        EXPECT_EQ(pref(PrefKeys::Cash), cash + 500);
        EXPECT_FALSE(store->hasKey(PrefKeys::LockLevel));
    }
}

TEST_F(GameplayTest, CashSaturatesAtTheLargest32BitValue) {
    struct Case {
        int before;
        int after;
    };
    // INT_MAX - 500 reaches the limit exactly and INT_MAX - 499 would pass it by one, which in
    // plain int addition is undefined. Negative balances are paid as usual: -200 becomes 300, and
    // INT_MIN has ample room.
    for (Case c : {Case{INT_MAX - 500, INT_MAX}, Case{INT_MAX - 499, INT_MAX}, Case{INT_MAX, INT_MAX},
                   Case{INT_MIN, INT_MIN + 500}, Case{-200, 300}}) {
        store->writeInt(PrefKeys::Cash, c.before);
        if (level) {
            g().Restart();
            frames(2);
        } else {
            build();
            frames(1);
        }
        g().SkipObjectives();
        g().Levelcomplete();
        seconds(3.1);
        EXPECT_EQ(pref(PrefKeys::Cash), c.after) << c.before;
    }
}

// ---------------------------------------------------------------- a completed level never also fails

TEST_F(GameplayTest, OnceCompletionHasBegunNeitherTimeOutNorFailureSignalFailsTheLevelAndTheClockStops) {
    buildAndPlay();
    g().set_time = 2.0f;
    // One tick: it shows 00:02 and leaves 1. With the clock running on, the label would change
    // within the two seconds below.
    seconds(1.05);
    EXPECT_EQ(timer->text, "00:02");
    g().Levelcomplete();  // the final stop, without isComplete
    seconds(2.0);
    EXPECT_EQ(timer->text, "00:02") << "the clock stopped with the completion";
    g().isLevelFailed = true;  // and the bus drives into the water
    seconds(2.0);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_FALSE(g().isLevelFailed) << "the signal is consumed";
    g().set_time = -3.0f;  // even a time already run out does not fail it
    seconds(3.0);
    EXPECT_FALSE(Log::contains("TimeFinished"));
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_FALSE(failSound->activeSelf());
}

// ---------------------------------------------------------------- rating and feedback

class RatingTest : public GameplayTest {
protected:
    void completeAndShowRateUs() {
        buildAndPlay();
        g().Levelcomplete();
        seconds(3.1);
        // A run's first completion keeps the complete panel up, so the rating panel is asked for
        // directly.
        g().rateus();
        ASSERT_TRUE(rateUsPanel->activeSelf());
        // opened() counts over the whole log; clearing here limits it to what the rating does.
        Log::clear();
    }
    std::vector<bool> litStars() {
        std::vector<bool> lit;
        for (const auto& s : stars) lit.push_back(s->activeSelf());
        return lit;
    }
    int opened() {
        int n = 0;
        for (const std::string& l : Log::lines()) n += l.rfind("open ", 0) == 0;
        return n;
    }
};

TEST_F(RatingTest, TwoStarsSendTheFeedbackMailOnceAndSwapThePanelsAtOnce) {
    completeAndShowRateUs();
    test::invokeOperation(g(), "RateOptions", 2);
    EXPECT_EQ(litStars(), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(pref(PrefKeys::RateCarFirst), 1);
    EXPECT_EQ(pref(PrefKeys::ratenow), 1);
    EXPECT_FALSE(rateUsPanel->activeSelf());
    EXPECT_TRUE(completePanel->activeSelf());
    ASSERT_EQ(opened(), 1);
    const std::string& line = Log::lines().back();
    const std::string head =
        "open mailto:feedback@kerbside.example?subject=FEEDBACK%2FSUGGESTION&body=Please%20Enter%20your%20message%20here"
        "%0A%0A%0A%0A________%0A%0APlease%20Do%20Not%20Modify%20This%0A%0AModel%3A%20";
    // Model and system come from the machine running the test, so the expected text is built with
    // the same escape function; that function is checked on fixed strings further down.
    DeviceInfo device;
    const std::string expected = head + G_manager::MyEscapeURL(device.model()) + "%0A%0AOS%3A%20" +
                                 G_manager::MyEscapeURL(device.operatingSystem()) + "%0A%0A________";
    EXPECT_EQ(line, expected);

    // Once rated, two stars still light and swap the panels, and open nothing.
    g().rateus();
    Log::clear();
    g().RateOptions(1);
    EXPECT_EQ(opened(), 0);
    EXPECT_FALSE(rateUsPanel->activeSelf());
    EXPECT_TRUE(completePanel->activeSelf());
}

TEST_F(RatingTest, FourStarsOpenTheStorePageAndSwapThePanelsOneSecondLater) {
    completeAndShowRateUs();
    g().RateOptions(4);
    EXPECT_EQ(litStars(), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_TRUE(Log::contains("open https://store.example/apps/details?id=bus"));
    EXPECT_EQ(pref(PrefKeys::RateCarFirst), 1);
    EXPECT_EQ(pref(PrefKeys::ratenow), 1);
    // The swap waits for a timer here, unlike with two stars; 0.98 and 0.04 seconds bracket its
    // one second.
    seconds(0.98);
    EXPECT_TRUE(rateUsPanel->activeSelf());
    seconds(0.04);
    EXPECT_FALSE(rateUsPanel->activeSelf());
    EXPECT_TRUE(completePanel->activeSelf());
}

TEST_F(RatingTest, OnceRatedFourStarsOnlyLightTheStars) {
    // Written before play, as left by an earlier rating. ratenow is absent, and its absence at the
    // end shows that this rating did not write it.
    store->writeInt(PrefKeys::RateCarFirst, 1);
    completeAndShowRateUs();
    g().RateOptions(5);
    EXPECT_EQ(litStars(), (std::vector<bool>(5, true)));
    seconds(2.0);
    EXPECT_EQ(opened(), 0);
    EXPECT_TRUE(rateUsPanel->activeSelf()) << "the panel stays";
    EXPECT_FALSE(store->hasKey(PrefKeys::ratenow));
}

TEST_F(RatingTest, NotNowGoesBackToTheCompletePanel) {
    completeAndShowRateUs();
    test::invokeOperation(g(), "Notnow");
    EXPECT_FALSE(rateUsPanel->activeSelf());
    EXPECT_TRUE(completePanel->activeSelf());
}

TEST(MyEscapeURL, EncodesAsUtf8AndWritesSpacesAsPercentTwenty) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A plus sign becomes %2B and a space %20. Text is escaped byte by byte, so the two-byte
    // letter C3 BC gives %C3%BC. In that literal the final e is a separate string, because a hex
    // escape takes as many hex digits as follow and would swallow it.
    const Case cases[] = {
        {"FEEDBACK/SUGGESTION", "FEEDBACK%2FSUGGESTION"},
        {"a b", "a%20b"},
        {"1+1 = 2", "1%2B1%20%3D%202"},
        {"line\nbreak", "line%0Abreak"},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr%C3%BC%C3%9Fe"},
        {"keep-_.~AZaz09", "keep-_.~AZaz09"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(G_manager::MyEscapeURL(c.in), c.out) << c.in;
}

TEST_F(GameplayTest, PromotionLinksOpenTheThreeOtherGames) {
    buildAndPlay();
    test::invokeOperation(g(), "AdLink2");
    test::invokeOperation(g(), "AdLink3");
    test::invokeOperation(g(), "AdLink4");
    EXPECT_TRUE(Log::contains("open https://store.example/one"));
    EXPECT_TRUE(Log::contains("open https://store.example/two"));
    EXPECT_TRUE(Log::contains("open https://store.example/three"));
}

// ---------------------------------------------------------------- pause, resume, volume rules

struct VolumeCase {
    // Volume depends on both settings: with sound and music both non-zero the pause rule gives 1
    // and the play rule 0; in the other cases listed it is the reverse.
    int sound;
    int music;
    bool pausedAtStart;  // the listener's pause after the level start (it starts unpaused)
    float pauseVolume;
    float playVolume;
};

class VolumeRuleTest : public GameplayTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeRuleTest, PauseAndPlayRulesReadSoundAndMusic) {
    const VolumeCase& c = GetParam();
    store->writeInt(PrefKeys::Sound, c.sound);
    store->writeInt(PrefKeys::Music, c.music);
    // Sets the state the level start is to find: paused for sound 2, where it must survive, and
    // unpaused for 0 and 1, where the start sets it itself.
    AudioSystem::setListenerPaused(c.sound > 1);  // a value other than 0 and 1 leaves the pause as it is
    buildAndPlay();
    EXPECT_EQ(AudioSystem::listenerPaused(), c.pausedAtStart);
    g().Pause();
    EXPECT_EQ(AudioSystem::listenerVolume(), c.pauseVolume);
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.0001f);
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_FALSE(gamePlay->activeSelf());
    g().Resume();
    EXPECT_EQ(AudioSystem::listenerVolume(), c.playVolume);
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_TRUE(gamePlay->activeSelf());
    g().StopSound();
    EXPECT_EQ(AudioSystem::listenerVolume(), c.pauseVolume);
    g().Mainmenu();
    EXPECT_EQ(AudioSystem::listenerVolume(), c.playVolume);
}

INSTANTIATE_TEST_SUITE_P(SoundAndMusic, VolumeRuleTest,
                         ::testing::Values(VolumeCase{0, 0, false, 0.0f, 1.0f}, VolumeCase{0, 1, false, 0.0f, 1.0f},
                                           VolumeCase{1, 0, true, 0.0f, 1.0f}, VolumeCase{1, 1, true, 1.0f, 0.0f},
                                           VolumeCase{2, 5, true, 1.0f, 0.0f}));

TEST_F(GameplayTest, PausePlaysTheClickAndResumeDoesNot) {
    buildAndPlay();
    AudioSource& click = *g().BtnSound;
    // Resume() goes first: after Pause() the click would still be sounding and hide whether
    // Resume() plays one.
    g().Resume();
    EXPECT_FALSE(click.isPlaying());
    g().Pause();
    EXPECT_TRUE(click.isPlaying());
}

// ---------------------------------------------------------------- leaving the level

TEST_F(GameplayTest, MainmenuHandsOverToTheMenusMainPanelAndLoadsItInTheBackground) {
    Menumanager::main() = false;
    buildAndPlay();
    g().Pause();
    test::invokeOperation(g(), "Mainmenu");
    EXPECT_TRUE(Menumanager::main());
    EXPECT_TRUE(loadingBar->activeSelf());
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.0001f) << "the menu sets the time scale";
    EXPECT_TRUE(engine.loadPending());
    frames(Engine::kBackgroundLoadFrames);
    EXPECT_EQ(engine.activeScene(), 0);
    Menumanager::main() = false;
}

TEST_F(GameplayTest, NextclickHandsOverToTheGarage) {
    Menumanager::next() = false;
    buildAndPlay();
    g().Levelcomplete();
    seconds(3.1);
    test::invokeOperation(g(), "Nextclick");
    EXPECT_TRUE(Menumanager::next());
    EXPECT_FALSE(completePanel->activeSelf());
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_TRUE(loadingBar->activeSelf());
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    frames(Engine::kBackgroundLoadFrames);
    EXPECT_EQ(engine.activeScene(), 0);
    Menumanager::next() = false;
}

TEST_F(GameplayTest, RestartReloadsTheGameplaySceneWithTheSameLevelAndBus) {
    store->writeInt(PrefKeys::LevelLoad, 4);
    store->writeInt(PrefKeys::SelectedVehicle, 3);
    buildAndPlay();
    g().Pause();
    // Kept apart from level, which the rebuild points at the new controller, so the old one's end
    // can be observed.
    Handle<G_manager> old = level;
    // Switched off by hand to show that Restart() turns it on at once, before the scene is
    // reloaded.
    chaseCam->getComponent<ChaseCamera>()->setEnabled(false);
    test::invokeOperation(g(), "Restart");
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_TRUE(chaseCam->getComponent<ChaseCamera>()->enabled());
    // This frame replaces the scene; the one after it runs the new level start that spawns Bus3.
    frames(1);
    EXPECT_FALSE(old);
    ASSERT_TRUE(level);
    frames(1);
    EXPECT_EQ(bus().name(), "Bus3");
    EXPECT_TRUE(levels[3]->activeSelf());
    EXPECT_EQ(g().set_time, 120.0f);
    EXPECT_EQ(pref(PrefKeys::LevelLoad), 4);
}

// ---------------------------------------------------------------- radio

TEST_F(GameplayTest, ARandomRadioMessagePlaysTenSecondsInAndEveryTwentySeconds) {
    buildAndPlay();
    auto playing = [&] {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            if (g().radioMessage[size_t(i)]->isPlaying()) out.push_back(i);
        return out;
    };
    // Drawing in step with the engine works as long as nothing else takes a number from its
    // generator between the messages.
    Random same;  // the engine's generator starts from the same seed
    seconds(9.9);
    EXPECT_TRUE(playing().empty());
    seconds(0.2);
    EXPECT_EQ(playing(), std::vector<int>{same.range(0, 6)});
    // 20.1 seconds in, the message begun at ten has ended; at 30.1 the second one, begun at
    // thirty, is sounding.
    seconds(10.0);
    EXPECT_TRUE(playing().empty()) << "a message lasts 5 seconds";
    seconds(10.0);
    EXPECT_EQ(playing(), std::vector<int>{same.range(0, 6)});
}

// ---------------------------------------------------------------- scene contract

TEST_F(GameplayTest, TheFixtureSceneMeetsTheLevelControllersContractAndAnEmptyOneDoesNot) {
    build();
    EXPECT_EQ(test::contractViolations(g()), std::vector<std::string>{});
    GameObject& bare = engine.createObject("Bare");
    std::vector<std::string> v = test::contractViolations(bare.addComponent<G_manager>());
    // A lower bound, so that further contract rules do not break the test, while the next check
    // pins one message exactly.
    EXPECT_GE(v.size(), 20u);
    EXPECT_NE(std::find(v.begin(), v.end(), "G_manager levels holds 0 level objects, not 12"), v.end());
}

}  // namespace
}  // namespace kerb::game
