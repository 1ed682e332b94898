/*
 * Enables the linked animator on entry; what entered is not checked, and another entry merely
 * enables it again.
 */
#include "game/level/barrier.h"

#include "platform/render/animator.h"

namespace kerb::game {

void Barrier::describe(Describe<Barrier>& d) {
    d.field("barier", &Barrier::barier).contract([](const Barrier& b, ContractReport& r) {
        if (b.barier.id.empty()) r.violation("Barrier barier is not set");
    });
}

void Barrier::onTriggerEnter(Component&) { barier->setEnabled(true); }

}  // namespace kerb::game
