#include "game/vehicle/follow_car.h"

#include "platform/core/engine.h"

namespace kerb::game {

void followCar::describe(Describe<followCar>& d) {
    d.field("offset", &followCar::offset).contract([](const followCar& f, ContractReport& r) {
        // It looks the bus up when it first runs, so it must wait until the bus is spawned.
        if (f.enabled()) r.violation("followCar must start disabled; the level controller enables it after spawning the bus");
    });
}

void followCar::start() { target = engine().findWithTag("Player"); }

void followCar::lateUpdate() { transform().setPosition(target->transform().position() + offset); }

}  // namespace kerb::game
