#pragma once
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/nav/nav_box.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_path.h"
#include "platform/nav/nav_tile_cache.h"

namespace kerb {

class Engine;
class NavAgent;
class NavSurface;

// The walkable surface of the scene and the agents on it, on Recast/Detour. Add it before the scene is
// built:
//   engine.addSystem(std::make_unique<NavSystem>(engine));
//
// The mesh is built from the enabled NavSurface boxes, tile by tile; a surface that is enabled or
// disabled marks the tiles it touches, and the next navigation step rebuilds just those (a whole scene's
// surface is built at the first step after it loads). Tiles come from the tile cache when their inputs
// are unchanged: load the cache saved with the content before the scene loads to keep the load short.
//
// One navigation step, at the start of every frame (before the physics steps, so kinematic bodies on
// the agents' objects follow them in the same frame), by the frame's scaled step:
//   1. tiles that changed are rebuilt; agents on them settle anew;
//   2. each enabled agent settles onto the surface if it is not on it, plans its pending destination,
//      moves along its path and writes its pose to its object.
// Agents follow their own paths and do not steer around each other: traffic keeps its lanes and stops
// for what is ahead by its own rules.
class NavSystem : public EngineSystem {
public:
    // Where agents look for the surface around their object or a destination: half sizes of the box.
    static constexpr glm::vec3 kSearchExtents{2.0f, 4.0f, 2.0f};
    static constexpr int kMaxTiles = 4096;
    static constexpr int kMaxPolygonsPerTile = 1024;

    explicit NavSystem(Engine& engine, const NavBuildSettings& settings = {});
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    void beginFrame() override;

    // Builds the tiles that changed since the last build (the navigation step does this by itself).
    void rebuild();
    // The shortest path on the surface between the surface points nearest to `from` and `to`.
    NavPath findPath(glm::vec3 from, glm::vec3 to) const;
    // The surface point nearest to `point` within kSearchExtents, if there is one.
    std::optional<glm::vec3> nearestPoint(glm::vec3 point) const;

    int tileCount() const;
    NavTileCache& tileCache() { return cache_; }
    const NavBuildSettings& settings() const { return settings_; }

private:
    friend class NavAgent;
    friend class NavSurface;
    struct Detour;
    struct SurfaceEntry {
        Handle<NavSurface> surface;
        NavBox box;
        glm::vec3 min, max;
    };

    void add(NavSurface& surface);
    void remove(NavSurface& surface);
    void add(NavAgent& agent);
    void remove(NavAgent& agent);
    void markTiles(const SurfaceEntry& entry);

    bool nearest(glm::vec3 point, unsigned int& poly, glm::vec3& found) const;
    void step(NavAgent& agent, float dt);
    bool place(NavAgent& agent);
    void plan(NavAgent& agent);
    void moveTo(NavAgent& agent, glm::vec3 target);
    // Puts the agent on the polygon, with what its steps across it ask of the polygon.
    void standOn(NavAgent& agent, unsigned int poly) const;
    void report(NavAgent& agent, const char* problem);
    NavPathStatus pathBetween(unsigned int startPoly, glm::vec3 start, glm::vec3 to, std::vector<glm::vec3>& corners) const;

    Engine& engine_;
    NavBuildSettings settings_;
    NavMeshBuilder builder_;
    NavTileCache cache_;
    std::unique_ptr<Detour> detour_;
    std::vector<SurfaceEntry> surfaces_;
    std::set<std::pair<int, int>> dirtyTiles_;
    std::vector<Handle<NavAgent>> agents_;
    bool reportedTileLimit_ = false;
};

}  // namespace kerb
