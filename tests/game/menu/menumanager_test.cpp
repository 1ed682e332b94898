/*
 * Drives the menu controller in a scene built in code and checks the panels, stored preferences,
 * sound, links and scene loads that result. Values the controller reads at start are written with
 * put before the first frame runs. A test then calls a control directly, or by its registered name
 * as a button would, and inspects the scene and the store; timed effects are reached by running
 * frames of a chosen length. The hand-over flags are class-wide, so they are set before the menu
 * is built and are expected to be cleared by its first frame.
 */
#include "game/menu/menumanager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/menu_test_support.h"
#include "game/vehicle/bus_preset.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/links/url_escape.h"

namespace kerb::test {
namespace {

using game::BusPreset;
using game::Menumanager;
using Panel = Handle<GameObject> Menumanager::*;

// Adds short access to the store, named operations and carousel moves on top of the scene from
// MenuTest. The parameterized suites below derive from it, so they share these helpers.
class MenumanagerTest : public MenuTest {
protected:
    // A key that was never written reads as 0, which ClaimTest relies on for get_claim. Tests that
    // must tell an absent key from a stored 0 ask hasKey instead.
    int stored(std::string_view key) const { return store->readInt(key); }
    void put(std::string_view key, int value) { store->writeInt(key, value); }

    // Runs a control operation by its name, as a button's on-click entry does.
    void run(Menumanager& m, const char* op, int argument = 0) {
        // Looks the operation up in the component's registered type and calls it under
        // engine.guard, so an error raised by the control is logged with the onClick context. The
        // argument is passed even to operations that take none.
        const OperationInfo* info = m.type().operation(op);
        ASSERT_NE(info, nullptr) << op;
        engine.guard(m, "onClick", [&] { info->call(m, argument); });
    }

    // Reads each object's own active flag, not that of its parents. Lock overlays can therefore be
    // checked while the level list that holds them is hidden.
    static std::vector<bool> shown(const std::vector<Handle<GameObject>>& objects) {
        std::vector<bool> out;
        for (const auto& o : objects) out.push_back(o->activeSelf());
        return out;
    }

    // Opens the garage and moves the carousel to `bus`.
    void showBus(Menumanager& m, int bus) {
        // Counts presses of next from bus 0, so the carousel must stand at bus 0 when this is
        // called: bus 3 takes three presses. The assertion catches a wrong starting point, but it
        // ends only this helper, not the calling test.
        m.Play();
        for (int i = 0; i < bus; ++i) m.planeselection(1);
        ASSERT_EQ(m.shownVehicle(), bus);
    }
};

// ---------------------------------------------------------------- menu start

TEST_F(MenumanagerTest, FirstStartWritesFirstTimeSoundAndMusicAndShowsTheRewardPanel) {
    // Time and the listener are put in their stopped state first, so the checks below prove that
    // menu start resets both instead of finding them at their defaults.
    engine.clock().setTimeScale(0.0f);
    AudioSystem::setListenerPaused(true);
    Menumanager& m = startMenu();

    EXPECT_EQ(stored("FirstTime"), 1);
    // On is stored as 0, which is also what an absent key reads as. Only hasKey proves that the
    // first start really wrote the two values.
    EXPECT_TRUE(store->hasKey("Sound"));
    EXPECT_TRUE(store->hasKey("Music"));
    EXPECT_EQ(stored("Sound"), Menumanager::ON);
    EXPECT_EQ(stored("Music"), Menumanager::ON);
    EXPECT_TRUE(m.Claim_panel->activeSelf());
    EXPECT_FALSE(m.mainmenu->activeSelf()) << "the reward panel is the one panel in front";
    EXPECT_FALSE(m.Loading->activeSelf());
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_FALSE(AudioSystem::listenerPaused());
    EXPECT_TRUE(m.musicSource->enabled());
    // These two stay true when no hand-over flag was set; the hand-over test below shows each
    // turning false with its flag.
    EXPECT_TRUE(m.isnext);
    EXPECT_TRUE(m.ismenu);
}

TEST_F(MenumanagerTest, AClaimedRewardKeepsItsPanelHiddenAndShowsTheMainMenu) {
    put("claimcar", 1);
    Menumanager& m = buildMenu();
    // buildMenu returns before the menu has started, so both panels can be put in the wrong state
    // here and the first frame has to correct them.
    m.mainmenu->setActive(false);
    m.Claim_panel->setActive(true);
    frames(1);
    EXPECT_FALSE(m.Claim_panel->activeSelf());
    EXPECT_TRUE(m.mainmenu->activeSelf());
}

TEST_F(MenumanagerTest, LevelSelectionAtStartOpensTheGarage) {
    // Set before the menu is built because start reads it once, opens the garage instead of the
    // main menu and clears it again, as the last check shows.
    Menumanager::isLevelSelection() = true;
    Menumanager& m = startMenu();
    EXPECT_TRUE(m.planeSelection->activeSelf());
    EXPECT_TRUE(m.planemodel->activeSelf());
    EXPECT_FALSE(m.mainmenu->activeSelf());
    EXPECT_FALSE(Menumanager::isLevelSelection());
}

// In the stored values 0 means on and 1 means off. The three flags are what the scene must show
// after the first frame.
struct StoredSoundCase {
    int sound, music;
    bool musicEnabled, soundOnShown, musicOnShown;
};

class MenuStartSoundTest : public MenumanagerTest, public testing::WithParamInterface<StoredSoundCase> {};

TEST_P(MenuStartSoundTest, StoredSoundAndMusicSetTheMenuMusicAndIndicators) {
    const StoredSoundCase& c = GetParam();
    // Marks the first start as done. Without it, menu start would write Sound and Music as on and
    // replace the values of the case.
    put("FirstTime", 1);
    put("Sound", c.sound);
    put("Music", c.music);
    Menumanager& m = startMenu();
    // The music source stays enabled only when neither stored value is 1, while each indicator
    // pair follows its own value alone. With Sound 0 and Music 1 the source is disabled, yet the
    // sound indicator still shows on.
    EXPECT_EQ(m.musicSource->enabled(), c.musicEnabled);
    EXPECT_EQ(shown(m.soundOnOff), (std::vector<bool>{c.soundOnShown, !c.soundOnShown}));
    EXPECT_EQ(shown(m.musicOnOff), (std::vector<bool>{c.musicOnShown, !c.musicOnShown}));
    EXPECT_EQ(stored("Sound"), c.sound);  // only the very first start writes them
    EXPECT_EQ(stored("Music"), c.music);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuStartSoundTest,
                         testing::Values(StoredSoundCase{0, 0, true, true, true},
                                         StoredSoundCase{0, 1, false, true, false},
                                         // sound off silences the music while its indicator shows on
                                         StoredSoundCase{1, 0, false, false, true},
                                         StoredSoundCase{1, 1, false, false, false},
                                         // values other than 1 leave the scene as it is
                                         StoredSoundCase{2, 7, true, true, true}));

// ---------------------------------------------------------------- reward panel

struct ClaimCase {
    // Stands for a stored claimcar of 1. Such a claim must add no cash and play no reward sound,
    // but the panel still closes on the same delay.
    bool claimedBefore;
    int cashBefore, cashAfter;
    bool rewardSound;
};

class ClaimTest : public MenumanagerTest, public testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, ClaimAdds100OnlyOnceAndHidesThePanelAfterOneSecond) {
    const ClaimCase& c = GetParam();
    put("Cash", c.cashBefore);
    if (c.claimedBefore) put("claimcar", 1);
    Menumanager& m = startMenu();
    // Start hides the panel when the reward was already claimed, so it is opened by hand to give
    // both kinds of case the same starting screen.
    m.Claim_panel->setActive(true);
    m.mainmenu->setActive(false);

