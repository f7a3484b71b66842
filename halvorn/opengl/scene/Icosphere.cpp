/*
 * Recolours single faces of the sphere as calibration vectors arrive, keeping the CPU arrays and
 * the vertex buffer in step. The constructor gives the face normals to m_coverage and builds the
 * same geometry a second time for drawing. illuminate then asks m_coverage which face changes and
 * patches just that part of the buffer, while a reset requested between frames is picked up in
 * draw. The patching relies on vertexData, vertexFormat and colourBlockOffset agreeing on one
 * block layout.
 */
#include "opengl/scene/Icosphere.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

namespace opengl {

namespace {

std::vector<QVector3D> faceNormals(const MeshArrays& a)
{
    std::vector<QVector3D> normals;
    // Face f owns vertices 3f to 3f + 2 and they share one normal, so reading the first is enough.
    for (std::size_t face = 0; face < a.triangleCount(); ++face)
        normals.push_back(a.normal(face * 3));
    return normals;
}

} // namespace

Icosphere::Icosphere(GLContext& gl, unsigned subdivision)
    : m_coverage(faceNormals(buildIcosphere(subdivision)))
{
    build(gl, buildIcosphere(subdivision));
}

std::vector<float> Icosphere::vertexData() const
{
    std::vector<float> data = m_arrays.positions;
    data.insert(data.end(), m_arrays.normals.begin(), m_arrays.normals.end());
    data.insert(data.end(), m_arrays.extras.begin(), m_arrays.extras.end());
    return data;
}

std::vector<Mesh::Attribute> Icosphere::vertexFormat() const
{
    const auto positionBytes = static_cast<int>(m_arrays.positions.size() * 4);
    // At subdivision 3 there are 3840 vertices: positions start at byte 0, normals at 46080 and
    // colour indexes at 92160.
    return {{0, 3, 0, 12}, {1, 3, positionBytes, 12}, {2, 1, 2 * positionBytes, 4}};
}

void Icosphere::writeFace(GLContext& gl, std::size_t face, float colour)
{
    if (m_VBO == 0)
        return;
    const float values[3] = {colour, colour, colour};
    for (std::size_t i = 0; i < 3; ++i)
        m_arrays.extras[face * 3 + i] = colour;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(colourBlockOffset() + face * 12), sizeof(values),
                        values);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Icosphere::resetColours(GLContext& gl)
{
    std::fill(m_arrays.extras.begin(), m_arrays.extras.end(), kUncalibrated);
    if (m_VBO == 0)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(colourBlockOffset()),
                        static_cast<GLsizeiptr>(m_arrays.extras.size() * 4), m_arrays.extras.data());
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Icosphere::illuminate(GLContext& gl, const QVector3D& calibrationVector)
{
    const CalibrationCoverage::Step step = m_coverage.illuminate(calibrationVector);
    // The reset goes first; run after writeFace it would wipe the colour just set.
    if (step.resetColours)
        resetColours(gl);
    if (step.face && step.colour)
        writeFace(gl, *step.face, *step.colour);
}

void Icosphere::draw(GLContext& gl, GLboolean drawLines)
{
    Mesh::draw(gl, drawLines);
    // Runs after the triangles are drawn, so the cleared colours show from the next frame on.
    if (m_coverage.takePendingReset())
        resetColours(gl);
}

} // namespace opengl
