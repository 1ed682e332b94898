/*
 * Looks up a bus's driving figures in a compile-time table by clamped number: -1 reads row 0, 9
 * reads row 3.
 */
#include "platform/vehicle/bus_preset.h"

#include <algorithm>

namespace kerb {

BusPreset BusPreset::forBus(int bus) {
    // Rows fill the struct's fields by position, so the two must keep the same order.
    static constexpr BusPreset kPresets[kBuses] = {
        {70.0f, 1400.0f, 5.4f, 36.0f, 6.0f, 60.0f, 9000.0f, 12000.0f},
        {80.0f, 1300.0f, 5.0f, 37.0f, 6.0f, 65.0f, 9500.0f, 11800.0f},
        {92.0f, 1400.0f, 4.5f, 37.0f, 5.5f, 70.0f, 10000.0f, 11500.0f},
        {105.0f, 1700.0f, 4.0f, 38.0f, 5.0f, 75.0f, 10500.0f, 11200.0f},
    };
    return kPresets[std::clamp(bus, 0, kBuses - 1)];
}

}  // namespace kerb
