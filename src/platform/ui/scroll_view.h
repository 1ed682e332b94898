#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

class Scrollbar;

// A sideways scrolling list: its object is the window onto `content` (give it a Mask to clip what lies
// outside), and `scrollbar` says how far along the content the window stands, 0 its left end, 1 its
// right end. Placed after every frame's calls, so a scrollbar moved by a control scrolls the same
// frame. `content` is anchored by its left edge; its size is its width in layout units. The handle of
// the scrollbar shows how much of the content the window holds.
class ScrollView : public Behaviour<ScrollView> {
public:
    static constexpr const char* kType = "ScrollView";
    static void describe(Describe<ScrollView>& d);

    Handle<GameObject> content;
    Handle<Scrollbar> scrollbar;

    void lateUpdate() override;
    // How many window pixels the content moves from one end of the scrollbar to the other.
    float travelPixels() const;
};

}  // namespace kerb
