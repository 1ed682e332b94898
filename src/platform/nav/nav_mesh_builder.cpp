/*
 * Turns navigation boxes into one tile of Detour data with Recast. buildTile() picks the boxes
 * that touch the tile and its border, rasterises them, filters and erodes the walkable ground, and
 * makes regions, contours and polygons of it, each stage feeding the next. A tile without walkable
 * ground and a stage that fails both give empty data. tileRange() widens bounds by the same
 * border, so it names the tiles whose build would take in a box.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace kerb {
namespace {

// The polygon flag every walkable polygon carries, so the default query filter accepts it.
constexpr unsigned short kWalkFlag = 1;

// The faces of the unit cube as corner indices (see NavBox::corner), each in cyclic order.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// Twelve triangles wound so that Recast sees their normals pointing out of the box (whatever the
// handedness of the box's transform), which is what lets it find the flat tops.
void boxTriangles(const NavBox& box, float* verts, int* tris) {
    glm::vec3 corners[8];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        corners[i] = box.corner(i);
        centre += corners[i] / 8.0f;
        verts[i * 3 + 0] = corners[i].x;
        verts[i * 3 + 1] = corners[i].y;
        verts[i * 3 + 2] = corners[i].z;
    }
    int* t = tris;
    for (const auto& f : kFaces) {
        glm::vec3 faceCentre = (corners[f[0]] + corners[f[1]] + corners[f[2]] + corners[f[3]]) / 4.0f;
        // For an untransformed box, face {0, 2, 6, 4} lies at x = -0.5, yet its cross product is
        // (1, 0, 0); the dot product with the way out is -0.5, so the face is turned round.
        glm::vec3 normal = glm::cross(corners[f[1]] - corners[f[0]], corners[f[2]] - corners[f[0]]);
        bool outward = glm::dot(normal, faceCentre - centre) >= 0.0f;
        // Swapping the second and fourth corners reverses the cycle while the diagonal a to c,
        // which both triangles share, stays the same.
        int a = f[0], b = outward ? f[1] : f[3], c = f[2], d = outward ? f[3] : f[1];
        *t++ = a, *t++ = b, *t++ = c;
        *t++ = a, *t++ = c, *t++ = d;
    }
}

// The footprint of a box seen from above: the convex hull of its corners in x and z, counter-clockwise,
// as Recast's (x, y, z) triples.
std::vector<float> footprint(const NavBox& box) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c = box.corner(i);
        pts.emplace_back(c.x, c.z);
    }
    // The hull is built in two sweeps over the points, which works only when they are sorted by x
    // and then z.
    std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive for a left turn from o over a to b. The loops drop a point at zero too, which
    // removes points on a straight edge and duplicates: an upright box puts its top corners right
    // over its bottom ones, so eight points leave four.
    auto turn = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<glm::vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {  // lower chain
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // `lower` keeps this sweep from removing points of the finished lower chain. It begins at the
    // last point but one, as the last is already on the hull.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {  // upper chain
        while (k >= lower && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    std::vector<float> verts;
    // The upper chain ends on the starting point again, so the last entry is left out. The height
    // stays 0, because the caller passes the vertical range separately.
    for (size_t i = 0; i + 1 < k; ++i) verts.insert(verts.end(), {hull[i].x, 0.0f, hull[i].y});
    return verts;
}

// Owns the intermediate results of one build, so every early return in buildTile() frees them.
struct RecastStore {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    RecastStore() = default;
    RecastStore(const RecastStore&) = delete;
    ~RecastStore() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

}  // namespace

// The data comes from Detour's allocator and has to go back to it, not to delete.
void NavTileFree::operator()(unsigned char* data) const { dtFree(data); }

// Erosion reaches one agent radius inward, so the border must be wider than that to keep the
// tile's own edge from being eroded. A radius of 0.5 with cells of 0.2 gives 3 + 3 = 6 cells.
int NavMeshBuilder::borderCells() const { return int(std::ceil(settings_.agentRadius / settings_.cellSize)) + 3; }

void NavMeshBuilder::tileRange(const glm::vec3& min, const glm::vec3& max, int& tx0, int& tz0, int& tx1,
                               int& tz1) const {
    const float ts = settings_.tileSize();
    const float border = float(borderCells()) * settings_.cellSize;
    // floor, not a cast, so that negative coordinates land in the right tile. Both ends are
    // inclusive: with tiles of 10 and a border of 1, a box from 0.5 to 9.5 gives tiles -1 to 1.
    tx0 = int(std::floor((min.x - border) / ts));
    tz0 = int(std::floor((min.z - border) / ts));
    tx1 = int(std::floor((max.x + border) / ts));
    tz1 = int(std::floor((max.z + border) / ts));
}

NavTileData NavMeshBuilder::buildTile(const std::vector<NavBox>& boxes, int tx, int tz) const {
    const NavBuildSettings& s = settings_;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and the climb rounds down, so rounding never lets an agent
    // through a tighter gap or up a higher step than the settings allow.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    // NavAgent::kMaxPolygonVerts has the same value and sizes the agent's corner buffer; change
    // the two together.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileCells;
    cfg.borderSize = borderCells();
    cfg.width = cfg.height = s.tileCells + 2 * cfg.borderSize;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    const float ts = s.tileSize();
    const float border = float(cfg.borderSize) * s.cellSize;
    cfg.bmin[0] = float(tx) * ts - border;
    cfg.bmin[2] = float(tz) * ts - border;
    cfg.bmax[0] = float(tx + 1) * ts + border;
    cfg.bmax[2] = float(tz + 1) * ts + border;

    std::vector<const NavBox*> inside;
    bool anyWalkable = false;
    float ymin = 0.0f, ymax = 0.0f;
    for (const NavBox& box : boxes) {
        glm::vec3 lo, hi;
        box.bounds(lo, hi);
        if (hi.x < cfg.bmin[0] || lo.x > cfg.bmax[0] || hi.z < cfg.bmin[2] || lo.z > cfg.bmax[2]) continue;
        // `inside` must be read before the push below: while it is empty, this box sets the range
        // instead of widening the starting zeros.
        ymin = inside.empty() ? lo.y : std::min(ymin, lo.y);
        ymax = inside.empty() ? hi.y : std::max(ymax, hi.y);
        inside.push_back(&box);
        anyWalkable = anyWalkable || box.walkable;
    }
    NavTileData tile;
    if (!anyWalkable) return tile;
    cfg.bmin[1] = ymin - s.cellHeight;
    cfg.bmax[1] = ymax + s.agentHeight;

    rcContext ctx(false);
    RecastStore r;
    if (!rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return tile;
    float verts[8 * 3];
    int tris[12 * 3];
    unsigned char areas[12];
    for (const NavBox* box : inside) {
        boxTriangles(*box, verts, tris);
        // Reset for each box, since the marking only sets triangles that are flat enough. Blockers
        // skip the marking and stay unwalkable on all faces.
        std::fill(std::begin(areas), std::end(areas), RC_NULL_AREA);
        if (box->walkable) rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 8, tris, 12, areas);
        if (!rcRasterizeTriangles(&ctx, verts, 8, tris, areas, 12, *r.solid, cfg.walkableClimb)) return tile;
    }
    // The order matters: this pass can make low obstacles walkable again, so the ledge and
    // headroom filters come after it to have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact)) return tile;
    // Rasterising keeps only the faces of a box, so the ground inside a blocker would look open; its whole
    // footprint is closed before the ground is eroded, so agents keep their radius from it too.
    for (const NavBox* box : inside) {
        if (box->walkable) continue;
        glm::vec3 lo, hi;
        box->bounds(lo, hi);
        std::vector<float> hull = footprint(*box);
        // The closed range starts one climb below the box, so ground slightly under a raised
        // blocker is closed as well.
        rcMarkConvexPolyArea(&ctx, hull.data(), int(hull.size() / 3), lo.y - s.agentMaxClimb, hi.y, RC_NULL_AREA, *r.compact);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact)) return tile;
    // Layer partitioning: nearly as quick as monotone and without its long slivers.
    if (!rcBuildLayerRegions(&ctx, *r.compact, cfg.borderSize, cfg.minRegionArea)) return tile;
    if (!rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours)) return tile;
    if (!rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polys)) return tile;
    // Filtering and erosion can leave nothing to stand on, as with a strip narrower than the
    // agent; that is an empty tile too.
    if (r.polys->npolys == 0) return tile;
    if (!rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.detail))
        return tile;
    for (int i = 0; i < r.polys->npolys; ++i)
        r.polys->flags[i] = r.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = r.polys->verts;
    params.vertCount = r.polys->nverts;
    params.polys = r.polys->polys;
    params.polyAreas = r.polys->areas;
    params.polyFlags = r.polys->flags;
    params.polyCount = r.polys->npolys;
    params.nvp = r.polys->nvp;
    params.detailMeshes = r.detail->meshes;
    params.detailVerts = r.detail->verts;
    params.detailVertsCount = r.detail->nverts;
    params.detailTris = r.detail->tris;
    params.detailTriCount = r.detail->ntris;
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The bounds come from the polygon mesh, not from cfg: Recast has taken the border off them,
    // and the vertices are counted from this corner.
    std::copy(std::begin(r.polys->bmin), std::end(r.polys->bmin), params.bmin);
    std::copy(std::begin(r.polys->bmax), std::end(r.polys->bmax), params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return tile;
    // From here the tile owns the buffer and releases it through NavTileFree.
    tile.data.reset(data);
    tile.size = size;
    return tile;
}

}  // namespace kerb
