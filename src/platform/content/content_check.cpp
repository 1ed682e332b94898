/*
 * Goes through settings, texts, templates and scenes in that order and gathers the problems of
 * each step in one list. The order matters: the loader gets its layer names from the settings, and
 * the engine its string table, before templates and scenes load. Only a missing content folder
 * ends the run early; problems in one step do not keep the next from running. runContentCheck
 * gives the run an engine, prints the list and turns it into a result of 0 or 1.
 */
#include "platform/content/content_check.h"

#include <algorithm>

#include "platform/content/scene_loader.h"
#include "platform/content/settings.h"
#include "platform/content/string_file.h"
#include "platform/core/engine.h"
#include "platform/core/file_layer.h"

namespace kerb {
namespace {

void add(std::vector<LoadError>& to, const std::vector<LoadError>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

ContentCheck::ContentCheck(Engine& engine, std::filesystem::path contentDir, Needs needs)
    : engine_(engine), contentDir_(std::move(contentDir)), needs_(std::move(needs)) {}

std::vector<LoadError> ContentCheck::run() {
    std::vector<LoadError> problems;
    if (!FileLayer::isFolder(contentDir_)) {
        problems.push_back({LoadError::Kind::File, contentDir_.string(), 0, 0, "", "", "no content folder here"});
        return problems;
    }
    SettingsLoad settings = Settings::load(contentDir_ / "settings.json");
    add(problems, settings.errors);
    // The texts, so that every label's key is checked against them.
    add(problems, checkStringFolder(contentDir_ / "strings"));
    StringFileLoad strings = FileLayer::isFile(stringFilePath(contentDir_)) ? loadStringFile(stringFilePath(contentDir_)) : StringFileLoad{};
    // An engine that already has a string table keeps it. Without a usable string file none is
    // added, and the run goes on.
    if (strings.table && !engine_.system<StringTable>()) engine_.addSystem(std::make_unique<StringTable>(std::move(*strings.table)));

    SceneLoader loader(engine_, contentDir_);
    if (settings.settings) loader.setLayerNames(settings.settings->physics().layers);
    LoadResult templates = loader.loadTemplates();
    // Counts the .json files in the folder, so templates with errors are included.
    templates_ = int(FileLayer::files(contentDir_ / "templates", ".json").size());
    add(problems, templates.errors);
    add(problems, templates.violations);

    const std::vector<std::filesystem::path> scenes = FileLayer::files(contentDir_ / "scenes", ".json");
    if (scenes.empty())
        problems.push_back({LoadError::Kind::File, (contentDir_ / "scenes").string(), 0, 0, "", "", "no scenes here"});
    // This looks only for the file itself; errors inside a needed scene come from the loop below,
    // which loads every .json file found in the folder.
    for (const std::string& needed : needs_.scenes)
        if (!FileLayer::isFile(contentDir_ / "scenes" / needed))
            problems.push_back({LoadError::Kind::File, (contentDir_ / "scenes" / needed).string(), 0, 0, "", "",
                                "missing: the game loads this scene"});
    for (const auto& check : needs_.fileChecks)
        for (const std::string& problem : check(contentDir_))
            problems.push_back({LoadError::Kind::File, "", 0, 0, "", "", problem});

    for (const auto& file : scenes) {
        ++scenes_;
        // Each scene gets a batch of its own, declared before the load so that it closes only
        // after the destroy calls at the end of the turn.
        Engine::Batch batch(engine_);
        LoadResult scene = loader.loadScene(file);
        add(problems, scene.errors);
        add(problems, scene.violations);
        for (const Handle<GameObject>& root : scene.roots)
            if (GameObject* r = root.get()) engine_.destroy(*r);
    }
    return problems;
}

int runContentCheck(const std::string& dir, std::ostream& out, const ContentCheck::Needs& needs) {
    Engine engine;
    ContentCheck check(engine, dir, needs);
    std::vector<LoadError> problems = check.run();
    for (const LoadError& p : problems) out << p.text() << "\n";
    // Both counters are filled by run, so this text has to be put together after it.
    std::string checked = "settings, " + std::to_string(check.templatesChecked()) + " templates, " +
                          std::to_string(check.scenesChecked()) + " scenes";
    if (problems.empty()) {
        out << "content check: " << dir << " passed (" << checked << ")\n";
        return 0;
    }
    out << "content check: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in " << dir
        << " (" << checked << ")\n";
    return 1;
}

}  // namespace kerb
