#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "game/traffic/car_instantiate.h"
#include "game/traffic/navigation_script.h"
#include "platform/nav/nav_agent.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

// A checkpoint path and car templates. Checkpoints sit in a ring of radius 50 around the player unless
// a test places them, so nothing is removed or released unless the test wants it, and the candidates
// stand far enough apart to receive a car each.
class SpawnerTest : public test::EngineTest {
protected:
    SpawnerTest() {
        player.setTag("Player");
        sedan = &carTemplate("Sedan");
    }

    GameObject& carTemplate(const char* name) {
        GameObject& t = engine.createTemplate(name);
        t.addComponent<NavAgent>();
        t.addComponent<NavigationScript>();
        engine.createObject("RayCast_Point", &t);
        return t;
    }

    // The root is checkpoint 0; checkpoints 1 .. count - 1 are its children.
    void path(int count, std::set<int> breaks = {}) {
        GameObject& root = engine.createObject("Path");
        cps = {&root};
        for (int i = 1; i < count; ++i) {
            GameObject& cp = engine.createObject("CP" + std::to_string(i), &root);
            float a = float(i) * 0.3f;
            cp.transform().setPosition({50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a)});
            if (breaks.count(i)) cp.setTag("Charye");
            cps.push_back(&cp);
        }
        spawner = &engine.createObject("Traffic").addComponent<Car_Instantiate>();
        spawner->PathParent = root;
        spawner->Car = {sedan};
    }

    GameObject& checkpoint(int index) { return *cps.at(size_t(index)); }

    std::vector<int> occupied() const { return spawner->Car_Generated_At_Index; }

    int liveCars() const {
        int n = 0;
        for (const auto& c : spawner->Instantiated_Cars) n += c.get() != nullptr;
        return n;
    }

    // The car created at checkpoint a (found by where it was put) and its route as checkpoint indices.
    std::vector<int> routeOf(int a) {
        for (const auto& h : spawner->Instantiated_Cars) {
            GameObject* car = h.get();
            if (!car || glm::distance(car->transform().position(), checkpoint(a).transform().position()) > 2.01f) continue;
            std::vector<int> route;
            for (const auto& cp : car->getComponent<NavigationScript>()->checkPoints)
                for (size_t i = 0; i < spawner->checkPoints.size(); ++i)
                    if (spawner->checkPoints[i] == cp) route.push_back(int(i));
            return route;
        }
        ADD_FAILURE() << "no car at checkpoint " << a;
        return {};
    }

    static std::vector<int> run(int from, int to, int stepBy = 1) {
        std::vector<int> v;
        for (int i = from; stepBy > 0 ? i <= to : i >= to; i += stepBy) v.push_back(i);
        return v;
    }

    GameObject& player = engine.createObject("Bus");
    GameObject* sedan = nullptr;
    Car_Instantiate* spawner = nullptr;
    std::vector<GameObject*> cps;  // of the current path, by index
};

TEST_F(SpawnerTest, CandidatesAreEveryFourthCheckpointFromTwelveUpToTheCap) {
    struct Case {
        const char* what;
        int checkpoints;
        int totalCars;
        std::set<int> breaks;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"all candidates", 40, 100, {}, {12, 16, 20, 24, 28, 32, 36}},
        {"up to totalCars", 40, 3, {}, {12, 16, 20}},
        {"a break on a candidate ends the pass", 40, 100, {20}, {12, 16}},
        {"a break on index 12 stops every pass", 40, 100, {12}, {}},
        {"breaks between candidates do not", 40, 100, {13, 14, 15}, {12, 16, 20, 24, 28, 32, 36}},
        {"too short a path", 12, 100, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path(c.checkpoints, c.breaks);
        spawner->totalCars = c.totalCars;
        frames(3);
        EXPECT_EQ(occupied(), c.expected);
        EXPECT_EQ(liveCars(), int(c.expected.size()));
        spawner->gameObject().setActive(false);
    }
}

