#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kerb::admob {

enum class Gender { Unknown, Male, Female };

struct BirthDate {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const BirthDate&, const BirthDate&) = default;
};

// The targeting a load is asked with; built by AdRequestBuilder. The stand-in keeps it on the ad
// (lastRequest()) so that tests can see what the game asked for; it does not change what is served.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    std::optional<BirthDate> birthday;
    std::optional<bool> childDirected;  // tagged for child-directed treatment, when tagged at all
    std::map<std::string, std::string> extras;
};

}  // namespace kerb::admob
