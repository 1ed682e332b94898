#include "platform/store/data_folder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace kerb {

std::filesystem::path DataFolder::perUser() {
    // The XDG rules say a relative (or empty) XDG_DATA_HOME is invalid and to be ignored; SDL would build a
    // path from it anyway ("/kerbside" from an empty one). Ignored for the whole process, as the rule says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !std::filesystem::path(xdg).is_absolute()) {
        Log::line(std::string("data folder: XDG_DATA_HOME '") + xdg + "' is not an absolute path; ignored");
        ::unsetenv("XDG_DATA_HOME");
    }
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
