/*
 * Follows a passenger from the walk to the bus, through the fade to black, to the hand-back of
 * camera and driving, and then through the drop-off fade that shows the passenger again. The
 * controller's isAnimation flag starts the walk and is cleared on arrival, when the passenger also
 * requests the next stop through pointEnable, which BusStop consumes a frame later. The waits
 * before the hand-back and before the drop-off lifts run on scaled time, while the boarding fade
 * advances per frame even when paused. DropOffTest builds on a finished boarding, since Gm works
 * with the passenger left hidden by it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/level/gameplay_scene.h"
#include "game/stops/bus_stop.h"
#include "game/stops/car_parking.h"
#include "game/stops/gm.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {
namespace {

// A passenger created next to the spawned bus while the level is being played, with a stop sequence of
// two stops and a bay sensor that has registered the parking gauge.
class BoardingTest : public test::GameplayTest {
protected:
    void SetUp() override {
        // The level has to be playing first, since the passengers are placed relative to its
        // spawned bus.
        buildAndPlay();
        Engine::Batch batch(engine);
        GameObject& stops = engine.createObject("Stops");
        BusStop& b = stops.addComponent<BusStop>();
        for (int i = 0; i < 2; ++i) {
            GameObject& p = engine.createObject("Point" + std::to_string(i), &stops);
            // Only the first stop starts open; the bay hangs under it, so its sensors can run from
            // the beginning.
            p.setActive(i == 0);
            b.points.push_back(p);
        }
        b.character = engine.createObject("Character", &stops);
        GameObject& bay = engine.createObject("Bay", b.points[0].get());
        bay.setTag("ParkingObj");
        engine.createObject("Cube1", &bay).addComponent<Car_Parking>();
        engine.createObject("Cube2", &bay).addComponent<Car_Parking>();
        stopSequence = b;
    }

    // A passenger `distance` units from the bus along +X, walking since the stop was served.
    Character_Animation& passengerAt(float distance) {
        glm::vec3 at = bus().transform().position() + glm::vec3(distance, 0.0f, 0.0f);
        GameObject& p = engine.instantiate(*passengerTemplates[0], at, glm::quat(1, 0, 0, 0));
        passenger = p;
        // Raised by hand in place of a served stop; the passenger walks while this flag is set.
        g().isAnimation = true;
        return *p.getComponent<Character_Animation>();
    }
    float distanceToBus() const {
        return glm::length(passenger->transform().position() - G_manager::car()->transform().position());
    }
    Animator& animator() const { return *passenger->getComponent<Animator>(); }
    SkinnedMeshRenderer& mesh() const { return *passenger->getComponentInChildren<SkinnedMeshRenderer>(); }

    Handle<BusStop> stopSequence;
    Handle<GameObject> passenger;
};

TEST_F(BoardingTest, WalksToTheBusAtPointThreeUnitsPerSecondAndArrivesWithinOneUnit) {
    Character_Animation& c = passengerAt(3.0f);
    EXPECT_EQ(Character_Animation::Instance().get(), &c);
    glm::quat facing = passenger->transform().rotation();
    seconds(1.0);
    // At 0.3 units a second, one second takes the distance from 3.0 to 2.7.
    EXPECT_NEAR(distanceToBus(), 2.7f, 0.01f);
    EXPECT_EQ(passenger->transform().rotation(), facing) << "it walks without turning";
    EXPECT_TRUE(animator().getBool("Grounded"));
    EXPECT_FLOAT_EQ(animator().getFloat("MoveSpeed"), 1.5f);
    EXPECT_TRUE(c.enabled());

    while (g().isAnimation) frames(1);
    EXPECT_LT(distanceToBus(), 1.0f);
    // A frame of 1/60 second moves the passenger 0.005, so the first distance below 1 cannot be
    // much under 0.995.
    EXPECT_GT(distanceToBus(), 0.99f);
    EXPECT_FALSE(c.enabled()) << "its per-frame walk stops";
    EXPECT_EQ(animator().getFloat("MoveSpeed"), 0.0f);
    EXPECT_TRUE(fade->enabled());
    EXPECT_TRUE(stopSequence->pointEnable) << "the next stop is requested in the arrival frame";
    frames(1);
    EXPECT_EQ(stopSequence->current_point, 1);
}

TEST_F(BoardingTest, APassengerCreatedWithinOneUnitArrivesInItsFirstFrame) {
    passengerAt(0.5f);
    frames(1);
    EXPECT_FALSE(g().isAnimation);
    EXPECT_TRUE(stopSequence->pointEnable);
}

TEST_F(BoardingTest, FadesToBlackThenHandsTheBusBackTwoScaledSecondsLater) {
    G_manager::carBody().constraints = Rigidbody::FreezeAll;  // as the served stop left it
    // A gauge that is not empty makes its reset at the hand-back visible.
    gauge->setFillAmount(0.4f);
    passengerAt(0.5f);
    frames(1);  // arrival: the fade starts at alpha 0
    EXPECT_EQ(fade->color(), Color(0.0f, 0.0f, 0.0f, 0.0f));

    int fadeFrames = 0;
    // The mesh is switched off when the fade ends, so it serves as the end mark; the limit of 100
    // keeps a fade that never ends from hanging the test.
    while (mesh().enabled()) {
        frames(1);
        ++fadeFrames;
        ASSERT_LT(fadeFrames, 100);
    }
    // 1/60 + 0.04 a frame passes 1 on the 18th increment.
    EXPECT_EQ(fadeFrames, 18);
    EXPECT_EQ(fade->color(), Color(0.0f, 0.0f, 0.0f, 1.0f)) << "alpha 255 is drawn as opaque";
    EXPECT_TRUE(fade->enabled());

    ChaseCamera& chase = *chaseCam->getComponent<ChaseCamera>();
    BusController& driving = *bus().getComponent<BusController>();
    // Both are switched off here so that finding them on later proves the hand-back did it.
    chase.setEnabled(false);
    driving.setEnabled(false);
    // Together with the 0.04 below this brackets the two-second wait: still black at 1.98, handed
    // back by 2.02.
    seconds(1.98);
    EXPECT_TRUE(fade->enabled());
    EXPECT_EQ(G_manager::carBody().constraints, Rigidbody::FreezeAll);
    seconds(0.04);
    EXPECT_FALSE(fade->enabled());
    EXPECT_EQ(fade->color(), Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(gauge->fillAmount(), 0.0f);
    EXPECT_EQ(G_manager::carBody().constraints, Rigidbody::None);
    EXPECT_TRUE(chase.enabled());
    EXPECT_TRUE(driving.enabled());
    EXPECT_FALSE(g().isAnimation);
    EXPECT_TRUE(passenger) << "the passenger stays, hidden where it arrived";
    EXPECT_FALSE(mesh().enabled());
}

// At a final bay the level completes while the last passenger boards: the hand-back then returns the
// camera and clears the fade, but the bus stays frozen behind the result panel.
TEST_F(BoardingTest, AfterTheLevelEndedTheHandBackLeavesTheBusFrozen) {
    BusController& driving = *bus().getComponent<BusController>();
    // Switched off before boarding, so that it would show if the hand-back turned driving on after
    // the level had ended.
    driving.setEnabled(false);
    passengerAt(0.5f);
    g().Levelcomplete();
    // Long enough for both the fade of about 0.3 seconds and the two-second wait after it.
    seconds(4.0);
    EXPECT_FALSE(fade->enabled());
    EXPECT_FALSE(g().isAnimation);
    EXPECT_EQ(G_manager::carBody().constraints, Rigidbody::FreezeAll);
    EXPECT_FALSE(driving.enabled());
}

TEST_F(BoardingTest, TheGaugeIsReachedAfterItsBayWasDestroyed) {
    frames(1);  // the sensors run and register the gauge
    // Takes both sensors with it, as they are children of the bay, yet the hand-back must still
    // empty the gauge they registered.
    engine.destroy(*engine.findWithTag("ParkingObj"));
    frames(1);
    EXPECT_FALSE(Car_Parking::Instance());
    gauge->setFillAmount(0.7f);
    passengerAt(0.5f);
    seconds(3.0);
    EXPECT_EQ(gauge->fillAmount(), 0.0f);
}

TEST_F(BoardingTest, WhilePausedThePassengerStandsButARunningFadeStillEnds) {
    passengerAt(3.0f);
    frames(10);
    glm::vec3 at = passenger->transform().position();
    engine.clock().setTimeScale(0.0f);
    frames(100);
    EXPECT_EQ(passenger->transform().position(), at);

    engine.clock().setTimeScale(1.0f);
    while (g().isAnimation) frames(1);
    // Paused right after arrival, when the fade has started but the mesh is still shown.
    engine.clock().setTimeScale(0.0f);
    int fadeFrames = 0;
    while (mesh().enabled()) {
        frames(1);
        ++fadeFrames;
        ASSERT_LT(fadeFrames, 100);
    }
    // With no time passing the 1/60 part of the increment is zero, leaving 0.04 a frame, so the
    // fade takes 25 frames here instead of 18.
    EXPECT_EQ(fadeFrames, 25) << "25 increments of 0.04 end just above 1";
    frames(300);
    EXPECT_TRUE(fade->enabled()) << "the hand-back waits for time to run";
    engine.clock().setTimeScale(1.0f);
    seconds(2.05);
    EXPECT_FALSE(fade->enabled());
}

TEST_F(BoardingTest, ThePassengerTemplatesMeetTheBoardingContract) {
    for (const auto& t : passengerTemplates)
        EXPECT_TRUE(test::contractViolations(*t->getComponent<Character_Animation>()).empty()) << t->name();
    fade->setEnabled(true);
    // A single broken setting must give exactly one message, so the comparison is with the whole
    // list.
    EXPECT_EQ(test::contractViolations(*passengerTemplates[0]->getComponent<Character_Animation>()),
              std::vector<std::string>{"Character_Animation fadingImage must start disabled"});
    fade->setEnabled(false);
}

TEST_F(BoardingTest, SetCompleteMarksTheLevelComplete) {
    // No frame runs in this test, so the passenger never arrives and the flag can come only from
    // the operation.
    Character_Animation& c = passengerAt(5.0f);
    test::invokeOperation(c, "SetComplete");
    EXPECT_TRUE(g().isComplete);
}

// ---------------------------------------------------------------- the drop-off fade

class DropOffTest : public BoardingTest {
protected:
    void SetUp() override {
        // The base set-up supplies the bus, stops and fade image that the boarding below needs.
        BoardingTest::SetUp();
        GameObject& o = engine.createObject("Gm");
        o.addComponent<Gm>();
        drop = *o.getComponent<Gm>();
        passengerAt(0.5f);
        seconds(3.0);  // boarded: hidden, component disabled
        // A fatal failure in SetUp makes the test framework skip the test body, so no drop-off
        // test runs on an unfinished boarding.
        ASSERT_FALSE(mesh().enabled());
        ASSERT_FALSE(fade->enabled());
    }
    Gm& gm() { return *Gm::Instance(); }
    Handle<Gm> drop;
};

TEST_F(DropOffTest, ShowsTheLastPassengerBehindABlackScreenThenLiftsItTwoSecondsLater) {
    EXPECT_FALSE(gm().isAnimation || gm().isDropOnce || gm().isDropAnim) << "cleared when it first runs";
    // The two flags together ask for a drop-off; the tests raise them as a pair and let a frame
    // run before looking.
    gm().isDropOnce = true;
    gm().isAnimation = true;
    frames(1);
    EXPECT_TRUE(mesh().enabled());
    EXPECT_TRUE(fade->enabled());
    float s = 1.0f / 60.0f;
    EXPECT_LE(fade->color().a, 1.0f);
    // The ramp finishes within the one frame and must end less than 0.1/60 short of full, which is
    // above 0.9983.
    EXPECT_GT(fade->color().a, 1.0f - 0.1f * s);
    EXPECT_EQ(glm::vec3(fade->color()), glm::vec3(0.0f));

    Character_Animation& c = *Character_Animation::Instance();
    // With the frame already run this comes to about 1.97 seconds, and the 0.1 below carries it
    // past two.
    seconds(1.95);
    EXPECT_TRUE(fade->enabled());
    EXPECT_FALSE(c.enabled());
    seconds(0.1);
    EXPECT_FALSE(fade->enabled());
    EXPECT_TRUE(c.enabled());
    EXPECT_TRUE(gm().isDropAnim);
    EXPECT_FALSE(gm().isDropOnce);
}

TEST_F(DropOffTest, APausedFrameEndsItsRampAndTheDropWaitsForTime) {
    engine.clock().setTimeScale(0.0f);
    gm().isDropOnce = true;
    gm().isAnimation = true;
    frames(3);
    EXPECT_TRUE(fade->enabled());
    EXPECT_EQ(fade->color().a, 0.0f) << "a paused frame's ramp is the one value 0";
    // The first frame with time running again takes the alpha to nearly 1, and the two-second wait
    // can then pass.
    engine.clock().setTimeScale(1.0f);
    frames(1);
    EXPECT_GT(fade->color().a, 0.99f);
    seconds(2.1);
    EXPECT_FALSE(fade->enabled());
    EXPECT_FALSE(gm().isDropOnce);
}

TEST_F(DropOffTest, AWokenPassengerDoesNotFadeAgainButStillRequestsTheNextStop) {
    gm().isDropOnce = true;
    gm().isAnimation = true;
    seconds(2.1);
    ASSERT_TRUE(Character_Animation::Instance()->enabled());
    // Cleared by hand, because the first boarding made a request too and the check below must see
    // a new one.
    stopSequence->pointEnable = false;
    // Puts the bus beyond the one-unit arrival range again, so the passenger has to walk before it
    // can arrive.
    G_manager::car()->transform().translate({3.0f, 0.0f, 0.0f});
    g().isAnimation = true;
    while (g().isAnimation) frames(1);
    EXPECT_TRUE(stopSequence->pointEnable);
    EXPECT_TRUE(fade->enabled()) << "the arrival shows the fade image";
    seconds(3.0);
    EXPECT_TRUE(mesh().enabled()) << "no second fade hides the passenger";
    EXPECT_GT(fade->color().a, 0.99f) << "the drop-off left it black; no fade changed it";
}

}  // namespace
}  // namespace kerb::game
