#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/scripted_session.h"
#include "app/windowed_session.h"
#include "game/level/pref_keys.h"
#include "game/menu/menumanager.h"
#include "game_session.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/render/display_settings.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "program_run.h"

namespace kerb::app {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(KERB_SOURCE_DIR) / "tests" / "app" / "scripts";

// A script played by the program in a process of its own, on the store in `data`.
test::ProgramRun play(const char* script, const test::TempFolder& data) {
    return test::runProgram("--headless --script " + (kScripts / script).string() + " --data-dir " + data.path().string());
}

TEST(MenuFlow, TheRewardClaimedAfterALevelAddsToItsCashAndOnePanelIsInFrontAtATime) {
    test::TempFolder data;
    test::ProgramRun r = play("reward_after_a_level.session", data);
    EXPECT_EQ(r.code, 0) << r.out << r.errors;
}

// Every panel on the way, the menu's and the level's, worked with the arrow keys, Enter and Escape alone.
TEST(MenuFlow, TheKeyboardAloneWorksThePanelsOfBothScenes) {
    test::TempFolder data;
    test::ProgramRun r = play("keys_only.session", data);
    EXPECT_EQ(r.code, 0) << r.out << r.errors;
}

// Keys bound on the settings page are the keys of the next run of the game, on the same store.
TEST(MenuFlow, BoundKeysAndTheSteeringCurveAreKeptAcrossARestart) {
    test::TempFolder data;
    test::ProgramRun first = play("bindings_choose.session", data);
    ASSERT_EQ(first.code, 0) << first.out << first.errors;

    std::ostringstream errors;
    std::unique_ptr<Game> second = Game::create({KERB_SOURCE_DIR "/content", data.path(), true, 1}, errors);
    ASSERT_TRUE(second) << errors.str();
    Engine& engine = second->engine();
    InputSystem& input = *engine.system<InputSystem>();
    EXPECT_EQ(input.keyBinding(Action::Throttle, 0), Key::I);
    EXPECT_EQ(input.keyBinding(Action::Throttle, 1), Key::Up) << "the other key stays";
    EXPECT_EQ(input.keyBinding(Action::Pause, 1), Key::P);
    EXPECT_EQ(input.padBinding(Action::HandBrake), PadButton::X);
    EXPECT_EQ(input.steering().curve, 1.0f);
    input.keyDown(Key::I);
    input.keyDown(Key::D);
    for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_GT(input.axis("Vertical"), 0.0f);
    EXPECT_NEAR(input.axis("Horizontal"), 6.0f * InputSystem::kSteerRate / 60.0f, 1e-4f) << "straight: no curve";
    input.keyDown(Key::P);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(input.escapePressed());
}

// Two runs of the game on one store: every setting the first changed, the second shows and applies.
TEST(MenuFlow, EverySettingIsKeptAcrossARestart) {
    test::TempFolder data;
    test::ProgramRun first = play("settings_choose.session", data);
    ASSERT_EQ(first.code, 0) << first.out << first.errors;

    Game::Config config{KERB_SOURCE_DIR "/content", data.path(), true, 1};
    std::ostringstream out, errors;
    std::unique_ptr<Game> second = Game::create(config, errors);
    ASSERT_TRUE(second) << errors.str();
    ASSERT_EQ(runScriptFile(*second, (kScripts / "settings_kept.session").string(), out, errors), 0) << errors.str();
    EXPECT_FLOAT_EQ(AudioSystem::musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioSystem::effectsVolume(), 0.6f);
    EXPECT_TRUE(AudioSystem::listenerPaused()) << "sound off";
    EXPECT_FLOAT_EQ(second->engine().system<UiSystem>()->textScale(), 1.5f);
    const RenderQuality& picture = second->engine().system<DisplaySettings>()->quality;
    EXPECT_FALSE(picture.shadows);
    EXPECT_FLOAT_EQ(picture.resolutionScale, 0.75f);
    EXPECT_FALSE(picture.vsync);
    EXPECT_EQ(picture.frameCap, 60);
    EXPECT_TRUE(picture.fullscreen);
    EXPECT_TRUE(picture.lowDetail);
}

TEST(MenuFlow, TheLevelListScrollsALockedLevelSaysWhatOpensItAndThePromotionCloses) {
    test::GameSession session;
    std::ostringstream out, errors;
    ASSERT_EQ(runScriptFile(*session.game, (kScripts / "level_list_and_promotion.session").string(), out, errors), 0)
        << errors.str();
    GameObject* message = session.game->engine().findPath("/Canvas/LevelSelection/LockedMessage/Text");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->getComponent<Text>()->text, "Complete level 1 first.");

    // Unscrolled, the last level lies outside the window onto the list and cannot be pressed.
    test::GameSession fresh;
    std::filesystem::path unscrolled = fresh.data.path() / "unscrolled.session";
    std::ofstream(unscrolled) << "click Menumanager.claim_car\nwait 1.5\nclick Menumanager.Play\n"
                                 "click Menumanager.planeselection(2)\nclick /Canvas/LevelSelection/List/Row/Level12/Lock\n";
    std::ostringstream out2, errors2;
    EXPECT_EQ(runScriptFile(*fresh.game, unscrolled.string(), out2, errors2), 1);
    EXPECT_NE(errors2.str().find("unscrolled.session:5: cannot click"), std::string::npos) << errors2.str();
}

// "Sound" off is silence everywhere: through the menu and its sound manager, a level, back in the menu,
// and when the window gets its focus back.
TEST(MenuFlow, SoundOffStaysSilentThroughTheMenuALevelAndTheWindowsFocus) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    PreferenceStore& store = session.game->store();
    store.writeInt(game::PrefKeys::FirstTime, 1);
    store.writeInt(game::PrefKeys::Sound, 1);
    auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine.frame(1.0f / 60.0f);
    };
    auto silent = [] { return AudioSystem::listenerPaused() || AudioSystem::listenerVolume() == 0.0f; };
    engine.loadScene(0);
    run(1.0);
    EXPECT_TRUE(silent()) << "the menu and its sound manager";
    engine.loadScene(1);
    run(1.0);
    EXPECT_TRUE(silent()) << "a level";
    engine.loadScene(0);
    run(1.0);
    EXPECT_TRUE(silent()) << "back in the menu";
    WindowedSession::answerFocus(*session.game, false);
    WindowedSession::answerFocus(*session.game, true);
    EXPECT_TRUE(AudioSystem::listenerPaused()) << "the window's focus regained";
    EXPECT_EQ(engine.errorCount(), 0);
}

// The sound manager starts the menu's music 0.3 s after the menu loads; music already playing by then
// plays on rather than starting over.
TEST(MenuFlow, TheMenuMusicPlaysOnWithoutStartingOver) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    engine.loadScene(0);
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
    game::Menumanager* menu = engine.findObjectOfType<game::Menumanager>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->musicSource->isPlaying());
    EXPECT_GT(menu->musicSource->time(), 0.9f);
}

}  // namespace
}  // namespace kerb::app
