/*
 * Checks how a two-sensor bay shows, fills and empties the parking gauge, and what follows when a
 * full gauge serves the stop. The fixture builds one bay, and the tests place probes in its
 * sensors, step the engine one physics step at a time and read the shared gauge, the log and the
 * scene. The first step after a probe is placed brings enter notices and the later ones bring
 * stays, so tests that preset the gauge run one step first. Serving destroys the bay, after which
 * its sensors can no longer be reached.
 */
#include <gtest/gtest.h>

#include "game/level/gameplay_scene.h"
#include "game/stops/car_parking.h"
#include "game/stops/idle_character.h"
#include "platform/render/animator.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kerb::game {
namespace {

constexpr float kStep = FrameClock::kFixedStep;  // frames of one physics step each

// A bay of two sensors in front of the spawned bus, and kinematic probes standing in for colliders: the
// bus's parking colliders, or anything else that drives into a sensor.
class ParkingTest : public test::GameplayTest {
protected:
    void SetUp() override {
        buildAndPlay();
        // The batch stays open until SetUp returns, so it spans the whole bay: tag, names, child
        // order and sensors.
        Engine::Batch batch(engine);
        GameObject& b = engine.createObject("Bay");
        b.setTag("ParkingObj");
        b.transform().setPosition({20.0f, 0.0f, 0.0f});
        // Creation order fixes the child indices: Cube1 must be child 0 and Cube2 child 1, the
        // layout that the contract test at the end checks.
        for (const char* name : {"Cube1", "Cube2"}) {
            GameObject& sensor = engine.createObject(name, &b);
            // The fifth character tells the two apart: "Cube1" goes to z = 2 and "Cube2" to z =
            // -2. With the bay at x = 20, the world centres are (20, 1, 2) and (20, 1, -2).
            sensor.transform().setLocalPosition({0.0f, 1.0f, name[4] == '1' ? 2.0f : -2.0f});
            BoxCollider& box = sensor.addComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = {2.0f, 2.0f, 2.0f};
            sensor.addComponent<Car_Parking>();
        }
        bay = b;
    }

    // The body is kinematic, so forces do not move it: a probe stays where a test puts it until
    // the test sets its position again. The tag decides whether it counts as a parking collider.
    GameObject& probe(const char* tag, glm::vec3 at) {
        GameObject& p = engine.createObject(std::string("Probe-") + tag);
        p.setTag(tag);
        p.transform().setPosition(at);
        p.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
        p.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        return p;
    }
    // These repeat the sensors' world centres from SetUp and must change with them. The centres
    // are 4 apart, so a probe of size 0.5 in one sensor does not reach the other.
    static constexpr glm::vec3 kInCube1{20.0f, 1.0f, 2.0f};
    static constexpr glm::vec3 kInCube2{20.0f, 1.0f, -2.0f};
    static constexpr glm::vec3 kAway{50.0f, 1.0f, 50.0f};

    // Walks all roots, because a passenger may sit anywhere in the scene.
    int passengers() const {
        int n = 0;
        for (const auto& r : engine.roots()) n += int(r->getComponentsInChildren<Character_Animation>().size());
        return n;
    }
    // Index 0 is Cube1 and 1 is Cube2. Nothing is checked here, so call it only while the bay
    // exists.
    Car_Parking& sensor(int i) const { return *bay->child(size_t(i)).getComponent<Car_Parking>(); }

    Handle<GameObject> bay;
};

TEST_F(ParkingTest, SensorsFindTheirBayAndTheGauge) {
    frames(1, kStep);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sensor(i).Cube1.get(), &bay->child(0));
        EXPECT_EQ(sensor(i).Cube2.get(), &bay->child(1));
        EXPECT_EQ(sensor(i).parkingIcon.get(), gauge.get());
        EXPECT_TRUE(test::contractViolations(sensor(i)).empty());
    }
    EXPECT_EQ(Car_Parking::Instance().get(), &sensor(1)) << "the sensor created last";
    EXPECT_EQ(Car_Parking::ParkingGauge().get(), gauge.get());
}