    m.claim_car();
    // The sum stops at the largest int instead of wrapping: 2147483600 plus 100 would pass the
    // limit, so 2147483647 is stored. A plain claim turns 500 into 600, and a repeated one leaves
    // 40 at 40.
    EXPECT_EQ(stored("Cash"), c.cashAfter);
    EXPECT_EQ(stored("claimcar"), 1);
    EXPECT_EQ(stored("get_claim"), c.claimedBefore ? 0 : 1);
    EXPECT_EQ(m.claimsound->activeSelf(), c.rewardSound);

    // Three frames of 0.25 s reach 0.75 s, still inside the delay; two more reach 1.25 s. Checking
    // on both sides avoids depending on what happens at exactly one second.
    frames(3, 0.25f);
    EXPECT_TRUE(m.Claim_panel->activeSelf());
    frames(2, 0.25f);
    EXPECT_FALSE(m.Claim_panel->activeSelf());
    EXPECT_TRUE(m.mainmenu->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClaimTest,
                         testing::Values(ClaimCase{false, 0, 100, true},
                                         // a level completed before the claim keeps its reward
                                         ClaimCase{false, 500, 600, true},
                                         ClaimCase{false, 2147483600, 2147483647, true},
                                         ClaimCase{true, 40, 40, false}));

TEST_F(MenumanagerTest, NotNowHidesTheRewardPanelAndStoresNothing) {
    Menumanager& m = startMenu();
    m.mainmenu->setActive(false);
    m.Notnow();
    EXPECT_FALSE(m.Claim_panel->activeSelf());
    EXPECT_TRUE(m.mainmenu->activeSelf());
    // As claimcar stays absent, the reward is still unclaimed and a later start can offer it
    // again.
    EXPECT_FALSE(store->hasKey("claimcar"));
    EXPECT_FALSE(store->hasKey("Cash"));
}

// ---------------------------------------------------------------- garage

TEST_F(MenumanagerTest, TheCarouselWrapsBothWaysAndShowsOneBusWithItsStatsPriceAndCash) {
    // Presses are applied in order from bus 0. Two of previous go 0 to 3 to 2, and four of next go
    // 1, 2, 3 and back to 0.
    struct Case {
        std::vector<int> presses;  // 0 previous, 1 next
        int bus;
    };
    const Case cases[] = {
        {{0}, 3}, {{1}, 1}, {{1, 1, 1}, 3}, {{1, 1, 1, 1}, 0}, {{0, 0}, 2}, {{0, 1}, 0},
    };
    put("Cash", 1234);
    Menumanager& m = startMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case ending at bus " << c.bus);
        // Argument 3 leaves the garage for the main menu. The loop then presses next until bus 0
        // is shown, so every case starts from the same bus wherever the one before it ended.
        m.planeselection(3);
        while (m.shownVehicle() != 0) m.planeselection(1);
        // Turned on so that the check below proves a carousel press clears the message about too
        // little cash.
        m.displayMessageText->setActive(true);
        for (int press : c.presses) m.planeselection(press);

        EXPECT_EQ(m.shownVehicle(), c.bus);
        std::vector<bool> only(4, false);
        only[size_t(c.bus)] = true;
        EXPECT_EQ(shown(m.planes), only);
        // Argument 3 hid the models and Play was not called since, so a carousel press has to show
        // them again by itself.
        EXPECT_TRUE(m.planemodel->activeSelf());
        EXPECT_FALSE(m.displayMessageText->activeSelf());
        // The bars show the ratings the proving ground holds each bus to.
        const BusPreset shownBus = BusPreset::forBus(c.bus);
        EXPECT_FLOAT_EQ(m.Speed->fillAmount(), shownBus.speedRating);
        EXPECT_FLOAT_EQ(m.Handling->fillAmount(), shownBus.handlingRating);
        EXPECT_FLOAT_EQ(m.Acceleration->fillAmount(), shownBus.accelerationRating);
        // Prices are looked up by bus index, so the order of vehiclePrices must match the order of
        // planes.
        EXPECT_EQ(m.vehiclePricePlaceHolder->text, m.vehiclePrices[size_t(c.bus)]);
        EXPECT_EQ(m.cashPlaceHolder->text, "1234");
    }
}

TEST_F(MenumanagerTest, StatsForAnUnknownBusChangeNothing) {
    Menumanager& m = startMenu();
    // Puts known ratings on the bars first. The valid buses are 0 to 3, so -1 lies just below the
    // range and 4 just above it, and both must leave the ratings of bus 2 in place.
    m.updateVehicleStats(2);
    for (int veh : {-1, 4, 7}) {
        m.updateVehicleStats(veh);
        EXPECT_FLOAT_EQ(m.Speed->fillAmount(), BusPreset::forBus(2).speedRating) << veh;
        EXPECT_FLOAT_EQ(m.Handling->fillAmount(), BusPreset::forBus(2).handlingRating) << veh;
    }
}

TEST_F(MenumanagerTest, TheBuyControlShowsOnlyForABusNotOwnedOtherThanBusZero) {
    struct Case {
        int bus;
        // No value means the ownership key is not written. A stored 5 hides the buy control just
        // as 1 does, while a stored 0 counts as not owned.
        std::optional<int> ownership;
        bool buyShown;
    };
    const Case cases[] = {
        {0, std::nullopt, false}, {1, std::nullopt, true}, {2, 1, false}, {3, 5, false}, {3, 0, true},
    };
    Menumanager& m = startMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bus " << c.bus);
        // Stored values last through the whole loop, so the order of the cases matters: bus 3 is
        // written as 5 first and then overwritten with 0, and bus 1 must not be written before its
        // own case.
        if (c.ownership) put(game::PrefKeys::Vehicle(c.bus), *c.ownership);
        showBus(m, c.bus);
        EXPECT_EQ(m.buyButton->activeSelf(), c.buyShown);
        // Returns the carousel to bus 0, the position from which showBus counts its presses in the
        // next round.
        m.planeselection(3);
        while (m.shownVehicle() != 0) m.planeselection(1);
    }
}

