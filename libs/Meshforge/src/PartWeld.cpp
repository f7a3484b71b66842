/*
 * Turns the loose triangle corners of a part's faces into shared vertices with smoothed normals,
 * and adds finished parts to the model's lists. weldPart first learns which faces touch, then
 * gives each corner an existing vertex of its own face, one of a neighbouring face, or a new one.
 * Both searches use hash maps over small cubic cells and confirm each candidate with an exact
 * comparison. Vertex numbers follow creation order, so the order of faces and corners decides the
 * result. appendPart then scales and renumbers the part for output.
 */
#include "PartMesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>

namespace meshforge {
namespace {

// Cells twice the tolerance wide: two points within the tolerance always lie
// in the same or in adjacent cells, whatever the rounding of the division.
constexpr double kCellSize = 2.0 * kWeldTolerance;
// Below the 64-bit signed maximum, so the cast in cellOf is defined and forEachNear can still step
// one cell beyond the edge without overflow.
constexpr double kCellLimit = 4.0e18;

std::int64_t cellOf(double coordinate)
{
    // Floor keeps the cells equally wide on both sides of zero: with cells of about 0.000002, a
    // coordinate of 0.000005 falls in cell 2 and -0.000001 in cell -1.
    const double cell = std::floor(coordinate / kCellSize);
    // Far-out or undefined coordinates share the edge cells; every candidate
    // is compared exactly afterwards, so this only costs time.
    if (!(cell > -kCellLimit))
        return static_cast<std::int64_t>(-kCellLimit);
    if (!(cell < kCellLimit))
        return static_cast<std::int64_t>(kCellLimit);
    return static_cast<std::int64_t>(cell);
}

// findNeighbours files all its points under owner 0, while weldPart files vertices under the face
// that made them, so a search for one face never meets another face's vertices.
struct CellKey {
    std::int64_t owner;   // a face number, or 0 where cells are shared
    std::int64_t x, y, z;
    bool operator==(const CellKey& o) const { return owner == o.owner && x == o.x && y == o.y && z == o.z; }
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::int64_t v : {k.owner, k.x, k.y, k.z}) {
            h ^= static_cast<std::uint64_t>(v);
            h *= 1099511628211ull;
            // Multiplication carries changes only towards the higher bits; this folds them back
            // into the lower ones. A collision costs time but no correctness, as the map still
            // compares whole keys.
            h ^= h >> 29;
        }
        return static_cast<std::size_t>(h);
    }
};

// The relation does not chain: of x values 0, 0.0000008 and 0.0000016, the middle one matches both
// others, yet they do not match each other. Which vertex a corner joins can thus depend on
// creation order.
bool samePoint(const Vec3& a, const Vec3& b)
{
    return std::abs(a.x - b.x) < kWeldTolerance && std::abs(a.y - b.y) < kWeldTolerance
        && std::abs(a.z - b.z) < kWeldTolerance;
}

CellKey keyOf(std::int64_t owner, const Vec3& p)
{
    return {owner, cellOf(p.x), cellOf(p.y), cellOf(p.z)};
}

// Calls visit(entry) for every entry stored in the 27 cells around p.
template <typename Map, typename Visit>
void forEachNear(const Map& map, std::int64_t owner, const Vec3& p, Visit visit)
{
    const CellKey centre = keyOf(owner, p);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = map.find(CellKey{owner, centre.x + dx, centre.y + dy, centre.z + dz});
                if (found == map.end())
                    continue;
                for (const auto& entry : found->second)
                    visit(entry);
            }
}

// Face i and a later face j are neighbours when they have the same
// orientation and share a vertex point. Each face's list holds its earlier
// neighbours in order, then its later ones in order.
std::vector<std::vector<std::uint32_t>> findNeighbours(const std::vector<FaceInput>& faces)
{
    struct PointEntry {
        std::uint32_t face;
        Vec3 point;
    };
    std::vector<std::vector<std::uint32_t>> neighbours(faces.size());
    std::unordered_map<CellKey, std::vector<PointEntry>, CellKeyHash> points;
    // Holds, for each face, the last face j that recorded it, so several shared points add a pair
    // only once. The starting value is no face's number.
    std::vector<std::uint32_t> seenBy(faces.size(), std::numeric_limits<std::uint32_t>::max());
    std::vector<std::uint32_t> earlier;
    for (std::uint32_t j = 0; j < faces.size(); ++j) {
        earlier.clear();
        for (const Vec3& p : faces[j].vertexPoints)
            forEachNear(points, 0, p, [&](const PointEntry& e) {
                if (seenBy[e.face] != j && faces[e.face].orientation == faces[j].orientation && samePoint(e.point, p)) {
                    seenBy[e.face] = j;
                    earlier.push_back(e.face);
                }
            });
        // Matches arrive in the order of the points and cells searched. Sorting gives the
        // ascending lists that weldPart's search order rests on: three like-oriented faces meeting
        // at one point get the lists {1,2}, {0,2} and {0,1}.
        std::sort(earlier.begin(), earlier.end());
        for (std::uint32_t i : earlier) {
            neighbours[i].push_back(j);
            neighbours[j].push_back(i);
        }
        // Added only after the search, so a face never finds itself.
        for (const Vec3& p : faces[j].vertexPoints)
            points[keyOf(0, p)].push_back({j, p});
    }
    return neighbours;
}

