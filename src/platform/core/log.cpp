#include "platform/core/log.h"

#include <cstdio>
#include <memory>

namespace kerb {
namespace {

// Memory keeps the most recent lines only, so a long headless run stays small.
constexpr size_t kKeptLines = 20000;

struct LogState {
    bool echo = true;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::vector<std::string> lines;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::line(std::string_view text) {
    LogState& s = state();
    if (s.echo) std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file.get(), "%.*s\n", int(text.size()), text.data());
        std::fflush(s.file.get());
    }
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 2);
    s.lines.emplace_back(text);
}

void Log::setEcho(bool toStderr) { state().echo = toStderr; }

bool Log::setFile(const std::string& path) {
    state().file.reset(std::fopen(path.c_str(), "a"));
    return state().file != nullptr;
}

const std::vector<std::string>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view text) {
    for (const std::string& l : state().lines)
        if (l == text) return true;
    return false;
}

void Log::clear() { state().lines.clear(); }

}  // namespace kerb
