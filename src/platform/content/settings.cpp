/*
 * Turns settings JSON into a Settings value, or into a list of problems and no value.
 * Settings::parse and Settings::load obtain a JsonFile and hand it to checked, which runs one
 * SettingsReader over it. The reader's helpers report problems through fail and then carry on, so
 * one pass finds as much as possible. The store scheme has to be read before the addresses,
 * because goodAddress consults it, and the layer names before the collision pairs, which become
 * bit masks over layer numbers.
 */
#include "platform/content/settings.h"

#include "platform/links/link_opener.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <sstream>

#include "platform/content/json_file.h"

namespace kerb {
namespace {

using nlohmann::json;
using Kind = LoadError::Kind;
using Keys = std::initializer_list<const char*>;

constexpr size_t kCrossPromotionLinks = 22;
constexpr size_t kOwnPageInPromotion = 9;  // the 10th card links this game's own store page
constexpr size_t kOpenPromotionLink = 21;  // the 22nd may stay empty
// Entry i is the crossPromotion position, counted from 0, that levelPromoPages[i] must repeat:
// levelPromoPages[2] has to equal crossPromotion[13]. The array's length also sets how many pages
// the file must list.
constexpr size_t kLevelLinksInPromotion[] = {5, 7, 13};
constexpr size_t kMenuLinksInPromotion[] = {10, 19};
// Settings::Physics::meets has one uint32_t per layer with a bit for each layer, so a 33rd would
// have no bit and shifting by its number would be undefined. The message in readPhysics spells out
// the 32 as well.
constexpr size_t kMaxLayers = 32;

// A letter, then letters, digits, '+', '-' or '.'. The casts matter because the cctype functions
// are undefined for negative char values, which non-ASCII bytes can be.
bool isSchemeName(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s.front()))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Without the cast, the bytes of non-ASCII UTF-8 text would be negative where char is signed, and
// so count as control characters.
bool hasSpaceOrControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

}  // namespace

// Checks the settings file against what the game needs, collecting every problem.
class SettingsReader {
public:
    // Keeps references to both arguments, so they must outlive the reader. Problems are appended
    // to what the list already holds.
    SettingsReader(const JsonFile& file, std::vector<LoadError>& errors) : file_(file), errors_(errors) {}

    // Returns a Settings even when problems were found; it may then hold defaults or refused
    // values, and checked discards it. A broken section does not stop the ones after it from being
    // checked.
    Settings read() {
        Settings s;
        const json& root = file_.root();
        if (!root.is_object()) {
            fail(Kind::WrongType, root, "", "expected the settings: {\"links\": ..., ...}");
            return s;
        }
        keys(root, {"links", "feedback", "ads", "vehicle", "fuel", "physics"}, "");
        if (const json* j = section(root, "links", "links",
                                    {"opener", "storeScheme", "gameStorePage", "sharePage", "developerPage",
                                     "privacyPage", "crossPromotion", "levelPromoPages", "menuPromoPages"}))
            readLinks(*j, s.links_);
        if (const json* j = section(root, "feedback", "feedback", {"address", "subject", "body"}))
            readFeedback(*j, s.feedback_);
        if (const json* j =
                section(root, "ads", "ads",
                        {"testMode", "testDevice", "google", "googleSample", "facebook", "tavro", "standIns"}))
            readAds(*j, s.ads_);
        if (const json* j = section(root, "vehicle", "vehicle", {"mainCameraObject"})) {
            s.mainCameraObject_ = text(*j, "mainCameraObject", "vehicle.mainCameraObject");
            if (s.mainCameraObject_.find('/') != std::string::npos)
                fail(Kind::BadValue, j->at("mainCameraObject"), "vehicle.mainCameraObject",
                     "an object name has no '/'");
        }
        // The bound of FLT_MAX keeps the narrowing to float defined, since a larger double may
        // have no float value.
        if (const json* j = section(root, "fuel", "fuel", {"drainSeconds"}))
            s.fuelDrainSeconds_ = float(number(*j, "drainSeconds", "fuel.drainSeconds", 0, FLT_MAX, true));
        if (const json* j = section(root, "physics", "physics", {"layers", "collisions"})) readPhysics(*j, s.physics_);
        return s;
    }

private:
    // The element given is where the problem is placed, and key is its dotted path. Only keys sets
    // atKey, because there the name is at fault and not the value.
    void fail(Kind kind, const json& at, const std::string& key, std::string message, bool atKey = false) {
        errors_.push_back(file_.error(kind, at, "", key, std::move(message), atKey));
    }

