#include "platform/store/data_folder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace kerb {
namespace {

// An absolute folder from the environment, or empty (the XDG rule: relative values are ignored).
std::filesystem::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, with $HOME put in.
std::filesystem::path picturesFromUserDirs(const std::filesystem::path& home) {
    std::filesystem::path config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) config = home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key) || !line.ends_with('"')) continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) return home.string() + value.substr(5);
        if (value.starts_with('/')) return value;
    }
    return {};
}

}  // namespace

std::filesystem::path DataFolder::perUser() {
    // The XDG rules say a relative (or empty) XDG_DATA_HOME is invalid and to be ignored; SDL would build a
    // path from it anyway ("/kerbside" from an empty one). Ignored for the whole process, as the rule says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !std::filesystem::path(xdg).is_absolute()) {
        Log::warning(std::string("data folder: XDG_DATA_HOME '") + xdg + "' is not an absolute path; ignored");
        ::unsetenv("XDG_DATA_HOME");
    }
    // SDL knows each platform's place for per-user data (the XDG rule here, the app's private folder on a
    // phone). No organisation name: the folder is the game's own.
    char* folder = SDL_GetPrefPath("", kAppName);
    if (!folder) {
        Log::error(std::string("data folder: no per-user data folder: ") + SDL_GetError());
        return {};
    }
    std::filesystem::path path(folder);
    SDL_free(folder);
    return path;
}

std::filesystem::path DataFolder::perUserState() {
    std::filesystem::path base = absoluteFromEnvironment("XDG_STATE_HOME");
    if (base.empty()) {
        std::filesystem::path home = absoluteFromEnvironment("HOME");
        if (home.empty()) return perUser();
        base = home / ".local" / "state";
    }
    std::filesystem::path folder = base / kAppName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::warning("state folder: cannot create " + folder.string() + ": " + ec.message());
        return {};
    }
    return folder;
}

std::filesystem::path DataFolder::pictures() {
    std::filesystem::path base = absoluteFromEnvironment("XDG_PICTURES_DIR");
    std::filesystem::path home = absoluteFromEnvironment("HOME");
    if (base.empty() && !home.empty()) base = picturesFromUserDirs(home);
    if (base.empty() && !home.empty()) base = home / "Pictures";
    if (base.empty()) return perUser();
    return base / kPicturesName;
}

}  // namespace kerb
