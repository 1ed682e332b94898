#pragma once
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/image.h"

namespace kerb::game {

// One marked object on the radar: the object and the dot drawn for it (owned by the entry).
class RadarObject {
public:
    Handle<Image> Icon;
    Handle<GameObject> Owner;
};

}  // namespace kerb::game
