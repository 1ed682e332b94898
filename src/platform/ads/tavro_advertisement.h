#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_network_config.h"
#include "platform/ads/simulated_network.h"
#include "platform/ads/tavro_listener.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kerb {
class AdNetworkHub;
}

namespace kerb::tavro {

// A placement as the game's project on the Tavro network defines it. A skippable video offers its skip
// control after closeDelay; the other kind (the rewarded one) plays to its end before it can be closed.
struct Placement {
    std::string id;
    bool skippable = true;
};

struct AdvertisementConfig {
    AdNetworkConfig network;
    std::vector<Placement> placements{{"video", true}, {"rewardedVideo", false}};
    // After an unfilled load, the network tries that placement again this many seconds later.
    float retryDelay = 30.0f;
};

// The stand-in for the Tavro video network's SDK:
//   AddListener(component)           the component (a Listener) hears the notices below while it lives
//   Initialize(gameId, testMode)     every placement starts loading; a second call is ignored
//   IsReady(placementId), Show(placementId)
// Notices to the listeners: ready (placement) when a placement has loaded, again after each reload; did
// error (message) for an unfilled load, or a show that cannot happen; did start (placement) when a video
// is on screen; did finish (placement, result) when it has left the screen: Finished when it played to its
// end and was closed, Skipped when skipped, Failed when it could not be shown or the system took it away.
// After a show the placement loads again by itself. A listener that joins while placements are ready is
// told so (ready) in the next frame, so an adapter of a newly loaded scene sees what is ready.
class Advertisement {
public:
    Advertisement(AdNetworkHub& hub, AdvertisementConfig config);
    Advertisement(const Advertisement&) = delete;
    Advertisement& operator=(const Advertisement&) = delete;

    template <class L>
    requires std::derived_from<L, Component> && std::derived_from<L, Listener>
    void AddListener(L& listener) { addListener(Handle<Component>(static_cast<Component*>(&listener))); }
    void Initialize(std::string gameId, bool testMode);
    bool IsReady(std::string_view placementId) const;
    void Show(std::string_view placementId);

    // --- stand-in
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    // Whether the game asked for test ads (they are test ads anyway while the network's testMode is set).
    bool testMode() const { return testMode_; }
    SimulatedNetwork& network() { return network_; }

private:
    struct PlacementState {
        Placement placement;
        bool ready = false;
    };
    void addListener(Handle<Component> listener);
    PlacementState* find(std::string_view placementId);
    void load(size_t placement);
    void refuse(std::string placementId, std::string message);
    void tell(const char* notice, const std::function<void(Listener&)>& call);
    static void tellOne(const Handle<Component>& listener, const char* notice,
                        const std::function<void(Listener&)>& call);

    AdNetworkHub& hub_;
    AdvertisementConfig config_;
    SimulatedNetwork network_;
    std::vector<PlacementState> placements_;
    std::vector<Handle<Component>> listeners_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
};

}  // namespace kerb::tavro
