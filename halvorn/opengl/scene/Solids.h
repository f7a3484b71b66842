#pragma once
// The parametric solids of the 3-D views, built and uploaded on construction
// with the view's context current.

#include "opengl/scene/CalibrationCoverage.h"
#include "opengl/scene/Mesh.h"

namespace opengl {

class Cone : public Mesh {
public:
    Cone(GLContext& gl, const ConeParams& params = {});
    float getCosHalfAperture() const { return m_cosHalfAperture; }

private:
    float m_cosHalfAperture;
};

// Its side sectors double as calibration faces (see CalibrationCoverage); the
// caps keep the base colour.
class Cylinder : public Mesh {
public:
    Cylinder(GLContext& gl, const CylinderParams& params = {});

    void illuminate(GLContext& gl, const QVector3D& calibrationVector);
    void resetCalibration() { m_coverage.resetCalibration(); }
    int getCalibrationProgress() const { return m_coverage.getCalibrationProgress(); }
    int getCalibrationProgress2() const { return m_coverage.getCalibrationProgress2(); }
    // The triangles, then a pending colour reset.
    void draw(GLContext& gl, GLboolean drawLines = false) override;
    const CalibrationCoverage& coverage() const { return m_coverage; }
    // Byte offsets of a sector's colour indexes in the vertex buffer.
    std::vector<std::size_t> sectorSlots(std::size_t sector) const;

private:
    void writeSector(GLContext& gl, std::size_t sector, float colour);
    void resetColours(GLContext& gl);

    CylinderParams m_params;
    CalibrationCoverage m_coverage;
};

class Torus : public Mesh {
public:
    explicit Torus(GLContext& gl);
};

class Frustum : public Mesh {
public:
    Frustum(GLContext& gl, const FrustumParams& params = {});
};

// An imaging sonar's insonified volume; rebuilt from new values only by
// setNewDimensions, inside the paint.
class LumoraFOV : public Mesh {
public:
    LumoraFOV(GLContext& gl, const FieldOfViewParams& params = {});
    void setRadius(double radius) { m_params.radius = radius; }
    void setVerticalAperture(double degrees) { m_params.verticalAperture = degrees; }
    // The volume stays symmetric; the angles are kept for the getters.
    void setHorizontalAperture(double start, double end);
    void setNewDimensions(GLContext& gl);
    double getRadius() const { return m_params.radius; }
    double getVerticalAperture() const { return m_params.verticalAperture; }
    double getHorizontalAperture() const { return m_params.horizontalAperture; }
    double getStartAngle() const { return m_startAngle; }
    double getEndAngle() const { return m_endAngle; }

private:
    FieldOfViewParams m_params;
    double m_startAngle;
    double m_endAngle;
};

// The vehicle as a box; resized in place.
class VehicleMesh : public Mesh {
public:
    VehicleMesh(GLContext& gl, float length, float width, float height = 0.39f);
    // x = length, y = width, z = height.
    void setNewDimensions(GLContext& gl, const QVector3D& dimensions);
    float getLength() const { return m_length; }
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }

private:
    float m_length;
    float m_width;
    float m_height;
};

} // namespace opengl
