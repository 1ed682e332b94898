#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb {

// Animation parameters and a simple clock. The parameters an animator has are scene fields, one name
// list per kind, so the content check can verify the parameters a component relies on. Setting or
// reading a parameter it does not have (or of another kind) logs one line per animator and parameter
// and does nothing (reads give 0 / false).
//
// Each time it is enabled, `normalizedTime` starts at 0 and runs to 1 over `clipLength` scaled seconds,
// then holds at 1, or wraps when `loop` is set (barriers, markers). A disabled animator holds.
class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* kType = "Animator";
    static void describe(Describe<Animator>& d);

    enum class ParameterKind { Bool, Float, Int, Trigger };

    std::vector<std::string> boolParameters;
    std::vector<std::string> floatParameters;
    std::vector<std::string> intParameters;
    std::vector<std::string> triggerParameters;
    float clipLength = 1.0f;
    bool loop = false;

    bool hasParameter(std::string_view name) const;
    bool hasParameter(std::string_view name, ParameterKind kind) const;

    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getTrigger(std::string_view name) const;

    float normalizedTime() const { return normalizedTime_; }

    void onEnable() override { normalizedTime_ = 0.0f; }
    void update() override;

private:
    bool check(std::string_view name, ParameterKind kind) const;
    double read(std::string_view name, ParameterKind kind) const;
    void write(std::string_view name, ParameterKind kind, double value);

    // Values set so far (bools and triggers as 0 / 1; a double holds every int exactly); a parameter
    // never set reads 0.
    std::map<std::string, double, std::less<>> values_;
    mutable std::set<std::string, std::less<>> reported_;
    float normalizedTime_ = 0.0f;
};

}  // namespace kerb
