#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace kerb {

// Collision objects on a grid of square cells across the ground (x and z), each under the bounds it
// was added with, so a ray finds the few near it without walking Bullet's tree of the whole city. An
// object spanning many cells (the ground) is kept on a list of its own that every search looks at.
// The physics world keeps its static colliders here, which never move: it adds one when it places it
// and removes it before it goes (a collider moved is removed and placed again).
class ColliderGrid {
public:
    static constexpr float kCellSize = 8.0f;
    // The most cells a search's box on the ground may cover for the grid to answer it.
    static constexpr int kMostCells = 64;
    // How far beyond a search's segment an object still counts as near: far more than the rounding of
    // any test that decides whether a ray reaches an object's bounds.
    static constexpr btScalar kPad = btScalar(0.01);

    // An object once, with its bounds; the object's user index 3 holds its place here.
    void add(btCollisionObject& object, const btVector3& lo, const btVector3& hi);
    void remove(btCollisionObject& object);
    size_t size() const { return items_.size() - free_.size(); }

    // Calls visit(object, lo, hi) once for each object whose bounds the segment's box (padded by kPad)
    // overlaps, with the bounds it was added with: every object whose bounds the segment meets, and
    // a few more. False, visiting nothing, when the box covers more
    // than kMostCells cells or an end is not a finite point.
    template <class Visit>
    bool forEachNear(const btVector3& from, const btVector3& to, Visit&& visit) const;
    // The same for every object whose bounds the box from `a` to `b` (its corners in any order, padded
    // by kPad) overlaps.
    template <class Visit>
    bool forEachInBox(const btVector3& a, const btVector3& b, Visit&& visit) const;

private:
    struct Item {
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        btCollisionObject* object = nullptr;
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // the cells it covers
        bool wide = false;
        mutable uint32_t seen = 0;  // the last search that visited it
    };
    static int cellOf(btScalar v) {
        // Far beyond any city (v is finite): clamped, so the cell numbers stay in range. Rounded down
        // by hand: the library's floor is a call here, and this runs for every ray.
        btScalar cell = std::clamp(v * (btScalar(1) / kCellSize), btScalar(-1e8), btScalar(1e8));
        int i = int(cell);
        return cell < btScalar(i) ? i - 1 : i;
    }
    static uint64_t key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    // Visits what overlaps the box from `a` to `b`, looking in each column x of cells only at the rows
    // rows(x, za, zb) narrows [za, zb] to.
    template <class Rows, class Visit>
    bool visitCells(const btVector3& a, const btVector3& b, Rows&& rows, Visit&& visit) const;

    std::vector<Item> items_;  // indexed by the object's user index 3
    std::vector<int> free_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;
    std::vector<int> wide_;
    mutable uint32_t search_ = 0;  // searches so far, to visit each object once in one
};

template <class Visit>
bool ColliderGrid::forEachNear(const btVector3& from, const btVector3& to, Visit&& visit) const {
    // Column by column along x, only the cells the segment crosses in that column (a diagonal ray
    // crosses a band of cells, not the whole square its ends span).
    const btScalar dx = to.x() - from.x(), dz = to.z() - from.z();
    auto crossed = [&](int x, int& za, int& zb) {
        if (cellOf(from.x()) == cellOf(to.x())) return;
        // The stretch of the segment inside this column, widened by the pad on either side.
        btScalar left = btScalar(x) * kCellSize - kPad, right = btScalar(x + 1) * kCellSize + kPad;
        btScalar t0 = (left - from.x()) / dx, t1 = (right - from.x()) / dx;
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, btScalar(0)), t1 = std::min(t1, btScalar(1));
        btScalar za0 = from.z() + dz * t0, za1 = from.z() + dz * t1;
        za = std::max(za, cellOf(std::min(za0, za1) - kPad));
        zb = std::min(zb, cellOf(std::max(za0, za1) + kPad));
    };
    return visitCells(from, to, crossed, visit);
}

template <class Visit>
bool ColliderGrid::forEachInBox(const btVector3& a, const btVector3& b, Visit&& visit) const {
    return visitCells(a, b, [](int, int&, int&) {}, visit);
}

template <class Rows, class Visit>
bool ColliderGrid::visitCells(const btVector3& a, const btVector3& b, Rows&& rows, Visit&& visit) const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(a[i]) || !std::isfinite(b[i])) return false;
    int x0 = cellOf(std::min(a.x(), b.x())), x1 = cellOf(std::max(a.x(), b.x()));
    int z0 = cellOf(std::min(a.z(), b.z())), z1 = cellOf(std::max(a.z(), b.z()));
    if (int64_t(x1 - x0 + 1) * (z1 - z0 + 1) > kMostCells) return false;
    // Only what the box, a little larger for rounding, overlaps can be reached by a ray inside it.
    const btVector3 pad(kPad, kPad, kPad);
    btVector3 lo = a, hi = a;
    lo.setMin(b), hi.setMax(b);
    lo -= pad, hi += pad;
    auto overlaps = [&](const Item& item) {
        return item.lo.x() <= hi.x() && item.hi.x() >= lo.x() && item.lo.y() <= hi.y() && item.hi.y() >= lo.y() &&
               item.lo.z() <= hi.z() && item.hi.z() >= lo.z();
    };
    uint32_t search = ++search_;
    for (int i : wide_) {
        const Item& item = items_[size_t(i)];
        if (overlaps(item)) visit(*item.object, item.lo, item.hi);
    }
    for (int x = x0; x <= x1; ++x) {
        int za = z0, zb = z1;
        rows(x, za, zb);
        for (int z = za; z <= zb; ++z) {
            auto cell = cells_.find(key(x, z));
            if (cell == cells_.end()) continue;
            for (int i : cell->second) {
                const Item& item = items_[size_t(i)];
                if (item.seen == search) continue;
                item.seen = search;
                if (overlaps(item)) visit(*item.object, item.lo, item.hi);
            }
        }
    }
    return true;
}

}  // namespace kerb
