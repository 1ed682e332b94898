#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class MeshRenderer;
}

namespace kerb::game {

// Gives its object a new random colour every two seconds of scaled time.
class ColorChange : public Behaviour<ColorChange> {
public:
    static constexpr const char* kType = "ColorChange";
    static void describe(Describe<ColorChange>& d);

    float timer = 0.0f;  // seconds since the last change

    void start() override;
    void update() override;

private:
    Handle<MeshRenderer> rend;
};

}  // namespace kerb::game
