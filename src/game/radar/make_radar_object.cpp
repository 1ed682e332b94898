/*
 * Ties an object's dot to its lifetime, registering at start and unregistering at destruction.
 */
#include "game/radar/make_radar_object.h"

#include "game/radar/map_radar.h"

namespace kerb::game {

void MakeRadarObject::describe(Describe<MakeRadarObject>& d) {
    d.field("image", &MakeRadarObject::image).contract([](const MakeRadarObject& m, ContractReport& r) {
        if (!m.image) r.violation("MakeRadarObject.image is not set");
    });
}

// Dereferences `image` unchecked, so it must be set before the object starts.
void MakeRadarObject::start() { MApRadar::RegisterRadarObjects(gameObject(), *image); }

void MakeRadarObject::onDestroy() { MApRadar::RemoveRadarObject(gameObject()); }

}  // namespace kerb::game
