#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// The one entry point through which the game asks for advertisements. It keeps no advertising state
// of its own: each operation forwards to one network adapter, or tries the three networks in a fixed
// order and shows the first ready one. The first orchestrator created in a run survives every scene
// load; a copy in a scene loaded again removes itself.
class AdManager : public Behaviour<AdManager>, public ClassInstance<AdManager> {
public:
    static constexpr const char* kType = "AdManager";
    static void describe(Describe<AdManager>& d);

    void awake() override;

    // Full-screen requests, each with its order of networks.
    void Intrestitial_Facebook_First();
    void Intrestitial_Google_First();
    void Intrestitial_Tavro_First();
    void FB_Tavro();
    void Tavro_FB();
    void Admob_Tavro_FB();
    void Admob_FB();
    void FB_admob();
    void RewardedVideo();

    // Single-network requests.
    void Google_Show_Banner();
    void Google_Hide_Banner();
    void Google_Show_Intrestitial();
    void Google_Show_RewardedAd();
    void FB_Show_Banner();
    void FB_Hide_Banner();
    void FB_Show_Intrestitial();
    void Tavro_VideoAd();
};

}  // namespace kerb::game
