/*
 * Gathers the device model, the system's name and the kernel's name in the constructor and keeps
 * them as strings, so later calls touch no file. Small helpers read a whole file, trim it and pick
 * one value out of os-release text. The model and the system's name fall back to fixed words and
 * so are never empty; the kernel has no such word and stays empty when uname fails.
 */
#include "platform/links/device_info.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace kerb {
namespace {

// Firmware strings end in a line feed (DMI) or a NUL (device tree).
std::string trimmed(std::string text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    size_t end = text.size();
    while (end > 0 && blank(text[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && blank(text[begin])) ++begin;
    return text.substr(begin, end - begin);
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// An os-release value: plain, or in single or double quotes (where a backslash escapes the next character).
std::string unquoted(std::string_view value) {
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    char quote = value.front();
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        // The bound leaves a backslash right before the closing quote as plain text, so the
        // closing quote is never copied: "a\"b" in double quotes gives a"b, and single quotes keep
        // every backslash.
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

std::string prettyName(const std::string& osRelease) {
    std::istringstream lines(osRelease);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        constexpr std::string_view kKey = "PRETTY_NAME=";
        if (line.compare(0, kKey.size(), kKey) == 0)
            return trimmed(unquoted(std::string_view(line).substr(kKey.size())));
    }
    return {};
}

}  // namespace

DeviceInfo::DeviceInfo(const DeviceInfoSources& sources) {
    for (const std::string& path : sources.modelFiles) {
        std::string text;
        // Trimming inside the condition makes a file of nothing but blanks count as no name, and
        // the next path is tried.
        if (readFile(path, text) && !(text = trimmed(text)).empty()) {
            model_ = text;
            break;
        }
    }
    utsname names{};
    bool haveUname = uname(&names) == 0;
    if (haveUname) kernel_ = std::string(names.sysname) + " " + names.release;
    // Needs the uname call above, since the machine type stands in for a model that no file gave.
    if (model_.empty()) model_ = haveUname && names.machine[0] ? names.machine : "Unknown";

    for (const std::string& path : sources.osReleaseFiles) {
        std::string text;
        if (readFile(path, text)) {
            systemName_ = prettyName(text);
            break;
        }
    }
    // os-release's own default for a missing PRETTY_NAME.
    if (systemName_.empty()) systemName_ = "Linux";
}

std::string DeviceInfo::operatingSystem() const { return kernel_.empty() ? systemName_ : systemName_ + ", " + kernel_; }

}  // namespace kerb
