/*
 * Generates the geometry of the scene's shapes as plain arrays, without OpenGL. The builders
 * append vertices through addVertex and index them as triangles and as line pairs; where faces
 * need their own normals, vertices are repeated instead of shared. Cone, cylinder and frustum are
 * modelled along Y, shifted by offsetY and then turned by remapOrientation, in that order.
 * Triangles are wound counter-clockwise seen from outside, in agreement with their normals. The
 * extra floats per vertex carry a colour, a colour index or texture coordinates, depending on the
 * shape.
 */
#include "opengl/scene/MeshArrays.h"

#include <cmath>

namespace opengl {

namespace {

constexpr float kDegToRad = 0.017453292f;

// Turns the modelling axis +Y onto the wanted axis: (0, 1, 0) becomes (1, 0, 0) for X and (0, 0,
// 1) for Z. Both cases are pure rotations, so the triangle winding stays valid; a plain swap of
// two components would mirror the shape.
QVector3D remap(const QVector3D& v, MeshAxis axis)
{
    switch (axis) {
    case MeshAxis::X:
        return QVector3D(v.y(), -v.x(), v.z());
    case MeshAxis::Z:
        return QVector3D(v.x(), -v.z(), v.y());
    case MeshAxis::Y:
        break;
    }
    return v;
}

void remapArray(std::vector<float>& values, MeshAxis axis)
{
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        const QVector3D v = remap(QVector3D(values[i], values[i + 1], values[i + 2]), axis);
        values[i] = v.x();
        values[i + 1] = v.y();
        values[i + 2] = v.z();
    }
}

void addLine(MeshArrays& a, std::uint32_t from, std::uint32_t to)
{
    a.lines.push_back(from);
    a.lines.push_back(to);
}

void addTriangle(MeshArrays& a, std::uint32_t p, std::uint32_t q, std::uint32_t r)
{
    a.triangles.push_back(p);
    a.triangles.push_back(q);
    a.triangles.push_back(r);
}

// A centre and n rim points of one cylinder cap; the centre's index.
std::uint32_t addCapVertices(MeshArrays& a, const std::vector<QVector3D>& circle, unsigned n, float y, float radius,
                             float normalY, float index)
{
    const auto centre = static_cast<std::uint32_t>(a.vertexCount());
    const QVector3D normal(0.0f, normalY, 0.0f);
    a.addVertex(QVector3D(0.0f, y, 0.0f), normal, {index});
    // The rim repeats positions of the side wall because a cap needs its own vertical normal. The
    // circle's closing point is left out, as addCapTriangles wraps round by index.
    for (unsigned j = 0; j < n; ++j)
        a.addVertex(QVector3D(circle[j].x() * radius, y, circle[j].z() * radius), normal, {index});
    return centre;
}

// The last triangle closes back to the first rim vertex.
void addCapTriangles(MeshArrays& a, std::uint32_t centre, unsigned n, bool base)
{
    // Circle points run counter-clockwise seen from above, so (centre, k, k + 1) faces up and the
    // base reverses the last two. For n = 3 and centre 12 the top gets (12, 13, 14), (12, 14, 15)
    // and (12, 15, 13).
    for (unsigned i = 0; i < n; ++i) {
        const std::uint32_t k = centre + 1 + i;
        const bool last = i + 1 == n;
        if (base)
            last ? addTriangle(a, centre, centre + 1, k) : addTriangle(a, centre, k + 1, k);
        else
            last ? addTriangle(a, centre, k, centre + 1) : addTriangle(a, centre, k, k + 1);
    }
}

} // namespace

// The caller passes exactly extraComponents extra values. A different number would shift the
// extras of the vertices that follow, since interleaved finds them by multiplication.
void MeshArrays::addVertex(const QVector3D& p, const QVector3D& n, std::initializer_list<float> extra)
{
    positions.insert(positions.end(), {p.x(), p.y(), p.z()});
    normals.insert(normals.end(), {n.x(), n.y(), n.z()});
    extras.insert(extras.end(), extra);
}

