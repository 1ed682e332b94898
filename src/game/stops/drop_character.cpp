/*
 * Times a passenger's exit with two delayed calls: start() schedules walk(), which sets the
 * animator, opens the gate in update() and schedules the object's removal.
 */
#include "game/stops/drop_character.h"

#include "game/stops/figure_contract.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"

namespace kerb::game {
namespace {
constexpr float kWaitBeforeWalk = 1.0f;
constexpr float kWalkSeconds = 6.0f;
constexpr float kWalkSpeed = 0.4f;  // units per scaled second
}  // namespace

void DropCharacter::describe(Describe<DropCharacter>& d) {
    d.field("m_animator", &DropCharacter::m_animator)
        .field("speed", &DropCharacter::speed)
        .contract([](const DropCharacter& c, ContractReport& r) {
            checkFigureAnimator(r, "DropCharacter", "m_animator", c.m_animator,
                                {{"Grounded", Animator::ParameterKind::Bool}, {"MoveSpeed", Animator::ParameterKind::Float}});
        });
}

void DropCharacter::start() {
    m_isGrounded = true;
    invoke(&DropCharacter::walk, kWaitBeforeWalk);
}

void DropCharacter::walk() {
    m_isGrounded = true;
    m_animator->setBool("Grounded", true);
    m_animator->setFloat("MoveSpeed", speed);
    isWalk = true;
    // The six seconds count from the start of the walk, so the object goes about seven seconds
    // after start().
    invoke([this] { engine().destroy(gameObject()); }, kWalkSeconds);
}

void DropCharacter::update() {
    // Until walk() has run the figure holds its place.
    if (!isWalk) return;
    // At 0.4 units per second for six seconds, the figure covers about 2.4 units along its own
    // forward direction.
    transform().translate(transform().forward() * (kWalkSpeed * engine().clock().deltaTime()));
}

}  // namespace kerb::game
