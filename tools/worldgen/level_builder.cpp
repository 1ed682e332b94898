/*
 * Turns each level plan into a tree of scene objects, created through the shared SceneKit. The
 * work runs from the root down: one object per level, then its stop points in serving order, then
 * the sensors, paint and arrow inside each. Positions come from the street network's bay for a
 * stop, a centre and a direction, so offsets are given along that direction and to its right. The
 * bays, finishes and levels are also collected in public vectors as they are made, so those stay
 * empty until build() has run, and a second call would append to them.
 */
#include "worldgen/level_builder.h"

#include <string>

#include "game/level/finishpoint.h"
#include "game/stops/bus_stop.h"
#include "game/stops/car_parking.h"
#include "game/stops/drop_character.h"
#include "game/stops/idle_character.h"
#include "game/vehicle/arrow_updown.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "worldgen/materials.h"

namespace kerb::worldgen {
namespace {

using SN = StreetNetwork;

// The marker's arrow slides through world heights 2.2 down to 1.2 (Arrow_Updown); drawn this far
// above that, its tip stays clear of the roof of a bus in the bay (3.2 m).
constexpr float kArrowLift = 2.9f;

// Lifts a plan point to world space: the plan's second coordinate becomes world z, and y is the
// height.
glm::vec3 on(glm::vec2 p, float y) { return {p.x, y, p.y}; }

}  // namespace

// Levels are appended in plan order, so the rule "level n at index n - 1" holds only if the plan
// lists them by number from 1.
GameObject& LevelBuilder::build() {
    GameObject& root = kit_.node(nullptr, "Levels");
    for (const LevelPlan& l : plan_.levels) levels.push_back(&level(root, l));
    return root;
}

// Builds the stop points first and hands the finished list to BusStop at the end. The plan must
// give at least one stop, because the alighting passengers are placed from lp.stops.front().
GameObject& LevelBuilder::level(GameObject& root, const LevelPlan& lp) {
    GameObject& level = kit_.node(&root, "Level" + std::to_string(lp.number));
    level.setActive(false);
    const Color clothes[] = {{0.3f, 0.4f, 0.75f, 1}, {0.75f, 0.3f, 0.3f, 1}, {0.3f, 0.6f, 0.35f, 1}, {0.8f, 0.6f, 0.25f, 1}};

    std::vector<Handle<GameObject>> points;
    for (size_t k = 0; k < lp.stops.size(); ++k) {
        const StopPlan& stop = plan_.stop(lp.stops[k]);
        SN::Bay where = streets_.bay(stop);
        GameObject& point = kit_.node(&level, "Stop" + std::to_string(k + 1));
        point.setActive(k == 0);
        bool last = k + 1 == lp.stops.size();
        // A bay is final only when it is the last stop and no finish point follows; otherwise the
        // finish ends the level.
        bays.push_back(&bay(point, where, last && !lp.finish));
        // The passenger waiting at the shelter, facing the road.
        glm::vec2 right = SN::rightOf(where.dir);
        // The passenger stands 3.4 to the right of the bay's middle and 1 back, turned to -right
        // to look across at the bay. Clothes repeat after four stops.
        GameObject& waiting = kit_.embody(kit_.figure(point, "Waiting", on(where.centre + right * 3.4f - where.dir * 1.0f, SN::kOnPavement),
                                                      SN::yawOf(-right), clothes[k % 4]));
        setReference(waiting.addComponent<game::Idle_character>(), "Idle_Animation", *waiting.getComponent<Animator>());
        points.emplace_back(point);
    }
    // The finish is appended after the bays, so it becomes the last entry in the order BusStop
    // receives.
    if (lp.finish) {
        GameObject& point = kit_.node(&level, "Finish");
        point.setActive(false);
        finishes.push_back(&finish(point, streets_.bay(plan_.stop(*lp.finish))));
        points.emplace_back(point);
    }

    // Passengers leaving the bus at the first stop: shown when the next stop opens.
    SN::Bay first = streets_.bay(plan_.stop(lp.stops.front()));
    GameObject& alighting = kit_.node(&level, "Alighting");
    alighting.setActive(false);
    for (int k = 0; k < 2; ++k) {
        // The second passenger stands further out and ahead: offsets are 2.6 right and 1.0 forward
        // for k = 0, 3.2 and 2.2 for k = 1.
        glm::vec2 at = first.centre + SN::rightOf(first.dir) * (2.6f + 0.6f * float(k)) + first.dir * (1.0f + 1.2f * float(k));
        GameObject& figure = kit_.figure(alighting, "Passenger" + std::to_string(k), on(at, SN::kOnPavement), SN::yawOf(first.dir),
                                         clothes[(k + 2) % 4]);
        auto& drop = figure.addComponent<game::DropCharacter>();
        drop.speed = 1.0f;
        setReference(drop, "m_animator", *figure.getComponent<Animator>());
    }

    auto& stops = level.addComponent<game::BusStop>();
    stops.points = points;
    stops.character = alighting;
    return level;
}

// The bay's local z runs along the driving direction. The sensors must be created before the
// paint, target and marker, so that they are its first two children.
GameObject& LevelBuilder::bay(GameObject& point, const SN::Bay& where, bool final) {
    GameObject& bay = kit_.node(&point, "Bay", on(where.centre, 0.0f), SN::yawOf(where.dir));
    bay.setTag("ParkingObj");
    // A quarter of the bay's length: each sensor is half a bay long and centred this far from the
    // middle, so the two meet there without overlapping.
    const float half = SN::kBayLength / 4, width = SN::kLaneWidth;
    for (const char* name : {"Cube1", "Cube2"}) {
        bool front = name[4] == '1';
        GameObject& sensor = kit_.volume(bay, name, {0, 1.25f, front ? half : -half}, {width, 2.5f, SN::kBayLength / 2},
                                         kit_.layers().sensor, true);
        if (front && final) sensor.setTag("final");
        sensor.addComponent<game::Car_Parking>();
    }
    GameObject& paint = kit_.node(&bay, "Paint");
    const float l = SN::kBayLength;
    auto line = [&](const char* name, glm::vec3 at, glm::vec3 size) {
        SceneKit::wear(kit_.shape(paint, name, "plane", at, size, Color(1.0f)), materials::kBayPaint);
    };
    for (float side : {-1.0f, 1.0f}) {
        line(side < 0 ? "Left" : "Right", {side * (width / 2 - 0.1f), 0.05f, 0}, {0.15f, 1, l});
        line(side < 0 ? "Rear" : "Front", {0, 0.05f, side * (l / 2 - 0.08f)}, {width, 1, 0.15f});
    }
    line("Word", {0, 0.05f, l / 2 - 2.5f}, {1.6f, 1, 1.2f});
    // The target box: where the bus stands when it is parked right, its own length and width on the
    // bay's middle, so that a player can see how far off the mark the bus is.
    GameObject& target = kit_.node(&bay, "Target");
    const Color box{0.35f, 0.85f, 1.0f, 1.0f};
    const float busLength = 12.0f, busWidth = 2.55f;
    // The fill lies at 0.055 and its edges at 0.06, over the paint at 0.05; the small steps keep
    // the flat shapes from flickering into one another.
    kit_.shape(target, "Fill", "plane", {0, 0.055f, 0}, {busWidth, 1, busLength}, {0.35f, 0.85f, 1.0f, 0.18f});
    for (float side : {-1.0f, 1.0f}) {
        kit_.shape(target, side < 0 ? "EdgeL" : "EdgeR", "plane", {side * busWidth / 2, 0.06f, 0}, {0.1f, 1, busLength}, box);
        kit_.shape(target, side < 0 ? "EdgeRear" : "EdgeFront", "plane", {0, 0.06f, side * busLength / 2}, {busWidth, 1, 0.1f}, box);
    }
    GameObject& marker = kit_.node(&bay, "Marker", {0, 2.2f, 0});
    marker.addComponent<game::Arrow_Updown>();
    // The shapes sit under "Arrow", which the parking guide shrinks and fades as the bus closes in.
    GameObject& arrow = kit_.node(&marker, "Arrow", {0, kArrowLift, 0});
    GameObject& head = kit_.shape(arrow, "Head", "cone", {0, 0, 0}, {1.2f, 1.2f, 1.2f}, {0.2f, 0.9f, 0.3f, 1});
    head.transform().setLocalRotation(Transform::fromEuler({180, 0, 0}));
    head.getComponent<MeshRenderer>()->emission = {0.1f, 0.5f, 0.15f, 1.0f};
    kit_.shape(arrow, "Shaft", "cylinder", {0, 1.1f, 0}, {0.45f, 1.2f, 0.45f}, {0.2f, 0.9f, 0.3f, 1});
    return bay;
}

// The volume is 3 high and centred at 1.5, so it reaches the ground. Its children count from that
// centre: a post 5 tall at local height 1 spans world heights 0 to 5.
GameObject& LevelBuilder::finish(GameObject& point, const SN::Bay& where) {
    GameObject& f = kit_.volume(point, "FinishPoint", on(where.centre, 1.5f), {SN::kLaneWidth, 3, 6}, kit_.layers().sensor, true,
                                SN::yawOf(where.dir));
    auto& chime = f.addComponent<AudioSource>();
    chime.clip = {"finish_chime.ogg"};
    chime.playOnAwake = false;
    f.addComponent<game::Finishpoint>();
    for (float side : {-1.0f, 1.0f})
        kit_.shape(f, side < 0 ? "PostL" : "PostR", "cube", {side * 2.2f, 1.0f, 0}, {0.3f, 5, 0.3f}, {0.9f, 0.9f, 0.9f, 1});
    // The width of 4.7 reaches the posts' outer faces: 2 x 2.2 between their centres plus one
    // post's 0.3.
    kit_.shape(f, "Banner", "cube", {0, 3.3f, 0}, {4.7f, 0.8f, 0.1f}, {0.1f, 0.1f, 0.1f, 1});
    return f;
}

}  // namespace kerb::worldgen
