#pragma once
#include <memory>
#include <string>

#include "game/level/g_manager.h"
#include "game/menu/menumanager.h"
#include "game/menu/my_audio_settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/links/link_opener.h"
#include "platform/store/preference_store.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace kerb::test {

// Holds the store's folder; a base of the fixture so that it outlives the engine and its store.
struct WithTempFolder {
    TempFolder temp;
};

// An engine with the real SQLite store in a temporary folder, silent audio with a few known clips and a
// headless link opener that logs what it would open. The class-wide state of the menu and the sound
// service starts as at application start, as the engine's session is fresh.
class MenuEngineTest : public WithTempFolder, public EngineTest {
protected:
    MenuEngineTest() {
        store = &engine.addSystem(std::make_unique<PreferenceStore>(temp.path()));
        AudioSystem::Options silent;
        silent.silent = true;
        audio = &engine.addSystem(std::make_unique<AudioSystem>(engine, silent));
        for (const char* clip : {"menu_music", "click", "reward", "engine", "crash", "splash"}) audio->addClip(clip, 30.0f);
        LinkOpenerConfig headless;
        headless.headless = true;
        engine.addSystem(std::make_unique<LinkOpener>(headless));
    }

    AudioSource& source(const char* name, const char* clip, bool playOnAwake, GameObject* parent = nullptr) {
        AudioSource& s = engine.createObject(name, parent).addComponent<AudioSource>();
        s.clip = AssetRef{clip};
        s.loop = true;
        s.playOnAwake = playOnAwake;
        return s;
    }

    PreferenceStore* store = nullptr;
    AudioSystem* audio = nullptr;
};

// A small menu scene built in code: every panel a plain object, the four bus models under the garage's
// display (bus 0 shown), eleven lock overlays, the indicators, stat bars and labels. The main menu is
// shown and every other panel hidden, except the loading overlay, which the menu hides when it starts.
class MenuTest : public MenuEngineTest {
protected:
    game::Menumanager& buildMenu() {
        Engine::Batch batch(engine);
        GameObject& root = engine.createObject("Menu");
        auto panel = [&](const char* name, bool shown, GameObject* parent) -> Handle<GameObject> {
            GameObject& o = engine.createObject(name, parent ? parent : &root);
            o.setActive(shown);
            return o;
        };
        GameObject& controller = engine.createObject("Controller", &root);
        game::Menumanager& m = controller.addComponent<game::Menumanager>();
        m.musicSource = source("MenuMusic", "menu_music", true, &root);
        m.BtnSound = source("ButtonSound", "click", false, &root);
        m.mainmenu = panel("MainMenu", true, nullptr);
        m.planeSelection = panel("Garage", false, nullptr);
        m.planemodel = panel("GarageModels", false, nullptr);
        m.levelSelection = panel("LevelList", false, nullptr);
        m.SettingsPanel = panel("Settings", false, nullptr);
        m.QuitOptions = panel("QuitDialog", false, nullptr);
        m.Claim_panel = panel("RewardPanel", false, nullptr);
        m.Loading = panel("Loading", true, nullptr);
        for (int i = 0; i < 11; ++i)
            m.LockLevels.push_back(panel(("Lock" + std::to_string(i + 2)).c_str(), false, m.levelSelection.get()));
        for (int i = 0; i < 4; ++i)
            m.planes.push_back(panel(("Bus" + std::to_string(i)).c_str(), i == 0, m.planemodel.get()));
        m.soundOnOff = {panel("SoundOn", true, m.SettingsPanel.get()), panel("SoundOff", false, m.SettingsPanel.get())};
        m.musicOnOff = {panel("MusicOn", true, m.SettingsPanel.get()), panel("MusicOff", false, m.SettingsPanel.get())};
        m.vehiclePrices = {"0", "500", "1000", "2000"};
        GameObject* garage = m.planeSelection.get();
        m.buyButton = panel("Buy", false, garage);
        m.displayMessageText = panel("NotEnoughCash", false, garage);
        m.displayCashText = panel("NotOwned", false, garage);
        m.Handling = engine.createObject("Handling", garage).addComponent<Image>();
        m.Speed = engine.createObject("Speed", garage).addComponent<Image>();
        m.Acceleration = engine.createObject("Acceleration", garage).addComponent<Image>();
        m.vehiclePricePlaceHolder = engine.createObject("Price", garage).addComponent<Text>();
        m.cashPlaceHolder = engine.createObject("Cash", garage).addComponent<Text>();
        GameObject& reward = engine.createObject("RewardSound", &root);
        reward.setActive(false);
        source("RewardSoundSource", "reward", true, &reward);
        m.claimsound = reward;
        m.saveNotice = panel("SaveNotice", false, nullptr);
        m.saveNoticeText = engine.createObject("Text", m.saveNotice.get()).addComponent<Text>();
        return m;
    }

    // Builds the menu and runs its first frame (the menu start and the first per-frame call).
    game::Menumanager& startMenu() {
        game::Menumanager& m = buildMenu();
        frames(1);
        return m;
    }
};

}  // namespace kerb::test
