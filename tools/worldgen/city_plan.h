#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace kerb::worldgen {

// What a city block holds.
enum class District { Homes, Shops, Offices, Downtown, Industry, Depot, Park, School, Plaza, River };

// A stop bay: in the kerb lane of the street from junction `from` to junction `to` (two neighbouring
// junctions, world x and z in metres), its middle `at` metres past the centre of `from`, with a
// shelter on the pavement beside it.
struct StopPlan {
    std::string name;
    glm::vec2 from, to;
    float at = 40.0f;
};

struct LevelPlan {
    int number = 0;
    std::vector<std::string> stops;   // stop names in serving order
    std::optional<std::string> finish;  // a finish point after the last stop, in the next stop's bay place
    float timeLimit = 0.0f;           // the level's time limit, as the game's level table has it
};

// The compact description the whole city is generated from: a grid of two-way streets with a river
// through one row of blocks, bridges on some of the north-south streets, the airport streets east of
// the grid, the districts, the stops and the twelve levels.
struct CityPlan {
    float pitch = 80.0f;  // between street centre lines
    int lines = 7;        // street lines each way: 0, 80, ... 480
    int riverRow = 3;     // the block row the river fills
    float riverSouth = 250.0f, riverNorth = 310.0f;
    std::vector<int> bridgeColumns;  // street lines (x = pitch * n) that cross the river
    // Streets beyond the grid, each from one junction to the next along x or z.
    std::vector<std::pair<glm::vec2, glm::vec2>> extraStreets;
    float tunnelStreetZ = 0.0f;            // the tunnel's street, east-west
    float tunnelFromX = 0.0f, tunnelToX = 0.0f;
    float railwayX = 0.0f;                 // a north-south railway: over the tunnel, a level crossing elsewhere
    float crossingStreetZ = 0.0f;
    glm::vec2 spawn{0.0f};                 // the bus starts here, in the kerb lane, facing +z
    std::vector<std::vector<District>> districts;  // [row][column], row 0 in the south
    std::vector<StopPlan> stops;
    std::vector<LevelPlan> levels;

    float extent() const { return pitch * float(lines - 1); }
    const StopPlan& stop(const std::string& name) const;

    // Kerbside's city.
    static CityPlan standard();
};

}  // namespace kerb::worldgen
