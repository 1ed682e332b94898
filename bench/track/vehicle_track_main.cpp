// The vehicle test track: every bus of the garage through the same runs on a flat proving ground,
// printed as one table next to the garage's ratings. Not a timed benchmark: the figures are the
// simulation's own and the same on every machine.
//   build/kerb_vehicle_track
#include <cstdio>

#include "platform/core/log.h"
#include "game/level/level_table.h"
#include "game/vehicle/bus_preset.h"
#include "game/vehicle/bus_template.h"
#include "platform/vehicle/vehicle_track.h"

int main() {
    kerb::Log::setEcho(false);
    std::printf("%-4s %-16s %6s %6s %6s %6s %6s %7s %7s %6s %6s %6s %5s\n", "bus", "spd/hdl/acc", "top", "0-30",
                "0-50", "80-0", "pitch", "circ10", "circ40", "steer", "roll", "lat", "tips");
    std::printf("%-4s %-16s %6s %6s %6s %6s %6s %7s %7s %6s %6s %6s %5s\n", "", "(garage)", "km/h", "s", "s", "m",
                "deg", "m", "m", "s", "deg", "g", "");
    for (int bus = 0; bus < kerb::game::kBuses; ++bus) {
        kerb::VehicleTrack track;
        track.use(kerb::game::buildBusTemplate(track.engine(), bus, "Bus"));
        kerb::TrackFigures f = track.measure();
        kerb::game::BusPreset p = kerb::game::BusPreset::forBus(bus);
        char ratings[32];
        std::snprintf(ratings, sizeof ratings, "%.2f/%.2f/%.2f", p.speedRating, p.handlingRating, p.accelerationRating);
        std::printf("%-4d %-16s %6.1f %6.1f %6.1f %6.1f %6.1f %7.1f %7.1f %6.3f %6.1f %6.2f %5s\n", bus, ratings,
                    f.topSpeed, f.zeroTo30, f.zeroTo50, f.brake80, f.brakePitch, f.circle10, f.circle40,
                    f.steerResponse, f.peakRoll, f.peakLateralG, f.tipsAtTopSpeed ? "yes" : "no");
    }
}
