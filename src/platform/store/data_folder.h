#pragma once
#include <filesystem>

namespace kerb {

// The folders where the game keeps what it writes for the player: the saves (unless the command line
// names another folder with --data-dir), the log and the screenshots.
class DataFolder {
public:
    static constexpr const char* kAppName = "kerbside";
    static constexpr const char* kPicturesName = "Kerbside";

    // The platform's per-user data folder for the game, created if missing: on Linux
    // $XDG_DATA_HOME/kerbside, or ~/.local/share/kerbside without XDG_DATA_HOME (or with an empty or
    // relative one, which the XDG rules say to ignore; it is then unset, with a log line). Empty, with a log line,
    // when the platform has none or it cannot be created.
    static std::filesystem::path perUser();
    // Where the log goes, created if missing: $XDG_STATE_HOME/kerbside, or ~/.local/state/kerbside.
    // Without a home folder (a phone), the per-user data folder.
    static std::filesystem::path perUserState();
    // Where screenshots go (not created here): $XDG_PICTURES_DIR/Kerbside, with XDG_PICTURES_DIR from
    // the environment or the user's user-dirs.dirs, else ~/Pictures/Kerbside. Without a home folder, the
    // per-user data folder.
    static std::filesystem::path pictures();
};

}  // namespace kerb
