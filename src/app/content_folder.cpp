/*
 * Finds the content folder by trying a short list of places and returns either its path or a
 * message for the player. The short find() gathers the environment value and the program's folder,
 * then leaves the choice to the longer one, which can thus be run with made-up values.
 */
#include "app/content_folder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/file_layer.h"

namespace kerb::app {
namespace {

bool holdsContent(const std::filesystem::path& folder) {
    return FileLayer::isFile(folder / "settings.json");
}

}  // namespace

ContentFolder::Found ContentFolder::find(const std::filesystem::path& given) {
    return find(given, std::getenv("KERBSIDE_CONTENT"), programFolder());
}

ContentFolder::Found ContentFolder::find(const std::filesystem::path& given, const char* environment,
                                         const std::filesystem::path& program) {
    if (!given.empty()) return {given, {}};
    // A variable that is set but empty counts as unset.
    if (environment && *environment) return {environment, {}};
    std::vector<std::filesystem::path> places;
    // An unknown program folder adds no places; joining onto an empty path would search relative
    // to the working directory.
    if (!program.empty()) {
        // KERB_DATA_FROM_BIN is the install's data folder seen from its program folder ("../share/kerbside").
        places.push_back((program / KERB_DATA_FROM_BIN).lexically_normal());
        places.push_back(program / "content");
    }
    std::string looked;
    for (const std::filesystem::path& p : places) {
        if (holdsContent(p)) return {p, {}};
        looked += (looked.empty() ? "" : ", ") + p.string();
    }
    return {{}, "no content folder found (looked in " + (looked.empty() ? std::string("no place") : looked) +
                    "); name one with --content or KERBSIDE_CONTENT"};
}

std::filesystem::path ContentFolder::programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    // SDL allocated the string, so SDL releases it, after the path has copied it.
    SDL_free(base);
    return folder;
}

}  // namespace kerb::app
