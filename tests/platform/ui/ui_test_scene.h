/*
 * Helpers that let a test build interface objects in one call and see what their controls did. A
 * control holds a call made of a target object, a component name and an operation name, and the
 * click target counts or records each such call.
 */
#pragma once
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace kerb::test {

// A component whose operations interface controls call.
class ClickTarget : public Behaviour<ClickTarget> {
public:
    static constexpr const char* kType = "ClickTarget";
    static void describe(Describe<ClickTarget>& d) {
        d.op("Ping", &ClickTarget::Ping).op("Pick", &ClickTarget::Pick);
    }
    void Ping() { ++pings; }
    void Pick(int option) { picks.push_back(option); }
    int pings = 0;
    std::vector<int> picks;
};

// Both anchors are set to the same point, so size is the full width and height. To stretch an
// object, change anchorMax afterwards.
inline GameObject& uiObject(Engine& e, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size) {
    GameObject& o = e.createObject(name, parent);
    UiRect& r = o.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = glm::vec3(anchor, 0.0f);
    r.pivot = glm::vec3(pivot, 0.0f);
    r.size = glm::vec3(size, 0.0f);
    r.setAnchoredPosition(position);
    return o;
}

// The false flag marks a call without an argument; the overload below sets it and passes the
// number.
inline ControlCall call(GameObject& target, const char* component, const char* operation) {
    return ControlCall{Handle<GameObject>(target), component, operation, false, 0};
}
inline ControlCall call(GameObject& target, const char* component, const char* operation, int argument) {
    return ControlCall{Handle<GameObject>(target), component, operation, true, argument};
}

}  // namespace kerb::test
