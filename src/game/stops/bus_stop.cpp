/*
 * Opens a level's stops one after another. A request is the pointEnable flag, which update()
 * consumes by activating the next point; earlier points are not closed here.
 */
#include "game/stops/bus_stop.h"

#include "platform/core/game_object.h"

namespace kerb::game {

void BusStop::describe(Describe<BusStop>& d) {
    d.field("points", &BusStop::points)
        .field("current_point", &BusStop::current_point)
        .field("pointEnable", &BusStop::pointEnable)
        .field("character", &BusStop::character)
        .contract([](const BusStop& b, ContractReport& r) {
            if (b.points.empty()) r.violation("BusStop points is empty");
            if (b.character.id.empty()) r.violation("BusStop character is not set");
            for (size_t i = 0; i < b.points.size(); ++i) {
                const GameObject* p = b.points[i].get();
                if (!p)
                    r.violation("BusStop points[" + std::to_string(i) + "] is not set");
                else if (p->activeSelf() != (i == 0))
                    r.violation("BusStop points[" + std::to_string(i) + "] " + p->path() +
                                (i == 0 ? " must be active: the first stop is open from the start"
                                        : " must be inactive: stops open one at a time"));
            }
        });
}

void BusStop::awake() { storeInstance(*this); }

void BusStop::start() { current_point = 0; }

void BusStop::update() {
    // Being a flag and not a count, several requests between two updates open one stop.
    if (!pointEnable) return;
    // Adding one on the left avoids subtracting from an unsigned size, which would wrap for an
    // empty list. With three points, index 2 is the last and nothing more opens.
    if (size_t(current_point) + 1 < points.size()) {
        character->setActive(true);
        ++current_point;
        points[size_t(current_point)]->setActive(true);
    }
    // Cleared even at the last stop, so a request there is dropped.
    pointEnable = false;
}

}  // namespace kerb::game
