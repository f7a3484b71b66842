/*
 * Holds the grid geometry of one or two fans and draws it over the sonar image. Each paint takes a
 * fan's edges and range from the current frame, from the device or from what was built before,
 * rebuilds the fan if they differ, then draws lines and after them labels. The mouse handlers work
 * on the same fan states: an edge is hit, dragged and committed, and edges set on the device stay
 * pending until the frames show them. Painting also records which frequency's fan is current,
 * which decides the fan that is drawn and takes the mouse outside the dual display. initialiseGL
 * has to run first, as paintGL does nothing without the line program.
 */
#include "devices/lumora/render/DeviceLumoraGridRenderer.h"

#include "opengl/format/GLUtils.h"
#include "devices/lumora/render/CombinedFreqRenderer.h"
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
// Serves for edges in degrees and for ranges alike; smaller differences count as no change.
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

// The device must not be null, while a null image renderer only rules out the dual display. Every
// fan is built here from the device's limits, so state() has a grid before the first paint. The
// larger angle is passed as start, the order the rest of the class keeps.
DeviceLumoraGridRenderer::DeviceLumoraGridRenderer(std::shared_ptr<LumoraFanSource> device,
                                                   LumoraRenderer* imageRenderer, int segments, QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_imageRenderer(imageRenderer), m_text(std::make_unique<GLText>())
{
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceLumoraGridRenderer::onUnitSystemChanged);
    m_fans.emplace_back(1, segments);
    if (m_device->twoFrequencyFans())
        m_fans.emplace_back(2, segments);
    for (Fan& fan : m_fans)
        rebuild(fan, std::max(m_device->startAngle(), m_device->endAngle()),
                std::min(m_device->startAngle(), m_device->endAngle()), m_device->range());
}

// Null when the sonar has no fan of that index, as with 2 on a single-fan device.
const GridImageState* DeviceLumoraGridRenderer::state(int frequencyIndex) const
{
    for (const Fan& fan : m_fans)
        if (fan.frequencyIndex == frequencyIndex)
            return &fan.state;
    return nullptr;
}

bool DeviceLumoraGridRenderer::fanVisible(int frequencyIndex) const
{
    for (const Fan& fan : m_fans)
        if (fan.frequencyIndex == frequencyIndex)
            return visible(fan);
    return false;
}

bool DeviceLumoraGridRenderer::isDragging() const
{
    return std::any_of(m_fans.begin(), m_fans.end(), [](const Fan& f) { return f.state.dragging; });
}

bool DeviceLumoraGridRenderer::isHovering() const
{
    return std::any_of(m_fans.begin(), m_fans.end(), [](const Fan& f) { return f.state.hover; });
}

void DeviceLumoraGridRenderer::setHover(bool hover)
{
    for (Fan& fan : m_fans)
        fan.state.hover = hover;
}

bool DeviceLumoraGridRenderer::dualActive() const
{
    return m_device->drawDualDisplay() && m_imageRenderer && m_imageRenderer->aloneInView() &&
           !m_imageRenderer->zoomView();
}

int DeviceLumoraGridRenderer::frequencyRuleIndex() const
{
    // Modes 1 and 2 name their fan directly. In any other mode the range decides: 40.5 gives fan
    // 1, while 40.0 itself still gives fan 2.
    switch (m_device->frequencyMode()) {
    case 1: return 1;
    case 2: return 2;
    default: return m_device->range() > 40.0 ? 1 : 2;
    }
}

bool DeviceLumoraGridRenderer::visible(const Fan& fan) const
{
    if (m_fans.size() < 2 || dualActive())
        return true;
    // The index is 0 until the first paint; up to then the frequency rule stands in for the
    // frame's frequency.
    const int current = m_currentIndex != 0 ? m_currentIndex : frequencyRuleIndex();
    return fan.frequencyIndex == current;
}

