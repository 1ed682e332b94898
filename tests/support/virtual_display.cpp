#include "support/virtual_display.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kerb::test {

VirtualDisplay& VirtualDisplay::shared() {
    static VirtualDisplay display;
    return display;
}

VirtualDisplay::VirtualDisplay() {
    // The sanitizer run leaves windows out: the system's OpenGL driver and D-Bus library keep memory
    // until exit that LeakSanitizer cannot tell from ours (their frames are gone once the driver unloads).
    if (std::getenv("KERB_TESTS_WITHOUT_DISPLAY")) {
        problem_ = "windows are tested in the normal build only (KERB_TESTS_WITHOUT_DISPLAY is set)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    // Xvfb picks a free display number itself and writes it to this descriptor once it accepts clients.
    // Without -noreset it restarts whenever its last client leaves, and a window opened in that moment
    // finds no display.
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        problem_ = std::string("Xvfb cannot be started (") + std::strerror(spawned) + "); install the xvfb package";
        return;
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[16];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // Xvfb ended without a display
        number.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        problem_ = "Xvfb did not start a display";
        return;
    }
    pid_ = pid;
    number.resize(number.find('\n'));
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace kerb::test
