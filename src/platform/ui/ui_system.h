#pragma once
#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/ui/screen_rect.h"

namespace kerb {

class Button;
class Engine;
class GameObject;

// Pointer input for the interface. Points are window pixels from the bottom-left corner, y up (the
// input layer flips the window system's top-down y). Each pointer (mouse, each touch) has an id.
//
// A press goes to the top-most pointer target under the point: canvases by sort order, then hierarchy
// order, later objects on top; targets are buttons and visible images and raw images marked as raycast
// targets, clipped by masks. The press lands on the button on that target or its nearest ancestor, if it
// is pressable; otherwise it is absorbed. A click is a press and a release of the same pointer on the
// same pressable button; its on-click list runs at once, guarded like a callback ("onClick").
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine, glm::vec2 screenSize = {1280.0f, 720.0f});

    glm::vec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

    // The rect of an interface object in window pixels, or nothing outside a canvas.
    std::optional<ScreenRect> screenRect(const GameObject& object) const;

    // The pressable button a press at `point` would reach, or null.
    Button* hitTest(glm::vec2 point) const;

    void pointerDown(int pointerId, glm::vec2 point);
    void pointerUp(int pointerId, glm::vec2 point);
    // The pointer went away without a release (a touch cancelled, the window lost focus): no click.
    void pointerCancel(int pointerId);

    // Whether some pointer is down on the button and it is still pressable (on-screen pedals).
    bool isHeld(const Button& button) const;

private:
    Engine& engine_;
    glm::vec2 screenSize_;
    std::map<int, Handle<Button>> pressed_;
};

}  // namespace kerb
