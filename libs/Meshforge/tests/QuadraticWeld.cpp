/*
 * Welds triangle corners into shared, smoothed vertices by exhaustive comparison. A first pass
 * pairs faces of equal orientation that have a vertex point in common; a second walks the faces in
 * order and looks for each corner among the vertices its own face created, then among those of its
 * neighbours. The first match found wins, so the order of both passes decides the indices, normals
 * and colours that come out.
 */
#include "QuadraticWeld.h"

#include <cmath>

namespace meshforge_test {

using meshforge::FaceInput;
using meshforge::PartMesh;
using meshforge::Vec3;

namespace {

bool near(const Vec3& a, const Vec3& b)
{
    // Strict and per axis: points exactly one tolerance apart on an axis do not match. Nearness is
    // not transitive, which is why search order matters.
    const double t = meshforge::kWeldTolerance;
    return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
}

Vec3 unitOrSame(Vec3 v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero, as when two opposite
    // normals are summed.
    return length == 0.0 ? v : Vec3{v.x / length, v.y / length, v.z / length};
}

} // namespace

PartMesh weldPartQuadratic(const std::vector<FaceInput>& faces)
{
    // Neighbourhood: each face against every earlier one.
    std::vector<std::vector<std::size_t>> neighbours(faces.size());
    // Each neighbour list ends up ascending: face f gains its earlier neighbours while j is f, and
    // later ones as j moves on.
    for (std::size_t j = 0; j < faces.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) {
            if (faces[i].orientation != faces[j].orientation)
                continue;
            bool shared = false;
            for (const Vec3& a : faces[i].vertexPoints)
                for (const Vec3& b : faces[j].vertexPoints)
                    shared = shared || near(a, b);
            if (shared) {
                neighbours[i].push_back(j);
                neighbours[j].push_back(i);
            }
        }

    PartMesh part;
    std::vector<std::vector<std::uint32_t>> createdBy(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& corners = faces[f].corners;
        for (std::size_t t = 0; t + 3 <= corners.size(); t += 3) {
            const Vec3 &p1 = corners[t], &p2 = corners[t + 1], &p3 = corners[t + 2];
            const Vec3 a{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
            const Vec3 b{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
            const Vec3 cross{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
            // A triangle without area has no normal, so it adds neither vertices nor indices.
            if (std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z) == 0.0)
                continue;
            const Vec3 n = unitOrSame(cross);
            for (std::size_t c = 0; c < 3; ++c) {
                const Vec3& p = corners[t + c];
                long chosen = -1;
                // Within a face position alone decides; the normals are not compared.
                for (std::uint32_t id : createdBy[f])
                    if (near(part.vertices[id].position, p)) {
                        chosen = id;
                        break;
                    }
                // Neighbours after f have created nothing yet, so only earlier faces can supply a
                // vertex here, and only if its normal so far is close enough to this triangle's.
                for (std::size_t k = 0; chosen < 0 && k < neighbours[f].size(); ++k)
                    for (std::uint32_t id : createdBy[neighbours[f][k]]) {
                        const Vec3& m = part.vertices[id].normal;
                        if (near(part.vertices[id].position, p) && m.x * n.x + m.y * n.y + m.z * n.z > meshforge::kSmoothNormalLimit) {
                            chosen = id;
                            break;
                        }
                    }
                if (chosen >= 0) {
                    Vec3& m = part.vertices[chosen].normal;
                    // The sum is normalised at every weld, so later triangles weigh more: after
                    // two merges, the third normal counts as much as the first two together.
                    m = unitOrSame({m.x + n.x, m.y + n.y, m.z + n.z});
                }
                else {
                    chosen = static_cast<long>(part.vertices.size());
                    part.vertices.push_back({p, n, faces[f].colour});
                    // Listed under the creating face only. A face that welds onto a neighbour's
                    // vertex does not adopt it, so its next corner there must pass the normal test
                    // again.
                    createdBy[f].push_back(static_cast<std::uint32_t>(chosen));
                }
                part.indices.push_back(static_cast<std::uint32_t>(chosen));
            }
        }
    }
    return part;
}

} // namespace meshforge_test
