/*
 * Draws the range rings, bearing lines and labels of a sonar's sector and lets the mouse drag the
 * sector's two limits. The lines are built from stored bearings and range, and paintGL rebuilds
 * them when the device's values differ or a rebuild is pending. The labels are kept in a batch
 * that is laid out again only when its key changes. A drag writes the new bearing to the device
 * and not to the grid, so the next paint picks it up through that same comparison. initialiseGL
 * must run before painting, which does nothing without the shader program.
 */
#include "devices/mechanical/render/DeviceMechanicalSonarGridRenderer.h"

#include "devices/mechanical/render/MechanicalSonarRenderer.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/units/AppUnits.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/GLText.h"

#include <QCursor>
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include "opengl/render/GLFallbackConstants.h"

namespace opengl {

// A segment count of 0 or 1 becomes 1, so the grid is never asked for with none. The range is
// converted from tenths of a metre.
DeviceMechanicalSonarGridRenderer::DeviceMechanicalSonarGridRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device,
                                                                     unsigned segments)
    : m_device(std::move(device)), m_segments(segments < 2 ? 1 : segments), m_text(std::make_unique<GLText>())
{
    if (m_device) {
        m_startBearing = m_device->startBearing();
        m_endBearing = m_device->endBearing();
        m_range = m_device->rangeDm() / 10.0;
        connect(m_device.get(), &gui::DeviceBase::deviceIDChanged, this,
                &DeviceMechanicalSonarGridRenderer::onDeviceIDChanged);
        connect(m_device.get(), &gui::DeviceBase::deviceLabelChanged, this,
                &DeviceMechanicalSonarGridRenderer::onDeviceLabelChanged);
    }
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceMechanicalSonarGridRenderer::onUnitSystemChanged);
}

DeviceMechanicalSonarGridRenderer::~DeviceMechanicalSonarGridRenderer() = default;

void DeviceMechanicalSonarGridRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program) {
        m_modelViewLocation = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projLocation = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colourLocation = gl->glGetUniformLocation(m_program, "color");
    }
    // The sector may have changed since construction, so it is read again before the first build.
    if (m_device) {
        m_startBearing = m_device->startBearing();
        m_endBearing = m_device->endBearing();
        m_range = m_device->rangeDm() / 10.0;
    }
    rebuild();
    m_text->setFontSize(16);
    // The labels' glyphs on one texture: they are laid out once into a batch.
    m_text->setAllowCaching(true);
    m_text->initialiseGL(gl);
    // A cleared key makes the next paint lay the labels out afresh, with glyphs belonging to this
    // context.
    m_labelKey = LabelKey();
}

void DeviceMechanicalSonarGridRenderer::cleanup(GLContext& gl)
{
    m_text->cleanup(gl);
    // Its glyphs lived on the texture just deleted.
    m_labelKey = LabelKey();
}

void DeviceMechanicalSonarGridRenderer::rebuild()
{
    ScanGridInput in;
    in.startBearing = m_startBearing;
    in.endBearing = m_endBearing;
    in.range = m_range;
    in.continuous = m_device && m_device->isContinuous();
    in.unitSystem = gui::AppUnits::instance()->system();
    in.segments = m_segments;
    m_grid = buildScanGrid(in);
    m_headLabel = m_device ? headLabel(m_device->displayName(true), m_device->getDeviceID()) : QString();
    // The count is part of the label key, so every rebuild also renews the labels, even when their
    // texts stay the same.
    ++m_builds;
}

// The caller must have enabled attribute 0 and unbound the array buffer, since the vertices are
// read straight from the vector.
void DeviceMechanicalSonarGridRenderer::drawStrip(GLContext& gl, const std::vector<float>& vertices, GLenum mode)
{
    if (vertices.empty())
        return;
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, vertices.data());
    gl->glDrawArrays(mode, 0, GLsizei(vertices.size() / 3));
}

