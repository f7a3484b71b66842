#include "devices/lumora/render/DeviceLumoraGridRenderer.h"

#include "opengl/format/GLUtils.h"
#include "devices/lumora/render/GridEdgeDrag.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/GLText.h"

#include "application/units/AppUnits.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QMouseEvent>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr double kGridDegreesPerRadian = 57.29577951308232;
constexpr double kLimitTolerance = 1e-4;
constexpr int kAperturePropertyKey = 16;
constexpr int kHorizontalBits = 0x0F;
constexpr int kVerticalBits = 0xF0;

// Exchanges left and right (or top and bottom) of Qt alignment flags.
int swapBits(int alignment, int mask, int a, int b)
{
    int part = alignment & mask;
    if (part == a)
        part = b;
    else if (part == b)
        part = a;
    return (alignment & ~mask) | part;
}

} // namespace

DeviceLumoraGridRenderer::DeviceLumoraGridRenderer(std::shared_ptr<LumoraFanSource> device,
                                                   LumoraRenderer* imageRenderer, int segments, QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_imageRenderer(imageRenderer), m_state(segments),
      m_text(std::make_unique<GLText>())
{
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceLumoraGridRenderer::onUnitSystemChanged);
    updateFromImage(nullptr);
}

DeviceLumoraGridRenderer::~DeviceLumoraGridRenderer() = default;

void DeviceLumoraGridRenderer::onUnitSystemChanged() { m_rebuildRequested = true; }
void DeviceLumoraGridRenderer::onDeviceIDChanged(uint) { m_rebuildRequested = true; }
void DeviceLumoraGridRenderer::onDeviceLabelChanged() { m_rebuildRequested = true; }

void DeviceLumoraGridRenderer::onPropertyChanged(int key, QVariant)
{
    if (key != kAperturePropertyKey)
        return;
    m_pendingStart = m_device->startAngle();
    m_pendingEnd = m_device->endAngle();
    m_pendingActive = true;
    m_rebuildRequested = true;
}

void DeviceLumoraGridRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program) {
        m_modelViewLocation = glutils::glUniformLocation(gl, m_program, "modelViewMatrix");
        m_projLocation = glutils::glUniformLocation(gl, m_program, "projMatrix");
        m_colourLocation = glutils::glUniformLocation(gl, m_program, "color");
        m_positionLocation = glutils::glAttribLocation(gl, m_program, "position");
    }
    m_text->setAllowCaching(true);
    m_text->setFontSize(16);
    m_text->initialiseGL(gl);
}

void DeviceLumoraGridRenderer::cleanup(GLContext& gl) { m_text->cleanup(gl); }

void DeviceLumoraGridRenderer::updateFromImage(const CTgtImg* image)
{
    const LumoraFanSource& device = *m_device;
    double start = device.startAngle();
    double end = device.endAngle();
    double range = device.range();
    if (image && lumora_frame::hasBearingTable(*image)) {
        const double first = image->m_header.m_bearings.front() * kGridDegreesPerRadian;
        const double last = image->m_header.m_bearings.back() * kGridDegreesPerRadian;
        if (first >= last) {
            start = first;
            end = last;
        }
        range = lumora_frame::range(*image);
        if (m_pendingActive) {
            if (std::fabs(m_pendingStart - start) < kLimitTolerance && std::fabs(m_pendingEnd - end) < kLimitTolerance) {
                m_pendingActive = false;
            } else {
                start = m_pendingStart;
                end = m_pendingEnd;
            }
        }
    }
    double high = std::max(start, end);
    double low = std::min(start, end);
    if (m_state.dragging) {
        // The edges follow the mouse until it lets go.
        high = m_state.start;
        low = m_state.end;
    }
    const bool changed = !m_state.built || std::fabs(high - m_state.start) >= kLimitTolerance ||
                         std::fabs(low - m_state.end) >= kLimitTolerance ||
                         std::fabs(range - m_state.range) >= kLimitTolerance ||
                         device.drawInvertX() != m_state.invertX;
    if (!changed && !m_rebuildRequested && !m_state.dragging)
        return;
    rebuild(high, low, range);
}

void DeviceLumoraGridRenderer::rebuild(double start, double end, double range)
{
    const LumoraFanSource& device = *m_device;
    GridLabelContext context;
    context.unitSystem = gui::AppUnits::instance()->system();
    context.slaveHead = device.isSlaveHead();
    context.groupPosition = device.groupPosition();
    context.minifiedMode = device.minifiedMode();
    context.displayName = device.displayName();
    context.deviceId = device.deviceId();
    m_state.build(start, end, range, device.drawInvertX(), device.fovMin(), device.fovMax(), context);
    ++m_builds;
}

void DeviceLumoraGridRenderer::mousePressEvent(QMouseEvent*, QVector3D world, Qt::CursorShape& cursor)
{
    m_state.hover = m_state.dragging = hitEdge(m_state, *m_device, world.toPointF());
    m_state.symmetric = m_device->apertureSymmetric();
    cursor = m_state.hover ? Qt::SizeHorCursor : Qt::ArrowCursor;
}

