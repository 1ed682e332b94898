#include "platform/content/content_check.h"

#include <algorithm>

#include "platform/content/scene_loader.h"
#include "platform/content/settings.h"
#include "platform/core/engine.h"

namespace kerb {
namespace {

void add(std::vector<LoadError>& to, const std::vector<LoadError>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ContentCheck::ContentCheck(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)) {}

std::vector<LoadError> ContentCheck::run() {
    std::vector<LoadError> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir_, ec)) {
        problems.push_back({LoadError::Kind::File, contentDir_.string(), 0, 0, "", "", "no content folder here"});
        return problems;
    }
    SettingsLoad settings = Settings::load(contentDir_ / "settings.json");
    add(problems, settings.errors);

    SceneLoader loader(engine_, contentDir_);
    if (settings.settings) loader.setLayerNames(settings.settings->physics().layers);
    LoadResult templates = loader.loadTemplates();
    templates_ = int(jsonFiles(contentDir_ / "templates").size());
    add(problems, templates.errors);
    add(problems, templates.violations);

    for (const auto& file : jsonFiles(contentDir_ / "scenes")) {
        ++scenes_;
        Engine::Batch batch(engine_);
        LoadResult scene = loader.loadScene(file);
        add(problems, scene.errors);
        add(problems, scene.violations);
        for (const Handle<GameObject>& root : scene.roots)
            if (GameObject* r = root.get()) engine_.destroy(*r);
    }
    return problems;
}

int runContentCheck(const std::string& dir, std::ostream& out) {
    Engine engine;
    ContentCheck check(engine, dir);
    std::vector<LoadError> problems = check.run();
    for (const LoadError& p : problems) out << p.text() << "\n";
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
