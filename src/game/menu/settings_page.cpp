/*
 * Shows one settings section and its tab mark by walking the whole list and hiding the others, so
 * no record of the previous section is needed. The contract checks the list sizes and entries that
 * this walk depends on.
 */
#include "game/menu/settings_page.h"

#include "game/menu/settings_rows.h"
#include "platform/core/game_object.h"

namespace kerb::game {

void SettingsPage::describe(Describe<SettingsPage>& d) {
    d.field("sections", &SettingsPage::sections)
        .field("tabMarks", &SettingsPage::tabMarks)
        .op("showSection", &SettingsPage::showSection)
        .contract([](const SettingsPage& p, ContractReport& report) {
            if (p.sections.size() != size_t(kSettingsSections) || p.tabMarks.size() != size_t(kSettingsSections))
                report.violation("SettingsPage needs " + std::to_string(kSettingsSections) + " sections and tab marks");
            for (const auto& list : {p.sections, p.tabMarks})
                for (const auto& o : list)
                    if (!o) report.violation("SettingsPage has an entry that is not set");
        });
}

void SettingsPage::showSection(int section) {
    // A bad index keeps the present section: with 4 sections, -1 and 4 are both ignored.
    if (section < 0 || size_t(section) >= sections.size()) return;
    for (size_t i = 0; i < sections.size(); ++i) {
        sections[i]->setActive(int(i) == section);
        // A shorter mark list is tolerated; the extra sections just have no mark.
        if (i < tabMarks.size()) tabMarks[i]->setActive(int(i) == section);
    }
}

}  // namespace kerb::game
