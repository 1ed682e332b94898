#pragma once
#include <string>

namespace kerb::tavro {

enum class ShowResult { Failed, Skipped, Finished };

// What the Tavro network tells the game. A component implements it and registers itself with
// Advertisement::AddListener; every call comes between frames.
class Listener {
public:
    virtual ~Listener() = default;
    // The placement has an ad to show; repeated each time it has loaded again after a show.
    virtual void OnTavroAdsReady(const std::string& placementId) = 0;
    virtual void OnTavroAdsDidError(const std::string& message) = 0;
    virtual void OnTavroAdsDidStart(const std::string& placementId) = 0;
    virtual void OnTavroAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

}  // namespace kerb::tavro
