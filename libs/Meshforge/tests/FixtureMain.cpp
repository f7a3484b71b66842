// Writes the converter's STEP fixtures:
//   meshforge_step_fixtures FOLDER          cube.stp cylinder.stp assembly.stp faceless.stp
//   meshforge_step_fixtures --prism N PATH  one solid of N faces

#include "StepFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace meshforge_test;
    if (argc == 4 && std::string(argv[1]) == "--prism")
        return writePrism(argv[3], std::atoi(argv[2])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | --prism FACES PATH\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = writeCube(folder + "/cube.stp") && writeCylinder(folder + "/cylinder.stp")
                      && writeAssembly(folder + "/assembly.stp") && writeFaceless(folder + "/faceless.stp");
    return written ? 0 : 1;
}
