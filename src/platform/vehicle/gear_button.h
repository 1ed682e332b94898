#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

class BusController;

// The on-screen gear button: ToggleGear (its button's on-click entry) switches the bus between drive
// and reverse. The bus is `bus`, which the game sets (the level start gives it the spawned bus's
// controller). `driveIndicator` and `reverseIndicator`, when set, are shown for the gear in use. A
// disabled gear button does nothing.
class GearButton : public Behaviour<GearButton> {
public:
    static constexpr const char* kType = "GearButton";
    static void describe(Describe<GearButton>& d);

    Handle<BusController> bus;
    Handle<GameObject> driveIndicator;
    Handle<GameObject> reverseIndicator;

    void ToggleGear();
    BusController* controller();

    void update() override;
};

}  // namespace kerb
