#pragma once
#include <unordered_map>

#include "platform/core/behaviour.h"
#include "platform/core/object_id.h"

namespace kerb::game {

// A tunnel trigger: every body that enters switches the chase camera to its next view once, however many
// of its colliders (the bus has several) cross the mouth; leaving does nothing.
class Tunnel_camera : public Behaviour<Tunnel_camera> {
public:
    static constexpr const char* kType = "Tunnel_camera";

    void onTriggerEnter(Component& other) override;
    void onTriggerExit(Component& other) override;

private:
    // Colliders inside, per body (the collider's own object when it has no body).
    std::unordered_map<ObjectId, int> inside_;
};

}  // namespace kerb::game