// Swapping with empty vectors gives the memory back, which clear() on a vector need not do.
// extraComponents is left alone, and buildIcosphere depends on that between levels.
void MeshArrays::clear()
{
    std::vector<float>().swap(positions);
    std::vector<float>().swap(normals);
    std::vector<float>().swap(extras);
    std::vector<std::uint32_t>().swap(triangles);
    std::vector<std::uint32_t>().swap(lines);
}

// v counts vertices, not floats, and is not checked; it must be below vertexCount().
QVector3D MeshArrays::position(std::size_t v) const
{
    return QVector3D(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
}

QVector3D MeshArrays::normal(std::size_t v) const
{
    return QVector3D(normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]);
}

// Writes position, normal and extras vertex by vertex. With one extra float, vertex 2 starts at
// float 14 of the result.
std::vector<float> MeshArrays::interleaved() const
{
    const std::size_t count = vertexCount();
    const auto extra = static_cast<std::size_t>(extraComponents);
    std::vector<float> out;
    out.reserve(count * (6 + extra));
    for (std::size_t v = 0; v < count; ++v) {
        out.insert(out.end(), positions.begin() + 3 * v, positions.begin() + 3 * v + 3);
        out.insert(out.end(), normals.begin() + 3 * v, normals.begin() + 3 * v + 3);
        out.insert(out.end(), extras.begin() + extra * v, extras.begin() + extra * v + extra);
    }
    return out;
}

// Empty index lists pass. The line list is tested as well because it is drawn from the same
// vertices.
bool MeshArrays::indicesInRange() const
{
    const std::size_t count = vertexCount();
    for (const auto* list : {&triangles, &lines})
        for (std::uint32_t index : *list)
            if (index >= count)
                return false;
    return true;
}

// Returns sectorCount + 1 points, the last repeating the first, so callers can read point j + 1
// for every sector. Four sectors give (1, 0, 0), (0, 0, -1), (-1, 0, 0), (0, 0, 1) and (1, 0, 0)
// again, up to rounding. The count must not be zero, as it is a divisor.
std::vector<QVector3D> unitCircle(unsigned sectorCount)
{
    std::vector<QVector3D> points;
    const float step = 360.0f / static_cast<float>(sectorCount);
    for (unsigned i = 0; i <= sectorCount; ++i) {
        const float angle = static_cast<float>(i) * step * kDegToRad;
        points.emplace_back(std::cos(angle), 0.0f, std::sin(-angle));
    }
    return points;
}

// Points out of the side from which p, q, r appear counter-clockwise. Triangles with almost no
// area get a zero vector, which avoids a division by a length near zero.
QVector3D computeFaceNormal(const QVector3D& p, const QVector3D& q, const QVector3D& r)
{
    const QVector3D n = QVector3D::crossProduct(q - p, r - p);
    const float length = n.length();
    return length > 0.000001f ? n / length : QVector3D();
}

// Normals turn together with the positions; they need no other treatment because the mapping is a
// rotation.
void remapOrientation(MeshArrays& arrays, MeshAxis axis)
{
    remapArray(arrays.positions, axis);
    remapArray(arrays.normals, axis);
}

// Starts at index 1 and steps by 3 to reach the Y values. Normals are directions and do not move.
void offsetY(MeshArrays& arrays, float offset)
{
    for (std::size_t i = 1; i < arrays.positions.size(); i += 3)
        arrays.positions[i] += offset;
}