TEST_F(SpawnerTest, SchoolBusDrawnForARaisedCheckpointEndsThePass) {
    GameObject& bus = carTemplate("SchoolBus");
    struct Case {
        float heightAt16;
        std::vector<int> expected;
    };
    const Case cases[] = {{1.0f, {12, 16, 20, 24}}, {1.01f, {12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightAt16);
        path(28);
        spawner->Car = {&bus};
        glm::vec3 p = checkpoint(16).transform().position();
        checkpoint(16).transform().setPosition({p.x, c.heightAt16, p.z});
        frames(1);
        EXPECT_EQ(occupied(), c.expected);
        spawner->gameObject().setActive(false);
    }
}

TEST_F(SpawnerTest, CarsStartTwoAboveTheirCheckpointFacingAlongIt) {
    path(20);
    checkpoint(12).transform().setRotation(Transform::fromEuler({0.0f, 90.0f, 0.0f}));
    spawner->totalCars = 1;
    frames(1);
    ASSERT_EQ(liveCars(), 1);
    const Transform& car = spawner->Instantiated_Cars[0]->transform();
    EXPECT_EQ(car.position(), checkpoint(12).transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(car.yaw(), 90.0f, 1e-3f);
    EXPECT_EQ(spawner->Instantiated_Cars[0]->name(), "Sedan");
}

TEST_F(SpawnerTest, RoutesRunForwardToBeforeABreakOrBackDownTheChain) {
    const int a = 12;
    struct Case {
        const char* what;
        int checkpoints;
        std::set<int> breaks;
        std::vector<int> route;
    };
    const Case cases[] = {
        {"break at a + 3: reverse route", 60, {a + 3}, run(a, a - 10, -1)},
        {"break at a + 16: 15 entries", 60, {a + 16}, run(a, a + 14)},
        {"break at a + 17: 16 entries", 60, {a + 17}, run(a, a + 15)},
        {"no break in reach: 31 entries", 60, {}, run(a, a + 30)},
        {"a + 30 is the last index: 30 entries", a + 31, {}, run(a, a + 29)},
        {"a + 30 past the last index: no route", a + 30, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path(c.checkpoints, c.breaks);
        spawner->totalCars = 1;
        frames(1);
        EXPECT_EQ(routeOf(a), c.route);
        spawner->gameObject().setActive(false);
    }
}

// With four times the traffic (a benchmark's) both reach twice as far.
TEST_F(SpawnerTest, CarsGoAtSixtyAndCheckpointsFreeBeyondSeventy) {
    struct Case {
        int scale;
        float playerAt;              // along -x, once the car stands at the origin
        bool checkpointUnderTheCar;  // else on the ground, at the origin too
        bool carStays;
        bool checkpointStaysOccupied;
    };
    const Case cases[] = {
        {1, 59.99f, true, true, true},    {1, 60.0f, true, false, true},   {1, 70.0f, false, false, true},
        {1, 70.01f, false, false, false}, {4, 119.99f, true, true, true},  {4, 120.0f, true, false, true},
        {4, 140.0f, false, false, true},  {4, 140.01f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + "x, the player at " + std::to_string(c.playerAt));
        Car_Instantiate::trafficScale() = c.scale;
        path(13);  // one candidate, 12, at either scale
        spawner->totalCars = 1;
        checkpoint(12).transform().setPosition({0.0f, -2.0f, 0.0f});  // the car starts 2 above it
        player.transform().setPosition({-30.0f, 0.0f, 0.0f});
        frames(1);
        ASSERT_EQ(liveCars(), 1);
        GameObject* first = spawner->Instantiated_Cars.at(0).get();
        ASSERT_EQ(first->transform().position(), glm::vec3(0.0f));
        if (!c.checkpointUnderTheCar) checkpoint(12).transform().setPosition({0.0f, 0.0f, 0.0f});
        player.transform().setPosition({-c.playerAt, 0.0f, 0.0f});
        spawner->totalCars = 0;  // nothing new in the way of the count
        frames(1);
        EXPECT_EQ(spawner->Instantiated_Cars.at(0).get() == first, c.carStays);
        EXPECT_EQ(occupied() == std::vector<int>{12}, c.checkpointStaysOccupied);
        spawner->gameObject().setActive(false);
    }
}

// A benchmark's denser traffic: every second checkpoint from 12 takes a car, up to `totalCars` times the
// scale; only a vehicle in the candidate's own lane (within 3 across it, 12 along it) keeps it free,
// where the usual traffic keeps 12 clear all round (and so does the denser one where the lane turns);
// and a car near the end of the chain gets a route on to its end instead of none.
TEST_F(SpawnerTest, MoreTrafficTakesEverySecondCheckpointAndKeepsClearOnlyInTheLane) {
    Car_Instantiate::trafficScale() = 4;
    path(40);
    spawner->totalCars = 100;
    frames(1);
    EXPECT_EQ(occupied(), run(12, 38, 2));
    EXPECT_EQ(routeOf(12), run(12, 39)) << "12 + 30 is past the end of a 40-checkpoint chain: on to its end";
    spawner->gameObject().setActive(false);

    path(40);
    spawner->totalCars = 2;
    frames(1);
    EXPECT_EQ(occupied(), run(12, 26, 2)) << "up to 2 cars, four times";
    spawner->gameObject().setActive(false);

    struct Case {
        glm::vec3 offset;  // of another car from checkpoint 12's place; the checkpoint faces +z
        float turnAt13;    // degrees checkpoint 13 faces off checkpoint 12
        bool keepsItFreeAt1, keepsItFreeAt4;
    };
    const Case cases[] = {
        {{3.5f, 0.0f, 0.0f}, 0.0f, true, false},     // in the next lane
        {{3.5f, 0.0f, 0.0f}, 4.9f, true, false},     // the lane still runs straight
        {{3.5f, 0.0f, 0.0f}, 5.1f, true, true},      // the lane turns: 12 all round
        {{-2.9f, 0.0f, 0.0f}, 0.0f, true, true},     // beside it, in the same lane
        {{0.0f, 0.0f, 11.9f}, 0.0f, true, true},     // just ahead
        {{0.0f, 0.0f, -12.1f}, 0.0f, false, false},  // clear behind
        {{2.9f, 0.0f, 11.7f}, 0.0f, false, true},    // 12.05 off, but in the lane
        {{8.6f, 0.0f, 8.6f}, 0.0f, false, false},    // 12.16 off, in the next lane but one
    };
    for (int scale : {1, 4}) {
        Car_Instantiate::trafficScale() = scale;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(scale) + "x, a car at " + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.z) +
                         ", checkpoint 13 turned " + std::to_string(c.turnAt13));
            path(20);
            checkpoint(13).transform().setRotation(glm::angleAxis(glm::radians(c.turnAt13), glm::vec3(0.0f, 1.0f, 0.0f)));
            GameObject& other = engine.createObject("Other");
            other.setTag("Traffic_Car");
            other.transform().setPosition(checkpoint(12).transform().position() + glm::vec3(0.0f, 2.0f, 0.0f) + c.offset);
            frames(1);
            const bool free = occupied().empty() || occupied().front() != 12;
            EXPECT_EQ(free, scale == 1 ? c.keepsItFreeAt1 : c.keepsItFreeAt4);
            engine.destroy(other);
            spawner->gameObject().setActive(false);
        }
    }
}

