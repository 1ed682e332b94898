#include "worldgen/nav_bake.h"

#include <memory>

#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"

namespace kerb::worldgen {
namespace {

// The surfaces the engine would enable as the scene starts, in the order it would enable them.
void collectSurfaces(GameObject& object, std::vector<NavSurface*>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components())
        if (auto* s = dynamic_cast<NavSurface*>(c.get()); s && s->enabled()) out.push_back(s);
    for (size_t i = 0; i < object.childCount(); ++i) collectSurfaces(object.child(i), out);
}

}  // namespace

NavBake bakeNavigation(std::string sceneText, const std::string& fileName, const std::filesystem::path& contentDir,
                       const std::vector<std::string>& layerNames) {
    NavBake bake;
    Engine engine;
    NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
    // Loaded inside a batch that never ends before the objects are gone, so none of the scene's own
    // callbacks runs; the surfaces are handed to the navigation system as enabling them would.
    Engine::Batch batch(engine);
    SceneLoader loader(engine, contentDir);
    loader.setLayerNames(layerNames);
    LoadResult scene = loader.loadSceneText(std::move(sceneText), fileName);
    for (const LoadError& e : scene.errors) bake.problems.push_back(e.text());
    std::vector<NavSurface*> surfaces;
    for (const Handle<GameObject>& root : scene.roots)
        if (GameObject* r = root.get()) collectSurfaces(*r, surfaces);
    for (NavSurface* s : surfaces) s->onEnable();
    nav.rebuild();
    bake.tileCount = nav.tileCount();
    bake.tiles = nav.tileCache();
    for (NavSurface* s : surfaces) s->onDisable();
    for (const Handle<GameObject>& root : scene.roots)
        if (GameObject* r = root.get()) engine.destroy(*r);
    return bake;
}

}  // namespace kerb::worldgen