// An open cone with its apex at the origin and its rim at y = -height. Each sector has three
// vertices of its own, so n sectors give 3n vertices and flat shading; no base disc is made.
MeshArrays buildCone(const ConeParams& p)
{
    MeshArrays a;
    a.extraComponents = 4;
    const unsigned n = std::max(3u, p.sectorCount);
    const std::vector<QVector3D> circle = unitCircle(n);
    const float r = p.red / 255.0f, g = p.green / 255.0f, b = p.blue / 255.0f;
    // Alpha is interpolated from 0.8 at the apex, so shading makes the cone fade out towards the
    // rim.
    const float rimAlpha = p.shade ? 0.0f : 0.8f;
    const QVector3D apex;
    for (unsigned j = 0; j < n; ++j) {
        const QVector3D b0(circle[j].x() * p.radius, -p.height, circle[j].z() * p.radius);
        const QVector3D b1(circle[j + 1].x() * p.radius, -p.height, circle[j + 1].z() * p.radius);
        const QVector3D normal = computeFaceNormal(apex, b0, b1);
        const auto k = static_cast<std::uint32_t>(a.vertexCount());
        a.addVertex(apex, normal, {r, g, b, 0.8f});
        a.addVertex(b0, normal, {r, g, b, rimAlpha});
        a.addVertex(b1, normal, {r, g, b, rimAlpha});
        addTriangle(a, k, k + 1, k + 2);
        // Just the rim segment is outlined; the edges up to the apex have no lines.
        addLine(a, k + 1, k + 2);
    }
    // The shift comes before the turn, so it acts along the chosen axis: offset 2 with orientation
    // X moves the apex to (0, 2, 0) and then to (2, 0, 0).
    offsetY(a, p.offset);
    remapOrientation(a, p.orientation);
    return a;
}

// A cylinder or truncated cone centred on the origin, with caps. The smooth form shares side
// vertices between neighbouring quads, while the flat form gives each quad four vertices and one
// normal.
MeshArrays buildCylinder(CylinderParams p)
{
    MeshArrays a;
    a.extraComponents = 1;
    const unsigned n = std::max(3u, p.sectorCount);
    // At least one stack is needed, because s divides the height below.
    const unsigned s = std::max(1u, p.stackCount);
    const std::vector<QVector3D> circle = unitCircle(n);
    const float index = p.faceColourIndex;
    const float half = p.height / 2.0f;

    // Ring 0 is the base and ring s the top. Each ring has n + 1 points, the last closing the
    // circle, with the radius running linearly between the two ends.
    std::vector<std::vector<QVector3D>> rings(s + 1);
    for (unsigned i = 0; i <= s; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(s);
        const float y = -half + t * p.height;
        const float radius = p.baseRadius + t * (p.topRadius - p.baseRadius);
        for (unsigned j = 0; j <= n; ++j)
            rings[i].emplace_back(circle[j].x() * radius, y, circle[j].z() * radius);
    }

    if (p.smooth) {
        // Tilts the side normal by the slope of the wall. Equal radii give angle 0 and a
        // horizontal normal; base 1, top 0 and height 1 give 45 degrees, so the normal is 0.707
        // outwards and 0.707 up.
        const float alpha = std::atan2(p.baseRadius - p.topRadius, p.height);
        const float x0 = std::cos(alpha), y0 = std::sin(alpha);
        for (unsigned i = 0; i <= s; ++i)
            for (unsigned j = 0; j <= n; ++j)
                a.addVertex(rings[i][j], QVector3D(circle[j].x() * x0, y0, circle[j].z() * x0), {index});
        // The caps follow the side vertices, whose indices below are computed from 0. With n = 3
        // and s = 1 the side takes 0 to 7, the base centre is 8 and the top centre 12.
        const std::uint32_t baseCentre = addCapVertices(a, circle, n, -half, p.baseRadius, -1.0f, index);
        const std::uint32_t topCentre = addCapVertices(a, circle, n, half, p.topRadius, 1.0f, index);
        for (unsigned i = 0; i < s; ++i) {
            // k1 walks along ring i and k2 along the ring above it; a ring holds n + 1 vertices,
            // so k2 stays n + 1 ahead.
            std::uint32_t k1 = i * (n + 1);
            std::uint32_t k2 = k1 + n + 1;
            for (unsigned j = 0; j < n; ++j, ++k1, ++k2) {
                addTriangle(a, k1, k1 + 1, k2);
                addTriangle(a, k2, k1 + 1, k2 + 1);
                addLine(a, k1, k2);
                addLine(a, k2, k2 + 1);
                // Each stack draws its upper ring, so the lowest ring is missing from that pattern
                // and is added once here.
                if (i == 0)
                    addLine(a, k1, k1 + 1);
            }
        }
        addCapTriangles(a, baseCentre, n, true);
        addCapTriangles(a, topCentre, n, false);
    } else {
        // k is the first of four vertices of the current quad: lower, upper, next lower, next
        // upper.
        std::uint32_t k = 0;
        for (unsigned i = 0; i < s; ++i) {
            for (unsigned j = 0; j < n; ++j, k += 4) {
                const QVector3D& pa = rings[i][j];
                const QVector3D& pb = rings[i + 1][j];
                const QVector3D& pc = rings[i][j + 1];
                const QVector3D& pd = rings[i + 1][j + 1];
                // The order pa, pc, pb is the same as in the first triangle below, which makes the
                // normal point outwards.
                const QVector3D normal = computeFaceNormal(pa, pc, pb);
                for (const QVector3D* v : {&pa, &pb, &pc, &pd})
                    a.addVertex(*v, normal, {index});
                addTriangle(a, k, k + 2, k + 1);
                addTriangle(a, k + 1, k + 2, k + 3);
                addLine(a, k, k + 1);
                addLine(a, k + 1, k + 3);
                if (i == 0)
                    addLine(a, k, k + 2);
            }
        }
        // The inner call appends the cap's vertices and returns their centre before the outer call
        // adds the triangles.
        addCapTriangles(a, addCapVertices(a, circle, n, -half, p.baseRadius, -1.0f, index), n, true);
        addCapTriangles(a, addCapVertices(a, circle, n, half, p.topRadius, 1.0f, index), n, false);
    }
    offsetY(a, p.offset);
    remapOrientation(a, p.orientation);
    return a;
}

