#pragma once
#include <array>
#include <cstddef>

#include <glm/vec2.hpp>

namespace kerb {

class FontAtlas;
class QuadBatch;

// The frame-time panel F3 shows in the top-left corner: frame time and rate, the renderer's own time
// (both averaged over the last kFrames frames), draw calls and what was drawn.
class FrameStatsOverlay {
public:
    static constexpr size_t kFrames = 30;

    void toggle() { visible_ = !visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }

    void record(double frameSeconds, double renderSeconds, int drawCalls, size_t instances, size_t objects);
    void draw(QuadBatch& batch, FontAtlas* font, glm::vec2 screen) const;

    double frameMs() const;
    double renderMs() const;

private:
    static double average(const std::array<double, kFrames>& samples, size_t count);

    bool visible_ = false;
    std::array<double, kFrames> frameMs_{}, renderMs_{};
    size_t samples_ = 0;  // recorded so far
    int drawCalls_ = 0;
    size_t instances_ = 0, objects_ = 0;
};

}  // namespace kerb
