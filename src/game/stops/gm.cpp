#include "game/stops/gm.h"

#include <algorithm>
#include <cmath>

#include "game/stops/character_animation.h"
#include "platform/core/engine.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/image.h"

namespace kerb::game {
namespace {
constexpr float kRampShare = 0.1f;  // of the scaled step, per ramp value
constexpr float kDropDelay = 2.0f;

// The last value of the ramp 0, 0.1 s, 0.2 s, ... that does not exceed 1. A paused frame (s = 0) has
// the one value 0; the ramp then ends instead of repeating 0 forever.
float lastRampValue(float step) {
    double increment = double(kRampShare) * step;
    if (increment <= 0.0) return 0.0f;
    return float(std::min(1.0, std::floor(1.0 / increment) * increment));
}
}  // namespace

void Gm::describe(Describe<Gm>& d) {
    d.field("isAnimation", &Gm::isAnimation).field("isDropOnce", &Gm::isDropOnce).field("isDropAnim", &Gm::isDropAnim);
}

void Gm::awake() { storeInstance(*this); }

void Gm::start() {
    Gm& self = *Instance();
    self.isAnimation = false;
    self.isDropOnce = false;
    self.isDropAnim = false;
}

void Gm::update() {
    Gm& self = *Instance();
    if (!(self.isDropOnce && self.isAnimation)) return;
    Character_Animation& passenger = *Character_Animation::Instance();
    if (auto* mesh = passenger.gameObject().getComponentInChildren<SkinnedMeshRenderer>()) mesh->setEnabled(true);
    Image& fade = *passenger.fadingImage;
    fade.setEnabled(true);
    // Only the ramp's last value is ever drawn, and all its delayed calls fall due together, so one
    // colour and one call per frame do the same.
    fade.setColor({0.0f, 0.0f, 0.0f, lastRampValue(engine().clock().deltaTime())});
    invoke(&Gm::Dropdone, kDropDelay);
}

void Gm::Dropdone() {
    Character_Animation& passenger = *Character_Animation::Instance();
    passenger.fadingImage->setEnabled(false);
    passenger.setEnabled(true);
    Gm& self = *Instance();
    self.isDropAnim = true;
    self.isDropOnce = false;
}

}  // namespace kerb::game
