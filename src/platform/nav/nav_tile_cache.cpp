/*
 * Stores built tiles as byte arrays under a hash of their inputs, and moves the whole set to and
 * from a file. A lookup or a store copies the bytes, so neither the map nor the mesh depends on
 * the other's memory. An entry with no bytes is a real result: that tile has no walkable ground.
 * Saving and loading must agree on field order and widths; a file that fails a check leaves the
 * map as it was.
 */
#include "platform/nav/nav_tile_cache.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/file_layer.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

constexpr char kMagic[4] = {'K', 'N', 'A', 'V'};
constexpr uint32_t kVersion = 1;
// Far more than any tile of a city; a larger count in a file means the file is not what it claims.
constexpr uint32_t kMaxTileBytes = 64u << 20;

struct Fnv1a {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so use it with types without padding, such as the scalars
    // passed here.
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
};

uint64_t checksum(const std::vector<unsigned char>& bytes) {
    Fnv1a f;
    f.add(bytes.data(), bytes.size());
    return f.h;
}

}  // namespace

uint64_t NavTileCache::key(const NavBuildSettings& s, int tx, int tz, const std::vector<NavBox>& boxes) {
    Fnv1a f;
    f.add(kVersion);
    f.add(s.cellSize), f.add(s.cellHeight), f.add(s.agentHeight), f.add(s.agentRadius);
    f.add(s.agentMaxClimb), f.add(s.agentMaxSlope), f.add(s.tileCells);
    f.add(tx), f.add(tz);
    // Boxes are hashed field by field, not as whole structs, to keep padding bytes out. Their
    // order counts too.
    for (const NavBox& b : boxes) {
        f.add(&b.toWorld[0][0], sizeof(float) * 16);
        f.add(b.walkable);
    }
    return f.h;
}

NavTileData NavTileCache::find(uint64_t key, bool& found) const {
    NavTileData tile;
    auto it = tiles_.find(key);
    found = it != tiles_.end();
    if (!found || it->second.empty()) return tile;
    // Comes from Detour's allocator because the mesh, or NavTileFree, gives it back there.
    auto* data = static_cast<unsigned char*>(dtAlloc(it->second.size(), DT_ALLOC_PERM));
    std::memcpy(data, it->second.data(), it->second.size());
    tile.data.reset(data);
    tile.size = int(it->second.size());
    return tile;
}

void NavTileCache::store(uint64_t key, const NavTileData& tile) {
    // The lookup creates the entry even when the tile has no data, which is how an empty tile gets
    // remembered.
    std::vector<unsigned char>& bytes = tiles_[key];
    if (tile.data) bytes.assign(tile.data.get(), tile.data.get() + tile.size);
}

bool NavTileCache::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint32_t count = uint32_t(tiles_.size());
    out.write(kMagic, sizeof kMagic);
    out.write(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    // In key order, so that the same scene always writes the same file.
    std::vector<uint64_t> keys;
    keys.reserve(tiles_.size());
    for (const auto& entry : tiles_) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    // Each record is key 8, size 4, checksum 8, then the bytes, after a 12-byte header: a single
    // tile of 100 bytes makes a file of 132.
    for (uint64_t key : keys) {
        const std::vector<unsigned char>& bytes = tiles_.at(key);
        uint32_t size = uint32_t(bytes.size());
        uint64_t sum = checksum(bytes);
        out.write(reinterpret_cast<const char*>(&key), sizeof key);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
    }
    // Pushes buffered bytes out first, so a failure to write them shows in the stream state.
    out.flush();
    if (!out) {
        Log::warning("navigation: could not write the tile cache " + path);
        return false;
    }
    return true;
}

bool NavTileCache::load(const std::string& path) {
    auto file = FileLayer::read(path);
    std::istringstream in(file ? std::move(*file) : std::string());
    if (!file) {
        Log::warning("navigation: no tile cache at " + path + "; the walkable surface is built as the scene loads");
        return false;
    }
    char magic[4] = {};
    uint32_t version = 0, count = 0;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&version), sizeof version);
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    if (!in || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || version != kVersion) {
        Log::warning("navigation: " + path + " is not a tile cache of this version; the walkable surface is built as the scene loads");
        return false;
    }
    // Collected apart so that a damaged file adds nothing to tiles_.
    std::unordered_map<uint64_t, std::vector<unsigned char>> loaded;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t key = 0, sum = 0;
        uint32_t size = 0;
        in.read(reinterpret_cast<char*>(&key), sizeof key);
        in.read(reinterpret_cast<char*>(&size), sizeof size);
        in.read(reinterpret_cast<char*>(&sum), sizeof sum);
        // The size is tested before the buffer is allocated, so a corrupt one can't ask for
        // gigabytes.
        if (!in || size > kMaxTileBytes) break;
        std::vector<unsigned char> bytes(size);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
        if (!in || checksum(bytes) != sum) break;
        loaded[key] = std::move(bytes);
    }
    // Also catches a repeated key, which would leave fewer entries than the count.
    if (loaded.size() != count) {
        Log::warning("navigation: the tile cache " + path + " is cut short or damaged; the walkable surface is built as the scene loads");
        return false;
    }
    for (auto& [key, bytes] : loaded) tiles_[key] = std::move(bytes);
    return true;
}

}  // namespace kerb
