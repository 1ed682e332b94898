#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace kerb {

// Collision objects under bounds, sorted along x, filled again in one go: for the bodies, which move
// at every step, so a ray or a box looks only at those whose stretch of x can meet its own. Bounds
// that are not numbers (a body gone wrong) are looked at by every search rather than by none.
class SortedBounds {
public:
    // How far beyond a search's box an object still counts as near: far more than the rounding of any
    // test that decides whether a ray reaches an object's bounds.
    static constexpr btScalar kPad = btScalar(0.01);

    void clear();
    void add(btCollisionObject& object, const btVector3& lo, const btVector3& hi);
    // After the last add().
    void sort();
    // The same objects under their bounds of now, boundsOf(object, lo, hi), sorted again: cheap when
    // they moved a little, as the order barely changes. False, leaving the items unsorted to be filled
    // anew, when some bounds are (or were) not numbers.
    template <class BoundsOf>
    bool refresh(BoundsOf&& boundsOf);

    // Calls visit(object, lo, hi) for each object whose bounds overlap the box from `a` to `b` (the
    // box's corners in any order) padded by kPad, with the bounds it was added with. False, visiting
    // nothing, when a corner is not a finite point.
    template <class Visit>
    bool forEachNear(const btVector3& a, const btVector3& b, Visit&& visit) const;

private:
    struct Item {
        btVector3 lo, hi;
        btCollisionObject* object;
    };
    std::vector<Item> items_;  // by lo.x
    std::vector<Item> odd_;    // bounds that are not numbers
    btScalar widest_ = 0;      // the most any item spans along x
};

template <class BoundsOf>
bool SortedBounds::refresh(BoundsOf&& boundsOf) {
    if (!odd_.empty()) return false;
    widest_ = 0;
    for (Item& item : items_) {
        boundsOf(*item.object, item.lo, item.hi);
        // A sum of finite numbers is finite but where it runs past the largest float: only then, or
        // for a bound that is not a number, is each looked at.
        const btScalar sum = item.lo.x() + item.lo.y() + item.lo.z() + item.hi.x() + item.hi.y() + item.hi.z();
        if (!std::isfinite(sum))
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(item.lo[i]) || !std::isfinite(item.hi[i])) return false;
        widest_ = std::max(widest_, item.hi.x() - item.lo.x());
    }
    // By insertion: the bodies have moved by a step since they were last sorted.
    for (size_t i = 1; i < items_.size(); ++i) {
        if (!(items_[i].lo.x() < items_[i - 1].lo.x())) continue;  // in its place already
        Item item = items_[i];
        size_t j = i;
        for (; j > 0 && item.lo.x() < items_[j - 1].lo.x(); --j) items_[j] = items_[j - 1];
        items_[j] = item;
    }
    return true;
}

template <class Visit>
bool SortedBounds::forEachNear(const btVector3& a, const btVector3& b, Visit&& visit) const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(a[i]) || !std::isfinite(b[i])) return false;
    for (const Item& item : odd_) visit(*item.object, item.lo, item.hi);
    // An item starting further left than its widest span (and a metre for rounding) ends before x0.
    const btVector3 pad(kPad, kPad, kPad);
    btVector3 lo = a, hi = a;
    lo.setMin(b), hi.setMax(b);
    lo -= pad, hi += pad;
    btScalar start = lo.x() - widest_ - 1;
    auto it = std::lower_bound(items_.begin(), items_.end(), start,
                               [](const Item& item, btScalar x) { return item.lo.x() < x; });
    for (; it != items_.end() && it->lo.x() <= hi.x(); ++it)
        if (it->hi.x() >= lo.x() && it->lo.y() <= hi.y() && it->hi.y() >= lo.y() && it->lo.z() <= hi.z() &&
            it->hi.z() >= lo.z())
            visit(*it->object, it->lo, it->hi);
    return true;
}

}  // namespace kerb
