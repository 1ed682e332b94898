/*
 * Turns scene and template files into engine objects. The entry points obtain a JsonFile and hand
 * it to load, which plans and checks it, builds it and then runs the contracts. A template placed
 * in the file comes back through templateFor, which may call loadTemplate and so enter load again,
 * one level deeper. loading_ holds the names on that recursion, while failed_ keeps the results of
 * failed templates for as long as the loader lives.
 */
#include "platform/content/scene_loader.h"

#include <algorithm>

#include "platform/content/json_file.h"
#include "platform/core/engine.h"
#include "platform/core/file_layer.h"
#include "platform/core/log.h"

namespace kerb {

using Kind = LoadError::Kind;

// assets_ is built from the member, since the parameter has been moved from; contentDir_ must
// therefore stay declared before assets_.
SceneLoader::SceneLoader(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)), assets_(contentDir_) {}

bool SceneLoader::isTemplateName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

std::filesystem::path SceneLoader::templatePath(const std::string& name) const {
    return contentDir_ / "templates" / (name + ".json");
}

LoadResult SceneLoader::loadScene(const std::filesystem::path& file) {
    LoadResult result;
    if (auto parsed = JsonFile::read(file.string(), result.errors))
        return load(*parsed, ScenePlan::FileKind::Scene, "");
    return result;
}

LoadResult SceneLoader::loadSceneText(std::string text, const std::string& fileName) {
    LoadResult result;
    if (auto parsed = JsonFile::parse(std::move(text), fileName, result.errors))
        return load(*parsed, ScenePlan::FileKind::Scene, "");
    return result;
}

LoadResult SceneLoader::loadTemplate(const std::string& name) {
    LoadResult result;
    if (!isTemplateName(name)) {
        result.errors.push_back({Kind::BadValue, name, 0, 0, "", "", "'" + name + "' is not a template name"});
        return result;
    }
    if (GameObject* loaded = engine_.findTemplate(name)) {
        result.roots.emplace_back(loaded);
        return result;
    }
    // A failed template is not tried again by this loader, even if its file has changed since; the
    // stored result is returned.
    if (auto it = failed_.find(name); it != failed_.end()) return it->second;
    if (auto parsed = JsonFile::read(templatePath(name).string(), result.errors)) {
        // The name has to be on loading_ during load, because templateFor finds cycles by looking
        // there.
        loading_.push_back(name);
        result = load(*parsed, ScenePlan::FileKind::Template, name);
        loading_.pop_back();
    }
    if (!result.loaded()) failed_[name] = result;
    return result;
}

LoadResult SceneLoader::loadTemplates() {
    LoadResult all;
    std::vector<std::filesystem::path> files = FileLayer::files(contentDir_ / "templates", ".json");
    // Tells old failures from those of this run. If a places a broken b, loading a already reports
    // b's errors, so b is skipped when its turn comes; a b that failed before this call is
    // reported again from failed_.
    std::vector<std::string> failedBefore;
    for (const auto& [name, result] : failed_) failedBefore.push_back(name);
    for (const auto& f : files) {
        std::string name = f.stem().string();
        // One that failed just now, placed by another, is reported with that one.
        bool failedNow =
            failed_.count(name) && std::find(failedBefore.begin(), failedBefore.end(), name) == failedBefore.end();
        if (failedNow) continue;
        LoadResult one = loadTemplate(name);
        all.append(one);
        all.roots.insert(all.roots.end(), one.roots.begin(), one.roots.end());
    }
    return all;
}

LoadResult SceneLoader::load(const JsonFile& file, ScenePlan::FileKind kind, const std::string& templateName) {
    LoadResult result;
    auto lookup = [&](const std::string& name, const nlohmann::json& at, const std::string& object) {
        return templateFor(name, file, at, object, result);
    };
    ScenePlan plan(file, kind, {lookup, prototypes_, assets_, layers_}, result.errors);
    plan.read();
    if (kind == ScenePlan::FileKind::Template && !plan.roots().empty() && plan.roots().front()->name != templateName)
        result.errors.push_back(file.error(Kind::BadValue, file.root().at("name"), "", "name",
                                           "the template is named '" + plan.roots().front()->name +
                                               "' but its file is '" + templateName + ".json'; the two must match"));
    // The errors of placed templates land in this same result, so one broken template stops the
    // file that places it. Templates that did load on the way stay in the engine.
    if (!result.errors.empty()) return result;
    // Lives until the function returns, so the contracts are checked while the batch is still
    // open.
    Engine::Batch batch(engine_);
    result.roots = plan.build(engine_);
    plan.checkContracts(result.violations);
    return result;
}

const GameObject* SceneLoader::templateFor(const std::string& name, const JsonFile& file, const nlohmann::json& at,
                                           const std::string& object, LoadResult& result) {
    auto fail = [&](Kind kind, std::string message) {
        result.errors.push_back(file.error(kind, at, object, "template", std::move(message)));
        return nullptr;
    };
    if (!isTemplateName(name))
        return fail(Kind::BadValue, "'" + name + "' is not a template name (letters, digits, '_', '-', '.')");
    if (const GameObject* loaded = engine_.findTemplate(name)) return loaded;
    // Must come before loadTemplate, or the recursion would never end. With loading_ holding a, b
    // and b placing a, the message reads "a -> b -> a".
    if (auto it = std::find(loading_.begin(), loading_.end(), name); it != loading_.end()) {
        std::string chain;
        for (; it != loading_.end(); ++it) chain += *it + " -> ";
        return fail(Kind::TemplateCycle, "templates place each other: " + chain + name);
    }
    if (!failed_.count(name) && !FileLayer::isFile(templatePath(name)))
        return fail(Kind::MissingTemplate, "no template '" + name + "' (templates/" + name + ".json)");
    // Taken before loadTemplate, which may add the name to failed_. Later placements of a failed
    // template get only the "did not load" error at their own position.
    bool firstTry = !failed_.count(name);
    LoadResult loaded = loadTemplate(name);
    if (firstTry) result.append(loaded);  // its own problems, once
    if (!loaded.loaded()) return fail(Kind::MissingTemplate, "template '" + name + "' did not load");
    return engine_.findTemplate(name);
}

// The callback copies the folder and layer names instead of using this loader, so it may outlive
// it, and a later setLayerNames does not reach it. Each load makes a new SceneLoader with an empty
// failed_, so broken templates are tried again.
void SceneLoader::registerScene(int buildIndex, std::filesystem::path file,
                                std::function<void(const std::string& problem)> onFailure) const {
    engine_.registerScene(buildIndex, [dir = contentDir_, layers = layers_, file, onFailure](Engine& engine) {
        SceneLoader loader(engine, dir);
        loader.setLayerNames(layers);
        LoadResult result = loader.loadScene(file);
        for (const LoadError& e : result.errors) Log::error("scene not loaded: " + e.text());
        if (!result.errors.empty() && onFailure) onFailure(result.errors.front().text());
        for (const LoadError& v : result.violations) Log::error("scene contract: " + v.text());
    });
}

}  // namespace kerb
