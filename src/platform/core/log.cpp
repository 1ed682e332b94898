/*
 * Sends each line to stderr, to an optional file of limited size and to a list in memory, with all
 * state in one LogState. Log::setFile opens the file through openFile, which first moves one that
 * is too big aside. Log::write keeps a running byte count and goes back to openFile when the limit
 * is reached.
 */
#include "platform/core/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kerb {
namespace {

// Memory keeps the most recent lines only, so a long headless run stays small.
constexpr size_t kKeptLines = 20000;

struct LogState {
    bool echo = true;
    bool verbose = false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::string path;
    std::uintmax_t maxBytes = 0;
    std::uintmax_t bytes = 0;
    std::atomic<int> descriptor{-1};
    std::vector<std::string> lines;
};

LogState& state() {
    // Built on first use, so other static initialisers can already log.
    static LogState s;
    return s;
}

const char* levelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return "debug";
        case Log::Level::Info: return "info";
        case Log::Level::Warning: return "warning";
        case Log::Level::Error: return "error";
    }
    return "?";
}

// "2026-12-24 09:50:01.234", local time.
std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", int(millis));
    return text;
}

bool openFile(LogState& s) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(s.path, ec);
    // A file that does not exist yet counts as empty.
    if (ec) size = 0;
    if (size >= s.maxBytes) {
        std::filesystem::rename(s.path, s.path + ".1", ec);
        // If the move fails, the old size stands: lines are still appended to the same file, and
        // the next write tries the move again.
        if (!ec) size = 0;
    }
    s.file.reset(std::fopen(s.path.c_str(), "a"));
    s.bytes = size;
    s.descriptor = s.file ? fileno(s.file.get()) : -1;
    return s.file != nullptr;
}

}  // namespace

void Log::write(Level level, std::string_view text) {
    LogState& s = state();
    bool toStderr = s.echo && (level != Level::Debug || s.verbose);
    if (toStderr) {
        const char* prefix = level == Level::Warning ? "warning: " : level == Level::Error ? "error: " : "";
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    }
    if (s.file) {
        int n = std::fprintf(s.file.get(), "%s %-7s %.*s\n", timestamp().c_str(), levelName(level), int(text.size()),
                             text.data());
        // Flushed for each line, so that lines survive a crash and come before anything written
        // straight to the descriptor.
        std::fflush(s.file.get());
        if (n > 0) s.bytes += std::uintmax_t(n);
        if (s.bytes >= s.maxBytes) {
            // Cleared before the close, so that whoever asks during the swap gets -1 and not a
            // descriptor about to close.
            s.descriptor = -1;
            s.file.reset();
            openFile(s);
        }
    }
    // At 20000 lines the oldest 10000 go at once, so the cost of shifting the rest is not paid for
    // each new line.
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 2);
    s.lines.emplace_back(text);
}

void Log::setEcho(bool toStderr) { state().echo = toStderr; }

void Log::setVerbose(bool verbose) { state().verbose = verbose; }

bool Log::setFile(const std::string& path, std::uintmax_t maxBytes) {
    LogState& s = state();
    closeFile();
    s.path = path;
    s.maxBytes = maxBytes;
    return openFile(s);
}

void Log::closeFile() {
    LogState& s = state();
    s.descriptor = -1;
    s.file.reset();
}

int Log::fileDescriptor() { return state().descriptor; }

const std::vector<std::string>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view text) {
    // Whole lines are compared: "door" does not match "door open".
    for (const std::string& l : state().lines)
        if (l == text) return true;
    return false;
}

void Log::clear() { state().lines.clear(); }

}  // namespace kerb
