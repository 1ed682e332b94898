/*
 * Keeps a row's widgets and the preference store in step. Each update() finds the table entry for
 * the key, reads the stored value and redraws the word, marks or slider from it, so a value
 * changed elsewhere shows at the next update. Presses and slider drags both end in store(), which
 * writes the value and applies the settings. A key with no entry in the table makes update() and
 * press() do nothing.
 */
#include "game/menu/settings_row.h"

#include <algorithm>
#include <cmath>

#include "game/menu/player_settings.h"
#include "game/menu/preferences.h"
#include "game/menu/settings_rows.h"
#include "game/session/strings.h"
#include "platform/core/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace kerb::game {
namespace {

const SettingsRowEntry* rowFor(const std::string& key) {
    for (const SettingsRowEntry& row : settingsRows())
        if (row.key == key) return &row;
    return nullptr;
}

}  // namespace

void SettingsRow::describe(Describe<SettingsRow>& d) {
    d.field("key", &SettingsRow::key)
        .field("valueText", &SettingsRow::valueText)
        .field("slider", &SettingsRow::slider)
        .field("marks", &SettingsRow::marks)
        .op("press", &SettingsRow::press)
        .contract([](const SettingsRow& r, ContractReport& report) {
            const SettingsRowEntry* row = rowFor(r.key);
            if (!row) {
                report.violation("SettingsRow key \"" + r.key + "\" is no row of the settings page");
                return;
            }
            // A choice needs a mark per choice and a toggle two; sliders and actions must have
            // none, so a stray mark is reported too.
            size_t needed = row->kind == SettingKind::Choice ? row->choices.size() : row->kind == SettingKind::Toggle ? 2 : 0;
            if (r.marks.size() != needed)
                report.violation("SettingsRow " + r.key + " needs " + std::to_string(needed) + " marks, has " +
                                 std::to_string(r.marks.size()));
            const bool wordless = row->kind == SettingKind::Choice || row->kind == SettingKind::Action;
            if (!wordless && !r.valueText) report.violation("SettingsRow " + r.key + " has no valueText");
            if (row->kind == SettingKind::Slider && !r.slider) report.violation("SettingsRow " + r.key + " has no slider");
        });
}

const SettingsRowEntry* SettingsRow::entry() const { return rowFor(key); }

void SettingsRow::update() {
    const SettingsRowEntry* row = entry();
    if (!row) return;
    const int value = settingValue(preferences(engine()), key);
    switch (row->kind) {
        case SettingKind::Toggle: {
            // On is whatever the row calls `high`, not simply 1: a row with low 1 and high 0 is on
            // at 0. Any other value shows as off.
            const bool on = value == row->high;
            if (Text* t = valueText.get()) t->text = strings(engine()).text(on ? kOn : kOff);
            if (marks.size() == 2) {
                marks[0]->setActive(on);
                marks[1]->setActive(!on);
            }
            break;
        }
        case SettingKind::Choice:
            // With low 50 and step 50, a stored 100 lights mark 1 alone; a value between steps
            // lights none.
            for (size_t i = 0; i < marks.size(); ++i) marks[i]->setActive(value == row->low + int(i) * row->step);
            break;
        case SettingKind::Slider: {
            Slider* s = slider.get();
            if (!s) break;
            // Rounded because the store holds whole numbers: a slider at 69.6 counts as 70.
            const int left = int(std::lround(s->value()));
            // A drag moved the slider off the value it was given: that is the player's new choice.
            if (shown_ >= 0 && left != shown_) store(std::clamp(left, row->low, row->high));
            // Read back after a possible store, so the slider and the figure show the clamped
            // value and the next update doesn't take the difference for a drag. Until the first
            // pass shown_ is -1, which keeps the slider's initial position from being stored as a
            // choice.
            shown_ = settingValue(preferences(engine()), key);
            s->setValue(float(shown_));
            if (Text* t = valueText.get()) t->text = std::to_string(shown_);
            break;
        }
        case SettingKind::Action: break;
    }
}

void SettingsRow::press(int option) {
    const SettingsRowEntry* row = entry();
    if (!row) return;
    const int value = settingValue(preferences(engine()), key);
    if (row->kind == SettingKind::Toggle) store(value == row->high ? row->low : row->high);
    // The sign is tested before the cast, since a negative option would turn into a huge size_t.
    if (row->kind == SettingKind::Choice && option >= 0 && size_t(option) < row->choices.size())
        store(row->low + option * row->step);
    if (row->kind == SettingKind::Action && row->sample) store(std::clamp(row->sample(engine()), row->low, row->high));
}

void SettingsRow::store(int value) {
    preferences(engine()).writeInt(key, value);
    applyPlayerSettings(engine());
}

}  // namespace kerb::game
