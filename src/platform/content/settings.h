#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/load_result.h"

namespace kerb {

struct SettingsLoad;

// The game's settings from content/settings.json: outgoing links, the feedback e-mail, the advertising
// identifiers and the ad stand-ins' behaviour, the chase camera's main camera object, the fuel bar's
// drain time and the collision layers. The file is checked whole on load (types, required keys, address
// schemes, ranges, the links that must agree); every problem is reported with its line and column.
class Settings {
public:
    struct Links {
        std::string opener;       // the program that opens addresses ("xdg-open" when not set)
        std::string storeScheme;  // the store application's own scheme, allowed besides https and mailto
        std::string gameStorePage;
        std::string sharePage;  // a social network's share page carrying the game's store page
        std::string developerPage;
        std::string privacyPage;
        // The cross-promotion panel's 22 links, in order. The 10th is this game's store page; the 22nd
        // is empty. The level controller's and the menu's promotion links open some of the same pages.
        std::vector<std::string> crossPromotion;
        std::vector<std::string> levelPromoPages;  // the level controller's 2nd, 3rd, 4th: the 6th, 8th, 14th above
        std::vector<std::string> menuPromoPages;   // the menu's 1st and 2nd: the 11th and 20th above
    };
    struct Feedback {
        std::string address;
        std::string subject;
        std::string body;  // with "{model}" and "{os}" where the device's names go
        std::string bodyFor(std::string_view model, std::string_view os) const;
    };
    struct AdStandIn {
        double fillRate = 0;        // the share of requests that load, 0 to 1
        double latencySeconds = 0;  // how long a load takes
    };
    struct Ads {
        bool testMode = true;
        std::string testDevice;  // 32 upper-case hexadecimal digits
        struct {
            std::string appId, bannerId, interstitialId, rewardedId, nativeId;
        } google;
        struct {
            std::string appId, nativeId;  // the network's published sample application and native ad unit
        } googleSample;
        struct {
            std::string bannerId, interstitialId;
        } facebook;
        struct {
            std::string gameId, videoPlacement, rewardedPlacement;
        } tavro;
        AdStandIn googleStandIn, facebookStandIn, tavroStandIn;
    };
    struct Physics {
        std::vector<std::string> layers;  // layer names by number
        std::vector<uint32_t> meets;      // per layer: a bit for each layer it collides with
        // The number of a layer, or -1.
        int layer(std::string_view name) const;
        bool collide(int a, int b) const;
    };

    static SettingsLoad load(const std::filesystem::path& file);
    static SettingsLoad parse(std::string text, const std::string& fileName);

    const Links& links() const { return links_; }
    const Feedback& feedback() const { return feedback_; }
    const Ads& ads() const { return ads_; }
    const Physics& physics() const { return physics_; }
    const std::string& mainCameraObject() const { return mainCameraObject_; }
    float fuelDrainSeconds() const { return fuelDrainSeconds_; }

private:
    friend class SettingsReader;
    Links links_;
    Feedback feedback_;
    Ads ads_;
    Physics physics_;
    std::string mainCameraObject_;
    float fuelDrainSeconds_ = 0;
};

// The settings, or none with every problem found.
struct SettingsLoad {
    std::optional<Settings> settings;
    std::vector<LoadError> errors;
};

}  // namespace kerb