TEST_F(MenumanagerTest, BuyingWithExactlyEnoughCashOwnsTheBusAndLeavesZero) {
    // Equals the price of bus 2 in the test scene, so this is the smallest balance that can buy
    // it: 1000 less 1000 leaves 0.
    put("Cash", 1000);
    Menumanager& m = startMenu();
    showBus(m, 2);
    ASSERT_TRUE(m.buyButton->activeSelf());
    m.buyVehicle();
    EXPECT_EQ(stored("Vehicle 2"), 1);
    EXPECT_EQ(stored("Cash"), 0);
    EXPECT_FALSE(m.buyButton->activeSelf());
    EXPECT_EQ(m.cashPlaceHolder->text, "0");
    EXPECT_EQ(m.shownVehicle(), 2);  // buying neither selects the bus nor leaves the garage
    EXPECT_FALSE(store->hasKey("SelectedVehicle"));
    EXPECT_TRUE(m.planeSelection->activeSelf());
}

TEST_F(MenumanagerTest, BuyingWithTooLittleCashShowsTheMessageForThreeSecondsAndWritesNothing) {
    // One less than the 500 that bus 1 costs, the largest balance that must still be refused.
    put("Cash", 499);
    Menumanager& m = startMenu();
    showBus(m, 1);
    // The not-owned message is turned on first to show that the cash message replaces it, so the
    // two never overlap.
    m.displayCashText->setActive(true);
    m.buyVehicle();
    EXPECT_TRUE(m.displayMessageText->activeSelf());
    EXPECT_FALSE(m.displayCashText->activeSelf());
    EXPECT_FALSE(store->hasKey("Vehicle 1"));
    EXPECT_EQ(stored("Cash"), 499);
    // Five frames of 0.5 s reach 2.5 s, before the three seconds are over; the next two reach 3.5
    // s, after them.
    frames(5, 0.5f);
    EXPECT_TRUE(m.displayMessageText->activeSelf());
    frames(2, 0.5f);
    EXPECT_FALSE(m.displayMessageText->activeSelf());
}

