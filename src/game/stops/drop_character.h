#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class Animator;
}

namespace kerb::game {

// An alighting passenger: stands for a second after it appears, walks forward for six seconds and is removed.
class DropCharacter : public Behaviour<DropCharacter> {
public:
    static constexpr const char* kType = "DropCharacter";
    static void describe(Describe<DropCharacter>& d);

    float speed = 0.0f;  // "MoveSpeed" while walking

    void start() override;
    void update() override;
    void walk();

private:
    Handle<Animator> m_animator;
    bool m_isGrounded = false;
    bool isWalk = false;
};

}  // namespace kerb::game
