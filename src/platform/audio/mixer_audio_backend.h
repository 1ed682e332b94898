#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

struct Mix_Chunk;

namespace kerb {

// Sound through SDL2_mixer: one mixer channel per playing sound.
class MixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null (with the reason in `error`) when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;

    bool silent() const override { return false; }
    int load(const std::string& path) override;
    int start(int clipId, bool loop) override;
    void stop(int channel, int clipId) override;
    void update(int channel, int clipId, float gain, float pan, bool paused) override;

private:
    MixerAudioBackend() = default;
    // Whether the channel still plays this clip (channels are reused once a sound ends).
    bool owns(int channel, int clipId) const;
    std::vector<Mix_Chunk*> chunks_;
};

}  // namespace kerb
