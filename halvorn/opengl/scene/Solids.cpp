/*
 * Builds each solid's arrays from its parameters and hands them to the build step inherited from
 * Mesh, then changes them later in one of three ways. The cylinder rewrites single colour floats
 * in its buffer as the calibration coverage reports steps, the field of view stores new values and
 * is rebuilt on request, and the vehicle box overwrites its buffer at the same size. The cylinder
 * and the box also update the arrays in memory, so these agree with what the buffer holds.
 */
#include "opengl/scene/Solids.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace opengl {

// The half aperture is the angle between axis and side: radius 1 and height 2 give cos(atan2(1,
// 2)), about 0.894. With atan2 a zero height needs no division.
Cone::Cone(GLContext& gl, const ConeParams& params)
    : m_cosHalfAperture(std::cos(std::atan2(params.radius, params.height)))
{
    build(gl, buildCone(params));
}

namespace {

// Six floats precede the colour index, 6 * 4 = 24 bytes, and the index itself makes 28. Both
// constants must change together with the interleaved layout.
constexpr std::size_t kCylinderStride = 28;   // position, normal, colour index
constexpr std::size_t kColourOffset = 24;

CylinderParams clamped(CylinderParams params)
{
    params.sectorCount = std::max(3u, params.sectorCount);
    params.stackCount = std::max(1u, params.stackCount);
    return params;
}

// Takes one normal per side sector, in sector order, so a face number from the coverage is also a
// sector number for writeSector. Smooth sides share vertices, one per sector in the first ring;
// flat sides have four vertices per sector, and the first one stands for the face.
std::vector<QVector3D> sectorNormals(const MeshArrays& a, const CylinderParams& p)
{
    const std::size_t perSector = p.smooth ? 1 : 4;
    std::vector<QVector3D> normals;
    for (std::size_t i = 0; i < p.sectorCount; ++i)
        normals.push_back(a.normal(i * perSector));
    return normals;
}

} // namespace

// The coverage is computed from m_params, so m_params has to stay declared before m_coverage in
// the class.
Cylinder::Cylinder(GLContext& gl, const CylinderParams& params)
    : m_params(clamped(params)), m_coverage(sectorNormals(buildCylinder(m_params), m_params))
{
    build(gl, buildCylinder(m_params));
}

std::vector<std::size_t> Cylinder::sectorSlots(std::size_t sector) const
{
    std::vector<std::size_t> offsets;
    if (m_params.smooth) {
        const std::size_t start = kCylinderStride * sector + kColourOffset;
        // A ring has sectorCount + 1 vertices because its first point is repeated at the end. With
        // 16 sectors and one stack, sector 2 gives 28 * 2 + 24 = 80 and 80 + 28 * 17 = 556.
        for (std::size_t ring = 0; ring <= m_params.stackCount; ++ring)
            offsets.push_back(start + kCylinderStride * ring * (m_params.sectorCount + 1));
    } else {
        const std::size_t start = kCylinderStride * sector * 4 + kColourOffset;
        for (std::size_t j = 0; j < 4; ++j)
            offsets.push_back(start + kCylinderStride * j);
    }
    return offsets;
}

void Cylinder::writeSector(GLContext& gl, std::size_t sector, float colour)
{
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    for (std::size_t slot : sectorSlots(sector)) {
        // Turns the byte offset back into a vertex number: (556 - 24) / 28 = 19.
        m_arrays.extras[(slot - kColourOffset) / kCylinderStride] = colour;
        gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(slot), sizeof(float), &colour);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Cylinder::resetColours(GLContext& gl)
{
    if (m_VBO == 0)
        return;
    // The base colour goes to all vertices first, then the side sectors are overwritten as
    // uncalibrated, which leaves the caps in the base colour.
    std::fill(m_arrays.extras.begin(), m_arrays.extras.end(), kBaseColour);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    for (std::size_t v = 0; v < m_arrays.vertexCount(); ++v)
        gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(kCylinderStride * v + kColourOffset),
                            sizeof(float), &kBaseColour);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (std::size_t sector = 0; sector < m_params.sectorCount; ++sector)
        writeSector(gl, sector, kUncalibrated);
}

void Cylinder::illuminate(GLContext& gl, const QVector3D& calibrationVector)
{
    const CalibrationCoverage::Step step = m_coverage.illuminate(calibrationVector);
    // The reset comes before the sector write; the other way round it would wipe the newly lit
    // face.
    if (step.resetColours)
        resetColours(gl);
    if (step.face && step.colour && m_VBO != 0)
        writeSector(gl, *step.face, *step.colour);
}

void Cylinder::draw(GLContext& gl, GLboolean drawLines)
{
    Mesh::draw(gl, drawLines);
    if (m_coverage.takePendingReset())
        resetColours(gl);
}

Torus::Torus(GLContext& gl) { build(gl, buildTorus()); }

Frustum::Frustum(GLContext& gl, const FrustumParams& params) { build(gl, buildFrustum(params)); }

LumoraFOV::LumoraFOV(GLContext& gl, const FieldOfViewParams& params)
    : m_params(params), m_startAngle(-params.horizontalAperture / 2.0), m_endAngle(params.horizontalAperture / 2.0)
{
    build(gl, buildFieldOfView(m_params));
}

void LumoraFOV::setHorizontalAperture(double start, double end)
{
    // Only stored here: -60 and 60 give an aperture of 120, which shows after setNewDimensions.
    m_startAngle = start;
    m_endAngle = end;
    m_params.horizontalAperture = std::fabs(start) + std::fabs(end);
}

void LumoraFOV::setNewDimensions(GLContext& gl)
{
    // Without the context the old buffers cannot be released nor new ones
    // made; new arrays would then be drawn with counts the buffers do not
    // hold. The stored values wait for the next rebuild.
    if (!gl.isValid())
        return;
    Mesh::cleanup(gl);
    build(gl, buildFieldOfView(m_params));
}

VehicleMesh::VehicleMesh(GLContext& gl, float length, float width, float height)
    : m_length(length), m_width(width), m_height(height)
{
    build(gl, buildVehicleBox(length, width, height));
}

void VehicleMesh::setNewDimensions(GLContext& gl, const QVector3D& dimensions)
{
    // The vertex buffer can only be rewritten with the context current.
    if (m_VAO.isCreated() && !gl.isValid())
        return;
    m_length = dimensions.x();
    m_width = dimensions.y();
    m_height = dimensions.z();
    MeshArrays box = buildVehicleBox(m_length, m_width, m_height);
    // Only the positions depend on the size. The box keeps its 24 vertices, so the new data fits
    // the existing buffer.
    m_arrays.positions = box.positions;
    if (!m_VAO.isCreated())
        return;
    const std::vector<float> data = vertexData();
    m_VAO.bind();
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_VAO.release();
}

} // namespace opengl