TEST_F(SpawnerTest, OnlyCheckpointsNearerThanSixtyReceiveCars) {
    struct Case {
        float distance;
        bool made;
    };
    // At 57 the car, 2 above its checkpoint, is still nearer than 60 and stays.
    for (Case c : {Case{57.0f, true}, Case{60.0f, false}, Case{500.0f, false}}) {
        SCOPED_TRACE(c.distance);
        path(20);
        checkpoint(12).transform().setPosition({c.distance, 0.0f, 0.0f});
        checkpoint(16).transform().setPosition({0.0f, 0.0f, c.distance});
        player.transform().setPosition({0.0f, 0.0f, 0.0f});
        frames(30);
        EXPECT_EQ(occupied(), c.made ? (std::vector<int>{12, 16}) : std::vector<int>{});
        EXPECT_EQ(spawner->Instantiated_Cars.size(), c.made ? 2u : 0u) << "no car is made to go again unseen";
        spawner->gameObject().setActive(false);
    }
}

// A car made in a frame's pass keeps the next candidate free while it stands within 12 of its place (at
// either scale, the two in one lane), as a car that was there before does.
TEST_F(SpawnerTest, ACarMadeInAPassKeepsACandidateNearItFree) {
    struct Case {
        int scale;
        float apart;  // checkpoint 16 from checkpoint 12, along the lane
        bool sixteenMade;
    };
    for (Case c : {Case{1, 5.0f, false}, Case{1, 13.0f, true}, Case{4, 5.0f, false}, Case{4, 13.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.scale) + "x, " + std::to_string(c.apart) + " apart");
        Car_Instantiate::trafficScale() = c.scale;
        path(17);
        checkpoint(12).transform().setPosition({20.0f, 0.0f, 0.0f});
        checkpoint(16).transform().setPosition({20.0f, 0.0f, c.apart});
        frames(1);
        const std::vector<int> made = occupied();
        EXPECT_NE(std::find(made.begin(), made.end(), 12), made.end());
        EXPECT_EQ(std::find(made.begin(), made.end(), 16) != made.end(), c.sixteenMade);
        spawner->gameObject().setActive(false);
    }
}