void DeviceLumoraGridRenderer::mouseMoveEvent(QMouseEvent* event, QVector3D world, Qt::CursorShape& cursor)
{
    if (m_state.dragging) {
        dragEdge(m_state, *m_device, world.toPointF());
        rebuild(m_state.start, m_state.end, m_state.range);
    } else if (event && (event->buttons() & Qt::LeftButton)) {
        m_state.hover = false;
    } else {
        m_state.hover = hitEdge(m_state, *m_device, world.toPointF());
    }
    if (m_state.hover)
        cursor = Qt::SizeHorCursor;
}

void DeviceLumoraGridRenderer::mouseReleaseEvent(QMouseEvent*) { commitEdge(m_state, *m_device); }

void DeviceLumoraGridRenderer::mouseFocusRelease()
{
    m_state.dragging = false;
    m_state.hover = false;
}

void DeviceLumoraGridRenderer::paintGL(GLContext& gl, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix,
                                       const CTgtImg* image)
{
    if (m_program == 0)
        return;
    updateFromImage(image);
    m_rebuildRequested = false;

    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colourLocation, 0.5f, 0.5f, 0.5f, 1.0f);
    drawLines(gl, viewMatrix * gl.m_camera * modelMatrix);
    gl->glUseProgram(0);
    gl->glDisable(GL_BLEND);

    m_nameBox = QRectF();
    m_nameRow = 0;
    if (m_device->drawLabels())
        drawLabels(gl, modelMatrix, viewMatrix);
}

void DeviceLumoraGridRenderer::drawLines(GLContext& gl, const QMatrix4x4& modelView)
{
    if (m_positionLocation < 0)
        return;
    const auto position = GLuint(m_positionLocation);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, modelView.constData());
    gl->glEnableVertexAttribArray(position);
    const auto strip = [&gl, position](const std::vector<QVector3D>& points, GLenum mode) {
        if (points.empty())
            return;
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, sizeof(QVector3D), points.data());
        gl->glDrawArrays(mode, 0, GLsizei(points.size()));
    };
    if (m_state.hover && m_state.outline.size() >= 4) {
        QColor highlight = gl.m_appPalette.color(QPalette::Current, QPalette::Highlight);
        if (!highlight.isValid())
            highlight = QColor(53, 141, 222);
        gl->glUniform4f(m_colourLocation, float(highlight.redF()), float(highlight.greenF()), float(highlight.blueF()),
                        1.0f);
        gl->glLineWidth(3.0f);
        const auto& o = m_state.outline;
        if (m_state.edge == kStartEdge)
            strip({o[0], o[1]}, GL_LINES);
        else
            strip({o[o.size() - 2], o[o.size() - 1]}, GL_LINES);
        gl->glUniform4f(m_colourLocation, 0.5f, 0.5f, 0.5f, 1.0f);
    }
    if (m_device->drawGrid()) {
        gl->glLineWidth(1.5f);
        for (const auto& ring : m_state.rings)
            strip(ring, GL_LINE_STRIP);
        strip(m_state.bearingLines, GL_LINES);
        strip(m_state.outline, GL_LINE_STRIP);
    }
    gl->glDisableVertexAttribArray(position);
}

void DeviceLumoraGridRenderer::drawLabels(GLContext& gl, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix)
{
    QColor colour = gl.m_appPalette.color(QPalette::Current, QPalette::Text);
    if (!colour.isValid())
        colour = QColor(128, 128, 128);
    m_text->setColour(colour);
    const bool invertX = m_state.invertX;
    const double heading = m_device->mountingRotation();
    for (const GridLabel& label : m_state.labels) {
        QMatrix4x4 matrix = modelMatrix;
        matrix.translate(label.position);
        matrix.rotate(label.angle, 0.0f, 0.0f, 1.0f);
        if (label.isName && !label.text.isEmpty()) {
            float width = 0.0f, height = 0.0f;
            m_text->getWidthAndHeight(label.text, gl.m_scale, width, height);
            const QMatrix4x4 toClip = gl.m_projection * viewMatrix * gl.m_camera * matrix;
            const LabelRows::Place place = gl.m_nameRows.take(toClip, QSizeF(width, height));
            m_nameRow = place.row;
            m_nameBox = place.box;
            matrix.translate(0.0f, -float(m_nameRow) * height, 0.0f);
        }
        int alignment = label.alignment;
        const double d = std::fabs(heading - label.angle);
        if (d > 90.0 && d < 270.0) {
            // The text would stand on its head.
            if (!invertX) {
                matrix.scale(-1.0f, -1.0f, 1.0f);
                alignment = swapBits(alignment, kHorizontalBits, Qt::AlignLeft, Qt::AlignRight);
            } else {
                matrix.scale(1.0f, -1.0f, 1.0f);
            }
            alignment = swapBits(alignment, kVerticalBits, Qt::AlignTop, Qt::AlignBottom);
        } else if (invertX) {
            matrix.scale(-1.0f, 1.0f, 1.0f);
            alignment = swapBits(alignment, kHorizontalBits, Qt::AlignLeft, Qt::AlignRight);
        }
        m_text->draw(gl, label.text, matrix, viewMatrix, alignment, gl.m_scale);
    }
}

} // namespace opengl
