#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kerb::test {

// The whole of a file as text; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

}  // namespace kerb::test
