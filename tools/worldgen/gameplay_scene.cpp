#include "worldgen/gameplay_scene.h"

#include <algorithm>
#include <string>

#include "game/level/barrier.h"
#include "game/level/g_manager.h"
#include "game/level/level_manager.h"
#include "game/level/tunnel_camera.h"
#include "game/radar/make_radar_object.h"
#include "game/radar/map_radar.h"
#include "game/stops/character_animation.h"
#include "game/stops/character_walk.h"
#include "game/stops/gm.h"
#include "game/stops/idle_character.h"
#include "game/stops/docking_beep.h"
#include "game/stops/parking_guide.h"
#include "game/stops/stop_score.h"
#include "game/traffic/car_instantiate.h"
#include "game/traffic/move.h"
#include "game/traffic/move_path.h"
#include "game/traffic/navigation_script_1.h"
#include "game/traffic/traffic_car_templates.h"
#include "game/vehicle/follow_car.h"
#include "game/vehicle/tail_swing.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/road_graph.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/chase_camera.h"
#include "worldgen/city_builder.h"
#include "worldgen/coin_trail.h"
#include "worldgen/gameplay_interface.h"
#include "worldgen/level_builder.h"
#include "worldgen/traffic_paths.h"

namespace kerb::worldgen {
namespace {

using SN = StreetNetwork;

constexpr uint64_t kCitySeed = 20261223;

glm::vec3 on(glm::vec2 p, float y) { return {p.x, y, p.y}; }

AudioSource& sound(GameObject& o, const char* clip, bool playOnAwake) {
    auto& s = o.addComponent<AudioSource>();
    s.clip = {clip};
    s.playOnAwake = playOnAwake;
    return s;
}

}  // namespace

void GameplayScene::levelTraffic(GameObject& level, const std::vector<int>& path, const std::vector<Handle<GameObject>>& cars) {
    GameObject& traffic = kit_.node(&level, "Traffic");
    const TrafficPaths paths(*roadGraph_, streets_.junctions(), kCheckpointSpacing, kCheckpointHeight);
    // No school bus: in the turns its length sweeps into the lane beside it.
    std::vector<Handle<GameObject>> smallCars;
    for (const Handle<GameObject>& car : cars)
        if (car->name() != "SchoolBus") smallCars.push_back(car);
    const struct {
        const char* name;
        TrafficPaths::Lane lane;
    } ways[] = {{"OncomingInner", TrafficPaths::Lane::Inner}, {"OncomingKerb", TrafficPaths::Lane::Kerb}};
    for (const auto& way : ways) {
        const std::vector<TrafficPaths::Checkpoint> checkpoints = paths.oncoming(path, way.lane);
        GameObject& lane = kit_.node(&traffic, way.name);
        GameObject& root = kit_.node(&lane, "Path");
        int index = 1;  // the path root itself is checkpoint 0
        for (const TrafficPaths::Checkpoint& c : checkpoints)
            kit_.node(&root, "Checkpoint" + std::to_string(index++), c.at, c.yaw);
        auto& spawner = lane.addComponent<game::Car_Instantiate>();
        spawner.PathParent = root;
        spawner.Car = smallCars;
        spawner.totalCars = 8;
    }
}

void GameplayScene::placedTraffic(GameObject& traffic, Image& radarIcon) {
    // Three cars on long ways through the streets west of the levels' routes, which the levels cross,
    // each driven one way for about as long as a level lasts; their routes are points in the inner lane.
    const TrafficPaths lanes(*roadGraph_, streets_.junctions(), kPlacedPointSpacing, 0.0f);
    const struct {
        glm::vec2 from, dir, corner, to;
    } drives[] = {{{240, 0}, {0, 1}, {240, 480}, {0, 480}},
                  {{80, 480}, {0, -1}, {80, 0}, {400, 0}},
                  {{320, 80}, {-1, 0}, {0, 80}, {0, 240}}};
    auto node = [&](glm::vec2 at, glm::vec2 dir) {
        glm::vec2 lane = at + SN::rightOf(dir) * SN::kKerbLane + dir * SN::kTurnIn;
        return *roadGraph_->nearestNode(on(lane, 0.0f), on(dir, 0.0f));
    };
    for (int k = 0; k < 3; ++k) {
        const auto& d = drives[k];
        const glm::vec2 turn = glm::normalize(d.to - d.corner);
        std::vector<int> nodes = roadGraph_->findRoute(node(d.from, d.dir), node(d.corner - d.dir * (2 * SN::kTurnIn), d.dir))->nodes;
        std::vector<int> rest = roadGraph_->findRoute(nodes.back(), node(d.to - turn * (2 * SN::kTurnIn), turn))->nodes;
        nodes.insert(nodes.end(), rest.begin() + 1, rest.end());
        GameObject& route = kit_.node(&traffic, "Route" + std::to_string(k));
        std::vector<Handle<GameObject>> points;
        int i = 0;
        for (const TrafficPaths::Checkpoint& c : lanes.innerLane(nodes))
            points.emplace_back(&kit_.node(&route, "Point" + std::to_string(i++), c.at, c.yaw));
        GameObject& source = *templates_.trafficCars[size_t(k)];
        GameObject& car = kit_.node(&traffic, "Car" + std::to_string(k), points.front()->transform().localPosition());
        car.transform().setLocalRotation(points.front()->transform().localRotation());
        car.setTag("Traffic_Car");
        car.setLayer(kit_.layers().traffic);
        car.addComponent<NavAgent>();
        auto& body = car.addComponent<Rigidbody>();
        body.bodyType = Rigidbody::Kinematic;
        body.useGravity = false;
        auto& box = car.addComponent<BoxCollider>();
        box.size = source.getComponent<BoxCollider>()->size;
        box.center = source.getComponent<BoxCollider>()->center;
        for (size_t c = 0; c < source.childCount(); ++c) kit_.engine().instantiate(source.child(c), &car);
        // These cars look along their ray point's left: turned a quarter, it looks ahead, and high
        // enough to meet the upper part of any vehicle ("PlayerBody").
        GameObject& eye = *car.findChild("RayCast_Point");
        eye.transform().setLocalPosition(eye.transform().localPosition() * glm::vec3(1, 0, 1) + glm::vec3(0, game::kPlacedRayHeight, 0));
        eye.transform().setLocalRotation(Transform::fromEuler({0.0f, 90.0f, 0.0f}));
        auto& drive = car.addComponent<game::NavigationScript_1>();
        drive.raycastPoint = eye;
        drive.checkPoints = std::vector<Handle<GameObject>>(points.begin() + 1, points.end());
        drive.speed = 3;  // as fast as the spawned cars, which they may follow
        car.addComponent<game::MakeRadarObject>().image = radarIcon;
    }
}

std::vector<GameObject*> GameplayScene::build() {
    Random random(kCitySeed);
    std::vector<GameObject*> roots;
    const glm::vec3 spawn = on(plan_.spawn, 0.1f);

    GameObject& sun = kit_.node(nullptr, "Sun");
    sun.transform().setLocalRotation(Transform::fromEuler({50.0f, -35.0f, 0.0f}));
    auto& light = sun.addComponent<Light>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};
    light.intensity = 1.1f;
    roots.push_back(&sun);

