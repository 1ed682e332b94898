#pragma once
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"

namespace kerb {

// A notice of an advertising SDK stand-in (loaded, failed to load with a message, closed...): the C++
// form of the SDKs' events.
//
// A handler connects together with the component that handles the notice. The ads belong to the SDK,
// not to the scene, and outlive the adapters that asked for them (adapters go with their scene); a
// component that has been destroyed hears nothing more. What a component's handler throws is caught and
// logged by the engine like any other callback of that component, under the notice's name.
//
// Notices are emitted only between frames (AdNetworkHub::beginFrame), never from inside the call that
// started a load or a show.
template <class... Args>
class AdNotice {
public:
    using Handler = std::function<void(Args...)>;

    explicit AdNotice(const char* name) : name_(name) {}
    AdNotice(const AdNotice&) = delete;
    AdNotice& operator=(const AdNotice&) = delete;

    void connect(Component& owner, Handler handler) { add(Handle<Component>(&owner), true, std::move(handler)); }
    // A handler without a component, for listeners that outlive the SDK (tests, tools).
    void connect(Handler handler) { add({}, false, std::move(handler)); }

    const char* name() const { return name_; }

    // For the stand-ins. A handler may destroy the ad that owns this notice, so the loop walks a copy and
    // touches nothing of the notice after a handler ran.
    void emit(Args... args) const {
        const std::vector<Connection> connections = connections_;
        const char* name = name_;
        for (const Connection& c : connections) {
            if (!c.owned) {
                c.handler(args...);
            } else if (Component* owner = c.owner.get()) {
                owner->engine().guard(*owner, name, [&] { c.handler(args...); });
            }
        }
    }

private:
    struct Connection {
        Handle<Component> owner;
        bool owned;
        Handler handler;
    };
    void add(Handle<Component> owner, bool owned, Handler handler) {
        std::erase_if(connections_, [](const Connection& c) { return c.owned && !c.owner; });
        connections_.push_back({owner, owned, std::move(handler)});
    }

    const char* name_;
    std::vector<Connection> connections_;
};

}  // namespace kerb
