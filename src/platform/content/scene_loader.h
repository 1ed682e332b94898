#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/asset_catalog.h"
#include "platform/content/component_prototypes.h"
#include "platform/content/load_result.h"
#include "platform/content/scene_plan.h"

namespace kerb {

class Engine;
class JsonFile;

// Loads scene and template files from a content folder into an engine (the format is described with
// ScenePlan). Templates live in <content>/templates/<name>.json and are loaded when first placed, the
// templates they place first; a file whose templates place each other is an error. Assets named by
// fields must exist under <content>/<kind folder>/ (see AssetCatalog).
//
// A load either builds everything or, at the first sign of trouble, nothing: the whole file is checked
// before the first object is made, and every problem found comes back in the result with its file,
// line, column, object path and field. After building, each component's scene contract is run; its
// violations are reported too, and what was built stays.
class SceneLoader {
public:
    SceneLoader(Engine& engine, std::filesystem::path contentDir);

    // Layer names by number (from the settings), so that objects can say "layer": "Cargo".
    void setLayerNames(std::vector<std::string> names) { layers_ = std::move(names); }
    const std::filesystem::path& contentDir() const { return contentDir_; }

    // Builds a scene file's objects as roots of the engine's current scene, all in one batch, so none of
    // them runs before the whole scene is there.
    LoadResult loadScene(const std::filesystem::path& file);
    LoadResult loadSceneText(std::string text, const std::string& fileName);
    // The template `name` (then found with Engine::findTemplate); one already loaded is kept.
    LoadResult loadTemplate(const std::string& name);
    // Every template file under <content>/templates.
    LoadResult loadTemplates();
    // Makes `file` the scene of `buildIndex`: it is loaded whenever the engine switches to that scene, and
    // its problems go to the log ("scene not loaded: ...", "scene contract: ...").
    // `onFailure`, when given, hears the first problem of every load of the scene that did not load.
    void registerScene(int buildIndex, std::filesystem::path file,
                       std::function<void(const std::string& problem)> onFailure = {}) const;

    // Template names are plain file names: letters, digits, '_', '-' and '.', not starting with '.'.
    static bool isTemplateName(std::string_view name);

private:
    LoadResult load(const JsonFile& file, ScenePlan::FileKind kind, const std::string& templateName);
    const GameObject* templateFor(const std::string& name, const JsonFile& file, const nlohmann::json& at,
                                  const std::string& object, LoadResult& result);
    std::filesystem::path templatePath(const std::string& name) const;

    Engine& engine_;
    std::filesystem::path contentDir_;
    std::vector<std::string> layers_;
    AssetCatalog assets_;
    ComponentPrototypes prototypes_;
    std::vector<std::string> loading_;          // templates being loaded, outermost first
    std::map<std::string, LoadResult> failed_;  // templates that did not load, with why
};

}  // namespace kerb
