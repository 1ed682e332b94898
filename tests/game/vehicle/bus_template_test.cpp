/*
 * Builds the four bus templates and holds them to the same rules the game uses, then spawns one to
 * measure it in the physics world. Templates are first checked as bare object trees, with
 * violations gathered in a ContractReport rather than stopping at the first. Size is measured by
 * raycasts, so it is the colliders that count, not any figure in the preset. Bus numbers beyond
 * either end are compared with presets 0 and 3.
 */
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "game/vehicle/bus_preset.h"
#include "platform/vehicle/vehicle_fixture.h"

namespace kerb::test {
namespace {

using Templates = VehicleTest;

TEST_F(Templates, EveryBusTemplateMeetsTheVehicleContract) {
    for (int b = 0; b < 4; ++b) {
        GameObject& t = game::buildBusTemplate(engine, b, "Bus" + std::to_string(b));
        ContractReport report;
        game::checkBusTemplate(t, report);
        // The message is built just when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(report.violations().empty()) << "bus " << b << ": " << report.violations().front();
        ContractReport controller;
        // The controller's own type rules are run by hand into a separate report, so a failure
        // here can't be confused with one in the tree.
        for (const ContractCheck& check : BusController::staticType().contract)
            check(*t.getComponent<BusController>(), controller);
        EXPECT_TRUE(controller.violations().empty());
    }
}

TEST_F(Templates, ABrokenTreeGetsEveryViolationListed) {
    GameObject& t = engine.createTemplate("Van");
    // The spawn point exists but is left empty, which is why the last line complains of a missing
    // child and not of a missing object.
    engine.createObject("CharactorInstantiationPoint", &t);
    ContractReport report;
    game::checkBusTemplate(t, report);
    EXPECT_EQ(report.violations(), (std::vector<std::string>{
                                       "bus /Van: is not tagged \"Player\"",
                                       "bus /Van: has no Rigidbody",
                                       "bus /Van: has no BusController",
                                       "bus /Van: has no collider tagged \"ParkingCollider\"",
                                       "bus /Van: has no collider tagged \"PlayerBody\"",
                                       "bus /Van: has no direct child \"camPos1\"",
                                       "bus /Van: \"CharactorInstantiationPoint\" has no child",
                                   }));
}

TEST_F(Templates, ASpawnedBusIsAboutTwelveMetresAndTwelveTonnes) {
    BusController& bus = spawnBus(0);
    GameObject& root = bus.gameObject();
    EXPECT_NEAR(root.getComponent<Rigidbody>()->mass, 12000.0f, 1000.0f);
    // Rays from the front and the back meet the body about twelve metres apart.
    auto front = world.raycast({0, 1.5f, 30}, {0, 0, -1}, 60.0f);
    auto back = world.raycast({0, 1.5f, -30}, {0, 0, 1}, 60.0f);
    // Stops here if a ray missed, since the lines below read through both hits.
    ASSERT_TRUE(front && back);
    // Both rays start 30 m out and run inward, so a 12 m body gives hits near z = 6 and z = -6.
    EXPECT_NEAR(front->point.z - back->point.z, 12.0f, 0.2f);
    EXPECT_EQ(front->tag, "PlayerBody");
    EXPECT_EQ(root.getComponent<Rigidbody>(), front->collider->attachedRigidbody());
}

TEST_F(Templates, ABusNumberOutsideTheGarageGivesTheNearestBus) {
    GameObject& low = game::buildBusTemplate(engine, -3, "Low");
    GameObject& high = game::buildBusTemplate(engine, 9, "High");
    EXPECT_EQ(low.getComponent<BusController>()->topSpeed, game::BusPreset::forBus(0).topSpeed);
    EXPECT_EQ(high.getComponent<BusController>()->topSpeed, game::BusPreset::forBus(3).topSpeed);
}

}  // namespace
}  // namespace kerb::test
