#pragma once
// A sector grid (rings and radial lines) kept in one vertex buffer for the
// line program: rebuilt when the bearings or the range it was built for
// change, drawn with the caller's matrices and colour.

#include "devices/lumora/render/chart/LumoraSources.h"
#include "devices/lumora/render/chart/SonarGeometry.h"

#include <QColor>
#include <QMatrix4x4>

#include <QtGui/qopengl.h>

namespace opengl {

class SectorGridMesh {
public:
    void initialiseGL(GLContext& gl);
    void cleanup(GLContext& gl);
    bool hasProgram() const { return m_program != 0 && m_position >= 0; }

    // Brings the grid up to date with the frame (or the aperture without
    // one) and the range; true when it was rebuilt.
    bool update(GLContext& gl, const LumoraSource& source, const RingSpacing& spacing);
    void rebuild(GLContext& gl, const LumoraSource& source, const RingSpacing& spacing);
    // The next update rebuilds (the unit system changed the spacing).
    void markDirty() { m_dirty = true; }
    void draw(GLContext& gl, const QMatrix4x4& modelView, const QMatrix4x4& projection, const QColor& colour,
              bool withLines);

    double builtStart() const { return m_builtStart; }
    double builtEnd() const { return m_builtEnd; }
    double builtRange() const { return m_builtRange; }
    const SectorGrid& grid() const { return m_grid; }

private:
    void upload(GLContext& gl);

    GLuint m_program = 0;
    GLint m_position = -1, m_modelView = -1, m_projection = -1, m_colour = -1;
    GLuint m_buffer = 0;
    SectorGrid m_grid;
    double m_builtStart = 60.0;
    double m_builtEnd = -60.0;
    double m_builtRange = 0.0;
    bool m_dirty = false;
};

} // namespace opengl
