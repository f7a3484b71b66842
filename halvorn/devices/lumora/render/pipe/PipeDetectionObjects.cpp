/*
 * Builds the vertex and index arrays of the display's shapes and wraps them in meshes that draw
 * them. The free functions produce plain arrays, which the mesh classes hand to build, and the
 * draw methods take their index counts from the stored arrays. Grids and the gate change with the
 * layout and go through replace, while circles and the warning bar are built once and placed by a
 * matrix. A grid also keeps the coordinates of its lines, so that labels can be put exactly on
 * them.
 */
#include "devices/lumora/render/pipe/PipeDetectionObjects.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {
namespace PipeDetectionObjects {

namespace {
void addPosition(MeshArrays& a, double x, double y, double z)
{
    a.positions.push_back(float(x));
    a.positions.push_back(float(y));
    a.positions.push_back(float(z));
}

// A division count gives one more line than divisions and takes precedence over the step.
unsigned lineCount(double extent, double step, unsigned divisions)
{
    if (divisions != 0)
        return divisions + 1;
    if (!(step > 0.0) || !std::isfinite(extent / step))
        return 1;
    // Rounded rather than truncated, since 0.3 / 0.1 comes out just under 3 and would lose the
    // last line. The clamp comes before the cast because converting an out-of-range double to
    // unsigned is undefined.
    const double n = std::round(extent / step) + 1.0;
    return unsigned(std::clamp(n, 1.0, double(kMaxGridLines)));
}
} // namespace

// The rim takes indices 0 to segments - 1 and the centre comes last, at index segments, where each
// triangle of the fan refers to it. Four segments put the rim points on the axes and give a
// diamond; fewer than three give empty arrays.
MeshArrays circleArrays(float diameter, unsigned segments)
{
    MeshArrays a;
    if (segments < 3)
        return a;
    const double r = double(diameter) * 0.5;
    for (unsigned i = 0; i < segments; ++i) {
        const double t = 2.0 * M_PI * i / segments;
        addPosition(a, std::cos(t) * r, std::sin(t) * r, -0.5);
    }
    addPosition(a, 0.0, 0.0, -0.5);
    for (unsigned i = 0; i < segments; ++i) {
        const unsigned next = (i + 1) % segments;
        a.lines.insert(a.lines.end(), {i, next});
        a.triangles.insert(a.triangles.end(), {i, next, segments});
    }
    return a;
}

// Horizontal divisions split the height and vertical ones the width; zero means spacing by step.
// If lineCount caps the number, the spacing stays as it is and the lines stop short of the far
// edge.
GridLines gridArrays(const WorldRect& rect, double step, unsigned horizontalDivisions, unsigned verticalDivisions)
{
    GridLines g;
    const unsigned nH = lineCount(rect.height, step, horizontalDivisions);
    const unsigned nV = lineCount(rect.width, step, verticalDivisions);
    const double dy = horizontalDivisions == 0 ? step : (rect.top - rect.bottom) / horizontalDivisions;
    const double dx = verticalDivisions == 0 ? step : (rect.right - rect.left) / verticalDivisions;
    uint32_t k = 0;
    for (unsigned i = 0; i < nH; ++i, ++k) {
        const double y = rect.bottom + i * dy;
        addPosition(g.arrays, rect.left, y, 0.5);
        addPosition(g.arrays, rect.right, y, 0.5);
        g.horizontal.push_back(float(y));
        g.arrays.lines.insert(g.arrays.lines.end(), {2 * k, 2 * k + 1});
    }
    for (unsigned j = 0; j < nV; ++j, ++k) {
        const double x = rect.left + j * dx;
        addPosition(g.arrays, x, rect.bottom, 0.5);
        addPosition(g.arrays, x, rect.top, 0.5);
        g.vertical.push_back(float(x));
        g.arrays.lines.insert(g.arrays.lines.end(), {2 * k, 2 * k + 1});
    }
    return g;
}

MeshArrays gateArrays(const std::vector<app::Vec3>& points)
{
    MeshArrays a;
    if (points.size() <= 2)
        return a;
    const uint32_t n = uint32_t(points.size());
    for (const app::Vec3& p : points)
        addPosition(a, p.x, p.y, 0.0);
    // The remainder joins the last point back to the first, closing the outline.
    for (uint32_t i = 0; i < n; ++i)
        a.lines.insert(a.lines.end(), {i, (i + 1) % n});
    return a;
}

// The bar fills the unit square and is scaled when drawn. Neighbouring bands repeat the vertices
// on their common edge, because shared ones would blend the two colours across the bands.
MeshArrays warningBarArrays()
{
    MeshArrays a;
    a.extraComponents = 4;
    const QColor colours[3] = {Qt::red, Qt::yellow, Qt::green};
    for (uint32_t c = 0; c < 3; ++c) {
        const double x0 = c / 3.0, x1 = (c + 1) / 3.0;
        addPosition(a, x0, 0, 0);
        addPosition(a, x1, 0, 0);
        addPosition(a, x0, 1, 0);
        addPosition(a, x1, 1, 0);
        for (int v = 0; v < 4; ++v)
            a.extras.insert(a.extras.end(), {float(colours[c].redF()), float(colours[c].greenF()),
                                             float(colours[c].blueF()), 0.3f});
        const uint32_t g = 4 * c;
        a.triangles.insert(a.triangles.end(), {g, g + 1, g + 2, g + 2, g + 1, g + 3});
    }
    return a;
}

void PositionMesh::replace(GLContext& gl, MeshArrays arrays)
{
    cleanup(gl);
    build(gl, std::move(arrays));
}

Circle::Circle(GLContext& gl, float diameter, unsigned segments) : m_diameter(diameter)
{
    build(gl, circleArrays(diameter, segments));
}

void Circle::draw(GLContext& gl, GLboolean drawLines)
{
    // The lines follow the rim and the triangles fill the disc, so a filled shape with an outline
    // takes two calls.
    if (drawLines)
        drawIndexed(gl, m_IBOlines, GL_LINES, m_arrays.lines.size());
    else
        drawIndexed(gl, m_IBO, GL_TRIANGLES, m_arrays.triangles.size());
}

Grid::Grid(GLContext& gl, const WorldRect& rect, double step, unsigned horizontalDivisions, unsigned verticalDivisions)
{
    build(gl, createGrid(rect, step, horizontalDivisions, verticalDivisions));
}

// Stores the line coordinates before the arrays are handed on, so a rebuilt mesh and its labels
// come from the same calculation.
MeshArrays Grid::createGrid(const WorldRect& rect, double step, unsigned horizontalDivisions,
                            unsigned verticalDivisions)
{
    GridLines g = gridArrays(rect, step, horizontalDivisions, verticalDivisions);
    m_horizontal = std::move(g.horizontal);
    m_vertical = std::move(g.vertical);
    return std::move(g.arrays);
}

void Grid::update(GLContext& gl, const WorldRect& rect, double step, unsigned horizontalDivisions,
                  unsigned verticalDivisions)
{
    replace(gl, createGrid(rect, step, horizontalDivisions, verticalDivisions));
}

void Grid::draw(GLContext& gl, GLboolean) { drawIndexed(gl, m_IBOlines, GL_LINES, m_arrays.lines.size()); }

StingerGate::StingerGate(GLContext& gl, const std::vector<app::Vec3>& points)
{
    if (points.size() > 2)
        build(gl, gateArrays(points));
}

void StingerGate::setPoints(const std::vector<app::Vec3>& points) { m_arrays = gateArrays(points); }

void StingerGate::upload(GLContext& gl)
{
    // replace calls cleanup before build, so it is given its own copy, and build gets the full
    // arrays whatever cleanup does to m_arrays.
    MeshArrays arrays = m_arrays;
    replace(gl, std::move(arrays));
}

void StingerGate::draw(GLContext& gl, GLboolean) { drawIndexed(gl, m_IBOlines, GL_LINES, m_arrays.lines.size()); }

WarningBar::WarningBar(GLContext& gl) { build(gl, warningBarArrays()); }

// All positions come first and all colours after them, not interleaved; vertexFormat depends on
// this order.
std::vector<float> WarningBar::vertexData() const
{
    std::vector<float> data = m_arrays.positions;
    data.insert(data.end(), m_arrays.extras.begin(), m_arrays.extras.end());
    return data;
}

std::vector<Mesh::Attribute> WarningBar::vertexFormat() const
{
    // The colours start where the positions end: 12 vertices of 3 floats put them at byte 144,
    // with 16 bytes per colour.
    return {{0, 3, 0, 12}, {2, 4, int(m_arrays.positions.size() * sizeof(float)), 16}};
}

void WarningBar::draw(GLContext& gl, GLboolean) { drawIndexed(gl, m_IBO, GL_TRIANGLES, m_arrays.triangles.size()); }

} // namespace PipeDetectionObjects
} // namespace opengl
