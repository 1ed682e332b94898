/*
 * Turns the state of the bus and of the stop sequence into three labels. Each label handle is
 * tested by itself, so a scene may leave one unset. Without a live bus the speed and gear labels
 * keep their last text, as the stop label does without a stop sequence.
 */
#include "game/level/driving_hud.h"

#include <algorithm>
#include <cmath>

#include "game/level/g_manager.h"
#include "game/stops/bus_stop.h"
#include "game/session/strings.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {

void DrivingHud::describe(Describe<DrivingHud>& d) {
    d.field("speed", &DrivingHud::speed).field("gear", &DrivingHud::gear).field("stopCount", &DrivingHud::stopCount);
}

// The sign goes before rounding, so -12.6 reads \"13\".
std::string DrivingHud::speedText(float kmh) { return std::to_string(int(std::lround(std::abs(kmh)))); }

std::string DrivingHud::stopText(const StringTable& strings, int open, int stops) {
    if (stops <= 0) return "";
    // Clamping comes before adding 1: with 4 stops, an open of 4 (past the last) still reads as
    // stop 4 of 4.
    return strings.format("hud.stop_of", {{"stop", std::to_string(std::clamp(open, 0, stops - 1) + 1)}, {"stops", std::to_string(stops)}});
}

void DrivingHud::update() {
    if (const GameObject* bus = G_manager::car().get()) {
        const BusController* drive = bus->getComponent<BusController>();
        const Rigidbody* body = bus->getComponent<Rigidbody>();
        // A missing controller counts as standing, which is why drive can be dereferenced for the
        // gear once standing is false.
        bool standing = !drive || !drive->enabled() || (body && body->isFrozen());
        if (Text* s = speed.get()) s->text = speedText(drive && !standing ? drive->speedKmh() : 0.0f);
        if (Text* g = gear.get()) g->text = standing ? "N" : drive->isReverse() ? "R" : "D";
    }
    if (Text* c = stopCount.get())
        if (const BusStop* stops = BusStop::Instance().get()) {
            // Formatted again only when the stop changes (the table of texts stays for the engine's life).
            StopLabel& l = stopLabel_.value;
            const StringTable& table = strings(engine());
            const int open = stops->current_point, total = int(stops->points.size());
            if (l.table != &table || l.open != open || l.total != total) l = {&table, open, total, stopText(table, open, total)};
            c->text = l.text;
        }
}

}  // namespace kerb::game
