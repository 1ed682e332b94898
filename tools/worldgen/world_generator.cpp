/*
 * Builds the templates and both scenes in memory, checks them, turns them into JSON text and only
 * then writes to disk. Problems pile up in one list, which is tested at two gates: after the
 * scenes are serialised and after the navigation bake. No output file is opened before both have
 * passed. The scenes live in a scoped engine that must be gone before the bake starts, so only
 * text and plain results cross from one stage to the next.
 */
#include "worldgen/world_generator.h"

#include <algorithm>
#include <fstream>

#include "game/types/component_types.h"
#include "platform/content/asset_catalog.h"
#include "platform/content/scene_writer.h"
#include "platform/content/settings.h"
#include "platform/content/string_file.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/nav/road_graph.h"
#include "platform/render/renderer.h"
#include "worldgen/gameplay_scene.h"
#include "worldgen/menu_scene.h"
#include "worldgen/nav_bake.h"
#include "worldgen/street_network.h"
#include "worldgen/templates.h"
#include "worldgen/ui_kit.h"

namespace kerb::worldgen {
namespace {

// An output held in memory until every check has passed. The path is relative to the output
// folder.
struct GeneratedFile {
    std::filesystem::path path;
    std::string text;
};

// Counts the object itself plus its whole subtree: a root with two children, one of which has a
// child of its own, gives 1 + 2 + 1 = 4.
size_t countObjects(const GameObject& o) {
    size_t n = 1;
    for (size_t i = 0; i < o.childCount(); ++i) n += countObjects(o.child(i));
    return n;
}

// A material that the content folder does not ship would make the file fail to load: it is dropped,
// and the renderer draws the surface plain in its colour.
void dropMissingMaterials(GameObject& o, AssetCatalog& assets, std::vector<std::string>& notes) {
    // Renderers with no material are left alone, as they have no name to look up.
    for (const auto& c : o.components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && !r->material.empty() && !assets.exists("material", r->material.name)) {
            notes.push_back(o.path() + ": material '" + r->material.name + "' is not in materials/, drawn plain");
            // Cleared only after the note is made, since the note quotes the name.
            r->material = {};
        }
    for (size_t i = 0; i < o.childCount(); ++i) dropMissingMaterials(o.child(i), assets, notes);
}

}  // namespace

Generated generateWorld(const std::filesystem::path& contentIn, const std::filesystem::path& out) {
    Generated result;
    SettingsLoad settings = Settings::load(contentIn / "settings.json");
    if (!settings.settings) {
        for (const LoadError& e : settings.errors) result.problems.push_back(e.text());
        return result;
    }
    // Refers into `settings`, which therefore has to outlive the writer and the bake below.
    const std::vector<std::string>& layerNames = settings.settings->physics().layers;
    Layers layers(settings.settings->physics());

    // Declared outside the engine's block so the serialised text survives the objects it came
    // from.
    std::vector<GeneratedFile> files;
    {
        Engine engine;
        // Built inside one batch and destroyed before it ends, so no component of the generated scenes
        // ever runs here.
        Engine::Batch batch(engine);
        // The labels name their texts by key.
        StringFileLoad strings = loadStringFile(stringFilePath(contentIn));
        for (const LoadError& e : strings.errors) result.problems.push_back(e.text());
        if (strings.table) engine.addSystem(std::make_unique<StringTable>(std::move(*strings.table)));
        // The list is static and shared by all kits, so leftovers of an earlier call in the same
        // process would otherwise be reported again here.
        UiKit::unknownTexts().clear();
        SceneKit kit(engine, layers);
        const CityPlan plan = CityPlan::standard();
        const StreetNetwork streets(plan);

        // The templates come first because the gameplay scene is built from them.
        TemplateSet templates = buildTemplates(kit);
        GameplayScene gameplay(kit, plan, streets, templates);
        std::vector<GameObject*> gameplayRoots = gameplay.build();
        std::vector<GameObject*> menuRoots = buildMenuScene(kit);

        for (const std::string& text : UiKit::unknownTexts()) result.problems.push_back(text);
        result.routes = gameplay.routes();
        for (const LevelRoute& r : result.routes)
            if (!r.fits()) result.problems.push_back("level " + std::to_string(r.level) + ": " + r.problem);
        if (!stronglyConnected(*gameplay.roadGraph()))
            result.problems.push_back("the lanes of the road graph do not all reach one another");

        AssetCatalog assets(contentIn);
        // Has to run before the writer, otherwise the missing names would already be in the text.
        for (GameObject* t : templates.all()) dropMissingMaterials(*t, assets, result.notes);
        for (const auto* roots : {&gameplayRoots, &menuRoots})
            for (GameObject* r : *roots) dropMissingMaterials(*r, assets, result.notes);

        SceneWriter writer(layerNames);
        // Files the text even when the writer reports problems, so one run gathers the problems of
        // all templates and scenes; the gate below then stops the run.
        auto keep = [&](std::filesystem::path path, SceneWriter::Written written) {
            for (std::string& p : written.problems) result.problems.push_back(path.string() + ": " + p);
            files.push_back({std::move(path), SceneWriter::text(written.file)});
        };
        for (GameObject* t : templates.all()) keep(std::filesystem::path("templates") / (t->name() + ".json"), writer.writeTemplate(*t));
        auto scene = [&](const char* name, const std::vector<GameObject*>& roots) {
            keep(std::filesystem::path("scenes") / name, writer.writeScene({roots.begin(), roots.end()}));
        };
        scene("menu.json", menuRoots);
        scene("gameplay.json", gameplayRoots);
        // Counts the gameplay scene alone, without the menu or the templates, and while its
        // objects still exist.
        for (GameObject* r : gameplayRoots) result.gameplayObjects += countObjects(*r);

        for (const auto* roots : {&gameplayRoots, &menuRoots})
            for (GameObject* r : *roots) engine.destroy(*r);
    }
    // First gate: the bake reads the generated text, so it starts only if nothing has been
    // reported so far.
    if (!result.ok()) return result;

    // The gameplay scene's walkable surface, from the file just made (one engine at a time: after the
    // generator's own is gone).
    game::registerComponentTypes(TypeRegistry::global());
    const std::filesystem::path gameplayPath = std::filesystem::path("scenes") / "gameplay.json";
    // The search finds its entry because `scene` above has stored gameplay.json under the same
    // relative path.
    auto gameplayFile = std::find_if(files.begin(), files.end(), [&](const GeneratedFile& f) { return f.path == gameplayPath; });
    NavBake nav = bakeNavigation(gameplayFile->text, gameplayPath.string(), contentIn, layerNames);
    for (std::string& p : nav.problems) result.problems.push_back("baking the walkable surface: " + p);
    if (!result.ok()) return result;
    result.navTiles = size_t(nav.tileCount);

    for (const GeneratedFile& f : files) {
        std::filesystem::path target = out / f.path;
        std::filesystem::create_directories(target.parent_path());
        // Binary mode keeps line endings the same on every platform; truncation discards the
        // content of an earlier run.
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file << f.text;
        if (!file) {
            result.problems.push_back("could not write " + target.string());
            return result;
        }
        // Listed only after its write, so on a failure `files` names just the outputs finished
        // before it.
        result.files.push_back(f.path);
    }
    const std::filesystem::path navFile = std::filesystem::path("nav") / "gameplay.navtiles";
    std::filesystem::create_directories(out / navFile.parent_path());
    if (!nav.tiles.save((out / navFile).string())) {
        result.problems.push_back("could not write " + (out / navFile).string());
        return result;
    }
    result.files.push_back(navFile);
    return result;
}

}  // namespace kerb::worldgen