// Brings both fans of the dual display to one radius, that of the shown frame, or of the device
// without a usable frame. A fan built for range 10 beside a frame of range 30 is drawn at scale 3.
// The result is above 0 on every path, which fanPoint needs because it divides by it.
double DeviceLumoraGridRenderer::scaleOf(const Fan& fan) const
{
    if (m_fans.size() < 2 || !dualActive() || fan.state.range <= 0.0)
        return 1.0;
    const CTgtImg* frame = m_device->frameToShow();
    const double shown =
        frame && lumora_frame::hasBearingTable(*frame) ? lumora_frame::range(*frame) : m_device->range();
    return shown > 0.0 ? shown / fan.state.range : 1.0;
}

QVector3D DeviceLumoraGridRenderer::offsetOf(const Fan& fan) const
{
    if (fan.frequencyIndex != 2 || !dualActive())
        return QVector3D();
    const auto* combined = dynamic_cast<const CombinedFreqRenderer*>(m_imageRenderer);
    return combined ? combined->secondFanOffset(*m_device) : QVector3D();
}

// Undoes the placement that paintGL gives a fan, offset first, then scale about the origin. With
// the origin at 0, an offset of 40 and scale 3, a pointer at x = 55 becomes 15 and then 5. A
// change to the placement there has to be matched here, or edges are hit beside where they are
// drawn.
QPointF DeviceLumoraGridRenderer::fanPoint(const Fan& fan, QVector3D world) const
{
    const QPointF origin = m_device->origin();
    const QPointF shifted = (world - offsetOf(fan)).toPointF();
    return origin + (shifted - origin) / scaleOf(fan);
}

// Defined here because the header only forward-declares GLText, and the unique_ptr needs the
// complete type to delete it.
DeviceLumoraGridRenderer::~DeviceLumoraGridRenderer() = default;

// Only sets a flag: the next paint rebuilds every fan, so several changes between two paints cost
// one rebuild.
void DeviceLumoraGridRenderer::onUnitSystemChanged() { m_rebuildRequested = true; }
void DeviceLumoraGridRenderer::onDeviceLabelChanged() { m_rebuildRequested = true; }

// The value passed in is ignored; the edges are read from the device, which must already hold
// them.
void DeviceLumoraGridRenderer::onPropertyChanged(int key, QVariant)
{
    if (key != kAperturePropertyKey)
        return;
    const int target = m_fans.size() > 1 && dualActive() ? frequencyRuleIndex() : 1;
    for (Fan& fan : m_fans) {
        // A fan that no frame has driven yet takes the new edges even if it is not the target,
        // since it has nothing else to follow.
        if (fan.frequencyIndex != target && fan.imageDriven)
            continue;
        fan.pendingStart = m_device->startAngle();
        fan.pendingEnd = m_device->endAngle();
        fan.pendingActive = true;
        fan.dirty = true;
    }
}

