/*
 * Gathers figures about the traffic round the bus while a level runs, and writes them out as JSON
 * members. observe takes one frame at a time and adds to running totals; the near-car counts are
 * taken on each frame it accepts, the costlier ones only when detailed_ is set. For those, boxOf
 * turns colliders into footprints with a height range, overlap compares them, and the handles and
 * pairs kept from earlier frames tell new events from lasting ones. json only divides and formats
 * the totals.
 */
#include "app/traffic_figures.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/fixed_text.h"
#include "game/level/g_manager.h"
#include "game/radar/map_radar.h"
#include "game/stops/character_walk.h"
#include "game/traffic/move.h"
#include "game/traffic/navigation_script.h"
#include "game/traffic/navigation_script_1.h"
#include "game/traffic/pedestrian_movement.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace kerb::app {
namespace {

// A NavigationScript decides alone when present, even with an empty list; NavigationScript_1 is
// asked only in its absence.
bool hasRoute(const GameObject& car) {
    if (const auto* nav = car.getComponent<game::NavigationScript>()) return !nav->checkPoints.empty();
    if (const auto* nav = car.getComponent<game::NavigationScript_1>()) return !nav->checkPoints.empty();
    return false;
}

// Distance in x and z only, so a difference in height does not count.
float ground(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The spread of the box's corners along `axis` on the ground plane.
void project(const glm::vec3 (&c)[4], glm::vec2 axis, float& lo, float& hi) {
    // Starts from the first corner rather than from 0, which would stretch the range of a box that
    // lies wholly to one side of the origin.
    lo = hi = glm::dot(glm::vec2(c[0].x, c[0].z), axis);
    for (int i = 1; i < 4; ++i) {
        float p = glm::dot(glm::vec2(c[i].x, c[i].z), axis);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

}  // namespace

TrafficFigures::Box TrafficFigures::boxOf(const GameObject& object, const BoxCollider& collider) {
    const Transform& t = object.transform();
    const glm::vec3 h = collider.size * 0.5f, c = collider.center;
    Box b;
    // The corners go round the rectangle, so neighbours in the array share an edge. overlap relies
    // on this when it subtracts corner i from corner i + 1.
    const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) b.corner[i] = t.transformPoint(c + glm::vec3(corners[i].x * h.x, 0.0f, corners[i].y * h.z));
    b.bottom = t.transformPoint(c - glm::vec3(0, h.y, 0)).y;
    b.top = t.transformPoint(c + glm::vec3(0, h.y, 0)).y;
    // An object turned upside down gives its top face the lower height; overlap needs bottom <=
    // top.
    if (b.bottom > b.top) std::swap(b.bottom, b.top);
    return b;
}

// Boxes meet unless some axis separates them. The height test lets faces that just touch count as
// meeting, while on the ground touching edges count as apart: ranges 0 to 2 and 2 to 4 are
// separate, 0 to 2 and 1.9 to 3.9 are not.
bool TrafficFigures::overlap(const Box& a, const Box& b) {
    if (a.top < b.bottom || b.top < a.bottom) return false;
    // Separating axes on the ground plane: the edges of both boxes.
    for (const Box* box : {&a, &b})
        for (int i = 0; i < 2; ++i) {
            // Two edges a box are enough, as the other two are parallel to them. The axis is the
            // edge turned by a right angle.
            glm::vec3 e = box->corner[i + 1] - box->corner[i];
            glm::vec2 axis = glm::normalize(glm::vec2(-e.z, e.x));
            float alo, ahi, blo, bhi;
            project(a.corner, axis, alo, ahi);
            project(b.corner, axis, blo, bhi);
            if (ahi <= blo || bhi <= alo) return false;
        }
    return true;
}

void TrafficFigures::findSceneryOnce() {
    if (scanned_) return;
    // Set before the search, so the scan happens on the first detailed frame only and a city that
    // appears later is not picked up.
    scanned_ = true;
    if (GameObject* city = engine_.find("City")) {
        // Anything solid standing on the ground and taller than a person's knee: houses, towers, walls.
        for (BoxCollider* box : city->getComponentsInChildren<BoxCollider>()) {
            if (box->isTrigger) continue;
            Box b = boxOf(box->gameObject(), *box);
            // A box from 0 to 1.2 is too low to count, and one from 3 to 5 hangs above the ground.
            if (b.bottom < 1.0f && b.top > 1.5f) buildings_.push_back({box, &box->gameObject()});
        }
        if (GameObject* wall = city->findChild("Boundary")) {
            cityMin_ = cityMax_ = wall->child(0).transform().position();
            for (size_t i = 1; i < wall->childCount(); ++i) {
                glm::vec3 p = wall->child(i).transform().position();
                cityMin_ = glm::min(cityMin_, p);
                cityMax_ = glm::max(cityMax_, p);
            }
        }
    }
    for (const auto& root : engine_.roots()) {
        // Activity is not settled here; observe asks each walker on each frame.
        for (game::Move* m : root->getComponentsInChildren<game::Move>(true)) walkers_.emplace_back(&m->gameObject());
        for (game::Character_walk* w : root->getComponentsInChildren<game::Character_walk>(true))
            walkers_.emplace_back(&w->gameObject());
        for (game::Pedestrian_movement* p : root->getComponentsInChildren<game::Pedestrian_movement>(true))
            walkers_.emplace_back(&p->gameObject());
    }
}

bool TrafficFigures::insideBuilding(glm::vec3 point) const {
    for (const Solid& s : buildings_) {
        // In the collider's own space the box is aligned with the axes, so turned buildings need
        // no special case. A point exactly on a face is outside.
        glm::vec3 local = s.object->transform().inverseTransformPoint(point) - s.collider->center;
        glm::vec3 h = s.collider->size * 0.5f;
        if (std::fabs(local.x) < h.x && std::fabs(local.y) < h.y && std::fabs(local.z) < h.z) return true;
    }
    return false;
}

bool TrafficFigures::radarShowsNextStop() const {
    for (const game::RadarObject& entry : game::MApRadar::radarobjects()) {
        const GameObject* owner = entry.Owner.get();
        const Image* icon = entry.Icon.get();
        // Any entry with an active owner not tagged as traffic will do; the first whose icon lies
        // within its panel settles the answer.
        if (!owner || !icon || !owner->activeInHierarchy() || owner->compareTag("Traffic_Car")) continue;
        const GameObject* panel = icon->gameObject().parent();
        const UiRect* rect = panel ? panel->getComponent<UiRect>() : nullptr;
        if (!rect) continue;
        glm::vec3 d = icon->gameObject().transform().position() - panel->transform().position();
        // Measured from the panel's position, edge included: on a panel 200 wide, an offset of 100
        // counts and 101 does not.
        if (std::fabs(d.x) <= rect->size.x * 0.5f && std::fabs(d.y) <= rect->size.y * 0.5f) return true;
    }
    return false;
}

void TrafficFigures::observe(float step) {
    game::G_manager* level = game::G_manager::Instance().get();
    GameObject* bus = game::G_manager::car().get();
    // Paused or strongly slowed frames are left out altogether, time included, so they do not
    // dilute the rates.
    if (!level || !bus || engine_.clock().timeScale() < 0.5f) return;
    ++frames_;
    seconds_ += step;

    const glm::vec3 at = bus->transform().position();
    int near = 0;
    bool met = false;
    // Counting needs no order, and a timed run pays for what it costs.
    engine_.forEachWithTag("Traffic_Car", [&](const GameObject& car) {
        if (!hasRoute(car)) return;
        aliveSum_ += 1.0;
        float d = ground(car.transform().position(), at);
        if (d < kNear) ++near;
        if (d < kMet) met = true;
    });
    nearNow_ = near;
    nearSum_ += near;
    nearMax_ = std::max(nearMax_, near);
    if (!detailed_) return;

    // Unlike the count above, this list keeps cars without a route, so they take part in the
    // overlaps.
    std::vector<GameObject*> cars = engine_.findAllWithTag("Traffic_Car");
    findSceneryOnce();
    for (GameObject* car : cars)
        if (std::find(seen_.begin(), seen_.end(), Handle<GameObject>(car)) == seen_.end()) {
            // Remembered whatever script it has, so each car is judged once; only those with a
            // NavigationScript add to made_.
            seen_.emplace_back(car);
            if (car->getComponent<game::NavigationScript>()) ++made_;
        }
    std::erase_if(seen_, [](const Handle<GameObject>& h) { return !h; });
    // Time since a routed car was last within kMet; one meeting sets it back to 0, and the longest
    // stretch is kept.
    sinceMet_ = met ? 0.0 : sinceMet_ + step;
    longestUnmet_ = std::max(longestUnmet_, sinceMet_);

    // Overlaps: a pair counts once for each time it comes to overlap.
    auto boxesOf = [](const GameObject& vehicle) {
        std::vector<Box> out;
        // What the vehicle is made of, not the room that traffic keeps round it (another layer).
        for (const BoxCollider* box : vehicle.getComponentsInChildren<BoxCollider>())
            if (!box->isTrigger && box->gameObject().layer() == vehicle.layer()) out.push_back(boxOf(box->gameObject(), *box));
        return out;
    };
    auto meet = [](const std::vector<Box>& a, const std::vector<Box>& b) {
        for (const Box& x : a)
            for (const Box& y : b)
                if (overlap(x, y)) return true;
        return false;
    };
    std::vector<std::pair<GameObject*, std::vector<Box>>> boxes;
    for (GameObject* car : cars) boxes.emplace_back(car, boxesOf(*car));
    std::vector<std::pair<Handle<GameObject>, Handle<GameObject>>> touching;
    auto count = [&](GameObject* a, GameObject* b, int& counter) {
        // Pairs compare in order, so (a, b) is not found as (b, a); a lasting overlap is
        // recognised only while both cars keep their order in the list.
        std::pair<Handle<GameObject>, Handle<GameObject>> pair{a, b};
        touching.push_back(pair);
        if (std::find(touching_.begin(), touching_.end(), pair) == touching_.end()) ++counter;
    };
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size(); ++k)
            if (meet(boxes[i].second, boxes[k].second)) count(boxes[i].first, boxes[k].first, carCarOverlaps_);
    const std::vector<Box> busBoxes = boxesOf(*bus);
    bool busTouched = false;
    for (auto& [car, carBoxes] : boxes)
        if (meet(busBoxes, carBoxes)) {
            count(bus, car, carBusOverlaps_);
            busTouched = true;
        }
    // Replaced whole each frame, so pairs that parted are forgotten: overlapping on frames 1 and
    // 2, apart on 3 and overlapping on 4 counts as 2.
    touching_ = std::move(touching);
    // Adds the whole ground distance since the last detailed frame, whatever moved the bus.
    // busKnown_ holds this back on the first one, when there is no earlier position.
    if (busKnown_ && busTouched) busPushed_ += ground(at, busLast_);
    // Updated with or without contact; otherwise the next touch would add all the way driven since
    // the last one.
    busLast_ = at;
    busKnown_ = true;

    for (const Handle<GameObject>& w : walkers_) {
        const GameObject* walker = w.get();
        if (!walker || !walker->activeInHierarchy()) continue;
        glm::vec3 p = walker->transform().position();
        // Raised because a point level with the bottom of a building's box would fail the strict
        // test in insideBuilding.
        if (insideBuilding(p + glm::vec3(0.0f, 0.9f, 0.0f))) inBuilding_ += step;
        // Without a width in x there is no boundary to be outside of, and the check is skipped.
        if (cityMax_.x > cityMin_.x &&
            (p.x < cityMin_.x || p.x > cityMax_.x || p.z < cityMin_.z || p.z > cityMax_.z))
            outside_ += step;
    }

    // The radar matters while the bus is driven, not while a passenger boards.
    if (!level->isAnimation) {
        ++radarFrames_;
        if (radarShowsNextStop()) ++radarShown_;
    }
}

// Returns the members without the enclosing braces, which the caller has to add. Values go in
// unquoted, so each must be a number. Both divisions are guarded for a run with no frames; 30 cars
// made in 60 s give a rate of 0.5.
std::string TrafficFigures::json() const {
    auto member = [](const char* name, const std::string& value) { return std::string("\"") + name + "\": " + value; };
    double radar = radarFrames_ ? double(radarShown_) / double(radarFrames_) : 0.0;
    return member("cars_made_per_s", fixed(seconds_ > 0 ? made_ / seconds_ : 0.0, 2)) + ", " +
           member("near_mean", fixed(nearMean(), 2)) + ", " + member("near_max", std::to_string(nearMax_)) + ", " +
           member("longest_unmet_s", fixed(longestUnmet_, 1)) + ", " +
           member("car_car_overlaps", std::to_string(carCarOverlaps_)) + ", " +
           member("car_bus_overlaps", std::to_string(carBusOverlaps_)) + ", " +
           member("bus_pushed_m", fixed(busPushed_, 2)) + ", " + member("walker_in_building_s", fixed(inBuilding_, 1)) +
           ", " + member("walker_outside_s", fixed(outside_, 1)) + ", " + member("radar_next_stop", fixed(radar, 3));
}

}  // namespace kerb::app
