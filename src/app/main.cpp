#include <cstdio>

#include "platform/core/engine.h"

int main() {
    kerb::Engine engine;
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
    std::puts("kerbside: the engine runs headless; the game's scenes come next");
    return 0;
}
