/*
 * Finds out how long a sound file lasts without playing it, choosing the reader by the file's
 * ending, which must be lower case. Ogg files are not decoded, as two numbers from their pages are
 * enough; WAV files are loaded by SDL and measured by their size in bytes. A file that cannot be
 * read or understood gives no length.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/file_layer.h"

namespace kerb {
namespace {

// Built up from the highest byte down, so the host's byte order does not matter: 44 AC 00 00 gives
// 0xAC44, which is 44100.
uint64_t littleEndian(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Ogg Vorbis: the sample rate sits in the identification header on the first page, and the last page's
// granule position is the number of samples in the stream.
std::optional<float> oggLength(const std::string& path) {
    auto file = FileLayer::read(path);
    if (!file) return std::nullopt;
    std::vector<unsigned char> d(file->begin(), file->end());
    auto isPage = [&](size_t at) { return at + 27 <= d.size() && std::string_view((const char*)&d[at], 4) == "OggS"; };
    if (!isPage(0)) return std::nullopt;
    size_t packet = 27 + size_t(d[26]);  // after the segment table
    if (packet + 16 > d.size() || d[packet] != 1 || std::string_view((const char*)&d[packet + 1], 6) != "vorbis")
        return std::nullopt;
    uint64_t rate = littleEndian(&d[packet + 12], 4);
    // Searches backwards from the last offset where a page header fits. isPage(0) has shown there
    // are at least 27 bytes, so the subtraction cannot wrap. 441000 samples at a rate of 44100
    // give 10 seconds.
    for (size_t at = d.size() - 27 + 1; at-- > 0;) {
        if (!isPage(at)) continue;
        uint64_t samples = littleEndian(&d[at + 6], 8);
        if (samples == ~uint64_t(0)) continue;  // a page on which no packet ends
        if (rate == 0) return std::nullopt;
        return float(double(samples) / double(rate));
    }
    return std::nullopt;
}

std::optional<float> wavLength(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    auto file = FileLayer::read(path);
    if (!file || !SDL_LoadWAV_RW(SDL_RWFromConstMem(file->data(), int(file->size())), 1, &wav, &buffer, &bytes))
        return std::nullopt;
    SDL_FreeWAV(buffer);
    // A 16-bit stereo frame takes 4 bytes, so 176400 bytes at 44100 Hz last one second.
    double frameBytes = double(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (frameBytes <= 0.0 || wav.freq <= 0) return std::nullopt;
    return float(double(bytes) / frameBytes / wav.freq);
}

bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::optional<float> AudioClip::readLength(const std::string& path) {
    if (endsWith(path, ".ogg")) return oggLength(path);
    if (endsWith(path, ".wav")) return wavLength(path);
    return std::nullopt;
}

}  // namespace kerb
