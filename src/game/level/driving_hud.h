#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/fresh_on_copy.h"

namespace kerb {
class StringTable;
class Text;
}

namespace kerb::game {

// The readings of the in-play overlay that the level controller does not keep: the bus's speed in
// km/h, its gear (D drive, R reverse, N while it stands frozen or its controller is off) and which stop
// of the level is open ("STOP 2 OF 4"). Refreshed every frame from the spawned bus and the stop sequence.
class DrivingHud : public Behaviour<DrivingHud> {
public:
    static constexpr const char* kType = "DrivingHud";
    static void describe(Describe<DrivingHud>& d);

    Handle<Text> speed;
    Handle<Text> gear;
    Handle<Text> stopCount;

    void update() override;

    // What the labels read: the speed in whole km/h, either way; stop `open` (0-based) of `stops`.
    static std::string speedText(float kmh);
    static std::string stopText(const StringTable& strings, int open, int stops);

private:
    struct StopLabel {
        const StringTable* table = nullptr;
        int open = -1, total = -1;
        std::string text;
    };
    FreshOnCopy<StopLabel> stopLabel_;  // the stop's text as last formatted
};

}  // namespace kerb::game
