#pragma once
#include <functional>
#include <type_traits>

#include "platform/ads/ad_network_hub.h"
#include "platform/ads/ad_notice.h"
#include "platform/ads/simulated_network.h"
#include "platform/core/engine_object.h"
#include "platform/core/handle.h"

namespace kerb {

// What every simulated ad object shares: it belongs to the hub, loads on its network after the network's
// latency, and hears of things between frames, never once it has been freed. `Self` is the ad class.
// An ad class may define `bool notifiable() const` to hold back its notices (the Audience Network
// delivers them only through the scene object the ad is registered with).
template <class Self>
class SimulatedAd : public EngineObject {
protected:
    SimulatedAd(AdNetworkHub& hub, SimulatedNetwork& network) : hub_(hub), network_(network) {}

    // Runs `fn` on this ad between frames after `delay` unscaled seconds, unless the ad is freed by then.
    void later(float delay, std::function<void(Self&)> fn) {
        hub_.post(delay, [ad = Handle<Self>(static_cast<Self*>(this)), fn = std::move(fn)] {
            if (Self* self = ad.get()) fn(*self);
        });
    }

    // Emits `notice` now; for code that already runs between frames.
    template <class... A, class... V>
    void deliver(const AdNotice<A...>& notice, const V&... values) {
        if (static_cast<const Self&>(*this).notifiable()) notice.emit(values...);
    }
    // Emits `notice` with `values` between frames, `delay` seconds from now.
    template <class... A>
    void notifyAfter(float delay, AdNotice<A...> Self::*notice, std::decay_t<A>... values) {
        later(delay, [notice, values...](Self& self) { self.deliver(self.*notice, values...); });
    }
    template <class... A>
    void notify(AdNotice<A...> Self::*notice, std::decay_t<A>... values) {
        notifyAfter(0.0f, notice, std::move(values)...);
    }
    bool notifiable() const { return true; }

    // Starts a load, decided now and heard after the network's latency: done(self, filled) runs then,
    // unless the ad has been freed or has started another load meanwhile.
    void startLoad(std::function<void(Self&, bool filled)> done) {
        bool filled = network_.nextLoadFills();
        uint64_t load = ++loads_;
        later(network_.config().latency, [load, filled, done = std::move(done)](Self& self) {
            if (self.loads_ == load) done(self, filled);
        });
    }
    uint64_t loadCount() const { return loads_; }

    // Takes the ad off the screen and frees it. The last thing a Destroy() or Dispose() does.
    void release() {
        hub_.overlay().removeBanner(id());
        hub_.overlay().removeFullScreen(id());
        hub_.release(*this);
    }

    AdNetworkHub& hub_;
    SimulatedNetwork& network_;

private:
    uint64_t loads_ = 0;
};

}  // namespace kerb
