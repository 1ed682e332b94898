/*
 * Builds the city as a tree of objects under one root, from the street network and the district
 * plan. Three kinds of piece come from kit_: a solid is seen and collides, a shape is only seen,
 * and a volume only collides or senses. Plan points are 2D, and their second coordinate is the
 * world's z. The looks of the blocks come from one random sequence, so an added, dropped or moved
 * draw changes what is built after it. The tunnel mouths, barrier gate and crossing volume are
 * also kept in members for use after the build.
 */
#include "worldgen/city_builder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/level/water_collision.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_surface.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "worldgen/materials.h"
#include "worldgen/templates.h"

namespace kerb::worldgen {
namespace {

using SN = StreetNetwork;
namespace M = materials;

const Color kGroundTint{0.85f, 0.85f, 0.8f, 1.0f};  // open ground and front gardens, duller than the lawns
const Color kPavement{0.68f, 0.68f, 0.66f, 1.0f};
const Color kAsphalt{0.25f, 0.255f, 0.265f, 1.0f};
const Color kConcrete{0.62f, 0.62f, 0.6f, 1.0f};
const Color kRail{0.58f, 0.6f, 0.63f, 1.0f};
const Color kPath{0.76f, 0.7f, 0.56f, 1.0f};
const Color kRed{0.8f, 0.1f, 0.08f, 1.0f};
const Color kWhite{0.95f, 0.95f, 0.93f, 1.0f};
// A few wall materials go a long way with a shade of each.
const std::vector<Color> kWallShades{{1, 1, 1, 1}, {0.93f, 0.93f, 0.93f, 1}, {0.86f, 0.86f, 0.86f, 1}};

// A zebra crossing starts this far from the junction's edge and is this deep.
constexpr float kCrossingSetBack = 2.5f;
// With the set-back of 2.5, a crossing covers the stretch from 2.5 to 6.5 units beyond the
// junction's edge.
constexpr float kCrossingDepth = 4.0f;

// Turns a plan point into a world position at height y; for a box, y is its middle, not its foot.
glm::vec3 on(glm::vec2 p, float y) { return {p.x, y, p.y}; }

std::string id(int i) { return std::to_string(i); }

}  // namespace

// The integer range must leave out its upper end, or the index would run past the palette. The
// palette must not be empty.
Color CityBuilder::pick(const std::vector<Color>& palette) { return palette[size_t(random_.range(0, int(palette.size())))]; }

// Draws twice, the wall first and then its shade. A name listed twice is twice as likely: homes
// name cream twice among three entries, so two houses in three are cream on average.
GameObject& CityBuilder::windowed(GameObject& building, const std::vector<const char*>& walls) {
    const char* wall = walls[size_t(random_.range(0, int(walls.size())))];
    return SceneKit::wear(building, wall, pick(kWallShades));
}

// Takes two opposite corners on the plan and stands the box on the ground. Corners (4, 4) and (56,
// 26) with height 9 give a box of 52 by 9 by 22 centred at (30, 4.5, 15).
GameObject& CityBuilder::building(GameObject& parent, std::string name, glm::vec2 lo, glm::vec2 hi, float height,
                                  Color colour) {
    glm::vec2 c = (lo + hi) * 0.5f, size = hi - lo;
    return kit_.solid(parent, std::move(name), on(c, height / 2), {size.x, height, size.y}, colour);
}

// Call it once per builder: tunnel() appends to tunnelVolumes, and the random sequence goes on
// from where it stood. The draws happen inside blocks(), so the order of the other parts does not
// change how the blocks look.
GameObject& CityBuilder::build() {
    GameObject& city = kit_.node(nullptr, "City");
    ground(city);
    streets(city);
    river(city);
    blocks(city);
    shelters(city);
    tunnel(city);
    railway(city);
    airport(city);
    boundary(city);
    return city;
}

// Four slabs leave a trench for the river. The land spans x -60 to 820 and z -60 to 540 with its
// top at y = 0; the bed lies from x -60 to 540 with its top at -4. EastBank fills x 540 to 820,
// which closes the river's east end. The same outer edges are written out again in river() and
// boundary(), so they must change together.
void CityBuilder::ground(GameObject& city) {
    GameObject& g = kit_.node(&city, "Ground");
    const float w = plan_.riverSouth, e = plan_.riverNorth;
    SceneKit::wear(kit_.solid(g, "South", {380, -3, (w - 60) / 2}, {880, 6, w + 60}, Color(1.0f)), M::kGrass, kGroundTint);
    SceneKit::wear(kit_.solid(g, "North", {380, -3, (e + 540) / 2}, {880, 6, 540 - e}, Color(1.0f)), M::kGrass, kGroundTint);
    SceneKit::wear(kit_.solid(g, "EastBank", {680, -3, (w + e) / 2}, {280, 6, e - w}, Color(1.0f)), M::kGrass, kGroundTint);
    kit_.solid(g, "RiverBed", {240, -5.5f, (w + e) / 2}, {600, 3, e - w}, {0.36f, 0.33f, 0.27f, 1.0f});
}

void CityBuilder::streets(GameObject& city) {
    GameObject& all = kit_.node(&city, "Streets");
    const auto& js = streets_.junctions();
    int i = 0;
    for (const SN::Segment& s : streets_.segments()) {
        glm::vec2 a = js[size_t(s.a)], b = js[size_t(s.b)];
        // The visible road stops at the edges of the junction squares at both ends, as junctions
        // lay their own asphalt at the same height.
        float len = streets_.length(s), open = len - 2 * SN::kHalfRoad;
        // The node stands at the street's middle, turned so that its local z runs along the
        // street; the pieces below are placed in that frame.
        GameObject& street = kit_.node(&all, "Street" + id(i++), on((a + b) * 0.5f, 0.0f), SN::yawOf(streets_.direction(s)));
        // Flat pieces are stacked in small steps of height: roads at 0.02, crossings and lots at
        // 0.03, lawns at 0.04, paths at 0.05. Two at the same height would flicker where they
        // overlap.
        kit_.shape(street, "Road", "road", {0, 0.02f, 0}, {2 * SN::kHalfRoad, 1, open}, Color(1.0f));
        float side = SN::kHalfRoad + SN::kPavement / 2;
        pavement(street, "PavementL", {-side, 0}, {SN::kPavement, open});
        pavement(street, "PavementR", {side, 0}, {SN::kPavement, open});
        // Zebra crossings a little way into both ends of the grid's streets, just above the road.
        bool inGrid = std::max({a.x, a.y, b.x, b.y}) <= plan_.extent();
        if (inGrid && !s.bridge)
            for (float end : {-1.0f, 1.0f}) {
                // Distance of the crossing's middle from the street's middle: half the length,
                // less the junction's half, the set-back and half the crossing's own depth.
                float at = len / 2 - (SN::kHalfRoad + kCrossingSetBack + kCrossingDepth / 2);
                SceneKit::wear(kit_.shape(street, end < 0 ? "CrossingA" : "CrossingB", "plane", {0, 0.03f, end * at},
                                          {2 * SN::kHalfRoad, 1, kCrossingDepth}, Color(1.0f)),
                               M::kCrossing);
            }
        // Unlike the visible road, the surface runs on across the whole junction at both ends, so
        // the surfaces of streets that meet overlap there. Its top is at y = 0 and it leaves out
        // the pavements.
        auto& surface = street.addComponent<NavSurface>();
        surface.center = {0, -0.1f, 0};
        surface.size = {2 * SN::kHalfRoad, 0.2f, len + 2 * SN::kHalfRoad};
    }
    // A junction is an asphalt square with four pavement corners. A side without a street is
    // closed with a further strip, so the pavement runs on past it.
    for (size_t j = 0; j < js.size(); ++j) {
        GameObject& junction = kit_.node(&all, "Junction" + id(int(j)), on(js[j], 0.0f));
        float road = 2 * SN::kHalfRoad, side = SN::kHalfRoad + SN::kPavement / 2;
        kit_.shape(junction, "Asphalt", "plane", {0, 0.02f, 0}, {road, 1, road}, kAsphalt);
        int k = 0;
        for (float x : {-side, side})
            for (float z : {-side, side})
                pavement(junction, "Corner" + id(k++), {x, z}, {SN::kPavement, SN::kPavement});
        std::vector<glm::vec2> arms = streets_.arms(int(j));
        for (glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
            // A dot product above 0.99 accepts an arm within about 8 degrees of the direction,
            // which absorbs rounding in the arms.
            bool open = std::any_of(arms.begin(), arms.end(), [&](glm::vec2 a) { return glm::dot(a, dir) > 0.99f; });
            if (open) continue;
            // The strip is thin along dir and as long as the road is wide, so it fits between two
            // corners.
            glm::vec2 size = dir.x != 0 ? glm::vec2(SN::kPavement, road) : glm::vec2(road, SN::kPavement);
            pavement(junction, "Kerb" + id(k++), dir * side, size);
        }
    }
}

// The slab's foot is at y = 0. The Kerb tag goes on the whole slab, corners and closing strips
// included, not just its edge.
void CityBuilder::pavement(GameObject& parent, std::string name, glm::vec2 centre, glm::vec2 size) {
    // A slab a kerb's height above the road: a wheel that mounts it lifts the bus, and feels it.
    kit_.solid(parent, std::move(name), {centre.x, SN::kKerbHeight / 2, centre.y}, {size.x, SN::kKerbHeight, size.y}, kPavement)
        .setTag("Kerb");
}

void CityBuilder::river(GameObject& city) {
    GameObject& r = kit_.node(&city, "River");
    const float s = plan_.riverSouth, n = plan_.riverNorth, mid = (s + n) / 2, width = n - s;
    SceneKit::wear(kit_.shape(r, "Water", "plane", {240, -1.0f, mid}, {600, 1, width}, Color(1.0f)), M::kWater);
    // The volume reaches from the bed's top at -4 to -0.5, half a unit above the visible water, so
    // a falling bus touches it slightly before the surface.
    GameObject& water = kit_.volume(r, "WaterVolume", {240, -2.25f, mid}, {600, 3.5f, width}, kit_.layers().water, true);
    auto& splash = water.addComponent<AudioSource>();
    // The clip stays silent on start; the source shares its object with the collision component
    // added below.
    splash.clip = {"splash.ogg"};
    splash.playOnAwake = false;
    water.addComponent<game::Water_collision>();

    // Railings along both banks, open where the bridges are; low striped barriers where the other
    // north-south streets meet the river.
    std::vector<float> bridges, deadEnds;
    // Each north-south street is either a bridge or a dead end, so no x appears in both lists.
    for (int c = 0; c < plan_.lines; ++c) {
        bool bridge = std::find(plan_.bridgeColumns.begin(), plan_.bridgeColumns.end(), c) != plan_.bridgeColumns.end();
        (bridge ? bridges : deadEnds).push_back(plan_.pitch * float(c));
    }
    struct Span {
        float from, to;
        bool low;
    };
    std::vector<Span> spans;
    float x = -60.0f;
    // Closes the stretch from x to `to`, if it has any length, and moves x on. Taking the maximum
    // keeps x from moving back, so stretches never overlap.
    auto cut = [&](float to, bool low) {
        if (to > x) spans.push_back({x, to, low});
        x = std::max(x, to);
    };
    std::vector<std::pair<float, int>> marks;  // start of a gap (0) or a low span (1)
    for (float c : bridges) marks.push_back({c, 0});
    for (float c : deadEnds) marks.push_back({c, 1});
    // cut() works from west to east, so the marks must be in order of x.
    std::sort(marks.begin(), marks.end());
    // A bridge leaves a gap as wide as its deck, pavements included; a dead end gets a low barrier
    // as wide as the road alone. Column 0 is at x = 0, so the first railing runs from -60 to
    // -half, and the next stretch begins at +half.
    for (auto [c, kind] : marks) {
        float half = kind == 0 ? SN::kHalfRoad + SN::kPavement : SN::kHalfRoad;
        cut(c - half, false);
        if (kind == 1) cut(c + half, true);
        x = c + half;
    }
    // The last railing runs on to the east end of the river.
    cut(540.0f, false);
    int k = 0;
    // The railings stand 0.2 inland of the bank lines, on the ground slabs. The counter k runs on
    // over both banks, which keeps the names distinct.
    for (float z : {s - 0.2f, n + 0.2f}) {
        for (const Span& sp : spans) {
            float len = sp.to - sp.from, c = (sp.from + sp.to) / 2;
            if (sp.low) {
                kit_.solid(r, "Barrier" + id(k), {c, 0.25f, z}, {len, 0.5f, 0.4f}, kRed);
                // Three stripes, at -5, 0 and 5 from the barrier's middle. They are 0.02 larger
                // than the barrier in height and depth, so their faces show in front of its red
                // ones.
                for (int stripe = -2; stripe <= 2; stripe += 2)
                    kit_.shape(r, "Stripe" + id(k) + "_" + id(stripe + 2), "cube", {c + float(stripe) * 2.5f, 0.25f, z},
                               {1.2f, 0.52f, 0.42f}, kWhite);
            } else {
                kit_.solid(r, "Railing" + id(k), {c, 0.55f, z}, {len, 1.1f, 0.3f}, kRail);
            }
            ++k;
        }
    }
    for (float c : bridges) {
        std::string b = "Bridge" + id(int(c));
        // The deck's top is at y = 0, level with the land, so the road crosses without a step. The
        // piers reach from its underside at -1.2 down to -4.4, a little into the bed.
        kit_.solid(r, b + "Deck", {c, -0.6f, mid}, {2 * (SN::kHalfRoad + SN::kPavement), 1.2f, width}, kConcrete);
        for (float side : {-1.0f, 1.0f})
            kit_.solid(r, b + (side < 0 ? "RailW" : "RailE"), {c + side * (SN::kHalfRoad + SN::kPavement - 0.15f), 0.55f, mid},
                       {0.3f, 1.1f, width}, kRail);
        kit_.solid(r, b + "PierS", {c, -2.8f, s + width / 3}, {4, 3.2f, 3}, kConcrete);
        kit_.solid(r, b + "PierN", {c, -2.8f, n - width / 3}, {4, 3.2f, 3}, kConcrete);
    }
}

void CityBuilder::blocks(GameObject& city) {
    GameObject& all = kit_.node(&city, "Blocks");
    const float inset = SN::kHalfRoad + SN::kPavement;
    int index = 0;
    for (size_t row = 0; row < plan_.districts.size(); ++row)
        for (size_t col = 0; col < plan_.districts[row].size(); ++col) {
            // Rows run along z and columns along x. River cells are skipped before the index is
            // counted, so block numbers have no gaps.
            District d = plan_.districts[row][col];
            if (d == District::River) continue;
            glm::vec2 lo{plan_.pitch * float(col) + inset, plan_.pitch * float(row) + inset};
            glm::vec2 hi = lo + glm::vec2(plan_.pitch - 2 * inset);
            block(all, d, lo, hi, index++);
        }
}

// Lays the ground of the lot and passes on its low corner alone. The layouts below use fixed
// offsets from that corner and take the lot to be 60 units square, so a different pitch or
// pavement width needs them changed too. A park gets no lot because it lays its own lawn.
void CityBuilder::block(GameObject& parent, District d, glm::vec2 lo, glm::vec2 hi, int index) {
    GameObject& b = kit_.node(&parent, "Block" + id(index));
    glm::vec2 size = hi - lo;
    if (d == District::Homes)
        SceneKit::wear(kit_.shape(b, "Lot", "plane", on((lo + hi) * 0.5f, 0.03f), {size.x, 1, size.y}, Color(1.0f)),
                       M::kGrass, kGroundTint);
    else if (d != District::Park)
        kit_.shape(b, "Lot", "plane", on((lo + hi) * 0.5f, 0.03f), {size.x, 1, size.y}, {0.6f, 0.6f, 0.58f, 1.0f});
    switch (d) {
        case District::Homes: homes(b, lo); break;
        case District::Shops: shops(b, lo); break;
        case District::Offices: towers(b, lo, 18.0f, 36.0f, true); break;
        case District::Downtown: towers(b, lo, 28.0f, 64.0f, false); break;
        case District::Industry: industry(b, lo); break;
        case District::Depot: depot(b, lo); break;
        case District::Park: park(b, lo); break;
        case District::School: school(b, lo); break;
        case District::Plaza: plaza(b, lo); break;
        case District::River: break;
    }
}

// Nine plots of 20 by 20 with a tree on the middle one, so eight houses. At the largest half-width
// of 7, neighbours still stand 6 apart.
void CityBuilder::homes(GameObject& b, glm::vec2 lo) {
    const std::vector<const char*> walls{M::kWindowsCream, M::kWindowsCream, M::kWindowsBrick};
    const std::vector<Color> roofs{{0.55f, 0.3f, 0.25f, 1}, {0.35f, 0.35f, 0.4f, 1}, {0.45f, 0.25f, 0.2f, 1}};
    int n = 0;
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) {
            glm::vec2 c = lo + glm::vec2(10.0f + 20.0f * float(u), 10.0f + 20.0f * float(v));
            if (u == 1 && v == 1) {
                tree(b, c, random_.range(6.0f, 9.0f));
                continue;
            }
            // The braces fix the order of the two draws, x before z, so the sequence does not
            // depend on the compiler.
            glm::vec2 half{random_.range(5.0f, 7.0f), random_.range(5.0f, 7.0f)};
            float h = random_.range(5.5f, 9.0f);
            windowed(building(b, "House" + id(n), c - half, c + half, h, Color(1.0f)), walls);
            // The roof slab is 0.6 thick, rests on the walls and overhangs them by 0.4 on each
            // side.
            kit_.shape(b, "Roof" + id(n), "cube", on(c, h + 0.3f), {2 * half.x + 0.8f, 0.6f, 2 * half.y + 0.8f}, pick(roofs));
            // A tree's height is drawn only when the tree is planted, so houses use differing
            // numbers of draws.
            if (random_.value() < 0.4f) tree(b, c + glm::vec2(half.x + 2.0f, -half.y), random_.range(5.0f, 7.0f));
            ++n;
        }
}