Vec3 normalisedSum(const Vec3& a, const Vec3& b)
{
    Vec3 s{a.x + b.x, a.y + b.y, a.z + b.z};
    const double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    // Opposite normals cancel to a zero sum, which is returned as it is instead of being divided
    // by zero.
    if (length != 0.0)
        s = {s.x / length, s.y / length, s.z / length};
    return s;
}

double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Values beyond the single-precision range are kept at its ends.
float toFloat(double value)
{
    // The clamp comes before the cast because converting a double outside the float range is
    // undefined.
    constexpr double top = std::numeric_limits<float>::max();
    return static_cast<float>(value > top ? top : (value < -top ? -top : value));
}

} // namespace

PartMesh weldPart(const std::vector<FaceInput>& faces)
{
    const auto neighbours = findNeighbours(faces);
    PartMesh part;
    // The vertices each face created, by cell, in creation order.
    std::unordered_map<CellKey, std::vector<std::uint32_t>, CellKeyHash> created;
    // Doubles as the start of the minimum search: every real number is below it, so `id < match`
    // accepts the first hit and then only lower ones.
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    for (std::size_t f = 0; f < faces.size(); ++f) {
        const FaceInput& face = faces[f];
        const auto owner = static_cast<std::int64_t>(f);
        for (std::size_t t = 0; t + 2 < face.corners.size(); t += 3) {
            const Vec3& p1 = face.corners[t];
            const Vec3& p2 = face.corners[t + 1];
            const Vec3& p3 = face.corners[t + 2];
            const Vec3 u{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
            const Vec3 v{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
            // The cross product of two edges follows the winding: corners (0,0,0), (1,0,0),
            // (0,1,0) give (0,0,1). The corners must therefore arrive already in output winding.
            Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            const double length = std::sqrt(dot(n, n));
            // A triangle without area has no normal to share or smooth, so it adds neither
            // vertices nor indices.
            if (length == 0.0)
                continue;
            n = {n.x / length, n.y / length, n.z / length};

            for (int c = 0; c < 3; ++c) {
                const Vec3& p = face.corners[t + c];
                // The first (lowest numbered) match of the face's own vertices.
                std::uint32_t match = none;
                // No normal test applies within a face, so its corners at one point share a vertex
                // even across a sharp bend.
                forEachNear(created, owner, p, [&](std::uint32_t id) {
                    if (id < match && samePoint(part.vertices[id].position, p))
                        match = id;
                });
                // The search stops at the first neighbour that offers a match; the lowest number
                // wins only within that neighbour.
                for (std::size_t k = 0; match == none && k < neighbours[f].size(); ++k)
                    forEachNear(created, neighbours[f][k], p, [&](std::uint32_t id) {
                        const WeldedVertex& w = part.vertices[id];
                        // The stored normal is the one smoothed so far. Against (0,0,1), a
                        // triangle normal of (0,0.28,0.96) gives 0.96 and joins, while (0,0.6,0.8)
                        // gives 0.8 and gets its own vertex.
                        if (id < match && samePoint(w.position, p) && dot(w.normal, n) > kSmoothNormalLimit)
                            match = id;
                    });
                if (match != none) {
                    WeldedVertex& w = part.vertices[match];
                    // Renormalising at each step gives later triangles more weight: (0,0,1) joined
                    // twice by (0,1,0) becomes about (0,0.71,0.71), then (0,0.92,0.38). Position
                    // and colour stay those of the corner that created the vertex.
                    w.normal = normalisedSum(w.normal, n);
                }
                else {
                    match = static_cast<std::uint32_t>(part.vertices.size());
                    part.vertices.push_back({p, n, face.colour});
                    created[keyOf(owner, p)].push_back(match);
                }
                part.indices.push_back(match);
            }
        }
    }
    return part;
}

bool appendPart(const PartMesh& part, ModelLists& lists)
{
    // The file's counts and offsets are signed 32-bit: 20 + 4 * count must fit.
    constexpr std::size_t limit = (static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 20) / 4;
    const std::size_t base = lists.values.size() / kValuesPerVertex;
    // Both sums are checked before anything is added, which is what leaves the lists unchanged on
    // failure.
    if (lists.indices.size() + part.indices.size() > limit
        || lists.values.size() + part.vertices.size() * kValuesPerVertex > limit)
        return false;
    lists.indices.reserve(lists.indices.size() + part.indices.size());
    for (std::uint32_t index : part.indices)
        lists.indices.push_back(static_cast<std::uint32_t>(base + index));
    lists.values.reserve(lists.values.size() + part.vertices.size() * kValuesPerVertex);
    for (const WeldedVertex& w : part.vertices) {
        Vec3 n = w.normal;
        const double length = std::sqrt(dot(n, n));
        if (length != 0.0)
            n = {n.x / length, n.y / length, n.z / length};
        // Only the position is scaled, so 25 mm becomes about 0.025. The order of position, normal
        // and colour is the layout of every vertex handed out.
        const double values[kValuesPerVertex] = {w.position.x * kMillimetresToMetres, w.position.y * kMillimetresToMetres,
                                                 w.position.z * kMillimetresToMetres, n.x, n.y, n.z,
                                                 w.colour.r, w.colour.g, w.colour.b};
        for (double value : values)
            lists.values.push_back(toFloat(value));
    }
    return true;
}

} // namespace meshforge
