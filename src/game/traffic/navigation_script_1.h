#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb {
class NavAgent;
class Rigidbody;
}  // namespace kerb

namespace kerb::game {

// Drives a traffic car placed in the scene back and forth along its route: once a second (first after
// 2.5 s), when its navigation agent is within 5 of its destination, the next entry becomes the
// destination, each end given twice. Twice a second a ray from `raycastPoint` looks 25 along its left
// (its negative right), seeing the layers that the ray point's layer meets: a "PlayerBody" stops the car,
// anything else lets it drive at `speed`.
class NavigationScript_1 : public Behaviour<NavigationScript_1> {
public:
    static constexpr const char* kType = "NavigationScript_1";
    static void describe(Describe<NavigationScript_1>& d);

    std::vector<Handle<GameObject>> checkPoints;  // the route
    // Going forward: the entry to head for next; going backward: the current target.
    int cpCounter = 0;
    Handle<GameObject> raycastPoint;
    int speed = 4;

    void start() override;

private:
    void checkNextPoint();
    void lookForObstacles();

    Handle<NavAgent> agent;
    bool reach_0 = false;  // going forward
    bool reach_1 = false;  // going backward
    Handle<Rigidbody> body;  // the car's own, which its ray looks past
};

}  // namespace kerb::game
