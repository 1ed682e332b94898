/*
 * Keeps a tiled Detour mesh in step with the boxes that surfaces register, and walks agents over
 * it. Adding or removing a box just marks tile cells dirty; the next frame replaces those tiles
 * from the cache or the builder before an agent moves. A step then settles the agent on a polygon
 * if needed, plans a list of corners if a destination is pending, spends the frame's travel along
 * those corners and writes the pose back. The polygon references that agents hold are good only
 * until tiles change, so a rebuild that replaces tiles unplaces all agents.
 */
#include "platform/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"

namespace kerb {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "NavAgent keeps polygon references as unsigned int");

constexpr int kMaxPathPolygons = 2048;
// A longer string of corners is cut here; the agent then stops at the last corner it has.
constexpr int kMaxCorners = 256;
// Size of the query's node pool. When a search uses it up, Detour returns the way to the polygon
// nearest the goal that it got to, which comes out as a Partial path.
constexpr int kSearchNodes = 4096;
constexpr int kMaxVisited = 16;

const float* ptr(const glm::vec3& v) { return &v.x; }

// Brings an angle into [-180, 180) so that a turn goes the shorter way: 190 becomes 370, then 10,
// then -170. fmod keeps the sign of its input, hence the added 360 for negatives.
float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees - 180.0f;
}

}  // namespace

