/*
 * Feeds keys, pad, touch, sensor and script values to the input system and checks the axes,
 * buttons, tilt and menu steps that come out. Input arrives either by direct calls or as hand-made
 * SDL events given to SdlInput, which passes them on to the same InputSystem. Axes and buttons
 * change only when a frame runs, so the tests feed, run a frame and then read; touches and the
 * pointer are seen at once. Many expected values are worked out from the system's own constants,
 * so tuning a rate need not break them.
 */
#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

class Input : public EngineTest {
protected:
    // The engine takes both systems over and the fixture keeps only references. The SDL side is
    // built from the input system, so that one must be added, and declared, first.
    Input()
        : input(engine.addSystem(std::make_unique<InputSystem>(engine))),
          sdl(engine.addSystem(std::make_unique<SdlInput>(input))) {}
    // A fixed step of 1/60 second: a rate of r per second moves a value by r / 60 in each call.
    void frame() { engine.frame(1.0f / 60.0f); }

    // Only the scancode is set, not the key symbol, because keys are mapped by their position on
    // the keyboard.
    static SDL_Event key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        return e;
    }

    InputSystem& input;
    SdlInput& sdl;
};

TEST_F(Input, KeysRampTheAxisUpAndLetItFallBack) {
    input.keyDown(Key::W);
    frame();
    EXPECT_NEAR(input.axis("Vertical"), InputSystem::kSensitivity / 60.0f, 1e-5f);
    // With the frame above this makes 31, enough for the ramp to reach 1 and stop there exactly.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(input.axis("Vertical"), 1.0f);
    input.keyUp(Key::W);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NEAR(input.axis("Vertical"), 1.0f - 10 * InputSystem::kGravity / 60.0f, 1e-4f);
    // Thirty frames after the release the value is exactly 0, so the fall stops at 0 and does not
    // run on below it.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
}

TEST_F(Input, TheOtherDirectionSnapsThroughZero) {
    input.keyDown(Key::Right);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(input.axis("Horizontal"), 1.0f);
    input.keyUp(Key::Right);
    input.keyDown(Key::A);
    frame();
    // The axis drops from 1 to 0 at once and takes one steering step the other way in the same
    // frame. The step then goes through the default curve, a square that keeps the sign: a step of
    // 0.05 would read as -0.0025.
    EXPECT_NEAR(input.axis("Horizontal"), -std::pow(InputSystem::kSteerRate / 60.0f, 2.0f), 1e-6f);
}

TEST_F(Input, ButtonsAreHeldWhileDownAndPressedInTheFrameTheyWentDown) {
    input.keyDown(Key::Space);
    frame();
    EXPECT_TRUE(input.buttonHeld("Jump"));
    EXPECT_TRUE(input.buttonPressed("Jump"));
    frame();
    EXPECT_TRUE(input.buttonHeld("Jump"));
    EXPECT_FALSE(input.buttonPressed("Jump"));
    input.keyUp(Key::Space);
    frame();
    EXPECT_FALSE(input.buttonHeld("Jump"));
}

TEST_F(Input, APressAndReleaseBetweenTwoFramesStillCountsAsPressed) {
    input.keyDown(Key::Escape);
    // The key is up again before any frame has run. The press is remembered until the next frame,
    // while the held state follows the key as it is then.
    input.keyUp(Key::Escape);
    frame();
    EXPECT_TRUE(input.escapePressed());
    EXPECT_FALSE(input.buttonHeld("Cancel"));
    frame();
    EXPECT_FALSE(input.escapePressed());
}

TEST_F(Input, TheVerticalButtonIsHeldWhileEitherOfItsKeysIs) {
    input.keyDown(Key::S);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(input.buttonHeld("Vertical"));
    EXPECT_FALSE(input.buttonHeld("Horizontal"));
    input.keyUp(Key::S);
    frame();
    EXPECT_FALSE(input.buttonHeld("Vertical"));
    EXPECT_LT(input.axis("Vertical"), 0.0f);  // still falling back to 0
}

