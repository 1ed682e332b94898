#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// A scroll position 0..1 with a handle `size` (0..1). With two or more `numberOfSteps` the value
// snaps to the nearest of that many evenly spaced positions; 0 or 1 means no snapping.
class Scrollbar : public Behaviour<Scrollbar> {
public:
    static constexpr const char* kType = "Scrollbar";
    static void describe(Describe<Scrollbar>& d);

    int numberOfSteps = 0;

    float value() const;
    void setValue(float v);
    float size() const;
    void setSize(float s);

private:
    float value_ = 0.0f;
    float size_ = 0.2f;
};

}  // namespace kerb
