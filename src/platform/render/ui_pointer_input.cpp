/*
 * Routes mouse and touch events to the advertisements and the interface. handle converts each
 * position to drawable pixels, then passes it on as a press, move or release under a pointer
 * number. A press is offered to the advertisements first and reaches the interface only if it hits
 * none of them. The finger map links a touch's events from down to up, and losing the focus
 * empties it.
 */
#include "platform/render/ui_pointer_input.h"

#include <SDL2/SDL_touch.h>

#include "platform/ads/ad_overlay.h"
#include "platform/render/ad_overlay_layout.h"
#include "platform/ui/ui_system.h"

namespace kerb {
namespace {

// With an 800x600 window and a 1600x1200 drawable the ratio is 2, so a click at (10, 0) becomes
// (21, 1199); without the half pixel y would be 1200, on the edge.
glm::vec2 fromWindow(int x, int y, glm::vec2 windowSize, glm::vec2 drawableSize) {
    glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? drawableSize / windowSize : glm::vec2(1.0f);
    // Pixel centres, so a click on the top row lands inside the window.
    return {(float(x) + 0.5f) * ratio.x, drawableSize.y - (float(y) + 0.5f) * ratio.y};
}

// SDL gives touch positions as fractions of the window with y down: (0.25, 0.25) on 1600x1200
// becomes (400, 900).
glm::vec2 fromTouch(float x, float y, glm::vec2 drawableSize) { return {x * drawableSize.x, (1.0f - y) * drawableSize.y}; }

}  // namespace

void UiPointerInput::handle(const SDL_Event& e, glm::vec2 windowSize, glm::vec2 drawableSize) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            hover_ = fromWindow(e.motion.x, e.motion.y, windowSize, drawableSize);
            // Hover follows every real mouse motion, while the interface hears of a move only with
            // the left button held.
            if (e.motion.state & SDL_BUTTON_LMASK) ui_.pointerMove(kMousePointer, *hover_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events too; the mouse copies SDL makes of them are skipped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            glm::vec2 p = fromWindow(e.button.x, e.button.y, windowSize, drawableSize);
            hover_ = p;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                press(kMousePointer, p, drawableSize);
            else
                release(kMousePointer, p);
            break;
        }
        case SDL_FINGERDOWN: {
            // Each touch gets a fresh number, even if SDL uses a finger id again. Counting starts
            // above kMousePointer, so a finger is not mistaken for the mouse.
            int id = nextPointer_++;
            fingers_[std::int64_t(e.tfinger.fingerId)] = id;
            press(id, fromTouch(e.tfinger.x, e.tfinger.y, drawableSize), drawableSize);
            break;
        }
        case SDL_FINGERMOTION:
            // A finger that cancelAll dropped is no longer in the map, so the rest of its stroke
            // is ignored until it touches down again.
            if (auto it = fingers_.find(std::int64_t(e.tfinger.fingerId)); it != fingers_.end())
                ui_.pointerMove(it->second, fromTouch(e.tfinger.x, e.tfinger.y, drawableSize));
            break;
        case SDL_FINGERUP: {
            auto it = fingers_.find(std::int64_t(e.tfinger.fingerId));
            if (it == fingers_.end()) break;
            release(it->second, fromTouch(e.tfinger.x, e.tfinger.y, drawableSize));
            fingers_.erase(it);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) hover_.reset();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelAll();
            break;
        default:
            break;
    }
}

void UiPointerInput::press(int pointer, glm::vec2 point, glm::vec2 screen) {
    if (ads_) {
        // The layout is built for each press from the current drawable size, so hits stay right
        // after a resize.
        AdOverlayLayout::Hit hit = AdOverlayLayout(screen).hit(*ads_, point);
        switch (hit.target) {
            case AdOverlayLayout::Target::Control: ads_->pressControl(); return;
            case AdOverlayLayout::Target::FullScreen: ads_->clickFullScreen(); return;
            case AdOverlayLayout::Target::Banner: ads_->clickBanner(hit.banner); return;
            case AdOverlayLayout::Target::None: break;
        }
    }
    ui_.pointerDown(pointer, point);
}

void UiPointerInput::release(int pointer, glm::vec2 point) { ui_.pointerUp(pointer, point); }

// The mouse is cancelled whether or not it is held. The fingers must be cancelled before the map
// is cleared, since it holds their pointer numbers.
void UiPointerInput::cancelAll() {
    ui_.pointerCancel(kMousePointer);
    for (const auto& [finger, pointer] : fingers_) ui_.pointerCancel(pointer);
    fingers_.clear();
}

}  // namespace kerb
