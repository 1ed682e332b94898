/*
 * Checks how the game's settings file is loaded and validated. Two tests load the file under
 * KERB_SOURCE_DIR and compare its values and collision rules; the parameterised test parses the
 * same file as plain JSON, makes one edit in memory and gives the dumped text to Settings::parse;
 * the last one parses broken text. Expected values, list indexes and edits lean on the contents of
 * that file, so changing it can mean changing the rows here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content/settings.h"

namespace kerb::test {
namespace {

using nlohmann::json;

const std::string kGameSettings = std::string(KERB_SOURCE_DIR) + "/content/settings.json";

// Reads the file anew on every call, so an edit made by one case never reaches the next. A missing
// or malformed file makes json::parse throw, which fails the calling test.
json gameSettings() {
    std::ifstream in(kGameSettings);
    return json::parse(in);
}

TEST(GameSettings, LoadAndHoldWhatTheGameNames) {
    SettingsLoad load = Settings::load(kGameSettings);
    // The message is evaluated only on failure, when there is a first error to show. ASSERT ends
    // the test here, before the settings are dereferenced.
    ASSERT_TRUE(load.errors.empty()) << load.errors.front().text();
    const Settings& s = *load.settings;

    const Settings::Links& links = s.links();
    EXPECT_EQ(links.opener, "/usr/bin/xdg-open");
    EXPECT_EQ(links.storeScheme, "market");
    // An ASSERT, because the indexes up to 21 below need all 22 entries.
    ASSERT_EQ(links.crossPromotion.size(), 22u);
    EXPECT_EQ(links.crossPromotion[9], links.gameStorePage);
    EXPECT_EQ(links.crossPromotion[21], "");
    // Order counts as well as content: entry 1 must equal card 7, the agreement that the
    // LevelLinkDisagrees row breaks.
    EXPECT_EQ(links.levelPromoPages,
              (std::vector<std::string>{links.crossPromotion[5], links.crossPromotion[7], links.crossPromotion[13]}));
    EXPECT_EQ(links.menuPromoPages, (std::vector<std::string>{links.crossPromotion[10], links.crossPromotion[19]}));

    EXPECT_EQ(s.feedback().subject, "FEEDBACK/SUGGESTION");
    EXPECT_EQ(s.feedback().bodyFor("Pixel 7", "Android 14"),
              "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\nModel: Pixel 7\n\nOS: "
              "Android 14\n\n________");

    EXPECT_TRUE(s.ads().testMode);
    EXPECT_EQ(s.ads().testDevice.size(), 32u);
    EXPECT_FALSE(s.ads().google.appId.empty());
    EXPECT_FALSE(s.ads().tavro.rewardedPlacement.empty());
    EXPECT_GT(s.fuelDrainSeconds(), 0.0f);
    EXPECT_FALSE(s.mainCameraObject().empty());
}

TEST(GameSettings, OnlyThePlayersBusReachesWaterAndSensorsAndTrafficNeverDoes) {
    const Settings::Physics physics = Settings::load(kGameSettings).settings->physics();
    int player = physics.layer("Player"), water = physics.layer("Water"), sensor = physics.layer("Sensor");
    // An unknown name gives -1, as Lava shows below. Were Player missing, layer == player would be
    // false throughout the loop, so the test stops here.
    ASSERT_GE(player, 0);
    EXPECT_EQ(physics.layer("Lava"), -1);
    for (int layer = 0; layer < int(physics.layers.size()); ++layer) {
        // Collision is expected exactly when the layer is Player. The loop also reaches Water
        // itself, so Water against Water must be false.
        EXPECT_EQ(physics.collide(layer, water), layer == player) << physics.layers[size_t(layer)];
        EXPECT_EQ(physics.collide(layer, sensor), layer == player) << physics.layers[size_t(layer)];
    }
    EXPECT_TRUE(physics.collide(physics.layer("Traffic"), player));
    EXPECT_EQ(physics.collide(player, physics.layer("Traffic")), physics.collide(physics.layer("Traffic"), player));
    EXPECT_FALSE(physics.collide(physics.layer("UI"), physics.layer("Default")));
}

// One change to the game's settings and the one problem it must bring (none when `message` is empty).
struct Broken {
    const char* name;
    // A JSON pointer into the file, such as /links/crossPromotion/3; field names the same place
    // the way errors do, links.crossPromotion[3]. When a list entry is removed, field is the list
    // itself.
    std::string pointer;
    json value;  // null: remove the key
    std::string field;
    std::string message;
    friend void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }
};

class BrokenSettings : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenSettings, AreReportedWithTheKeyAndWhyAtTheirPlace) {
    const Broken& b = GetParam();
    json j = gameSettings();
    json::json_pointer at(b.pointer);
    json& parent = j[at.parent_pointer()];
    // nlohmann's erase takes an index for an array and a key for an object, and throws when given
    // the wrong kind. For /links/crossPromotion/21, back() is "21", so the last of 22 entries goes
    // and 21 remain.
    if (b.value.is_null() && parent.is_array())
        parent.erase(std::stoul(at.back()));
    else if (b.value.is_null())
        parent.erase(at.back());
    else
        j[at] = b.value;
    SettingsLoad load = Settings::parse(j.dump(2), "settings.json");
    if (b.message.empty()) {
        EXPECT_TRUE(load.errors.empty()) << load.errors.front().text();
        return;
    }
    ASSERT_EQ(load.errors.size(), 1u) << load.errors.back().text();
    EXPECT_FALSE(load.settings);
    const LoadError& e = load.errors[0];
    EXPECT_EQ(e.field, b.field);
    EXPECT_EQ(e.message, b.message);
    EXPECT_GT(e.line, 1);
    EXPECT_GT(e.column, 1);
}

// A well-formed address, so the rows using it fail on the agreement between lists and not on the
// form of the address.
const std::string kOtherGame = "https://store.kerbside.example/apps/details?id=example.other";

// Some rows rely on neighbouring values in the file: PromotionCardTwice needs entry [2] to hold
// the address it writes to entry [3], and LayerTwice needs a layer before index 6 to be named
// Water. Row names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Each, BrokenSettings,
    ::testing::Values(
        Broken{"StoreSchemeLinksAreAllowed", "/links/crossPromotion/0", "market://details?id=example.one", "", ""},
        Broken{"MissingKey", "/links/privacyPage", nullptr, "links.privacyPage", "missing"},
        Broken{"UnknownKey", "/vehicle/colour", "red", "vehicle.colour", "unknown setting"},
        Broken{"PlainHttp", "/links/privacyPage", "http://kerbside.example/privacy", "links.privacyPage",
               "'http://kerbside.example/privacy' is not an address the game opens (https://..., mailto:..., or "
               "market:...)"},
        Broken{"OtherScheme", "/links/sharePage", "javascript:alert(1)", "links.sharePage",
               "'javascript:alert(1)' is not an address the game opens (https://..., mailto:..., or market:...)"},
        Broken{"FileAsStoreScheme", "/links/storeScheme", "file", "links.storeScheme",
               "'file' is not the scheme of an application store"},
        Broken{"JavascriptAsStoreScheme", "/links/storeScheme", "javascript", "links.storeScheme",
               "'javascript' is not the scheme of an application store"},
        Broken{"AnotherStoresScheme", "/links/storeScheme", "itms-apps", "", ""},
        Broken{"OpenerFromPath", "/links/opener", "xdg-open", "links.opener",
               "'xdg-open' is not an absolute path (an absolute path to a program that is no shell)"},
        Broken{"ShellAsOpener", "/links/opener", "/bin/sh", "links.opener",
               "'/bin/sh' is a shell (an absolute path to a program that is no shell)"},
        Broken{"DrainTimeZero", "/fuel/drainSeconds", 0, "fuel.drainSeconds", "must be more than 0"},
        Broken{"DrainTimeAsText", "/fuel/drainSeconds", "2", "fuel.drainSeconds", "expected a number"},
        Broken{"FillRateAboveOne", "/ads/standIns/google/fillRate", 1.5, "ads.standIns.google.fillRate",
               "must be from 0 to 1"},
        Broken{"NegativeLatency", "/ads/standIns/tavro/latencySeconds", -1, "ads.standIns.tavro.latencySeconds",
               "must be at least 0"},
        Broken{"TestModeAsText", "/ads/testMode", "yes", "ads.testMode", "expected true or false"},
        Broken{"LowerCaseTestDevice", "/ads/testDevice", "0123456789abcdef0123456789abcdef", "ads.testDevice",
               "expected 32 upper-case hexadecimal digits"},
        Broken{"PromotionListTooShort", "/links/crossPromotion/21", nullptr, "links.crossPromotion",
               "expected a list of 22 addresses"},
        Broken{"PromotionCardTwice", "/links/crossPromotion/3",
               "https://store.kerbside.example/apps/details?id=example.kerbside.promo03", "links.crossPromotion[3]",
               "the same address as entry [2]; each card links its own game"},
        Broken{"OwnCardElsewhere", "/links/crossPromotion/9", kOtherGame, "links.crossPromotion[9]",
               "the 10th card links this game's own store page: it must be links.gameStorePage"},
        Broken{"LevelLinkDisagrees", "/links/levelPromoPages/1", kOtherGame, "links.levelPromoPages[1]",
               "must be the same game as links.crossPromotion[7]"},
        Broken{"MenuLinkDisagrees", "/links/menuPromoPages/0", kOtherGame, "links.menuPromoPages[0]",
               "must be the same game as links.crossPromotion[10]"},
        Broken{"NotAnEmailAddress", "/feedback/address", "feedback.kerbside.example", "feedback.address",
               "'feedback.kerbside.example' is not an e-mail address"},
        Broken{"BodyWithoutTheSystem", "/feedback/body", "Model: {model}", "feedback.body", "must say where {os} goes"},
        Broken{"UnknownLayerInAPair", "/physics/collisions/0", json::array({"Default", "Lava"}),
               "physics.collisions[0]", "no layer 'Lava'"},
        Broken{"LayerTwice", "/physics/layers/6", "Water", "physics.layers[6]", "the layer 'Water' is named twice"}),
    [](const ::testing::TestParamInfo<Broken>& param) { return std::string(param.param.name); });

TEST(Settings, MalformedSettingsAreOneSyntaxError) {
    SettingsLoad load = Settings::parse("{\n  \"links\": {,\n}", "settings.json");
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0].kind, LoadError::Kind::Syntax);
    EXPECT_EQ(load.errors[0].line, 2);
    EXPECT_EQ(load.errors[0].column, 13);
}

}  // namespace
}  // namespace kerb::test
