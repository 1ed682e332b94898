/*
 * Switches one panel object on and off through two operations without parameters.
 */
#include "game/ads/hide_show_native.h"

#include "platform/core/game_object.h"

namespace kerb::game {

void hideShowNative::describe(Describe<hideShowNative>& d) {
    d.field("nativeadObject", &hideShowNative::nativeadObject)
        .op("show", &hideShowNative::show)
        .op("Hide", &hideShowNative::Hide)
        .contract([](const hideShowNative& h, ContractReport& report) {
            // Reported here because show and Hide use the handle without testing it.
            if (!h.nativeadObject) report.violation("nativeadObject is not set");
        });
}

void hideShowNative::show() { nativeadObject->setActive(true); }

void hideShowNative::Hide() { nativeadObject->setActive(false); }

}  // namespace kerb::game