    // Checks one level; nested groups get their own call through section. The path is empty at the
    // root, so an unknown name is reported as "x" there and as "ads.x" inside ads.
    void keys(const json& j, Keys allowed, const std::string& path) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
                fail(Kind::Structure, *it, path.empty() ? it.key() : path + "." + it.key(), "unknown setting", true);
    }

    // A missing key has no place of its own in the file, so the problem is put at the enclosing
    // object. Null means the problem is already reported.
    const json* member(const json& j, const char* key, const std::string& path) {
        if (auto it = j.find(key); it != j.end()) return &*it;
        fail(Kind::Structure, j, path, "missing");
        return nullptr;
    }

    // Unknown names inside the group are reported but do not stop it from being returned, so its
    // known settings are still checked in the same pass.
    const json* section(const json& j, const char* key, const std::string& path, Keys allowed) {
        const json* s = member(j, key, path);
        if (!s) return nullptr;
        if (!s->is_object()) {
            fail(Kind::WrongType, *s, path, "expected a group of settings {...}");
            return nullptr;
        }
        keys(*s, allowed, path);
        return s;
    }

    // An empty result means that a problem is already in the list, whether the text was missing,
    // mistyped or empty. That is why callers such as readFeedback skip their own checks on it.
    std::string text(const json& j, const char* key, const std::string& path) {
        const json* v = member(j, key, path);
        if (!v) return {};
        if (!v->is_string()) {
            fail(Kind::WrongType, *v, path, "expected a text");
            return {};
        }
        if (v->get_ref<const std::string&>().empty()) fail(Kind::BadValue, *v, path, "must not be empty");
        return v->get<std::string>();
    }

    // The range includes max, and min too unless aboveMin is set. FLT_MAX as max is still enforced
    // but left out of the message. With 0 to 1, a value of 1.5 gives "must be from 0 to 1"; with
    // aboveMin, min 0 and FLT_MAX, 0 gives "must be more than 0".
    double number(const json& j, const char* key, const std::string& path, double min, double max, bool aboveMin) {
        const json* v = member(j, key, path);
        if (!v) return 0;
        if (!v->is_number()) {
            fail(Kind::WrongType, *v, path, "expected a number");
            return 0;
        }
        double d = v->get<double>();
        if ((aboveMin ? d <= min : d < min) || d > max) {
            auto shown = [](double n) {
                std::ostringstream out;
                out << n;
                return out.str();
            };
            std::string range = max == FLT_MAX ? (aboveMin ? "more than " : "at least ") + shown(min)
                                               : "from " + shown(min) + " to " + shown(max);
            fail(Kind::BadValue, *v, path, "must be " + range);
        }
        return d;
    }

    // https://host..., mailto:someone@host, or the store's own scheme.
    bool goodAddress(std::string_view a) const {
        size_t colon = a.find(':');
        if (colon == std::string_view::npos || !isSchemeName(a.substr(0, colon)) || hasSpaceOrControl(a)) return false;
        std::string scheme = lower(a.substr(0, colon));
        std::string_view rest = a.substr(colon + 1);
        if (scheme == "https") return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
        if (scheme == "mailto") return rest.find('@') != std::string_view::npos;
        return !storeScheme_.empty() && scheme == lower(storeScheme_) && !rest.empty();
    }

    // A refused address is still returned, so readLinks can compare it with others; the reported
    // problem keeps it out of the final settings.
    std::string checkAddress(const json& v, const std::string& path, bool mayBeEmpty) {
        if (!v.is_string()) {
            fail(Kind::WrongType, v, path, "expected an address");
            return {};
        }
        const std::string& a = v.get_ref<const std::string&>();
        if (a.empty() && mayBeEmpty) return a;
        if (!goodAddress(a))
            fail(Kind::BadValue, v, path,
                 "'" + a + "' is not an address the game opens (https://..., mailto:..., or " +
                     (storeScheme_.empty() ? std::string("the store's scheme") : storeScheme_ + ":...") + ")");
        return a;
    }

    std::string address(const json& j, const char* key, const std::string& path) {
        const json* v = member(j, key, path);
        return v ? checkAddress(*v, path, false) : std::string();
    }

    // The result has exactly count entries or none, which readLinks relies on when it indexes the
    // lists. A refused entry keeps its place, so positions match the file. mayBeEmpty is the index
    // of the one entry that may be empty; its default matches no index.
    std::vector<std::string> addresses(const json& j, const char* key, const std::string& path, size_t count,
                                       size_t mayBeEmpty = SIZE_MAX) {
        const json* v = member(j, key, path);
        if (!v) return {};
        if (!v->is_array() || v->size() != count) {
            fail(Kind::WrongType, *v, path, "expected a list of " + std::to_string(count) + " addresses");
            return {};
        }
        std::vector<std::string> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(checkAddress((*v)[i], path + "[" + std::to_string(i) + "]", i == mayBeEmpty));
        return out;
    }

    void readLinks(const json& j, Settings::Links& links) {
        links.opener = LinkOpenerConfig{}.opener;
        if (j.contains("opener")) {
            links.opener = text(j, "opener", "links.opener");
            // Whether the file is there and no shell under another name is the machine's business, checked
            // when the game starts; its form is the settings'.
            if (std::optional<std::string> problem = LinkOpener::openerProblem(links.opener, false))
                fail(Kind::BadValue, j.at("opener"), "links.opener", *problem + " (an absolute path to a program that is no shell)");
        }
        // Must come before the address calls below, as goodAddress accepts store links only once
        // storeScheme_ is set. A refused scheme leaves it empty, so addresses that use that scheme
        // are reported too.
        links.storeScheme = text(j, "storeScheme", "links.storeScheme");
        // A fixed list, so that a setting can never let "file:" or "javascript:" addresses through.
        if (!links.storeScheme.empty() && !LinkOpener::isStoreScheme(links.storeScheme))
            fail(Kind::BadValue, j.at("storeScheme"), "links.storeScheme",
                 "'" + links.storeScheme + "' is not the scheme of an application store");
        else
            storeScheme_ = links.storeScheme;
        links.gameStorePage = address(j, "gameStorePage", "links.gameStorePage");
        links.sharePage = address(j, "sharePage", "links.sharePage");
        links.developerPage = address(j, "developerPage", "links.developerPage");
        links.privacyPage = address(j, "privacyPage", "links.privacyPage");
        links.crossPromotion =
            addresses(j, "crossPromotion", "links.crossPromotion", kCrossPromotionLinks, kOpenPromotionLink);
        links.levelPromoPages =
            addresses(j, "levelPromoPages", "links.levelPromoPages", std::size(kLevelLinksInPromotion));
        links.menuPromoPages = addresses(j, "menuPromoPages", "links.menuPromoPages", std::size(kMenuLinksInPromotion));
        const auto& promo = links.crossPromotion;
        // Any other size means the list was missing or malformed, which is already reported. The
        // checks below index promo and look up its key without testing, so they depend on this
        // return.
        if (promo.size() != kCrossPromotionLinks) return;
        const json& promoJson = j.at("crossPromotion");
        // Compares each card with those before it, so a repeated pair is reported at the later
        // entry. The loop stops short of the 22nd card, which has no game to repeat when it is
        // empty.
        for (size_t i = 0; i < kOpenPromotionLink; ++i)
            for (size_t k = 0; k < i; ++k)
                if (!promo[i].empty() && promo[i] == promo[k])
                    fail(Kind::BadValue, promoJson[i], "links.crossPromotion[" + std::to_string(i) + "]",
                         "the same address as entry [" + std::to_string(k) + "]; each card links its own game");
        if (!links.gameStorePage.empty() && promo[kOwnPageInPromotion] != links.gameStorePage)
            fail(Kind::BadValue, promoJson[kOwnPageInPromotion], "links.crossPromotion[9]",
                 "the 10th card links this game's own store page: it must be links.gameStorePage");
        // pages has as many entries as positions or none, so positions[i] stays in range. If
        // menuPromoPages[1] differs from crossPromotion[19], the problem is placed at
        // links.menuPromoPages[1].
        auto agree = [&](const std::vector<std::string>& pages, const size_t* positions, const char* name) {
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i] != promo[positions[i]])
                    fail(Kind::BadValue, j.at(name)[i], std::string("links.") + name + "[" + std::to_string(i) + "]",
                         "must be the same game as links.crossPromotion[" + std::to_string(positions[i]) + "]");
        };
        agree(links.levelPromoPages, kLevelLinksInPromotion, "levelPromoPages");
        agree(links.menuPromoPages, kMenuLinksInPromotion, "menuPromoPages");
    }

    void readFeedback(const json& j, Settings::Feedback& feedback) {
        feedback.address = text(j, "address", "feedback.address");
        size_t at = feedback.address.find('@');
        // In a mailto link a '?' ends the address and begins the header fields, so "a@b?cc=c" is
        // refused although it has text on both sides of the '@'.
        bool plain =
            feedback.address.find_first_of("?&#<>\"") == std::string::npos && !hasSpaceOrControl(feedback.address);
        if (!feedback.address.empty() && (at == 0 || at == std::string::npos || at + 1 == feedback.address.size() ||
                                          !plain || !goodAddress("mailto:" + feedback.address)))
            fail(Kind::BadValue, j.at("address"), "feedback.address",
                 "'" + feedback.address + "' is not an e-mail address");
        feedback.subject = text(j, "subject", "feedback.subject");
        feedback.body = text(j, "body", "feedback.body");
        // bodyFor fills these same two slots, so a slot added here has to be added there. Each
        // missing one gives its own problem.
        for (const char* slot : {"{model}", "{os}"})
            if (!feedback.body.empty() && feedback.body.find(slot) == std::string::npos)
                fail(Kind::BadValue, j.at("body"), "feedback.body", std::string("must say where ") + slot + " goes");
    }

    void readAds(const json& j, Settings::Ads& ads) {
        // May be left out, unlike the other ad settings; the default of true from Settings::Ads
        // then stays.
        if (j.contains("testMode")) {
            if (j.at("testMode").is_boolean())
                ads.testMode = j.at("testMode").get<bool>();
            else
                fail(Kind::WrongType, j.at("testMode"), "ads.testMode", "expected true or false");
        }
        ads.testDevice = text(j, "testDevice", "ads.testDevice");
        bool hex = std::all_of(ads.testDevice.begin(), ads.testDevice.end(),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
        if (!ads.testDevice.empty() && (ads.testDevice.size() != 32 || !hex))
            fail(Kind::BadValue, j.at("testDevice"), "ads.testDevice", "expected 32 upper-case hexadecimal digits");
        if (const json* g =
                section(j, "google", "ads.google", {"appId", "bannerId", "interstitialId", "rewardedId", "nativeId"})) {
            ads.google.appId = text(*g, "appId", "ads.google.appId");
            ads.google.bannerId = text(*g, "bannerId", "ads.google.bannerId");
            ads.google.interstitialId = text(*g, "interstitialId", "ads.google.interstitialId");
            ads.google.rewardedId = text(*g, "rewardedId", "ads.google.rewardedId");
            ads.google.nativeId = text(*g, "nativeId", "ads.google.nativeId");
        }
        if (const json* g = section(j, "googleSample", "ads.googleSample", {"appId", "nativeId"})) {
            ads.googleSample.appId = text(*g, "appId", "ads.googleSample.appId");
            ads.googleSample.nativeId = text(*g, "nativeId", "ads.googleSample.nativeId");
        }
        if (const json* f = section(j, "facebook", "ads.facebook", {"bannerId", "interstitialId"})) {
            ads.facebook.bannerId = text(*f, "bannerId", "ads.facebook.bannerId");
            ads.facebook.interstitialId = text(*f, "interstitialId", "ads.facebook.interstitialId");
        }
        if (const json* t = section(j, "tavro", "ads.tavro", {"gameId", "videoPlacement", "rewardedPlacement"})) {
            ads.tavro.gameId = text(*t, "gameId", "ads.tavro.gameId");
            ads.tavro.videoPlacement = text(*t, "videoPlacement", "ads.tavro.videoPlacement");
            ads.tavro.rewardedPlacement = text(*t, "rewardedPlacement", "ads.tavro.rewardedPlacement");
        }
        if (const json* s = section(j, "standIns", "ads.standIns", {"google", "facebook", "tavro"})) {
            ads.googleStandIn = standIn(*s, "google");
            ads.facebookStandIn = standIn(*s, "facebook");
            ads.tavroStandIn = standIn(*s, "tavro");
        }
    }

    Settings::AdStandIn standIn(const json& j, const char* network) {
        std::string path = std::string("ads.standIns.") + network;
        const json* s = section(j, network, path, {"fillRate", "latencySeconds"});
        if (!s) return {};
        // The braces fill AdStandIn by position, so this order must follow its fields. A fillRate
        // of exactly 0 or 1 and a latency of 0 are allowed.
        return {number(*s, "fillRate", path + ".fillRate", 0, 1, false),
                number(*s, "latencySeconds", path + ".latencySeconds", 0, FLT_MAX, false)};
    }

    void readPhysics(const json& j, Settings::Physics& physics) {
        const json* layers = member(j, "layers", "physics.layers");
        if (!layers) return;
        if (!layers->is_array() || layers->empty() || layers->size() > kMaxLayers) {
            fail(Kind::WrongType, *layers, "physics.layers", "expected a list of 1 to 32 layer names");
            return;
        }
        // The lookup sees just the names stored so far, so a duplicate is found at its second
        // appearance. A faulty entry is still pushed, which keeps each index equal to the position
        // in the file.
        for (size_t i = 0; i < layers->size(); ++i) {
            const json& name = (*layers)[i];
            std::string path = "physics.layers[" + std::to_string(i) + "]";
            if (!name.is_string() || name.get_ref<const std::string&>().empty())
                fail(Kind::WrongType, name, path, "expected a layer name");
            else if (physics.layer(name.get_ref<const std::string&>()) >= 0)
                fail(Kind::BadValue, name, path, "the layer '" + name.get<std::string>() + "' is named twice");
            physics.layers.push_back(name.is_string() ? name.get<std::string>() : std::string());
        }
        // Has to be sized before the pairs are read, since they write by layer number. The bits
        // start at 0, so layers collide only where a pair says so.
        physics.meets.assign(physics.layers.size(), 0);
        const json* pairs = member(j, "collisions", "physics.collisions");
        if (!pairs) return;
        if (!pairs->is_array()) {
            fail(Kind::WrongType, *pairs, "physics.collisions", "expected a list of [layer, layer] pairs");
            return;
        }
        for (size_t i = 0; i < pairs->size(); ++i) {
            const json& pair = (*pairs)[i];
            std::string path = "physics.collisions[" + std::to_string(i) + "]";
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                fail(Kind::WrongType, pair, path, "expected [layer, layer]");
                continue;
            }
            int a = physics.layer(pair[0].get<std::string>());
            int b = physics.layer(pair[1].get<std::string>());
            for (int k : {0, 1})
                if ((k == 0 ? a : b) < 0)
                    fail(Kind::BadValue, pair[size_t(k)], path,
                         "no layer '" + pair[size_t(k)].get<std::string>() + "'");
            // An unknown layer is -1, which must not reach the index and the shift below.
            if (a < 0 || b < 0) continue;
            // The bit is set on both sides, so the order within a pair does not matter. For layers
            // 0 and 2, meets[0] gains 4 and meets[2] gains 1. A layer paired with itself sets its
            // own bit.
            physics.meets[size_t(a)] |= 1u << b;
            physics.meets[size_t(b)] |= 1u << a;
        }
    }

    const JsonFile& file_;
    std::vector<LoadError>& errors_;
    std::string storeScheme_;
};

