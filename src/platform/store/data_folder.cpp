#include "platform/store/data_folder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <string>

#include "platform/core/log.h"

namespace kerb {

std::filesystem::path DataFolder::perUser() {
    // SDL knows each platform's place for per-user data (the XDG rule here, the app's private folder on a
    // phone). No organisation name: the folder is the game's own.
    char* folder = SDL_GetPrefPath("", kAppName);
    if (!folder) {
        Log::line(std::string("data folder: no per-user data folder: ") + SDL_GetError());
        return {};
    }
    std::filesystem::path path(folder);
    SDL_free(folder);
    return path;
}

}  // namespace kerb
