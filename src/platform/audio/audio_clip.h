#pragma once
#include <optional>
#include <string>

namespace kerb {

// A sound by name, as scenes name it: content/sounds/<name>.ogg or .wav. The length is read from the
// file so that every backend, the silent one too, knows when a sound ends.
struct AudioClip {
    std::string name;
    std::string path;      // empty for a clip known by name and length only (no samples)
    float length = 0.0f;   // seconds
    int backendId = -1;    // the backend's samples, -1 when it has none

    // Reads the length of a WAV or Ogg Vorbis file; nothing when the file is missing or not one of those.
    static std::optional<float> readLength(const std::string& path);
};

}  // namespace kerb
