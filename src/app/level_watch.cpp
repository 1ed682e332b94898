/*
 * Judges a run by polling the current G_manager after each frame. observe carries state from frame
 * to frame to count stops, while outcome and timeLeft read the manager afresh; with no active
 * manager they answer Running and 0.
 */
#include "app/level_watch.h"

#include <algorithm>

#include "game/level/g_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace kerb::app {

game::G_manager* LevelWatch::level() const {
    game::G_manager* g = game::G_manager::Instance().get();
    return g && g->gameObject().activeInHierarchy() ? g : nullptr;
}

void LevelWatch::observe() {
    game::G_manager* g = level();
    if (!g) return;
    if (g != watched_.get()) {
        watched_ = g;
        boarding_ = false;
        stopsServed_ = 0;
    }
    // Serving a stop raises the boarding flag; the passenger clears it on arrival.
    if (g->isAnimation && !boarding_) ++stopsServed_;
    // Kept for the next frame, because only a change from false to true counts: false, true, true,
    // false, true over five frames gives 2 stops.
    boarding_ = g->isAnimation;
}

LevelWatch::Outcome LevelWatch::outcome() const {
    const game::G_manager* g = level();
    if (!g) return Outcome::Running;
    if (g->completionBegun() && !g->iscallonce) return Outcome::Completed;
    const GameObject* failed = g->levelfailed_panel.get();
    if (failed && failed->activeInHierarchy()) return Outcome::Failed;
    return Outcome::Running;
}

int LevelWatch::timeLeft() const {
    const game::G_manager* g = level();
    // The cast drops the fraction: 12.9 gives 12, and -3.2 gives -3, which is raised to 0.
    return g ? std::max(0, int(g->set_time)) : 0;
}

bool LevelWatch::behindObjectives(const game::G_manager& level) {
    const GameObject* objectives = level.objectives.get();
    return objectives && objectives->activeSelf() && game::G_manager::car();
}

void LevelWatch::dismissObjectives(Engine& engine, game::G_manager& level) {
    UiSystem* ui = engine.system<UiSystem>();
    if (ui && level.objectives)
        for (Button* b : level.objectives->getComponentsInChildren<Button>())
            for (const ControlCall& call : b->onClick)
                if (b->pressable() && call.component == game::G_manager::kType && call.operation == "SkipObjectives") {
                    // Going through the interface lets its click listener hear the click;
                    // returning at once keeps the panel from being dismissed twice.
                    ui->click(*b);
                    return;
                }
    level.SkipObjectives();
}

}  // namespace kerb::app
