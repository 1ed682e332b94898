#pragma once

namespace kerb::admob {

// A banner's size in density-independent points; width 0 spans the width of the screen.
struct AdSize {
    int width = 0;
    int height = 0;

    static const AdSize Banner;           // 320 x 50
    static const AdSize MediumRectangle;  // 300 x 250
    static const AdSize SmartBanner;      // the width of the screen x 50
};
inline constexpr AdSize AdSize::Banner{320, 50};
inline constexpr AdSize AdSize::MediumRectangle{300, 250};
inline constexpr AdSize AdSize::SmartBanner{0, 50};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

}  // namespace kerb::admob