// Four plots of 30 by 30 with one tower each; at the largest half-width of 12 they stand 6 apart.
// Glassy blocks use the blue windows alone, the others mostly concrete.
void CityBuilder::towers(GameObject& b, glm::vec2 lo, float minHeight, float maxHeight, bool glassy) {
    const std::vector<const char*> walls = glassy ? std::vector<const char*>{M::kWindowsBlue}
                                                  : std::vector<const char*>{M::kWindowsConcrete, M::kWindowsConcrete,
                                                                             M::kWindowsCream, M::kWindowsBlue};
    int n = 0;
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            glm::vec2 c = lo + glm::vec2(15.0f + 30.0f * float(u), 15.0f + 30.0f * float(v));
            glm::vec2 half{random_.range(9.0f, 12.0f), random_.range(9.0f, 12.0f)};
            float h = random_.range(minHeight, maxHeight);
            GameObject& tower = windowed(building(b, "Tower" + id(n), c - half, c + half, h, Color(1.0f)), walls);
            if (random_.value() < 0.5f) {
                // The top covers 60 % of the tower in each direction. On a tower 40 high, a top of
                // 10 is centred at 45 and spans 40 to 50.
                glm::vec2 top = half * 0.6f;
                float extra = random_.range(4.0f, 12.0f);
                // The plant room on the roof: the tower's walls, a shade darker.
                const MeshRenderer& wall = *tower.getComponent<MeshRenderer>();
                // The wall and shade were drawn at random in windowed(), so they are read back
                // from the renderer. A shade of 0.86 becomes about 0.77, with alpha kept at 1.
                const Color darker{glm::vec3(wall.color) * 0.9f, 1.0f};
                SceneKit::wear(kit_.shape(b, "Top" + id(n), "cube", on(c, h + extra / 2), {2 * top.x, extra, 2 * top.y}, darker),
                               wall.material.name.c_str(), darker);
            }
            ++n;
        }
}

