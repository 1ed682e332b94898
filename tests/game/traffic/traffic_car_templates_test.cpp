/*
 * Checks the traffic car templates twice: as data, against what the spawner and the driving script
 * demand of them, and in use, on a long road where a Car_Instantiate spawns them. The first test
 * inspects components, layers, tags and box sizes, then feeds the templates to a spawner and reads
 * its contract's messages. TrafficStreetTest sets up physics, navigation, a road, the bus and a
 * line of checkpoints before it fills the spawner's list, so that its test only has to run frames
 * and look at the cars.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/traffic/car_instantiate.h"
#include "game/traffic/navigation_script.h"
#include "game/traffic/traffic_car_templates.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

// Runs the contract checks registered for the component's type and gathers their messages; an
// empty result means the component is set up as its type requires.
std::vector<std::string> violations(const Component& c) {
    ContractReport report;
    for (const ContractCheck& check : c.type().contract) check(c, report);
    return report.violations();
}

using TemplatesTest = test::EngineTest;

TEST_F(TemplatesTest, TrafficCarTemplatesMeetTheSpawnersContract) {
    // The three layers differ so that a mix-up shows: 2 is expected on the car, 7 on the ray's
    // object and 8 on the room's boxes.
    std::vector<GameObject*> cars = createTrafficCarTemplates(engine, 2, 7, 8);
    ASSERT_GE(cars.size(), 3u);
    bool schoolBus = false;
    for (GameObject* car : cars) {
        SCOPED_TRACE(car->name());
        schoolBus = schoolBus || car->name() == "SchoolBus";
        EXPECT_TRUE(car->isTemplate());
        ASSERT_NE(car->getComponent<NavAgent>(), nullptr);
        const NavigationScript* nav = car->getComponent<NavigationScript>();
        ASSERT_NE(nav, nullptr);
        // A template carries no route of its own, and the contract check that follows must accept
        // it in that state.
        EXPECT_TRUE(nav->checkPoints.empty());
        EXPECT_TRUE(violations(*nav).empty());
        GameObject* ray = car->findChild("RayCast_Point");
        ASSERT_NE(ray, nullptr);
        EXPECT_EQ(car->getComponent<Rigidbody>()->bodyType, Rigidbody::Kinematic);
        EXPECT_EQ(car->tag(), "Traffic_Car");
        EXPECT_EQ(ray->layer(), 7) << "the ray is cast for the sight layer";
        const BoxCollider& body = *car->getComponent<BoxCollider>();
        EXPECT_EQ(car->layer(), 2);
        // The room: a body of its own on the room layer, so that it collides with nothing; a low box
        // where spawned cars' rays meet it, a high one where placed cars' rays do, both larger than the
        // car. The ray starts ahead of the car's own room.
        GameObject* room = car->findChild("Room");
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getComponent<Rigidbody>()->bodyType, Rigidbody::Kinematic);
        // Keyed by tag, so two boxes with the same tag would fall together and fail the size check
        // below. That check also has to precede the lookups with at(), which throws for a missing
        // tag.
        std::map<std::string, const BoxCollider*> boxes;
        for (const BoxCollider* c : room->getComponentsInChildren<BoxCollider>(true)) {
            EXPECT_EQ(c->gameObject().layer(), 8);
            boxes[c->gameObject().tag()] = c;
        }
        ASSERT_EQ(boxes.size(), 2u);
        for (auto [tag, height] : {std::pair{"2ndCollider", kRayHeight}, std::pair{"PlayerBody", kPlacedRayHeight}}) {
            const BoxCollider& box = *boxes.at(tag);
            // The box has to span the height at which its kind of ray travels: bottom edge below,
            // top edge above. A box wholly above or below would never be met.
            EXPECT_LT(box.center.y - box.size.y / 2, height) << tag;
            EXPECT_GT(box.center.y + box.size.y / 2, height) << tag;
            EXPECT_GT(box.size.x, body.size.x) << tag;
            EXPECT_GT(box.size.z, body.size.z) << tag;
            // The box's front face is its centre plus half its depth. A ray starting behind that
            // face would begin inside the car's own room.
            EXPECT_GT(ray->transform().localPosition().z, box.center.z + box.size.z * 0.5f);
        }
        EXPECT_FLOAT_EQ(ray->transform().localPosition().y, kRayHeight);
        EXPECT_GE(car->getComponentsInChildren<MeshRenderer>(true).size(), 2u);
    }
    EXPECT_TRUE(schoolBus);

    GameObject& path = engine.createObject("Path");
    Car_Instantiate& spawner = engine.createObject("Traffic").addComponent<Car_Instantiate>();
    spawner.PathParent = path;
    // Start from an empty list, so that the indices in the messages below count from the first
    // template.
    spawner.Car.clear();
    for (GameObject* car : cars) spawner.Car.emplace_back(car);
    EXPECT_TRUE(violations(spawner).empty());
    spawner.Car.emplace_back();
    spawner.Car.emplace_back(engine.createTemplate("Bare"));
    // The two bad entries follow the templates, so the indices 4 and 5 hold while
    // createTrafficCarTemplates returns four cars; adding or removing a template shifts them. The
    // valid entries before them must add no message.
    EXPECT_EQ(violations(spawner),
              (std::vector<std::string>{"Car_Instantiate.Car[4] is not set", "Car_Instantiate.Car[5] (Bare) has no NavigationScript"}));
}

// Spawned cars on a real street: physics, the walkable surface, the traffic templates.
class TrafficStreetTest : public test::EngineTest {
protected:
    TrafficStreetTest() {
        engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        nav = &engine.addSystem(std::make_unique<NavSystem>(engine));
        {
            Engine::Batch batch(engine);
            GameObject& road = engine.createObject("Road");
            // Centred at z = 200 and 400 long, the road runs from z = 0 to 400 and 6 to either
            // side, which takes in the bus and the whole line of checkpoints.
            road.transform().setLocalScale({12.0f, 0.2f, 400.0f});
            road.transform().setPosition({0.0f, -0.1f, 200.0f});
            road.addComponent<NavSurface>();
        }
        bus.setTag("Player");
        bus.transform().setPosition({-4.0f, 0.0f, 100.0f});
        GameObject& path = engine.createObject("Path");
        path.transform().setPosition({2.0f, 0.0f, 0.0f});
        // Gives 79 children from z = 5 to z = 395, on the same x as the path's root.
        for (int i = 1; i < 80; ++i)
            engine.createObject("CP", &path).transform().setPosition({2.0f, 0.0f, 5.0f * float(i)});
        spawner = &engine.createObject("Traffic").addComponent<Car_Instantiate>();
        spawner->PathParent = path;
        spawner->Car.clear();
        for (GameObject* t : createTrafficCarTemplates(engine, 2, 2, 2))
            if (t->name() != "SchoolBus") spawner->Car.emplace_back(t);
    }
    GameObject& bus = engine.createObject("Bus");
    Car_Instantiate* spawner = nullptr;
    NavSystem* nav = nullptr;
};

TEST_F(TrafficStreetTest, NearCarsSettleOnTheRoadAndDriveTheirRoutes) {
    frames(2);
    std::vector<Handle<GameObject>> near;
    // The list holds handles, so an entry whose car no longer exists yields null and is skipped.
    // Only cars within 50 of the bus are kept for the checks.
    for (const auto& h : spawner->Instantiated_Cars)
        if (GameObject* car = h.get(); car && glm::distance(car->transform().position(), bus.transform().position()) < 50.0f)
            near.emplace_back(car);
    // With no car near the bus the loop below would pass without checking anything.
    ASSERT_FALSE(near.empty());
    std::vector<glm::vec3> start;
    for (const auto& car : near) {
        EXPECT_TRUE(car->getComponent<NavAgent>()->isOnSurface());
        EXPECT_NEAR(car->transform().position().y, 0.0f, 0.3f) << "settled from 2 above its checkpoint";
        start.push_back(car->transform().position());
    }
    // Three seconds of driving. A car may be held up by another or be gone by the end, so the
    // count skips dead handles and a single car that moved more than 2 is enough.
    frames(180);
    int moved = 0;
    for (size_t i = 0; i < near.size(); ++i)
        if (near[i] && glm::distance(near[i]->transform().position(), start[i]) > 2.0f) ++moved;
    EXPECT_GT(moved, 0);
    EXPECT_LE(int(spawner->Instantiated_Cars.size()), 2 * spawner->totalCars + 1);
}

}  // namespace
}  // namespace kerb::game
