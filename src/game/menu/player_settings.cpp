/*
 * Reads the player's stored choices and pushes them into the audio, interface, input and display
 * systems. Each call applies the whole set again, so it can be repeated after any change, and
 * without a preference store it does nothing.
 */
#include "game/menu/player_settings.h"

#include <algorithm>
#include <array>

#include "game/level/pref_keys.h"
#include "game/menu/control_settings.h"
#include "game/menu/preferences.h"
#include "game/menu/settings_rows.h"
#include "platform/audio/audio_system.h"
#include "platform/render/display_settings.h"
#include "platform/ui/ui_system.h"

namespace kerb::game {
namespace {

constexpr std::array<float, 3> kTextScales = {1.0f, 1.25f, 1.5f};
// "FrameCap": paced by the display, 30 or 60 frames a second, or as fast as the machine goes.
constexpr std::array<int, 4> kFrameCaps = {0, 30, 60, 0};

}  // namespace

// Out-of-range sizes take the nearest step: -2 gives 1.0 and 7 gives 1.5.
float textScaleFor(int textSize) { return kTextScales[size_t(std::clamp(textSize, 0, int(kTextScales.size()) - 1))]; }

void applyPlayerSettings(Engine& engine) {
    const PreferenceStore* store = engine.system<PreferenceStore>();
    if (!store) return;
    auto value = [&](std::string_view key) { return settingValue(*store, key); };
    AudioSystem::setMusicVolume(float(value(PrefKeys::MusicVolume)) / 100.0f);
    AudioSystem::setEffectsVolume(float(value(PrefKeys::EffectsVolume)) / 100.0f);
    if (UiSystem* ui = engine.system<UiSystem>()) ui->setTextScale(textScaleFor(value(PrefKeys::TextSize)));
    if (InputSystem* input = engine.system<InputSystem>()) applyControlSettings(*store, *input);
    if (DisplaySettings* display = engine.system<DisplaySettings>()) {
        RenderQuality& q = display->quality;
        q.shadows = value(PrefKeys::Shadows) != 0;
        // A percentage held to 50..100, so a stored 30 renders at 0.5 and 75 at 0.75.
        q.resolutionScale = float(std::clamp(value(PrefKeys::ResolutionScale), 50, 100)) / 100.0f;
        const int cap = std::clamp(value(PrefKeys::FrameCap), 0, int(kFrameCaps.size()) - 1);
        // Choices 0 and 3 both have a frame cap of 0; vsync, on for choice 0 alone, tells them
        // apart.
        q.vsync = cap == 0;
        q.frameCap = kFrameCaps[size_t(cap)];
        q.fullscreen = value(PrefKeys::FullScreen) != 0;
        // The display's own flag wins: the player can turn low detail on, but not off while that
        // flag is set.
        q.lowDetail = display->lowDetailAlways || value(PrefKeys::LowDetail) != 0;
    }
}

}  // namespace kerb::game
