/*
 * Walks a figure along world X in fixed physics steps and wraps it back at the end, using its own
 * x as the position that counts.
 */
#include "game/stops/character_walk.h"

#include "game/stops/figure_contract.h"
#include "platform/core/game_object.h"
#include "platform/render/animator.h"

namespace kerb::game {
namespace {
constexpr float kStep = 0.01f;  // world units per physics step
constexpr float kEndX = 80.0f;
// One lap after the wrap covers 15 units, about 1500 physics steps at 0.01 each.
constexpr float kRestartX = 65.0f;
}  // namespace

void Character_walk::describe(Describe<Character_walk>& d) {
    d.field("walk_Animation", &Character_walk::walk_Animation).contract([](const Character_walk& c, ContractReport& r) {
        checkFigureAnimator(r, "Character_walk", "walk_Animation", c.walk_Animation,
                            {{"Grounded", Animator::ParameterKind::Bool}});
    });
}

// The first lap begins wherever the scene placed the figure, which may be outside 65 to 80.
void Character_walk::start() { x = transform().position().x; }

void Character_walk::fixedUpdate() {
    walk_Animation->setBool("Grounded", true);
    if (x < kEndX) {
        x += kStep;
        // Y and Z are read afresh each step, so height or sideways changes made elsewhere survive;
        // a change to X would be overwritten.
        glm::vec3 p = transform().position();
        transform().setPosition({x, p.y, p.z});
    } else {
        // Nothing moves in this step. The next one places the figure at 65.01.
        x = kRestartX;
    }
}

}  // namespace kerb::game