// A ring in the horizontal plane with a gap around +Z and flat discs closing its two ends. There
// are 37 x 37 = 1369 tube vertices, then 37 for each disc, so the disc centres are 1369 and 1406.
MeshArrays buildTorus()
{
    constexpr float tube = 0.08f;
    constexpr float ring = 1.5f;
    // Degrees left open on either side of +Z: the sweep goes from 10 to 350, in 36 steps of 340 /
    // 36 = 9.44 degrees.
    constexpr float opening = 10.0f;
    constexpr unsigned n = 36;
    MeshArrays a;
    std::vector<QVector3D> circle, circleNormals;
    for (unsigned i = 0; i <= n; ++i) {
        // The 10 degrees are 360 / n for n = 36, so the two have to change together.
        const float angle = static_cast<float>(i) * 10.0f * kDegToRad;
        circle.emplace_back(0.0f, tube * std::sin(angle), ring + tube * std::cos(angle));
        circleNormals.emplace_back(0.0f, std::sin(angle), std::cos(angle));
    }
    // Turns a point of the cross-section about the Y axis. The x component is ignored, which works
    // because the cross-section lies in the plane x = 0.
    auto swept = [](const QVector3D& v, float s) {
        return QVector3D(v.z() * std::sin(s), v.y(), v.z() * std::cos(s));
    };
    const float step = (360.0f - 2.0f * opening) / static_cast<float>(n);
    for (unsigned i = 0; i <= n; ++i) {
        const float s = (opening + static_cast<float>(i) * step) * kDegToRad;
        for (unsigned j = 0; j <= n; ++j)
            a.addVertex(swept(circle[j], s), swept(circleNormals[j], s), {});
    }
    const float first = opening * kDegToRad;
    // -10 degrees is the same place as 350, where the sweep ends.
    const float last = -opening * kDegToRad;
    const auto firstCentre = static_cast<std::uint32_t>(a.vertexCount());
    // The sweep moves along (cos s, 0, -sin s). The first disc faces against that direction and
    // the last one along it, so both look into the gap.
    const QVector3D firstNormal(-std::cos(first), 0.0f, std::sin(first));
    a.addVertex(QVector3D(ring * std::sin(first), 0.0f, ring * std::cos(first)), firstNormal, {});
    // The rim is added again because the disc's normal differs from the tube's at the same points.
    for (unsigned j = 0; j < n; ++j)
        a.addVertex(swept(circle[j], first), firstNormal, {});
    const auto lastCentre = static_cast<std::uint32_t>(a.vertexCount());
    const QVector3D lastNormal(std::cos(last), 0.0f, -std::sin(last));
    a.addVertex(QVector3D(ring * std::sin(last), 0.0f, ring * std::cos(last)), lastNormal, {});
    for (unsigned j = 0; j < n; ++j)
        a.addVertex(swept(circle[j], last), lastNormal, {});

    for (unsigned i = 0; i < n; ++i) {
        std::uint32_t k1 = i * (n + 1);
        std::uint32_t k2 = k1 + n + 1;
        for (unsigned j = 0; j < n; ++j, ++k1, ++k2) {
            addTriangle(a, k1, k2, k1 + 1);
            addTriangle(a, k1 + 1, k2, k2 + 1);
            addLine(a, k2 + 1, k2);
            addLine(a, k1 + 1, k2 + 1);
            // Later segments reuse the ring drawn by the segment before, so the opening ring is
            // added just once.
            if (i == 0)
                addLine(a, k1, k1 + 1);
        }
    }
    for (unsigned i = 0; i < n; ++i) {
        const std::uint32_t k = firstCentre + 1 + i;
        i + 1 == n ? addTriangle(a, firstCentre, k, firstCentre + 1) : addTriangle(a, firstCentre, k, k + 1);
    }
    // The order is reversed compared with the first disc, since this one faces the other way along
    // the sweep.
    for (unsigned i = 0; i < n; ++i) {
        const std::uint32_t k = lastCentre + 1 + i;
        i + 1 == n ? addTriangle(a, lastCentre, lastCentre + 1, k) : addTriangle(a, lastCentre, k + 1, k);
    }
    return a;
}

