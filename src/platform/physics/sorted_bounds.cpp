/*
 * Fills, empties and orders the bounds that searches walk along x, with infinite or NaN ones kept
 * apart.
 */
#include "platform/physics/sorted_bounds.h"

namespace kerb {

void SortedBounds::clear() {
    items_.clear();
    odd_.clear();
    widest_ = 0;
}

void SortedBounds::add(btCollisionObject& object, const btVector3& lo, const btVector3& hi) {
    bool finite = true;
    for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(lo[i]) && std::isfinite(hi[i]);
    if (!finite) {
        // Among items_, a NaN would break the ordering std::sort needs, and an infinite span would
        // spoil widest_.
        odd_.push_back({lo, hi, &object});
        return;
    }
    items_.push_back({lo, hi, &object});
    widest_ = std::max(widest_, hi.x() - lo.x());
}

void SortedBounds::sort() {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.lo.x() < b.lo.x(); });
}

}  // namespace kerb
