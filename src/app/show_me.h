#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"

namespace kerb {
class Engine;
}
namespace kerb::game {
class G_manager;
}

namespace kerb::app {

class Autopilot;

// "Show me": when the level asks for it (the pause panel's button, or the key H while driving), the
// autopilot takes the bus to the next stop and parks it there while the player watches; the stop is
// scored as shown. It hands the controls back once that stop is served, when the player touches a control
// (any key or gamepad button, a finger or the mouse on the screen), or when the level ends.
class ShowMe : public EngineSystem {
public:
    explicit ShowMe(Engine& engine);
    ~ShowMe() override;
    void endFrame() override;

    bool driving() const { return autopilot_ != nullptr; }

private:
    Engine& engine_;
    std::unique_ptr<Autopilot> autopilot_;
    Handle<game::G_manager> level_;
    size_t cardsAtStart_ = 0;
};

}  // namespace kerb::app