void CityBuilder::shops(GameObject& b, glm::vec2 lo) {
    const std::vector<const char*> walls{M::kWindowsCream, M::kWindowsBrick, M::kWindowsConcrete};
    const std::vector<Color> signs{{1.0f, 0.3f, 0.2f, 1}, {0.2f, 0.6f, 1.0f, 1}, {1.0f, 0.8f, 0.2f, 1}, {0.3f, 0.9f, 0.4f, 1}};
    int n = 0;
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            glm::vec2 c = lo + glm::vec2(15.0f + 30.0f * float(u), 15.0f + 30.0f * float(v));
            glm::vec2 half{random_.range(10.0f, 12.5f), random_.range(10.0f, 12.5f)};
            float h = random_.range(7.0f, 14.0f);
            windowed(building(b, "Shop" + id(n), c - half, c + half, h, Color(1.0f)), walls);
            // A lit sign on the side that faces the nearer street.
            float face = u == 0 ? -1.0f : 1.0f;
            // The sign is 0.2 thick and centred 0.1 outside the wall, so its back touches it. It
            // covers 60 % of the wall's width at three quarters of its height.
            GameObject& sign = kit_.shape(b, "Sign" + id(n), "cube", on(c + glm::vec2(face * (half.x + 0.1f), 0), h * 0.75f),
                                          {0.2f, 1.2f, half.y * 1.2f}, pick(signs));
            // The sign glows in its own colour at 60 % strength; alpha is set to 1 apart from
            // that.
            Color glow = sign.getComponent<MeshRenderer>()->color * 0.6f;
            sign.getComponent<MeshRenderer>()->emission = {glow.r, glow.g, glow.b, 1.0f};
            ++n;
        }
}

