#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "game/level/level_table.h"
#include "game/vehicle/bus_preset.h"
#include "game/vehicle/bus_template.h"
#include "platform/vehicle/vehicle_track.h"

namespace kerb::test {
namespace {

using game::BusPreset;  // the garage's buses, run on the engine's proving ground
using game::buildBusTemplate;
using game::kBuses;

// Every pair of buses: a higher rating must measure better (by `better`), equal ratings within 5 %.
void expectFollowsRating(const char* what, const std::vector<float>& figures, float BusPreset::*rating,
                         const std::function<bool(float, float)>& better) {
    for (int a = 0; a < kBuses; ++a)
        for (int b = 0; b < kBuses; ++b) {
            float ra = BusPreset::forBus(a).*rating, rb = BusPreset::forBus(b).*rating;
            float fa = figures[size_t(a)], fb = figures[size_t(b)];
            if (ra > rb) {
                EXPECT_TRUE(better(fa, fb)) << what << ": bus " << a << " (" << fa << ") should beat bus " << b << " ("
                                            << fb << ")";
            } else if (ra == rb) {
                EXPECT_NEAR(fa, fb, 0.05f * std::fabs(fb)) << what << ": buses " << a << " and " << b << " rate the same";
            }
        }
}

const auto kLess = [](float x, float y) { return x < y; };
const auto kMore = [](float x, float y) { return x > y; };

// All four buses on one track, one after the other, every run from a standstill with the input
// released, so no bus starts its timing already rolling from the one before.
TEST(VehicleTrack, TheBusesMeasureInTheOrderOfTheirRatings) {
    Log::clear();
    VehicleTrack track;
    std::vector<float> toFifty, top, circle, response;
    for (int bus = 0; bus < kBuses; ++bus) {
        track.use(buildBusTemplate(track.engine(), bus, "Bus" + std::to_string(bus)));
        VehicleTrack::Launch launch = track.launch();
        toFifty.push_back(launch.zeroTo50);
        top.push_back(launch.topSpeed);
        circle.push_back(track.turn(10.0f).circle);
        response.push_back(track.steerResponse(30.0f));
        EXPECT_NEAR(launch.topSpeed, BusPreset::forBus(bus).topSpeed, 2.0f) << "bus " << bus;
    }
    expectFollowsRating("0-50 km/h", toFifty, &BusPreset::accelerationRating, kLess);
    expectFollowsRating("top speed", top, &BusPreset::speedRating, kMore);
    expectFollowsRating("turning circle at 10 km/h", circle, &BusPreset::handlingRating, kLess);
    expectFollowsRating("steering response", response, &BusPreset::handlingRating, kLess);
    EXPECT_EQ(track.engine().errorCount(), 0);
}

// A 12-tonne bus: it stops in a real bus's distance with its nose dipping, leans a few degrees in a
// brisk corner without pulling anything like 1 g, and rolls over only when flung at full lock at speed.
TEST(VehicleTrack, EveryBusBrakesLeansAndGripsLikeATwelveTonneBus) {
    Log::clear();
    for (int bus = 0; bus < kBuses; ++bus) {
        VehicleTrack track;
        track.use(buildBusTemplate(track.engine(), bus, "Bus"));
        VehicleTrack::Stop stop = track.brake(80.0f);
        EXPECT_GT(stop.distance, 32.0f) << "bus " << bus;
        EXPECT_LT(stop.distance, 55.0f) << "bus " << bus;
        EXPECT_GT(stop.peakPitch, 0.4f) << "bus " << bus << ": the weight should go onto the front wheels";
        VehicleTrack::Turn turn = track.turn(40.0f);
        EXPECT_GT(turn.peakRoll, 2.5f) << "bus " << bus;
        EXPECT_LT(turn.peakRoll, 7.0f) << "bus " << bus;
        EXPECT_GT(turn.peakLateralG, 0.4f) << "bus " << bus;
        EXPECT_LT(turn.peakLateralG, 0.75f) << "bus " << bus;
        EXPECT_FALSE(track.tipsAtFullLock(40.0f)) << "bus " << bus;
        EXPECT_EQ(track.engine().errorCount(), 0);
    }
    VehicleTrack fastest;
    fastest.use(buildBusTemplate(fastest.engine(), kBuses - 1, "Bus"));
    EXPECT_TRUE(fastest.tipsAtFullLock(BusPreset::forBus(kBuses - 1).topSpeed - 2.0f));
}

}  // namespace
}  // namespace kerb::test
