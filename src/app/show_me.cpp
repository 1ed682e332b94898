#include "app/show_me.h"

#include "app/autopilot.h"
#include "app/level_watch.h"
#include "game/level/g_manager.h"
#include "game/stops/stop_score.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"

namespace kerb::app {
namespace {

constexpr Key kShowMeKey = Key::H;

// The player reached for a control this frame: any key but the one that asks, a gamepad button, a finger.
bool touched(const InputSystem& input) {
    InputSystem::Frame f = input.frame();
    uint64_t keys = f.keysPressed & ~(uint64_t(1) << size_t(kShowMeKey));
    return keys != 0 || f.padPressed != 0 || !input.touches().empty();
}

}  // namespace

ShowMe::ShowMe(Engine& engine) : engine_(engine) {}

ShowMe::~ShowMe() = default;

void ShowMe::endFrame() {
    game::G_manager* level = game::G_manager::Instance().get();
    if (level != level_.get()) {
        autopilot_.reset();
        level_ = level;
    }
    const InputSystem* input = engine_.system<InputSystem>();
    if (!level || !input) return;
    if (!autopilot_ && input->keyPressed(kShowMeKey) && level->gamePlay && level->gamePlay->activeInHierarchy())
        level->ShowMe();
    game::StopScore* score = level->gameObject().getComponent<game::StopScore>();
    if (level->showMeAsked) {
        level->showMeAsked = false;
        if (!autopilot_ && score) {
            score->markShown();
            cardsAtStart_ = score->cards().size();
            autopilot_ = std::make_unique<Autopilot>(engine_);
            return;  // the press that asked is no touch
        }
    }
    if (!autopilot_) return;
    LevelWatch watch;
    bool served = !score || score->cards().size() > cardsAtStart_;
    if (served || touched(*input) || watch.outcome() != LevelWatch::Outcome::Running) {
        autopilot_.reset();  // hands the controls back
        return;
    }
    autopilot_->drive();
}

}  // namespace kerb::app
