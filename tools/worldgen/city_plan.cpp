/*
 * Builds the city's fixed plan and finds its stops by name. standard() fills a CityPlan from
 * literals, keeps the struct's defaults for the grid and river, and copies the time limits in
 * last. Levels hold stop names, not positions, and standard() does not check them against the stop
 * table; stop() throws on an unknown one.
 */
#include "worldgen/city_plan.h"

#include <stdexcept>

#include "game/level/level_table.h"

namespace kerb::worldgen {

// Linear search by exact, case-sensitive name; the first match wins if a name is repeated. The
// reference points into `stops`, so it dies with the plan or when the vector reallocates.
const StopPlan& CityPlan::stop(const std::string& name) const {
    for (const StopPlan& s : stops)
        if (s.name == name) return s;
    throw std::invalid_argument("the city plan has no stop '" + name + "'");
}

CityPlan CityPlan::standard() {
    using D = District;
    CityPlan p;
    // Line indices, not metres: with the 80 m pitch these cross at x = 80, 240 and 400.
    p.bridgeColumns = {1, 3, 5};
    // The airport: two roads east from the grid, joined by a loop round the terminal. The southern road
    // runs through a tunnel under the railway embankment; the northern one crosses the railway on a level
    // crossing.
    p.extraStreets = {{{480, 80}, {560, 80}},   {{560, 80}, {640, 80}},   {{480, 160}, {560, 160}},
                      {{560, 160}, {640, 160}}, {{560, 80}, {560, 160}}, {{640, 80}, {640, 160}}};
    p.tunnelStreetZ = 80.0f;
    p.tunnelFromX = 490.0f;
    p.tunnelToX = 550.0f;
    // Lies midway between the tunnel mouths at 490 and 550.
    p.railwayX = 520.0f;
    p.crossingStreetZ = 160.0f;
    p.spawn = {405.25f, 98.0f};  // at the depot's gate, in the kerb lane of its street
    // Six blocks each way between seven street lines. The River row must stay at index `riverRow`
    // (3), z 240 to 320, which encloses the river's 250 to 310.
    p.districts = {
        {D::Industry, D::Homes, D::Park, D::Homes, D::Industry, D::Industry},
        {D::Homes, D::Homes, D::Offices, D::Downtown, D::Shops, D::Depot},
        {D::Homes, D::Shops, D::Downtown, D::Downtown, D::Plaza, D::Shops},
        {D::River, D::River, D::River, D::River, D::River, D::River},
        {D::Shops, D::Homes, D::Shops, D::Downtown, D::School, D::Homes},
        {D::Homes, D::Park, D::Homes, D::Offices, D::Homes, D::Homes},
    };
    // Order of the two junctions sets the travel direction and so the lane. Depot Gate runs from z
    // = 80 towards 160, its middle at 80 + 50 = 130, ahead of the spawn at 98.
    p.stops = {
        {"Depot Gate", {400, 80}, {400, 160}, 50},
        {"Works Lane", {400, 160}, {400, 240}, 40},
        {"Cathedral", {400, 320}, {400, 400}, 40},
        {"Museum Row", {400, 400}, {320, 400}, 40},
        {"School Gate", {400, 320}, {320, 320}, 40},
        {"Office Park", {320, 320}, {240, 320}, 40},
        {"Station Road", {400, 160}, {480, 160}, 40},
        {"Market Hall", {480, 160}, {480, 240}, 40},
        {"Riverside", {480, 240}, {400, 240}, 40},
        {"Plaza", {400, 240}, {320, 240}, 40},
        {"Town Hall", {320, 240}, {320, 160}, 40},
        {"Shopping Centre", {320, 160}, {240, 160}, 40},
        {"North Gardens", {400, 400}, {480, 400}, 40},
        {"Harbour Gate", {480, 160}, {480, 80}, 40},
        {"Harbour Road", {480, 80}, {400, 80}, 40},
        {"Airport Cargo", {560, 160}, {640, 160}, 40},
        {"Airport Terminal", {640, 160}, {640, 80}, 40},
        {"Airport Exit", {640, 80}, {560, 80}, 40},
        {"Airport Arrivals", {560, 80}, {560, 160}, 40},
    };
    p.levels = {
        {1, {"Depot Gate", "Works Lane", "Cathedral"}, {}},
        {2, {"Depot Gate", "Station Road", "Market Hall"}, "Riverside"},
        {3, {"Airport Terminal", "Harbour Road", "Depot Gate"}, {}},
        {4, {"Works Lane", "Cathedral", "Museum Row"}, {}},
        {5, {"Depot Gate", "Works Lane", "School Gate", "Office Park"}, {}},
        {6, {"Depot Gate", "Station Road", "Market Hall", "Riverside"}, {}},
        {7, {"Works Lane", "Plaza", "Town Hall"}, "Shopping Centre"},
        {8, {"Depot Gate", "Works Lane", "Cathedral", "North Gardens"}, {}},
        {9, {"Airport Cargo", "Airport Terminal", "Airport Exit"}, {}},
        {10, {"Depot Gate", "Station Road", "Market Hall"}, {}},
        {11, {"Works Lane", "Plaza", "Town Hall", "Shopping Centre"}, {}},
        {12, {"Depot Gate", "Harbour Gate", "Airport Arrivals"}, {}},
    };
    // Level numbers start at 1 and the table at 0, so level 12 reads entry 11. A number of 0 would
    // wrap to a huge index.
    for (LevelPlan& level : p.levels) level.timeLimit = game::kLevelSeconds[size_t(level.number - 1)];
    return p;
}

}  // namespace kerb::worldgen
