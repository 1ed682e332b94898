/*
 * Turns material names into colours, emission, gloss and surfaces, and keeps each result for the
 * life of the library. A lookup goes first to the cache, then to the loader, which starts from the
 * surface the name suggests and lays the JSON file's values over it. Failed loads are cached too,
 * so a bad file is read and reported once, and later edits to a file are not picked up.
 */
#include "platform/render/material_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/content/asset_catalog.h"
#include "platform/core/file_layer.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// A list that is too short takes the fallback: [1, 0.1, 0.1] as a colour gets alpha 1. A bare
// number has size 1 but cannot be indexed, so it throws, and load() drops the file.
float channel(const nlohmann::json& list, size_t i, float fallback) {
    return i < list.size() ? std::clamp(list.at(i).get<float>(), 0.0f, 64.0f) : fallback;
}

}  // namespace

// The first match wins, so the order matters: "parking_road" contains "park" but is a road, and
// "glass_building" gets windows, not glass.
Surface MaterialLibrary::surfaceForName(std::string_view name) {
    std::string n = lower(name);
    auto has = [&](std::string_view word) { return n.find(word) != std::string::npos; };
    if (has("crossing") || has("zebra")) return Surface::Crossing;
    if (has("road") || has("asphalt") || has("street")) return Surface::Road;
    if (has("window") || has("building") || has("facade") || has("office")) return Surface::Windows;
    if (has("grass") || has("lawn") || has("park")) return Surface::Grass;
    if (has("water") || has("river") || has("sea")) return Surface::Water;
    if (has("glass")) return Surface::Glass;
    return Surface::Plain;
}

const Material& MaterialLibrary::get(const AssetRef& material, std::string_view primitive) {
    static const Material plain;
    static const Material road{.surface = Surface::Road};
    if (material.empty()) return primitive == "road" ? road : plain;
    if (auto it = loaded_.find(material.name); it != loaded_.end()) return it->second;
    // Map nodes do not move on insertion, so references handed out earlier stay valid.
    return loaded_.emplace(material.name, load(material.name)).first->second;
}

Material MaterialLibrary::load(const std::string& name) const {
    Material m;
    m.surface = surfaceForName(name);
    // The name becomes part of a path, so this check comes before any file access.
    if (!AssetCatalog::isSafeName(name)) {
        Log::warning("material \"" + name + "\" is not a file name inside content/materials; its name alone decides its look");
        return m;
    }
    std::filesystem::path file = std::filesystem::path(contentDir_) / AssetCatalog::folderOf("material") / name;
    auto text = FileLayer::read(file);
    if (!text) return m;  // no file: the name decides
    // Values go into a copy: if "color" parses and "gloss" then throws, the colour is dropped too
    // and m is returned untouched.
    Material fromFile = m;
    try {
        nlohmann::json j = nlohmann::json::parse(*text);
        for (const auto& [key, value] : j.items()) {
            if (key == "color") {
                fromFile.color = {channel(value, 0, 1), channel(value, 1, 1), channel(value, 2, 1), channel(value, 3, 1)};
            } else if (key == "emission") {
                fromFile.emission = {channel(value, 0, 0), channel(value, 1, 0), channel(value, 2, 0)};
            } else if (key == "gloss") {
                fromFile.gloss = std::clamp(value.get<float>(), 0.0f, 1.0f);
            } else if (key == "surface") {
                auto s = value.get<std::string>();
                auto surface = surfaceNamed(s);
                if (!surface) throw std::runtime_error("unknown surface \"" + s + "\"");
                fromFile.surface = *surface;
            } else {
                throw std::runtime_error("unknown key \"" + key + "\"");
            }
        }
    } catch (const std::exception& e) {
        Log::warning("material " + file.string() + ": " + e.what() + "; drawn as if it had no file");
        return m;
    }
    return fromFile;
}

}  // namespace kerb
