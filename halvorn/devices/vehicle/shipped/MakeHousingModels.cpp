// Writes the sonar housings the program ships into "<folder>/models": the
// vehicle panel lists them for a vehicle's imaging sonar and the 3-D sonar
// draws its own. The makers' meshes are not ours to ship, so each housing is
// a plain capped cylinder of a typical head's size, its axis along the
// model's z (the vehicle's forward axis), in the housing grey.

#include "devicesettings/VellmoraModel.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr float kRadius = 0.06f;   // metres, as the converter writes them
constexpr float kLength = 0.16f;
constexpr int kSides = 48;
constexpr float kGrey[3] = {0.22f, 0.23f, 0.25f};

void addVertex(devset::VellmoraModel& m, float x, float y, float z, float nx, float ny, float nz)
{
    for (float v : {x, y, z, nx, ny, nz, kGrey[0], kGrey[1], kGrey[2]})
        m.vertices.push_back(v);
}

std::uint32_t vertexCount(const devset::VellmoraModel& m)
{
    return std::uint32_t(m.vertices.size() / devset::VellmoraModel::kElementsPerVertex);
}

devset::VellmoraModel cylinder()
{
    devset::VellmoraModel m;
    const float pi = std::acos(-1.0f);
    const float half = kLength / 2.0f;
    // The side: two rings sharing their normals, so it shades round.
    const std::uint32_t side = vertexCount(m);
    for (int i = 0; i <= kSides; ++i) {
        const float a = 2.0f * pi * float(i) / float(kSides);
        const float c = std::cos(a);
        const float s = std::sin(a);
        addVertex(m, kRadius * c, kRadius * s, -half, c, s, 0.0f);
        addVertex(m, kRadius * c, kRadius * s, half, c, s, 0.0f);
    }
    for (std::uint32_t i = 0; i < std::uint32_t(kSides); ++i) {
        const std::uint32_t a = side + 2 * i;
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    // The two caps, each a fan about its centre with its own flat normal.
    for (const float z : {-half, half}) {
        const float n = z < 0.0f ? -1.0f : 1.0f;
        const std::uint32_t centre = vertexCount(m);
        addVertex(m, 0.0f, 0.0f, z, 0.0f, 0.0f, n);
        for (int i = 0; i <= kSides; ++i) {
            const float a = 2.0f * pi * float(i) / float(kSides);
            addVertex(m, kRadius * std::cos(a), kRadius * std::sin(a), z, 0.0f, 0.0f, n);
        }
        for (std::uint32_t i = 0; i < std::uint32_t(kSides); ++i) {
            const std::uint32_t a = centre + 1 + i;
            if (n > 0.0f)
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
            else
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/models/";
    const devset::VellmoraModel housing = cylinder();
    for (const char* name : {"Lumora R130", "Lumora R140", "Lumora R160", "Lumora R161", "Lumora R210",
                             "Lumora R261", "ZephalLumora"}) {
        const std::string path = folder + name + ".vlm";
        if (!housing.saveFile(path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