TEST_F(MenumanagerTest, APriceThatIsNotADecimalIntegerAbandonsThePurchase) {
    put("Cash", 5000);
    Menumanager& m = startMenu();
    // The last two characters are the letter O, not zeros, so the text starts with a digit but is
    // not a whole number. A parser that stopped at the first bad character would wrongly accept it
    // as 5.
    m.vehiclePrices[1] = "5OO";
    showBus(m, 1);
    expectedErrors = 1;
    // Called through run because the expected log line carries the onClick context and the
    // component's path, and because the error must be caught there for the checks below to run.
    run(m, "buyVehicle");
    EXPECT_TRUE(Log::contains("engine error in Menumanager on /Menu/Controller during onClick: "
                              "vehiclePrices entry 1 is not a price (a decimal integer, 0 or more): \"5OO\""));
    EXPECT_FALSE(store->hasKey("Vehicle 1"));
    EXPECT_EQ(stored("Cash"), 5000);
}

// No purchase ever raises the balance: a negative price is refused like any other bad price.
TEST_F(MenumanagerTest, ANegativePriceIsRefusedAndLeavesTheBalance) {
    // Subtracting a price of -1000 would add 1000 and give 2147484000, past the int limit of
    // 2147483647. The balance is chosen this high so that accepting the price would both raise it
    // and overflow.
    put("Cash", 2147483000);
    Menumanager& m = startMenu();
    m.vehiclePrices[3] = "-1000";
    showBus(m, 3);
    expectedErrors = 1;
    run(m, "buyVehicle");
    EXPECT_EQ(stored("Cash"), 2147483000);
    EXPECT_FALSE(store->hasKey("Vehicle 3"));
}

// An empty ownership writes no key before the start, and an empty selected means SelectedVehicle
// must still be absent afterwards.
struct ConfirmCase {
    int bus;
    std::optional<int> ownership;
    bool levelList;
    std::optional<int> selected;
    bool notOwnedMessage;
};

class ConfirmTest : public MenumanagerTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmTest, ConfirmingStoresTheBusOnlyWhenOwnedOrBusZero) {
    const ConfirmCase& c = GetParam();
    if (c.ownership) put(game::PrefKeys::Vehicle(c.bus), *c.ownership);
    Menumanager& m = startMenu();
    showBus(m, c.bus);
    // Turned on beforehand to show that a refused confirm replaces this message with the not-owned
    // one, while an accepted confirm leaves it as it was.
    m.displayMessageText->setActive(true);
    // Argument 2 confirms the shown bus. Confirming is stricter than the buy control: a stored 2
    // is refused here, although any non-zero value tried above hides the buy control.
    m.planeselection(2);

