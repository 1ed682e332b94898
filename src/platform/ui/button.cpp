/*
 * Turns the names in each `onClick` entry into a component and an operation, then runs it. The
 * scene contract and click() share one lookup, so both report an entry that cannot run in the same
 * words; the contract also compares the entry's argument with what the operation takes. Nothing is
 * kept between clicks: every click looks its targets up again.
 */
#include "platform/ui/button.h"

#include "platform/core/engine_error.h"
#include "platform/core/game_object.h"

namespace kerb {
namespace {

struct Resolved {
    // Both pointers are set exactly when `error` is empty, so callers look at `error` before they
    // use them.
    Component* component = nullptr;
    const OperationInfo* operation = nullptr;
    std::string error;  // why the entry cannot run, when it cannot
};

// Counts from 1 for the reader: index 0 calling Door.open with argument 3 reads "onClick entry 1
// (Door.open(3))".
std::string entryName(size_t index, const ControlCall& call) {
    std::string s = "onClick entry " + std::to_string(index + 1) + " (" + call.component + "." + call.operation;
    if (call.hasArgument) s += "(" + std::to_string(call.argument) + ")";
    return s + ")";
}

Resolved resolve(size_t index, const ControlCall& call) {
    Resolved r;
    GameObject* target = call.target.get();
    // The handle gives null for an unset target and for a destroyed one; the id it still holds
    // tells the two apart.
    if (!target) {
        r.error = entryName(index, call) + (call.target.id.empty() ? ": its target object is not set"
                                                                    : ": its target object was destroyed");
        return r;
    }
    r.component = target->getComponent(call.component);
    if (!r.component) {
        r.error = entryName(index, call) + ": " + target->path() + " has no " + call.component;
        return r;
    }
    r.operation = r.component->type().operation(call.operation);
    if (!r.operation) r.error = entryName(index, call) + ": " + call.component + " has no operation " + call.operation;
    return r;
}

}  // namespace

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable)
        .field("focusable", &Button::focusable)
        .field("back", &Button::back)
        .field("onClick", &Button::onClick)
        .contract([](const Button& b, ContractReport& report) {
            for (size_t i = 0; i < b.onClick.size(); ++i) {
                const ControlCall& call = b.onClick[i];
                Resolved r = resolve(i, call);
                if (!r.error.empty())
                    report.violation(r.error);
                else if (r.operation->takesInt != call.hasArgument)
                    report.violation(entryName(i, call) + (r.operation->takesInt ? ": the operation takes an int argument and none is given"
                                                                                 : ": the operation takes no argument"));
            }
        });
}

bool Button::pressable() const { return interactable && isActiveAndEnabled(); }

void Button::click() {
    std::string failures;
    // A copy: an operation may change this button's list.
    std::vector<ControlCall> calls = onClick;
    for (size_t i = 0; i < calls.size(); ++i) {
        // Looked up just before its call, not all up front, so that an entry sees what the earlier
        // ones changed.
        Resolved r = resolve(i, calls[i]);
        try {
            // Thrown only to reach the handler below, which gathers lookup errors and errors
            // raised by the operation alike.
            if (!r.error.empty()) throw EngineError(r.error);
            r.operation->call(*r.component, calls[i].hasArgument ? calls[i].argument : 0);
        } catch (const EngineError& e) {
            // Only an EngineError is gathered; an exception of another type leaves click() at once
            // and the remaining entries do not run.
            if (!failures.empty()) failures += "; ";
            // A lookup error already starts with the entry's name; an error from the operation
            // needs it put in front.
            failures += r.error.empty() ? entryName(i, calls[i]) + ": " + e.what() : std::string(e.what());
        }
    }
    if (!failures.empty()) throw EngineError(failures);
}

}  // namespace kerb
