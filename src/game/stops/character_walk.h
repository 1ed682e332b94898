#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class Animator;
}

namespace kerb::game {

// A pacing walker: moves along world X by 0.01 every physics step up to X 80, then starts again at 65.
class Character_walk : public Behaviour<Character_walk> {
public:
    static constexpr const char* kType = "Character_walk";
    static void describe(Describe<Character_walk>& d);

    void start() override;
    void fixedUpdate() override;

private:
    float x = 0.0f;
    Handle<Animator> walk_Animation;
};

}  // namespace kerb::game
