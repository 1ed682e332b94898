/*
 * Describes a light by its two fields, colour and intensity.
 */
#include "platform/render/light.h"

namespace kerb {

void Light::describe(Describe<Light>& d) { d.field("color", &Light::color).field("intensity", &Light::intensity); }

}  // namespace kerb
