#include "worldgen/templates.h"

#include <string>

#include "game/level/level_table.h"
#include "game/traffic/traffic_car_templates.h"
#include "platform/core/engine.h"
#include "game/vehicle/bus_template.h"
#include "worldgen/materials.h"

namespace kerb::worldgen {
namespace {

const Color kTyre{0.08f, 0.08f, 0.08f, 1.0f};
const Color kChrome{0.75f, 0.76f, 0.78f, 1.0f};

// A thin box in a material: the bus's glazing and lamps.
void pane(SceneKit& kit, GameObject& parent, std::string name, glm::vec3 at, glm::vec3 size, const char* material) {
    SceneKit::wear(kit.shape(parent, std::move(name), "cube", at, size, Color(1.0f)), material);
}

void addTyre(SceneKit& kit, GameObject& wheelMesh, float radius, float width) {
    GameObject& tyre = kit.shape(wheelMesh, "Tyre", "cylinder", {0, 0, 0}, {radius * 2, width, radius * 2}, kTyre);
    tyre.transform().setLocalRotation(Transform::fromEuler({0.0f, 0.0f, 90.0f}));
    kit.shape(tyre, "Hub", "cylinder", {0, 0, 0}, {0.55f, 1.05f, 0.55f}, kChrome);
}

GameObject& busTemplate(SceneKit& kit, int bus) {
    GameObject& root = game::buildBusTemplate(kit.engine(), bus, "Bus" + std::to_string(bus));
    addBusLook(kit, root, bus);
    SceneKit::setLayerDeep(root, kit.layers().player);
    // Spawned traffic keeps clear of the bus's room; cars placed in the scene stop for its body itself
    // ("PlayerBody").
    game::addVehicleRoom(kit.engine(), root, {2.55f, 12.0f}, kit.layers().trafficSpace, false);
    return root;
}

}  // namespace

Color busColour(int bus) {
    switch (bus) {
        case 1: return {0.78f, 0.12f, 0.1f, 1.0f};
        case 2: return {0.12f, 0.32f, 0.7f, 1.0f};
        case 3: return {0.1f, 0.5f, 0.3f, 1.0f};
        default: return {0.95f, 0.72f, 0.1f, 1.0f};
    }
}

void addBusLook(SceneKit& kit, GameObject& parent, int bus) {
    const Color paint = busColour(bus);
    const Color roof{0.92f, 0.92f, 0.9f, 1.0f};
    GameObject& look = kit.node(&parent, "Look");
    // The body above the wheels, and below it the side panels between the wheel arches, so the wheels
    // show from the side as they turn.
    kit.shape(look, "Hull", "cube", {0, 2.0f, 0}, {2.55f, 2.0f, 12.0f}, paint);
    constexpr float kArchHalf = game::kBusWheelRadius + 0.15f;
    const float panelEnds[] = {-6.0f, game::kBusRearAxle - kArchHalf, game::kBusRearAxle + kArchHalf,
                               game::kBusFrontAxle - kArchHalf, game::kBusFrontAxle + kArchHalf, 6.0f};
    for (int k = 0; k < 3; ++k) {
        const float from = panelEnds[2 * k], to = panelEnds[2 * k + 1];
        kit.shape(look, "Panel" + std::to_string(k), "cube", {0, 0.7f, (from + to) / 2}, {2.55f, 0.6f, to - from}, paint);
    }
    kit.shape(look, "Skirt", "cube", {0, 0.32f, 0}, {1.7f, 0.12f, 11.8f}, {0.15f, 0.15f, 0.16f, 1.0f});
    // The wheels: a template poses its wheel meshes from the physics; a bus on show gets still ones.
    for (const game::BusWheelPlace& place : game::kBusWheelPlaces) {
        GameObject* mesh = parent.findChild(place.mesh);
        if (!mesh) mesh = &kit.node(&parent, place.mesh, place.centre);
        addTyre(kit, *mesh, game::kBusWheelRadius, 0.32f);
    }
    const char* glass = materials::kGlass;
    pane(kit, look, "WindowBand", {0, 2.3f, -0.3f}, {2.57f, 1.0f, 10.4f}, glass);
    pane(kit, look, "Windscreen", {0, 2.0f, 6.0f}, {2.3f, 1.6f, 0.04f}, glass);
    pane(kit, look, "RearWindow", {0, 2.4f, -6.0f}, {2.0f, 0.8f, 0.04f}, glass);
    kit.shape(look, "Roof", "cube", {0, 3.1f, 0}, {2.4f, 0.2f, 11.6f}, roof);
    pane(kit, look, "Door", {1.28f, 1.55f, 1.0f}, {0.04f, 2.2f, 1.25f}, glass);
    pane(kit, look, "FrontDoor", {1.28f, 1.55f, 5.0f}, {0.04f, 2.2f, 1.1f}, glass);
    kit.shape(look, "FrontBumper", "cube", {0, 0.6f, 6.05f}, {2.6f, 0.35f, 0.15f}, {0.2f, 0.2f, 0.2f, 1.0f});
    kit.shape(look, "RearBumper", "cube", {0, 0.6f, -6.05f}, {2.6f, 0.35f, 0.15f}, {0.2f, 0.2f, 0.2f, 1.0f});
    pane(kit, look, "DestinationSign", {0, 2.95f, 6.02f}, {1.8f, 0.25f, 0.04f}, materials::kLampAmber);
    for (float side : {-1.0f, 1.0f}) {
        pane(kit, look, side < 0 ? "HeadlightL" : "HeadlightR", {side * 0.95f, 0.9f, 6.02f}, {0.4f, 0.2f, 0.04f},
             materials::kLampWhite);
        pane(kit, look, side < 0 ? "TailLampL" : "TailLampR", {side * 1.0f, 1.0f, -6.02f}, {0.3f, 0.4f, 0.04f},
             materials::kLampRed);
    }

    // What the driver sees from the seat when the outer body is hidden (the cab view): the dashboard and
    // wheel, the frame round the windscreen, the low side walls and the two mirrors on their arms. Inside
    // the body, or level with it, so the other views see only the mirrors.
    const Color dash{0.12f, 0.12f, 0.13f, 1.0f};
    GameObject& cab = kit.node(&parent, "Cab");
    kit.shape(cab, "Dashboard", "cube", {0, 1.55f, 5.55f}, {2.45f, 0.5f, 0.8f}, dash);
    GameObject& wheel = kit.shape(cab, "SteeringWheel", "cylinder", {-0.55f, 1.95f, 5.0f}, {0.5f, 0.04f, 0.5f}, dash);
    wheel.transform().setLocalRotation(Transform::fromEuler({-60.0f, 0.0f, 0.0f}));
    kit.shape(cab, "Header", "cube", {0, 2.97f, 5.92f}, {2.5f, 0.1f, 0.12f}, paint);
    kit.shape(cab, "Nose", "cube", {0, 1.05f, 5.96f}, {2.5f, 0.9f, 0.08f}, paint);
    for (float side : {-1.0f, 1.0f}) {
        const char* s = side < 0 ? "L" : "R";
        kit.shape(cab, std::string("Pillar") + s, "cube", {side * 1.2f, 2.2f, 5.92f}, {0.07f, 1.6f, 0.1f}, paint);
        kit.shape(cab, std::string("Wall") + s, "cube", {side * 1.22f, 1.2f, 3.5f}, {0.06f, 1.4f, 5.0f}, paint);
        // Arms reaching forward from the top corners, so both mirrors hang in the driver's view.
        kit.shape(cab, std::string("MirrorArm") + s, "cube", {side * 1.4f, 2.9f, 6.4f}, {0.05f, 0.05f, 0.85f}, dash);
        kit.shape(cab, std::string("Mirror") + s, "cube", {side * 1.55f, 2.55f, 6.82f}, {0.3f, 0.6f, 0.08f}, dash);
        pane(kit, cab, std::string("MirrorGlass") + s, {side * 1.55f, 2.55f, 6.77f}, {0.24f, 0.5f, 0.03f}, glass);
    }
}

std::vector<GameObject*> TemplateSet::all() const {
    std::vector<GameObject*> out;
    for (const auto* list : {&buses, &passengers, &trafficCars, &pedestrians}) out.insert(out.end(), list->begin(), list->end());
    return out;
}

TemplateSet buildTemplates(SceneKit& kit) {
    TemplateSet set;
    for (int bus = 0; bus < game::kBuses; ++bus) set.buses.push_back(&busTemplate(kit, bus));

    const Color clothes[] = {{0.2f, 0.35f, 0.7f, 1.0f}, {0.7f, 0.2f, 0.25f, 1.0f}, {0.25f, 0.55f, 0.3f, 1.0f},
                             {0.85f, 0.65f, 0.2f, 1.0f}, {0.45f, 0.3f, 0.6f, 1.0f}, {0.3f, 0.3f, 0.32f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& p = kit.engine().createTemplate("Passenger" + std::to_string(i));
        kit.dress(p, clothes[i]);
        set.passengers.push_back(&p);
    }
    for (int i = 0; i < 2; ++i) {
        GameObject& p = kit.engine().createTemplate("Pedestrian" + std::to_string(i));
        kit.dress(p, clothes[4 + i]);
        set.pedestrians.push_back(&p);
    }

    set.trafficCars = game::createTrafficCarTemplates(kit.engine(), kit.layers().traffic, kit.layers().trafficSight,
                                                     kit.layers().trafficSpace);
    return set;
}

}  // namespace kerb::worldgen
