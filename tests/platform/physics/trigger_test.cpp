/*
 * Sends a ball through a trigger volume and checks the enter, stay and leave notices heard on both
 * objects. The fixture class sets up the volume, the ball and a log on each of them; a test then
 * changes one thing, runs steps and counts notices. Notices are gathered during a step and handed
 * out afterwards, so a change such as switching a collider off shows up in the logs after the next
 * step. A log entry reads like "stay Ball@42": the kind, the other object's name and the step
 * number.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace kerb::test {
namespace {

// Where the other collider stood when it entered.
struct Probe : Behaviour<Probe> {
    static constexpr const char* kType = "Probe";
    float seenX = 0.0f;
    void onTriggerEnter(Component& other) override { seenX = other.transform().position().x; }
};

// The tag of what left.
struct Reader : Behaviour<Reader> {
    static constexpr const char* kType = "Reader";
    std::string lastTag;
    void onTriggerExit(Component& other) override { lastTag = other.gameObject().tag(); }
};

// Reads an empty reference when something enters.
struct Faulty : Behaviour<Faulty> {
    static constexpr const char* kType = "Faulty";
    Handle<GameObject> missing;
    void onTriggerEnter(Component&) override { missing->setActive(false); }
};

// A ball that glides along +X through a trigger volume at x = 0 (2 m wide), one metre per 10 steps.
class Triggers : public PhysicsTest {
protected:
    Triggers() {
        GameObject& v = box("Volume", {0, 0, 0}, {2, 2, 2}, true);
        volume = &v.addComponent<NoticeLog>();
        Rigidbody& rb = ball("Ball", {-3, 0, 0}, 0.25f);
        rb.useGravity = false;
        // 5 m/s is 0.1 m per step. From x = -3 the ball reaches the volume's centre after 30
        // steps, which is why many tests below run 30 steps to have it inside.
        rb.setVelocity({5, 0, 0});
        ballLog = &rb.gameObject().addComponent<NoticeLog>();
        body = &rb;
    }
    NoticeLog* volume;
    NoticeLog* ballLog;
    Rigidbody* body;
};

TEST_F(Triggers, ABodyDrivenThroughAVolumeGetsOneEnterAStayEveryStepAndOneLeave) {
    // 80 steps carry the ball 8 m, from -3 to 5, so it is clear of the volume again. Of its
    // roughly 25 overlapping steps the first gives the enter, which leaves about 24 stays.
    steps(80);
    ASSERT_EQ(volume->count("enter"), 1);
    ASSERT_EQ(volume->count("leave"), 1);
    // Overlapping while the ball's centre is within 1.25 m of the volume's: 2.5 m at 0.1 m per step.
    EXPECT_NEAR(volume->count("stay"), 24, 1);
    // Enter, then one stay in each following step, then the leave, each naming the ball.
    long enterStep = std::stol(volume->notices.front().substr(volume->notices.front().find('@') + 1));
    // Skips the first notice, the enter, and the last, the leave. Writing i + 1 < size() instead
    // of size() - 1 keeps the unsigned count from wrapping.
    for (size_t i = 1; i + 1 < volume->notices.size(); ++i)
        EXPECT_EQ(volume->notices[i], "stay Ball@" + std::to_string(enterStep + long(i)));
    // 11 is the length of "leave Ball@"; the step number after it is not compared.
    EXPECT_EQ(volume->notices.back().substr(0, 11), "leave Ball@");
    // The ball's own object hears the same, naming the volume.
    EXPECT_EQ(ballLog->count("enter Volume"), 1);
    EXPECT_EQ(ballLog->count("stay Volume"), volume->count("stay"));
    EXPECT_EQ(ballLog->count("leave Volume"), 1);
}

TEST_F(Triggers, NoticesArriveAfterTheStepWithTheWorldAlreadyMoved) {
    Probe& probe = volume->gameObject().addComponent<Probe>();
    steps(80);
    // After 17 steps the ball stands at -1.3, still clear of the volume, and after 18 at -1.2,
    // touching it. A handler that ran before the pose was written back would see -1.3 and fail
    // here.
    EXPECT_GT(probe.seenX, -1.26f);  // the written-back pose that overlaps, not the one before the step
}

TEST_F(Triggers, ACollisionDestroyedInsideAVolumeSendsOneLeaveBeforeItIsFreed) {
    Reader& reader = volume->gameObject().addComponent<Reader>();
    body->gameObject().setTag("ParkingCollider");
    steps(30);
    ASSERT_EQ(volume->count("enter"), 1);
    engine.destroy(body->gameObject());
    steps(1);  // the destruction happens at the end of this frame
    EXPECT_EQ(volume->count("leave"), 1);
    // The handler reads the tag through the component it is given, so the leave has to go out
    // while the destroyed object and its data still exist.
    EXPECT_EQ(reader.lastTag, "ParkingCollider");
    steps(5);
    EXPECT_EQ(volume->count("leave"), 1);
}

TEST_F(Triggers, ADeactivatedColliderLeavesAndEntersAgainWhenActivated) {
    steps(30);
    body->gameObject().setActive(false);
    EXPECT_EQ(volume->count("leave"), 0);  // buffered until the next dispatch
    steps(1);
    EXPECT_EQ(volume->count("leave"), 1);
    int stays = volume->count("stay");
    steps(3);
    // While the ball is inactive the pair is gone, so no further stays arrive. Activating it
    // inside the volume therefore counts as a second enter rather than a continued stay.
    EXPECT_EQ(volume->count("stay"), stays);
    body->gameObject().setActive(true);
    steps(1);
    EXPECT_EQ(volume->count("enter"), 2);
}

TEST_F(Triggers, ADisabledColliderLeavesAtTheNextStep) {
    steps(30);
    body->gameObject().getComponent<SphereCollider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(volume->count("leave"), 1);
    EXPECT_EQ(ballLog->count("leave"), 1);  // its other components are still active and hear it
}

TEST_F(Triggers, ADestroyedVolumeSendsLeaveToWhatWasInside) {
    steps(30);
    engine.destroy(volume->gameObject());
    steps(1);
    // The mirror of the case above: here the trigger itself goes, and the ball, which lives on,
    // has to be told.
    EXPECT_EQ(ballLog->count("leave Volume"), 1);
    steps(5);
    EXPECT_EQ(ballLog->count("leave Volume"), 1);
}

TEST_F(Triggers, AKinematicBodyMovedByItsTransformFiresThem) {
    // The ball is taken out so that the car is the one thing crossing. The car moves from -4 to 4
    // by its Transform alone and overlaps while its centre is within 1 + 0.5 = 1.5 m.
    body->gameObject().setActive(false);
    GameObject& car = box("Car", {-4, 0, 0}, {1, 1, 1});
    car.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    for (int i = 0; i < 80; ++i) {
        car.transform().translate({0.1f, 0, 0});
        steps(1);
    }
    EXPECT_EQ(volume->count("enter Car"), 1);
    EXPECT_EQ(volume->count("leave Car"), 1);
}

TEST_F(Triggers, ABodyThatFallsAsleepInsideAVolumeStaysInIt) {
    body->gameObject().setActive(false);
    // Placed here the ground has its surface at y = -1, level with the volume's lower face, so the
    // crate of radius 0.5 comes to rest at -0.5, inside the volume.
    ground().transform().setPosition({0, -1.5f, 0});
    Rigidbody& crate = ball("Crate", {0.3f, -0.5f, 0}, 0.5f);
    steps(400);  // long enough to come to rest and be put to sleep
    EXPECT_EQ(volume->count("enter Crate"), 1);
    EXPECT_EQ(volume->count("leave Crate"), 0);
    // The stay of the very last step is there, so notices go on for a sleeping body and falling
    // asleep is not taken for leaving.
    EXPECT_EQ(volume->notices.back(), "stay Crate@400");
    EXPECT_NEAR(crate.transform().position().y, -0.5f, 0.01f);
}

TEST_F(Triggers, StaticCollidersNeverFireStaticTriggers) {
    // The wall reaches from 0 to 1 in x and so overlaps the volume, but neither of the two has a
    // body.
    box("Wall", {0.5f, 0, 0}, {1, 1, 1});
    steps(3);
    EXPECT_EQ(volume->count("enter Wall"), 0);
}

TEST_F(Triggers, VolumesOnLayersThatDoNotMeetStayQuiet) {
    // The layer is changed while the collider is off, so that it comes back on with layer 7
    // already in place.
    volume->gameObject().getComponent<BoxCollider>()->setEnabled(false);
    volume->gameObject().setLayer(7);
    volume->gameObject().getComponent<BoxCollider>()->setEnabled(true);
    LayerMatrix layers;
    layers.setMeets(0, 7, false);
    world.setLayerMatrix(layers);
    steps(80);
    EXPECT_TRUE(volume->notices.empty());
}

TEST_F(Triggers, EachColliderOfABodyIsReportedOnItsOwn) {
    GameObject& bus = engine.createObject("Bus");
    bus.transform().setPosition({0, 10, 0});
    auto& rb = bus.addComponent<Rigidbody>();
    rb.useGravity = false;
    GameObject& front = engine.createObject("Front", &bus);
    front.transform().setLocalPosition({0, 0, 3});
    front.addComponent<BoxCollider>();
    GameObject& rear = engine.createObject("Rear", &bus);
    rear.transform().setLocalPosition({0, 0, -3});
    rear.addComponent<BoxCollider>();
    // The bay covers z from 2 to 4. Front, at z = 3, lies inside it and Rear, at -3, is far
    // outside, although both belong to the same body. Three steps give one enter and two stays.
    GameObject& bay = box("Bay", {0, 10, 3}, {2, 2, 2}, true);
    NoticeLog& log = bay.addComponent<NoticeLog>();
    steps(3);
    EXPECT_EQ(log.count("enter Front"), 1);
    EXPECT_EQ(log.count("enter Rear"), 0);
    EXPECT_EQ(log.count("stay Front"), 2);
}

TEST_F(Triggers, TwoTriggersOverlappingAreOnePairHeardOnBothSides) {
    body->gameObject().getComponent<SphereCollider>()->setEnabled(false);
    // The flag is set between switching off and on, so the collider returns to the world as a
    // trigger.
    body->gameObject().getComponent<SphereCollider>()->isTrigger = true;
    body->gameObject().getComponent<SphereCollider>()->setEnabled(true);
    steps(80);
    EXPECT_EQ(volume->count("enter Ball"), 1);
    EXPECT_EQ(ballLog->count("enter Volume"), 1);
    EXPECT_EQ(volume->count("leave Ball"), 1);
}

TEST_F(Triggers, ATriggerCarriedByABodyFiresOnStaticColliders) {
    // The ball's own collider is switched off, and its body now carries a trigger on a child
    // object. The sensor meets the kerb while x is between 1.5 and 2.5, which the 80 steps pass
    // completely.
    body->gameObject().getComponent<SphereCollider>()->setEnabled(false);
    GameObject& sensor = engine.createObject("Sensor", &body->gameObject());
    auto& c = sensor.addComponent<SphereCollider>();
    c.isTrigger = true;
    c.radius = 0.25f;
    NoticeLog& log = sensor.addComponent<NoticeLog>();
    box("Kerb", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    steps(80);
    EXPECT_EQ(log.count("enter Kerb"), 1);
    EXPECT_EQ(log.count("leave Kerb"), 1);
}

TEST_F(Triggers, AnErrorInOneHandlerIsLoggedAndTheOthersStillHear) {
    GameObject& v = volume->gameObject();
    v.addComponent<Faulty>();
    // Added after the faulty component on the same object, so it shows that the error does not end
    // the delivery. The fixture is told to expect that one error.
    NoticeLog& after = v.addComponent<NoticeLog>();
    expectedErrors = 1;
    steps(80);
    EXPECT_EQ(after.count("enter"), 1);
}

}  // namespace
}  // namespace kerb::test
