#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/handle.h"

namespace kerb {

class Engine;
class GameObject;
class InputSystem;
class UiSystem;

// The keyboard's and the gamepad's way through the interface: one focused button or slider at a time,
// which the interface draws a ring round, moved by steps up, down, left or right and pressed by accept;
// left and right on a slider move the slider instead, by a twentieth of its range.
//
// Every button that the pointer could press where it shows (shown, enabled, interactable, not covered
// by anything that catches the pointer, not clipped away) and that is `focusable`, and every slider the
// player may drag, can take the focus, so
// a panel needs nothing of its own to be used with keys or a pad. They are listed in reading order, by
// the top edge, top down, then left to right. The focus starts at the first of them in the scene's order
// (a panel's main choice comes first: PLAY, RESUME, NEXT), and comes back there whenever the focused
// button goes away. A step goes to the nearest one that lies that way in line with the
// focused one (overlapping it across the step: the same column up and down, the same row sideways),
// else to the nearest that lies that way at all, the least off to the side first; none that way, it
// stays. A button in a ScrollView's content is
// scrolled fully into the window when it takes the focus. Back presses the top-most shown button marked
// `back` (a panel's Back, Close or No).
//
// The ring shows while keys or a pad were used last; a press of the mouse or a finger hides it, and the
// first step or accept after that only shows it again.
class UiFocus {
public:
    UiFocus(Engine& engine, const UiSystem& ui) : engine_(engine), ui_(ui) {}

    // The buttons and sliders that can take the focus now, in reading order.
    std::vector<GameObject*> candidates() const;
    // The focused one, or null when none can take it. Moves to the first when the focused one went.
    GameObject* current() const;
    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    // The focus follows no input in the next frame: a control takes every key itself (a binding waits
    // for one), asking again each frame it goes on waiting.
    void hold() { held_ = true; }

    // Moves the focus towards `direction` (screen pixels, y up).
    void step(glm::vec2 direction);
    // Clicks the focused button; false when there is none (or a slider has the focus).
    bool press();
    // Clicks the top-most shown back button; false when there is none.
    bool back();

    // One frame of the player's input: shows or hides the ring, steps, accepts and goes back. A back
    // press that a button took is used up, so the game does not also answer it.
    void follow(InputSystem& input);

private:
    bool reachable(const GameObject& control) const;
    void focus(GameObject* control) const;
    void bringIntoView(const GameObject& control) const;

    Engine& engine_;
    const UiSystem& ui_;
    mutable Handle<GameObject> focused_;  // checked, and moved to the first, as it is read
    bool shown_ = false;
    bool held_ = false;
};

}  // namespace kerb
