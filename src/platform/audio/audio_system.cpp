/*
 * Keeps a list of playing voices and moves each along by the clock, while a backend, audible or
 * silent, handles the output. Clips are looked up by name and cached, and voices point into that
 * cache. The play calls add voices through startVoice(); beginFrame() advances them, drops the
 * finished ones and sends the current gain and pan to the backend. endVoice() has to run before a
 * voice leaves the list, or its channel would not be stopped. The listener's volumes and pause are
 * shared by the whole process.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer_audio_backend.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/file_layer.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
    float music = 1.0f;    // the player's volumes of the two kinds of sound
    float effects = 1.0f;
};
ListenerState& listenerState() {
    static ListenerState s;
    return s;
}

constexpr float kFullVolumeDistance = 1.0f;
constexpr float kSilentDistance = 500.0f;

// Clip names come from scene files: a plain file name, so a name can never reach outside the sounds folder.
bool isPlainName(const std::string& name) {
    // Refusing a leading dot rules out "..", and the allowed characters include no path separator.
    // Letters outside ASCII are refused as well.
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == ' ';
    });
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {
    // The shared state outlives any one system, so a new system resets it to full volume and not
    // paused. Volumes set before this point are lost.
    listenerState() = {};
    if (!options_.silent) {
        std::string error;
        backend_ = MixerAudioBackend::open(error);
        if (!backend_) Log::warning("audio: no sound device (" + error + "), sounds play silently");
    }
    // Covers both the silent option and a device that failed to open, so the rest of the code uses
    // backend_ without a null check.
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() {
    // Members are destroyed after this body, so the backend is still there to stop the channels.
    for (AudioVoice& v : voices_) endVoice(v);
}

float AudioSystem::listenerVolume() { return listenerState().volume; }
void AudioSystem::setListenerVolume(float volume) { listenerState().volume = std::clamp(volume, 0.0f, 1.0f); }
bool AudioSystem::listenerPaused() { return listenerState().paused; }
float AudioSystem::musicVolume() { return listenerState().music; }
void AudioSystem::setMusicVolume(float volume) { listenerState().music = std::clamp(volume, 0.0f, 1.0f); }
float AudioSystem::effectsVolume() { return listenerState().effects; }
void AudioSystem::setEffectsVolume(float volume) { listenerState().effects = std::clamp(volume, 0.0f, 1.0f); }
void AudioSystem::setListenerPaused(bool paused) { listenerState().paused = paused; }

const AudioClip* AudioSystem::clip(const AssetRef& ref) {
    if (ref.empty()) return nullptr;
    if (auto it = clips_.find(ref.name); it != clips_.end()) return &it->second;
    // A failed name is remembered, so a sound asked for again and again warns once and does not go
    // back to the disk. addClip() can still supply that name, because clips_ is searched first.
    if (std::find(missingClips_.begin(), missingClips_.end(), ref.name) != missingClips_.end()) return nullptr;

    std::string path;
    std::optional<float> length;
    if (isPlainName(ref.name)) {
        // The bare name comes first, for references that carry their own extension; "step" then
        // goes on to "step.ogg" and "step.wav". A file whose length cannot be read does not end
        // the search.
        for (const char* ext : {"", ".ogg", ".wav"}) {
            path = (std::filesystem::path(options_.soundsDir) / (ref.name + ext)).string();
            if (FileLayer::isFile(path) && (length = AudioClip::readLength(path))) break;
        }
    }
    if (!length) {
        Log::warning("audio: no clip \"" + ref.name + "\" (an .ogg or .wav file of that name in " + options_.soundsDir + ")");
        missingClips_.push_back(ref.name);
        return nullptr;
    }
    AudioClip c{ref.name, path, *length, backend_->load(path)};
    // Voices keep this pointer, so clips_ must not move its elements as it grows.
    return &clips_.emplace(ref.name, std::move(c)).first->second;
}

void AudioSystem::addClip(const std::string& name, float length) {
    // A negative length becomes 0, and a voice of such a clip ends at the next beginFrame().
    clips_.insert_or_assign(name, AudioClip{name, "", std::max(length, 0.0f), -1});
}

void AudioSystem::playClipAtPoint(const AssetRef& clipRef, glm::vec3 position, float volume) {
    const AudioClip* c = clip(clipRef);
    if (!c) return;
    AudioVoice v;
    // This kind has no source, so it plays on when the object that asked for it is destroyed.
    v.kind = AudioVoice::AtPoint;
    v.clip = c;
    v.volumeScale = volume;
    v.position = position;
    startVoice(v);
}

void AudioSystem::play(AudioSource& source) {
    if (!source.isActiveAndEnabled()) return;
    bool resumed = false;
    // Releases the source's paused one-shots as well, but only a resumed own clip ends the call.
    // If just one-shots were paused, the clip is started below.
    for (AudioVoice& v : voices_) {
        if (v.source.get() != &source || !v.paused) continue;
        v.paused = false;
        resumed = resumed || v.kind == AudioVoice::SourceClip;
    }
    if (resumed) return;

    // Playing again starts over.
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->kind == AudioVoice::SourceClip && it->source.get() == &source) {
            // Ended before the new clip is looked up, so the old sound stops even if the new one
            // is missing. Removing it here also keeps a source to one own clip, which sourceClip()
            // relies on.
            endVoice(*it);
            voices_.erase(it);
            break;
        }
    }
    const AudioClip* c = clip(source.clip);
    if (!c) return;
    AudioVoice v;
    v.source = Handle<AudioSource>(source);
    v.clip = c;
    startVoice(v);
}

void AudioSystem::pause(AudioSource& source) {
    // Only marks the voices; the backend hears of it when beginFrame() next applies them.
    for (AudioVoice& v : voices_)
        if (v.source.get() == &source) v.paused = true;
}

void AudioSystem::stop(AudioSource& source) {
    std::erase_if(voices_, [&](AudioVoice& v) {
        if (v.source.get() != &source) return false;
        endVoice(v);
        return true;
    });
}

void AudioSystem::playOneShot(AudioSource& source, const AssetRef& clipRef, float volumeScale) {
    if (!source.isActiveAndEnabled()) return;
    const AudioClip* c = clip(clipRef);
    if (!c) return;
    AudioVoice v;
    v.kind = AudioVoice::OneShot;
    v.source = Handle<AudioSource>(source);
    v.clip = c;
    v.volumeScale = volumeScale;
    startVoice(v);
}

// The pointer leads into the voice list, so use it at once and do not keep it across calls that
// start or stop sounds.
const AudioVoice* AudioSystem::sourceClip(const AudioSource& source) const {
    for (const AudioVoice& v : voices_)
        if (v.kind == AudioVoice::SourceClip && v.source.get() == &source) return &v;
    return nullptr;
}

int AudioSystem::oneShotsPlaying(const AudioSource& source) const {
    return int(std::count_if(voices_.begin(), voices_.end(), [&](const AudioVoice& v) {
        return v.kind == AudioVoice::OneShot && v.source.get() == &source;
    }));
}

void AudioSystem::beginFrame() {
    // Unscaled time keeps sounds at their own pace when game time is slowed. Under a listener
    // pause the step is 0, but the loop still runs, so the backend learns of the pause.
    const double step = listenerPaused() ? 0.0 : engine_.clock().unscaledDeltaTime();
    // Spares the search for a listener when no voice needs one.
    bool anyAtPoint = std::any_of(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return v.kind == AudioVoice::AtPoint; });
    const AudioListener* listener = anyAtPoint ? engine_.findObjectOfType<AudioListener>() : nullptr;
    std::erase_if(voices_, [&](AudioVoice& v) {
        const AudioSource* source = v.source.get();
        // Voices at a point are left out, as they have no source to lose. Past this check an own
        // clip's source is known to exist, which the loop test below needs.
        if (v.kind != AudioVoice::AtPoint && !source) {  // its source is gone
            endVoice(v);
            return true;
        }
        // At pitch 2 a step of 0.02 s moves the voice 0.04 s; a negative pitch holds it still.
        if (!v.paused) v.time += step * (source ? std::max(source->pitch, 0.0f) : 1.0f);
        if (v.time >= v.clip->length) {
            bool loops = v.kind == AudioVoice::SourceClip && source->loop;
            // A looping clip of length 0 has to end too, since fmod by 0 would turn the time into
            // NaN.
            if (!loops || v.clip->length <= 0.0f) {
                endVoice(v);
                return true;
            }
            // Keeps the overshoot: a 2 s loop that reaches 2.05 s goes on from 0.05 s.
            v.time = std::fmod(v.time, double(v.clip->length));
        }
        applyToBackend(v, listener);
        return false;
    });
}

void AudioSystem::startVoice(AudioVoice voice) {
    bool loops = voice.kind == AudioVoice::SourceClip && voice.source->loop;
    voice.channel = backend_->start(voice.clip->backendId, loops);
    const AudioListener* listener = voice.kind == AudioVoice::AtPoint ? engine_.findObjectOfType<AudioListener>() : nullptr;
    // Applied at once, so the new sound does not wait for the next beginFrame() to get its gain
    // and pan.
    applyToBackend(voices_.emplace_back(std::move(voice)), listener);
}

void AudioSystem::endVoice(AudioVoice& voice) {
    backend_->stop(voice.channel, voice.clip->backendId);
    voice.channel = -1;
}

void AudioSystem::applyToBackend(AudioVoice& v, const AudioListener* listener) {
    // The factors multiply: listener volume 0.5, scale 1, effects volume 0.8 and source volume 0.5
    // give a gain of 0.2.
    float gain = listenerVolume() * v.volumeScale;
    v.pan = 0.0f;
    const AudioSource* s = v.source.get();
    // The condition is the whole of s && s->music, so a voice without a source follows the effects
    // volume.
    gain *= s && s->music ? musicVolume() : effectsVolume();
    if (s) {
        gain *= std::clamp(s->volume, 0.0f, 1.0f);
        v.pan = std::clamp(s->pan, -1.0f, 1.0f);
    }
    if (v.kind == AudioVoice::AtPoint) {
        gain *= pointAttenuation(v.position, listener);
        v.pan = pointPan(v.position, listener);
    }
    // The scale is not limited earlier, so a scale of 2 can make up for a source at 0.5, but the
    // result stops at 1.
    v.gain = std::clamp(gain, 0.0f, 1.0f);
    backend_->update(v.channel, v.clip->backendId, v.gain, v.pan, v.paused || listenerPaused());
}

// Full volume up to distance 1, then one over the distance: 0.5 at 2, 0.01 at 100. From 500 on it
// is cut to 0, where the formula would still give 0.002. With no listener the sound is not
// weakened.
float AudioSystem::pointAttenuation(glm::vec3 position, const AudioListener* listener) {
    if (!listener) return 1.0f;
    float d = glm::distance(position, listener->transform().position());
    if (d <= kFullVolumeDistance) return 1.0f;
    return d >= kSilentDistance ? 0.0f : kFullVolumeDistance / d;
}

float AudioSystem::pointPan(glm::vec3 position, const AudioListener* listener) {
    if (!listener) return 0.0f;
    const Transform& t = listener->transform();
    // Turns the offset into the listener's own axes, so the pan follows the way it faces.
    glm::vec3 local = glm::inverse(t.rotation()) * (position - t.position());
    // Height is left out: a local offset of (3, 9, 4) gives 5 across and a pan of 0.6. Straight
    // above or below there is almost nothing to divide by, so the sound stays in the middle.
    float across = std::hypot(local.x, local.z);
    return across < 1e-4f ? 0.0f : local.x / across;
}

}  // namespace kerb
