#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class Button;
class Scrollbar;
}  // namespace kerb

namespace kerb::game {

// Sits on each of the level list's two arrow controls. On its first frame it scrolls the list once to
// the player's progress ("LockLevel"); each press of its arrow then moves the scrollbar by `Step`,
// greying out the arrow at the end it reached and freeing the other one.
class ScrollbarIncrementer : public Behaviour<ScrollbarIncrementer>, public ClassInstance<ScrollbarIncrementer> {
public:
    static constexpr const char* kType = "ScrollbarIncrementer";
    static void describe(Describe<ScrollbarIncrementer>& d);

    Handle<Scrollbar> Target;      // the level list's scrollbar
    Handle<Button> TheOtherButton;  // the opposite arrow
    float Step = 0.118f;

    void awake() override;
    void start() override;
    void update() override;

    void Increment();
    void Decrement();

private:
    // Moves the list by `delta`; the own arrow stays pressable unless the list now stands at `end`.
    void scroll(float delta, float end);

    bool isCallOnce = false;
};

}  // namespace kerb::game