// A fixed layout without random draws, so the industry blocks are alike.
void CityBuilder::industry(GameObject& b, glm::vec2 lo) {
    building(b, "Shed0", lo + glm::vec2(4, 4), lo + glm::vec2(56, 26), 9.0f, {0.62f, 0.64f, 0.6f, 1});
    building(b, "Shed1", lo + glm::vec2(4, 32), lo + glm::vec2(34, 56), 12.0f, {0.55f, 0.5f, 0.45f, 1});
    for (int k = 0; k < 2; ++k) {
        glm::vec2 c = lo + glm::vec2(43.0f + 9.0f * float(k), 48.0f - 12.0f * float(k));
        kit_.shape(b, "Tank" + id(k), "cylinder", on(c, 5.0f), {8, 10, 8}, {0.8f, 0.8f, 0.78f, 1});
        // The cylinder is only seen. A box 7 wide, slightly narrower than the tank's 8, is what a
        // bus runs into.
        kit_.volume(b, "TankBody" + id(k), on(c, 5.0f), {7, 10, 7}, 0, false);
    }
    // The chimney rises through the first shed's roof to 28; its foot is hidden inside that solid
    // shed, so it has no body of its own.
    kit_.shape(b, "Chimney", "cylinder", on(lo + glm::vec2(30, 20), 14.0f), {2.2f, 28, 2.2f}, {0.6f, 0.35f, 0.3f, 1});
}

