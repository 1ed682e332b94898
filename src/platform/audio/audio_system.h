#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"
#include "platform/core/describe.h"
#include "platform/core/engine_system.h"

namespace kerb {

class AudioListener;
class AudioSource;
class Engine;

// The sounds of the game. It keeps the model of every playing sound, advances it by unscaled time at
// the start of each frame (nothing advances while the listener is paused), ends sounds that reach the
// end of their clip unless they loop, and hands the result to the backend: SDL2_mixer when a device
// opens, otherwise a silent backend that behaves the same without sound.
class AudioSystem : public EngineSystem {
public:
    struct Options {
        std::string soundsDir = "content/sounds";
        bool silent = false;  // do not try a device (headless runs, tests)
    };
    AudioSystem(Engine& engine, Options options);
    ~AudioSystem() override;

    // The listener's global volume (0..1) and pause, class-wide like the listener they stand for.
    // Creating an AudioSystem resets them to volume 1, not paused.
    static float listenerVolume();
    static void setListenerVolume(float volume);
    static bool listenerPaused();
    static void setListenerPaused(bool paused);
    // The player's volumes (0..1) of music (sources marked `music`) and of every other sound. Creating an
    // AudioSystem resets them to 1.
    static float musicVolume();
    static void setMusicVolume(float volume);
    static float effectsVolume();
    static void setEffectsVolume(float volume);

    bool silent() const { return backend_->silent(); }

    // The clip of that name, loaded from the sounds folder on first use; null (logged once) when there
    // is no such file or the name is not a plain file name.
    const AudioClip* clip(const AssetRef& ref);
    // A clip known by name and length only, without samples (stand-ins, tests).
    void addClip(const std::string& name, float length);

    // Plays a clip once at a world position, panned and attenuated by its offset from the listener:
    // full volume within 1 unit, then falling as 1 / distance, silent beyond 500 units.
    void playClipAtPoint(const AssetRef& clip, glm::vec3 position, float volume = 1.0f);

    // What plays now (for tests and diagnostics).
    const std::vector<AudioVoice>& voices() const { return voices_; }

    // The operations of AudioSource (call those).
    void play(AudioSource& source);
    void pause(AudioSource& source);
    void stop(AudioSource& source);
    void playOneShot(AudioSource& source, const AssetRef& clip, float volumeScale);
    const AudioVoice* sourceClip(const AudioSource& source) const;
    int oneShotsPlaying(const AudioSource& source) const;

    void beginFrame() override;

private:
    void startVoice(AudioVoice voice);
    void endVoice(AudioVoice& voice);
    // `listener` is the first active AudioListener, looked up once per frame and only for clips at a point.
    void applyToBackend(AudioVoice& voice, const AudioListener* listener);
    static float pointPan(glm::vec3 position, const AudioListener* listener);
    static float pointAttenuation(glm::vec3 position, const AudioListener* listener);

    Engine& engine_;
    Options options_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, AudioClip, std::less<>> clips_;
    std::vector<std::string> missingClips_;
    std::vector<AudioVoice> voices_;
};

}  // namespace kerb
