#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb::game {

// The level's stops in serving order. The scene has stop point 0 active and the others inactive; each time
// a boarding passenger reaches the bus, the next stop point (with its bay) is opened.
class BusStop : public Behaviour<BusStop>, public ClassInstance<BusStop> {
public:
    static constexpr const char* kType = "BusStop";
    static void describe(Describe<BusStop>& d);

    std::vector<Handle<GameObject>> points;
    int current_point = 0;    // the stop point opened last
    bool pointEnable = false;  // request to open the next stop point
    Handle<GameObject> character;  // shown again at every advance

    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace kerb::game
