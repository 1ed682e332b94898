#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

namespace kerb {

class AdOverlay;
class UiSystem;

// Turns the window's mouse and touch events into the interface's pointer presses: the left mouse button
// acts as one finger, each finger is a pointer of its own. Points go from the window's coordinates (y
// down) to drawable pixels with y up, as the interface lays out. Advertisements come first: while a
// full-screen ad is up a press reaches only the ad (its close or skip control, or the ad itself), and a
// press on a banner clicks the banner. Losing the window's focus cancels every held pointer.
class UiPointerInput {
public:
    static constexpr int kMousePointer = 0;

    explicit UiPointerInput(UiSystem& ui, AdOverlay* ads = nullptr) : ui_(ui), ads_(ads) {}

    // `windowSize` in the window's coordinates (SDL_GetWindowSize), `drawableSize` in pixels.
    void handle(const SDL_Event& event, glm::vec2 windowSize, glm::vec2 drawableSize);

    // Where the mouse is (drawable pixels, y up), for hover looks; nothing once it left the window.
    std::optional<glm::vec2> hover() const { return hover_; }

private:
    void press(int pointer, glm::vec2 point, glm::vec2 screen);
    void release(int pointer, glm::vec2 point);
    void cancelAll();

    UiSystem& ui_;
    AdOverlay* ads_;
    std::optional<glm::vec2> hover_;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id
    int nextPointer_ = kMousePointer + 1;
};

}  // namespace kerb
