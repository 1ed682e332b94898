#pragma once
#include <functional>
#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/ui/screen_rect.h"
#include "platform/ui/ui_focus.h"

namespace kerb {

class Button;
class Engine;
class GameObject;
class ScrollView;
class Scrollbar;
class Slider;

// Pointer input for the interface. Points are window pixels from the bottom-left corner, y up (the
// input layer flips the window system's top-down y). Each pointer (mouse, each touch) has an id.
//
// A press goes to the top-most pointer target under the point: canvases by sort order, then hierarchy
// order, later objects on top; targets are buttons and visible images and raw images marked as raycast
// targets, clipped by masks. The press lands on the button on that target or its nearest ancestor, if it
// is pressable; otherwise it is absorbed. A click is a press and a release of the same pointer on the
// same pressable button; its on-click list runs at once, guarded like a callback ("onClick").
//
// Dragging: a press on a Slider or a Scrollbar (the target or one of its ancestors) sets its value where
// the pointer is and follows the pointer until it is let go. A press inside a ScrollView that then moves
// further than kDragStart pixels along the view scrolls it with the pointer, and no longer clicks the
// button it began on.
// Keys and gamepads move a focus through the shown buttons (UiFocus), from the InputSystem's input at
// the start of each frame.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine, glm::vec2 screenSize = {1280.0f, 720.0f});

    void beginFrame() override;

    glm::vec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

    // The rect of an interface object in window pixels, or nothing outside a canvas.
    std::optional<ScreenRect> screenRect(const GameObject& object) const;

    // The top-most object that catches the pointer at `point`, or null.
    GameObject* topTarget(glm::vec2 point) const;
    // The pressable button a press at `point` would reach, or null.
    Button* hitTest(glm::vec2 point) const;

    void pointerDown(int pointerId, glm::vec2 point);
    void pointerUp(int pointerId, glm::vec2 point);
    // A held pointer moved (a pointer that is not down is ignored).
    void pointerMove(int pointerId, glm::vec2 point);
    // The pointer went away without a release (a touch cancelled, the window lost focus): no click.
    void pointerCancel(int pointerId);

    // Told of every click before the button's on-click list runs (a recorded run keeps them).
    void setClickListener(std::function<void(const Button&)> listener) { clickListener_ = std::move(listener); }
    // A click made by the program, not a pointer: told to the listener and run like a pointer's.
    void click(Button& button);

    // Whether some pointer is down on the button and it is still pressable (on-screen pedals).
    bool isHeld(const Button& button) const;

    // Every label is drawn this many times its own size (the player's text size), never wider than its
    // rect where its own size fits.
    float textScale() const { return textScale_; }
    void setTextScale(float scale) { textScale_ = scale; }

    static constexpr float kDragStart = 12.0f;
    UiFocus& focus() { return focus_; }
    const UiFocus& focus() const { return focus_; }

private:
    struct Drag {
        Handle<Slider> slider;
        Handle<Scrollbar> scrollbar;
        Handle<ScrollView> view;
        glm::vec2 start{0.0f};
        float startValue = 0.0f;  // of the view's scrollbar
        bool scrolling = false;
    };
    void dragTo(Drag& drag, int pointerId, glm::vec2 point);

    Engine& engine_;
    glm::vec2 screenSize_;
    float textScale_ = 1.0f;
    std::map<int, Handle<Button>> pressed_;
    std::map<int, Drag> drags_;
    std::function<void(const Button&)> clickListener_;
    UiFocus focus_{engine_, *this};
};

}  // namespace kerb
