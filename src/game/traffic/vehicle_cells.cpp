/*
 * Keeps vehicle positions in one vector sorted by cell key, so that neighbouring cells of a row
 * form one run found by binary search. assign() rebuilds and sorts it all, while add() inserts one
 * entry in its place, keeping the order the searches rely on.
 */
#include "game/traffic/vehicle_cells.h"

#include <algorithm>
#include <cmath>

namespace kerb::game {

// Rounding down keeps cells equal across zero: with a side of 10, -5 falls in column -1 and 5 in
// column 0, where truncation would merge them.
int64_t VehicleCells::column(float coordinate) const { return int64_t(std::floor(coordinate / cell_)); }

void VehicleCells::assign(const std::vector<glm::vec3>& positions) {
    entries_.clear();
    for (glm::vec3 p : positions) entries_.push_back({key(column(p.x), column(p.z)), p});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

void VehicleCells::add(glm::vec3 position) {
    const int64_t k = key(column(position.x), column(position.z));
    auto at = std::upper_bound(entries_.begin(), entries_.end(), k, [](int64_t value, const Entry& e) { return value < e.key; });
    entries_.insert(at, {k, position});
}

std::vector<VehicleCells::Entry>::const_iterator VehicleCells::firstFrom(int64_t k) const {
    return std::lower_bound(entries_.begin(), entries_.end(), k, [](const Entry& e, int64_t value) { return e.key < value; });
}

}  // namespace kerb::game
