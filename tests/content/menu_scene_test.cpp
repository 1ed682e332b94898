/*
 * Loads the committed menu scene into a real engine, drives it with button clicks, and reads the
 * outcome from the objects shown, the label texts and the stored preferences. The fixture
 * registers the component types, settings and systems first; a test then loads the scene on top of
 * them and lets frames run. The garage test is one continuous playthrough in which each step
 * starts from the state the step before left, so its steps cannot be reordered. The turntable test
 * clicks nothing and compares the bus's pose before and after a second batch of frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "content/game_types.h"
#include "game/ads/ad_settings.h"
#include "game/level/pref_keys.h"
#include "platform/ads/ad_network_hub.h"
#include "platform/audio/audio_system.h"
#include "platform/content/scene_loader.h"
#include "platform/content/settings.h"
#include "platform/input/input_system.h"
#include "platform/links/link_opener.h"
#include "platform/store/preference_store.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

const std::filesystem::path kContent = std::filesystem::path(KERB_SOURCE_DIR) / "content";

// The committed menu scene on the real engine, played through its buttons from a first start.
class MenuSceneTest : public EngineTest {
protected:
    // The store sits in a new temporary folder, so each test begins with no saved cash, level or
    // vehicle.
    MenuSceneTest() {
        registerGameTypes();
        SettingsLoad loaded = Settings::load(kContent / "settings.json");
        EXPECT_TRUE(loaded.settings);
        if (loaded.settings) settings = *loaded.settings;
        game::AdSettings::ads() = settings.ads();
        store = &engine.addSystem(std::make_unique<PreferenceStore>(folder.path()));
        LinkOpenerConfig links;
        links.headless = true;
        engine.addSystem(std::make_unique<LinkOpener>(links));
        engine.addSystem(std::make_unique<InputSystem>(engine));
        AudioSystem::Options sound;
        sound.silent = true;
        sound.soundsDir = (kContent / "sounds").string();
        engine.addSystem(std::make_unique<AudioSystem>(engine, sound));
        engine.addSystem(std::make_unique<AdNetworkHub>(engine.clock()));
    }

    LoadResult load() {
        SceneLoader loader(engine, kContent);
        loader.setLayerNames(settings.physics().layers);
        return loader.loadScene(kContent / "scenes" / "menu.json");
    }
    // Checks that a player could press the button before clicking it, then runs two frames so that
    // the effects can be seen. A failed ASSERT returns from this helper only; the calling test
    // goes on.
    void press(const char* path) {
        GameObject* o = engine.findPath(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
        ASSERT_TRUE(o->getComponent<Button>()) << path;
        ASSERT_TRUE(o->getComponent<Button>()->pressable()) << path;
        o->getComponent<Button>()->click();
        frames(2);
    }
    // A missing object and a hidden one both give false, so EXPECT_FALSE alone does not prove that
    // a path exists. The Buy button, hidden for Bus0, is pressed by the same path later.
    bool shown(const char* path) {
        GameObject* o = engine.findPath(path);
        return o && o->activeInHierarchy();
    }
    // The path must lead to an object with a Text, as neither lookup is checked.
    std::string text(const char* path) { return engine.findPath(path)->getComponent<Text>()->text; }

    TempFolder folder;
    Settings settings;
    PreferenceStore* store = nullptr;
};

TEST_F(MenuSceneTest, FromTheRewardThroughTheGarageToALevel) {
    LoadResult scene = load();
    ASSERT_TRUE(scene.ok()) << (scene.errors.empty() ? scene.violations : scene.errors).front().text();
    frames(3);
    EXPECT_TRUE(shown("/Canvas/RewardPanel"));

    press("/Canvas/RewardPanel/Box/Claim");
    frames(70);
    EXPECT_FALSE(shown("/Canvas/RewardPanel"));
    EXPECT_EQ(store->readInt(game::PrefKeys::Cash), 100);

    press("/Canvas/MainMenu/Play");
    EXPECT_TRUE(shown("/Canvas/Garage"));
    EXPECT_TRUE(shown("/Showroom/Turntable/BusModels/Bus0"));
    EXPECT_EQ(text("/Canvas/Garage/Price"), "0");
    EXPECT_EQ(text("/Canvas/Garage/Cash"), "100");
    EXPECT_FALSE(shown("/Canvas/Garage/Buy"));

    press("/Canvas/Garage/Next");
    EXPECT_TRUE(shown("/Showroom/Turntable/BusModels/Bus1"));
    EXPECT_FALSE(shown("/Showroom/Turntable/BusModels/Bus0"));
    EXPECT_EQ(text("/Canvas/Garage/Price"), "1000");
    press("/Canvas/Garage/Buy");
    EXPECT_TRUE(shown("/Canvas/Garage/NotEnoughCash")) << "100 cash does not buy the second bus";

    // Select stores the bus on display, so the tour returns to Bus0 before the check for vehicle
    // 0.
    press("/Canvas/Garage/Previous");
    press("/Canvas/Garage/Select");
    EXPECT_TRUE(shown("/Canvas/LevelSelection"));
    EXPECT_EQ(store->readInt(game::PrefKeys::SelectedVehicle), 0);
    EXPECT_TRUE(shown("/Canvas/LevelSelection/List/Row/Level2/Lock")) << "only level 1 is open at first";

    press("/Canvas/LevelSelection/List/Row/Level1");
    EXPECT_EQ(store->readInt(game::PrefKeys::LevelLoad), 1);
    EXPECT_TRUE(shown("/Canvas/Loading"));
}

// The garage's buses stand on the turntable and turn round with it, upright, about its centre.
TEST_F(MenuSceneTest, TheShowroomTurntableTurnsTheBusesOnIt) {
    ASSERT_TRUE(load().ok());
    GameObject* bus = engine.findPath("/Showroom/Turntable/BusModels/Bus0");
    ASSERT_TRUE(bus);
    const glm::vec3 forward = bus->transform().forward(), at = bus->transform().position();
    frames(60);
    const glm::vec3 now = bus->transform().forward();
    // Rounding can lift the dot product just above 1, where acos gives NaN, hence the clamp. The
    // angle folds at 180 degrees: a turn of 350 would read as 10.
    EXPECT_GT(glm::degrees(std::acos(std::clamp(glm::dot(forward, now), -1.0f, 1.0f))), 30.0f);
    EXPECT_NEAR(bus->transform().up().y, 1.0f, 1e-4f);
    EXPECT_LT(glm::distance(bus->transform().position(), at), 1e-3f);
}

}  // namespace
}  // namespace kerb::test