void DeviceMechanicalSonarGridRenderer::paintGL(GLContext& gl)
{
    if (!m_program || !m_device)
        return;
    const gui::DeviceMechanicalSonar& d = *m_device;
    const double range = d.rangeDm() / 10.0;
    // Both sides come from the same division, so exact comparison is enough: an unchanged range
    // gives the same double.
    if (d.startBearing() != m_startBearing || d.endBearing() != m_endBearing || range != m_range || m_rebuild) {
        m_startBearing = d.startBearing();
        m_endBearing = d.endBearing();
        m_range = range;
        // Cleared before the build, so one request leads to one rebuild.
        m_rebuild = false;
        rebuild();
    }
    QColor text = gl.m_appPalette.color(QPalette::Text);
    // A palette without a valid colour falls back to a fixed grey here and a fixed blue below.
    if (!text.isValid())
        text = QColor(128, 128, 128);
    QColor highlight = gl.m_appPalette.color(QPalette::Highlight);
    if (!highlight.isValid())
        highlight = QColor(53, 141, 222);

    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glUseProgram(m_program);
    // The mirroring is multiplied on the right, so x is flipped in the scan's own plane before the
    // scan is placed.
    QMatrix4x4 model = scanModelMatrix(d);
    if (d.drawInvertX())
        model.scale(-1.0f, 1.0f, 1.0f);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, (gl.m_camera * model).constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colourLocation, 0.5f, 0.5f, 0.5f, 1.0f);
    // Client-side arrays: the grid's lines are few and change with the sector.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    if (d.drawGrid()) {
        gl->glLineWidth(1.5f);
        for (const std::vector<float>& ring : m_grid.rings)
            drawStrip(gl, ring, GL_LINE_STRIP);
        drawStrip(gl, m_grid.bearingLines, GL_LINES);
    }
    if (!m_grid.arc.empty()) {
        if (d.drawGrid()) {
            gl->glLineWidth(1.5f);
            drawStrip(gl, m_grid.arc, GL_LINE_STRIP);
        }
        // Offsets count floats, and a line is two vertices of three, hence the 6. An offset of 12
        // needs at least 18 floats. With no target this picks the end line, but the next test
        // rejects it.
        const std::size_t offset = m_target == SectorLimit::Start ? m_grid.startLineOffset : m_grid.endLineOffset;
        if (m_hovering && m_target != SectorLimit::None && offset + 6 <= m_grid.bearingLines.size()) {
            // The highlight lies exactly on the grey line already drawn, so the depth test is
            // turned off to keep it from being rejected at equal depth.
            gl->glDisable(GL_DEPTH_TEST);
            gl->glLineWidth(3.0f);
            gl->glUniform4f(m_colourLocation, float(highlight.redF()), float(highlight.greenF()),
                            float(highlight.blueF()), 1.0f);
            const std::vector<float> line(m_grid.bearingLines.begin() + std::ptrdiff_t(offset),
                                          m_grid.bearingLines.begin() + std::ptrdiff_t(offset + 6));
            drawStrip(gl, line, GL_LINE_STRIP);
            gl->glEnable(GL_DEPTH_TEST);
        }
    }
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);

    // Emptied before the early return, so no box from an earlier paint remains when labels are
    // switched off.
    m_nameBox = QRectF();
    if (!d.drawLabels() || !m_text->ready())
        return;
    m_text->setColour(text);
    drawLabels(gl, model);
}

// Each label at its place in the scan's plane, turned with its bearing and
// mirrored with the view, sized for the view's scale.
void DeviceMechanicalSonarGridRenderer::drawLabels(GLContext& gl, const QMatrix4x4& model)
{
    const gui::DeviceMechanicalSonar& d = *m_device;
    const bool mirrored = d.drawInvertX();
    // The key holds what the batch layout depends on. Camera and model are left out because they
    // are applied when the batch is drawn, so moving the view costs no new layout.
    LabelKey key{m_builds, gl.m_scale, mirrored, d.position().heading(), m_headLabel};
    // The head's label hangs below the head, a row lower for each device's
    // name already drawn there in this frame.
    float nameHeight = 0.0f;
    if (!m_headLabel.isEmpty()) {
        float nameWidth = 0.0f;
        m_text->getWidthAndHeight(m_headLabel, gl.m_scale, nameWidth, nameHeight);
        // The same turn is given to the name in eachLabel, so the box is measured at the angle at
        // which the name is drawn.
        QMatrix4x4 atHead;
        atHead.rotate(float(key.heading), 0.0f, 0.0f, 1.0f);
        const QMatrix4x4 toClip = gl.m_projection * gl.m_camera * model * atHead;
        const LabelRows::Place place = gl.m_nameRows.take(toClip, QSizeF(nameWidth, nameHeight));
        // The row has to be in the key before it is compared below, or a name that moved to
        // another row would keep its old place.
        key.nameRow = place.row;
        m_nameBox = place.box;
    }
    const auto place = [&](const QString& label, QVector3D position, float rotation, int alignment,
                           const auto& use, float rowsDown = 0.0f) {
        QMatrix4x4 m;
        m.translate(position);
        m.rotate(rotation, 0.0f, 0.0f, 1.0f);
        // Shifted after the turn, so the rows run down along the label's own axis. Row 2 with a
        // name height of 12 moves it by 24.
        m.translate(0.0f, -rowsDown, 0.0f);
        // The model already flips x, and this second flip keeps the text readable. The text then
        // runs the other way from its anchor, so left and right alignment are swapped; centred
        // labels keep theirs.
        if (mirrored) {
            m.scale(-1.0f, 1.0f, 1.0f);
            const int horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight);
            if (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)
                alignment = (alignment & ~(Qt::AlignLeft | Qt::AlignRight)) |
                            (horizontal == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft);
        }
        use(label, m, alignment);
    };
    // The batch and the one by one drawing both go through this, so a label lands in the same
    // place either way.
    const auto eachLabel = [&](const auto& use) {
        for (const ScanGridLabel& label : m_grid.labels)
            place(label.text, label.position, label.rotation, label.alignment, use);
        place(m_headLabel, QVector3D(), float(key.heading), Qt::AlignHCenter | Qt::AlignTop, use,
              float(key.nameRow) * nameHeight);
    };
    if (!(key == m_labelKey)) {
        // Emptied first, because appending would otherwise add the new labels to the old ones.
        m_labels.clear();
        eachLabel([&](const QString& label, const QMatrix4x4& m, int alignment) {
            m_text->appendToBatch(gl, m_labels, label, m, alignment, gl.m_scale);
        });
        m_labelKey = key;
        ++m_labelBuilds;
    }
    if (m_labels.usable) {
        m_text->drawTextBatch(gl, m_labels, gl.m_camera * model, gl.m_projection);
        return;
    }
    // A glyph the cache cannot hold: each label drawn on its own.
    eachLabel([&](const QString& label, const QMatrix4x4& m, int alignment) {
        m_text->draw(gl, label, gl.m_camera, gl.m_projection, model * m, alignment, gl.m_scale);
    });
}

