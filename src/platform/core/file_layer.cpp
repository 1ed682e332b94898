/*
 * Serves file reads and folder queries from disk or from single-file packs mounted at a path.
 * Mounting parses a pack's index into memory and adds it to a mutex-guarded table; every query
 * first looks its path up there, and only a path under no mount point goes to disk. The file bytes
 * stay in the pack, which is reopened for each read. Writing a pack gathers a folder's files
 * through the same read call and lays them out as the mounting code expects: magic, version,
 * count, index, then the bytes.
 */
#include "platform/core/file_layer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace kerb {
namespace {

constexpr char kMagic[8] = {'K', 'E', 'R', 'B', 'P', 'A', 'C', 'K'};
constexpr std::uint32_t kVersion = 1;

struct Pack {
    std::filesystem::path file;
    struct Entry {
        // The offset counts from the start of the pack file, not from the end of the index.
        std::uint64_t offset, size;
    };
    std::map<std::string, Entry, std::less<>> entries;  // by relative path
};

struct Mounts {
    std::mutex mutex;
    // Packs are shared and const, so a query can go on using one without the lock, even if it is
    // unmounted meanwhile.
    std::map<std::filesystem::path, std::shared_ptr<const Pack>> packs;  // by mount point
};

Mounts& mounts() {
    static Mounts m;
    return m;
}

// Purely lexical: it resolves "." and ".." but never asks the disk, so a relative and an absolute
// spelling of one folder do not match.
std::filesystem::path normal(const std::filesystem::path& p) { return p.lexically_normal(); }

// The pack a path lies under and the path inside it, if any.
std::pair<std::shared_ptr<const Pack>, std::string> packOf(const std::filesystem::path& path) {
    std::filesystem::path p = normal(path);
    std::lock_guard lock(mounts().mutex);
    for (const auto& [point, pack] : mounts().packs) {
        // Compares whole path elements, so a mount at "data/car" does not catch "data/cars/x".
        // With a mount at "data", "data/cars/x" leaves "cars/x" as the key.
        auto [end, rest] = std::mismatch(point.begin(), point.end(), p.begin(), p.end());
        if (end != point.end()) continue;
        std::filesystem::path inside;
        for (; rest != p.end(); ++rest) inside /= *rest;
        return {pack, inside.generic_string()};
    }
    return {nullptr, {}};
}

template <class T>
void put(std::ostream& out, T value) {
    // Low byte first whatever the host's byte order: a 32-bit 258 is written as 2, 1, 0, 0.
    for (size_t i = 0; i < sizeof value; ++i) out.put(char((std::uint64_t(value) >> (8 * i)) & 0xFF));
}

template <class T>
bool get(std::istream& in, T& value) {
    unsigned char bytes[sizeof(T)];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
    std::uint64_t v = 0;
    for (size_t i = sizeof bytes; i-- > 0;) v = (v << 8) | bytes[i];
    value = T(v);
    return true;
}

void say(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// The whole index is checked before the table is touched, so a refused pack leaves the mounts as
// they were. Mounting at a point already in use replaces its pack.
bool FileLayer::mountPack(const std::filesystem::path& packFile, const std::filesystem::path& mountPoint, std::string* error) {
    std::ifstream in(packFile, std::ios::binary);
    char magic[sizeof kMagic] = {};
    std::uint32_t version = 0, count = 0;
    if (!in || !in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !get(in, version) ||
        version != kVersion || !get(in, count)) {
        say(error, packFile.string() + " is not a content pack of this version");
        return false;
    }
    in.seekg(0, std::ios::end);
    std::uint64_t fileSize = std::uint64_t(in.tellg());
    // Back to the first index entry: the 8 covers the version and the count, 4 bytes each.
    in.seekg(sizeof kMagic + 8);
    auto pack = std::make_shared<Pack>();
    pack->file = packFile;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        Pack::Entry e{};
        std::string name;
        // The limit is tested before the resize, so a damaged length cannot ask for a huge string;
        // the name then stays empty and is refused below.
        if (get(in, length) && length < 4096) {
            name.resize(length);
            in.read(name.data(), length);
        }
        // Subtracting instead of adding offset and size keeps the test from wrapping. In a file of
        // 100 bytes, offset 90 with size 11 fails because 11 > 10.
        if (!in || name.empty() || !get(in, e.offset) || !get(in, e.size) || e.offset > fileSize || e.size > fileSize - e.offset) {
            say(error, packFile.string() + ": entry " + std::to_string(i) + " is damaged");
            return false;
        }
        pack->entries[name] = e;
    }
    std::lock_guard lock(mounts().mutex);
    mounts().packs[normal(mountPoint)] = std::move(pack);
    return true;
}

void FileLayer::unmountAll() {
    std::lock_guard lock(mounts().mutex);
    mounts().packs.clear();
}

std::optional<std::string> FileLayer::read(const std::filesystem::path& path) {
    auto [pack, inside] = packOf(path);
    if (pack) {
        auto it = pack->entries.find(inside);
        // A mounted pack hides the disk below its mount point: a missing entry is not looked for
        // there.
        if (it == pack->entries.end()) return std::nullopt;
        std::ifstream in(pack->file, std::ios::binary);
        std::string bytes(size_t(it->second.size), '\0');
        in.seekg(std::streamoff(it->second.offset));
        if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return std::nullopt;
        return bytes;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // For an empty file the copy above sets the stream's fail bit, yet this still gives an empty
    // string, not nullopt.
    return std::move(text).str();
}

bool FileLayer::isFile(const std::filesystem::path& path) {
    auto [pack, inside] = packOf(path);
    if (pack) return pack->entries.count(inside) > 0;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileLayer::isFolder(const std::filesystem::path& path) {
    auto [pack, inside] = packOf(path);
    if (pack) {
        if (inside.empty()) return true;
        // Packs store no folders, so one exists only if some entry lies below it. The slash keeps
        // "cars2/x" from making "cars" a folder.
        auto it = pack->entries.lower_bound(inside + "/");
        return it != pack->entries.end() && it->first.starts_with(inside + "/");
    }
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::vector<std::filesystem::path> FileLayer::files(const std::filesystem::path& folder, std::string_view extension) {
    std::vector<std::filesystem::path> out;
    auto wanted = [&](const std::string& name) { return name.ends_with(extension); };
    auto [pack, inside] = packOf(folder);
    if (pack) {
        std::string prefix = inside.empty() ? "" : inside + "/";
        // The map is sorted, so all names with the prefix are adjacent and already in order; a
        // further slash after the prefix means a deeper folder and is skipped.
        for (auto it = pack->entries.lower_bound(prefix); it != pack->entries.end() && it->first.starts_with(prefix); ++it)
            if (it->first.find('/', prefix.size()) == std::string::npos && wanted(it->first))
                out.push_back(folder / it->first.substr(prefix.size()));
        return out;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && wanted(entry.path().filename().string())) out.push_back(entry.path());
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool FileLayer::writePack(const std::filesystem::path& folder, const std::filesystem::path& packFile, std::string* error) {
    std::vector<std::pair<std::string, std::string>> entries;  // relative path, bytes
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto bytes = read(it->path());
        if (!bytes) {
            say(error, it->path().string() + " cannot be read");
            return false;
        }
        entries.emplace_back(std::filesystem::relative(it->path(), folder).generic_string(), std::move(*bytes));
    }
    // A failure to open or walk the folder ends the loop through ec instead of throwing, and is
    // told from a normal end here.
    if (ec) {
        say(error, folder.string() + ": " + ec.message());
        return false;
    }
    std::sort(entries.begin(), entries.end());
    // First pass: the data starts after the header and the whole index. One entry named "a.txt"
    // gives 16 + 4 + 5 + 16 = 41.
    std::uint64_t offset = sizeof kMagic + 8;
    for (const auto& [name, bytes] : entries) offset += 4 + name.size() + 16;
    std::ofstream out(packFile, std::ios::binary | std::ios::trunc);
    out.write(kMagic, sizeof kMagic);
    put(out, kVersion);
    put(out, std::uint32_t(entries.size()));
    for (const auto& [name, bytes] : entries) {
        put(out, std::uint32_t(name.size()));
        out.write(name.data(), std::streamsize(name.size()));
        put(out, offset);
        put(out, std::uint64_t(bytes.size()));
        offset += bytes.size();
    }
    // Must follow the same order as the index loop, since the offsets were summed in it.
    for (const auto& [name, bytes] : entries) out.write(bytes.data(), std::streamsize(bytes.size()));
    // Stream errors stick, so this one test also covers a failed open and every write above.
    if (!out.flush()) {
        say(error, "cannot write " + packFile.string());
        return false;
    }
    return true;
}

}  // namespace kerb
