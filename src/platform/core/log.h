#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kerb {

// The diagnostic log: plain text, one line per event, each with a level. Every line goes into memory
// (tests and scripted sessions read what happened there, as bare text) and to the log file when one is
// set; stderr gets what the player needs to see: info, warnings and errors always, debug lines only
// when verbose. Log::line writes a debug line: the game's own event lines are these.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    static void line(std::string_view text) { write(Level::Debug, text); }
    static void info(std::string_view text) { write(Level::Info, text); }
    static void warning(std::string_view text) { write(Level::Warning, text); }
    static void error(std::string_view text) { write(Level::Error, text); }
    static void write(Level level, std::string_view text);

    // False: nothing reaches stderr (tests and benchmarks keep their output readable).
    static void setEcho(bool toStderr);
    // True: debug lines reach stderr as well.
    static void setVerbose(bool verbose);
    // Appends every line, with its time and level, to the file at `path`. When the file grows past
    // `maxBytes` it is moved to `path`.1 (replacing the one there) and a fresh one is started, also when
    // it is already that big at the start. False when the file cannot be opened.
    static bool setFile(const std::string& path, std::uintmax_t maxBytes = kDefaultMaxFileBytes);
    static void closeFile();
    // The open log file's descriptor, for writing from a signal handler; -1 without one.
    static int fileDescriptor();

    static const std::vector<std::string>& lines();
    static bool contains(std::string_view text);
    static void clear();

    static constexpr std::uintmax_t kDefaultMaxFileBytes = 1 << 20;
};

}  // namespace kerb
