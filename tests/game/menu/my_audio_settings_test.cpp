/*
 * Checks how the two audio switches move between their in-memory statics and the preference store.
 * Creating the component loads both switches and sets the listener volume to 1. A toggle stores
 * one minus the current switch, returns that number and leaves the static untouched, so the change
 * shows in memory only after the next load. The tests therefore either create the component again
 * or assign through the returned reference.
 */
#include "game/menu/my_audio_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

#include "game/menu/menu_test_support.h"

namespace kerb::test {
namespace {

using game::MyAudioSettings;

class MyAudioSettingsTest : public MenuEngineTest {
protected:
    void create() { engine.createObject("AudioSettings").addComponent<MyAudioSettings>(); }

    // What the store's database file itself holds, leaving aside changes still only in its log.
    std::optional<int> inDatabaseFile(std::string_view key) {
        TempFolder copy;
        // Only the main database file is copied, without its log, so a value still waiting in the
        // log is missing from the copy.
        std::filesystem::copy_file(store->path(), copy.path() / PreferenceStore::kFileName);
        PreferenceStore file(copy.path());
        // Tells an absent key apart from a stored 0.
        if (!file.hasKey(key)) return std::nullopt;
        return file.readInt(key);
    }
};

// An empty optional leaves its key unwritten; the two ints are the switches expected after
// loading.
struct StoredSwitchesCase {
    std::optional<int> sfx, backgroundSound;
    int soundEffects, background;
};

class MyAudioSettingsLoadTest : public MyAudioSettingsTest, public testing::WithParamInterface<StoredSwitchesCase> {};

TEST_P(MyAudioSettingsLoadTest, CreatingItLoadsTheStoredSwitchesAndKeepsTheDefaultsForMissingOnes) {
    const StoredSwitchesCase& c = GetParam();
    if (c.sfx) store->writeInt("SFX", *c.sfx);
    if (c.backgroundSound) store->writeInt("BackgroundSound", *c.backgroundSound);
    // Starts away from 1 so that the final check proves creation set the volume.
    AudioSystem::setListenerVolume(0.2f);
    create();
    EXPECT_EQ(MyAudioSettings::soundEffects(), c.soundEffects);
    EXPECT_EQ(MyAudioSettings::background(), c.background);
    EXPECT_FLOAT_EQ(AudioSystem::listenerVolume(), 1.0f);
}

// The last case shows that a stored 3 loads as 3 and isn't reduced to 0 or 1.
INSTANTIATE_TEST_SUITE_P(Cases, MyAudioSettingsLoadTest,
                         testing::Values(StoredSwitchesCase{std::nullopt, std::nullopt, 1, 1},
                                         StoredSwitchesCase{0, std::nullopt, 0, 1},
                                         StoredSwitchesCase{std::nullopt, 0, 1, 0},
                                         StoredSwitchesCase{0, 0, 0, 0}, StoredSwitchesCase{1, 3, 1, 3}));

TEST_F(MyAudioSettingsTest, TogglingTwiceWithoutReloadingStoresTheSameValueAndLeavesTheSwitch) {
    EXPECT_EQ(MyAudioSettings::ToggleSaveSoundEffectsSettings(), 0);
    EXPECT_EQ(MyAudioSettings::ToggleSaveSoundEffectsSettings(), 0);
    EXPECT_EQ(store->readInt("SFX"), 0);
    EXPECT_EQ(MyAudioSettings::soundEffects(), 1);

    MyAudioSettings::background() = 0;
    EXPECT_EQ(MyAudioSettings::ToggleSaveBackgroundSoundSettings(), 1);
    EXPECT_EQ(MyAudioSettings::ToggleSaveBackgroundSoundSettings(), 1);
    EXPECT_EQ(store->readInt("BackgroundSound"), 1);
    EXPECT_EQ(MyAudioSettings::background(), 0);

    create();  // the switches take the stored values when next loaded
    EXPECT_EQ(MyAudioSettings::soundEffects(), 0);
    EXPECT_EQ(MyAudioSettings::background(), 1);
}

TEST_F(MyAudioSettingsTest, EachToggleFlushesItsValueIntoTheDatabaseFileAtOnce) {
    store->writeInt("Cash", 7);
    // Shows that a plain write stays out of the file, so the values found there below come from
    // the toggles' own flush.
    EXPECT_EQ(inDatabaseFile("Cash"), std::nullopt);  // committed to the log, not yet copied into the file
    MyAudioSettings::ToggleSaveSoundEffectsSettings();
    EXPECT_EQ(inDatabaseFile("SFX"), 0);
    // Toggling left the switch at 1, so it is changed by hand to make the next toggle store 1 - 0
    // = 1.
    MyAudioSettings::soundEffects() = 0;
    MyAudioSettings::ToggleSaveSoundEffectsSettings();
    EXPECT_EQ(inDatabaseFile("SFX"), 1);
    MyAudioSettings::ToggleSaveBackgroundSoundSettings();
    EXPECT_EQ(inDatabaseFile("BackgroundSound"), 0);
}

TEST_F(MyAudioSettingsTest, AnOutOfRangeStoredSwitchTogglesWithoutOverflow) {
    MyAudioSettings::soundEffects() = std::numeric_limits<int>::min();
    // One minus the lowest int is one past the range by more than a step, 2147483649, so the
    // result is held at the highest int, 2147483647.
    EXPECT_EQ(MyAudioSettings::ToggleSaveSoundEffectsSettings(), std::numeric_limits<int>::max());
    MyAudioSettings::background() = 5;
    EXPECT_EQ(MyAudioSettings::ToggleSaveBackgroundSoundSettings(), -4);
}

}  // namespace
}  // namespace kerb::test