// An open pyramid with its apex at the origin. Its base lies at y = +depth, whereas the cone opens
// towards negative Y. Four separate triangles give 12 vertices, and the base itself gets no face.
MeshArrays buildFrustum(const FrustumParams& p)
{
    MeshArrays a;
    a.extraComponents = 4;
    const float w = p.width / 2.0f, h = p.height / 2.0f, d = p.depth;
    // The first corner is repeated at the end so that base[j + 1] also works for the last side.
    const QVector3D base[] = {{-w, d, h}, {w, d, h}, {w, d, -h}, {-w, d, -h}, {-w, d, h}};
    const float r = p.red / 255.0f, g = p.green / 255.0f, b = p.blue / 255.0f;
    const float rimAlpha = p.shade ? 0.0f : 1.0f;
    const QVector3D apex;
    for (int j = 0; j < 4; ++j) {
        const QVector3D normal = computeFaceNormal(apex, base[j + 1], base[j]);
        const auto k = static_cast<std::uint32_t>(a.vertexCount());
        a.addVertex(apex, normal, {r, g, b, 1.0f});
        a.addVertex(base[j], normal, {r, g, b, rimAlpha});
        a.addVertex(base[j + 1], normal, {r, g, b, rimAlpha});
        addTriangle(a, k, k + 2, k + 1);
        // One rib and one base edge per side add up to the pyramid's eight edges.
        addLine(a, k, k + 1);
        addLine(a, k + 1, k + 2);
    }
    offsetY(a, p.offset);
    remapOrientation(a, p.orientation);
    return a;
}

