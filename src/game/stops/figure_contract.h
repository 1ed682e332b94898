/*
 * Gives the passenger figures one shared check of their animator, which reports problems to the
 * contract report instead of stopping at the first missing parameter.
 */
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/handle.h"
#include "platform/render/animator.h"

namespace kerb::game {

// The scene contract of a passenger figure's animator: set, and carrying the parameters the figure drives.
inline void checkFigureAnimator(ContractReport& r, std::string_view owner, std::string_view field,
                                const Handle<Animator>& animator,
                                const std::vector<std::pair<const char*, Animator::ParameterKind>>& parameters) {
    std::string where = std::string(owner) + " " + std::string(field);
    const Animator* a = animator.get();
    if (!a) {
        r.violation(where + " is not set");
        // Without an animator there are no parameters to ask about, so one report is enough.
        return;
    }
    // Every missing parameter gets its own report, such as: DropCharacter m_animator has no bool
    // parameter "Grounded". A wrong kind counts as missing.
    for (const auto& [name, kind] : parameters)
        if (!a->hasParameter(name, kind))
            r.violation(where + " has no " + (kind == Animator::ParameterKind::Bool ? "bool" : "float") +
                        " parameter \"" + name + "\"");
}

}  // namespace kerb::game
