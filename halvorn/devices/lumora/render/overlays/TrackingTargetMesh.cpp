/*
 * Builds one vertex list for two concentric rings and three index lists over it, uploads them, and
 * draws whichever list a mode asks for. geometry fixes the layout that the rest relies on: outer
 * ring vertices first, then inner, and the outer ring's lines at the front of ringLines. The CPU
 * copy stays in the object because draw takes its index counts from it.
 */
#include "devices/lumora/render/overlays/TrackingTargetMesh.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace gui {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Leaves the new buffer bound. If a vertex array object is bound at the time, it records that
// binding as its own.
void uploadIndices(opengl::GLContext& gl, GLuint& buffer, const std::vector<std::uint32_t>& indices)
{
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
}

} // namespace

OGLTarget::Geometry OGLTarget::geometry()
{
    constexpr std::uint32_t n = kRingVertices;
    Geometry g;
    g.vertices.resize(2 * n * 3);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Vertex 0 lies at (1, 0) and vertex 16 at (0, 1), a quarter turn on.
        const double angle = kTwoPi * i / n;
        const float x = float(std::cos(angle));
        const float y = float(std::sin(angle));
        float* outer = &g.vertices[3 * i];
        float* inner = &g.vertices[3 * (n + i)];
        outer[0] = x;
        outer[1] = y;
        outer[2] = 0.0f;
        inner[0] = kInnerRing * x;
        inner[1] = kInnerRing * y;
        inner[2] = 0.0f;
    }
    // The modulo closes the ring by joining vertex 63 to vertex 0.
    for (std::uint32_t i = 0; i < n; ++i)
        g.ringLines.insert(g.ringLines.end(), {i, (i + 1) % n});
    for (std::uint32_t i = 0; i < n; ++i)
        g.ringLines.insert(g.ringLines.end(), {n + i, n + (i + 1) % n});
    g.ringAndCrossLines.assign(g.ringLines.begin(), g.ringLines.begin() + 2 * n);
    // Two lines across the outer ring: 0 to 32 horizontally and 16 to 48 vertically.
    g.ringAndCrossLines.insert(g.ringAndCrossLines.end(), {0, n / 2, n / 4, 3 * n / 4});
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t next = (i + 1) % n;
        // Two triangles per segment; for i = 0 they are 0, 1, 65 and 65, 64, 0.
        g.bandTriangles.insert(g.bandTriangles.end(), {i, next, n + next, n + next, n + i, i});
    }
    return g;
}

OGLTarget::OGLTarget(opengl::GLContext& gl) : m_geometry(geometry()) { createMesh(gl); }

OGLTarget::~OGLTarget() = default;

void OGLTarget::createMesh(opengl::GLContext& gl)
{
    // A second call would otherwise generate new buffers and lose the ids of the old ones.
    if (m_VAO.isCreated())
        return;
    m_VAO.create();
    m_VAO.bind();
    gl->glGenBuffers(1, &m_VBO);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_geometry.vertices.size() * sizeof(float)),
                     m_geometry.vertices.data(), GL_STATIC_DRAW);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl->glEnableVertexAttribArray(0);
    uploadIndices(gl, m_IBO, m_geometry.bandTriangles);
    // Must come before the line indices are uploaded, or their buffers would replace the band's in
    // the vertex array object.
    m_VAO.release();
    uploadIndices(gl, m_IBOlines, m_geometry.ringLines);
    uploadIndices(gl, m_crossLines, m_geometry.ringAndCrossLines);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OGLTarget::cleanup(opengl::GLContext& gl)
{
    // Deletion needs a valid context, but the id is cleared either way, so a repeated cleanup
    // deletes nothing twice.
    if (gl.isValid() && m_crossLines != 0)
        gl->glDeleteBuffers(1, &m_crossLines);
    m_crossLines = 0;
    opengl::Mesh::cleanup(gl);
}

void OGLTarget::draw(opengl::GLContext& gl, int mode)
{
    GLuint buffer = 0;
    GLenum primitive = GL_LINES;
    std::size_t count = 0;
    switch (mode) {
    case eRings:
        buffer = m_IBOlines;
        count = m_geometry.ringLines.size();
        break;
    case eRingAndCross:
        buffer = m_crossLines;
        count = m_geometry.ringAndCrossLines.size();
        break;
    case eOuterRing:
        buffer = m_IBOlines;
        // Only the first 128 indices of ringLines, which are the outer ring.
        count = 2 * kRingVertices;
        break;
    case eBand:
        buffer = m_IBO;
        primitive = GL_TRIANGLES;
        count = m_geometry.bandTriangles.size();
        break;
    default:
        // An unknown mode returns before any OpenGL state is touched.
        return;
    }
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    drawIndexed(gl, buffer, primitive, count);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_MULTISAMPLE);
}

} // namespace gui