TEST_F(Input, SdlKeyEventsMapByPositionAndIgnoreRepeats) {
    struct Case {
        SDL_Scancode code;
        const char* axis;
        float sign;
    };
    for (Case c : {Case{SDL_SCANCODE_W, "Vertical", 1}, Case{SDL_SCANCODE_DOWN, "Vertical", -1},
                   Case{SDL_SCANCODE_D, "Horizontal", 1}, Case{SDL_SCANCODE_LEFT, "Horizontal", -1}}) {
        sdl.handle(key(SDL_KEYDOWN, c.code));
        frame();
        // Only the sign counts here, since after one frame the axis has barely begun its ramp.
        EXPECT_EQ(std::copysign(1.0f, input.axis(c.axis)), c.sign) << c.axis;
        sdl.handle(key(SDL_KEYUP, c.code));
        // Lets the axis fall back, so that the next case reads its own key and not what this one
        // left behind.
        for (int i = 0; i < 10; ++i) frame();
    }
    SDL_Event repeat = key(SDL_KEYDOWN, SDL_SCANCODE_C);
    // A repeat is dropped even when no first press came before it; the plain event for the same
    // key below does count.
    repeat.key.repeat = 1;
    sdl.handle(repeat);
    frame();
    EXPECT_FALSE(input.buttonPressed("ChangeView"));
    sdl.handle(key(SDL_KEYDOWN, SDL_SCANCODE_C));
    frame();
    EXPECT_TRUE(input.buttonPressed("ChangeView"));
}

TEST_F(Input, ValuesFedBetweenFramesAreSeenFromTheNextFrame) {
    input.setAxis(InputSource::Script, "Horizontal", 0.4f);
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.4f);
    // A source that feeds just an axis also holds the button of the same name, though no key is
    // down.
    EXPECT_TRUE(input.buttonHeld("Horizontal"));
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.4f);  // it stays until changed
    input.clear(InputSource::Script);
    frame();
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);
}

TEST_F(Input, TheStrongestSourceWins) {
    // The value furthest from 0 wins and the sources are not added up: 1 against -0.5 gives 1, not
    // 0.5. Once the on-screen axis is back at 0, the script's -0.5 wins.
    input.setAxis(InputSource::OnScreen, "Vertical", 1.0f);
    input.setAxis(InputSource::Script, "Vertical", -0.5f);
    input.setButton(InputSource::OnScreen, "Jump", true);
    frame();
    EXPECT_EQ(input.axis("Vertical"), 1.0f);
    EXPECT_TRUE(input.buttonPressed("Jump"));
    input.setAxis(InputSource::OnScreen, "Vertical", 0.0f);
    frame();
    EXPECT_EQ(input.axis("Vertical"), -0.5f);
    // Values are limited to the range of an axis, so 7 reads as 1.
    input.setAxis(InputSource::Script, "Vertical", 7.0f);  // out of range
    frame();
    EXPECT_EQ(input.axis("Vertical"), 1.0f);
}

TEST_F(Input, UnknownNamesReadNothingAndAreReportedOnce) {
    EXPECT_EQ(input.axis("Throttle"), 0.0f);
    EXPECT_EQ(input.axis("Throttle"), 0.0f);
    EXPECT_FALSE(input.buttonHeld("Fire"));
    int reports = 0;
    // Each log line holding the quoted name adds 1, so two reads of the unknown axis must leave a
    // single line.
    for (const std::string& line : Log::lines()) reports += line.find("\"Throttle\"") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(Input, GamepadSticksTriggersAndButtons) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = -32767;
    sdl.handle(e);
    // The right trigger drives the vertical axis upwards. The stick's small value that follows is
    // on the same axis and must not disturb the trigger's full 1.
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = 32767;
    sdl.handle(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = 3000;  // inside the dead zone
    sdl.handle(e);
    // A second event is used because SDL_Event is a union: the button fields share their memory
    // with the axis fields set above.
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    sdl.handle(b);
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);
    EXPECT_TRUE(input.buttonPressed("Jump"));
    b.type = SDL_CONTROLLERBUTTONUP;
    sdl.handle(b);
    frame();
    EXPECT_FALSE(input.buttonHeld("Jump"));
}

