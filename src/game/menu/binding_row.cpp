/*
 * Runs one row of key and gamepad bindings as a small state machine driven by update(). listen()
 * records the awaited slot and the current frame; later frames poll the input until a press is
 * stored through the control settings or the wait is dropped. The labels are then rewritten from
 * the input's current bindings, so the row keeps no copy of them.
 */
#include "game/menu/binding_row.h"

#include "game/menu/control_settings.h"
#include "game/menu/preferences.h"
#include "platform/core/engine.h"
#include "platform/core/string_table.h"
#include "platform/input/input_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace kerb::game {

void BindingRow::describe(Describe<BindingRow>& d) {
    d.field("action", &BindingRow::action).field("slotTexts", &BindingRow::slotTexts).op("listen", &BindingRow::listen)
        .contract([](const BindingRow& r, ContractReport& report) {
            if (r.action < 0 || r.action >= int(Action::Count))
                report.violation("BindingRow action " + std::to_string(r.action) + " is no action");
            if (r.slotTexts.size() != size_t(kPadSlot + 1)) report.violation("BindingRow needs 3 slotTexts");
        });
}

void BindingRow::listen(int slot) {
    if (slot < 0 || slot > kPadSlot) return;
    waiting_ = slot;
    waitingFrom_ = engine().clock().frameCount();
}

// A row hidden in the middle of a wait must not resume it and catch a stray press when shown
// again.
void BindingRow::onDisable() { waiting_ = -1; }

void BindingRow::update() {
    InputSystem* input = engine().system<InputSystem>();
    if (!input || action < 0 || action >= int(Action::Count)) return;
    const Action bound = Action(action);
    // A wait begun in frame 10 first looks at input in frame 11.
    if (waiting_ >= 0 && engine().clock().frameCount() > waitingFrom_) {
        std::optional<Key> key = input->anyKeyPressed();
        // Tested before the kind of slot, so Escape ends a wait for a gamepad button too.
        if (key == Key::Escape) {
            waiting_ = -1;
        } else if (waiting_ == kPadSlot) {
            if (std::optional<PadButton> button = input->anyPadButtonPressed()) {
                storePadBinding(preferences(engine()), *input, bound, *button);
                waiting_ = -1;
            }
        } else if (key) {
            // Key::Count means no key, so Backspace empties the slot and cannot itself be bound
            // here.
            storeKeyBinding(preferences(engine()), *input, bound, waiting_, *key == Key::Backspace ? Key::Count : *key);
            waiting_ = -1;
        }
    }
    if (waiting_ >= 0)
        if (UiSystem* ui = engine().system<UiSystem>()) ui->focus().hold();
    // Refreshed every frame, so a key that another row takes away also changes here, with no
    // message between rows.
    for (int slot = 0; slot <= kPadSlot && size_t(slot) < slotTexts.size(); ++slot) {
        Text* t = slotTexts[size_t(slot)].get();
        if (!t) continue;
        if (slot == waiting_) {
            const char* waiting = slot == kPadSlot ? kWaitingForButton : kWaitingForKey;
            const StringTable* strings = engine().system<StringTable>();
            // Without a string table the label shows the table key itself.
            t->text = strings ? strings->text(waiting) : waiting;
            continue;
        }
        std::string_view name = slot == kPadSlot ? padButtonName(input->padBinding(bound)) : keyName(input->keyBinding(bound, slot));
        t->text = name.empty() ? kNone : std::string(name);
    }
}

}  // namespace kerb::game
