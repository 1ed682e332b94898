#include "app/game.h"

#include <ostream>
#include <utility>

#include "app/best_runs.h"
#include "app/ghost_spawner.h"
#include "app/level_recorder.h"
#include "app/show_me.h"
#include "game/ads/ad_manager_cross_promotion.h"
#include "game/ads/ad_settings.h"
#include "game/level/level_components.h"
#include "game/level/pref_keys.h"
#include "game/menu/menumanager.h"
#include "game/menu/player_settings.h"
#include "game/stops/stops_components.h"
#include "game/traffic/car_instantiate.h"
#include "game/types/component_types.h"
#include "platform/ads/ad_network_hub.h"
#include "platform/ads/native_ad_catalog.h"
#include "platform/audio/audio_system.h"
#include "platform/content/scene_loader.h"
#include "platform/content/string_file.h"
#include "platform/core/file_layer.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/links/link_opener.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/physics_world.h"
#include "platform/render/display_settings.h"
#include "platform/render/window.h"
#include "platform/store/data_folder.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/ui_control_pointer.h"

namespace kerb::app {
namespace {

AdNetworkConfig standIn(const Settings::Ads& ads, const Settings::AdStandIn& network, uint64_t seed) {
    AdNetworkConfig c;
    c.testMode = ads.testMode;
    c.fillRate = float(network.fillRate);
    c.latency = float(network.latencySeconds);
    c.seed = seed;
    return c;
}

}  // namespace

void Game::registerComponentTypes() { game::registerComponentTypes(TypeRegistry::global()); }

const std::vector<std::string>& Game::sceneFiles() {
    static const std::vector<std::string> files = {"menu.json", "gameplay.json"};
    return files;
}

ContentCheck::Needs Game::contentNeeds() {
    ContentCheck::Needs needs;
    needs.scenes = sceneFiles();
    // The native advertisements' descriptions, which the advertising stand-in reads on its own.
    needs.fileChecks.push_back([](const std::filesystem::path& dir) { return NativeAdCatalog::load(dir.string()).problems(); });
    needs.fileChecks.push_back([](const std::filesystem::path& dir) {
        std::vector<std::string> problems;
        if (!FileLayer::isFile(stringFilePath(dir))) problems.push_back(stringFilePath(dir).string() + ": missing: the game's texts");
        return problems;
    });
    return needs;
}

std::unique_ptr<Game> Game::create(const Config& config, std::ostream& errors) {
    registerComponentTypes();
    SettingsLoad loaded = Settings::load(config.contentDir / "settings.json");
    if (!loaded.settings) {
        for (const LoadError& e : loaded.errors) errors << e.text() << "\n";
        return nullptr;
    }
    // A damaged string file is bad content; a missing one leaves every text reading as its key (and the
    // content check says it is missing).
    const std::filesystem::path stringFile = stringFilePath(config.contentDir);
    StringFileLoad strings;
    if (FileLayer::isFile(stringFile)) {
        strings = loadStringFile(stringFile);
        if (!strings.table) {
            for (const LoadError& e : strings.errors) errors << e.text() << "\n";
            return nullptr;
        }
    } else {
        Log::warning("no texts at " + stringFile.string() + ": every text shows its key");
        strings.table = StringTable();
    }
    std::unique_ptr<Game> game(new Game(config, std::move(*loaded.settings), std::move(*strings.table)));
    if (game->store().folderInUse()) {
        // Two runs on one folder would each overwrite the other's progress.
        errors << "kerbside: " << game->store().notSaving() << "; close the other one first, or give this one "
               << "another --data-dir\n";
        return nullptr;
    }
    return game;
}

Game::Game(const Config& config, Settings settings, StringTable strings) : config_(config), settings_(std::move(settings)) {
    engine_.addSystem(std::make_unique<StringTable>(std::move(strings)));
    engine_.random().setSeed(config.seed);
    game::useGameLevelSettings(settings_);
    game::useGameStopsSettings(settings_);
    game::Menumanager::links() = settings_.links();
    game::AdSettings::ads() = settings_.ads();
    game::Ad_Manager::links() = settings_.links().crossPromotion;
    game::Car_Instantiate::trafficScale() = config.trafficScale;
    addSystems();
    SceneLoader loader(engine_, config_.contentDir);
    loader.setLayerNames(settings_.physics().layers);
    for (size_t index = 0; index < sceneFiles().size(); ++index)
        loader.registerScene(int(index), config_.contentDir / "scenes" / sceneFiles()[index], [this](const std::string& problem) {
            if (!sceneFailure_) sceneFailure_ = problem;
        });
}

Game::~Game() {
    // The scenes go first, with their destroyed callbacks, while every system is still there.
    if (PreferenceStore* s = engine_.system<PreferenceStore>()) s->flush();
}

std::optional<std::string> Game::takeSceneFailure() { return std::exchange(sceneFailure_, std::nullopt); }

Window& Game::adoptWindow(std::unique_ptr<Window> window) {
    window_ = std::move(window);
    return *window_;
}

PreferenceStore& Game::store() { return *engine_.system<PreferenceStore>(); }

LevelRecorder& Game::recorder() { return *engine_.system<LevelRecorder>(); }

void Game::addSystems() {
    // Systems run their frame hooks in this order: input first, rendering and sound last.
    InputSystem& input = engine_.addSystem(std::make_unique<InputSystem>(engine_));
    engine_.addSystem(std::make_unique<SdlInput>(input));
    UiSystem& ui = engine_.addSystem(std::make_unique<UiSystem>(engine_));
    engine_.addSystem(std::make_unique<UiControlPointer>(ui, input));
    const Settings::Ads& ads = settings_.ads();
    AdNetworkHubConfig adConfig;
    adConfig.google.network = standIn(ads, ads.googleStandIn, config_.seed);
    adConfig.google.contentDir = config_.contentDir.string();
    adConfig.facebook = standIn(ads, ads.facebookStandIn, config_.seed + 1);
    adConfig.tavro.network = standIn(ads, ads.tavroStandIn, config_.seed + 2);
    engine_.addSystem(std::make_unique<AdNetworkHub>(engine_.clock(), adConfig));
    PhysicsWorld& physics = engine_.addSystem(std::make_unique<PhysicsWorld>(engine_));
    physics.setLayerMatrix(LayerMatrix::fromRows(settings_.physics().meets));
    NavSystem& nav = engine_.addSystem(std::make_unique<NavSystem>(engine_));
    // The gameplay scene's walkable surface, built ahead by tools/worldgen: its first frame then takes
    // every tile from here instead of building the city's surface (a few hundred milliseconds). Without
    // the file, or with a stale one, the tiles are built as the scene starts.
    nav.tileCache().load((config_.contentDir / "nav" / "gameplay.navtiles").string());
    engine_.addSystem(std::make_unique<AudioSystem>(
        engine_, AudioSystem::Options{(config_.contentDir / "sounds").string(), config_.headless}));
    LinkOpenerConfig links;
    links.opener = settings_.links().opener;
    links.storeScheme = settings_.links().storeScheme;
    links.headless = config_.headless;
    engine_.addSystem(std::make_unique<LinkOpener>(links));
    std::filesystem::path data = config_.dataDir.empty() ? DataFolder::perUser() : config_.dataDir;
    PreferenceStore& store = engine_.addSystem(std::make_unique<PreferenceStore>(data));
    store.setValueRanges(game::PrefKeys::valueRanges());
    engine_.addSystem(std::make_unique<DisplaySettings>());
    // The player's settings hold from the first frame, before any scene applies them again.
    game::applyPlayerSettings(engine_);
    // After the input system, so that it records the input each frame reads.
    LevelRecorder& recorder = engine_.addSystem(std::make_unique<LevelRecorder>(*this));
    // A run in benchmark traffic is not the game's: played back in the usual traffic it would end otherwise.
    if (config_.trafficScale == 1)
        recorder.setFinishedListener([kept = &store](const Replay& run) { BestRuns::offer(*kept, run); });
    engine_.addSystem(std::make_unique<GhostSpawner>(*this));
    engine_.addSystem(std::make_unique<ShowMe>(engine_));
}

}  // namespace kerb::app