namespace {

// Adds three unshared vertices, so face f of the sphere sits at vertices 3f to 3f + 2. Icosphere
// reads normals and writes colours by that rule, and sharing vertices here would break it.
void addFace(MeshArrays& a, const QVector3D& p, const QVector3D& q, const QVector3D& r)
{
    const QVector3D normal = computeFaceNormal(p, q, r);
    const auto k = static_cast<std::uint32_t>(a.vertexCount());
    a.addVertex(p, normal, {0.0f});
    a.addVertex(q, normal, {0.0f});
    a.addVertex(r, normal, {0.0f});
    addTriangle(a, k, k + 1, k + 2);
}

} // namespace

// Starts from the 20 faces of an icosahedron and splits each face into four per level: 20, 80,
// 320, then 1280 at level 3. The vertex count is three times that.
MeshArrays buildIcosphere(unsigned subdivision)
{
    constexpr float r = 1.0f;
    // The two middle rings of an icosahedron lie at latitudes of plus and minus atan(1/2), about
    // 26.6 degrees, which gives y = 0.447 and a ring radius of 0.894.
    const float elevation = std::atan(0.5f);
    const float y = r * std::sin(elevation);
    const float xz = r * std::cos(elevation);
    QVector3D points[12];
    points[0] = QVector3D(0.0f, r, 0.0f);
    for (int i = 1; i <= 5; ++i) {
        // The lower ring is turned by 36 degrees against the upper one, so each lower point falls
        // midway between two upper ones.
        const float h1 = (-126.0f + 72.0f * static_cast<float>(i - 1)) * kDegToRad;
        const float h2 = (-90.0f + 72.0f * static_cast<float>(i - 1)) * kDegToRad;
        points[i] = QVector3D(xz * std::cos(h1), y, xz * std::sin(-h1));
        points[i + 5] = QVector3D(xz * std::cos(h2), -y, xz * std::sin(-h2));
    }
    points[11] = QVector3D(0.0f, -r, 0.0f);

    MeshArrays a;
    a.extraComponents = 1;
    for (int i = 1; i <= 5; ++i) {
        const QVector3D& top = points[0];
        const QVector3D& u1 = points[i];
        // Both rings wrap round: after point 5 comes 1, and after point 10 comes 6.
        const QVector3D& u2 = points[i == 5 ? 1 : i + 1];
        const QVector3D& d1 = points[i + 5];
        const QVector3D& d2 = points[i + 5 == 10 ? 6 : i + 6];
        const QVector3D& bottom = points[11];
        const auto k = static_cast<std::uint32_t>(a.vertexCount());
        addFace(a, top, u1, u2);
        addFace(a, u1, d1, u2);
        addFace(a, u2, d1, d2);
        addFace(a, d1, bottom, d2);
        // Numbers count the strip's 12 vertices, for example 0-1 is top to u1 and 9-10 is d1 to
        // bottom. Edges that touch the next strip's side are left to it, so five strips with six
        // lines give the 30 edges of the solid.
        for (auto edge : {std::pair<int, int>{0, 1}, {3, 4}, {3, 5}, {4, 5}, {9, 10}, {9, 11}})
            addLine(a, k + static_cast<std::uint32_t>(edge.first), k + static_cast<std::uint32_t>(edge.second));
    }

    // The midpoint of an edge lies inside the sphere, so it is pushed back out to radius 1.
    auto half = [](const QVector3D& p, const QVector3D& q) { return (p + q).normalized() * r; };
    for (unsigned level = 0; level < subdivision; ++level) {
        // A full copy is needed, because clear empties the arrays that the loop still reads from.
        const MeshArrays previous = a;
        a.clear();
        for (std::size_t t = 0; t + 2 < previous.triangles.size(); t += 3) {
            const QVector3D pa = previous.position(previous.triangles[t]);
            const QVector3D pb = previous.position(previous.triangles[t + 1]);
            const QVector3D pc = previous.position(previous.triangles[t + 2]);
            const QVector3D ab = half(pa, pb), bc = half(pb, pc), ac = half(pa, pc);
            const auto k = static_cast<std::uint32_t>(a.vertexCount());
            addFace(a, pa, ab, ac);
            addFace(a, ab, pb, bc);
            addFace(a, ab, bc, ac);
            addFace(a, ac, bc, pc);
            // Numbers count the 12 vertices of the four new faces: 0 is pa, 1 ab, 4 pb, 5 bc, 9 ac
            // and 11 pc. The halves pa-ac and ac-pc are left out because the neighbouring triangle
            // across that edge adds them; this depends on the corner order of the faces above.
            for (auto edge : {std::pair<int, int>{0, 1}, {1, 9}, {1, 4}, {1, 5}, {9, 5}, {4, 5}, {5, 11}})
                addLine(a, k + static_cast<std::uint32_t>(edge.first), k + static_cast<std::uint32_t>(edge.second));
        }
    }
    return a;
}

