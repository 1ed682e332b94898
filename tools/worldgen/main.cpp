// worldgen: writes the game's scenes and templates from the city plan.
//   worldgen --content content --out content
#include <cstdio>
#include <string>

#include "worldgen/world_generator.h"

// Exit codes are 2 for bad arguments, 1 when generation reports failure and 0 on success.
int main(int argc, char** argv) {
    std::string content = "content", out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without a value falls through to the usage message.
        if ((a == "--content" || a == "--out") && i + 1 < argc) {
            (a == "--content" ? content : out) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: worldgen [--content DIR] [--out DIR]\n");
            return 2;
        }
    }
    // Resolved after the loop, so --content sets the default output whichever order the options
    // come in.
    if (out.empty()) out = content;
    kerb::worldgen::Generated g = kerb::worldgen::generateWorld(content, out);
    std::printf("level  stops  route m  estimate s  limit s\n");
    // The table is printed before the ok() test, so a failed run still shows which levels do not
    // fit their limit.
    for (const auto& r : g.routes)
        std::printf("%5d  %5d  %7.0f  %10.1f  %7.0f%s\n", r.level, r.stops, double(r.length), double(r.estimate),
                    double(r.timeLimit), r.fits() ? "" : "  does not fit");
    for (const std::string& n : g.notes) std::printf("note: %s\n", n.c_str());
    for (const std::string& p : g.problems) std::fprintf(stderr, "worldgen: %s\n", p.c_str());
    if (!g.ok()) return 1;
    std::printf("worldgen: wrote %zu files under %s (gameplay scene: %zu objects, %zu navigation tiles)\n", g.files.size(),
                out.c_str(), g.gameplayObjects, g.navTiles);
    return 0;
}