void DeviceLumoraGridRenderer::initialiseGL(GLContext& gl)
{
    // When no program is obtained the locations stay -1 and paintGL returns early; the text is set
    // up all the same.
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

// Starts from the device's limits and replaces them with the frame's when it has a bearing table.
// imageDriven is never cleared again, so from then on updateWithoutImage keeps this fan's last
// limits instead of following the device.
void DeviceLumoraGridRenderer::updateFromImage(Fan& fan, const CTgtImg* image)
{
    const LumoraFanSource& device = *m_device;
    bool force = m_rebuildRequested || fan.dirty;
    double start = device.startAngle();
    double end = device.endAngle();
    double range = device.range();
    if (image && lumora_frame::hasBearingTable(*image)) {
        fan.imageDriven = true;
        const double first = image->m_header.m_bearings.front() * kGridDegreesPerRadian;
        const double last = image->m_header.m_bearings.back() * kGridDegreesPerRadian;
        // A table running the other way is not used for the edges, which stay the device's; the
        // range still comes from the frame.
        if (first >= last) {
            start = first;
            end = last;
        }
        range = lumora_frame::range(*image);
        // Frames recorded before an aperture change still carry the old edges. With 45 pending and
        // a frame at 60, the fan stays at 45; once both edges agree within the tolerance, the
        // frames lead again.
        if (fan.pendingActive) {
            if (std::fabs(fan.pendingStart - start) < kLimitTolerance && std::fabs(fan.pendingEnd - end) < kLimitTolerance) {
                fan.pendingActive = false;
            } else {
                start = fan.pendingStart;
                end = fan.pendingEnd;
                force = true;
            }
        }
        // While edges are pending these hold the pending values, so resetToModel returns to them
        // and not to the older frame's.
        fan.imageStart = start;
        fan.imageEnd = end;
        fan.imageRange = range;
    }
    rebuildIfChanged(fan, std::max(start, end), std::min(start, end), range, force);
}

// A fan that frames have driven keeps its limits until a frame of its own frequency arrives, and
// its pending edges wait for that frame too. Otherwise it follows the device.
void DeviceLumoraGridRenderer::updateWithoutImage(Fan& fan)
{
    const LumoraFanSource& device = *m_device;
    double start = fan.state.start;
    double end = fan.state.end;
    double range = fan.state.range;
    if (!fan.imageDriven) {
        range = device.range();
        start = fan.pendingActive ? fan.pendingStart : device.startAngle();
        end = fan.pendingActive ? fan.pendingEnd : device.endAngle();
    }
    rebuildIfChanged(fan, std::max(start, end), std::min(start, end), range, m_rebuildRequested || fan.dirty);
}

void DeviceLumoraGridRenderer::rebuildIfChanged(Fan& fan, double high, double low, double range, bool force)
{
    GridImageState& state = fan.state;
    // Without this, a paint during a drag would put the frame's edges back under the pointer. The
    // range is still taken from the caller.
    if (state.dragging) {
        // The edges follow the mouse until it lets go.
        high = state.start;
        low = state.end;
        force = true;
    }
    // Compared with the limits in the state, not with the previous frame's, so slow drift adds up:
    // from 60, a step to 60.00006 is ignored, and the next to 60.00012 rebuilds.
    const bool changed = !state.built || std::fabs(high - state.start) >= kLimitTolerance ||
                         std::fabs(low - state.end) >= kLimitTolerance || std::fabs(range - state.range) >= kLimitTolerance ||
                         m_device->drawInvertX() != state.invertX;
    if (changed || force)
        rebuild(fan, high, low, range);
}

void DeviceLumoraGridRenderer::rebuild(Fan& fan, double start, double end, double range)
{
    const LumoraFanSource& device = *m_device;
    GridLabelContext context;
    context.unitSystem = gui::AppUnits::instance()->system();
    context.slaveHead = device.isSlaveHead();
    context.groupPosition = device.groupPosition();
    context.minifiedMode = device.minifiedMode();
    context.displayName = device.displayName();
    context.deviceId = device.deviceId();
    fan.state.build(start, end, range, device.drawInvertX(), device.fovMin(), device.fovMax(), context);
    // Only the fan's own mark is cleared; m_rebuildRequested covers all fans and is cleared by
    // paintGL after the last one.
    fan.dirty = false;
    ++m_builds;
}

void DeviceLumoraGridRenderer::resetToModel(Fan& fan)
{
    if (fan.imageDriven) {
        rebuild(fan, fan.imageStart, fan.imageEnd, fan.imageRange);
        // Has to follow rebuild, which clears the mark; the next paint then builds this fan once
        // more.
        fan.dirty = true;
        return;
    }
    m_rebuildRequested = true;
    // While the sonar transmits, the device's edges are held as pending, so that frames still
    // showing the old ones do not move the fan back.
    if (m_device->transmitting()) {
        fan.pendingStart = m_device->startAngle();
        fan.pendingEnd = m_device->endAngle();
        fan.pendingActive = true;
    }
}

void DeviceLumoraGridRenderer::mousePressEvent(QMouseEvent*, QVector3D world, Qt::CursorShape& cursor)
{
    cursor = Qt::ArrowCursor;
    for (Fan& fan : m_fans) {
        if (!visible(fan))
            continue;
        GridImageState& state = fan.state;
        // Hover and drag start together. The first visible fan that is hit takes the press and
        // ends the search, so one press never drags an edge in two fans.
        state.hover = state.dragging = hitEdge(state, *m_device, fanPoint(fan, world));
        state.symmetric = m_device->apertureSymmetric();
        if (state.hover) {
            cursor = Qt::SizeHorCursor;
            break;
        }
    }
}

void DeviceLumoraGridRenderer::mouseMoveEvent(QMouseEvent* event, QVector3D world, Qt::CursorShape& cursor)
{
    for (Fan& fan : m_fans) {
        if (!visible(fan))
            continue;
        GridImageState& state = fan.state;
        // The fan is rebuilt at once from the dragged edge, without waiting for a paint. A left
        // button held without a drag belongs to some other action, so the highlight goes out. The
        // cursor is only ever set, never reset, here.
        if (state.dragging) {
            dragEdge(state, *m_device, fanPoint(fan, world));
            rebuild(fan, state.start, state.end, state.range);
        } else if (event && (event->buttons() & Qt::LeftButton)) {
            state.hover = false;
        } else {
            state.hover = hitEdge(state, *m_device, fanPoint(fan, world));
        }
        if (state.hover)
            cursor = Qt::SizeHorCursor;
    }
}

void DeviceLumoraGridRenderer::mouseReleaseEvent(QMouseEvent*)
{
    // Exchanges 1 and 2: the index of the fan that the frequency rule does not name.
    const int other = 3 - frequencyRuleIndex();
    for (Fan& fan : m_fans) {
        if (!fan.state.dragging)
            continue;
        // Comes before resetToModel, which rebuilds the state and would overwrite the dragged
        // edge.
        commitEdge(fan.state, *m_device);
        // The fan of the frequency not in use shows what its images showed until they come again.
        if (m_fans.size() > 1 && dualActive() && fan.frequencyIndex == other)
            resetToModel(fan);
    }
}

// Ends a drag without commitEdge, so an interrupted drag is not handed to the device.
void DeviceLumoraGridRenderer::mouseFocusRelease()
{
    for (Fan& fan : m_fans) {
        fan.state.dragging = false;
        fan.state.hover = false;
    }
}

void DeviceLumoraGridRenderer::paintGL(GLContext& gl, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix,
                                       const CTgtImg* image)
{
    if (m_program == 0)
        return;
    const bool framed = image && lumora_frame::hasBearingTable(*image);
    // Without a usable frame, or with a single fan, this is 1. From the first paint on it is never
    // 0, so visible() no longer asks the frequency rule.
    m_currentIndex = framed && lumora_frame::frequencyIndex(*image) == 2 && m_fans.size() > 1 ? 2 : 1;
    for (Fan& fan : m_fans) {
        if (fan.frequencyIndex == m_currentIndex)
            updateFromImage(fan, image);
        else
            updateWithoutImage(fan);
    }
    // Cleared only after the loop, or the second fan would miss the request.
    m_rebuildRequested = false;

    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colourLocation, 0.5f, 0.5f, 0.5f, 1.0f);
    // The scale is applied innermost, about the fan's own origin, and the offset outermost, so the
    // offset itself is not scaled.
    const auto fanMatrix = [this, &modelMatrix](const Fan& fan) {
        QMatrix4x4 placed;
        placed.translate(offsetOf(fan));
        placed *= modelMatrix;
        const float scale = float(scaleOf(fan));
        placed.scale(scale, scale, scale);
        return placed;
    };
    for (const Fan& fan : m_fans)
        if (visible(fan))
            drawLines(gl, fan, viewMatrix * gl.m_camera * fanMatrix(fan));
    gl->glUseProgram(0);
    gl->glDisable(GL_BLEND);

    // Reset before the early return, so that with labels off no box of an earlier frame remains.
    m_nameBox = QRectF();
    m_nameRow = 0;
    if (!m_device->drawLabels())
        return;
    for (const Fan& fan : m_fans) {
        if (!visible(fan))
            continue;
        // The scale is left out here: drawLabels applies it to the label positions alone, which
        // keeps the text of both fans the same size.
        QMatrix4x4 placed;
        placed.translate(offsetOf(fan));
        placed *= modelMatrix;
        drawLabels(gl, fan, placed, viewMatrix);
    }
}