void CityBuilder::depot(GameObject& b, glm::vec2 lo) {
    SceneKit::wear(building(b, "Office", lo + glm::vec2(44, 4), lo + glm::vec2(58, 20), 8.0f, Color(1.0f)), M::kWindowsCream);
    // The bus shed: a roof on a back wall and two side walls, open towards the yard.
    glm::vec2 s0 = lo + glm::vec2(4, 30), s1 = lo + glm::vec2(46, 56);
    glm::vec2 c = (s0 + s1) * 0.5f, size = s1 - s0;
    // The back wall closes the high-z side, which leaves the low-z side as the way in.
    kit_.solid(b, "ShedBack", on({c.x, s1.y - 0.3f}, 4.5f), {size.x, 9, 0.6f}, {0.7f, 0.3f, 0.25f, 1});
    kit_.solid(b, "ShedWest", on({s0.x + 0.3f, c.y}, 4.5f), {0.6f, 9, size.y}, {0.7f, 0.3f, 0.25f, 1});
    kit_.solid(b, "ShedEast", on({s1.x - 0.3f, c.y}, 4.5f), {0.6f, 9, size.y}, {0.7f, 0.3f, 0.25f, 1});
    kit_.shape(b, "ShedRoof", "cube", on(c, 9.2f), {size.x + 1, 0.5f, size.y + 1}, {0.4f, 0.42f, 0.45f, 1});
    for (int k = 0; k < 3; ++k) {
        // The buses stand 8, 21 and 34 units in from the west wall of the 42-unit shed. The half
        // turn points their fronts at the open side.
        GameObject& parked = kit_.node(&b, "ParkedBus" + id(k), on({s0.x + 8.0f + 13.0f * float(k), c.y - 1.0f}, 0.0f), 180.0f);
        addBusLook(kit_, parked, k);
        // The bus's look does not collide, so a box of its size is added. As a child of the parked
        // bus, the box turns with it.
        kit_.volume(parked, "Body", {0, 1.7f, 0}, {2.55f, 3.2f, 12}, 0, false);
    }
    kit_.shape(b, "Sign", "cube", on(lo + glm::vec2(58, 24), 3.0f), {0.3f, 1.6f, 6}, {0.95f, 0.72f, 0.1f, 1});
}

// A tree of height 8 has a trunk up to 4 and a crown 4.4 across, centred at 5.6. The crown begins
// at 3.4, so it covers the trunk's top. Neither part collides, so a bus drives through trees.
void CityBuilder::tree(GameObject& parent, glm::vec2 at, float height) {
    GameObject& t = kit_.node(&parent, "Tree", on(at, 0.0f));
    kit_.shape(t, "Trunk", "cylinder", {0, height * 0.25f, 0}, {0.5f, height * 0.5f, 0.5f}, {0.42f, 0.3f, 0.2f, 1});
    float crown = height * 0.55f;
    float g = random_.range(0.45f, 0.6f);
    kit_.shape(t, "Crown", "sphere", {0, height * 0.7f, 0}, glm::vec3(crown), {0.25f, g, 0.22f, 1});
}

