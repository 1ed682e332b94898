#pragma once
#include <string>
#include <vector>

#include "platform/core/describe.h"

namespace kerb {

// One native advertisement the simulated Google network can serve, as described by a JSON file:
//   {
//     "headline": "City Coach Pro",        "body": "Drive the night line.",
//     "callToAction": "Install",           "advertiser": "Harbour Games",
//     "price": "Free",                     "store": "Google Play",
//     "starRating": 4.5,
//     "icon": "ads/coach_icon.png",        "adChoicesLogo": "ads/adchoices.png",
//     "images": ["ads/coach_image.png"]
//   }
// Every key may be left out: the ad then lacks that part (no text, no texture, no rating). Textures are
// texture asset names, as everywhere in content/: files under content/textures/.
struct NativeAdDescription {
    std::string file;  // where it came from, for messages
    std::string headline, body, callToAction, advertiser, price, store;
    double starRating = 0.0;
    bool hasStarRating = false;
    AssetRef icon, adChoicesLogo;
    std::vector<AssetRef> images;
};

// The native advertisements on offer: every <contentDir>/ads/native/*.json, in file name order. A file that
// cannot be read, is not valid JSON, has an unknown key, a value of the wrong type or names a texture that
// does not exist is left out, with one log line "native ad <file>: <what is wrong>".
class NativeAdCatalog {
public:
    static NativeAdCatalog load(const std::string& contentDir);

    const std::vector<NativeAdDescription>& ads() const { return ads_; }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<NativeAdDescription> ads_;
    std::vector<std::string> problems_;
};

}  // namespace kerb
