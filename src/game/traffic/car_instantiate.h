#pragma once
#include <optional>
#include <vector>

#include "game/traffic/vehicle_cells.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

class NavigationScript;

// Keeps up to `totalCars` traffic cars alive along a chain of checkpoints: the checkpoint path's root
// and its active descendants, in hierarchy order, which is their order along the road. Checkpoints
// tagged "Charye" break the chain: no car starts on one and no forward route runs past one.
//
// Every frame, in this order: cars 60 or more from the player are destroyed (Destory_Cars); free
// checkpoints 12, 16, 20, ... nearer than 60 to the player receive new cars from the templates in `Car`,
// each with a route for its NavigationScript (Genrate_Cars); occupied checkpoints more than 70 from the
// player are freed again (remove_Car_Index). A checkpoint therefore gets one car as the player comes
// near and another only after the player has been away. A checkpoint with the player or a traffic car
// (tagged "Traffic_Car") within 12 of its car's place stays free for a later frame.
//
// For benchmarks the game can keep more traffic (trafficScale() above 1, --traffic-scale), about scale
// times the usual cars alive: every second checkpoint is a candidate, the limit is `totalCars` times the
// scale, the 60 and 70 grow by half the scale, where the lane runs straight only vehicles in the
// candidate's own lane (within 3 to either side) keep it free, and a car near the end of the chain
// drives on to its end instead of standing.
// At 1 nothing of the above changes.
class Car_Instantiate : public Behaviour<Car_Instantiate> {
public:
    static constexpr const char* kType = "Car_Instantiate";
    static void describe(Describe<Car_Instantiate>& d);

    Handle<GameObject> PathParent;
    std::vector<Handle<GameObject>> Car = std::vector<Handle<GameObject>>(5);  // car templates
    int cpCounter = 0;  // no operation uses it
    int totalCars = 8;
    std::vector<Handle<GameObject>> checkPoints;  // PathParent, then its active descendants
    std::vector<int> Car_Generated_At_Index;      // occupied checkpoints
    std::vector<Handle<GameObject>> Instantiated_Cars;  // in creation order; empty once destroyed

    // Times the usual traffic: 1 in the game, more for benchmarks (kMaxTrafficScale at most).
    static int& trafficScale();
    static constexpr int kMaxTrafficScale = 16;

    void start() override;
    void update() override;

private:
    void Destory_Cars();
    void Genrate_Cars();
    void remove_Car_Index();
    void buildRoute(int a);
    // The candidates within the reach and the slack of the bus, in chain order, and where it stood.
    void listNearby();
    // Whether the bus, a traffic car or a car made in this pass is nearer than 12 to `place`: the usual
    // traffic's look, made once or twice a frame, over the dozen or so cars as they stand.
    bool vehicleNear(glm::vec3 place) const;
    // The candidates' step along the chain, and how far the 60 and 70 above reach, at trafficScale().
    static int candidateStep();
    static float reach();

    Handle<GameObject> playerCar;
    // Each checkpoint's place and its lane's way on the ground (checkpoints do not move), and whether it
    // is among Car_Generated_At_Index: with dense traffic both are asked for every candidate every frame.
    struct Lane {
        glm::vec3 at, ahead, across;
        bool straight;  // facing as the checkpoints before and after it
    };
    std::vector<Lane> lanes;
    std::vector<char> occupied;
    glm::vec3 player{0.0f};  // the bus, this frame
    // The squared forms of the distances at which cars go and checkpoints are freed, and the traffic
    // scale they (and the nearby candidates) were worked out for.
    int scaleNow = 0;
    float removeSquared = 0.0f, releaseSquared = 0.0f;
    // Only these candidates can be within reach while the bus stays near where they were listed: with
    // hundreds of checkpoints along the city's roads, a handful are.
    std::vector<int> nearby;
    std::optional<glm::vec3> nearbyFrom;
    std::vector<glm::vec3> madeThisPass;  // the usual traffic's cars made in a frame's pass
    // With more traffic, the bus and the traffic, found in a frame's pass once needed (`found`, its
    // storage kept), sorted by cells as wide as the widest look: 12 along a lane and 3 across.
    std::vector<glm::vec3> found;
    VehicleCells vehicles{13.0f};
    [[maybe_unused]] int totalLength = 0;         // no operation uses it
    [[maybe_unused]] int PreviousCar_Index = 0;   // no operation uses it
    [[maybe_unused]] bool firstCarGenerated = false;    // no operation uses it
    Handle<NavigationScript> navScript;  // of the car created last, while its route is built
    [[maybe_unused]] bool navigationTrueFalse = false;  // no operation uses it
    int j = 0;                   // spawned cars counted as alive
};

}  // namespace kerb::game