// Fills the model slots first, then the others. The search resumes after the inserted value, so a
// model name that itself contains "{model}" cannot make the loop endless.
std::string Settings::Feedback::bodyFor(std::string_view model, std::string_view os) const {
    std::string out = body;
    for (auto [slot, value] : {std::pair{std::string_view("{model}"), model}, std::pair{std::string_view("{os}"), os}})
        for (size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at + value.size()))
            out.replace(at, slot.size(), value);
    return out;
}

int Settings::Physics::layer(std::string_view name) const {
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : int(it - layers.begin());
}

// A number out of range, including the -1 that layer gives for an unknown name, collides with
// nothing. With meets[0] at 4, collide(0, 2) shifts right by 2 and yields true.
bool Settings::Physics::collide(int a, int b) const {
    if (a < 0 || b < 0 || size_t(a) >= meets.size() || size_t(b) >= meets.size()) return false;
    return (meets[size_t(a)] >> b) & 1u;
}

namespace {
// A null file gives back the errors as they came. Otherwise the reader appends to result.errors,
// and the settings are handed out only if that list is still empty, so a caller gets settings or
// problems, not both.
SettingsLoad checked(const JsonFile* file, std::vector<LoadError> errors) {
    SettingsLoad result{std::nullopt, std::move(errors)};
    if (!file) return result;
    Settings settings = SettingsReader(*file, result.errors).read();
    if (result.errors.empty()) result.settings = std::move(settings);
    return result;
}
}  // namespace

// The document lives until checked returns, which the reader's reference needs. Settings holds its
// own strings, so it can outlast the document.
SettingsLoad Settings::parse(std::string text, const std::string& fileName) {
    std::vector<LoadError> errors;
    std::unique_ptr<JsonFile> file = JsonFile::parse(std::move(text), fileName, errors);
    return checked(file.get(), std::move(errors));
}

SettingsLoad Settings::load(const std::filesystem::path& path) {
    std::vector<LoadError> errors;
    std::unique_ptr<JsonFile> file = JsonFile::read(path.string(), errors);
    return checked(file.get(), std::move(errors));
}

}  // namespace kerb