TEST_F(ParkingTest, OnlyParkingCollidersInBothSensorsShowAndFillTheGauge) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, glm::vec3>> probes;
        bool shown;
    };
    const Case cases[] = {
        {"a parking collider in Cube1 only", {{"ParkingCollider", kInCube1}}, false},
        {"a parking collider in Cube2 only", {{"ParkingCollider", kInCube2}}, false},
        {"untagged colliders in both", {{"Untagged", kInCube1}, {"Traffic_Car", kInCube2}}, false},
        {"parking colliders in both", {{"ParkingCollider", kInCube1}, {"ParkingCollider", kInCube2}}, true},
    };
    // The cases share one scene, so each has to leave the gauge hidden and empty for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Handle<GameObject>> made;
        for (const auto& [tag, at] : c.probes) made.push_back(probe(tag, at));
        frames(11, kStep);  // 1 step of enter notices, then 10 of stays
        EXPECT_EQ(gauge->enabled(), c.shown);
        // Ten steps with one stay notice from each of two sensors, at 0.005 a notice, give 10 * 2
        // * 0.005 = 0.1.
        EXPECT_FLOAT_EQ(gauge->fillAmount(), c.shown ? 0.1f : 0.0f);
        for (const auto& m : made) engine.destroy(*m);
        frames(1, kStep);
        EXPECT_FALSE(gauge->enabled());
        EXPECT_EQ(gauge->fillAmount(), 0.0f);
    }
}

TEST_F(ParkingTest, EachStayNoticeAddsFiveThousandthsTimesTheTimeScale) {
    probe("ParkingCollider", kInCube1);
    probe("ParkingCollider", kInCube2);
    frames(1, kStep);
    EXPECT_TRUE(gauge->enabled());
    EXPECT_EQ(gauge->fillAmount(), 0.0f) << "enter notices do not fill";
    frames(1, kStep);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.01f) << "one stay notice per sensor";
    // An untagged collider cannot bring up the gauge, but once the gauge is up its stay notices
    // fill it like any others.
    probe("Untagged", kInCube1);
    frames(2, kStep);  // its enter, then a stay: three stay notices a step
    // The terms are the level so far, the step in which the new probe only enters (two stays), and
    // a step with three stays: 0.035 in all.
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.01f + 0.01f + 0.015f);
    engine.clock().setTimeScale(0.5f);
    float before = gauge->fillAmount();
    frames(1, 2 * kStep);  // one physics step of scaled time
    // At half time scale a stay adds 0.005 * 0.5 = 0.0025, so the three stays add 0.0075.
    EXPECT_FLOAT_EQ(gauge->fillAmount(), before + 3 * 0.0025f);
}

TEST_F(ParkingTest, LeavingTheBayHidesTheGaugeAndRestartsItFromEmpty) {
    probe("ParkingCollider", kInCube1);
    GameObject& rear = probe("ParkingCollider", kInCube2);
    frames(30, kStep);
    // One enter step and 29 stay steps at 0.01 bring the gauge to about 0.29, clearly above empty
    // before the probe leaves.
    ASSERT_GT(gauge->fillAmount(), 0.2f);
    rear.transform().setPosition(kAway);
    frames(1, kStep);
    EXPECT_FALSE(gauge->enabled());
    EXPECT_EQ(gauge->fillAmount(), 0.0f);
    EXPECT_FALSE(sensor(1).col2);
    rear.transform().setPosition(kInCube2);
    frames(2, kStep);
    EXPECT_TRUE(gauge->enabled());
    // One enter step and one stay step give 0.01, so filling did not resume from the level before
    // leaving.
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.01f);
}

