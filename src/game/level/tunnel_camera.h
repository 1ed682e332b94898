#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// A tunnel trigger: every entry switches the chase camera to its next view; leaving does nothing.
class Tunnel_camera : public Behaviour<Tunnel_camera> {
public:
    static constexpr const char* kType = "Tunnel_camera";

    void onTriggerEnter(Component& other) override;
};

}  // namespace kerb::game