// However the bus comes near, by small steps or large ones, a checkpoint's car starts in the first frame
// that finds it nearer than 60.
TEST_F(SpawnerTest, ACheckpointGetsItsCarTheFrameTheBusComesWithinSixty) {
    for (float stride : {0.7f, 9.9f, 10.1f, 35.0f}) {
        SCOPED_TRACE(stride);
        path(13);  // one candidate, 12
        checkpoint(12).transform().setPosition({150.0f, 0.0f, 0.0f});
        player.transform().setPosition({0.0f, 0.0f, 0.0f});
        int frame = 0;
        for (; frame < 400 && occupied().empty(); ++frame) {
            player.transform().translate({stride, 0.0f, 0.0f});
            const bool near = glm::distance(player.transform().position(), checkpoint(12).transform().position()) < 60.0f;
            frames(1);
            ASSERT_EQ(!occupied().empty(), near) << "frame " << frame;
        }
        EXPECT_EQ(occupied(), std::vector<int>{12});
        spawner->gameObject().setActive(false);
    }
}

TEST_F(SpawnerTest, ACheckpointGetsItsNextCarOnlyAfterThePlayerHasBeenAway) {
    path(20);
    frames(1);
    ASSERT_EQ(liveCars(), 2);  // checkpoints 12 and 16
    const std::vector<Handle<GameObject>> firstCars = spawner->Instantiated_Cars;
    frames(60);
    EXPECT_EQ(spawner->Instantiated_Cars, firstCars) << "an occupied checkpoint gets no second car";
    player.transform().setPosition({100.0f, 0.0f, 0.0f});
    frames(3);
    EXPECT_EQ(liveCars(), 0);
    EXPECT_TRUE(occupied().empty());
    player.transform().setPosition({0.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(liveCars(), 2);
    EXPECT_EQ(occupied(), (std::vector<int>{12, 16}));
}

// A checkpoint that a car has driven onto, or that the bus stands on, gets no car on top of it: it stays
// free, and gets its car once the place is clear.
TEST_F(SpawnerTest, ACheckpointWithAVehicleOnItStaysFreeUntilThePlaceIsClear) {
    for (bool byTheBus : {false, true}) {
        SCOPED_TRACE(byTheBus ? "the bus" : "a car");
        path(20);
        const glm::vec3 place = checkpoint(12).transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
        GameObject& other = engine.createObject("Other");
        other.setTag("Traffic_Car");
        GameObject& inTheWay = byTheBus ? player : other;
        inTheWay.transform().setPosition(place + glm::vec3(11.9f, 0.0f, 0.0f));
        frames(1);
        EXPECT_EQ(occupied(), std::vector<int>{16});
        inTheWay.transform().setPosition(place + glm::vec3(0.0f, 0.0f, 12.1f));
        frames(1);
        EXPECT_EQ(occupied(), (std::vector<int>{16, 12}));
        engine.destroy(other);
        player.transform().setPosition({0.0f, 0.0f, 0.0f});
        spawner->gameObject().setActive(false);
    }
}

TEST_F(SpawnerTest, ACarDestroyedElsewhereStillCountsAsAlive) {
    path(40);
    spawner->totalCars = 1;
    frames(1);
    ASSERT_EQ(liveCars(), 1);
    engine.destroy(*spawner->Instantiated_Cars[0]);
    frames(5);
    EXPECT_TRUE(spawner->Instantiated_Cars.empty());
    EXPECT_EQ(liveCars(), 0) << "the spawner does not know it may create another";
}

TEST_F(SpawnerTest, NoTemplatesNoCars) {
    path(40);
    spawner->Car.clear();
    frames(3);
    EXPECT_TRUE(spawner->Instantiated_Cars.empty());
}

}  // namespace
}  // namespace kerb::game
