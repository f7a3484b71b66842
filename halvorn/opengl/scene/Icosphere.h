#pragma once
// A unit sphere of flat triangles that shows calibration coverage: every face
// carries a colour index (location 2) that the "scene_objects" program turns
// into red, amber or green. The vertex buffer holds all positions, then all
// normals, then all colour indexes, so a face's colour is one 12-byte write.

#include "opengl/scene/CalibrationCoverage.h"
#include "opengl/scene/Mesh.h"

namespace opengl {

class Icosphere : public Mesh {
public:
    Icosphere(GLContext& gl, unsigned subdivision = 3);

    void illuminate(GLContext& gl, const QVector3D& calibrationVector);
    void resetCalibration() { m_coverage.resetCalibration(); }
    int getCalibrationProgress() const { return m_coverage.getCalibrationProgress(); }
    int getCalibrationProgress2() const { return m_coverage.getCalibrationProgress2(); }
    // The triangles, then a pending colour reset.
    void draw(GLContext& gl, GLboolean drawLines = false) override;
    const CalibrationCoverage& coverage() const { return m_coverage; }

protected:
    std::vector<float> vertexData() const override;
    std::vector<Attribute> vertexFormat() const override;

private:
    void writeFace(GLContext& gl, std::size_t face, float colour);
    void resetColours(GLContext& gl);
    std::size_t colourBlockOffset() const { return (m_arrays.positions.size() + m_arrays.normals.size()) * 4; }

    CalibrationCoverage m_coverage;
};

} // namespace opengl
