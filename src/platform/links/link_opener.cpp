/*
 * Filters outgoing addresses by scheme and hands the allowed ones to an external program. The
 * constructor judges the opener and the store scheme once and keeps the verdicts; open() then
 * checks the address, logs it and, unless headless, passes it to spawn(), which starts the process
 * and notes its pid in running_. reapFinished() empties that list again with a wait that does not
 * block, so it can run at every open, every frame's end and destruction.
 */
#include "platform/links/link_opener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"

extern char** environ;

namespace kerb {
namespace {

// Plain ranges instead of isalpha keep the answer independent of the locale. A scheme starts with
// a letter; digits and "+", "-", "." may only follow.
bool schemeChar(char c, bool first) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of an address in lower case ("HTTPS://x" gives "https"), or empty when the address does not
// start with one followed by ":".
std::string schemeOf(std::string_view address) {
    size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = address[i];
        // One unfit character before the colon means there is no scheme: "foo/bar:x" stops at the
        // slash and gives an empty string, which allowed() refuses.
        if (!schemeChar(c, i == 0)) return {};
        scheme += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return scheme;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Kept in lower case, because isStoreScheme() lowers its argument before comparing.
constexpr std::array<std::string_view, 7> kStoreSchemes = {"market",  "itms-apps", "itms-appss", "amzn",
                                                          "appmarket", "samsungapps", "ms-windows-store"};

// Programs that would run their first argument as a command line.
constexpr std::array<std::string_view, 14> kShells = {"sh",  "bash", "dash", "zsh",   "ksh",  "mksh",    "ash",
                                                     "csh", "tcsh", "fish", "rbash", "yash", "busybox", "pwsh"};

bool isShellName(std::string_view name) {
    for (std::string_view shell : kShells)
        if (name == shell) return true;
    return false;
}

// Whether /etc/shells lists `path`, the system's own list of login shells.
bool listedShell(const std::filesystem::path& path) {
    std::ifstream shells("/etc/shells");
    for (std::string line; std::getline(shells, line);)
        if (!line.empty() && line[0] == '/' && std::filesystem::path(line) == path) return true;
    return false;
}

}  // namespace

bool LinkOpener::isStoreScheme(std::string_view scheme) {
    std::string name = lower(scheme);
    for (std::string_view store : kStoreSchemes)
        if (name == store) return true;
    return false;
}

// The first checks look only at the text, so with `onThisMachine` false the answer does not depend
// on the disk. The later ones follow links to the real file: a link called "opener" that leads to
// dash passes the first name check and is caught by the second.
std::optional<std::string> LinkOpener::openerProblem(const std::string& opener, bool onThisMachine) {
    namespace fs = std::filesystem;
    const fs::path path(opener);
    if (opener.empty() || !path.is_absolute()) return "'" + opener + "' is not an absolute path";
    if (isShellName(path.filename().string())) return "'" + opener + "' is a shell";
    if (!onThisMachine) return std::nullopt;
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error) return "'" + opener + "' cannot be found: " + error.message();
    struct stat info {};
    // The regular-file test is needed beside X_OK, because a directory can have its execute bit
    // set too.
    if (::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(real.c_str(), X_OK) != 0)
        return "'" + opener + "' is not an executable file";
    // /etc/shells may list either the link or the file it leads to, so both paths are looked up.
    if (isShellName(real.filename().string()) || listedShell(path) || listedShell(real))
        return "'" + opener + "' is a shell (" + real.string() + ")";
    return std::nullopt;
}

LinkOpener::LinkOpener(LinkOpenerConfig config) : config_(std::move(config)) {
    // Settings are checked when the content is, but the opener is a file of this machine: checked here.
    openerProblem_ = openerProblem(config_.opener, !config_.headless);
    if (!config_.storeScheme.empty() && !isStoreScheme(config_.storeScheme)) {
        Log::warning("links: '" + config_.storeScheme + "' is no store's scheme; store links are not opened");
        // Clearing it lets allowed() rely on one test: a store scheme that is not empty has passed
        // isStoreScheme().
        config_.storeScheme.clear();
    }
}

// Openers still running are left to finish on their own: waiting here could hold up the game's exit
// behind a browser that the opener started in the foreground.
LinkOpener::~LinkOpener() { reapFinished(); }

// schemeOf() already gives lower case, while the configured store scheme keeps the case it was
// written in and is lowered here. The whole scheme must match, so "httpsx:" is refused.
bool LinkOpener::allowed(std::string_view address) const {
    std::string scheme = schemeOf(address);
    if (scheme.empty()) return false;
    return scheme == "https" || scheme == "mailto" ||
           (!config_.storeScheme.empty() && scheme == lower(config_.storeScheme));
}

LinkOpenResult LinkOpener::openWith(Engine& engine, std::string_view address) {
    if (LinkOpener* opener = engine.system<LinkOpener>()) return opener->open(address);
    Log::warning("no link opener, not opened: " + std::string(address));
    return LinkOpenResult::Failed;
}

// The order decides the result: an empty address is caught before allowed(), which would make it
// Refused, and headless is asked last, so a headless run refuses the same addresses as a real one.
LinkOpenResult LinkOpener::open(std::string_view address) {
    reapFinished();
    if (address.empty()) {
        Log::line("open: empty address, nothing opened");
        return LinkOpenResult::Empty;
    }
    std::string text(address);
    if (!allowed(address)) {
        Log::warning("open refused, scheme not allowed: " + text);
        return LinkOpenResult::Refused;
    }
    Log::line("open " + text);
    if (config_.headless) return LinkOpenResult::Logged;
    return spawn(text);
}

LinkOpenResult LinkOpener::spawn(const std::string& address) {
    std::string program = config_.opener;
    if (openerProblem_) {
        Log::error("open failed, cannot start the opener " + program + ": " + *openerProblem_);
        return LinkOpenResult::Failed;
    }
    // argv takes pointers to writable characters, so the strings are copied; the copies need to
    // live only until posix_spawn returns.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. The path is used as it stands,
    // without a search through PATH, and the opener inherits the game's environment.
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::error("open failed, cannot start the opener " + program + ": " + std::strerror(rc));
        return LinkOpenResult::Failed;
    }
    // The pid must be kept: reapFinished() waits only for the processes listed here.
    running_.push_back({pid, address});
    return LinkOpenResult::Opened;
}

void LinkOpener::reapFinished() {
    for (size_t i = 0; i < running_.size();) {
        int status = 0;
        pid_t done = waitpid(running_[i].pid, &status, WNOHANG);
        // Zero means still running, and an interrupted call is simply tried again next time. Any
        // other error drops the entry without a warning, as there is no status to report.
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::string how = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                                : "signal " + std::to_string(WTERMSIG(status));
            Log::warning("open " + running_[i].address + ": the opener ended with " + how);
        }
        // The next entry moves into place i, so i is not advanced after erasing.
        running_.erase(running_.begin() + long(i));
    }
}

}  // namespace kerb
