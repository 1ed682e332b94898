#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {
class AudioSource;
}

namespace kerb::game {

// Starts or pauses the scene's music and continuous effect sources by the switches of MyAudioSettings,
// and plays the game's named one-shot effects while sound effects are on.
class PlaySound : public Behaviour<PlaySound>, public ClassInstance<PlaySound> {
public:
    static constexpr const char* kType = "PlaySound";
    static void describe(Describe<PlaySound>& d);

    std::vector<Handle<AudioSource>> awakeAudioSources;  // background music
    std::vector<Handle<AudioSource>> PlaneAudioSources;  // continuous effects
    AssetRef buttonClickSound;
    AssetRef explosionSound;
    AssetRef splashSound;
    AssetRef collectSound;
    AssetRef Gain_fuel;
    AssetRef Gain_baloon;
    AssetRef mission_complete;
    AssetRef mission_failed;

    void awake() override;
    void start() override;

    void BgMusicCheck();
    void PlaneSoundCheck();
    void PauseBgMusic();
    void UpdateValuesFromPrefs();

    // While sound effects are on: with `loop`, starts `source` on its own clip; otherwise plays `clip`
    // (or, when empty, the source's own clip) once on top of what the source plays.
    static void PlayEffect(AudioSource& source, const AssetRef& clip, float volume, bool loop);
    static void PlayOneShot(AudioSource& source, const AssetRef& clip, float volume, bool loop);
    void PlayClipAtPoint(const AssetRef& clip, glm::vec3 position, float volume);

    void PlayButtonSound();
    void PlayCrashSound();
    void PlaysplashSound();
    void PlayCollectSound();
    void PlayFuelGainSound();
    void PlayBaloonGainSound();
    void PlayFailedSound();
    void PlayCompleteSound();

private:
    void startDelay();
    void playHere(const AssetRef& clip);
};

}  // namespace kerb::game
