/*
 * Passes gear toggles to the bus and polls its direction every frame, so the indicators also
 * follow reverse engaged by the brake.
 */
#include "platform/vehicle/gear_button.h"

#include "platform/core/engine.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb {
namespace {

void show(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get(); o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

void GearButton::describe(Describe<GearButton>& d) {
    d.field("bus", &GearButton::bus)
        .field("driveIndicator", &GearButton::driveIndicator)
        .field("reverseIndicator", &GearButton::reverseIndicator)
        .op("ToggleGear", &GearButton::ToggleGear);
}

BusController* GearButton::controller() { return bus.get(); }

void GearButton::ToggleGear() {
    // The method can be called by name, so it checks the enabled state itself.
    if (!isActiveAndEnabled()) return;
    if (BusController* c = controller()) c->ToggleGear();
}

void GearButton::update() {
    BusController* c = controller();
    // With no bus set, the drive indicator shows.
    bool reverse = c && c->isReverse();
    show(driveIndicator, !reverse);
    show(reverseIndicator, reverse);
}

}  // namespace kerb