// A passive sonar offers no limit to grab. The bearing is taken relative to the head's position
// and heading, and is compared with the limits the grid was last built for.
SectorLimit DeviceMechanicalSonarGridRenderer::hitAt(QVector3D point) const
{
    if (!m_device || m_device->isPassive())
        return SectorLimit::None;
    const double bearing = pointBearing(point, m_device->position().position(), m_device->position().heading());
    return limitHit(bearing, m_startBearing, m_endBearing);
}

void DeviceMechanicalSonarGridRenderer::setCursor(Qt::CursorShape& cursor) const
{
    // This test also guards the device pointer below: hovering is only set with a limit found, and
    // hitAt finds none without a device.
    if (!m_hovering || m_target == SectorLimit::None) {
        cursor = Qt::ArrowCursor;
        return;
    }
    const double bearing = m_target == SectorLimit::Start ? m_device->startBearing() : m_device->endBearing();
    cursor = static_cast<Qt::CursorShape>(limitCursor(bearing));
}

void DeviceMechanicalSonarGridRenderer::mousePressEvent(QVector3D point, Qt::CursorShape& cursor)
{
    // A continuous scan has no limits to grab, so a press starts no drag.
    if (m_device && !m_device->isContinuous()) {
        m_target = hitAt(point);
        m_hovering = m_dragging = m_target != SectorLimit::None;
    }
    setCursor(cursor);
}

void DeviceMechanicalSonarGridRenderer::mouseMoveEvent(QVector3D point, Qt::CursorShape& cursor)
{
    if (!m_device)
        return;
    // The override cursor is null when none is set. A closed hand means another drag is using the
    // mouse, and the limits must not follow it.
    const QCursor* overriding = QGuiApplication::overrideCursor();
    const bool zoomDragged = overriding && overriding->shape() == Qt::ClosedHandCursor;
    if (m_dragging) {
        if (!zoomDragged) {
            const double bearing =
                pointBearing(point, m_device->position().position(), m_device->position().heading());
            // The dragged limit can change on the way, so the target is stored before it decides
            // which bearing is written.
            m_target = draggedLimit(m_target, bearing, m_device->startBearing(), m_device->endBearing());
            // Set ahead of the new bearing, so the device can already tell that the change belongs
            // to a drag.
            m_device->setLimitsDragging(true);
            if (m_target == SectorLimit::Start)
                m_device->onSetStartBearing(bearing);
            else if (m_target == SectorLimit::End)
                m_device->onSetEndBearing(bearing);
        }
    } else if (!m_device->isContinuous()) {
        // Without a drag, a move only looks for a limit under the pointer, which sets the
        // highlight and the cursor.
        m_target = hitAt(point);
        m_hovering = m_target != SectorLimit::None;
    }
    setCursor(cursor);
}

void DeviceMechanicalSonarGridRenderer::mouseReleaseEvent()
{
    // Only a release that ends a drag may widen the sector, and only when widenedEnd returns a
    // value. The end is written while the device still counts the drag as running; the flag is
    // dropped last.
    if (m_dragging && m_device)
        if (const auto end = widenedEnd(m_device->startBearing(), m_device->endBearing()))
            m_device->onSetEndBearing(*end);
    m_dragging = false;
    if (m_device)
        m_device->setLimitsDragging(false);
}

// Losing the mouse ends the drag as a release does, but leaves the limits where they are, without
// widening.
void DeviceMechanicalSonarGridRenderer::mouseFocusRelease()
{
    m_dragging = false;
    if (m_device)
        m_device->setLimitsDragging(false);
}

} // namespace opengl
