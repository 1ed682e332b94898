/*
 * Writes 0 to the animator's "speed" every frame, so a value set elsewhere does not last.
 */
#include "game/stops/idle_character.h"

#include "game/stops/figure_contract.h"
#include "platform/render/animator.h"

namespace kerb::game {

void Idle_character::describe(Describe<Idle_character>& d) {
    d.field("Idle_Animation", &Idle_character::Idle_Animation).contract([](const Idle_character& c, ContractReport& r) {
        // update() uses the animator without a null test, so this check is what catches an unset
        // one.
        checkFigureAnimator(r, "Idle_character", "Idle_Animation", c.Idle_Animation,
                            {{"speed", Animator::ParameterKind::Float}});
    });
}

void Idle_character::update() { Idle_Animation->setFloat("speed", 0.0f); }

}  // namespace kerb::game
