/*
 * Keeps recent frame timings in two ring buffers and draws their averages as a text panel.
 * `record` fills one slot per call whether or not the panel is visible, so the averages are ready
 * when it is shown; draw calls and object counts are the latest values only.
 */
#include "platform/render/frame_stats_overlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/render/quad_batch.h"
#include "platform/ui/text.h"

namespace kerb {

void FrameStatsOverlay::record(double frameSeconds, double renderSeconds, int drawCalls, size_t instances, size_t objects) {
    // With 30 slots, the 31st sample overwrites slot 0. Both arrays share the index, so `samples_`
    // moves on only after both writes.
    frameMs_[samples_ % kFrames] = frameSeconds * 1000.0;
    renderMs_[samples_ % kFrames] = renderSeconds * 1000.0;
    ++samples_;
    drawCalls_ = drawCalls;
    instances_ = instances;
    objects_ = objects;
}

double FrameStatsOverlay::average(const std::array<double, kFrames>& samples, size_t count) {
    // Until the ring has filled, only the written slots count: after 10 records the sum is divided
    // by 10. No records give 0.
    size_t n = std::min(count, kFrames);
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += samples[i];
    return n ? sum / double(n) : 0.0;
}

double FrameStatsOverlay::frameMs() const { return average(frameMs_, samples_); }
double FrameStatsOverlay::renderMs() const { return average(renderMs_, samples_); }

void FrameStatsOverlay::draw(QuadBatch& batch, FontAtlas* font, glm::vec2 screen) const {
    if (!visible_) return;
    // Sizes are laid out for a 720-pixel-high screen and shrink to no less than half.
    float s = std::max(screen.y / 720.0f, 0.5f);
    char text[256];
    double frame = frameMs();
    std::snprintf(text, sizeof text, "%.1f ms  %.0f fps\nrender %.1f ms\ndraw calls %d\ninstances %zu  objects %zu", frame,
                  frame > 0.0 ? 1000.0 / frame : 0.0, renderMs(), drawCalls_, instances_, objects_);
    // Here y grows upwards, so the top-left corner lies near `screen.y`. At a height of 1080 the
    // scale is 1.5 and the panel runs from y 912 to 1068.
    ScreenRect panel{{8.0f * s, screen.y - 112.0f * s}, {250.0f * s, screen.y - 8.0f * s}};
    batch.rect(panel, {0.0f, 0.0f, 0.0f, 0.6f}, {6.0f * s});
    batch.text(font, text, {panel.min + 10.0f * s, panel.max - 8.0f * s}, 15.0f * s, Text::UpperLeft, {0.9f, 1.0f, 0.85f, 1.0f});
}

}  // namespace kerb