    GameObject& camera = kit_.node(nullptr, "MainCamera", spawn + glm::vec3(0, 5, -13));
    camera.setTag("MainCamera");
    auto& view = camera.addComponent<Camera>();
    view.farClip = 900.0f;
    camera.addComponent<AudioListener>();
    auto& chase = camera.addComponent<ChaseCamera>();
    chase.setEnabled(false);  // the level start enables it with the bus there
    // The driver's eye, behind the dashboard on the left; the outer body is hidden in that view.
    chase.cabOffset = {-0.55f, 2.3f, 4.7f};
    chase.cabHidden = "Look";
    roots.push_back(&camera);

    GameObject& mapCamera = kit_.node(nullptr, "MiniMapCamera", spawn + glm::vec3(0, 150, 0));
    mapCamera.transform().setLocalRotation(Transform::fromEuler({90.0f, 0.0f, 0.0f}));
    auto& mapView = mapCamera.addComponent<Camera>();
    mapView.renderTarget = "minimap";
    mapView.orthographic = true;
    mapView.orthographicSize = 70.0f;
    mapView.farClip = 400.0f;
    auto& follow = mapCamera.addComponent<game::followCar>();
    follow.offset = {0.0f, 150.0f, 0.0f};
    follow.setEnabled(false);  // the level start enables it with the bus there
    roots.push_back(&mapCamera);

