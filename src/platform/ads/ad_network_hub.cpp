/*
 * Queues notices with a due time and runs them from beginFrame, and owns the ads until release
 * takes them out.
 */
#include "platform/ads/ad_network_hub.h"

#include <algorithm>
#include <cassert>

namespace kerb {

AdNetworkHub::AdNetworkHub(const FrameClock& clock, AdNetworkHubConfig config)
    : clock_(clock),
      overlay_(clock),
      google_(*this, std::move(config.google)),
      facebook_(*this, config.facebook),
      tavro_(*this, std::move(config.tavro)) {}

AdNetworkHub::~AdNetworkHub() = default;

void AdNetworkHub::post(float delay, std::function<void()> notice) {
    pending_.push_back({now() + double(std::max(delay, 0.0f)), nextOrder_++, std::move(notice)});
}

// Due notices leave pending_ before any runs, so a handler may post without disturbing the loop;
// even a zero-delay post waits for the next call.
void AdNetworkHub::beginFrame() {
    double t = now();
    auto notDue = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
    std::vector<Pending> due(std::make_move_iterator(notDue), std::make_move_iterator(pending_.end()));
    pending_.erase(notDue, pending_.end());
    // Due time comes first and posting order breaks ties: a 0.5 s notice runs before a 1 s one
    // posted just before it.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Pending& p : due) p.notice();
}

void AdNetworkHub::release(const EngineObject& ad) {
    auto it = std::find_if(ads_.begin(), ads_.end(), [&](const auto& owned) { return owned.get() == &ad; });
    assert(it != ads_.end() && "ads are made by AdNetworkHub::create");
    if (it == ads_.end()) return;
    // Ownership moves to a local so the list is already consistent when the ad's destructor runs
    // on return.
    std::unique_ptr<EngineObject> freed = std::move(*it);
    ads_.erase(it);
}

}  // namespace kerb