// Four fans from the origin to arcs on a sphere of the given radius, opening along +Y before the
// turn. The arcs meet at the corners, and no surface closes the far end.
MeshArrays buildFieldOfView(FieldOfViewParams p)
{
    // With at least 0.5 degrees the rounded step count below is at least 1, so it can be divided
    // by and each arc has two points.
    p.horizontalAperture = std::max(p.horizontalAperture, 0.5);
    p.verticalAperture = std::max(p.verticalAperture, 0.5);
    const int hCount = static_cast<int>(std::floor(p.horizontalAperture + 0.5));
    const int vCount = static_cast<int>(std::floor(p.verticalAperture + 0.5));
    // The steps are about one degree and fit the aperture exactly: 70.4 degrees become 70 steps of
    // 1.0057.
    const double hStep = (p.horizontalAperture / hCount) * M_PI / 180.0;
    const double vStep = (p.verticalAperture / vCount) * M_PI / 180.0;
    const double hh = p.horizontalAperture * M_PI / 360.0;
    const double hv = p.verticalAperture * M_PI / 360.0;
    const double R = p.radius;

    auto point = [](double x, double y, double z) {
        return QVector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };
    std::vector<QVector3D> top, bottom, left, right;
    for (int i = 0; i <= hCount; ++i) {
        const double a = -hh + i * hStep;
        // The arc is tilted up by half the vertical aperture. At a = -hh it gives the same point
        // as the left arc at b = +hv, which closes the corner.
        top.push_back(point(R * std::sin(a), R * std::cos(a) * std::cos(hv), R * std::cos(a) * std::sin(hv)));
        bottom.push_back(point(R * std::sin(a), R * std::cos(a) * std::cos(hv), -R * std::cos(a) * std::sin(hv)));
    }
    for (int i = 0; i <= vCount; ++i) {
        const double b = -hv + i * vStep;
        left.push_back(point(-R * std::sin(hh), R * std::cos(b) * std::cos(hh), R * std::sin(b) * std::cos(hh)));
        right.push_back(point(R * std::sin(hh), R * std::cos(b) * std::cos(hh), R * std::sin(b) * std::cos(hh)));
    }

    MeshArrays a;
    a.extraComponents = 4;
    const float r = p.red / 255.0f, g = p.green / 255.0f, b = p.blue / 255.0f;
    const float rimAlpha = p.shade ? 0.0f : p.alpha;
    const QVector3D origin;
    struct Part {
        const std::vector<QVector3D>* arc;
        bool reversed;   // normal and triangles wound (origin, i+1, i)
        bool radialEdges;
    };
    // The flags make the four normals point away from the inside of the view. Radial edges are
    // drawn by top and bottom alone, because left and right share the same four corner rays.
    const Part parts[] = {{&top, true, true}, {&bottom, false, true}, {&left, true, false}, {&right, false, false}};
    for (const Part& part : parts) {
        const std::vector<QVector3D>& arc = *part.arc;
        // One normal, taken from the first segment, serves the whole part; it needs at least two
        // arc points.
        const QVector3D normal = part.reversed ? computeFaceNormal(origin, arc[1], arc[0])
                                               : computeFaceNormal(origin, arc[0], arc[1]);
        const std::size_t count = arc.size() - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const auto k = static_cast<std::uint32_t>(a.vertexCount());
            a.addVertex(origin, normal, {r, g, b, p.alpha});
            a.addVertex(arc[i], normal, {r, g, b, rimAlpha});
            a.addVertex(arc[i + 1], normal, {r, g, b, rimAlpha});
            part.reversed ? addTriangle(a, k, k + 2, k + 1) : addTriangle(a, k, k + 1, k + 2);
            addLine(a, k + 1, k + 2);
            if (part.radialEdges && i == 0)
                addLine(a, k, k + 1);
            if (part.radialEdges && i + 1 == count)
                addLine(a, k, k + 2);
        }
    }
    remapOrientation(a, p.orientation);
    return a;
}

