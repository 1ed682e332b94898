#pragma once
#include "platform/core/engine_system.h"

namespace kerb {

// How the player wants the picture made. The renderer reads it every frame and the windowed frame loop
// paces itself by it, so a change shows at once; a run without a window keeps it and does nothing with it.
struct RenderQuality {
    bool shadows = true;
    float resolutionScale = 1.0f;  // the world is drawn at this fraction of the window's pixels (0.25..1)
    bool vsync = true;             // frames paced by the display
    int frameCap = 0;              // at most this many frames a second; 0: no cap of the game's own
    bool fullscreen = false;
    // For weak devices: a coarser, one-sample shadow, the render targets (the minimap) redrawn every
    // fourth frame instead of every second, and the world drawn at no more than 3/4 of the resolution.
    bool lowDetail = false;
};

class DisplaySettings : public EngineSystem {
public:
    RenderQuality quality;
    // Low detail for this run whatever the settings say (kerbside --low-detail).
    bool lowDetailAlways = false;
};

}  // namespace kerb
