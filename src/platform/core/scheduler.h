#pragma once
#include <functional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace kerb {

class Component;

// Delayed calls, repeating calls and waiting routines of components, counted in scaled seconds.
// Each entry belongs to a component; it is dropped when that component is destroyed or its object is
// no longer active in the hierarchy, and keeps running while the component is only disabled.
class Scheduler {
public:
    void invoke(Component& owner, std::function<void()> fn, double now, float delay);
    void invokeRepeating(Component& owner, std::function<void()> fn, double now, float firstDelay, float interval);
    void start(Component& owner, Routine routine, double now, long frame);

    // Runs what is due at scaled time `now`, in due order; entries added meanwhile wait for the next
    // frame. `call` wraps each step so that the frame loop can catch and log errors per callback.
    using Guard = std::function<void(Component&, const char* what, const std::function<void()>&)>;
    void runDue(double now, long frame, const Guard& call);

    // Ends everything that belongs to `owner`.
    void cancel(const Component& owner);
    size_t pendingCount() const { return timers_.size() + routines_.size(); }

private:
    struct Timer {
        Handle<Component> owner;
        std::function<void()> fn;
        double due;
        float interval;  // below 0: a single delayed call
        uint64_t order;
    };
    struct Waiting {
        Handle<Component> owner;
        Routine routine;
        double wakeAt;  // scaled time; ignored while waiting for a frame
        bool waitFrame;
        long frame;  // the frame it suspended in: a frame wait ends in a later one
        uint64_t order;
    };
    void suspendOrFinish(Waiting& w, double now, long frame);

    std::vector<Timer> timers_;
    std::vector<Waiting> routines_;
    uint64_t nextOrder_ = 0;
};

}  // namespace kerb
