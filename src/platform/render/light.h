#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// A directional light along its object's forward axis, lighting while enabled.
class Light : public Behaviour<Light> {
public:
    static constexpr const char* kType = "Light";
    static void describe(Describe<Light>& d);

    Color color{1.0f};
    float intensity = 1.0f;
};

}  // namespace kerb
