#include "opengl/scene/Solids.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {

Cone::Cone(GLContext& gl, const ConeParams& params)
    : m_cosHalfAperture(std::cos(std::atan2(params.radius, params.height)))
{
    build(gl, buildCone(params));
}

Cylinder::Cylinder(GLContext& gl, const CylinderParams& params) { build(gl, buildCylinder(params)); }

Torus::Torus(GLContext& gl) { build(gl, buildTorus()); }

Frustum::Frustum(GLContext& gl, const FrustumParams& params) { build(gl, buildFrustum(params)); }

LumoraFOV::LumoraFOV(GLContext& gl, const FieldOfViewParams& params)
    : m_params(params), m_startAngle(-params.horizontalAperture / 2.0), m_endAngle(params.horizontalAperture / 2.0)
{
    build(gl, buildFieldOfView(m_params));
}

void LumoraFOV::setHorizontalAperture(double start, double end)
{
    m_startAngle = start;
    m_endAngle = end;
    m_params.horizontalAperture = std::fabs(start) + std::fabs(end);
}

void LumoraFOV::setNewDimensions(GLContext& gl)
{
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
    m_length = dimensions.x();
    m_width = dimensions.y();
    m_height = dimensions.z();
    MeshArrays box = buildVehicleBox(m_length, m_width, m_height);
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
