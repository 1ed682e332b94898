/*
 * Applies the session's music and effects switches to the scene's sound. Waking registers the
 * instance and loads the music switch; a short delay after start, the listed sources are played or
 * paused by the switches and the listener volume is restored. Named effects all run through one
 * helper that plays at this object's position, while the static calls play on a source the caller
 * passes in. The switches are shared with MyAudioSettings, and a change to them reaches the listed
 * sources only when a check method runs again.
 */
#include "game/menu/play_sound.h"

#include "game/level/pref_keys.h"
#include "game/menu/my_audio_settings.h"
#include "game/menu/preferences.h"
#include "game/menu/sound_setting.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"

namespace kerb::game {
namespace {

// Plays or pauses every source that is set; an empty entry in the scene's list is skipped.
void playOrPause(const std::vector<Handle<AudioSource>>& sources, bool play) {
    for (const Handle<AudioSource>& s : sources) {
        // Handles are resolved on each call, so the list may hold entries that are not set.
        AudioSource* source = s.get();
        if (!source) continue;
        // Music already playing goes on, rather than starting over 0.3 s into every scene.
        if (play && !source->isPlaying())
            source->play();
        else if (!play)
            source->pause();
    }
}

}  // namespace

void PlaySound::describe(Describe<PlaySound>& d) {
    d.field("awakeAudioSources", &PlaySound::awakeAudioSources)
        .field("PlaneAudioSources", &PlaySound::PlaneAudioSources)
        .field("buttonClickSound", &PlaySound::buttonClickSound, "clip")
        .field("explosionSound", &PlaySound::explosionSound, "clip")
        .field("splashSound", &PlaySound::splashSound, "clip")
        .field("collectSound", &PlaySound::collectSound, "clip")
        .field("Gain_fuel", &PlaySound::Gain_fuel, "clip")
        .field("Gain_baloon", &PlaySound::Gain_baloon, "clip")
        .field("mission_complete", &PlaySound::mission_complete, "clip")
        .field("mission_failed", &PlaySound::mission_failed, "clip")
        .op("BgMusicCheck", &PlaySound::BgMusicCheck)
        .op("PlaneSoundCheck", &PlaySound::PlaneSoundCheck)
        .op("PauseBgMusic", &PlaySound::PauseBgMusic)
        .op("UpdateValuesFromPrefs", &PlaySound::UpdateValuesFromPrefs)
        .op("PlayButtonSound", &PlaySound::PlayButtonSound)
        .op("PlayCrashSound", &PlaySound::PlayCrashSound)
        .op("PlaysplashSound", &PlaySound::PlaysplashSound)
        .op("PlayCollectSound", &PlaySound::PlayCollectSound)
        .op("PlayFuelGainSound", &PlaySound::PlayFuelGainSound)
        .op("PlayBaloonGainSound", &PlaySound::PlayBaloonGainSound)
        .op("PlayFailedSound", &PlaySound::PlayFailedSound)
        .op("PlayCompleteSound", &PlaySound::PlayCompleteSound);
}

// Just the music switch is read from the store here; the effects switch stays as the session holds
// it.
void PlaySound::awake() {
    storeInstance(*this);
    PreferenceStore& store = preferences(engine());
    if (store.hasKey(PrefKeys::BackgroundSound)) MyAudioSettings::background() = store.readInt(PrefKeys::BackgroundSound);
}

// The switches are read when the delayed call runs, so values loaded during the wait still count.
void PlaySound::start() { invoke(&PlaySound::startDelay, 0.3f); }

void PlaySound::startDelay() {
    BgMusicCheck();
    PlaneSoundCheck();
    // Comes last, so the sources have been started or paused by their switches before the volume
    // returns.
    restoreListenerVolume(preferences(engine()));
}

// Exactly 1 means on; 0, -4 or 2 pauses the music.
void PlaySound::BgMusicCheck() { playOrPause(awakeAudioSources, MyAudioSettings::background() == 1); }

void PlaySound::PlaneSoundCheck() { playOrPause(PlaneAudioSources, MyAudioSettings::soundEffects() == 1); }

// Pauses whatever the switch says and does not change it, so a later BgMusicCheck starts the music
// again if the switch is 1.
void PlaySound::PauseBgMusic() { playOrPause(awakeAudioSources, false); }

// Refreshes the switches alone. Sources keep playing or stay paused until BgMusicCheck and
// PlaneSoundCheck are called, while one-shot effects follow the new value from their next call.
void PlaySound::UpdateValuesFromPrefs() {
    PreferenceStore& store = preferences(engine());
    if (store.hasKey(PrefKeys::BackgroundSound)) MyAudioSettings::background() = store.readInt(PrefKeys::BackgroundSound);
    if (store.hasKey(PrefKeys::SFX)) MyAudioSettings::soundEffects() = store.readInt(PrefKeys::SFX);
}

void PlaySound::PlayEffect(AudioSource& source, const AssetRef& clip, float volume, bool loop) {
    if (MyAudioSettings::soundEffects() != 1) return;
    // A looping start uses neither `clip` nor `volume`; the source plays with its own settings.
    if (loop) {
        source.play();
        return;
    }
    // The passed clip wins over the source's own; if both are empty nothing is played.
    const AssetRef& toPlay = clip.empty() ? source.clip : clip;
    if (toPlay.empty()) return;
    source.playOneShot(toPlay, volume);
}

void PlaySound::PlayOneShot(AudioSource& source, const AssetRef& clip, float volume, bool loop) {
    PlayEffect(source, clip, volume, loop);
}

void PlaySound::PlayClipAtPoint(const AssetRef& clip, glm::vec3 position, float volume) {
    // Silent when effects are off, when the clip was left unset in the scene, or when the engine
    // has no audio system.
    if (MyAudioSettings::soundEffects() != 1 || clip.empty()) return;
    if (auto* audio = engine().system<AudioSystem>()) audio->playClipAtPoint(clip, position, volume);
}

void PlaySound::playHere(const AssetRef& clip) { PlayClipAtPoint(clip, transform().position(), 1.0f); }

void PlaySound::PlayButtonSound() { playHere(buttonClickSound); }
void PlaySound::PlayCrashSound() { playHere(explosionSound); }
void PlaySound::PlaysplashSound() { playHere(splashSound); }
void PlaySound::PlayCollectSound() { playHere(collectSound); }
void PlaySound::PlayFuelGainSound() { playHere(Gain_fuel); }
void PlaySound::PlayBaloonGainSound() { playHere(Gain_baloon); }
void PlaySound::PlayFailedSound() { playHere(mission_failed); }
void PlaySound::PlayCompleteSound() { playHere(mission_complete); }

}  // namespace kerb::game