TEST_F(Input, TiltingTheDeviceRightLikeAWheelGivesAPositiveTilt) {
    // Held in landscape and turned 15 degrees clockwise: the felt acceleration leans to the screen's left.
    float g = 9.80665f;
    float angle = glm::radians(15.0f);
    // With sine and cosine of 15 degrees this is about {-2.54, 9.47, 0}: gravity seen from a
    // screen turned clockwise.
    input.setAcceleration({-g * std::sin(angle), g * std::cos(angle), 0});
    frame();
    float deadZone = input.tiltSettings().deadZoneDegrees;
    EXPECT_NEAR(input.leanDegrees(), 15.0f, 1e-3f);
    // The dead zone is taken off before scaling, so the tilt grows from 0 at its edge and does not
    // jump there.
    EXPECT_NEAR(input.tilt(), (15.0f - deadZone) / InputSystem::kMaxTiltDegrees, 1e-4f);
    // All of gravity along x is a lean of 90 degrees the other way, which is cut off at -1.
    input.setAcceleration({g, 0, 0});
    frame();
    EXPECT_EQ(input.tilt(), -1.0f);
}

TEST_F(Input, AccelerometerEventsAreTurnedToTheScreenOfALandscapeGame) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.data[0] = 9.8f;  // the device's right edge up: upright in landscape
    sdl.handle(e);
    frame();
    // The device's x value has become the screen's y, so a device held upright in landscape shows
    // no tilt.
    EXPECT_NEAR(input.acceleration().y, 9.8f, 1e-5f);
    EXPECT_NEAR(input.tilt(), 0.0f, 1e-5f);
}

TEST_F(Input, TouchesAreTrackedInPixelsYUpAndHandedToTheListener) {
    std::vector<PointerEvent> heard;
    // SDL gives finger positions as fractions with y running down, so the window size must be
    // known first. Here x is 0.25 * 1000 = 250 and y is (1 - 0.2) * 500 = 400.
    input.setWindowSize({1000, 500});
    input.setPointerListener([&](const PointerEvent& p) { heard.push_back(p); });
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.2f;
    sdl.handle(e);
    // No frame has run since the event: touches are listed as soon as it is handled.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(250, 400));
    e.type = SDL_FINGERUP;
    sdl.handle(e);
    EXPECT_TRUE(input.touches().empty());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, PointerEvent::Down);
    EXPECT_EQ(heard[1].kind, PointerEvent::Up);
    EXPECT_EQ(heard[1].id, 3);
}

TEST_F(Input, LosingFocusReleasesTheKeys) {
    input.keyDown(Key::W);
    frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up event is sent here, so the loss of focus alone must let go of the key.
    sdl.handle(e);
    frame();
    EXPECT_FALSE(input.buttonHeld("Vertical"));
}

}  // namespace
}  // namespace kerb::test

