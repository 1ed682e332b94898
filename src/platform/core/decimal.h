#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kerb {

// Floating-point numbers as decimal text, the same on every platform the game builds for.
class Decimal {
public:
    // The shortest text that reads back as the same number ("0.1", not "0.10000000149011612").
    static std::string shortest(double value);
    static std::string shortest(float value);
    // The number the whole text spells ("4.5", "-1e3", "inf"); nothing for anything else, leading spaces
    // and signs ("+1") included.
    static std::optional<double> parse(std::string_view text);
};

}  // namespace kerb
