#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/content_check.h"
#include "platform/content/settings.h"
#include "platform/core/engine.h"
#include "platform/core/string_table.h"

namespace kerb {
class PreferenceStore;
class Window;
}

namespace kerb::app {

class LevelRecorder;

// Everything a run of the game needs: the engine with its systems, the settings, the preference store,
// and the two scenes registered by build index (0 the menu, 1 the gameplay scene).
class Game {
public:
    struct Config {
        std::filesystem::path contentDir;
        std::filesystem::path dataDir;  // empty: the per-user data folder
        bool headless = false;          // no audio device, links logged instead of opened
        uint64_t seed = 1;
        int trafficScale = 1;  // Car_Instantiate::trafficScale(): more traffic for benchmarks
    };

    // Null, after writing why to `errors`, when the settings cannot be used.
    static std::unique_ptr<Game> create(const Config& config, std::ostream& errors);
    ~Game();

    Engine& engine() { return engine_; }
    const Settings& settings() const { return settings_; }
    PreferenceStore& store();
    // Records every run of a level (see LevelRecorder).
    LevelRecorder& recorder();
    const Config& config() const { return config_; }

    // The first problem of a scene that did not load (since the last call), then nothing: a scene that
    // cannot load leaves nothing to play, so the caller ends the run with it.
    std::optional<std::string> takeSceneFailure();

    // Keeps the window open for as long as the engine lives: the renderer's resources live in its context.
    Window& adoptWindow(std::unique_ptr<Window> window);

    // Registers every component type that scene files may name (safe to call more than once).
    static void registerComponentTypes();
    // The scene files, by build index (0 the menu, 1 the gameplay scene).
    static const std::vector<std::string>& sceneFiles();
    // What --check-content checks besides the scenes it finds: the scenes the game loads, and every
    // other file it reads.
    static ContentCheck::Needs contentNeeds();

private:
    Game(const Config& config, Settings settings, StringTable strings);
    void addSystems();

    Config config_;
    Settings settings_;
    std::optional<std::string> sceneFailure_;
    std::unique_ptr<Window> window_;  // declared before the engine, so it closes after it
    Engine engine_;
};

}  // namespace kerb::app
