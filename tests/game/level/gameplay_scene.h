/*
 * Supplies the gameplay tests with a whole level built in code and driven frame by frame. The
 * constructor registers the engine's systems and two scenes, an empty one at index 0 for the menu
 * and build() at index 1; build() creates the objects and hands them to the level controller,
 * whose start then runs in the next frame. Preferences have to be written before that frame,
 * because the start reads the level and bus choices from the store. The object handles kept here
 * are reassigned by each build(), so after a restart they refer to the new objects.
 */
#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/level/g_manager.h"
#include "game/level/level_manager.h"
#include "game/level/pref_keys.h"
#include "game/stops/character_animation.h"
#include "game/vehicle/follow_car.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/links/link_opener.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "game/vehicle/bus_template.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/gear_button.h"
#include "platform/vehicle/steering_settings.h"
#include "game/level/component_access.h"
#include "platform/store/temp_folder.h"
#include "support/engine_fixture.h"

namespace kerb::test {

// A small gameplay scene built in code, on the real engine with the real preference store in a
// temporary folder: the level controller with its panels and controls, the level activation with
// twelve level objects, the spawn point, the cameras, the parking gauge and the fade image, and four bus
// and four passenger templates. Tests write the store first, may fill level objects, then build().
class GameplayTest : public EngineTest {
protected:
    GameplayTest() {
        store = &engine.addSystem(std::make_unique<PreferenceStore>(folder.path()));
        store->writeInt(game::PrefKeys::LevelLoad, 1);  // 180 seconds, unless a test chooses another level
        LinkOpenerConfig links;
        // Headless links open no browser; the pages show up in the log as lines beginning with
        // "open", which the tests read.
        links.headless = true;
        engine.addSystem(std::make_unique<LinkOpener>(links));
        AudioSystem::Options sound;
        sound.silent = true;
        audio = &engine.addSystem(std::make_unique<AudioSystem>(engine, sound));
        // The clip lengths matter to the tests: a radio message has ended well before the next one
        // twenty seconds later.
        audio->addClip("click", 0.2f);
        audio->addClip("radio", 5.0f);
        physics = &engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        input = &engine.addSystem(std::make_unique<InputSystem>(engine));
        // Must match the name build() gives the camera object.
        game::Character_Animation::mainCameraName() = "MainCamera";
        game::G_manager::links().gameStorePage = "https://store.example/apps/details?id=bus";
        game::G_manager::links().levelPromoPages = {"https://store.example/one", "https://store.example/two",
                                                  "https://store.example/three"};
        game::G_manager::feedback().address = "feedback@kerbside.example";
        // The menu's place: leaving a level needs a scene 0 to load.
        engine.registerScene(0, [](Engine&) {});
        engine.registerScene(1, [this](Engine&) { build(); });
    }

    // Called for each level object (level 1..12) while the scene is built, to put content in it.
    std::function<void(GameObject& levelObject, int level)> fillLevel;

