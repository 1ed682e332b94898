#pragma once
#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb {
class Image;
}

namespace kerb::game {

// One of the two sensors of a stop bay (children "Cube1" and "Cube2" of the bay object tagged
// "ParkingObj"). While parking colliders of the bus are inside both, the parking gauge shows and fills
// with every stay notice; when it is full the "Cube1" sensor serves the stop: it freezes the bus, puts
// the camera at the bus's viewpoint, creates one boarding passenger, raises the level controller's
// `isAnimation` and removes the bay. The bay whose "Cube1" is tagged "final" also completes the level.
class Car_Parking : public Behaviour<Car_Parking>, public ClassInstance<Car_Parking> {
public:
    static constexpr const char* kType = "Car_Parking";
    static void describe(Describe<Car_Parking>& d);

    // The parking gauge shared by every bay, as the last sensor to run found it. It stays usable after
    // that sensor's bay is gone, which is when the boarding passenger empties it.
    static Handle<Image> ParkingGauge() { return gauge(); }

    Handle<GameObject> Cube1;
    Handle<GameObject> Cube2;
    Handle<Image> parkingIcon;
    bool col1 = false;  // on "Cube1": a parking collider is inside
    bool col2 = false;  // on "Cube2": a parking collider is inside

    void awake() override;
    void start() override;
    void onTriggerEnter(Component& other) override;
    void onTriggerStay(Component& other) override;
    void onTriggerExit(Component& other) override;

private:
    static Handle<Image>& gauge() { return GameSession::current().parkingGauge; }
    bool occupied() const;
    void serveStop();

    bool oneTime = false;
};

}  // namespace kerb::game
