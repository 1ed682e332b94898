/*
 * Turns the JSON files of the native ad folder into descriptions, one file at a time. load() lists
 * the files and hands each to describe(), which checks the values through text() and texture() and
 * throws at the first problem. load() catches that, keeps it as a message and goes on, so one bad
 * file does not cost the others. The messages are logged together after the last file.
 */
#include "platform/ads/native_ad_catalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/content/asset_catalog.h"
#include "platform/core/file_layer.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string text(const json& value, const char* key) {
    if (!value.is_string()) throw std::runtime_error(std::string(key) + " must be a text");
    return value.get<std::string>();
}

AssetRef texture(const json& value, const char* key, AssetCatalog& assets) {
    AssetRef asset{text(value, key)};
    // Checked while loading, so a wrong name rejects the file here instead of showing up when the
    // ad is used.
    if (!assets.exists("texture", asset.name))
        throw std::runtime_error(std::string(key) + " names a missing texture \"" + asset.name + "\"");
    return asset;
}

// Fills a local description, so a throw part way leaves nothing half read in the catalog. The
// messages thrown here leave out the file name, which load() puts in front.
NativeAdDescription describe(const fs::path& file, AssetCatalog& assets) {
    auto contents = FileLayer::read(file);
    if (!contents) throw std::runtime_error("cannot be read");
    // The parser would take a NUL byte for the end and ignore the rest.
    if (contents->find('\0') != std::string::npos) throw std::runtime_error("holds a NUL byte");
    json doc = json::parse(*contents);  // a parse error names the byte position
    if (!doc.is_object()) throw std::runtime_error("must be a JSON object");

    NativeAdDescription ad;
    ad.file = file.string();
    for (const auto& [key, value] : doc.items()) {
        if (key == "headline")
            ad.headline = text(value, "headline");
        else if (key == "body")
            ad.body = text(value, "body");
        else if (key == "callToAction")
            ad.callToAction = text(value, "callToAction");
        else if (key == "advertiser")
            ad.advertiser = text(value, "advertiser");
        else if (key == "price")
            ad.price = text(value, "price");
        else if (key == "store")
            ad.store = text(value, "store");
        else if (key == "icon")
            ad.icon = texture(value, "icon", assets);
        else if (key == "adChoicesLogo")
            ad.adChoicesLogo = texture(value, "adChoicesLogo", assets);
        else if (key == "starRating") {
            if (!value.is_number()) throw std::runtime_error("starRating must be a number");
            ad.starRating = value.get<double>();
            // Kept apart from the value, so a rating of 0 differs from no rating.
            ad.hasStarRating = true;
        } else if (key == "images") {
            if (!value.is_array()) throw std::runtime_error("images must be a list of texture names");
            for (const json& image : value) ad.images.push_back(texture(image, "images", assets));
        } else {
            // Since keys are optional, a misspelt one such as "headLine" would otherwise just look
            // like a missing part.
            throw std::runtime_error("unknown key \"" + key + "\"");
        }
    }
    return ad;
}

}  // namespace

NativeAdCatalog NativeAdCatalog::load(const std::string& contentDir) {
    NativeAdCatalog catalog;
    fs::path dir = fs::path(contentDir) / "ads" / "native";
    std::vector<fs::path> files = FileLayer::files(dir, ".json");
    // Finding no files counts as a problem, yet the caller still gets a usable, empty catalog.
    if (files.empty()) catalog.problems_.push_back("native ad " + dir.string() + ": no descriptions (*.json)");

    AssetCatalog assets(contentDir);
    for (const fs::path& file : files) {
        try {
            catalog.ads_.push_back(describe(file, assets));
        } catch (const std::exception& e) {
            // The JSON library's parse errors derive from std::exception too, so they arrive here
            // along with the ones thrown above.
            catalog.problems_.push_back("native ad " + file.string() + ": " + e.what());
        }
    }
    for (const std::string& problem : catalog.problems_) Log::warning(problem);
    return catalog;
}

}  // namespace kerb
