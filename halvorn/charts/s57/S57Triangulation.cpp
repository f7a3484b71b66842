/*
 * Turns area rings into a flat list of triangle corners through the GLU tessellator. Each ring is
 * first cleaned by ringPoints, then its points are stored in a Tessellation and handed to GLU by
 * address. GLU answers through the callbacks, which all receive that same Tessellation: a
 * primitive's vertices are gathered between begin and end, then unpacked into the float list. The
 * result is read only after the polygon is closed, and an error reported at any stage discards it.
 */
#include "charts/s57/S57Triangulation.h"

#include <GL/glu.h>

#include <array>
#include <deque>
#include <memory>

namespace S57 {

namespace {

using Vertex = std::array<GLdouble, 3>;

// What the tessellator's callbacks fill. Vertices live in a deque so that the
// addresses handed to GLU stay valid while points are added.
struct Tessellation {
    std::deque<Vertex> vertices;
    std::vector<const Vertex*> primitive;
    GLenum primitiveType = GL_TRIANGLES;
    std::vector<float> triangles;
    bool failed = false;

    void corner(const Vertex* v)
    {
        triangles.push_back(float((*v)[0]));
        triangles.push_back(float((*v)[1]));
        triangles.push_back(0.0f);
    }
    // With an edge-flag callback GLU only gives independent triangles; fans
    // and strips are still unpacked in case a library version differs.
    void finishPrimitive()
    {
        const std::size_t n = primitive.size();
        if (primitiveType == GL_TRIANGLES) {
            // Whole triples only: one or two leftover vertices give no triangle.
            for (std::size_t i = 0; i + 2 < n; i += 3)
                for (std::size_t k = 0; k < 3; ++k)
                    corner(primitive[i + k]);
        } else if (primitiveType == GL_TRIANGLE_FAN) {
            for (std::size_t i = 1; i + 1 < n; ++i) {
                corner(primitive[0]);
                corner(primitive[i]);
                corner(primitive[i + 1]);
            }
        } else if (primitiveType == GL_TRIANGLE_STRIP) {
            // Every other triangle swaps its first two corners to keep one winding: vertices 0 to
            // 3 give (0, 1, 2) and then (2, 1, 3).
            for (std::size_t i = 0; i + 2 < n; ++i) {
                const bool odd = i % 2 != 0;
                corner(primitive[odd ? i + 1 : i]);
                corner(primitive[odd ? i : i + 1]);
                corner(primitive[i + 2]);
            }
        }
        primitive.clear();
    }
};

void GLAPIENTRY onBegin(GLenum type, void* data)
{
    auto* t = static_cast<Tessellation*>(data);
    t->primitiveType = type;
    t->primitive.clear();
}

void GLAPIENTRY onVertex(void* vertex, void* data)
{
    static_cast<Tessellation*>(data)->primitive.push_back(static_cast<const Vertex*>(vertex));
}

void GLAPIENTRY onEnd(void* data) { static_cast<Tessellation*>(data)->finishPrimitive(); }

// Empty, but its registration must stay: it is what keeps GLU from sending fans and strips.
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

// Called where edges cross or points coincide. The new vertex joins the same deque, so its address
// lasts as long as those of the input points; the blend weights are not needed because a vertex
// carries nothing but its position.
void GLAPIENTRY onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto* t = static_cast<Tessellation*>(data);
    t->vertices.push_back({coords[0], coords[1], coords[2]});
    *out = &t->vertices.back();
}

void GLAPIENTRY onError(GLenum, void* data) { static_cast<Tessellation*>(data)->failed = true; }

struct TessDeleter {
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

using Callback = void(GLAPIENTRY*)();

// Exact comparison: points that differ by the smallest amount count as two.
bool same(const GeoPoint& a, const GeoPoint& b) { return a.x == b.x && a.y == b.y; }

} // namespace

// Drops the closing point first, then consecutive repeats: A A B C A becomes A B C. An empty ring
// gives an empty result.
std::vector<GeoPoint> ringPoints(const std::vector<GeoPoint>& ring)
{
    std::vector<GeoPoint> points;
    points.reserve(ring.size());
    std::size_t count = ring.size();
    // The closing repeat of the first point; an open ring keeps its last point.
    if (count > 1 && same(ring.back(), ring.front()))
        --count;
    for (std::size_t i = 0; i < count; ++i)
        if (points.empty() || !same(ring[i], points.back()))
            points.push_back(ring[i]);
    return points;
}

std::vector<float> triangulate(const std::vector<std::vector<GeoPoint>>& rings)
{
    if (rings.empty())
        return {};
    std::vector<std::vector<GeoPoint>> cleaned;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        std::vector<GeoPoint> ring = ringPoints(rings[i]);
        // Index 0 is tested on the original list, so a hole can never move up and be filled as the
        // outline.
        if (ring.size() >= 3)
            cleaned.push_back(std::move(ring));
        else if (i == 0)
            return {};   // no outline, nothing to fill
    }
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess)
        return {};
    Tessellation t;
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // The points lie in the x-y plane; giving the normal spares GLU from deriving one and fixes
    // the triangles' orientation.
    gluTessNormal(tess.get(), 0.0, 0.0, 1.0);
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&onBegin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&onVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(&onEnd));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&onEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&onCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&onError));
    gluTessBeginPolygon(tess.get(), &t);
    for (const std::vector<GeoPoint>& ring : cleaned) {
        gluTessBeginContour(tess.get());
        for (const GeoPoint& p : ring) {
            // Store first, then pass the address: GLU keeps the pointer and may hand it to
            // onVertex as late as gluTessEndPolygon.
            t.vertices.push_back({p.x, p.y, 0.0});
            gluTessVertex(tess.get(), t.vertices.back().data(), &t.vertices.back());
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    if (t.failed)
        return {};
    // A member of a local is not moved on return by itself, hence the explicit move.
    return std::move(t.triangles);
}

} // namespace S57
