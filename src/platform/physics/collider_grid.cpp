/*
 * Files each object under every ground cell its bounds cover, or on the wide list when they cover
 * more than 64. Its slot in `items_` is written to user index 3, from which remove finds the same
 * cells again, so that index must stay untouched in between.
 */
#include "platform/physics/collider_grid.h"

#include <cassert>

namespace kerb {
namespace {
// An object covering more cells than this is on the wide list.
constexpr int64_t kWideCells = 64;
}  // namespace

void ColliderGrid::add(btCollisionObject& object, const btVector3& lo, const btVector3& hi) {
    int index;
    if (free_.empty()) {
        index = int(items_.size());
        items_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Item& item = items_[size_t(index)];
    item = Item{lo, hi, &object};
    // Bounds that are not numbers (a shape gone wrong) are looked at by every search rather than by none.
    item.wide = true;
    if (std::isfinite(lo.x()) && std::isfinite(lo.z()) && std::isfinite(hi.x()) && std::isfinite(hi.z())) {
        item.x0 = cellOf(lo.x()), item.z0 = cellOf(lo.z()), item.x1 = cellOf(hi.x()), item.z1 = cellOf(hi.z());
        // Bounds of 0 to 20 in x and 0 to 4 in z cover 3 by 1 cells. The product is taken in 64
        // bits, as clamped cell numbers could overflow an int.
        item.wide = int64_t(item.x1 - item.x0 + 1) * (item.z1 - item.z0 + 1) > kWideCells;
    }
    object.setUserIndex3(index);
    if (item.wide) {
        wide_.push_back(index);
        return;
    }
    for (int x = item.x0; x <= item.x1; ++x)
        for (int z = item.z0; z <= item.z1; ++z) cells_[key(x, z)].push_back(index);
}

void ColliderGrid::remove(btCollisionObject& object) {
    int index = object.getUserIndex3();
    assert(index >= 0 && size_t(index) < items_.size() && items_[size_t(index)].object == &object);
    Item& item = items_[size_t(index)];
    if (item.wide) {
        std::erase(wide_, index);
    } else {
        for (int x = item.x0; x <= item.x1; ++x)
            for (int z = item.z0; z <= item.z1; ++z) {
                auto cell = cells_.find(key(x, z));
                std::erase(cell->second, index);
                // Emptied cells leave the map, so it doesn't grow as objects come and go.
                if (cell->second.empty()) cells_.erase(cell);
            }
    }
    item = Item{};
    object.setUserIndex3(-1);
    // The slot is reused rather than erased, which keeps the other objects' indices valid.
    free_.push_back(index);
}

}  // namespace kerb