// A box centred on the origin with width along X, height along Y and length along Z. Corners are
// repeated for each face, 24 in all, because normals and texture coordinates differ between faces.
MeshArrays buildVehicleBox(float length, float width, float height)
{
    const float w = width / 2.0f, h = height / 2.0f, l = length / 2.0f;
    struct Corner {
        float x, y, z, u, v;
    };
    struct Face {
        QVector3D normal;
        Corner corners[4];
    };
    // Each face spans the texture once, from 0 to 1. On the four upright faces v is 0 at the top
    // edge and 1 at the bottom.
    const Face faces[] = {
        {{0, 0, 1}, {{-w, -h, l, 0, 1}, {w, -h, l, 1, 1}, {w, h, l, 1, 0}, {-w, h, l, 0, 0}}},
        {{0, 0, -1}, {{-w, -h, -l, 1, 1}, {w, -h, -l, 0, 1}, {w, h, -l, 0, 0}, {-w, h, -l, 1, 0}}},
        {{0, 1, 0}, {{-w, h, l, 0, 1}, {w, h, l, 1, 1}, {w, h, -l, 1, 0}, {-w, h, -l, 0, 0}}},
        {{0, -1, 0}, {{-w, -h, l, 0, 0}, {w, -h, l, 1, 0}, {w, -h, -l, 1, 1}, {-w, -h, -l, 0, 1}}},
        {{1, 0, 0}, {{w, -h, l, 0, 1}, {w, -h, -l, 1, 1}, {w, h, -l, 1, 0}, {w, h, l, 0, 0}}},
        {{-1, 0, 0}, {{-w, -h, l, 1, 1}, {-w, -h, -l, 0, 1}, {-w, h, -l, 0, 0}, {-w, h, l, 1, 0}}},
    };
    MeshArrays a;
    a.extraComponents = 2;
    for (const Face& face : faces)
        for (const Corner& c : face.corners)
            a.addVertex(QVector3D(c.x, c.y, c.z), face.normal, {c.u, c.v});
    // The corners are not listed in the same turning sense on each face, so opposite faces use
    // different patterns: 0, 1, 3 for +Z but 4, 6, 5 for -Z. Reordering the face table means
    // changing this list and the lines too.
    a.triangles = {0, 1, 3, 1, 2, 3, 4, 6, 5, 4, 7, 6, 8, 9, 11, 9, 10, 11,
                   12, 14, 13, 12, 15, 14, 16, 17, 19, 17, 18, 19, 20, 22, 21, 20, 23, 22};
    // The first two faces already hold the eight corners: four edges around each, then four
    // joining vertex i to i + 4.
    a.lines = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    return a;
}

} // namespace opengl