void CityBuilder::park(GameObject& b, glm::vec2 lo) {
    glm::vec2 c = lo + glm::vec2(30, 30);
    SceneKit::wear(kit_.shape(b, "Lawn", "plane", on(c, 0.04f), {60, 1, 60}, Color(1.0f)), M::kGrass);
    kit_.shape(b, "PathEW", "plane", on(c, 0.05f), {60, 1, 3}, kPath);
    kit_.shape(b, "PathNS", "plane", on(c, 0.05f), {3, 1, 60}, kPath);
    // The pond lies between the two walks round the centre.
    const glm::vec2 pond = c + glm::vec2(18, 18);
    SceneKit::wear(kit_.shape(b, "Pond", "cylinder", on(pond, 0.08f), {9, 0.1f, 9}, Color(1.0f)), M::kWater);
    // Sixteen tries, and a rejected spot is not drawn again, so a park has at most 16 trees.
    for (int k = 0; k < 16; ++k) {
        glm::vec2 at = lo + glm::vec2(random_.range(4.0f, 56.0f), random_.range(4.0f, 56.0f));
        glm::vec2 d = at - c;
        bool onPath = std::fabs(d.x) < 4.0f || std::fabs(d.y) < 4.0f;
        // The pond's radius is 4.5, so trunks keep 2 units from its edge.
        bool inPond = glm::distance(at, pond) < 6.5f;
        bool onWalk = false;
        // A walk is a square round the centre, on which the larger of |x| and |y| is constant.
        // With a walk at 18, a tree at (10, -20) from the centre is 2 away and is dropped.
        for (float half : kParkWalks) onWalk = onWalk || std::fabs(std::max(std::fabs(d.x), std::fabs(d.y)) - half) < 2.5f;
        if (onPath || inPond || onWalk) continue;
        tree(b, at, random_.range(6.0f, 11.0f));
    }
    for (int k = 0; k < 4; ++k) {
        glm::vec2 dir = k == 0 ? glm::vec2(1, 0) : k == 1 ? glm::vec2(-1, 0) : k == 2 ? glm::vec2(0, 1) : glm::vec2(0, -1);
        // Each bench stands 14 out along a path and 3 to its side: (14, -3) for the first, (3, 14)
        // for the third. Paths are 3 wide, so the benches stay clear of them.
        glm::vec2 at = c + dir * 14.0f + glm::vec2(dir.y, -dir.x) * 3.0f;
        kit_.shape(b, "Bench" + id(k), "cube", on(at, 0.25f), dir.x != 0 ? glm::vec3(2.0f, 0.5f, 0.6f) : glm::vec3(0.6f, 0.5f, 2.0f),
                   {0.5f, 0.35f, 0.2f, 1});
    }
}

// Main and Wing meet at z = 40 to form an L, with the court in its open corner.
void CityBuilder::school(GameObject& b, glm::vec2 lo) {
    SceneKit::wear(building(b, "Main", lo + glm::vec2(4, 40), lo + glm::vec2(46, 56), 10.0f, Color(1.0f)), M::kWindowsBrick);
    SceneKit::wear(building(b, "Wing", lo + glm::vec2(4, 12), lo + glm::vec2(18, 40), 8.0f, Color(1.0f)), M::kWindowsBrick,
                   {0.95f, 0.95f, 0.95f, 1});
    kit_.shape(b, "Court", "plane", on(lo + glm::vec2(38, 22), 0.05f), {28, 1, 18}, {0.35f, 0.5f, 0.7f, 1});
    kit_.shape(b, "FlagPole", "cylinder", on(lo + glm::vec2(54, 30), 5.0f), {0.2f, 10, 0.2f}, kWhite);
    // The flag starts at the pole's surface and flies towards +z, hence the offset of 1.1.
    kit_.shape(b, "Flag", "cube", on(lo + glm::vec2(54, 31.1f), 9.2f), {0.05f, 1.2f, 2.0f}, {0.2f, 0.3f, 0.8f, 1});
    kit_.shape(b, "SchoolSign", "cube", on(lo + glm::vec2(58.5f, 30), 2.0f), {0.3f, 1.2f, 5}, {0.2f, 0.4f, 0.8f, 1});
}

void CityBuilder::plaza(GameObject& b, glm::vec2 lo) {
    glm::vec2 c = lo + glm::vec2(30, 30);
    kit_.shape(b, "Paving", "plane", on(c, 0.04f), {60, 1, 60}, {0.78f, 0.74f, 0.66f, 1});
    kit_.solid(b, "Basin", on(c, 0.4f), {12, 0.8f, 12}, {0.7f, 0.7f, 0.68f, 1});
    // The water disc rests on the solid basin, whose top is at 0.8.
    SceneKit::wear(kit_.shape(b, "Fountain", "cylinder", on(c, 0.85f), {10, 0.1f, 10}, Color(1.0f)), M::kWater);
    kit_.shape(b, "Column", "cylinder", on(c, 3.0f), {1.2f, 6, 1.2f}, {0.8f, 0.78f, 0.72f, 1});
    // The remainder and quotient of k by 2 choose the corner: (8, 8), (52, 8), (8, 52), (52, 52).
    for (int k = 0; k < 4; ++k) tree(b, lo + glm::vec2(k % 2 ? 52.0f : 8.0f, k / 2 ? 52.0f : 8.0f), 8.0f);
}

void CityBuilder::shelters(GameObject& city) {
    GameObject& all = kit_.node(&city, "Shelters");
    for (const StopPlan& stop : plan_.stops) {
        SN::Bay bay = streets_.bay(stop);
        glm::vec2 right = SN::rightOf(bay.dir);
        // The bay's centre is taken to be kKerbLane to the right of the street's middle.
        // Subtracting that puts the shelter in the middle of the pavement, 2 units further along
        // the stop's direction.
        glm::vec2 at = bay.centre + right * (SN::kHalfRoad + SN::kPavement / 2 - SN::kKerbLane) + bay.dir * 2.0f;
        GameObject& s = kit_.node(&all, stop.name, on(at, 0.0f), SN::yawOf(bay.dir));
        // In the shelter's own frame +x points away from the road, so the glass back is at 1.3 and
        // the posts at -0.2 stand on the road's side.
        SceneKit::wear(kit_.shape(s, "Back", "cube", {1.3f, 1.25f, 0}, {0.08f, 2.5f, 4.2f}, Color(1.0f)), M::kGlass);
        kit_.shape(s, "Roof", "cube", {0.6f, 2.6f, 0}, {1.8f, 0.12f, 4.6f}, {0.25f, 0.3f, 0.35f, 1});
        kit_.shape(s, "PostA", "cylinder", {-0.2f, 1.3f, 2.1f}, {0.12f, 2.6f, 0.12f}, kRail);
        kit_.shape(s, "PostB", "cylinder", {-0.2f, 1.3f, -2.1f}, {0.12f, 2.6f, 0.12f}, kRail);
        kit_.shape(s, "Bench", "cube", {0.95f, 0.25f, 0}, {0.5f, 0.5f, 3.0f}, {0.5f, 0.35f, 0.2f, 1});
        GameObject& sign = kit_.shape(s, "Sign", "cube", {-0.2f, 2.95f, 2.4f}, {0.1f, 0.6f, 0.6f}, {0.1f, 0.5f, 0.9f, 1});
        sign.getComponent<MeshRenderer>()->emission = {0.05f, 0.25f, 0.5f, 1.0f};
        // One solid box round posts, back and roof, so a bus that mounts the pavement stops at the shelter.
        kit_.volume(s, "Body", {0.6f, 1.35f, 0}, {1.8f, 2.7f, 4.6f}, 0, false);
    }
}

