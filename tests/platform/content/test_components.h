#pragma once
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace kerb::test {

// A component with a field of every kind the files know.
class Spinner : public Behaviour<Spinner> {
public:
    static constexpr const char* kType = "TestSpinner";
    static void describe(Describe<Spinner>& d) {
        d.field("on", &Spinner::on)
            .field("turns", &Spinner::turns)
            .field("speed", &Spinner::speed)
            .field("label", &Spinner::label)
            .field("axis", &Spinner::axis)
            .field("tint", &Spinner::tint)
            .field("target", &Spinner::target)
            .field("targets", &Spinner::targets)
            .field("buddy", &Spinner::buddy)
            .field("clip", &Spinner::clip, "clip")
            .field("steps", &Spinner::steps)
            .op("spin", &Spinner::spin)
            .op("spinBy", &Spinner::spinBy);
    }

    bool on = true;
    int turns = 0;
    float speed = 1.0f;
    std::string label;
    glm::vec3 axis{0, 1, 0};
    Color tint{1, 1, 1, 1};
    Handle<GameObject> target;
    std::vector<Handle<GameObject>> targets;
    Handle<Spinner> buddy;
    AssetRef clip;
    std::vector<float> steps;

    // What the component saw when it was created: its fields set, the rest of its scene there or not.
    float speedWhenCreated = -1.0f;
    bool sawLastObject = false;
    void awake() override {
        speedWhenCreated = speed;
        sawLastObject = engine().find("Last") != nullptr;
    }

    void spin() { ++turns; }
    void spinBy(int n) { turns += n; }
};

// A component with lists of numbers and calls, a typed reference, and scene-contract rules.
class Gauge : public Behaviour<Gauge> {
public:
    static constexpr const char* kType = "TestGauge";
    static void describe(Describe<Gauge>& d) {
        d.field("fill", &Gauge::fill)
            .field("marks", &Gauge::marks)
            .field("calls", &Gauge::calls)
            .field("spinner", &Gauge::spinner)
            .contract([](const Gauge& g, ContractReport& r) {
                if (g.fill < 0.0f || g.fill > 1.0f) r.violation("fill must lie in 0..1");
                if (g.marks.size() != 3) r.violation("needs 3 marks, has " + std::to_string(g.marks.size()));
            })
            .contract([](const Gauge& g, ContractReport& r) {
                if (g.spinner->speed == 0.0f) r.violation("its spinner stands still");  // follows the reference
            });
    }

    float fill = 0.0f;
    std::vector<int> marks;
    std::vector<ControlCall> calls;
    Handle<Spinner> spinner;
};

// A component with no fields whose type cannot be copied into template copies.
class Unique : public Behaviour<Unique> {
public:
    static constexpr const char* kType = "TestUnique";
    Unique() = default;
    Unique(const Unique&) = delete;
};

inline void registerTestComponents() {
    TypeRegistry::global().add<Spinner>();
    TypeRegistry::global().add<Gauge>();
    TypeRegistry::global().add<Unique>();
}

}  // namespace kerb::test
