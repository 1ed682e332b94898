/*
 * Drains the fuel slider and ends play from here when it is empty: the level controller only
 * supplies the reason text, while the panels and the clock are switched directly. A level that is
 * complete or completing is left alone.
 */
#include "game/level/energy_bar.h"

#include "game/level/g_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/slider.h"

namespace kerb::game {

void Energy_Bar::describe(Describe<Energy_Bar>& d) {
    d.field("energybar", &Energy_Bar::energybar)
        .field("levelfailed", &Energy_Bar::levelfailed)
        .field("gameplay", &Energy_Bar::gameplay)
        .field("chase_canvas", &Energy_Bar::chase_canvas)
        .contract([](const Energy_Bar& e, ContractReport& r) {
            if (e.energybar.id.empty()) r.violation("Energy_Bar energybar is not set");
            if (e.levelfailed.id.empty()) r.violation("Energy_Bar levelfailed is not set");
            if (e.gameplay.id.empty()) r.violation("Energy_Bar gameplay is not set");
            if (e.chase_canvas.id.empty()) r.violation("Energy_Bar chase_canvas is not set");
            if (const Slider* s = e.energybar.get(); s && s->minValue != 0.0f)
                r.violation("Energy_Bar energybar must have minimum 0, or the empty bar never fails the level");
        });
}

void Energy_Bar::update() {
    Slider& bar = *energybar;
    // One unit lasts energybartimer scaled seconds: at 200, a frame of 0.02 seconds takes off
    // 0.0001. The guard also keeps zero out of the division.
    if (energybartimer() > 0.0f) bar.setValue(bar.value() - engine().clock().deltaTime() / energybartimer());
    G_manager& level = *G_manager::Instance();
    // The exact comparison relies on the bar coming to rest at its minimum, which the contract
    // requires to be 0.
    if (bar.value() == 0.0f && !level.isComplete && !level.completionBegun()) {
        level.showFailure(G_manager::Failure::Fuel);
        gameplay->setActive(false);
        chase_canvas->setActive(false);
        engine().clock().setTimeScale(0.0f);
        levelfailed->setActive(true);
    }
}

}  // namespace kerb::game
