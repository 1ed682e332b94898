#pragma once
#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// The sound service's two switches, background music and sound effects (1 = on, anything else = off),
// kept under "BackgroundSound" and "SFX". These are independent of the menu's "Sound" and "Music".
class MyAudioSettings : public Behaviour<MyAudioSettings> {
public:
    static constexpr const char* kType = "MyAudioSettings";

    // Class-wide, in the GameSession.
    static int& background() { return GameSession::current().background; }
    static int& soundEffects() { return GameSession::current().soundEffects; }

    // Loads the stored switches, with the listener muted meanwhile.
    void awake() override;

    // Each stores the opposite of its switch, flushes the store at once and returns the stored value.
    // The switch itself takes the new value only when the stored values are next loaded.
    static int ToggleSaveSoundEffectsSettings();
    static int ToggleSaveBackgroundSoundSettings();
};

}  // namespace kerb::game