    CityBuilder city(kit_, plan_, streets_, random);
    GameObject& cityRoot = city.build();
    roots.push_back(&cityRoot);

    // Course triggers shared by every level: the tunnel mouths switch the camera view, the level
    // crossing starts its gate.
    for (GameObject* mouth : city.tunnelVolumes) mouth->addComponent<game::Tunnel_camera>();
    city.crossingVolume->addComponent<game::Barrier>().barier = *city.barrierGate->getComponent<Animator>();

    LevelBuilder levels(kit_, plan_, streets_);
    GameObject& levelsRoot = levels.build();

    std::vector<SN::Bay> bays;
    for (const StopPlan& s : plan_.stops) bays.push_back(streets_.bay(s));
    SN::LaneGraph lanes = streets_.laneGraph(bays);
    GameObject& graphObject = kit_.node(nullptr, "RoadGraph");
    auto& graph = graphObject.addComponent<RoadGraph>();
    graph.nodes = lanes.nodes;
    graph.links = lanes.links;
    graph.laneWidth = SN::kLaneWidth;
    roadGraph_ = &graph;
    roots.push_back(&graphObject);

    // The level controller comes before the traffic and the radar in the scene: its level start spawns the
    // bus that they look for when they first run.
    GameObject& manager = kit_.node(nullptr, "GameManager");
    roots.push_back(&manager);
    UiKit ui(kit_);
    GameplayInterface hud = buildGameplayInterface(ui, manager, camera);

    // Radar: the panel draws a dot for every bay and finish point of the running level, and for the traffic.
    hud.radar->addComponent<game::MApRadar>();
    GameObject& icons = ui.rect(*hud.canvas, "RadarIcons", kCentre, {0, 0}, {0, 0});
    icons.setActive(false);
    Image& bayIcon = UiKit::image(ui.rect(icons, "StopIcon", kCentre, {0, 0}, {14, 14}), {1.0f, 0.85f, 0.1f, 1.0f});
    bayIcon.raycastTarget = false;
    // Traffic: a smaller, pale dot on every car.
    Image& carIcon = UiKit::image(ui.rect(icons, "CarIcon", kCentre, {0, 0}, {8, 8}), {0.85f, 0.9f, 1.0f, 1.0f});
    carIcon.raycastTarget = false;
    for (const std::vector<GameObject*>* marks : {&levels.bays, &levels.finishes})
        for (GameObject* mark : *marks) mark->addComponent<game::MakeRadarObject>().image = bayIcon;

    // The objects the level controller, the stops and the spawner copy: kept in an inactive holder so
    // that the scene can name them.
    GameObject& holder = kit_.node(nullptr, "Templates");
    holder.setActive(false);
    std::vector<Handle<GameObject>> buses, passengers, cars;
    for (GameObject* t : templates_.buses) buses.emplace_back(&kit_.engine().instantiate(*t, &holder));
    for (GameObject* t : templates_.passengers) {
        GameObject& p = kit_.engine().instantiate(*t, &holder);
        auto& boarding = p.addComponent<game::Character_Animation>();
        boarding.chase_cam = camera;
        boarding.car_cam_pos = camera;
        boarding.speed = 1.0f;
        boarding.fadingImage = *hud.fade;
        setReference(boarding, "m_animator", *p.getComponent<Animator>());
        passengers.emplace_back(&p);
    }
    for (GameObject* t : templates_.trafficCars) {
        GameObject& car = kit_.engine().instantiate(*t, &holder);
        car.addComponent<game::MakeRadarObject>().image = carIcon;
        cars.emplace_back(&car);
    }

    // Traffic: in every level a spawner along the level's own way, and a few cars placed on routes
    // of their own across the city.
    routes_ = planLevelRoutes(plan_, streets_, graph);
    for (size_t n = 0; n < levels.levels.size() && n < routes_.size(); ++n) {
        levelTraffic(*levels.levels[n], routes_[n].path, cars);
        CoinTrail::place(kit_, *levels.levels[n], plan_.levels[n], plan_, streets_, graph, routes_[n].path);
    }
    GameObject& traffic = kit_.node(nullptr, "Traffic");
    placedTraffic(traffic, carIcon);
    roots.push_back(&traffic);

    GameObject& people = kit_.node(nullptr, "People");
    walkers(people, random);
    roots.push_back(&people);
    roots.push_back(&holder);
    roots.push_back(&levelsRoot);
    roots.push_back(hud.canvas);

