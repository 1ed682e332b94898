#pragma once
#include <filesystem>

namespace kerb {

// The folder where the game keeps what it writes for the player, unless the command line names another
// with --data-dir.
class DataFolder {
public:
    static constexpr const char* kAppName = "kerbside";

    // The platform's per-user data folder for the game, created if missing: on Linux
    // $XDG_DATA_HOME/kerbside, or ~/.local/share/kerbside without XDG_DATA_HOME (or with an empty or
    // relative one, which the XDG rules say to ignore; it is then unset, with a log line). Empty, with a log line,
    // when the platform has none or it cannot be created.
    static std::filesystem::path perUser();
};

}  // namespace kerb
