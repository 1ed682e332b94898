#pragma once
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace kerb::test {

// Every callback appends "<label>.<callback>" to a shared journal, so tests can read the order.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Behaviour<Recorder> {
public:
    static constexpr const char* kType = "Recorder";
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label).field("other", &Recorder::other).field("others", &Recorder::others);
    }

    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    std::string label;
    Handle<GameObject> other;
    std::vector<Handle<GameObject>> others;
    int updates = 0;

    void awake() override { note("created"); }
    void onEnable() override { note("enabled"); }
    void onDisable() override { note("disabled"); }
    void start() override { note("first run"); }
    void update() override {
        ++updates;
        note("update");
    }
    void onDestroy() override { note("destroyed"); }

private:
    void note(const char* what) { journal().push_back(label + "." + what); }
};

// A component without per-frame callbacks: it must not join the per-frame list.
class Quiet : public Behaviour<Quiet> {
public:
    static constexpr const char* kType = "Quiet";
};

}  // namespace kerb::test
