#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class Animator;
}

namespace kerb::game {

// A barrier trigger: the first thing that enters starts the barrier's animation, which then keeps running.
class Barrier : public Behaviour<Barrier> {
public:
    static constexpr const char* kType = "Barrier";
    static void describe(Describe<Barrier>& d);

    Handle<Animator> barier;

    void onTriggerEnter(Component& other) override;
};

}  // namespace kerb::game
