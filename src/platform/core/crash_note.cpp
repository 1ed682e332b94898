#include "platform/core/crash_note.h"

#ifdef __EMSCRIPTEN__

namespace kerb {

// In the browser a crash stops the page with its stack in the console; there is no log file to note it in.
void CrashNote::install(const std::string&) {}

}  // namespace kerb

#else

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"

namespace kerb {
namespace {

struct FatalSignal {
    int number;
    const char* name;
};
constexpr FatalSignal kSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGBUS, "SIGBUS"}};

char logPath[4096];  // the log file's name, copied at install: the handler may not allocate

// Only async-signal-safe calls from here on: write, backtrace_symbols_fd, raise.
void say(int fd, const char* text) {
    if (fd >= 0) (void)!::write(fd, text, std::strlen(text));
}

void onFatalSignal(int signal) {
    int fd = Log::fileDescriptor();
    const char* name = "a fatal signal";
    for (const FatalSignal& s : kSignals)
        if (s.number == signal) name = s.name;
    say(fd, "kerbside crashed (");
    say(fd, name);
    say(fd, "); backtrace:\n");
    void* frames[64];
    int depth = backtrace(frames, 64);
    if (fd >= 0) backtrace_symbols_fd(frames, depth, fd);
    say(fd, "end of the crash note\n");
    say(STDERR_FILENO, "kerbside crashed (");
    say(STDERR_FILENO, name);
    if (fd >= 0) {
        say(STDERR_FILENO, "); a note with a backtrace is in ");
        say(STDERR_FILENO, logPath);
    } else {
        say(STDERR_FILENO, ")");
    }
    say(STDERR_FILENO, "\n");
    // The handler was installed to run once: the signal now does what it would have done.
    std::raise(signal);
}

}  // namespace

void CrashNote::install(const std::string& logFile) {
    std::snprintf(logPath, sizeof logPath, "%s", logFile.c_str());
    // backtrace() loads its unwinder on first use, which may allocate: do that now, not in the handler.
    void* frame[1];
    backtrace(frame, 1);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& s : kSignals) sigaction(s.number, &action, nullptr);
}

}  // namespace kerb

#endif
