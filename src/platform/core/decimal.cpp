#include "platform/core/decimal.h"

#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cstdio>
#include <cstdlib>
#endif

namespace kerb {

#if defined(__cpp_lib_to_chars)

std::string Decimal::shortest(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string Decimal::shortest(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::optional<double> Decimal::parse(std::string_view text) {
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

#else
// The browser build's standard library (emscripten's) converts no floating point in <charconv>: the C
// library's conversions do it there, in the "C" locale a page always has.

namespace {

template <class T>
std::string shortestPrinted(T value, int mostDigits, T (*read)(const char*, char**)) {
    char text[48];
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (digits >= mostDigits || read(text, nullptr) == value) return text;
    }
}

}  // namespace

std::string Decimal::shortest(double value) { return shortestPrinted(value, 17, std::strtod); }

std::string Decimal::shortest(float value) { return shortestPrinted(value, 9, std::strtof); }

std::optional<double> Decimal::parse(std::string_view text) {
    // strtod also reads leading spaces, a leading plus sign and hexadecimal, which are no decimals here.
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])) ||
        text.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

#endif

}  // namespace kerb
