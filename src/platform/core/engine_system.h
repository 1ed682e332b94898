#pragma once

namespace kerb {

// A part of the engine layer that plugs into the frame (input, physics, audio, rendering...). The
// engine owns its systems and calls these hooks at their places in the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}                 // input: before anything else in the frame
    virtual void physicsStep(float step) { (void)step; }  // after the per-step callbacks; dispatch notices after the step
    virtual void render() {}                     // after the late calls
    virtual void beforeDestruction() {}          // after render(), before end-of-frame destruction frees objects
    virtual void endFrame() {}                   // after end-of-frame destruction
};

}  // namespace kerb