void DeviceLumoraGridRenderer::drawLines(GLContext& gl, const Fan& fan, const QMatrix4x4& modelView)
{
    if (m_positionLocation < 0)
        return;
    const auto position = GLuint(m_positionLocation);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, modelView.constData());
    gl->glEnableVertexAttribArray(position);
    const auto strip = [&gl, position](const std::vector<QVector3D>& points, GLenum mode) {
        if (points.empty())
            return;
        // The points are read straight from memory, so no array buffer may be bound, and they must
        // live until glDrawArrays returns. The temporary lists passed below do, as they last for
        // the whole call.
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, sizeof(QVector3D), points.data());
        gl->glDrawArrays(mode, 0, GLsizei(points.size()));
    };
    // The outline's first two points are the start edge and its last two the end edge; four points
    // keep the pairs apart. The highlight is drawn before the grid and also when the grid is off,
    // and the grey is set again afterwards for the grid lines.
    if (fan.state.hover && fan.state.outline.size() >= 4) {
        QColor highlight = gl.m_appPalette.color(QPalette::Current, QPalette::Highlight);
        if (!highlight.isValid())
            highlight = QColor(53, 141, 222);
        gl->glUniform4f(m_colourLocation, float(highlight.redF()), float(highlight.greenF()), float(highlight.blueF()),
                        1.0f);
        gl->glLineWidth(3.0f);
        const auto& o = fan.state.outline;
        if (fan.state.edge == kStartEdge)
            strip({o[0], o[1]}, GL_LINES);
        else
            strip({o[o.size() - 2], o[o.size() - 1]}, GL_LINES);
        gl->glUniform4f(m_colourLocation, 0.5f, 0.5f, 0.5f, 1.0f);
    }
    if (m_device->drawGrid()) {
        gl->glLineWidth(1.5f);
        for (const auto& ring : fan.state.rings)
            strip(ring, GL_LINE_STRIP);
        strip(fan.state.bearingLines, GL_LINES);
        strip(fan.state.outline, GL_LINE_STRIP);
    }
    gl->glDisableVertexAttribArray(position);
}

