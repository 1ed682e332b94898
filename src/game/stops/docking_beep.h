#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class AudioSource;
}

namespace kerb::game {

struct BayAlignment;

// Docking by ear. Within the ParkingGuide's reach of the open bay (the guide on the same object), `beep`
// repeats on `sound`, faster as the bus nears the ideal spot, panned toward the side the bus must move to;
// once the bus stands on the spot the guide calls "HOLD STILL", `sound` plays its own (looping) clip, a
// steady tone. The "DockingBeep" setting turns it on (1) or off (0), or on in level 1 only (2, and what a
// key never written means).
class DockingBeep : public Behaviour<DockingBeep> {
public:
    static constexpr const char* kType = "DockingBeep";
    static void describe(Describe<DockingBeep>& d);

    Handle<AudioSource> sound;
    AssetRef beep{"parking_beep.wav"};
    float slowestInterval = 1.0f;  // seconds between beeps at the edge of the guide's reach
    float fastestInterval = 0.15f;  // seconds between beeps right beside the spot
    float fullPanAcross = 1.5f;     // metres off the centre line that pan the beep fully to one side

    void start() override;
    void lateUpdate() override;

    // Seconds between beeps and their pan (-1 left .. 1 right) for a bus standing at `a`.
    float interval(const BayAlignment& a) const;
    float pan(const BayAlignment& a) const;
    bool on() const { return on_; }

private:
    void quiet();
    bool on_ = false;
    float sinceBeep_ = 0.0f;
};

}  // namespace kerb::game
