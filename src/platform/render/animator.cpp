/*
 * Stores named animation parameters and advances a normalised clip clock. The typed setters and
 * getters all convert to and from double and go through `write` and `read`, which first ask
 * `check` whether the name is listed for that kind. A failed check ends the call before `values_`
 * is touched, so the scene's name lists decide what can be stored. The clock in `update` is
 * independent of the parameters.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

const char* kindName(Animator::ParameterKind kind) {
    switch (kind) {
        case Animator::ParameterKind::Bool: return "bool";
        case Animator::ParameterKind::Float: return "float";
        case Animator::ParameterKind::Int: return "int";
        case Animator::ParameterKind::Trigger: return "trigger";
    }
    return "";
}

}  // namespace

void Animator::describe(Describe<Animator>& d) {
    d.field("boolParameters", &Animator::boolParameters)
        .field("floatParameters", &Animator::floatParameters)
        .field("intParameters", &Animator::intParameters)
        .field("triggerParameters", &Animator::triggerParameters)
        .field("clipLength", &Animator::clipLength)
        .field("loop", &Animator::loop)
        .contract([](const Animator& a, ContractReport& r) {
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is reported along with zero and negative lengths.
            if (!(a.clipLength > 0.0f)) r.violation("Animator clipLength must be positive");
        });
}

bool Animator::hasParameter(std::string_view name) const {
    return hasParameter(name, ParameterKind::Bool) || hasParameter(name, ParameterKind::Float) ||
           hasParameter(name, ParameterKind::Int) || hasParameter(name, ParameterKind::Trigger);
}

// The match is exact and limited to one kind: a name listed only in `floatParameters` is not found
// as a Bool. Bool needs no test of its own because its list is the starting choice.
bool Animator::hasParameter(std::string_view name, ParameterKind kind) const {
    const std::vector<std::string>* names = &boolParameters;
    if (kind == ParameterKind::Float) names = &floatParameters;
    if (kind == ParameterKind::Int) names = &intParameters;
    if (kind == ParameterKind::Trigger) names = &triggerParameters;
    return std::find(names->begin(), names->end(), name) != names->end();
}

void Animator::setBool(std::string_view name, bool value) { write(name, ParameterKind::Bool, value ? 1.0 : 0.0); }
void Animator::setFloat(std::string_view name, float value) { write(name, ParameterKind::Float, value); }
void Animator::setInteger(std::string_view name, int value) { write(name, ParameterKind::Int, value); }
// A trigger is stored as 1 and stays so until `resetTrigger` writes 0; `getTrigger` does not
// consume it.
void Animator::setTrigger(std::string_view name) { write(name, ParameterKind::Trigger, 1.0); }
void Animator::resetTrigger(std::string_view name) { write(name, ParameterKind::Trigger, 0.0); }
bool Animator::getBool(std::string_view name) const { return read(name, ParameterKind::Bool) != 0.0; }
float Animator::getFloat(std::string_view name) const { return float(read(name, ParameterKind::Float)); }
int Animator::getInteger(std::string_view name) const { return int(read(name, ParameterKind::Int)); }
bool Animator::getTrigger(std::string_view name) const { return read(name, ParameterKind::Trigger) != 0.0; }

void Animator::update() {
    // Leaves the clock where it is for a length that is zero, negative or NaN, which the division
    // below could not handle.
    if (!(clipLength > 0.0f)) return;
    float t = normalizedTime_ + engine().clock().deltaTime() / clipLength;
    // With a `clipLength` of 2 and a step of 0.5 s, `t` grows by 0.25. From 0.9 it reaches 1.15,
    // which becomes 0.15 when looping and 1 otherwise.
    normalizedTime_ = loop ? t - std::floor(t) : std::min(t, 1.0f);
}

bool Animator::check(std::string_view name, ParameterKind kind) const {
    if (hasParameter(name, kind)) return true;
    // A scene that lacks a parameter is a content fault: say so once, and leave the animation alone.
    std::string key = std::string(kindName(kind)) + " " + std::string(name);
    // `insert` reports whether the key was new, which limits the warning to one per animator. The
    // kind is part of the key, so "bool Open" and "float Open" are reported separately.
    // `reported_` is mutable because the const getters come through here too.
    if (reported_.insert(key).second)
        Log::warning("Animator on " + gameObject().path() + " has no " + kindName(kind) + " parameter \"" +
                  std::string(name) + "\"");
    return false;
}

double Animator::read(std::string_view name, ParameterKind kind) const {
    if (!check(name, kind)) return 0.0;
    // The map's transparent comparator lets a string_view be looked up without building a string;
    // only a first write has to make an owned key.
    auto it = values_.find(name);
    return it == values_.end() ? 0.0 : it->second;
}

void Animator::write(std::string_view name, ParameterKind kind, double value) {
    if (!check(name, kind)) return;
    auto it = values_.find(name);
    if (it == values_.end())
        values_.emplace(std::string(name), value);
    else
        it->second = value;
}

}  // namespace kerb
