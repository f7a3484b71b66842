// Prints the number of triangles OpenCASCADE alone makes of a STEP file:
//   meshforge_mesh_checker FILE DEFLECTION

#include "ReferenceMesh.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE DEFLECTION\n", argv[0]);
        return 2;
    }
    const long triangles = meshforge_test::referenceTriangleCount(argv[1], std::strtod(argv[2], nullptr));
    if (triangles < 0)
        return 1;
    std::printf("%ld\n", triangles);
    return 0;
}
