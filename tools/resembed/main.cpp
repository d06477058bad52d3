// resembed SOURCE_FOLDER ARCHIVE: packs every file below the folder into a
// resource archive, named by its path relative to the folder.
#include "resembed/ResEmbed.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: resembed SOURCE_FOLDER ARCHIVE\n");
        return 2;
    }
    std::string error;
    if (!ResEmbed::PackFolder(argv[1], argv[2], error)) {
        std::fprintf(stderr, "resembed: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
