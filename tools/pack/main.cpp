// pack_content FOLDER FILE: packs every file under FOLDER into the content pack FILE, which the game
// reads in place of the folder (`kerbside --content FILE`; the browser build carries its content so).
#include <cstdio>
#include <string>

#include "platform/core/file_layer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_content FOLDER FILE\n");
        return 2;
    }
    std::string error;
    if (!kerb::FileLayer::writePack(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "pack_content: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