TEST_F(ParkingTest, AGaugeFilledByACube2StayIsServedAtTheNextCube1Stay) {
    probe("ParkingCollider", kInCube1);
    probe("ParkingCollider", kInCube2);
    frames(1, kStep);
    // Chosen so that the two stays straddle full: 0.994 + 0.005 = 0.999 is still short at Cube1,
    // and Cube2's 0.005 then takes it past 1, where it is held at 1.
    gauge->setFillAmount(0.994f);
    frames(1, kStep);  // Cube1's stay: 0.999; Cube2's fills it
    EXPECT_EQ(gauge->fillAmount(), 1.0f);
    EXPECT_EQ(passengers(), 0);
    frames(1, kStep);
    EXPECT_EQ(passengers(), 1);
}

TEST_F(ParkingTest, AFullGaugeServesTheStopOnce) {
    Log::clear();
    probe("ParkingCollider", kInCube1);
    probe("ParkingCollider", kInCube2);
    probe("Untagged", kInCube1);  // a second stay notice on Cube1 in every step
    frames(1, kStep);
    EXPECT_TRUE(Log::contains("Cube1")) << "each sensor logs its name when something enters";
    EXPECT_TRUE(Log::contains("Cube2"));
    // Moved and turned, the bus gives its viewpoint a world pose that differs from its local one,
    // so the camera checks below can tell the two apart.
    bus().transform().setPositionAndRotation({3.0f, 0.5f, 7.0f}, Transform::fromEuler({0.0f, 90.0f, 0.0f}));
    gauge->setFillAmount(1.0f);
    frames(1, kStep);
    EXPECT_EQ(passengers(), 1) << "exactly one passenger, however many stay notices follow";
    EXPECT_TRUE(g().isAnimation);
    EXPECT_EQ(G_manager::carBody().constraints, Rigidbody::FreezeAll);
    EXPECT_FALSE(bay) << "the bay is removed at the end of the frame";
    GameObject& viewpoint = *bus().findChild("camPos1");
    EXPECT_EQ(chaseCam->transform().position(), viewpoint.transform().position());
    // A quaternion and its negative are the same rotation, hence the absolute value: equal
    // rotations give a dot product of 1 or -1.
    EXPECT_GT(std::abs(glm::dot(chaseCam->transform().rotation(), viewpoint.transform().rotation())), 1.0f - 1e-6f);
    GameObject& door = bus().findChild("CharactorInstantiationPoint")->child(0);
    Character_Animation* passenger = engine.findObjectOfType<Character_Animation>();
    ASSERT_NE(passenger, nullptr);
    // Created at the door in the physics step; it has walked one frame toward the bus since.
    EXPECT_LT(glm::distance(passenger->transform().position(), door.transform().position()), 0.3f * kStep + 1e-4f);
    EXPECT_TRUE(gauge->enabled()) << "the gauge stays up until boarding ends";
    // Two stay notices are left in the step after the one that serves, adding 2 * 0.005 = 0.01,
    // which is within the bound.
    EXPECT_LT(gauge->fillAmount(), 0.02f) << "emptied when served; later stays of the step add to it";
    EXPECT_FALSE(Log::contains("complete"));

    frames(20, kStep);
    EXPECT_EQ(passengers(), 1);
}

TEST_F(ParkingTest, TheFinalBayLogsCompleteAndCompletesTheLevel) {
    bay->child(0).setTag("final");
    // Read beforehand, so the reward is checked as a difference and not as a total.
    int cash = pref(PrefKeys::Cash);
    probe("ParkingCollider", kInCube1);
    probe("ParkingCollider", kInCube2);
    frames(1, kStep);
    gauge->setFillAmount(1.0f);
    frames(1, kStep);
    EXPECT_TRUE(Log::contains("complete"));
    EXPECT_EQ(passengers(), 1);
    EXPECT_TRUE(g().isAnimation);
    EXPECT_TRUE(g().completionBegun());
    // So far completion has only begun; the panel and the reward are checked after this wait.
    seconds(3.05);
    EXPECT_TRUE(completePanel->activeSelf()) << "a run's first completion shows the complete panel";
    EXPECT_EQ(pref(PrefKeys::Cash), cash + 500);
}