    auto& click = sound(manager, "click.wav", false);
    std::vector<Handle<AudioSource>> radio;
    for (int k = 1; k <= 6; ++k) {
        GameObject& r = kit_.node(&manager, "Radio" + std::to_string(k));
        radio.emplace_back(&sound(r, ("radio_" + std::to_string(k) + ".ogg").c_str(), false));
    }
    GameObject& completeSound = kit_.node(&manager, "LevelCompleteSound");
    sound(completeSound, "level_complete.ogg", true);
    completeSound.setActive(false);
    GameObject& failSound = kit_.node(&manager, "LevelFailSound");
    sound(failSound, "level_failed.ogg", true);
    failSound.setActive(false);

    std::vector<Handle<GameObject>> levelObjects(levels.levels.begin(), levels.levels.end());
    // The level controller before the level activation: the controller's level start then runs before
    // that of anything in the activated level, so the bus is there when the level's traffic looks for it.
    auto& g = manager.addComponent<game::G_manager>();
    manager.addComponent<game::LevelManager>().Levels = levelObjects;
    g.timer = *hud.timer;
    g.d_coins = *hud.coins;
    g.introText = *hud.introText;
    g.levelfailed_panel = hud.failedPanel;
    g.levelpause_panel = hud.pausePanel;
    g.levelcomplete_panel = hud.completePanel;
    g.gamePlay = hud.gamePlay;
    g.controlSelection = hud.controlSelection;
    g.rateUsPanel = hud.rateUsPanel;
    g.levelCompleteSound = completeSound;
    g.levelFailSound = failSound;
    g.cars = buses;
    g.levels = levelObjects;
    g.charactors = passengers;
    g.chase_cam = camera;
    g.loading_bar = hud.loading;
    g.miniMap = mapView;
    g.BtnSound = click;
    g.gearbtn = hud.gearButton;
    g.objectives = hud.objectives;
    g.radioMessage = radio;
    g.stars = std::vector<Handle<GameObject>>(hud.stars.begin(), hud.stars.end());
    g.failedReason = *hud.failedReason;
    g.subtitlePanel = hud.subtitlePanel;
    g.subtitleText = *hud.subtitleText;

    auto& guide = hud.canvas->addComponent<game::ParkingGuide>();
    guide.cuePanel = hud.cuePanel;
    guide.cue = *hud.cue;
    guide.gaugeFrame = hud.gaugeFrame;
    guide.gaugeLabels = hud.gaugeLabels;
    guide.gauge = *hud.parkingGauge;
    guide.gaugePercent = *hud.gaugePercent;
    guide.camera = view;
    auto& docking = hud.canvas->addComponent<game::DockingBeep>();
    AudioSource& tone = sound(*hud.canvas, "docking_tone.wav", false);
    tone.loop = true;
    docking.sound = tone;
    auto& score = manager.addComponent<game::StopScore>();
    score.cardPanel = hud.scoreCard;
    score.cardTitle = *hud.cardTitle;
    score.cardStars = *hud.cardStars;
    score.cardDetails = *hud.cardDetails;
    score.levelStarsLabel = *hud.levelStars;
    score.levelSummary = *hud.levelSummary;
    score.completePanel = hud.completePanel;

    GameObject& tailSwing = kit_.node(nullptr, "TailSwing");
    tailSwing.addComponent<game::TailSwing>();
    roots.push_back(&tailSwing);

    GameObject& spawnPoint = kit_.node(nullptr, "SpawnPoint", spawn);
    spawnPoint.setTag("Inst_point");
    roots.push_back(&spawnPoint);

    GameObject& dropOff = kit_.node(nullptr, "DropOff");
    dropOff.addComponent<game::Gm>();
    roots.push_back(&dropOff);
    return roots;
}

