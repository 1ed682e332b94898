#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kerb {

// The diagnostic log: plain text, one line per event. Lines go to stderr (unless silenced), to an
// optional file, and into memory so that tests and scripted sessions can read what happened.
class Log {
public:
    static void line(std::string_view text);
    static void setEcho(bool toStderr);
    static bool setFile(const std::string& path);
    static const std::vector<std::string>& lines();
    static bool contains(std::string_view text);
    static void clear();
};

}  // namespace kerb
