#pragma once
#include <cstdio>
#include <string>

namespace kerb::app {

// `v` with `decimals` digits after the point, as the progress lines and the JSON result print figures.
inline std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace kerb::app
