/*
 * Forwards the calls on a source to the engine's AudioSystem, which holds the playing voices; the
 * source itself keeps only settings. The system is looked up on each call, and without one the
 * call does nothing or answers false or 0. Enabling and disabling the component lead to play() and
 * stop().
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace kerb {

void AudioSource::describe(Describe<AudioSource>& d) {
    // No limits are set here: AudioSystem clamps volume and pan, and treats a negative pitch as 0,
    // when it uses them.
    d.field("clip", &AudioSource::clip, "clip")
        .field("volume", &AudioSource::volume)
        .field("pan", &AudioSource::pan)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music);
}

void AudioSource::play() {
    if (auto* s = engine().system<AudioSystem>()) s->play(*this);
}

void AudioSource::pause() {
    if (auto* s = engine().system<AudioSystem>()) s->pause(*this);
}

void AudioSource::stop() {
    if (auto* s = engine().system<AudioSystem>()) s->stop(*this);
}

bool AudioSource::isPlaying() const {
    const auto* s = engine().system<AudioSystem>();
    const AudioVoice* v = s ? s->sourceClip(*this) : nullptr;
    return v && !v->paused;
}

// A paused voice still exists, so this keeps giving its position while isPlaying() is false.
float AudioSource::time() const {
    const auto* s = engine().system<AudioSystem>();
    const AudioVoice* v = s ? s->sourceClip(*this) : nullptr;
    return v ? float(v->time) : 0.0f;
}

void AudioSource::playOneShot(const AssetRef& oneShot, float volumeScale) {
    if (auto* s = engine().system<AudioSystem>()) s->playOneShot(*this, oneShot, volumeScale);
}

int AudioSource::oneShotsPlaying() const {
    const auto* s = engine().system<AudioSystem>();
    return s ? s->oneShotsPlaying(*this) : 0;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace kerb
