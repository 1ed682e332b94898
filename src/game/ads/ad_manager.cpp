/*
 * Turns each advertisement request into a call on a network adapter. The full-screen operations
 * differ only in the list of steps and the last resort they give to the shared waterfall, which
 * asks for at most one ad per request. The single-network operations skip the readiness test and
 * go straight to their adapter. Adapters are looked up afresh at every request, so no pointer to
 * one is held between calls. Before any of this, awake settles which AdManager object stays.
 */
#include "game/ads/ad_manager.h"

#include <initializer_list>

#include "game/ads/facebook_ads.h"
#include "game/ads/google_ads.h"
#include "game/ads/tavro_ads.h"
#include "platform/core/engine.h"

namespace kerb::game {
namespace {

// The adapters are read through their class-wide instances. A missing adapter counts as a network that
// is never ready, and a request handed to it untested does nothing.
bool facebookInterstitialReady() {
    // The instance is fetched once and tested before its flag is read, so a request made while no
    // adapter exists gives false and not a null access.
    FacebookAds* facebook = FacebookAds::Instance().get();
    return facebook && facebook->isLoadedIntrestitial;
}

bool googleInterstitialReady() {
    GoogleAds* google = GoogleAds::Instance().get();
    // Two things can be absent here, the adapter and its interstitial object; the order of the
    // tests keeps IsLoaded from being called through a null one.
    return google && google->interstitial && google->interstitial->IsLoaded();
}

bool tavroVideoReady() {
    TavroAds* tavro = TavroAds::Instance().get();
    return tavro && tavro->isloadedVideoAd;
}

bool tavroRewardedVideoReady() {
    TavroAds* tavro = TavroAds::Instance().get();
    // A flag of its own, apart from the plain video's: a loaded video does not make the rewarded
    // step ready, nor the other way round.
    return tavro && tavro->isloadedRewardedVideoAd;
}

// The adapter class is deduced from the member pointer, so &TavroAds::ShowVideoAd alone selects
// whose instance is looked up. It fits only requests without arguments and without a result.
template <class Adapter>
void ask(void (Adapter::*request)()) {
    if (Adapter* adapter = Adapter::Instance().get()) (adapter->*request)();
}

void showFacebookInterstitial() { ask(&FacebookAds::ShowInterstitial); }
void showGoogleInterstitial() { ask(&GoogleAds::ShowInterstitial); }
void showTavroVideo() { ask(&TavroAds::ShowVideoAd); }
void showTavroRewarded() { ask(&TavroAds::ShowRewardedAd); }
void showGoogleRewarded() { ask(&GoogleAds::ShowRewardedAd); }

// One network's full-screen ad in a waterfall: whether it has one loaded, and how to show it.
struct Step {
    // Plain function pointers, not adapter pointers: the steps can then be constants, and the
    // adapter is looked up when the step runs, whichever instance is current by then.
    bool (*ready)();
    void (*show)();
};
constexpr Step kFacebook{facebookInterstitialReady, showFacebookInterstitial};
constexpr Step kGoogle{googleInterstitialReady, showGoogleInterstitial};
constexpr Step kTavro{tavroVideoReady, showTavroVideo};

// Shows the first of `tested` that is ready, in order; when none is, asks `last` without testing it
// (null: asks nothing).
void waterfall(std::initializer_list<Step> tested, void (*last)()) {
    // Readiness is read step by step, and the return after the first show is what keeps a request
    // to one ad. With Facebook not loaded and Google loaded, {kFacebook, kGoogle} shows Google's
    // and never reaches `last`.
    for (const Step& step : tested) {
        if (step.ready()) {
            step.show();
            return;
        }
    }
    // Nothing is reported back to the caller, whether or not the last network had an ad to show.
    if (last) last();
}

}  // namespace

void AdManager::describe(Describe<AdManager>& d) {
    d.op("Intrestitial_Facebook_First", &AdManager::Intrestitial_Facebook_First)
        .op("Intrestitial_Google_First", &AdManager::Intrestitial_Google_First)
        .op("Intrestitial_Tavro_First", &AdManager::Intrestitial_Tavro_First)
        .op("FB_Tavro", &AdManager::FB_Tavro)
        .op("Tavro_FB", &AdManager::Tavro_FB)
        .op("Admob_Tavro_FB", &AdManager::Admob_Tavro_FB)
        .op("Admob_FB", &AdManager::Admob_FB)
        .op("FB_admob", &AdManager::FB_admob)
        .op("RewardedVideo", &AdManager::RewardedVideo)
        .op("Google_Show_Banner", &AdManager::Google_Show_Banner)
        .op("Google_Hide_Banner", &AdManager::Google_Hide_Banner)
        .op("Google_Show_Intrestitial", &AdManager::Google_Show_Intrestitial)
        .op("Google_Show_RewardedAd", &AdManager::Google_Show_RewardedAd)
        .op("FB_Show_Banner", &AdManager::FB_Show_Banner)
        .op("FB_Hide_Banner", &AdManager::FB_Hide_Banner)
        .op("FB_Show_Intrestitial", &AdManager::FB_Show_Intrestitial)
        .op("Tavro_VideoAd", &AdManager::Tavro_VideoAd)
        // The adapters share the orchestrator's object, so they survive scene loads with it.
        .contract([](const AdManager& m, ContractReport& report) {
            // The adapters are looked for on this very object. One placed elsewhere would still be
            // found by its class-wide instance, but it is reported here because it would not be
            // carried across loads with this object.
            const GameObject& object = m.gameObject();
            if (object.parent()) report.violation("AdManager must sit on a root object, which it keeps across loads");
            if (!object.getComponent<GoogleAds>()) report.violation("the AdManager object has no GoogleAds");
            if (!object.getComponent<FacebookAds>()) report.violation("the AdManager object has no FacebookAds");
            if (!object.getComponent<TavroAds>()) report.violation("the AdManager object has no TavroAds");
        });
}

void AdManager::awake() {
    // The test must come before storing: a later copy destroys its whole object, the adapters on
    // it included, and returns without replacing the stored instance or marking itself to be kept.
    if (hasLiveInstance()) {
        engine().destroy(gameObject());
        return;
    }
    storeInstance(*this);
    engine().keepAcrossLoads(gameObject());
}

// ---------------------------------------------------------------- full-screen requests

void AdManager::Intrestitial_Facebook_First() { waterfall({kFacebook, kGoogle}, showTavroVideo); }
void AdManager::Intrestitial_Google_First() { waterfall({kGoogle, kFacebook}, showTavroVideo); }
// The only order that ends with Google. With neither Tavro nor Facebook ready, Google's
// interstitial is requested without its IsLoaded being consulted here.
void AdManager::Intrestitial_Tavro_First() { waterfall({kTavro, kFacebook}, showGoogleInterstitial); }
void AdManager::FB_Tavro() { waterfall({kFacebook}, showTavroVideo); }
// The mirror of FB_Tavro: only the first network is tested, so Facebook is asked whenever Tavro
// has no video, loaded or not.
void AdManager::Tavro_FB() { waterfall({kTavro}, showFacebookInterstitial); }
void AdManager::Admob_Tavro_FB() { waterfall({kGoogle, kTavro}, showFacebookInterstitial); }
void AdManager::Admob_FB() { waterfall({kGoogle}, showFacebookInterstitial); }
// The one order with no untested last step: when neither is ready nothing is asked of any network.
void AdManager::FB_admob() { waterfall({kFacebook, kGoogle}, nullptr); }
// A one-step waterfall built in place, since no other order uses the rewarded pair. Facebook takes
// no part: Tavro's rewarded video if loaded, otherwise Google's rewarded ad untested.
void AdManager::RewardedVideo() { waterfall({{tavroRewardedVideoReady, showTavroRewarded}}, showGoogleRewarded); }

// ---------------------------------------------------------------- single-network requests

void AdManager::Google_Show_Banner() {
    // The banner request takes a position, which `ask` cannot pass on, so the null test is written
    // out here.
    if (GoogleAds* google = GoogleAds::Instance().get()) google->RequestBanner(admob::AdPosition::Top);
}

void AdManager::Google_Hide_Banner() { ask(&GoogleAds::HideBanner); }

// Shares the waterfall's show function but not its ready function, so no other network steps in
// when Google has nothing loaded.
void AdManager::Google_Show_Intrestitial() { showGoogleInterstitial(); }

void AdManager::Google_Show_RewardedAd() { showGoogleRewarded(); }

void AdManager::FB_Show_Banner() {
    if (FacebookAds* facebook = FacebookAds::Instance().get()) facebook->ShowBanner(audience::AdPosition::Top);
}

void AdManager::FB_Hide_Banner() { ask(&FacebookAds::HideBanner); }

void AdManager::FB_Show_Intrestitial() { showFacebookInterstitial(); }

void AdManager::Tavro_VideoAd() { showTavroVideo(); }

}  // namespace kerb::game
