/*
 * Plays sounds on SDL2_mixer channels. A backend comes only from open, once the device runs; load
 * then decodes a file into a chunk whose index is the clip id, and start puts that chunk on a free
 * channel. update and stop take the channel and the clip id together and do nothing unless owns
 * confirms that the pair still belongs together.
 */
#include "platform/audio/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/core/file_layer.h"

namespace kerb {
namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // A failure here undoes the steps above by hand, because no object exists yet whose destructor
    // would do it.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    // Channels stop before the chunks they play from are freed.
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::load(const std::string& path) {
    auto file = FileLayer::read(path);  // the mixer decodes it into a chunk of its own
    // The stream only borrows the bytes, so `file` must live until decoding ends; the 1 makes the
    // mixer close the stream.
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(SDL_RWFromConstMem(file->data(), int(file->size())), 1) : nullptr;
    if (!chunk) return -1;
    chunks_.push_back(chunk);
    return int(chunks_.size()) - 1;
}

int MixerAudioBackend::start(int clipId, bool loop) {
    if (clipId < 0 || clipId >= int(chunks_.size())) return -1;
    // All channels busy: the sound stays in the model only.
    return Mix_PlayChannel(-1, chunks_[clipId], loop ? -1 : 0);
}

bool MixerAudioBackend::owns(int channel, int clipId) const {
    return channel >= 0 && clipId >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == chunks_[clipId];
}

void MixerAudioBackend::stop(int channel, int clipId) {
    if (owns(channel, clipId)) Mix_HaltChannel(channel);
}

void MixerAudioBackend::update(int channel, int clipId, float gain, float pan, bool paused) {
    if (!owns(channel, clipId)) return;
    Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0.5 gives left 255 * 0.5 = 127 and right 255: one side fades, the other stays full.
    auto side = [](float s) { return Uint8(255.0f * std::min(1.0f, 1.0f + s)); };
    Mix_SetPanning(channel, side(-pan), side(pan));
    if (paused && !Mix_Paused(channel)) Mix_Pause(channel);
    if (!paused && Mix_Paused(channel)) Mix_Resume(channel);
}

}  // namespace kerb