    EXPECT_EQ(m.levelSelection->activeSelf(), c.levelList);
    EXPECT_EQ(m.planeSelection->activeSelf(), !c.levelList);
    EXPECT_EQ(m.planemodel->activeSelf(), !c.levelList);
    // Asks for the key itself, because selecting bus 0 stores 0, which an absent key would also
    // read as.
    EXPECT_EQ(store->hasKey("SelectedVehicle"), c.selected.has_value());
    if (c.selected) {
        EXPECT_EQ(stored("SelectedVehicle"), *c.selected);
    }
    EXPECT_EQ(m.displayCashText->activeSelf(), c.notOwnedMessage);
    EXPECT_EQ(m.displayMessageText->activeSelf(), !c.notOwnedMessage);
    // The message is still there at 2.5 s and gone at 3.5 s. In accepted cases it was never shown,
    // so both checks simply find it hidden.
    frames(5, 0.5f);
    EXPECT_EQ(m.displayCashText->activeSelf(), c.notOwnedMessage);
    frames(2, 0.5f);
    EXPECT_FALSE(m.displayCashText->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfirmTest,
                         testing::Values(ConfirmCase{2, 1, true, 2, false},
                                         // bus 0 has no ownership key but is free: no not-owned message
                                         ConfirmCase{0, std::nullopt, true, 0, false},
                                         ConfirmCase{1, std::nullopt, false, std::nullopt, true},
                                         // confirming needs exactly 1
                                         ConfirmCase{3, 2, false, std::nullopt, true}));

TEST_F(MenumanagerTest, BackToSelectionLeavesTheLevelListForTheGarage) {
    Menumanager& m = startMenu();
    m.levelSelection->setActive(true);
    m.displayCashText->setActive(true);
    // Set to true so that the last check proves going back clears it; left set, it would send the
    // next menu start to the garage.
    Menumanager::isLevelSelection() = true;
    m.BackToSelection();
    EXPECT_TRUE(m.planeSelection->activeSelf());
    EXPECT_TRUE(m.planemodel->activeSelf());
    EXPECT_FALSE(m.mainmenu->activeSelf());
    EXPECT_FALSE(m.displayCashText->activeSelf());
    EXPECT_FALSE(m.levelSelection->activeSelf()) << "one panel in front at a time";
    EXPECT_FALSE(Menumanager::isLevelSelection());
}

// ---------------------------------------------------------------- lock overlays

struct LockCase {
    // The expected count is the stored value limited to 0 through 11. With 5 stored, entries 0 to
    // 4 are hidden, which the scene names Lock2 to Lock6, and six overlays remain shown.
    int lockLevel;
    size_t hidden;
};

class LockOverlayTest : public MenumanagerTest, public testing::WithParamInterface<LockCase> {};

TEST_P(LockOverlayTest, TheFirstLockLevelOverlaysAreHiddenAndNoneOutsideTheList) {
    put("LockLevel", GetParam().lockLevel);
    Menumanager& m = startMenu();
    // The scene builder creates all overlays hidden, so each true entry also proves that menu
    // start shows the locks that still apply.
    std::vector<bool> expected(11, true);
    for (size_t i = 0; i < GetParam().hidden; ++i) expected[i] = false;
    EXPECT_EQ(shown(m.LockLevels), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockOverlayTest,
                         testing::Values(LockCase{0, 0}, LockCase{1, 1}, LockCase{5, 5}, LockCase{11, 11},
                                         LockCase{12, 11}, LockCase{-1, 0}, LockCase{2147483647, 11}));

// ---------------------------------------------------------------- level list

struct LevelChoiceCase {
    // The argument counts from 0 while the stored level counts from 1, so 0 stores 1 and 11 stores
    // 12. Arguments -1 and 12 fall outside the twelve levels and keep the stored 7.
    int levels;
    int storedBefore, storedAfter;
};

class LevelChoiceTest : public MenumanagerTest, public testing::WithParamInterface<LevelChoiceCase> {};

TEST_P(LevelChoiceTest, ChoosingALevelStoresItAndLoadsTheGameplaySceneInTheBackground) {
    const LevelChoiceCase& c = GetParam();
    // Choosing a level loads scene 1, so the test registers it with a single object that can be
    // looked for once the load is done.
    engine.registerScene(1, [](Engine& e) { e.createObject("Gameplay"); });
    put("LevelLoad", c.storedBefore);
    Menumanager& m = startMenu();
    m.levelSelection->setActive(true);
    m.levelselection(c.levels);

    EXPECT_EQ(stored("LevelLoad"), c.storedAfter);
    EXPECT_TRUE(m.Loading->activeSelf());
    EXPECT_FALSE(m.levelSelection->activeSelf());
    // Expected in every case, including an argument outside the list: the scene is then loaded
    // with the level stored before.
    EXPECT_TRUE(engine.loadPending());
    frames(1);
    EXPECT_NE(engine.activeScene(), 1);  // the menu keeps running while the scene loads
    // Runs as many further frames as a background load takes, after the single frame that showed
    // the old scene still active.
    frames(Engine::kBackgroundLoadFrames);
    EXPECT_EQ(engine.activeScene(), 1);
    EXPECT_NE(engine.find("Gameplay"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelChoiceTest,
                         testing::Values(LevelChoiceCase{0, 0, 1}, LevelChoiceCase{11, 0, 12},
                                         LevelChoiceCase{4, 9, 5},
                                         // outside the list: the stored level stays
                                         LevelChoiceCase{12, 7, 7}, LevelChoiceCase{-1, 7, 7}));

// ---------------------------------------------------------------- settings

struct SoundSwitchCase {
    // Any stored Sound other than 0 counts as off for the switch, so 3 turns to 0 just as 1 does.
    int sound, music;
    int soundAfter;
    float volumeAfter;
    bool soundOnShown;
};

class SoundSwitchTest : public MenumanagerTest, public testing::WithParamInterface<SoundSwitchCase> {};

TEST_P(SoundSwitchTest, TheSoundSwitchFlipsSoundThroughTheListener) {
    const SoundSwitchCase& c = GetParam();
    put("FirstTime", 1);
    put("Sound", c.sound);
    put("Music", c.music);
    Menumanager& m = startMenu();
    // A middle value, so neither the expected 0 nor the expected 1 can be met by a listener that
    // was left untouched.
    AudioSystem::setListenerVolume(0.5f);
    m.switchSoundStatus();
    EXPECT_EQ(stored("Sound"), c.soundAfter);
    EXPECT_FLOAT_EQ(AudioSystem::listenerVolume(), c.volumeAfter);
    EXPECT_EQ(shown(m.soundOnOff), (std::vector<bool>{c.soundOnShown, !c.soundOnShown}));
    // Turning sound on enables the music whatever "Music" holds; turning it off leaves the source alone.
    bool musicBefore = !(c.sound == 1 || c.music == 1);
    // With Sound 1 and Music 1, start disables the source and the switch enables it although Music
    // still holds 1. With Sound 0 and Music 1, the switch turns sound off and the source stays
    // disabled as start left it.
    EXPECT_EQ(m.musicSource->enabled(), c.soundAfter == 0 ? true : musicBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundSwitchTest,
                         testing::Values(SoundSwitchCase{0, 0, 1, 0.0f, false}, SoundSwitchCase{0, 1, 1, 0.0f, false},
                                         SoundSwitchCase{1, 0, 0, 1.0f, true}, SoundSwitchCase{1, 1, 0, 1.0f, true},
                                         SoundSwitchCase{3, 0, 0, 1.0f, true}));

TEST_F(MenumanagerTest, SoundOffAndOnAgainWithMusicOffLeavesTheMenuMusicPlaying) {
    put("FirstTime", 1);
    put("Music", 1);
    Menumanager& m = startMenu();
    ASSERT_FALSE(m.musicSource->isPlaying());
    // The first press stores Sound as 1 and leaves the source disabled; the second stores 0 and
    // enables it. Two presses therefore restore Sound but not the state of the music source.
    m.switchSoundStatus();
    m.switchSoundStatus();
    EXPECT_EQ(stored("Sound"), 0);
    EXPECT_EQ(stored("Music"), 1);
    EXPECT_TRUE(m.musicSource->isPlaying());
}

TEST_F(MenumanagerTest, TheMusicSwitchFlipsTheMenuMusicAndLeavesTheListenerAlone) {
    struct Case {
        int music, musicAfter;
    };
    // Only a stored 0 switches to off. Any other value tried switches to on, so an odd 5 becomes
    // 0.
    const Case cases[] = {{0, 1}, {1, 0}, {5, 0}};
    Menumanager& m = startMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Music " << c.music);
        // Written again each round because the switch itself changed the stored value in the round
        // before.
        put("Music", c.music);
        AudioSystem::setListenerVolume(0.3f);
        m.switchMusicStatus();
        bool on = c.musicAfter == 0;
        EXPECT_EQ(stored("Music"), c.musicAfter);
        EXPECT_EQ(m.musicSource->enabled(), on);
        EXPECT_EQ(shown(m.musicOnOff), (std::vector<bool>{on, !on}));
        EXPECT_FLOAT_EQ(AudioSystem::listenerVolume(), 0.3f);
    }
}

TEST_F(MenumanagerTest, TheLatestControlModeChoiceWinsAndIsStored) {
    struct Case {
        std::vector<const char*> presses;
        bool steering, tilt, buttons;
        int stored;
    };
    const Case cases[] = {
        {{"Steering"}, true, false, false, 3},
        {{"Tilt"}, false, true, false, 2},
        {{"Manual"}, false, false, true, 1},
        {{"Manual", "Steering"}, true, false, false, 3},
        {{"Tilt", "Tilt", "Manual"}, false, false, true, 1},
    };
    Menumanager& m = startMenu();
    for (const Case& c : cases) {
        // Each case needs at least one press, since both the first entry and the count less one
        // are read here.
        SCOPED_TRACE(testing::Message() << c.presses.front() << " and " << c.presses.size() - 1 << " more");
        // The three flags are class-wide and would otherwise carry the choice of one case into the
        // next. Clearing them makes each result depend only on the presses that follow.
        game::G_manager::isSteering() = game::G_manager::isTilt() = game::G_manager::isButtons() = false;
        for (const char* press : c.presses) run(m, press);
        EXPECT_EQ(game::G_manager::isSteering(), c.steering);
        EXPECT_EQ(game::G_manager::isTilt(), c.tilt);
        EXPECT_EQ(game::G_manager::isButtons(), c.buttons);
        EXPECT_EQ(stored("ControlMode"), c.stored);
    }
}

TEST_F(MenumanagerTest, PanelControlsShowAndHideTheirPanels) {
    struct Case {
        const char* op;
        int argument;
        // Pointers to members let one row name the panels it affects, and the same loop then reads
        // them from the controller.
        std::vector<Panel> shows, hides;
    };
    const Case cases[] = {
        {"Setting", 0, {&Menumanager::SettingsPanel}, {&Menumanager::mainmenu}},
        {"BackSettings", 0, {&Menumanager::mainmenu}, {&Menumanager::SettingsPanel}},
        {"Exit", 0, {&Menumanager::QuitOptions}, {&Menumanager::mainmenu}},
        {"No", 0, {&Menumanager::mainmenu}, {&Menumanager::QuitOptions}},
        {"BackLevel", 0, {&Menumanager::mainmenu}, {&Menumanager::levelSelection}},
        {"Play", 0, {&Menumanager::planeSelection, &Menumanager::planemodel}, {&Menumanager::mainmenu}},
        {"planeselection", 3, {&Menumanager::mainmenu},
         {&Menumanager::planeSelection, &Menumanager::planemodel, &Menumanager::displayMessageText}},
        {"LessCashMsg", 0, {}, {&Menumanager::displayMessageText}},
        {"EndMessage", 0, {}, {&Menumanager::displayCashText}},
        {"disappearMessage", 0, {}, {&Menumanager::displayMessageText}},
    };
    Menumanager& m = startMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Every panel is first put in the state opposite to the expected one. A control that does
        // nothing then fails its row, whatever the row before left behind.
        for (Panel p : c.shows) (m.*p)->setActive(false);
        for (Panel p : c.hides) (m.*p)->setActive(true);
        run(m, c.op, c.argument);
        for (Panel p : c.shows) EXPECT_TRUE((m.*p)->activeSelf()) << (m.*p)->name();
        for (Panel p : c.hides) EXPECT_FALSE((m.*p)->activeSelf()) << (m.*p)->name();
    }
}

TEST_F(MenumanagerTest, TheControlsThatClickPlayTheButtonSound) {
    struct Case {
        // Some arguments match no real choice, such as 9 for planeselection and 99 for
        // levelselection. They must click all the same, so the sound does not depend on the
        // argument being valid.
        const char* op;
        int argument;
        bool clicks;
    };
    const Case cases[] = {
        {"Setting", 0, true},        {"BackSettings", 0, true},   {"BackLevel", 0, true},
        {"BackToSelection", 0, false}, {"Exit", 0, true},         {"No", 0, true},
        {"Steering", 0, false},      {"Tilt", 0, false},          {"Manual", 0, false},
        {"switchSoundStatus", 0, true}, {"switchMusicStatus", 0, true}, {"DeleyMethod", 0, false},
        {"privicy", 0, false},       {"AdLink1", 0, false},
        {"AdLink2", 0, false},       {"Share", 0, false},         {"MoreApps", 0, true},
        {"Rateus", 0, false},        {"Play", 0, true},           {"planeselection", 9, true},
        {"claim_car", 0, true},      {"Notnow", 0, false},        {"buyVehicle", 0, true},
        {"Yes", 0, true},            {"levelselection", 99, true},
    };
    Menumanager& m = startMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // The click source is set to loop in this scene, so without the stop it would still be
        // playing from an earlier row and a silent control would seem to click.
        m.BtnSound->stop();
        run(m, c.op, c.argument);
        EXPECT_EQ(m.BtnSound->isPlaying(), c.clicks);
    }
}

TEST_F(MenumanagerTest, LinksOpenTheirAddressesAndRatingStopsTheRateUsOffer) {
    const std::string store_page = "https://store.kerbside.example/apps/details?id=example.kerbside.citybus";
    Menumanager::links().gameStorePage = store_page;
    // The page address travels as one query value, so its own separators are escaped: a colon
    // becomes %3A, a slash %2F, a question mark %3F and an equals sign %3D. The table below spells
    // the result out instead of calling the same function again.
    Menumanager::links().sharePage = "https://share.kerbside.example/sharer?u=" + urlEscape(store_page);
    Menumanager::links().developerPage = "https://store.kerbside.example/apps/developer?id=Kerbside+Example+Games";
    Menumanager::links().privacyPage = "https://kerbside.example/privacy";
    Menumanager::links().menuPromoPages = {"https://store.kerbside.example/apps/details?id=example.kerbside.promo11",
                                         "https://store.kerbside.example/apps/details?id=example.kerbside.promo20"};
    const std::pair<const char*, std::string> cases[] = {
        {"privicy", Menumanager::links().privacyPage},
        {"AdLink1", Menumanager::links().menuPromoPages[0]},
        {"AdLink2", Menumanager::links().menuPromoPages[1]},
        {"Share", "https://share.kerbside.example/sharer?u=https%3A%2F%2Fstore.kerbside.example%2Fapps%2Fdetails%3Fid%3Dexample.kerbside.citybus"},
        {"MoreApps", Menumanager::links().developerPage},
        {"Rateus", store_page},
    };
    Menumanager& m = startMenu();
    for (const auto& [op, address] : cases) {
        SCOPED_TRACE(op);
        Log::clear();
        run(m, op);
        // Compares the whole log, cleared just before the call, so a control that opened a second
        // page or logged an error would fail too.
        EXPECT_EQ(Log::lines(), std::vector<std::string>{"open " + address});
    }
    // Written by the Rateus row, the last one in the table; the value marks the player as having
    // rated.
    EXPECT_EQ(stored("ratenow"), 1);
}

TEST_F(MenumanagerTest, AnOtherGamesLinkMissingFromTheSettingsOpensNothing) {
    Menumanager& m = startMenu();
    // This test fills no promo pages, so the second entry the control wants does not exist. It
    // must pass an empty address on instead of reading past the end of the list.
    Log::clear();
    run(m, "AdLink2");
    EXPECT_TRUE(Log::contains("open: empty address, nothing opened"));
}

TEST_F(MenumanagerTest, DeleyMethodStopsTime) {
    Menumanager& m = startMenu();
    m.DeleyMethod();
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
}

TEST_F(MenumanagerTest, YesQuitsAndNothingStoredIsLost) {
    Menumanager& m = startMenu();
    // Gives the store something to lose: the claim adds 100 to an empty balance just before the
    // quit is requested.
    m.claim_car();
    m.Yes();
    EXPECT_TRUE(engine.quitRequested());
    store->close();  // what the app does once the frame loop ends
    // A second store on the same folder, opened after the first was closed, so the values must
    // come from disk and not from memory.
    PreferenceStore reopened(temp.path());
    EXPECT_EQ(reopened.readInt("Cash"), 100);
    EXPECT_EQ(reopened.readInt("FirstTime"), 1);
}

TEST_F(MenumanagerTest, EscapeOnTheMainMenuOpensTheQuitDialog) {
    // The shared fixture has no input system, so this test adds one before the menu runs its first
    // frame.
    InputSystem& input = engine.addSystem(std::make_unique<InputSystem>(engine));
    Menumanager& m = startMenu();
    // An unclaimed reward is in front after this start; it is closed so that the test can arrange
    // the panels itself.
    m.Claim_panel->setActive(false);

    m.SettingsPanel->setActive(true);
    m.mainmenu->setActive(false);
    // The key goes down here and stays down over the next two frames, so the second frame sees it
    // held with no new press.
    input.keyDown(Key::Escape);
    frames(1);
    EXPECT_FALSE(m.QuitOptions->activeSelf()) << "only while the main menu is shown";

    m.SettingsPanel->setActive(false);
    m.mainmenu->setActive(true);
    frames(1);
    EXPECT_FALSE(m.QuitOptions->activeSelf()) << "held, not pressed this frame";

    // Only a change from up to down counts as a press. Releasing and pressing again between two
    // frames is enough for the next frame to see one.
    input.keyUp(Key::Escape);
    input.keyDown(Key::Escape);
    frames(1);
    EXPECT_TRUE(m.QuitOptions->activeSelf());
    EXPECT_FALSE(m.mainmenu->activeSelf());
}

// ---------------------------------------------------------------- hand-over

TEST_F(MenumanagerTest, HandOverFlagsOpenTheGarageOrTheMainMenuOnTheFirstFrame) {
    // The first two fields are the flags set before the menu is built; the last two say which
    // panel must be in front after the first frame.
    struct Case {
        bool next, main;
        bool garage, mainMenu;
    };
    const Case cases[] = {
        {false, false, false, true},
        {true, false, true, false},
        {false, true, false, true},
        {true, true, false, true},  // the main menu is opened after the garage
    };
    // A bus other than 0 is stored as selected, so the check on the carousel position below can
    // tell the two apart.
    put("SelectedVehicle", 2);
    // Marks the reward as claimed, which keeps its panel from covering the main menu in these
    // cases.
    put("claimcar", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "next " << c.next << " main " << c.main);
        Menumanager::next() = c.next;
        Menumanager::main() = c.main;
        Menumanager& m = buildMenu();
        // Opened by hand to show that either hand-over closes it, while a start with neither flag
        // leaves it as it was.
        m.levelSelection->setActive(true);
        frames(1);
        EXPECT_EQ(m.planeSelection->activeSelf(), c.garage);
        EXPECT_EQ(m.planemodel->activeSelf(), c.garage);
        EXPECT_EQ(m.mainmenu->activeSelf(), c.mainMenu);
        EXPECT_EQ(m.levelSelection->activeSelf(), !(c.next || c.main));
        // Both flags must be cleared once used; otherwise the next menu start would follow the
        // same hand-over again.
        EXPECT_FALSE(Menumanager::next());
        EXPECT_FALSE(Menumanager::main());
        EXPECT_EQ(m.isnext, !c.next);
        EXPECT_EQ(m.ismenu, !c.main);
        // The garage starts at bus 0 whatever was selected before.
        EXPECT_EQ(m.shownVehicle(), 0);
        // Either flag also refreshes the garage labels, so the price reads "0", the entry for bus
        // 0, even when the main menu ends up in front.
        if (c.next || c.main) {
            EXPECT_EQ(m.vehiclePricePlaceHolder->text, "0");
        }
        // The controller sits under the menu's root object, so destroying its parent takes the
        // whole scene with it. One frame is run before the next case builds its own menu.
        engine.destroy(*m.gameObject().parent());
        frames(1);
    }
}

// Coming back from a level before the reward was claimed: the garage is in front and the reward waits
// for the next start; the main menu waits behind the reward until it is dismissed.
TEST_F(MenumanagerTest, AnUnclaimedRewardNeverSharesTheScreenWithAHandOverPanel) {
    // The reward stays unclaimed in both rounds, since dismissing it stores nothing. The
    // conditional below yields a reference, so the assignment sets the chosen class-wide flag
    // itself.
    for (bool toGarage : {true, false}) {
        SCOPED_TRACE(toGarage ? "next" : "main");
        (toGarage ? Menumanager::next() : Menumanager::main()) = true;
        Menumanager& m = buildMenu();
        frames(1);
        EXPECT_EQ(m.Claim_panel->activeSelf(), !toGarage);
        EXPECT_EQ(m.planeSelection->activeSelf(), toGarage);
        EXPECT_FALSE(m.mainmenu->activeSelf());
        if (!toGarage) {
            m.Notnow();
            EXPECT_TRUE(m.mainmenu->activeSelf());
        }
        engine.destroy(*m.gameObject().parent());
        frames(1);
    }
}

// ---------------------------------------------------------------- scene contract

std::vector<std::string> contractViolations(const Menumanager& m) {
    // Applies every rule of the component type to the given menu and collects the messages in one
    // report, without running a frame.
    ContractReport report;
    for (const ContractCheck& rule : Menumanager::staticType().contract) rule(m, report);
    return report.violations();
}

TEST_F(MenumanagerTest, TheSceneContractNamesWhatTheMenuNeeds) {
    Menumanager& m = buildMenu();
    // The untouched scene must satisfy every rule, so each message expected further down comes
    // from one of the edits that follow.
    EXPECT_EQ(contractViolations(m), std::vector<std::string>{});

    // Entry 1 is shown before the last entry is removed, so the list is both too short and wrong
    // in an entry it still holds. Both must be reported, which proves that checking does not stop
    // at the first problem in a list.
    m.planes[1]->setActive(true);
    m.planes.pop_back();
    m.LockLevels.resize(10);
    m.vehiclePrices[2] = "lots";
    m.vehiclePrices[3] = "-1";
    m.BtnSound.reset();
    // The order is part of the check and follows the rules, not the edits: BtnSound is cleared
    // last but reported first.
    EXPECT_EQ(contractViolations(m), (std::vector<std::string>{
                                         "BtnSound is not set",
                                         "LockLevels needs at least 11 entries, has 10",
                                         "planes needs 4 entries, has 3",
                                         "planes entry 1 must be hidden",
                                         "vehiclePrices entry 2 is not a price (a decimal integer, 0 or more): \"lots\"",
                                         "vehiclePrices entry 3 is not a price (a decimal integer, 0 or more): \"-1\"",
                                     }));
}

}  // namespace
}  // namespace kerb::test
