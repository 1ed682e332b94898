#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// Slides a marker arrow down by 0.01 per physics step through the world heights 2.2 to 1.2, then
// jumps back to the top, again and again. The band is absolute height, wherever the arrow is placed.
class Arrow_Updown : public Behaviour<Arrow_Updown> {
public:
    static constexpr const char* kType = "Arrow_Updown";

    void start() override;
    void fixedUpdate() override;

private:
    float y = 0.0f;  // the height this component drives the arrow to
};

}  // namespace kerb::game
