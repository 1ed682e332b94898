/*
 * Scrolls a list from an arrow button and places it once by the stored progress. Start arms a flag
 * that the first update consumes, and from then on only presses move the scrollbar. Both
 * directions share one routine, which takes a signed distance and the end at which its own arrow
 * must stop.
 */
#include "game/menu/scrollbar_incrementer.h"

#include <algorithm>
#include <array>

#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/scrollbar.h"

namespace kerb::game {
namespace {

// Where the list first stands for "LockLevel" 1 to 9; other values leave it where the scene put it.
constexpr std::array<float, 9> kProgressPositions{0.111f, 0.222f, 0.333f, 0.444f, 0.555f,
                                                  0.666f, 0.777f, 0.888f, 1.0f};

}  // namespace

void ScrollbarIncrementer::describe(Describe<ScrollbarIncrementer>& d) {
    d.field("Target", &ScrollbarIncrementer::Target)
        .field("TheOtherButton", &ScrollbarIncrementer::TheOtherButton)
        .field("Step", &ScrollbarIncrementer::Step)
        .op("Increment", &ScrollbarIncrementer::Increment)
        .op("Decrement", &ScrollbarIncrementer::Decrement)
        .contract([](const ScrollbarIncrementer& s, ContractReport& report) {
            // These checks match what a press requires, so a wrongly wired scene can be reported
            // before anyone presses the arrow.
            if (!s.Target) report.violation("Target is not set");
            if (!s.TheOtherButton) report.violation("TheOtherButton is not set");
            if (!s.gameObject().getComponent<Button>()) report.violation("its object has no Button (the arrow it scrolls with)");
        });
}

void ScrollbarIncrementer::awake() { storeInstance(*this); }

void ScrollbarIncrementer::start() { isCallOnce = true; }

void ScrollbarIncrementer::update() {
    if (!isCallOnce) return;
    // Cleared first: a scene without its scrollbar reports that once, not on every frame.
    isCallOnce = false;
    // Level 3 reads entry 2 and puts the list at 0.333; 0 or 10 falls outside the table and moves
    // nothing.
    int lockLevel = preferences(engine()).readInt(PrefKeys::LockLevel);
    if (lockLevel >= 1 && lockLevel <= int(kProgressPositions.size()))
        Target->setValue(std::clamp(kProgressPositions[size_t(lockLevel - 1)], 0.0f, 1.0f));
}

void ScrollbarIncrementer::Increment() { scroll(Step, 1.0f); }

void ScrollbarIncrementer::Decrement() { scroll(-Step, 0.0f); }

void ScrollbarIncrementer::scroll(float delta, float end) {
    // Everything is checked before the list moves, so a failed press changes neither the scrollbar
    // nor the arrows.
    if (!Target || !TheOtherButton) throw EngineError("Setup ScrollbarIncrementer first!");
    Button* own = gameObject().getComponent<Button>();
    if (!own) throw EngineError("ScrollbarIncrementer needs a Button on its own object");
    Target->setValue(std::clamp(Target->value() + delta, 0.0f, 1.0f));
    // The exact comparison relies on the clamp: from 0.888 a step of 0.118 would reach 1.006, is
    // cut to exactly 1, and so matches the end.
    own->interactable = Target->value() != end;
    TheOtherButton->interactable = true;
}

}  // namespace kerb::game
