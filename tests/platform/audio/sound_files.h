#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kerb::test {

// A sounds folder of its own per test, removed afterwards.
class SoundsDir {
public:
    SoundsDir() : path_(std::filesystem::temp_directory_path() / ("kerb-sounds-" + std::to_string(getpid()) + "-" + std::to_string(counter()++))) {
        std::filesystem::create_directories(path_);
    }
    ~SoundsDir() { std::filesystem::remove_all(path_); }
    std::string path() const { return path_.string(); }

    // Silence as 8-bit mono PCM at 8 kHz.
    void writeWav(const std::string& name, float seconds) const {
        uint32_t samples = uint32_t(seconds * 8000);
        std::ofstream f(path_ / (name + ".wav"), std::ios::binary);
        f << "RIFF";
        le(f, 36 + samples, 4);
        f << "WAVEfmt ";
        le(f, 16, 4), le(f, 1, 2), le(f, 1, 2), le(f, 8000, 4), le(f, 8000, 4), le(f, 1, 2), le(f, 8, 2);
        f << "data";
        le(f, samples, 4);
        f << std::string(samples, char(128));
    }

    // The two pages a length is read from: the identification header (sample rate) and a last page whose
    // granule position is the sample count.
    void writeOgg(const std::string& name, uint32_t rate, uint64_t samples) const {
        std::ofstream f(path_ / (name + ".ogg"), std::ios::binary);
        page(f, 0, 30);
        f << char(1) << "vorbis";
        le(f, 0, 4), le(f, 2, 1), le(f, rate, 4), le(f, 0, 12), le(f, 0xb8, 1), le(f, 1, 1);
        page(f, samples, 4);
        f << "data";
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    static void le(std::ofstream& f, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.put(i < 8 ? char((v >> (8 * i)) & 0xff) : char(0));
    }
    static void page(std::ofstream& f, uint64_t granule, int bodyBytes) {
        f << "OggS";
        le(f, 0, 2);
        le(f, granule, 8);
        le(f, 1, 4), le(f, 0, 4), le(f, 0, 4);  // serial, sequence, checksum (not read)
        le(f, 1, 1), le(f, uint64_t(bodyBytes), 1);
    }
    std::filesystem::path path_;
};

}  // namespace kerb::test
