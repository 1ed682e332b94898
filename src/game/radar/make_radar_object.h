#pragma once
#include "platform/core/behaviour.h"
#include "platform/ui/image.h"

namespace kerb::game {

// Marks its object on the radar: registers it with `image` as its dot when it first runs, and removes
// it again when the object is destroyed (scene unloads included).
class MakeRadarObject : public Behaviour<MakeRadarObject> {
public:
    static constexpr const char* kType = "MakeRadarObject";
    static void describe(Describe<MakeRadarObject>& d);

    Handle<Image> image;

    void start() override;
    void onDestroy() override;
};

}  // namespace kerb::game