void DeviceLumoraGridRenderer::drawLabels(GLContext& gl, const Fan& fan, const QMatrix4x4& modelMatrix,
                                          const QMatrix4x4& viewMatrix)
{
    QColor colour = gl.m_appPalette.color(QPalette::Current, QPalette::Text);
    if (!colour.isValid())
        colour = QColor(128, 128, 128);
    m_text->setColour(colour);
    const bool invertX = fan.state.invertX;
    const double heading = m_device->mountingRotation();
    for (const GridLabel& label : fan.state.labels) {
        QMatrix4x4 matrix = modelMatrix;
        matrix.translate(label.position * float(scaleOf(fan)));
        matrix.rotate(label.angle, 0.0f, 0.0f, 1.0f);
        if (label.isName && !label.text.isEmpty()) {
            float width = 0.0f, height = 0.0f;
            m_text->getWidthAndHeight(label.text, gl.m_scale, width, height);
            // The row is chosen from the label's place before any shift. The name then moves down
            // by whole text heights: row 2 at height 0.5 moves it by -1.0. This happens before the
            // flips below, which would reverse the direction.
            const QMatrix4x4 toClip = gl.m_projection * viewMatrix * gl.m_camera * matrix;
            const LabelRows::Place place = gl.m_nameRows.take(toClip, QSizeF(width, height));
            m_nameRow = place.row;
            m_nameBox = place.box;
            matrix.translate(0.0f, -float(m_nameRow) * height, 0.0f);
        }
        int alignment = label.alignment;
        // With heading 0, a label at 120 is turned over, while one at 300 (the same as -60) is
        // not; exactly 90 and 270 stay as they are.
        const double d = std::fabs(heading - label.angle);
        if (d > 90.0 && d < 270.0) {
            // The text would stand on its head.
            if (!invertX) {
                // Scaling both axes by -1 is a half turn. It carries the text to the other side of
                // its anchor, so both alignments are exchanged to bring it back.
                matrix.scale(-1.0f, -1.0f, 1.0f);
                alignment = swapBits(alignment, kHorizontalBits, Qt::AlignLeft, Qt::AlignRight);
            } else {
                // The half turn (-1, -1) and the x mirror (-1, 1) combine to (1, -1), so only top
                // and bottom change places.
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