// A level that has failed refuses the completion of its final bay, and the log says nothing of one.
TEST_F(ParkingTest, AFailedLevelsFinalBayLogsNoCompletion) {
    bay->child(0).setTag("final");
    g().isLevelFailed = true;
    frames(1, kStep);
    probe("ParkingCollider", kInCube1);
    probe("ParkingCollider", kInCube2);
    frames(1, kStep);
    gauge->setFillAmount(1.0f);
    frames(1, kStep);
    EXPECT_EQ(passengers(), 1) << "the stop is still served";
    EXPECT_FALSE(Log::contains("complete"));
    EXPECT_FALSE(g().completionBegun());
    g().isComplete = true;  // the finish point's signal, too late
    frames(1, kStep);
    EXPECT_FALSE(Log::contains("LevelComplete"));
}

// The figure who waited at the stop is the passenger who boards: it does not stay behind at the stop.
TEST_F(ParkingTest, ServingAStopTakesItsWaitingFigureAway) {
    // The new bay takes the same place, so the fixture's bay has to be gone first, or its sensors
    // would meet the same probes.
    engine.destroy(*bay);
    frames(1, kStep);
    Handle<GameObject> waiting, other;
    {
        Engine::Batch batch(engine);
        GameObject& point = engine.createObject("Stop1");
        GameObject& b = engine.createObject("Bay", &point);
        b.setTag("ParkingObj");
        b.transform().setPosition({20.0f, 0.0f, 0.0f});
        for (const char* name : {"Cube1", "Cube2"}) {
            GameObject& s = engine.createObject(name, &b);
            s.transform().setLocalPosition({0.0f, 1.0f, name[4] == '1' ? 2.0f : -2.0f});
            BoxCollider& box = s.addComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = {2.0f, 2.0f, 2.0f};
            s.addComponent<Car_Parking>();
        }
        // The parent is what sets the two figures apart: one shares the stop point with the bay,
        // the other is a root.
        auto figure = [&](const char* name, GameObject* parent) {
            GameObject& f = engine.createObject(name, parent);
            Animator& a = f.addComponent<Animator>();
            a.floatParameters = {"speed"};
            test::setField(f.addComponent<Idle_character>(), "Idle_Animation", Handle<Animator>(a));
            return Handle<GameObject>(f);
        };
        waiting = figure("Waiting", &point);
        other = figure("Elsewhere", nullptr);
    }
    probe("ParkingCollider", kInCube1);
    probe("ParkingCollider", kInCube2);
    frames(1, kStep);
    gauge->setFillAmount(1.0f);
    frames(1, kStep);
    EXPECT_EQ(passengers(), 1);
    // The figure is switched off and not destroyed, so its handle can still be followed here.
    EXPECT_FALSE(waiting->activeSelf());
    EXPECT_TRUE(other->activeSelf()) << "figures of other stops stay";
}

TEST_F(ParkingTest, ContractNamesTheBayLayout) {
    GameObject& loose = engine.createObject("Loose");
    EXPECT_EQ(test::contractViolations(loose.addComponent<Car_Parking>()),
              std::vector<std::string>{"Car_Parking on /Loose must be a child of a bay object tagged \"ParkingObj\""});
    GameObject& wrong = engine.createObject("Wrong");
    wrong.setTag("ParkingObj");
    // Cube2 is created first and becomes child 0: both names are present, but in the wrong order.
    engine.createObject("Cube2", &wrong);
    GameObject& s = engine.createObject("Cube1", &wrong);
    EXPECT_EQ(test::contractViolations(s.addComponent<Car_Parking>()),
              std::vector<std::string>{"bay /Wrong needs its sensors \"Cube1\" and \"Cube2\" as children 0 and 1"});
    // Both malformed objects go before any frame has run with them.
    engine.destroy(loose);
    engine.destroy(wrong);
}

}  // namespace
}  // namespace kerb::game
