#pragma once
#include "platform/audio/audio_backend.h"

namespace kerb {

// No device: every sound plays in the model only.
class SilentAudioBackend : public AudioBackend {
public:
    bool silent() const override { return true; }
    int load(const std::string&) override { return -1; }
    int start(int, bool) override { return -1; }
    void stop(int, int) override {}
    void update(int, int, float, float, bool) override {}
};

}  // namespace kerb