struct NavSystem::Detour {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    Detour() = default;
    Detour(const Detour&) = delete;
    ~Detour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

bool NavSystem::nearest(glm::vec3 point, unsigned int& poly, glm::vec3& found) const {
    // Detour picks polygons whose bounds meet the search box; a large one may have its nearest point
    // outside the box, which is not "near" for an agent.
    poly = 0;
    if (dtStatusFailed(detour_->query->findNearestPoly(ptr(point), ptr(kSearchExtents), &detour_->filter, &poly, &found.x)) ||
        !poly)
        return false;
    glm::vec3 off = glm::abs(found - point);
    if (off.x > kSearchExtents.x || off.y > kSearchExtents.y || off.z > kSearchExtents.z) return false;
    detour_->query->getPolyHeight(poly, ptr(found), &found.y);
    return true;
}

NavSystem::NavSystem(Engine& engine, const NavBuildSettings& settings)
    : engine_(engine), settings_(settings), builder_(settings), detour_(std::make_unique<Detour>()) {
    dtNavMeshParams params{};
    params.tileWidth = params.tileHeight = settings_.tileSize();
    // Both limits share the 32 bits of a polygon reference: 4096 tiles take 12 and 1024 polygons
    // take 10, leaving 10 for the salt, the least Detour accepts. Doubling either limit makes init
    // fail.
    params.maxTiles = kMaxTiles;
    params.maxPolys = kMaxPolygonsPerTile;
    [[maybe_unused]] dtStatus meshStatus = detour_->mesh->init(&params);
    assert(dtStatusSucceed(meshStatus) && "navigation mesh limits");
    [[maybe_unused]] dtStatus queryStatus = detour_->query->init(detour_->mesh, kSearchNodes);
    assert(dtStatusSucceed(queryStatus));
}

NavSystem::~NavSystem() = default;

// ---------------------------------------------------------------- surfaces and tiles

void NavSystem::add(NavSurface& surface) {
    SurfaceEntry entry{Handle<NavSurface>(surface), surface.box(), {}, {}};
    entry.box.bounds(entry.min, entry.max);
    markTiles(entry);
    surfaces_.push_back(entry);
}

void NavSystem::remove(NavSurface& surface) {
    Handle<NavSurface> h(surface);
    auto it = std::find_if(surfaces_.begin(), surfaces_.end(), [&](const SurfaceEntry& e) { return e.surface == h; });
    if (it == surfaces_.end()) return;
    // Uses the bounds stored when the surface was added, so the tiles its box was built into are
    // marked even if the object has moved since.
    markTiles(*it);
    surfaces_.erase(it);
}

void NavSystem::markTiles(const SurfaceEntry& entry) {
    int x0, z0, x1, z1;
    builder_.tileRange(entry.min, entry.max, x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) dirtyTiles_.insert({x, z});
}

void NavSystem::rebuild() {
    if (dirtyTiles_.empty()) return;
    // Sorts the boxes by dirty tile, in the order of surfaces_. That order enters the cache key,
    // so the same boxes enabled in another order count as a different tile.
    std::map<std::pair<int, int>, std::vector<NavBox>> boxesOf;
    for (const SurfaceEntry& e : surfaces_) {
        int x0, z0, x1, z1;
        builder_.tileRange(e.min, e.max, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (dirtyTiles_.count({x, z})) boxesOf[{x, z}].push_back(e.box);
    }
    dtNavMesh& mesh = *detour_->mesh;
    for (const auto& [tx, tz] : dirtyTiles_) {
        // Detour refuses a tile where one already stands, so the old one goes first. Null outputs
        // are fine because the mesh itself frees data it was given with DT_TILE_FREE_DATA.
        if (dtTileRef old = mesh.getTileRefAt(tx, tz, 0)) mesh.removeTile(old, nullptr, nullptr);
        auto boxes = boxesOf.find({tx, tz});
        // With no box left, the cell stays empty.
        if (boxes == boxesOf.end()) continue;
        uint64_t key = NavTileCache::key(settings_, tx, tz, boxes->second);
        bool cached = false;
        NavTileData tile = cache_.find(key, cached);
        // A cached result may be null data, which means the tile is known to have no walkable
        // ground; hence the separate flag instead of a test of the data.
        if (!cached) {
            tile = builder_.buildTile(boxes->second, tx, tz);
            cache_.store(key, tile);
        }
        if (!tile.data) continue;
        const std::string where = "(" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
        if (tile.size < int(sizeof(dtMeshHeader))) {
            Log::warning("navigation: the cached tile " + where + " is not tile data; it is left out");
            continue;
        }
        int polygons = reinterpret_cast<const dtMeshHeader*>(tile.data.get())->polyCount;
        if (polygons > kMaxPolygonsPerTile) {
            Log::warning("navigation: tile " + where + " has " + std::to_string(polygons) + " polygons, more than " +
                      std::to_string(kMaxPolygonsPerTile) + "; it is left out");
            continue;
        }
        // The flag makes the mesh free the data later. If the add fails, `tile` still owns it and
        // frees it when the loop moves on, so the release must come only after a successful add.
        if (dtStatusFailed(mesh.addTile(tile.data.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            if (!reportedTileLimit_)
                Log::warning("navigation: tile " + where + " could not join the mesh (at most " + std::to_string(kMaxTiles) +
                          " tiles); the walkable surface there is left out");
            reportedTileLimit_ = true;
            continue;
        }
        (void)tile.data.release();  // the mesh owns it now
    }
    dirtyTiles_.clear();
    // Polygons of rebuilt tiles are new: every agent finds its ground again.
    for (const Handle<NavAgent>& h : agents_)
        if (NavAgent* a = h.get()) a->motion_.value.placed = false;
}

int NavSystem::tileCount() const {
    const dtNavMesh& mesh = *detour_->mesh;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (mesh.getTile(i)->header) ++count;
    return count;
}

// ---------------------------------------------------------------- queries

std::optional<glm::vec3> NavSystem::nearestPoint(glm::vec3 point) const {
    unsigned int poly;
    glm::vec3 found;
    if (!nearest(point, poly, found)) return std::nullopt;
    return found;
}

NavPath NavSystem::findPath(glm::vec3 from, glm::vec3 to) const {
    NavPath path;
    unsigned int start;
    glm::vec3 startPoint;
    if (!nearest(from, start, startPoint)) {
        path.status = NavPathStatus::Invalid;
        return path;
    }
    path.status = pathBetween(start, startPoint, to, path.corners);
    return path;
}

NavPathStatus NavSystem::pathBetween(unsigned int startPoly, glm::vec3 start, glm::vec3 to,
                                     std::vector<glm::vec3>& corners) const {
    const dtNavMeshQuery& q = *detour_->query;
    const dtQueryFilter* filter = &detour_->filter;
    corners.clear();
    unsigned int end;
    glm::vec3 endPoint;
    if (!nearest(to, end, endPoint)) return NavPathStatus::Invalid;
    dtPolyRef polys[kMaxPathPolygons];
    int count = 0;
    dtStatus status = q.findPath(startPoly, end, ptr(start), ptr(endPoint), filter, polys, &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return NavPathStatus::Invalid;
    // The goal may be cut off, or the nodes or the buffer may run out. The polygons then stop
    // short of the end polygon, and the end point is pulled onto the last one reached so that the
    // corners stay on the surface.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != end;
    if (partial) q.closestPointOnPoly(polys[count - 1], ptr(endPoint), &endPoint.x, nullptr);
    float straight[kMaxCorners * 3];
    int cornerCount = 0;
    q.findStraightPath(ptr(start), ptr(endPoint), polys, count, straight, nullptr, nullptr, &cornerCount, kMaxCorners);
    corners.reserve(size_t(cornerCount));
    for (int i = 0; i < cornerCount; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// ---------------------------------------------------------------- agents

void NavSystem::add(NavAgent& agent) { agents_.emplace_back(&agent); }

void NavSystem::remove(NavAgent& agent) {
    Handle<NavAgent> h(agent);
    std::erase(agents_, h);
}

void NavSystem::beginFrame() {
    // Comes before the steps: agents keep polygon references, and rebuild unplaces the agents so
    // that none is used after its tile was replaced.
    rebuild();
    const float dt = engine_.clock().deltaTime();
    for (size_t i = 0; i < agents_.size(); ++i)
        if (NavAgent* a = agents_[i].get(); a && a->isActiveAndEnabled()) step(*a, dt);
}

// Warns once per agent while `reported` stays set, so a different later problem is silent as well.
void NavSystem::report(NavAgent& agent, const char* problem) {
    NavAgent::Motion& m = agent.motion_.value;
    if (m.reported) return;
    m.reported = true;
    Log::warning("NavAgent on " + agent.gameObject().path() + " " + problem);
}

bool NavSystem::place(NavAgent& agent) {
    NavAgent::Motion& m = agent.motion_.value;
    glm::vec3 at = agent.transform().position() - glm::vec3(0.0f, agent.baseOffset, 0.0f);
    unsigned int ref;
    glm::vec3 ground;
    if (!nearest(at, ref, ground)) {
        report(agent, "stands on no walkable surface; it waits where it is");
        return false;
    }
    m.placed = true;
    standOn(agent, ref);
    m.position = ground;
    // A path planned from another spot or on an older mesh may no longer fit, so the destination
    // is planned again from here. Speed starts again from zero.
    m.pending = m.hasDestination;
    m.currentSpeed = 0.0f;
    return true;
}

void NavSystem::plan(NavAgent& agent) {
    NavAgent::Motion& m = agent.motion_.value;
    m.pending = false;
    m.status = pathBetween(m.poly, m.position, m.destination, m.corners);
    m.rest.assign(m.corners.size(), 0.0f);
    // Sums distances from the end backwards, so rest[i] is the path length from corner i to the
    // last: legs of 3 and 4 give 7, 4, 0.
    for (size_t i = m.corners.size(); i-- > 1;) m.rest[i - 1] = m.rest[i] + glm::distance(m.corners[i - 1], m.corners[i]);
    // With no corners, or just one, `next` equals the size, which step reads as nothing to drive
    // to.
    m.next = std::min<size_t>(1, m.corners.size());  // corner 0 is where the agent stands
    if (m.status == NavPathStatus::Invalid) report(agent, "was sent to a destination off the walkable surface");
}

void NavSystem::standOn(NavAgent& agent, unsigned int poly) const {
    static_assert(NavAgent::kMaxPolygonVerts == DT_VERTS_PER_POLYGON);
    NavAgent::Motion& m = agent.motion_.value;
    NavAgent::Motion::Ground& g = m.ground;
    m.poly = poly;
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    // The Unsafe lookup does no checking: `poly` must be a live reference, straight from a query
    // on the current mesh.
    detour_->mesh->getTileAndPolyByRefUnsafe(poly, &tile, &p);
    g.vertCount = p->vertCount;
    for (int i = 0; i < p->vertCount; ++i) dtVcopy(&g.verts[i * 3], &tile->verts[p->verts[i] * 3]);
    // Detour finds a height by the detail triangle under the point (or the nearest of its edges), as a
    // corner's height plus the others' differences from it, weighted: where every corner lies at one
    // height that is the height itself, to the last bit (but for -0, which the zero added makes +0).
    const dtPolyDetail& detail = tile->detailMeshes[p - tile->polys];
    g.height = g.verts[1];
    g.level = p->getType() == DT_POLYTYPE_GROUND && detail.triCount > 0 && std::isfinite(g.height) &&
              !(g.height == 0.0f && std::signbit(g.height));
    // Compares bits because == takes -0 and +0 as equal, while a level polygon must give the very
    // height Detour would.
    auto atHeight = [&](const float* v) { return std::bit_cast<uint32_t>(v[1]) == std::bit_cast<uint32_t>(g.height); };
    for (int i = 0; i < p->vertCount && g.level; ++i) g.level = atHeight(&g.verts[i * 3]);
    // The detail mesh can add vertices of its own above or below the corners' plane, so a polygon
    // with level corners still needs this check.
    for (unsigned int i = 0; i < detail.vertCount && g.level; ++i)
        g.level = atHeight(&tile->detailVerts[(detail.vertBase + i) * 3]);
}

void NavSystem::moveTo(NavAgent& agent, glm::vec3 target) {
    NavAgent::Motion& m = agent.motion_.value;
    const NavAgent::Motion::Ground& g = m.ground;
    glm::vec3 result = target;
    // Most steps end on the polygon they start from. Detour's walk along the surface asks that first,
    // of the same corners, and then ends at the target with that polygon alone visited; it is asked
    // here of the corners kept for the polygon, and the walk made only for the steps that leave it.
    // (The polygon is a live one: rebuilding tiles puts every agent down anew.)
    if (!dtVisfinite(ptr(m.position)) || !dtVisfinite(ptr(target)) ||
        !dtPointInPolygon(ptr(target), g.verts, g.vertCount)) {
        dtPolyRef visited[kMaxVisited];
        int visitedCount = 0;
        if (dtStatusFailed(detour_->query->moveAlongSurface(m.poly, ptr(m.position), ptr(target), &detour_->filter,
                                                            &result.x, visited, &visitedCount, kMaxVisited))) {
            m.placed = false;  // its polygon is gone: find the ground again at the next step
            return;
        }
        if (visitedCount > 0 && visited[visitedCount - 1] != m.poly) standOn(agent, visited[visitedCount - 1]);
        detour_->query->getPolyHeight(m.poly, ptr(result), &result.y);
    } else if (g.level) {
        result.y = g.height;  // what Detour's height over the polygon comes to there
    } else {
        detour_->query->getPolyHeight(m.poly, ptr(result), &result.y);
    }
    m.position = result;
}

void NavSystem::step(NavAgent& agent, float dt) {
    NavAgent::Motion& m = agent.motion_.value;
    Transform& t = agent.transform();
    if (m.placed && t.position() != m.written) m.placed = false;  // moved by hand: settle where it was put
    if (!m.placed && !place(agent)) return;
    if (m.pending) plan(agent);

    // Speed up toward `speed`, but never faster than lets the agent brake to a stop at the end.
    const bool driving = m.next < m.corners.size();
    const float accel = std::max(agent.acceleration, 0.0f);
    float wanted = 0.0f;
    // From v * v = 2 * a * d: with acceleration 8 and 1 m left, wanted is sqrt(16) = 4, even if
    // `speed` is 5.
    if (driving) wanted = std::min(std::max(agent.speed, 0.0f), std::sqrt(2.0f * accel * agent.remainingDistance()));
    const float change = accel * dt;
    m.currentSpeed = std::clamp(wanted, m.currentSpeed - change, m.currentSpeed + change);

    float travel = m.currentSpeed * dt;
    // One step may pass several corners: with travel 1.0 and a gap of 0.3 the agent reaches the
    // corner, then goes 0.7 toward the next. A gap of zero takes the first branch, so the division
    // never sees it. moveTo clears `placed` when its walk fails, which ends the loop.
    while (travel > 0.0f && m.next < m.corners.size() && m.placed) {
        glm::vec3 corner = m.corners[m.next];
        float gap = glm::distance(m.position, corner);
        if (travel >= gap) {
            moveTo(agent, corner);
            travel -= gap;
            ++m.next;
        } else {
            moveTo(agent, m.position + (corner - m.position) * (travel / gap));
            travel = 0.0f;
        }
    }
    if (driving && m.next >= m.corners.size()) m.currentSpeed = 0.0f;  // arrived

    if (m.next < m.corners.size()) {
        glm::vec3 ahead = m.corners[m.next] - m.position;
        // Within 0.1 mm horizontally of the corner, the offset is too short to give a direction,
        // so the agent keeps the heading it has.
        if (ahead.x * ahead.x + ahead.z * ahead.z > 1e-8f) {
            // Most steps do not turn the agent: its heading is worked out again only once it has.
            if (const glm::quat facing = t.rotation(); std::memcmp(&facing, &m.headingOf, sizeof facing) != 0) {
                m.heading = t.yaw();
                m.headingOf = facing;
            }
            float yaw = m.heading;
            // Yaw 0 looks along +z and 90 along +x. From 170 to -170 the raw difference is -340,
            // which wraps to a turn of +20; at 120 degrees a second and a 0.1 s step, 12 of it is
            // made now.
            float turn = wrap180(glm::degrees(std::atan2(ahead.x, ahead.z)) - yaw);
            float most = std::max(agent.angularSpeed, 0.0f) * dt;
            if (std::fabs(turn) > 1e-4f) {
                yaw += std::clamp(turn, -most, most);
                t.setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
            }
        }
    }
    t.setPosition(m.position + glm::vec3(0.0f, agent.baseOffset, 0.0f));
    // Read back rather than taken from the sum, because the next step compares exactly: rounding
    // inside the transform would otherwise look like a move by hand.
    m.written = t.position();
}

}  // namespace kerb