namespace kerb::test {
namespace {

TEST(Keys, EveryKeyHasOneNameAndOneCodeThatLeadBackToIt) {
    std::set<std::string_view> names;
    std::set<int> codes;
    // Name and code must each lead back to the key. The sets drop duplicates, so their sizes match
    // the number of keys only if no two keys share a name or a code.
    for (Key k : allKeys()) {
        EXPECT_EQ(keyNamed(keyName(k)), k);
        EXPECT_EQ(keyOfCode(keyCode(k)), k);
        names.insert(keyName(k));
        codes.insert(keyCode(k));
    }
    EXPECT_EQ(names.size(), size_t(Key::Count));
    EXPECT_EQ(codes.size(), size_t(Key::Count));
    // Several scancodes may lead to one key, although keyCode gives a single code for each. A code
    // without a key gives Key::Count, which stands for no key.
    EXPECT_EQ(keyOfCode(SDL_SCANCODE_AC_BACK), Key::Escape) << "a phone's back key";
    EXPECT_EQ(keyOfCode(SDL_SCANCODE_KP_ENTER), Key::Enter);
    EXPECT_EQ(keyOfCode(SDL_SCANCODE_W), Key::W) << "the codes are SDL's scancodes";
    EXPECT_EQ(keyOfCode(SDL_SCANCODE_F7), Key::Count);
    EXPECT_FALSE(keyNamed("Jump"));
}

TEST_F(Input, ABoundKeyDrivesItsActionAndIsTakenFromTheOneThatHadIt) {
    // Slot 0 held W, which now drives nothing. In the next call Up moves to the hand brake and
    // leaves the throttle's slot 1 empty, since a key serves one action at a time.
    input.setKeyBinding(Action::Throttle, 0, Key::I);
    input.setKeyBinding(Action::HandBrake, 1, Key::Up);  // Up was the throttle's second key
    EXPECT_EQ(input.keyBinding(Action::Throttle, 1), Key::Count);
    input.keyDown(Key::W);
    input.keyDown(Key::Up);
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0.0f) << "W and Up no longer throttle";
    EXPECT_TRUE(input.buttonHeld("Jump"));
    input.keyDown(Key::I);
    frame();
    EXPECT_GT(input.axis("Vertical"), 0.0f);
    // Pad buttons follow the same rule: A leaves the hand brake, whose binding then reads
    // PadButton::Count.
    input.setPadBinding(Action::ChangeView, PadButton::A);
    EXPECT_EQ(input.padBinding(Action::HandBrake), PadButton::Count);
    input.padButton(PadButton::A, true);
    frame();
    EXPECT_TRUE(input.buttonPressed("ChangeView"));
    input.resetBindings();
    EXPECT_EQ(input.keyBinding(Action::Throttle, 0), Key::W);
    EXPECT_EQ(input.padBinding(Action::HandBrake), PadButton::A);
}

TEST_F(Input, SteeringKeysFollowTheRampThroughTheCurve) {
    struct Case {
        float sensitivity, curve;
        int frames;
    };
    for (Case c : {Case{1, 1, 10}, Case{1, 2, 10}, Case{2, 2, 10}, Case{1, 3, 20}, Case{2, 2, 60}}) {
        input.setSteering({c.sensitivity, c.curve});
        input.keyDown(Key::D);
        for (int i = 0; i < c.frames; ++i) frame();
        // Sensitivity speeds up the ramp but not its limit of 1, and the curve is applied to the
        // limited value. A ramp of 0.5 reads 0.25 with curve 2 and 0.125 with curve 3.
        float ramp = std::min(1.0f, InputSystem::kSteerRate * c.sensitivity * float(c.frames) / 60.0f);
        EXPECT_NEAR(input.axis("Horizontal"), std::pow(ramp, c.curve), 1e-4f) << c.sensitivity << " " << c.curve;
        input.keyUp(Key::D);
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(input.axis("Horizontal"), 0.0f);
    }
    // Scripts and the autopilot steer as they say, past any curve.
    input.setAxis(InputSource::Script, "Horizontal", 0.5f);
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.5f);
}

TEST_F(Input, ArrowsThePadAndTheStickStepTheFocusAndRepeatWhileHeld) {
    input.keyDown(Key::Down);
    frame();
    EXPECT_EQ(input.navStep(), NavStep::Down);
    EXPECT_FALSE(input.pointerLast());
    int steps = 0;
    for (int i = 0; i < 60; ++i) {  // one second held: the delay, then a step every interval
        frame();
        steps += input.navStep() == NavStep::Down;
    }
    // The added 1 is the step at the end of the delay itself. With a delay of 0.4 and an interval
    // of 0.25, steps would fall at 0.4, 0.65 and 0.9: int(2.4) + 1 = 3. The step of the first
    // press was taken before the counting began.
    EXPECT_EQ(steps, int((1.0f - InputSystem::kNavRepeatDelay) / InputSystem::kNavRepeatInterval) + 1);
    input.keyUp(Key::Down);
    frame();
    EXPECT_EQ(input.navStep(), NavStep::None);

    input.padButton(PadButton::DpadLeft, true);
    input.padButton(PadButton::DpadLeft, false);
    frame();
    EXPECT_EQ(input.navStep(), NavStep::Left) << "a tap between two frames";
    // Pushing the stick up gives negative values, as in SDL. Holding it steps once and then waits
    // for the delay, so the next frame gives none.
    input.padAxis(PadAxis::LeftY, -0.9f);
    frame();
    EXPECT_EQ(input.navStep(), NavStep::Up);
    frame();
    EXPECT_EQ(input.navStep(), NavStep::None);
    // Centres the stick so that it cannot repeat its step during the checks that follow.
    input.padAxis(PadAxis::LeftY, 0.0f);

    input.padButton(PadButton::A, true);
    frame();
    EXPECT_TRUE(input.acceptPressed());
    input.pointer(PointerEvent::Down, PointerEvent::kMouse, {10, 10});
    EXPECT_TRUE(input.pointerLast());
    // The pad's A is still down, so this accept must come from the new press of Enter.
    input.keyDown(Key::Enter);
    frame();
    EXPECT_TRUE(input.acceptPressed());
}

}  // namespace
}  // namespace kerb::test
