#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// The drop-off fade: when the scene arms it (both `isDropOnce` and `isAnimation`), it shows the last
// boarded passenger again behind a black screen and, two seconds later, lifts the screen and wakes that
// passenger's boarding component. Its flags are its own, not the level controller's.
class Gm : public Behaviour<Gm>, public ClassInstance<Gm> {
public:
    static constexpr const char* kType = "Gm";
    static void describe(Describe<Gm>& d);

    bool isAnimation = false;
    bool isDropOnce = false;
    bool isDropAnim = false;  // set when a drop-off fade ends

    void awake() override;
    void start() override;
    void update() override;
    void Dropdone();
};

}  // namespace kerb::game