void CityBuilder::tunnel(GameObject& city) {
    GameObject& t = kit_.node(&city, "Tunnel");
    const float z = plan_.tunnelStreetZ, x0 = plan_.tunnelFromX, x1 = plan_.tunnelToX;
    // `half` is the distance to the middle of a wall 1 thick, so its inner face lies exactly at
    // the pavement's outer edge.
    const float len = x1 - x0, cx = (x0 + x1) / 2, half = SN::kHalfRoad + SN::kPavement + 0.5f;
    const Color stone{0.55f, 0.52f, 0.48f, 1};
    kit_.solid(t, "WallS", {cx, 3.25f, z - half}, {len, 6.5f, 1}, stone);
    kit_.solid(t, "WallN", {cx, 3.25f, z + half}, {len, 6.5f, 1}, stone);
    // The roof rests on the walls at 6.5 and is wide enough to reach their outer faces.
    kit_.solid(t, "Roof", {cx, 7.0f, z}, {len, 1, 2 * half + 1}, stone);
    // Each hill begins at a wall's outer face and is 14 deep. HillTop covers the roof from 7.5 to
    // 9.5 and needs no collision, as the roof beneath it is solid.
    SceneKit::wear(kit_.solid(t, "HillS", {cx, 4.5f, z - half - 7.5f}, {len, 9, 14}, Color(1.0f)), M::kGrass);
    SceneKit::wear(kit_.solid(t, "HillN", {cx, 4.5f, z + half + 7.5f}, {len, 9, 14}, Color(1.0f)), M::kGrass);
    SceneKit::wear(kit_.shape(t, "HillTop", "cube", {cx, 8.5f, z}, {len, 2, 2 * half + 1}, Color(1.0f)), M::kGrass);
    for (int k = 0; k < 5; ++k) {
        // The lamps stand in the middle of five equal parts: in a tunnel 50 long, at 5, 15, 25, 35
        // and 45.
        float x = x0 + len * (float(k) + 0.5f) / 5.0f;
        for (float side : {-1.0f, 1.0f}) {
            // At half - 0.55 a lamp 0.1 thick lies with its back flat on the wall.
            SceneKit::wear(kit_.shape(t, "Light" + id(k) + (side < 0 ? "S" : "N"), "cube", {x, 5.2f, z + side * (half - 0.55f)},
                                      {2.0f, 0.2f, 0.1f}, Color(1.0f)),
                           M::kLampWhite);
        }
    }
    for (float x : {x0, x1}) {
        // x is copied unchanged from the list, so the exact comparison with x0 is reliable. A
        // mouth is as wide as the road and reaches one unit to either side of the tunnel's end.
        GameObject& mouth = kit_.volume(t, x == x0 ? "MouthWest" : "MouthEast", {x, 2.5f, z}, {2, 5, 2 * SN::kHalfRoad},
                                        kit_.layers().sensor, true);
        // West is added before east, so the order in the list tells the ends apart.
        tunnelVolumes.push_back(&mouth);
    }
}

void CityBuilder::railway(GameObject& city) {
    GameObject& r = kit_.node(&city, "Railway");
    // The line starts beyond the hill north of the tunnel street and ends 2 units short of the
    // river.
    const float x = plan_.railwayX, z0 = plan_.tunnelStreetZ + 21.0f, z1 = plan_.riverSouth - 2.0f;
    const float len = z1 - z0, cz = (z0 + z1) / 2;
    kit_.shape(r, "Ballast", "plane", {x, 0.03f, cz}, {3.6f, 1, len}, {0.45f, 0.42f, 0.38f, 1});
    for (float side : {-0.72f, 0.72f})
        kit_.shape(r, side < 0 ? "RailW" : "RailE", "cube", {x + side, 0.09f, cz}, {0.12f, 0.12f, len}, kRail);
    kit_.solid(r, "BufferStop", {x, 0.6f, z1 - 0.5f}, {3.0f, 1.2f, 0.6f}, kRed);

    const float cz0 = plan_.crossingStreetZ, edge = SN::kHalfRoad + 1.0f;
    GameObject& gate = kit_.node(&r, "LevelCrossing", {x, 0, cz0});
    auto& animator = gate.addComponent<Animator>();
    animator.clipLength = 4.0f;
    barrierGate = &gate;
    for (float side : {-1.0f, 1.0f}) {
        std::string s = side < 0 ? "W" : "E";
        // The posts stand diagonally opposite, west at (-9, +edge) and east at (9, -edge), each
        // one unit off the road. Positions are relative to the gate at the crossing's middle.
        glm::vec3 post{side * 9.0f, 0.6f, side * -edge};
        kit_.solid(gate, "Post" + s, post, {0.5f, 1.2f, 0.5f}, {0.3f, 0.3f, 0.3f, 1});
        // The boom stands raised: the crossing is open while the bus drives over it.
        kit_.shape(gate, "Boom" + s, "cube", post + glm::vec3(0, 4.0f, 0), {0.2f, 6.5f, 0.2f}, kWhite);
        kit_.shape(gate, "BoomStripe" + s, "cube", post + glm::vec3(0, 4.0f, 0), {0.22f, 1.0f, 0.22f}, kRed);
        SceneKit::wear(kit_.shape(gate, "Lamp" + s, "cube", post + glm::vec3(0, 1.6f, 0), {0.4f, 0.4f, 0.4f}, Color(1.0f)),
                       M::kLampRed);
    }
    // 12 units to each side along the street, so a bus enters the volume 3 units before it reaches
    // the posts.
    crossingVolume = &kit_.volume(r, "CrossingVolume", {x, 2.0f, cz0}, {24, 4, 2 * SN::kHalfRoad}, kit_.layers().sensor, true);
}

