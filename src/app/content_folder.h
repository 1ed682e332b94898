#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kerb::app {

// Where the game's content (scenes, templates, sounds, the font) is, looked for in this order:
//   1. the folder given on the command line (--content);
//   2. $KERBSIDE_CONTENT;
//   3. the folder installed beside the program (<prefix>/bin/kerbside finds <prefix>/share/kerbside);
//   4. for a program in a build folder, the source tree's content/, which the build folder links to
//      as content/.
// A folder given by the player (1, 2) is taken as it is, so that a wrong one is reported as wrong
// instead of passed over; the other places count only when they hold the settings file.
class ContentFolder {
public:
    struct Found {
        std::filesystem::path path;  // empty when nothing was found
        std::string error;           // for the player: every place looked in
    };

    static Found find(const std::filesystem::path& given);
    // The same with the environment's value (null: unset) and the program's folder spelt out.
    static Found find(const std::filesystem::path& given, const char* environment,
                      const std::filesystem::path& programFolder);

    // The folder the running program lives in (empty when the platform cannot say).
    static std::filesystem::path programFolder();
};

}  // namespace kerb::app
