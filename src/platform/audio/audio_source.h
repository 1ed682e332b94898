#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// Plays a clip on its object. Enabling it with `playOnAwake` set plays its clip; disabling it (or
// deactivating its object) stops everything it plays. Without an AudioSystem in the engine it stays
// silent and reports nothing playing.
class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr const char* kType = "AudioSource";
    static void describe(Describe<AudioSource>& d);

    AssetRef clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; the silent model honours it, SDL2_mixer plays at rate 1
    float pan = 0.0f;     // -1 left .. 1 right, for its clip and its one-shots
    bool loop = false;
    bool playOnAwake = true;
    bool music = false;  // follows the music volume instead of the effects volume

    // Plays the clip from the start; on a paused source, resumes instead. Does nothing while the
    // source is disabled or inactive.
    void play();
    // Holds the clip and the one-shots where they are; play() resumes.
    void pause();
    // Stops the clip and the one-shots.
    void stop();
    // The own clip plays and is not paused (one-shots do not count).
    bool isPlaying() const;
    // Seconds into the own clip, 0 when it does not play.
    float time() const;
    // Plays `oneShot` once on top of whatever the source plays, at volume x volumeScale.
    void playOneShot(const AssetRef& oneShot, float volumeScale = 1.0f);
    int oneShotsPlaying() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace kerb
