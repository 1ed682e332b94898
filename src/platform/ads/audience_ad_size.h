#pragma once

namespace kerb::audience {

// Banner sizes of the Audience Network: the width of the screen by 50 or 90 points, or a 300 x 250 rectangle.
enum class AdSize { BannerHeight50, BannerHeight90, RectangleHeight250 };

// Custom (0): at a vertical offset given to AdView::Show(y); top (1); bottom (2).
enum class AdPosition { Custom, Top, Bottom };

}  // namespace kerb::audience