void CityBuilder::airport(GameObject& city) {
    // The airport's places are world coordinates, not taken from the plan, so it does not move
    // when the grid does. The apron fills x 650 to 820, up to the east boundary.
    GameObject& a = kit_.node(&city, "Airport");
    SceneKit::wear(building(a, "Terminal", {572, 94}, {628, 146}, 12.0f, Color(1.0f)), M::kWindowsBlue, {0.9f, 1.0f, 1.0f, 1});
    kit_.shape(a, "TerminalRoof", "cube", {600, 12.4f, 120}, {60, 0.8f, 56}, {0.85f, 0.86f, 0.88f, 1});
    GameObject& sign = kit_.shape(a, "TerminalSign", "cube", {600, 10.0f, 93.8f}, {20, 1.5f, 0.2f}, {0.1f, 0.4f, 0.9f, 1});
    sign.getComponent<MeshRenderer>()->emission = {0.05f, 0.2f, 0.5f, 1.0f};
    kit_.shape(a, "Apron", "plane", {735, 0.03f, 95}, {170, 1, 310}, kConcrete);
    kit_.solid(a, "Fence", {651, 1.1f, 95}, {0.2f, 2.2f, 310}, kRail);
    kit_.solid(a, "Tower", {700, 15, 20}, {5, 30, 5}, {0.85f, 0.85f, 0.82f, 1});
    SceneKit::wear(kit_.shape(a, "TowerCab", "cube", {700, 31.5f, 20}, {9, 3, 9}, Color(1.0f)), M::kGlass);
    const glm::vec2 stands[] = {{700, 120}, {745, 160}, {790, 95}};
    const Color liveries[] = {{0.95f, 0.95f, 0.97f, 1}, {0.9f, 0.92f, 0.95f, 1}, {0.97f, 0.95f, 0.9f, 1}};
    for (int k = 0; k < 3; ++k) {
        GameObject& p = kit_.node(&a, "Plane" + id(k), on(stands[k], 0.0f), 270.0f);
        GameObject& body = kit_.shape(p, "Fuselage", "cylinder", {0, 3.2f, 0}, {3.8f, 28, 3.8f}, liveries[k]);
        // The cylinder is made upright. Turned a quarter about x, its length of 28 runs from nose
        // to tail, with the end spheres at +14 and -14.
        body.transform().setLocalRotation(Transform::fromEuler({90, 0, 0}));
        kit_.shape(p, "Nose", "sphere", {0, 3.2f, 14}, {3.8f, 3.8f, 6}, liveries[k]);
        kit_.shape(p, "Tail", "sphere", {0, 3.4f, -14}, {3.0f, 3.0f, 5}, liveries[k]);
        kit_.shape(p, "Wings", "cube", {0, 2.4f, 1}, {30, 0.5f, 6}, liveries[k]);
        kit_.shape(p, "Tailplane", "cube", {0, 3.8f, -13}, {11, 0.3f, 3}, liveries[k]);
        kit_.shape(p, "Fin", "cube", {0, 6.8f, -13}, {0.4f, 6, 4}, {0.1f, 0.3f, 0.75f, 1});
        for (float side : {-1.0f, 1.0f}) {
            GameObject& engine = kit_.shape(p, side < 0 ? "EngineL" : "EngineR", "cylinder", {side * 7, 1.6f, 2.5f},
                                            {1.8f, 4, 1.8f}, {0.6f, 0.62f, 0.66f, 1});
            engine.transform().setLocalRotation(Transform::fromEuler({90, 0, 0}));
        }
        // The box covers the fuselage with nose and tail but leaves out the wings, which reach 15
        // to each side, so the wings do not stop a bus.
        kit_.volume(p, "Body", {0, 3.2f, 0}, {4, 6.4f, 34}, 0, false);
    }
}

// The walls stand just outside the ground with their inner faces on its edge. North and south are
// 882 long, 2 more than the ground, which closes the corners.
void CityBuilder::boundary(GameObject& city) {
    GameObject& b = kit_.node(&city, "Boundary");
    const Color wall{0.4f, 0.4f, 0.42f, 1};
    kit_.solid(b, "West", {-60.5f, 1.5f, 240}, {1, 3, 602}, wall);
    kit_.solid(b, "East", {820.5f, 1.5f, 240}, {1, 3, 602}, wall);
    kit_.solid(b, "South", {380, 1.5f, -60.5f}, {882, 3, 1}, wall);
    kit_.solid(b, "North", {380, 1.5f, 540.5f}, {882, 3, 1}, wall);
}

}  // namespace kerb::worldgen
