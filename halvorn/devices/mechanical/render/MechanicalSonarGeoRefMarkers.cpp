/*
 * Draws a sonar's reference markers and lets them be dragged with the mouse. A press stores the
 * index of the marker hit in m_picked, moves write the new offset straight into the device, and
 * the release sets the index back to -1. The device holds the markers, so draw shows a dragged one
 * at its new place without further notice. Markers at indices 0 and 1, 2 and 3 and so on form
 * pairs joined by a line.
 */
#include "devices/mechanical/render/MechanicalSonarGeoRefMarkers.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/project/ProjectSettings.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

namespace opengl {

namespace {

// Independent line segments, unit size: A a cross, B the cross with a diamond.
const float kCross[] = {0, 1, 0, 0, -1, 0, -1, 0, 0, 1, 0, 0};
const float kDiamond[] = {-1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0};

} // namespace

MechanicalSonarGeoRefMarkers::MechanicalSonarGeoRefMarkers(std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device))
{
}

// Grows with the sonar's range: a rangeDm of 300 gives 300 / 10 / 15 * 0.65 = 1.3. The same value
// scales the drawn shape and serves as the pick radius, so the two stay in step.
float MechanicalSonarGeoRefMarkers::markerSize() const
{
    return m_device ? float(m_device->rangeDm() / 10.0 / 15.0) * 0.65f : 0.0f;
}

// Returns true when a marker was picked. Where markers overlap, the one with the lowest index
// wins, and a press that hits none clears an earlier pick.
bool MechanicalSonarGeoRefMarkers::mousePressed(QVector3D world)
{
    m_picked = -1;
    if (!m_enabled || !m_device)
        return false;
    const float s = markerSize();
    const auto& markers = m_device->geoRefMarkers();
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (!markers[i].active)
            continue;
        const float dx = float(markers[i].offsetX) - world.x();
        const float dy = float(markers[i].offsetY) - world.y();
        // Comparing squares avoids a root; a point exactly on the radius counts as a hit.
        if (s * s >= dx * dx + dy * dy) {
            m_picked = int(i);
            return true;
        }
    }
    return false;
}

bool MechanicalSonarGeoRefMarkers::mouseMoved(QVector3D world)
{
    if (!m_enabled || !m_device || m_picked < 0)
        return false;
    // The marker's centre moves to the mouse position itself, whatever part of the marker was
    // pressed.
    m_device->setGeoRefMarkerOffset(std::size_t(m_picked), world.x(), world.y());
    return true;
}

bool MechanicalSonarGeoRefMarkers::mouseReleased()
{
    if (!m_enabled || m_picked < 0)
        return false;
    m_picked = -1;
    return true;
}

void MechanicalSonarGeoRefMarkers::draw(GLContext& gl)
{
    if (!m_enabled || !m_device)
        return;
    // The program is fetched on the first draw that needs it, and again on later draws for as long
    // as that fails.
    if (!m_program) {
        m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
        if (!m_program)
            return;
        m_modelViewLocation = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projLocation = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colourLocation = gl->glGetUniformLocation(m_program, "color");
    }
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    const QColor colour = project ? project->display.regionColour : QColor(255, 210, 0);
    gl->glLineWidth(0.1f);
    // Without the depth test the markers are not hidden by what was drawn before them. It is
    // switched on at the end regardless of its state on entry.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colourLocation, float(colour.redF()), float(colour.greenF()), float(colour.blueF()), 1.0f);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    const float s = markerSize();
    const auto& markers = m_device->geoRefMarkers();
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (!markers[i].active)
            continue;
        QMatrix4x4 model;
        model.translate(float(markers[i].offsetX), float(markers[i].offsetY), 0.0f);
        // Scaling after the translation keeps the centre in place: with s = 1.3 and an offset of
        // (5, 0), the vertex (1, 0) lands at (6.3, 0).
        model.scale(s);
        gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, (gl.m_camera * model).constData());
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, kCross);
        gl->glDrawArrays(GL_LINES, 0, 4);
        // Odd indices are the second marker of a pair and get the diamond on top of the cross.
        if (i % 2 == 1) {
            gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, kDiamond);
            gl->glDrawArrays(GL_LINES, 0, 8);
        }
    }
    // The joining lines use the offsets directly as vertices, so the last marker's model matrix
    // has to be replaced by the camera alone.
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, gl.m_camera.constData());
    // Writing i + 1 < size() keeps an empty list from wrapping the unsigned size below zero, and
    // leaves a last marker without a partner unjoined.
    for (std::size_t i = 0; i + 1 < markers.size(); i += 2) {
        if (!markers[i].active || !markers[i + 1].active)
            continue;
        const float line[6] = {float(markers[i].offsetX),     float(markers[i].offsetY),     0.0f,
                               float(markers[i + 1].offsetX), float(markers[i + 1].offsetY), 0.0f};
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, line);
        gl->glDrawArrays(GL_LINES, 0, 2);
    }
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);
}

} // namespace opengl
