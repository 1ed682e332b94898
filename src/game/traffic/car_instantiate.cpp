#include "game/traffic/car_instantiate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/session/game_session.h"
#include "game/traffic/navigation_script.h"
#include "platform/core/engine.h"

namespace kerb::game {
namespace {

constexpr const char* kBreakTag = "Charye";
constexpr const char* kTrafficTag = "Traffic_Car";
constexpr float kRemoveDistance = 60.0f;
constexpr float kReleaseDistance = 70.0f;
// A new car needs this much room around its place: half the longest car's length twice, and a gap.
constexpr float kSpawnClearance = 12.0f;
// With more traffic only the vehicles in its own lane count where it runs straight: the next lane is 3.5
// over, a car 2 wide, and one cutting the corner before it a little nearer. Where it turns (a checkpoint faces more than 5 degrees off the one before or after
// it) the lanes cut across each other, and 12 all round counts as usual.
constexpr float kLaneClearance = 3.0f;
const float kStraight = std::cos(glm::radians(5.0f));

// The bus goes this far from where the nearby candidates were listed before they are listed again; the
// list holds those within the reach and twice this of that place, so none left out can be within reach.
constexpr float kNearbySlack = 10.0f;

// The least square whose rounded root is `distance` or more: comparing a squared length with it decides
// as comparing the length itself would, to the last bit, without the root.
float squaredAtLeast(float distance) {
    float s = distance * distance;
    while (std::sqrt(s) >= distance) s = std::nextafter(s, 0.0f);
    while (std::sqrt(s) < distance) s = std::nextafter(s, INFINITY);
    return s;
}

// The same for a root more than `distance`: the root of a float is a float, so more than `distance` is
// `distance`'s next float or more.
float squaredAbove(float distance) { return squaredAtLeast(std::nextafter(distance, INFINITY)); }

float squaredLength(glm::vec3 v) { return glm::dot(v, v); }

}  // namespace

void Car_Instantiate::describe(Describe<Car_Instantiate>& d) {
    d.field("PathParent", &Car_Instantiate::PathParent)
        .field("Car", &Car_Instantiate::Car)
        .field("cpCounter", &Car_Instantiate::cpCounter)
        .field("totalCars", &Car_Instantiate::totalCars)
        .contract([](const Car_Instantiate& c, ContractReport& r) {
            if (!c.PathParent) r.violation("Car_Instantiate.PathParent is not set");
            for (size_t i = 0; i < c.Car.size(); ++i) {
                std::string entry = "Car_Instantiate.Car[" + std::to_string(i) + "]";
                const GameObject* car = c.Car[i].get();
                if (!car) {
                    r.violation(entry + " is not set");
                    continue;
                }
                const NavigationScript* nav = car->getComponent<NavigationScript>();
                if (!nav)
                    r.violation(entry + " (" + car->name() + ") has no NavigationScript");
                else if (!nav->checkPoints.empty())
                    r.violation(entry + " (" + car->name() + ") must start with an empty route");
            }
        });
}

int& Car_Instantiate::trafficScale() { return GameSession::current().trafficScale; }

int Car_Instantiate::candidateStep() { return trafficScale() > 1 ? 2 : 4; }

// Every second checkpoint doubles the cars on the road; the rest comes from reaching further along it.
float Car_Instantiate::reach() { return trafficScale() > 1 ? float(trafficScale()) * 0.5f : 1.0f; }

void Car_Instantiate::start() {
    playerCar = engine().findWithTag("Player");
    checkPoints.clear();
    for (GameObject* o : PathParent->activeDescendants()) checkPoints.emplace_back(o);
    lanes.clear();
    for (const Handle<GameObject>& c : checkPoints) {
        const Transform& t = c->transform();
        lanes.push_back({t.position(), t.forward(), t.right(), true});
    }
    for (size_t i = 0; i < lanes.size(); ++i)
        for (size_t next : {i - 1, i + 1})
            if (next < lanes.size() && glm::dot(lanes[i].ahead, lanes[next].ahead) < kStraight) lanes[i].straight = false;
    occupied.assign(checkPoints.size(), 0);
    for (int a : Car_Generated_At_Index) occupied[size_t(a)] = 1;
    nearbyFrom.reset();
}

void Car_Instantiate::update() {
    // The bus stands where it is all through the spawner's update, while cars are made too.
    player = playerCar->transform().position();
    if (trafficScale() != scaleNow) {
        scaleNow = trafficScale();
        removeSquared = squaredAtLeast(kRemoveDistance * reach());
        releaseSquared = squaredAbove(kReleaseDistance * reach());
        nearbyFrom.reset();
    }
    Destory_Cars();
    Genrate_Cars();
    remove_Car_Index();
}

void Car_Instantiate::Destory_Cars() {
    if (Instantiated_Cars.empty()) return;
    for (size_t index = 0; index < Instantiated_Cars.size(); ++index) {
        if (GameObject* car = Instantiated_Cars[index].get()) {
            if (squaredLength(car->transform().position() - player) >= removeSquared) {  // 60 or more away
                engine().destroy(*car);  // its entry goes in a later frame, once the car is gone
                --j;
            }
        } else {
            // The entry that moves up into this place waits for the next frame.
            Instantiated_Cars.erase(Instantiated_Cars.begin() + std::ptrdiff_t(index));
        }
    }
}

void Car_Instantiate::listNearby() {
    const float within = kRemoveDistance * reach() + 2.0f * kNearbySlack;
    nearby.clear();
    for (int a = 12; a < int(checkPoints.size()); a += candidateStep())
        if (squaredLength(lanes[size_t(a)].at - player) < within * within) nearby.push_back(a);
    nearbyFrom = player;
}

bool Car_Instantiate::vehicleNear(glm::vec3 place) const {
    // Nearer than 12: the squared distance below the least square whose root is 12 or more.
    static const float clearSquared = squaredAtLeast(kSpawnClearance);
    auto near = [&](glm::vec3 v) { return squaredLength(v - place) < clearSquared; };
    if (near(player)) return true;
    bool carNear = false;
    engine().forEachWithTag(kTrafficTag, [&](const GameObject& car) { carNear = carNear || near(car.transform().position()); });
    return carNear || std::any_of(madeThisPass.begin(), madeThisPass.end(), near);
}

void Car_Instantiate::Genrate_Cars() {
    if (Car.empty()) return;  // no templates, no cars
    bool vehiclesFound = false;
    // Of the indices from 10 up, only multiples of 4 are candidates (of 2 with more traffic).
    const int limit = totalCars * trafficScale();
    const bool usualTraffic = trafficScale() == 1;
    madeThisPass.clear();
    // A checkpoint stands where its lane says.
    if (!nearbyFrom || squaredLength(player - *nearbyFrom) > kNearbySlack * kNearbySlack) listNearby();
    for (int a : nearby) {
        if (j >= limit) break;
        if (occupied[size_t(a)]) continue;
        // A car made this far away would go in the next removal pass, drawn for one frame and never met.
        if (squaredLength(lanes[size_t(a)].at - player) >= removeSquared) continue;
        // Nor one into a car that has driven onto its checkpoint, or into the bus: it stays free.
        const glm::vec3 place = checkPoints[size_t(a)]->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
        if (usualTraffic) {
            if (vehicleNear(place)) continue;
        } else {
            if (!vehiclesFound) {
                found.assign(1, player);
                engine().forEachWithTag(kTrafficTag, [&](const GameObject& car) { found.push_back(car.transform().position()); });
                vehicles.assign(found);
                vehiclesFound = true;
            }
            const Lane& lane = lanes[size_t(a)];
            auto inTheWay = [&](glm::vec3 v) {
                if (!lane.straight) return glm::distance(v, place) < kSpawnClearance;
                const glm::vec3 d = v - lane.at;
                return std::fabs(glm::dot(d, lane.across)) < kLaneClearance && std::fabs(glm::dot(d, lane.ahead)) < kSpawnClearance;
            };
            if (vehicles.anyNear(place, inTheWay)) continue;
        }
        const GameObject& checkpoint = *checkPoints[size_t(a)];
        const GameObject& model = *Car[size_t(engine().random().range(0, int(Car.size())))];
        const glm::vec3 at = checkpoint.transform().position();
        // Both end the whole pass for this frame, not just this candidate.
        if (model.name() == "SchoolBus" && at.y > 1.0f) return;
        if (checkpoint.compareTag(kBreakTag)) return;

        GameObject& car = engine().instantiate(model, at, checkpoint.transform().rotation());
        glm::vec3 placed = car.transform().position();
        car.transform().setPosition({placed.x, at.y + 2.0f, placed.z});
        Instantiated_Cars.emplace_back(&car);
        if (usualTraffic)
            madeThisPass.push_back(car.transform().position());
        else
            vehicles.add(car.transform().position());
        Car_Generated_At_Index.push_back(a);
        occupied[size_t(a)] = 1;
        ++j;
        navScript = car.getComponent<NavigationScript>();
        buildRoute(a);
    }
}

void Car_Instantiate::buildRoute(int a) {
    std::vector<Handle<GameObject>>& route = navScript->checkPoints;
    const int count = int(checkPoints.size());
    if (a + 30 >= count) {
        // No route near the end of the chain. With more traffic, one on to its end: cars side by side
        // turning back at once would swing into each other's lanes.
        if (trafficScale() > 1)
            for (int k = a; k < count && (k == a || !checkPoints[size_t(k)]->compareTag(kBreakTag)); ++k)
                route.push_back(checkPoints[size_t(k)]);
        return;
    }
    int k = a;
    for (int attempt = 0; attempt < 31; ++attempt) {
        const int n = k + 1;
        if (n >= count) break;
        if (!checkPoints[size_t(n)]->compareTag(kBreakTag)) {
            route.push_back(checkPoints[size_t(k)]);
            k = n;
        } else if (route.size() > 15) {
            break;
        } else if (route.size() <= 14) {
            // Too short a run ahead: drive back down the chain instead.
            route.clear();
            for (int b = a; b >= a - 10; --b) route.push_back(checkPoints[size_t(b)]);
            break;
        }
        // With exactly 15 entries nothing changes: the remaining attempts meet the same break.
    }
}

void Car_Instantiate::remove_Car_Index() {
    if (Car_Generated_At_Index.empty()) return;
    for (size_t index = 0; index < Car_Generated_At_Index.size(); ++index) {
        const GameObject& checkpoint = *checkPoints[size_t(Car_Generated_At_Index[index])];
        if (squaredLength(checkpoint.transform().position() - player) >= releaseSquared) {  // more than 70 away
            occupied[size_t(Car_Generated_At_Index[index])] = 0;
            Car_Generated_At_Index.erase(Car_Generated_At_Index.begin() + std::ptrdiff_t(index));
        }
    }
}

}  // namespace kerb::game
