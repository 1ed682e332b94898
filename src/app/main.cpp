#include <cstdio>
#include <iostream>

#include "app/command_line.h"
#include "app/game.h"
#include "platform/content/content_check.h"

using kerb::app::Options;

int main(int argc, char** argv) {
    kerb::app::ParseResult parsed = kerb::app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const Options& o = *parsed.options;
    std::filesystem::path content =
        o.contentDir.empty() ? kerb::app::Game::defaultContentDir() : std::filesystem::path(o.contentDir);

    if (o.mode == Options::Mode::CheckContent) {
        kerb::app::Game::registerComponentTypes();
        return kerb::runContentCheck(content.string(), std::cout);
    }

    kerb::app::Game::Config config{content, o.dataDir, o.mode != Options::Mode::Window, o.seed};
    std::unique_ptr<kerb::app::Game> game = kerb::app::Game::create(config, std::cerr);
    if (!game) return 2;
    std::fprintf(stderr, "kerbside: this mode is still being built\n");
    return 2;
}
