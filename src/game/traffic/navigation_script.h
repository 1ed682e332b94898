#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb {
class NavAgent;
class Rigidbody;
}  // namespace kerb

namespace kerb::game {

// Drives a spawned traffic car back and forth along the route the spawner gives it (Car_Instantiate
// fills `checkPoints` in the frame it creates the car): every frame, once the car's navigation agent is
// within 1 of its destination, the next entry becomes the destination, turning at either end. Twice a
// second a ray from the car's "RayCast_Point" child looks 20 ahead, seeing the layers that the ray
// point's layer meets: a "2ndCollider", or a "Traffic_Car" closer than 5, stops the car; it drives on at
// its speed once the ray meets nothing.
class NavigationScript : public Behaviour<NavigationScript> {
public:
    static constexpr const char* kType = "NavigationScript";
    static void describe(Describe<NavigationScript>& d);

    std::vector<Handle<GameObject>> checkPoints;  // the route
    int cpCounter = 0;                            // the entry the car is heading for
    Handle<GameObject> raycastPoint;              // the child "RayCast_Point"

    void start() override;
    void update() override;

private:
    void checkNextPoint();
    void lookForObstacles();

    Handle<NavAgent> agent;
    int speed = 3;
    bool reach_0 = false;  // going forward
    bool reach_1 = false;  // set on reaching the last entry
    Handle<Rigidbody> body;  // the car's own, which its ray looks past
};

}  // namespace kerb::game
