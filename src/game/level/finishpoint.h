#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class AudioSource;
}

namespace kerb::game {

// The finish trigger of a level: whatever enters it plays the finish sound and completes the level; the
// trigger removes itself two seconds later.
class Finishpoint : public Behaviour<Finishpoint> {
public:
    static constexpr const char* kType = "Finishpoint";
    static void describe(Describe<Finishpoint>& d);

    void start() override;
    void onTriggerEnter(Component& other) override;
    void destroyfinishpoint();

private:
    Handle<AudioSource> playsound;
};

}  // namespace kerb::game
