#pragma once

namespace kerb {
class Engine;
}

namespace kerb::game {

// Hands the settings page's stored choices to the engine: the music and effects volumes, the text size,
// the controls (steering, tilt, bindings), and the picture (shadows, resolution, frame pacing, full screen). Called when the game starts, when a
// scene starts and whenever a setting changes; systems the engine lacks (no renderer headless) are skipped.
void applyPlayerSettings(Engine& engine);

// The text size steps of "TextSize", as a factor of each label's own size.
float textScaleFor(int textSize);

}  // namespace kerb::game
