#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class Animator;
}

namespace kerb::game {

// A figure that stands still: its animator's "speed" is held at 0.
class Idle_character : public Behaviour<Idle_character> {
public:
    static constexpr const char* kType = "Idle_character";
    static void describe(Describe<Idle_character>& d);

    void update() override;

private:
    Handle<Animator> Idle_Animation;
};

}  // namespace kerb::game