    // Builds the scene into the engine's current scene. Also the builder of scene 1, so that a restart
    // builds it again (the handles then point at the new objects).
    void build() {
        // A restart runs this again on the same fixture; without clearing, levels would hold 24
        // handles, the first twelve of them dead.
        stars.clear();
        levels.clear();
        busTemplates.clear();
        passengerTemplates.clear();
        Engine::Batch batch(engine);
        GameObject& ui = engine.createObject("Canvas");
        auto panel = [&](const char* name, bool active, GameObject* parent = nullptr) {
            GameObject& o = engine.createObject(name, parent ? parent : &ui);
            o.setActive(active);
            return Handle<GameObject>(o);
        };
        auto label = [&](const char* name, const char* text) {
            Text& t = engine.createObject(name, &ui).addComponent<Text>();
            t.text = text;
            return Handle<Text>(t);
        };
        objectives = panel("Objectives", true);
        // Panels that the level flow opens start inactive, so a test that finds one active knows
        // the flow opened it.
        gamePlay = panel("GamePlay", false);
        controlSelection = panel("ControlSelection", false);
        pausePanel = panel("PausePanel", false);
        completePanel = panel("CompletePanel", false);
        failedPanel = panel("FailedPanel", false);
        rateUsPanel = panel("RateUs", false);
        completeSound = panel("CompleteSound", false);
        failSound = panel("FailSound", false);
        loadingBar = panel("Loading", false);
        // Children of the rating panel, but the tests read activeSelf(), a star's own flag, which
        // stays readable while the panel is hidden.
        for (int i = 0; i < 5; ++i) stars.push_back(panel("Star", false, &*rateUsPanel));
        timer = label("Timer", "00:00");
        coins = label("Coins", "");
        intro = label("Intro", "Scene intro text");
        Image& gaugeImage = engine.createObject("ParkingImage", &ui).addComponent<Image>();
        gaugeImage.fillMethod = Image::Radial;
        gaugeImage.setFillAmount(0.0f);
        gaugeImage.setEnabled(false);
        gauge = gaugeImage;
        Image& fadeImage = engine.createObject("Fade", &ui).addComponent<Image>();
        fadeImage.setEnabled(false);
        fade = fadeImage;

        engine.createObject("SpawnPoint").setTag("Inst_point");

        GameObject& ground = engine.createObject("Ground");
        // Half the box's height of 1 lies above its centre, which puts the surface at y = 0.
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<BoxCollider>().size = {2000.0f, 1.0f, 2000.0f};
        // The chase camera moves its own object, the main camera.
        GameObject& camera = engine.createObject("MainCamera");
        camera.addComponent<Camera>();
        camera.addComponent<ChaseCamera>();
        chaseCam = camera;
        gearButton = engine.createObject("GearButton");
        // Left disabled, like the mini map's follower below, because switching them on is part of
        // the level start.
        gearButton->addComponent<GearButton>().setEnabled(false);
        GameObject& map = engine.createObject("MiniMap");
        map.addComponent<Camera>().renderTarget = "minimap";
        map.addComponent<game::followCar>().setEnabled(false);
        miniMap = map.getComponent<Camera>();

        // The index in this list is the SelectedVehicle value, 0 to 3.
        for (int bus = 0; bus < 4; ++bus) busTemplates.push_back(game::buildBusTemplate(engine, bus, "Bus" + std::to_string(bus)));
        // makePassengerTemplate() reads chaseCam and fade, so both must be set by now.
        for (int p = 0; p < 4; ++p) passengerTemplates.push_back(makePassengerTemplate("Passenger" + std::to_string(p)));

        GameObject& levelsRoot = engine.createObject("Levels");
        // Level numbers start at 1 and list indices at 0, so level n is levels[n - 1]. Each object
        // starts inactive, leaving the level start to activate the chosen one.
        for (int n = 1; n <= game::kLevels; ++n) {
            GameObject& levelObject = engine.createObject("Level" + std::to_string(n), &levelsRoot);
            levelObject.setActive(false);
            levels.push_back(levelObject);
            // Content goes in while the level object is inactive and before the controller exists.
            if (fillLevel) fillLevel(levelObject, n);
        }

        // Comes last because its components take handles to objects created above.
        GameObject& manager = engine.createObject("GameManager");
        AudioSource& click = manager.addComponent<AudioSource>();
        click.clip = {"click"};
        click.playOnAwake = false;
        std::vector<Handle<AudioSource>> radio;
        for (int i = 0; i < 6; ++i) {
            AudioSource& r = engine.createObject("Radio" + std::to_string(i), &manager).addComponent<AudioSource>();
            r.clip = {"radio"};
            r.playOnAwake = false;
            radio.push_back(r);
        }
        // The activation and the controller get the same twelve handles, so an index means the
        // same level to both.
        manager.addComponent<game::LevelManager>().Levels = levels;
        game::G_manager& g = manager.addComponent<game::G_manager>();
        g.timer = timer;
        g.d_coins = coins;
        g.introText = intro;
        g.levelfailed_panel = failedPanel;
        g.levelpause_panel = pausePanel;
        g.levelcomplete_panel = completePanel;
        g.gamePlay = gamePlay;
        g.controlSelection = controlSelection;
        g.rateUsPanel = rateUsPanel;
        g.levelCompleteSound = completeSound;
        g.levelFailSound = failSound;
        g.cars = busTemplates;
        g.levels = levels;
        g.charactors = passengerTemplates;
        g.chase_cam = chaseCam;
        g.loading_bar = loadingBar;
        g.miniMap = map.getComponent<Camera>();
        g.BtnSound = click;
        g.gearbtn = gearButton;
        g.objectives = objectives;
        g.radioMessage = radio;
        g.stars = stars;
        // Set again by each build(), so g() reaches the controller of the latest scene.
        level = g;
    }

    // Builds, runs the level start and dismisses the objectives panel.
    void buildAndPlay() {
        build();
        // One frame runs the level start, which spawns the bus and slows time; SkipObjectives()
        // then brings the time scale to 1.
        frames(1);
        level->SkipObjectives();
    }

    game::G_manager& g() { return *level; }
    GameObject* spawnPoint() { return engine.findWithTag("Inst_point"); }
    // Valid once the level start has spawned the bus, one frame after build().
    GameObject& bus() { return *game::G_manager::car(); }
    int pref(std::string_view key) { return store->readInt(key); }

    // Runs `s` seconds in frames of 1/60 s (rounded to whole frames), so that at time scale 1 the
    // scaled time moves by exactly that much.
    void seconds(double s) { frames(int(std::lround(s * 60.0))); }

    TempFolder folder;
    // Not owned: the engine takes each system over in the constructor, and these pointers just
    // give the tests access.
    PreferenceStore* store = nullptr;
    AudioSystem* audio = nullptr;
    PhysicsWorld* physics = nullptr;
    InputSystem* input = nullptr;

    // A handle tests false once its object is destroyed, so a copy taken before a restart shows
    // that the old controller is gone.
    Handle<game::G_manager> level;
    Handle<GameObject> objectives, gamePlay, controlSelection, pausePanel, completePanel, failedPanel, rateUsPanel,
        completeSound, failSound, loadingBar, gearButton;
    Handle<GameObject> chaseCam;  // the main camera; its chase camera moves this object itself
    std::vector<Handle<GameObject>> stars, levels, busTemplates, passengerTemplates;
    Handle<Text> timer, coins, intro;
    Handle<Image> gauge, fade;
    Handle<Camera> miniMap;

private:
    Handle<GameObject> makePassengerTemplate(const std::string& name) {
        GameObject& p = engine.createTemplate(name);
        Animator& a = p.addComponent<Animator>();
        a.boolParameters = {"Grounded"};
        a.floatParameters = {"MoveSpeed"};
        engine.createObject("Mesh", &p).addComponent<SkinnedMeshRenderer>();
        game::Character_Animation& c = p.addComponent<game::Character_Animation>();
        c.chase_cam = chaseCam;
        c.car_cam_pos = chaseCam;
        c.speed = 1.5f;
        c.fadingImage = fade;
        // Private in the component, hence set by registered name. setField() casts the field's
        // address to the type of this argument, so it has to be an Animator handle and not the
        // Animator itself.
        setField(c, "m_animator", Handle<Animator>(a));
        return p;
    }
};

}  // namespace kerb::test
