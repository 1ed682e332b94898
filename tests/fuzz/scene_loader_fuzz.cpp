// libFuzzer entry for the scene loader (built with clang and KERB_FUZZ=ON).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/scene_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string broken = kerb::test::loadFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size)).broken;
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
