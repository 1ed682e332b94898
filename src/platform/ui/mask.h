#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// Clips the object's descendants to its rect while enabled (the radar panel hides dots beyond its edge):
// they neither draw nor catch the pointer outside it.
class Mask : public Behaviour<Mask> {
public:
    static constexpr const char* kType = "Mask";
};

}  // namespace kerb
