#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

class BusController;

// The on-screen gear button: ToggleGear (its button's on-click entry) switches the bus between drive
// and reverse. The bus is `bus`, or the controller on the active object tagged "Player" (the spawned
// bus). `driveIndicator` and `reverseIndicator`, when set, are shown for the gear in use. A disabled
// gear button does nothing.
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

private:
    Handle<BusController> spawned_;  // found on the "Player", looked for again once it is gone
};

}  // namespace kerb
