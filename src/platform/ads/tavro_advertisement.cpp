/*
 * Runs each placement through a cycle of loading, ready, shown and loading again. Initialize()
 * starts it; load() decides the fill at once but reports it through the hub after the latency, and
 * an unfilled load schedules its own retry. Show() uses up a ready placement, and the end of the
 * video starts the next load. Listeners are told through posted callbacks, not from inside Show()
 * or Initialize(). Those callbacks capture this, so the object must still exist when the hub runs
 * them.
 */
#include "platform/ads/tavro_advertisement.h"

#include <algorithm>

#include "platform/ads/ad_network_hub.h"
#include "platform/core/engine.h"

namespace kerb::tavro {

// config_ is declared before network_ and so is filled first; swapping the two members would make
// the network read a config that is not yet constructed.
Advertisement::Advertisement(AdNetworkHub& hub, AdvertisementConfig config)
    : hub_(hub), config_(std::move(config)), network_(config_.network) {
    // The list is filled only here, so the indexes held by pending loads stay valid.
    for (const Placement& p : config_.placements) placements_.push_back({p, false});
}

void Advertisement::addListener(Handle<Component> listener) {
    // Clears out destroyed components, so the list does not keep growing as scenes come and go.
    std::erase_if(listeners_, [](const Handle<Component>& l) { return !l; });
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
    for (const PlacementState& p : placements_) {
        if (!p.ready) continue;
        hub_.post(0.0f, [listener, id = p.placement.id] {
            tellOne(listener, "OnTavroAdsReady", [&](Listener& l) { l.OnTavroAdsReady(id); });
        });
    }
}

void Advertisement::Initialize(std::string gameId, bool testMode) {
    // A repeated call would put a second load in flight for each placement.
    if (initialized_) return;
    initialized_ = true;
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    for (size_t i = 0; i < placements_.size(); ++i) load(i);
}

Advertisement::PlacementState* Advertisement::find(std::string_view placementId) {
    for (PlacementState& p : placements_)
        if (p.placement.id == placementId) return &p;
    return nullptr;
}

bool Advertisement::IsReady(std::string_view placementId) const {
    return std::any_of(placements_.begin(), placements_.end(),
                       [&](const PlacementState& p) { return p.ready && p.placement.id == placementId; });
}

void Advertisement::load(size_t placement) {
    // Drawn now and not when the answer arrives, so the fills follow the order of the load()
    // calls.
    bool filled = network_.nextLoadFills();
    hub_.post(network_.config().latency, [this, placement, filled] {
        PlacementState& p = placements_[placement];
        if (filled) {
            p.ready = true;
            tell("OnTavroAdsReady", [&](Listener& l) { l.OnTavroAdsReady(p.placement.id); });
            return;
        }
        std::string message = std::string(SimulatedNetwork::kNoFill) + " for placement " + p.placement.id;
        tell("OnTavroAdsDidError", [&](Listener& l) { l.OnTavroAdsDidError(message); });
        // Each retry draws afresh. With the default delay the next answer comes 30 seconds plus
        // the latency after this one.
        hub_.post(config_.retryDelay, [this, placement] { load(placement); });
    });
}

void Advertisement::Show(std::string_view placementId) {
    // Copied because the callbacks below run after the caller's text may be gone.
    std::string id(placementId);
    if (!initialized_) return refuse(id, "Tavro is not initialized");
    PlacementState* p = find(placementId);
    if (!p || !p->ready) return refuse(id, "Placement " + id + " is not ready");

    const AdNetworkConfig& config = network_.config();
    FullScreenAd ad;
    ad.network = AdNetwork::Tavro;
    ad.format = p->placement.skippable ? FullScreenFormat::Video : FullScreenFormat::RewardedVideo;
    ad.unitId = id;
    ad.testAd = config.testMode || testMode_;
    ad.skippable = p->placement.skippable;
    ad.closeDelay = config.closeDelay;
    ad.videoLength = config.videoLength;
    size_t index = size_t(p - placements_.data());
    auto ended = [this, index, id](FullScreenEnd how) {
        ShowResult result = how == FullScreenEnd::Closed    ? ShowResult::Finished
                            : how == FullScreenEnd::Skipped ? ShowResult::Skipped
                                                            : ShowResult::Failed;
        hub_.post(0.0f, [this, id, result] {
            tell("OnTavroAdsDidFinish", [&](Listener& l) { l.OnTavroAdsDidFinish(id, result); });
        });
        load(index);
    };
    if (!hub_.overlay().showFullScreen(ad, ended, {})) return refuse(id, "Another ad is being shown");
    // Given up only once the overlay has taken the ad, so a show refused because another ad is up
    // leaves the placement ready.
    p->ready = false;
    hub_.post(0.0f, [this, id] { tell("OnTavroAdsDidStart", [&](Listener& l) { l.OnTavroAdsDidStart(id); }); });
}

// Sends a Failed finish after the error, so a game that waits for the finish notice also gets one
// for a refused show.
void Advertisement::refuse(std::string placementId, std::string message) {
    hub_.post(0.0f, [this, placementId = std::move(placementId), message = std::move(message)] {
        tell("OnTavroAdsDidError", [&](Listener& l) { l.OnTavroAdsDidError(message); });
        tell("OnTavroAdsDidFinish", [&](Listener& l) { l.OnTavroAdsDidFinish(placementId, ShowResult::Failed); });
    });
}

void Advertisement::tell(const char* notice, const std::function<void(Listener&)>& call) {
    // Works on a copy, because a listener may add another during its notice, and addListener()
    // both erases from and appends to the list.
    const std::vector<Handle<Component>> listeners = listeners_;
    for (const Handle<Component>& l : listeners) tellOne(l, notice, call);
}

// In the listener's own guard, so one that throws does not keep the notice from the others.
void Advertisement::tellOne(const Handle<Component>& listener, const char* notice,
                            const std::function<void(Listener&)>& call) {
    // AddListener() accepts only types derived from both Component and Listener, which is what
    // lets this cast across the two bases succeed.
    if (Component* c = listener.get()) c->engine().guard(*c, notice, [&] { call(dynamic_cast<Listener&>(*c)); });
}

}  // namespace kerb::tavro
