#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerb {

// Where the game's content is read from. Every read of content goes through here: plain folders on
// disk, or one packed data file mounted at a folder (the browser build carries its content so; an app
// package's assets would be one more kind of mount). A path under a mount point is looked up in the
// pack only; any other path is a plain file.
//
// A pack is "KERBPACK", a little-endian uint32 version (1) and entry count, then per entry a uint32
// path length, the path (relative, '/' between steps), a uint64 offset from the pack's start and a
// uint64 size; the files' bytes follow.
class FileLayer {
public:
    // Mounts `packFile` at `mountPoint` (replacing a pack mounted there). False, with the reason, when
    // the file is not a readable pack.
    static bool mountPack(const std::filesystem::path& packFile, const std::filesystem::path& mountPoint,
                          std::string* error = nullptr);
    static void unmountAll();

    // The whole file, or nothing when there is no such file or it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path);
    static bool isFile(const std::filesystem::path& path);
    static bool isFolder(const std::filesystem::path& path);
    // The files directly in `folder` (not its sub-folders) whose names end in `extension` (".json"; empty:
    // all), sorted.
    static std::vector<std::filesystem::path> files(const std::filesystem::path& folder, std::string_view extension = {});

    // Packs every file under `folder` into `packFile`; false, with the reason, when one cannot be read
    // or the pack cannot be written.
    static bool writePack(const std::filesystem::path& folder, const std::filesystem::path& packFile,
                          std::string* error = nullptr);
};

}  // namespace kerb