void GameplayScene::loopWalker(GameObject& root, const std::string& name, const std::vector<glm::vec2>& corners,
                               float speed, Color clothes, float height) {
    // A closed loop of straight legs with a short turn at every corner, so that the walker faces the way
    // it goes. The markers stand evenly along the legs: the smooth curve through them then keeps to the
    // legs instead of swinging wide at the corners. They are children of the path's root, which stands on
    // the first corner, and are placed from there.
    const glm::vec2 origin = corners.front();
    const size_t n = corners.size();
    const glm::vec2 firstLeg = glm::normalize(corners[1] - corners[0]);
    GameObject& walk = kit_.node(&root, name + "Walk", on(origin, height), SN::yawOf(firstLeg));
    const glm::quat unturn = glm::inverse(walk.transform().localRotation());
    int k = 0;
    auto marker = [&](glm::vec2 at, glm::vec2 facing) {
        GameObject& m = kit_.node(&walk, "Marker" + std::to_string(++k), unturn * on(at - origin, 0.0f));
        m.transform().setLocalRotation(unturn * Transform::fromEuler({0.0f, SN::yawOf(facing), 0.0f}));
    };
    for (size_t leg = 0; leg < n; ++leg) {
        glm::vec2 from = corners[leg], to = corners[(leg + 1) % n], next = corners[(leg + 2) % n];
        glm::vec2 in = glm::normalize(to - from), out = glm::normalize(next - to);
        const float length = glm::distance(from, to);
        const int steps = std::max(1, int(std::round((length - 2.0f * kCornerCut) / kMarkerSpacing)));
        for (int i = 1; i <= steps; ++i)
            marker(from + in * (kCornerCut + (length - 2.0f * kCornerCut) * float(i) / float(steps)), in);
        if (leg + 1 < n) marker(to + out * kCornerCut, out);
    }
    // Back where it started: the loop's jump from its last marker to its root is a step along the way.
    marker(origin + firstLeg * 0.01f, firstLeg);
    auto& rail = walk.addComponent<game::Move_Path>();
    GameObject& walker = kit_.embody(kit_.figure(root, name, on(origin, height), SN::yawOf(firstLeg), clothes));
    auto& move = walker.addComponent<game::Move>();
    move.rail = rail;
    move.speed = speed;
    move.islooping = true;
}

void GameplayScene::walkers(GameObject& root, Random& random) {
    const Color clothes[] = {{0.3f, 0.3f, 0.6f, 1}, {0.6f, 0.25f, 0.3f, 1}, {0.25f, 0.5f, 0.35f, 1}, {0.7f, 0.55f, 0.3f, 1}};
    int n = 0;
    auto colour = [&] { return clothes[size_t(random.range(0, 4))]; };
    for (size_t row = 0; row < plan_.districts.size(); ++row)
        for (size_t col = 0; col < plan_.districts[row].size(); ++col) {
            if (plan_.districts[row][col] != District::Park) continue;
            glm::vec2 c{plan_.pitch * (float(col) + 0.5f), plan_.pitch * (float(row) + 0.5f)};
            // A walk round each of the park's square paths.
            for (float half : CityBuilder::kParkWalks) {
                std::vector<glm::vec2> corners{c + glm::vec2(-half, -half), c + glm::vec2(-half, half),
                                               c + glm::vec2(half, half), c + glm::vec2(half, -half)};
                loopWalker(root, "Walker" + std::to_string(n), corners, half > 20.0f ? 1.3f : 1.0f, colour());
                ++n;
            }
            GameObject& sitter = kit_.embody(kit_.figure(root, "Resting" + std::to_string(n), on(c + glm::vec2(14.0f, 3.0f), kWalkHeight), 180.0f, colour()));
            setReference(sitter.addComponent<game::Idle_character>(), "Idle_Animation", *sitter.getComponent<Animator>());
        }
    // A pedestrian pacing over the crossing at the north-west junction.
    GameObject& pacing = kit_.embody(kit_.figure(root, "Crossing", {65.0f, kWalkHeight, 411.5f}, 90.0f, colour()));
    setReference(pacing.addComponent<game::Character_walk>(), "walk_Animation", *pacing.getComponent<Animator>());
    // Two strolling round the plaza's block along the middle of its pavements, one each way.
    const float inset = SN::kHalfRoad + SN::kPavement / 2;
    const glm::vec2 lo = glm::vec2(4.0f, 2.0f) * plan_.pitch + inset, hi = glm::vec2(5.0f, 3.0f) * plan_.pitch - inset;
    const glm::vec2 sw = lo, nw{lo.x, hi.y}, ne = hi, se{hi.x, lo.y};
    loopWalker(root, "Stroller0", {sw, nw, ne, se}, 1.1f, colour(), SN::kOnPavement);
    loopWalker(root, "Stroller1", {ne, nw, sw, se}, 0.9f, colour(), SN::kOnPavement);
}

}  // namespace kerb::worldgen
