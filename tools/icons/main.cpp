// Writes the desktop icons, kerbside.png (256 pixels square) and kerbside.svg, from the drawing the
// window's icon is made of: make_icons OUT_FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/render/window_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUT_FOLDER\n");
        return 2;
    }
    std::string out = argv[1], error;
    if (!kerb::makeWindowIcon(256).savePng(out + "/kerbside.png", &error)) {
        std::fprintf(stderr, "make_icons: %s\n", error.c_str());
        return 1;
    }
    std::ofstream svg(out + "/kerbside.svg");
    svg << kerb::windowIconSvg();
    if (!svg.flush()) {
        std::fprintf(stderr, "make_icons: cannot write %s/kerbside.svg\n", out.c_str());
        return 1;
    }
    return 0;
}
