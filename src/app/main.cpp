#include <cstdio>

#include "app/command_line.h"
#include "platform/core/engine.h"
#include "platform/core/headless_runner.h"

int main(int argc, char** argv) {
    kerb::app::ParseResult parsed = kerb::app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    kerb::Engine engine;
    engine.random().setSeed(parsed.options->seed);
    long frames = kerb::HeadlessRunner(engine).run({}, 1.0);
    std::printf("kerbside: ran %ld headless frames of an empty scene; the game's scenes come next\n", frames);
    return 0;
}
