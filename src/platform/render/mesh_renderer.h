#pragma once
#include "platform/render/renderer.h"

namespace kerb {

// A rigid mesh: scenery, vehicles, lamps, markers.
class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {
public:
    static constexpr const char* kType = "MeshRenderer";
    static void describe(Describe<MeshRenderer>& d) { describeRenderer(d); }
};

}  // namespace kerb
