#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// Eases its object toward a spot that keeps the horizontal offset it had from `target` at the start.
// Its height and rotation are never changed.
class CameraFollow : public Behaviour<CameraFollow> {
public:
    static constexpr const char* kType = "CameraFollow";
    static void describe(Describe<CameraFollow>& d);

    Handle<GameObject> target;

    void start() override;
    void update() override;

private:
    float XOffset = 0.0f;
    float ZOffset = 0.0f;
};

}  // namespace kerb::game
