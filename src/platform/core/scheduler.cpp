/*
 * Holds timers and suspended routines in two lists and moves the due ones into a local batch
 * before running them, so callbacks can add entries without disturbing the loop. Timers go first,
 * by due time, then routines. Each owner is checked right before its call, as an earlier callback
 * may have deactivated or destroyed it.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace kerb {
namespace {
bool alive(const Handle<Component>& owner) {
    Component* c = owner.get();
    return c && c->gameObject().activeInHierarchy() && !c->gameObject().destroyPending();
}
}  // namespace

void Scheduler::invoke(Component& owner, std::function<void()> fn, double now, float delay) {
    timers_.push_back({Handle<Component>(&owner), std::move(fn), now + std::max(0.0f, delay), -1.0f, nextOrder_++});
}

void Scheduler::invokeRepeating(Component& owner, std::function<void()> fn, double now, float firstDelay,
                                float interval) {
    timers_.push_back(
        {Handle<Component>(&owner), std::move(fn), now + std::max(0.0f, firstDelay), std::max(0.0f, interval), nextOrder_++});
}

// The routine runs to its first wait right here and is stored only if it has one. An exception
// before that reaches the caller, and the routine is dropped.
void Scheduler::start(Component& owner, Routine routine, double now, long frame) {
    Waiting w{Handle<Component>(&owner), std::move(routine), now, false, frame, nextOrder_++};
    w.routine.resume();
    if (!w.routine.done()) {
        suspendOrFinish(w, now, frame);
        routines_.push_back(std::move(w));
    }
}

void Scheduler::suspendOrFinish(Waiting& w, double now, long frame) {
    auto& p = w.routine.promise();
    w.frame = frame;
    // Any wait other than Seconds counts as a frame wait, None included.
    w.waitFrame = p.wait != Routine::promise_type::Wait::Seconds;
    w.wakeAt = now + std::max(0.0f, p.seconds);
}

void Scheduler::runDue(double now, long frame, const Guard& call) {
    // Take the due entries out first: what is scheduled while they run waits for the next frame.
    auto isDue = [now](double at) { return at <= now + 1e-9; };
    auto firstDue = std::stable_partition(timers_.begin(), timers_.end(), [&](const Timer& t) { return !isDue(t.due); });
    std::vector<Timer> batch(std::make_move_iterator(firstDue), std::make_move_iterator(timers_.end()));
    timers_.erase(firstDue, timers_.end());
    // Entries due at the same time run in the order they were added.
    std::sort(batch.begin(), batch.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Timer& t : batch) {
        // Dropped, not postponed: activating the object again later does not bring the entry back.
        if (!alive(t.owner)) continue;
        Component& owner = *t.owner;
        if (t.interval < 0.0f) {
            call(owner, "delayed call", t.fn);
            continue;
        }
        // At most one call per frame; a long frame catches up over the following frames.
        t.due = std::max(t.due + std::max(double(t.interval), 1e-6), now + 1e-6);
        // A copy, as t is moved from on the next line; queuing before the call lets the callback
        // cancel its own timer.
        std::function<void()> fn = t.fn;
        timers_.push_back(std::move(t));
        call(owner, "repeating call", fn);
    }

    auto firstReady = std::stable_partition(routines_.begin(), routines_.end(),
                                            [&](const Waiting& w) { return !(w.waitFrame ? frame > w.frame : isDue(w.wakeAt)); });
    std::vector<Waiting> ready(std::make_move_iterator(firstReady), std::make_move_iterator(routines_.end()));
    routines_.erase(firstReady, routines_.end());
    for (Waiting& w : ready) {
        if (!alive(w.owner)) continue;
        call(*w.owner, "routine", [&] { w.routine.resume(); });
        // A routine that threw is done as well, so it is destroyed with `ready` and never resumed
        // again.
        if (!w.routine.done() && alive(w.owner)) {
            suspendOrFinish(w, now, frame);
            routines_.push_back(std::move(w));
        }
    }
}

void Scheduler::cancel(const Component& owner) {
    ObjectId id = owner.id();
    std::erase_if(timers_, [&](const Timer& t) { return t.owner.id == id; });
    std::erase_if(routines_, [&](const Waiting& w) { return w.owner.id == id; });
}

}  // namespace kerb
