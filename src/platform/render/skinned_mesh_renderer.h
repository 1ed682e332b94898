#pragma once
#include "platform/render/renderer.h"

namespace kerb {

// The mesh of an animated figure (passengers, walkers): disabling it hides the figure.
class SkinnedMeshRenderer : public Behaviour<SkinnedMeshRenderer, Renderer> {
public:
    static constexpr const char* kType = "SkinnedMeshRenderer";
    static void describe(Describe<SkinnedMeshRenderer>& d) { describeRenderer(d); }
};

}  // namespace kerb
