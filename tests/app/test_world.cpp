/*
 * Builds two playable scenes from plain function calls: a town with twelve levels, and a menu.
 * Small helpers create an object with its components and mostly hand back a reference; the two
 * builders at the end string them together and fill one controller's fields with what was made.
 * The controller's object comes early, because the buttons target it, and its component near the
 * end, when the objects it refers to exist. Spawns, bays and finish points are given as a lane
 * between two junctions and a fraction along it, and the road graph uses the same block and lane
 * measures, so the stops line up with the lanes.
 */
#include "app/test_world.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/level/finishpoint.h"
#include "game/level/g_manager.h"
#include "game/level/level_manager.h"
#include "game/level/water_collision.h"
#include "game/menu/menumanager.h"
#include "game/stops/bus_stop.h"
#include "game/stops/car_parking.h"
#include "game/stops/character_animation.h"
#include "game/vehicle/follow_car.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/nav/road_graph.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "game/vehicle/bus_template.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/gear_button.h"

namespace kerb::test {
namespace {

// Layers, as content/settings.json numbers them.
constexpr int kPlayerLayer = 1, kSensorLayer = 3, kWaterLayer = 4;

constexpr float kBlock = 100.0f;      // between junction centres
constexpr float kJunction = 12.0f;    // from a junction's centre to where its lanes begin
constexpr float kLane = 1.75f;        // from the street's centre line to a lane's
constexpr float kBay = 5.2f;          // from the street's centre line to a bay's
constexpr float kSensorApart = 5.4f;  // from a bay's middle to each sensor, as the buses carry their colliders
// Junctions along each side, so centres lie at 0, 100 and 200 on both axes, with two blocks per
// side between them.
constexpr int kGrid = 3;

// i counts along x and j along z, from 0 to kGrid - 1: junction(2, 1) lies at (200, 0, 100).
glm::vec3 junction(int i, int j) { return {float(i) * kBlock, 0.0f, float(j) * kBlock}; }
// With y up, the right of +z is +x and the right of +x is -z. Lanes and bays are offset by this
// vector, which is what keeps traffic on the right.
glm::vec3 rightOf(glm::vec3 d) { return {d.z, 0.0f, -d.x}; }
// Yaw is measured from +z towards +x, so atan2 takes x first: +z gives 0 degrees, +x gives 90 and
// -x gives -90.
glm::quat facing(glm::vec3 d) { return Transform::fromEuler({0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f}); }

// A lane from junction `from` to the neighbouring junction `to`, and a place on it.
struct LanePlace {
    // The two must differ, since equal junctions leave a zero vector that cannot be normalised. A
    // default LanePlace has both at (0, 0), so it has no direction or position to ask for.
    std::array<int, 2> from, to;
    float along;  // 0 at the first junction's centre, 1 at the second's
    glm::vec3 direction() const { return glm::normalize(junction(to[0], to[1]) - junction(from[0], from[1])); }
    // Going from (0, 0) to (1, 0) with along 0.15 and offset kLane gives (15, 0, -1.75). The
    // distance is along times kBlock whatever the two junctions are, so it only fits neighbours.
    glm::vec3 at(float offset) const {
        glm::vec3 a = junction(from[0], from[1]);
        return a + direction() * (along * kBlock) + rightOf(direction()) * offset;
    }
};

// One level as data. The bays are listed in the order they are to be visited, and buildLevel reads
// finish only when endsAtFinish is set, so the other plans leave it empty.
struct LevelPlan {
    LanePlace spawn;
    std::vector<LanePlace> bays;
    bool endsAtFinish;  // else the last bay is the final one
    LanePlace finish;
};

const std::array<LevelPlan, 12>& levelPlans() {
    // Each row is spawn, bays, endsAtFinish, finish. In the third row the bus starts at (201.75,
    // 0, 20) facing +z, has bays at (150, 0, 105.2) and (105.2, 0, 45)... reversed by its lane's
    // direction, and ends on the lane at (40, 0, 1.75).
    static const std::array<LevelPlan, 12> plans = {{
        {{{0, 0}, {1, 0}, 0.15f}, {{{0, 0}, {1, 0}, 0.7f}, {{1, 0}, {1, 1}, 0.6f}, {{1, 1}, {0, 1}, 0.5f}}, false, {}},
        {{{1, 1}, {2, 1}, 0.2f}, {{{2, 1}, {2, 2}, 0.5f}, {{2, 2}, {1, 2}, 0.6f}}, false, {}},
        {{{2, 0}, {2, 1}, 0.2f}, {{{2, 1}, {1, 1}, 0.5f}, {{1, 1}, {1, 0}, 0.55f}}, true, {{1, 0}, {0, 0}, 0.6f}},
        {{{0, 2}, {0, 1}, 0.2f}, {{{0, 1}, {0, 0}, 0.6f}, {{0, 0}, {1, 0}, 0.4f}}, false, {}},
        {{{1, 0}, {2, 0}, 0.1f}, {{{2, 0}, {2, 1}, 0.7f}, {{2, 1}, {2, 2}, 0.4f}, {{2, 2}, {1, 2}, 0.5f}}, false, {}},
        {{{1, 2}, {0, 2}, 0.2f}, {{{0, 2}, {0, 1}, 0.5f}}, true, {{0, 1}, {1, 1}, 0.6f}},
        {{{0, 1}, {1, 1}, 0.3f}, {{{1, 1}, {0, 1}, 0.5f}, {{0, 1}, {0, 0}, 0.5f}}, false, {}},
        {{{2, 2}, {2, 1}, 0.2f}, {{{2, 1}, {1, 1}, 0.8f}, {{1, 1}, {1, 2}, 0.5f}, {{1, 2}, {2, 2}, 0.6f}}, false, {}},
        {{{1, 1}, {1, 0}, 0.2f}, {{{1, 0}, {2, 0}, 0.5f}}, true, {{2, 0}, {2, 1}, 0.5f}},
        {{{0, 0}, {0, 1}, 0.1f}, {{{0, 1}, {0, 2}, 0.3f}, {{0, 2}, {1, 2}, 0.6f}}, false, {}},
        {{{2, 1}, {1, 1}, 0.1f}, {{{1, 1}, {0, 1}, 0.6f}, {{0, 1}, {0, 0}, 0.5f}, {{0, 0}, {1, 0}, 0.8f}}, false, {}},
        {{{1, 2}, {1, 1}, 0.1f}, {{{1, 1}, {1, 0}, 0.7f}}, true, {{1, 0}, {2, 0}, 0.5f}},
    }};
    return plans;
}

// The lanes of the grid and the turns at its junctions.
RoadGraph& buildRoadGraph(GameObject& holder) {
    // Works in two passes: first every street gets one lane each way, with the lane ends noted per
    // junction, then each arriving end is joined to the leaving ends of the same junction. The
    // second pass needs all lanes to be there already.
    RoadGraph& g = holder.addComponent<RoadGraph>();
    g.laneWidth = 3.5f;
    auto node = [&](glm::vec3 p) {
        g.nodes.push_back(p);
        return int(g.nodes.size()) - 1;
    };
    // Links are stored flat, two entries for each: the node it leaves and the node it reaches.
    // They are one-way, so a and b must be given in driving order.
    auto link = [&](int a, int b) {
        g.links.push_back(a);
        g.links.push_back(b);
    };
    struct End {
        int node;
        glm::vec3 direction;
    };
    // Keyed by junction: the last node of each lane that comes in and the first node of each lane
    // that goes out, with the lane's direction.
    std::map<std::pair<int, int>, std::vector<End>> arriving, leaving;
    const std::array<std::array<int, 2>, 4> steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            for (auto s : steps) {
                int ti = i + s[0], tj = j + s[1];
                // Junctions at the edge have no neighbour on some sides. Opposite directions are
                // not skipped, because each junction visits its neighbours in turn and so every
                // street gets both its lanes.
                if (ti < 0 || tj < 0 || ti >= kGrid || tj >= kGrid) continue;
                glm::vec3 a = junction(i, j), b = junction(ti, tj), d = glm::normalize(b - a), r = rightOf(d);
                constexpr int kPieces = 4;
                int previous = -1, first = -1;
                for (int k = 0; k <= kPieces; ++k) {
                    // Five nodes per lane, evenly spaced between the two junction areas. With a
                    // 100 block and 12 kept free at each end they fall at 12, 31, 50, 69 and 88
                    // from the first centre.
                    float t = kJunction + (kBlock - 2.0f * kJunction) * float(k) / kPieces;
                    int n = node(a + d * t + r * kLane);
                    if (previous >= 0) link(previous, n);
                    if (first < 0) first = n;
                    previous = n;
                }
                // After the loop, first is the node just outside this junction and previous the
                // one just short of the next, so the same lane leaves the one and arrives at the
                // other.
                leaving[{i, j}].push_back({first, d});
                arriving[{ti, tj}].push_back({previous, d});
            }
    for (auto& [at, ins] : arriving)
        for (const End& in : ins)
            for (const End& out : leaving[at]) {
                // Streets run along the axes, so the dot product is 1 for straight on, 0 for a
                // turn and -1 for going back. The limits below only leave room for rounding.
                float turn = glm::dot(in.direction, out.direction);
                if (turn < -0.5f) continue;  // no U-turns
                if (turn > 0.9f) {
                    link(in.node, out.node);
                    continue;
                }
                // Copied rather than referenced, because node() appends to g.nodes below and may
                // move its storage.
                glm::vec3 p0 = g.nodes[size_t(in.node)], p2 = g.nodes[size_t(out.node)];
                // The control point of the curve: the spot on the arriving lane's line that is
                // level with the leaving node. Arriving at (1, 0) along +x and leaving along +z,
                // p0 is (88, 0, -1.75), p2 is (101.75, 0, 12) and the corner is (101.75, 0,
                // -1.75).
                glm::vec3 corner = p0 + in.direction * glm::dot(p2 - p0, in.direction);
                int previous = in.node;
                for (float t : {0.25f, 0.5f, 0.75f}) {
                    // A quadratic Bezier curve, which starts along the arriving lane and ends
                    // along the leaving one. In the example above t = 0.5 gives about (98.3, 0,
                    // 1.7). The ends at t = 0 and 1 are existing nodes, so only three are added.
                    glm::vec3 p = p0 * (1 - t) * (1 - t) + corner * 2.0f * t * (1 - t) + p2 * t * t;
                    int n = node(p);
                    link(previous, n);
                    previous = n;
                }
                link(previous, out.node);
            }
    return g;
}

// Sets the object itself and then each child in turn, at any depth. Objects attached later are not
// reached, so call it once the tree is complete.
void setLayerInTree(GameObject& o, int layer) {
    o.setLayer(layer);
    for (size_t i = 0; i < o.childCount(); ++i) setLayerInTree(o.child(i), layer);
}

// The position is the middle of the box, not its foot: a box 10 high standing on the ground needs
// y = 5.
GameObject& solidBox(Engine& engine, const char* name, glm::vec3 centre, glm::vec3 size, GameObject* parent) {
    GameObject& o = engine.createObject(name, parent);
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

// playOnAwake is turned off, so a clip stays silent until something starts it.
AudioSource& sound(GameObject& on, const char* clip, bool loop = false) {
    AudioSource& s = on.addComponent<AudioSource>();
    s.clip = AssetRef{clip};
    s.loop = loop;
    s.playOnAwake = false;
    return s;
}

// Interface helpers: a panel fills its parent; a button is a small rect at `at` (layout units from the
// canvas centre) whose click invokes `operation` of `component` on `target`.
GameObject& panel(Engine& engine, const char* name, GameObject& parent, bool active) {
    GameObject& o = engine.createObject(name, &parent);
    UiRect& r = o.addComponent<UiRect>();
    // Anchors at opposite corners with a zero size make the rect follow its parent's edges instead
    // of having a size of its own.
    r.anchorMin = {0, 0, 0};
    r.anchorMax = {1, 1, 0};
    r.size = {0, 0, 0};
    o.setActive(active);
    return o;
}

GameObject& button(Engine& engine, const char* name, GameObject& parent, glm::vec2 at, GameObject& target,
                   const char* component, const char* operation, std::optional<int> argument = std::nullopt) {
    GameObject& o = engine.createObject(name, &parent);
    UiRect& r = o.addComponent<UiRect>();
    r.size = {150, 50, 0};
    r.setAnchoredPosition(at);
    o.addComponent<Image>();
    // The component and operation are plain strings, so renaming either in the game must be
    // repeated here; the compiler will not notice. The flag beside the argument tells "no
    // argument" from an argument of 0, which the menu's buttons do use.
    ControlCall call{Handle<GameObject>(target), component, operation, argument.has_value(), argument.value_or(0)};
    o.addComponent<Button>().onClick.push_back(call);
    return o;
}

Text& label(Engine& engine, const char* name, GameObject& parent, const char* text) {
    Text& t = engine.createObject(name, &parent).addComponent<Text>();
    t.text = text;
    return t;
}

GameObject& canvas(Engine& engine) {
    GameObject& ui = engine.createObject("Canvas");
    ui.addComponent<Canvas>();
    return ui;
}

// Makes a template, not an object of the scene. m_animator is set through the type's field
// description, and both its name and the type in the cast must match the real field, since the
// cast is not checked.
GameObject& passengerTemplate(Engine& engine, int n, GameObject& chaseCam, Image& fade) {
    GameObject& p = engine.createTemplate("Passenger" + std::to_string(n));
    Animator& a = p.addComponent<Animator>();
    a.boolParameters = {"Grounded"};
    a.floatParameters = {"MoveSpeed"};
    engine.createObject("Mesh", &p).addComponent<SkinnedMeshRenderer>();
    game::Character_Animation& c = p.addComponent<game::Character_Animation>();
    c.chase_cam = chaseCam;
    c.car_cam_pos = chaseCam;
    c.speed = 1.5f;
    c.fadingImage = fade;
    *static_cast<Handle<Animator>*>(c.type().field("m_animator")->address(c)) = Handle<Animator>(a);
    return p;
}

// The bay itself is only a tagged place; its two child triggers do the sensing, one towards the
// front of the parked bus and one towards the back.
GameObject& bay(Engine& engine, GameObject& stopPoint, const LanePlace& place, bool final) {
    GameObject& b = engine.createObject("Bay", &stopPoint);
    b.setTag("ParkingObj");
    glm::vec3 d = place.direction();
    b.transform().setPositionAndRotation(place.at(kBay), facing(d));
    for (const char* name : {"Cube1", "Cube2"}) {
        GameObject& sensor = engine.createObject(name, &b);
        sensor.setLayer(kSensorLayer);
        // name[4] is the digit, so Cube1 sits 5.4 ahead of the bay's middle and Cube2 5.4 behind
        // it, along the lane's direction.
        sensor.transform().setLocalPosition({0.0f, 1.0f, name[4] == '1' ? kSensorApart : -kSensorApart});
        BoxCollider& box = sensor.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {3.6f, 2.4f, 2.4f};
        sensor.addComponent<game::Car_Parking>();
        // Only the front sensor of the last bay carries the tag, so a level has at most one object
        // tagged "final".
        if (final && name[4] == '1') sensor.setTag("final");
    }
    return b;
}

GameObject& finishPoint(Engine& engine, GameObject& stopPoint, const LanePlace& place) {
    GameObject& f = engine.createObject("Finish", &stopPoint);
    f.setLayer(kSensorLayer);
    // Raised by half the box's height, so the trigger reaches from the road at 0 up to 3. It uses
    // the lane's offset, not the bay's: the bus drives through it.
    f.transform().setPositionAndRotation(place.at(kLane) + glm::vec3(0, 1.5f, 0), facing(place.direction()));
    BoxCollider& box = f.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {6.0f, 3.0f, 3.0f};
    sound(f, "finish_chime.ogg");
    f.addComponent<game::Finishpoint>();
    return f;
}

// Fills one level object with a spawn, a sequence of stops and a holder for the walkers.
// sequence.points must be in visiting order, since that order is all that tells the stops apart.
void buildLevel(Engine& engine, GameObject& levelObject, const LevelPlan& plan) {
    GameObject& spawn = engine.createObject("Spawn", &levelObject);
    spawn.setTag("Inst_point");
    // Set 5 cm above the road, so what is placed here does not start inside the ground.
    spawn.transform().setPositionAndRotation(plan.spawn.at(kLane) + glm::vec3(0, 0.05f, 0), facing(plan.spawn.direction()));

    GameObject& stops = engine.createObject("Stops", &levelObject);
    GameObject& walkers = engine.createObject("Walkers", &levelObject);
    game::BusStop& sequence = stops.addComponent<game::BusStop>();
    sequence.character = walkers;
    for (size_t i = 0; i < plan.bays.size(); ++i) {
        GameObject& point = engine.createObject("Stop" + std::to_string(i + 1), &stops);
        bay(engine, point, plan.bays[i], !plan.endsAtFinish && i + 1 == plan.bays.size());
        // Only the first stop starts active. Every plan therefore needs at least one bay, as the
        // finish below starts inactive too.
        point.setActive(i == 0);
        sequence.points.push_back(point);
    }
    // The finish is one more point after the bays. The third level thus has three points, two bays
    // and a finish, and no "final" sensor.
    if (plan.endsAtFinish) {
        GameObject& point = engine.createObject("Finish", &stops);
        finishPoint(engine, point, plan.finish);
        point.setActive(false);
        sequence.points.push_back(point);
    }
}

}  // namespace

void buildTestGameplayScene(Engine& engine) {
    // Named so that it lasts until the builder returns and covers everything created below; an
    // unnamed temporary would end on this line.
    Engine::Batch batch(engine);
    GameObject& city = engine.createObject("City");
    // One unit thick and centred at -0.5, so its top is at 0, the height of the road graph and the
    // lanes. It reaches from -110 to 310 on both axes.
    solidBox(engine, "Ground", {100, -0.5f, 100}, {420, 1, 420}, &city);
    // Blocks are one fewer than junctions per side, hence i + 1. Each building fills 22 to 78 of
    // its block, well clear of the bays at 5.2 from the street's centre line.
    for (int i = 0; i + 1 < kGrid; ++i)
        for (int j = 0; j + 1 < kGrid; ++j)
            solidBox(engine, "Building", junction(i, j) + glm::vec3(kBlock / 2, 5, kBlock / 2), {56, 10, 56}, &city);
    GameObject& river = engine.createObject("River", &city);
    river.setLayer(kWaterLayer);
    // The water covers x from -60 to -30, beyond the westernmost street at x = 0, and is a
    // trigger, so it detects a bus without holding it up.
    river.transform().setPosition({-45, 0.5f, 100});
    BoxCollider& water = river.addComponent<BoxCollider>();
    water.isTrigger = true;
    water.size = {30, 2, 400};
    sound(river, "splash.ogg");
    river.addComponent<game::Water_collision>();
    buildRoadGraph(engine.createObject("Roads", &city));

    GameObject& ui = canvas(engine);
    GameObject& manager = engine.createObject("GameManager");
    // Objectives is the one panel with buttons that is shown at the start; the others wait for the
    // controller.
    GameObject& objectives = panel(engine, "Objectives", ui, true);
    button(engine, "Skip", objectives, {0, -200}, manager, "G_manager", "SkipObjectives");
    GameObject& gamePlay = panel(engine, "GamePlay", ui, false);
    button(engine, "Pause", gamePlay, {560, 300}, manager, "G_manager", "Pause");
    GameObject& controlSelection = panel(engine, "ControlSelection", ui, false);
    button(engine, "Buttons", controlSelection, {-200, 0}, manager, "G_manager", "Control_options", 1);
    GameObject& pause = panel(engine, "PausePanel", ui, false);
    button(engine, "Resume", pause, {0, 100}, manager, "G_manager", "Resume");
    button(engine, "Restart", pause, {0, 0}, manager, "G_manager", "Restart");
    button(engine, "Menu", pause, {0, -100}, manager, "G_manager", "Mainmenu");
    GameObject& complete = panel(engine, "LevelComplete", ui, false);
    button(engine, "Next", complete, {0, -100}, manager, "G_manager", "Nextclick");
    GameObject& failed = panel(engine, "LevelFailed", ui, false);
    button(engine, "Restart", failed, {0, 0}, manager, "G_manager", "Restart");
    button(engine, "Menu", failed, {0, -100}, manager, "G_manager", "Mainmenu");
    GameObject& rateUs = panel(engine, "RateUs", ui, false);
    button(engine, "NotNow", rateUs, {0, -200}, manager, "G_manager", "Notnow");
    std::vector<Handle<GameObject>> stars;
    for (int i = 1; i <= 5; ++i) {
        // Stars 1 to 5 stand at x = -340, -170, 0, 170 and 340, 20 apart as buttons are 150 wide.
        // Each passes its own number, while its "Lit" child goes into the list at one less.
        GameObject& star = button(engine, ("Star" + std::to_string(i)).c_str(), rateUs, {float(i - 3) * 170, 0}, manager,
                                  "G_manager", "RateOptions", i);
        stars.push_back(engine.createObject("Lit", &star));
        stars.back()->setActive(false);
    }
    GameObject& loading = panel(engine, "Loading", ui, false);
    Image& gauge = engine.createObject("ParkingImage", &ui).addComponent<Image>();
    gauge.fillMethod = Image::Radial;
    gauge.setFillAmount(0.0f);
    gauge.setEnabled(false);
    gauge.raycastTarget = false;
    Image& fade = panel(engine, "Fade", ui, true).addComponent<Image>();
    // The object is active but its image is off, so a fade needs only the image enabled. It covers
    // the whole canvas, so it must not be a pointer target.
    fade.setEnabled(false);
    fade.raycastTarget = false;

    GameObject& chaseCam = engine.createObject("ChaseCam");
    engine.createObject("MainCamera").addComponent<Camera>();
    // The camera is found by name, so this string must stay the same as the name of the object
    // created above.
    chaseCam.addComponent<ChaseCamera>().cameraName = "MainCamera";
    GameObject& gear = engine.createObject("GearButton");
    gear.addComponent<GearButton>().setEnabled(false);
    GameObject& map = engine.createObject("MiniMap");
    map.addComponent<Camera>().renderTarget = "minimap";
    map.addComponent<game::followCar>().setEnabled(false);
    GameObject& completeSound = engine.createObject("CompleteSound");
    completeSound.setActive(false);
    GameObject& failSound = engine.createObject("FailSound");
    failSound.setActive(false);

    std::vector<Handle<GameObject>> buses, passengers, levels;
    for (int b = 0; b < 4; ++b) {
        GameObject& bus = game::buildBusTemplate(engine, b, "Bus" + std::to_string(b));
        // Done after the template is built, so its wheels, colliders and other children get the
        // layer too.
        setLayerInTree(bus, kPlayerLayer);
        buses.push_back(bus);
    }
    for (int p = 0; p < 4; ++p) passengers.push_back(passengerTemplate(engine, p, chaseCam, fade));
    GameObject& levelsRoot = engine.createObject("Levels");
    for (int n = 1; n <= 12; ++n) {
        GameObject& level = engine.createObject("Level" + std::to_string(n), &levelsRoot);
        // All levels start hidden, and the list built here keeps them in order: level n is at
        // index n - 1. The loop's 12 must match the size of levelPlans(), whose indexing is not
        // checked.
        level.setActive(false);
        buildLevel(engine, level, levelPlans()[size_t(n - 1)]);
        levels.push_back(level);
    }

    AudioSource& click = sound(manager, "click.wav");
    std::vector<Handle<AudioSource>> radio;
    for (int i = 1; i <= 6; ++i) {
        std::string clip = "radio_" + std::to_string(i) + ".ogg";
        radio.push_back(sound(engine.createObject("Radio" + std::to_string(i), &manager), clip.c_str()));
    }
    // LevelManager and G_manager get the same list in the same order, so an index means the same
    // level to both.
    manager.addComponent<game::LevelManager>().Levels = levels;
    game::G_manager& g = manager.addComponent<game::G_manager>();
    g.timer = label(engine, "Timer", gamePlay, "00:00");
    g.d_coins = label(engine, "Coins", gamePlay, "0");
    g.introText = label(engine, "Intro", objectives, "Drive to the bus stops.");
    g.levelfailed_panel = failed;
    g.levelpause_panel = pause;
    g.levelcomplete_panel = complete;
    g.gamePlay = gamePlay;
    g.controlSelection = controlSelection;
    g.rateUsPanel = rateUs;
    g.levelCompleteSound = completeSound;
    g.levelFailSound = failSound;
    g.cars = buses;
    g.levels = levels;
    g.charactors = passengers;
    g.chase_cam = chaseCam;
    g.loading_bar = loading;
    g.miniMap = map.getComponent<Camera>();
    g.BtnSound = click;
    g.gearbtn = gear;
    g.objectives = objectives;
    g.radioMessage = radio;
    g.stars = stars;
}

void buildTestMenuScene(Engine& engine) {
    Engine::Batch batch(engine);
    GameObject& ui = canvas(engine);
    GameObject& controller = engine.createObject("MenuController");
    const char* const menu = "Menumanager";
    // Every menu button calls the same component on the same object, so only the operation and its
    // argument vary. The return type is spelled out because a lambda would otherwise return a copy
    // instead of the object itself.
    auto op = [&](const char* name, GameObject& parent, glm::vec2 at, const char* operation,
                  std::optional<int> argument = std::nullopt) -> GameObject& {
        return button(engine, name, parent, at, controller, menu, operation, argument);
    };
    GameObject& mainMenu = panel(engine, "MainMenu", ui, false);
    op("Play", mainMenu, {0, 100}, "Play");
    op("Settings", mainMenu, {0, 0}, "Setting");
    op("Exit", mainMenu, {0, -100}, "Exit");
    GameObject& garage = panel(engine, "Garage", ui, false);
    // One operation serves all four buttons, and the number tells them apart: 0 previous, 1 next,
    // 2 select, 3 back.
    op("Previous", garage, {-400, 0}, "planeselection", 0);
    op("Next", garage, {400, 0}, "planeselection", 1);
    op("Select", garage, {0, -250}, "planeselection", 2);
    op("Back", garage, {-500, 300}, "planeselection", 3);
    GameObject& buy = op("Buy", garage, {0, -150}, "buyVehicle");
    buy.setActive(false);
    GameObject& notEnoughCash = engine.createObject("NotEnoughCash", &garage);
    notEnoughCash.setActive(false);
    GameObject& notOwned = engine.createObject("NotOwned", &garage);
    notOwned.setActive(false);
    GameObject& models = engine.createObject("GarageModels");
    // The holder is hidden while Bus0 inside it is marked active, so showing the holder brings up
    // just the first bus.
    models.setActive(false);
    std::vector<Handle<GameObject>> planes;
    for (int b = 0; b < 4; ++b) {
        planes.push_back(engine.createObject("Bus" + std::to_string(b), &models));
        planes.back()->setActive(b == 0);
    }
    GameObject& levelList = panel(engine, "LevelList", ui, false);
    std::vector<Handle<GameObject>> locks;
    for (int n = 1; n <= 12; ++n) {
        // Four columns and three rows around the centre. The division is on whole numbers, which
        // gives the row: n = 1 lands at (-300, 150), n = 7 at (100, 0) and n = 12 at (300, -150).
        glm::vec2 at{(float((n - 1) % 4) - 1.5f) * 200.0f, float(1 - (n - 1) / 4) * 150.0f};
        op(("Level" + std::to_string(n)).c_str(), levelList, at, "levelselection", n - 1);
        // The first level has no lock, so locks has 11 entries and locks[0] belongs to level 2.
        // Each lock is 10 larger than its button both ways, so no edge of the button is left
        // uncovered.
        if (n == 1) continue;
        GameObject& lock = engine.createObject("Lock" + std::to_string(n), &levelList);
        UiRect& r = lock.addComponent<UiRect>();
        r.size = {160, 60, 0};
        r.setAnchoredPosition(at);
        lock.addComponent<Image>();  // catches the pointer, so a locked level cannot be pressed
        locks.push_back(lock);
    }
    op("Back", levelList, {-500, 300}, "BackLevel");
    GameObject& settings = panel(engine, "SettingsPanel", ui, false);
    op("Sound", settings, {0, 100}, "switchSoundStatus");
    op("Music", settings, {0, 0}, "switchMusicStatus");
    op("Back", settings, {-500, 300}, "BackSettings");
    // Returns a handle, so that the pairs below can be written in place. In each pair the "on"
    // indicator comes first, and it is the one shown at the start.
    auto indicator = [&](const char* name, bool shown) {
        GameObject& o = engine.createObject(name, &settings);
        o.setActive(shown);
        return Handle<GameObject>(o);
    };
    GameObject& quit = panel(engine, "QuitDialog", ui, false);
    op("Yes", quit, {-100, 0}, "Yes");
    op("No", quit, {100, 0}, "No");
    GameObject& reward = panel(engine, "RewardPanel", ui, false);
    op("Claim", reward, {0, 0}, "claim_car");
    op("NotNow", reward, {0, -100}, "Notnow");
    GameObject& loading = panel(engine, "Loading", ui, true);
    GameObject& rewardSound = engine.createObject("RewardSound");
    rewardSound.setActive(false);

    game::Menumanager& m = controller.addComponent<game::Menumanager>();
    m.musicSource = sound(controller, "menu_music.ogg", true);
    m.BtnSound = sound(engine.createObject("Click", &controller), "click.wav");
    m.mainmenu = mainMenu;
    m.planeSelection = garage;
    m.planemodel = models;
    m.levelSelection = levelList;
    m.SettingsPanel = settings;
    m.QuitOptions = quit;
    m.Claim_panel = reward;
    m.Loading = loading;
    m.LockLevels = locks;
    m.planes = planes;
    m.soundOnOff = {indicator("SoundOn", true), indicator("SoundOff", false)};
    m.musicOnOff = {indicator("MusicOn", true), indicator("MusicOff", false)};
    // Prices are text, one for each of the four buses in planes; the lists must stay the same
    // length.
    m.vehiclePrices = {"0", "500", "1000", "2000"};
    m.buyButton = buy;
    m.displayMessageText = notEnoughCash;
    m.displayCashText = notOwned;
    // As with op, the return type must say Image&: without it the handle assigned below would
    // refer to a temporary copy rather than the bar in the garage.
    auto statBar = [&](const char* name) -> Image& {
        Image& bar = engine.createObject(name, &garage).addComponent<Image>();
        bar.fillMethod = Image::Horizontal;
        bar.raycastTarget = false;
        return bar;
    };
    m.Handling = statBar("Handling");
    m.Speed = statBar("Speed");
    m.Acceleration = statBar("Acceleration");
    m.vehiclePricePlaceHolder = label(engine, "Price", garage, "0");
    m.cashPlaceHolder = label(engine, "Cash", garage, "0");
    m.claimsound = rewardSound;
    GameObject& notice = panel(engine, "SaveNotice", ui, false);
    m.saveNotice = notice;
    m.saveNoticeText = label(engine, "Text", notice, "");
}

}  // namespace kerb::test
