/*
 * Draws a sonar's scan on the chart in two passes: paintGL has the scan renderer fill an
 * off-screen image, restores the chart's framebuffer and viewport, then draws image, grid and
 * label under one placement matrix. The device's signals store the fix or the heading and call
 * updateView; the placement itself is worked out afresh in each paint from the stored values and
 * the device's settings. The sector the grid was built for is remembered, so a paint rebuilds the
 * grid only when a bearing or the range has changed. initialiseGL has to come first, as paintGL
 * draws nothing without a valid off-screen image.
 */
#include "devices/mechanical/render/DeviceMechanicalSonarGeoRenderer.h"

#include "framework/controller/DeviceController.h"

#include "devices/mechanical/render/MechanicalSonarRenderer.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/units/AppUnits.h"
#include "logger/Log.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/GLText.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include "opengl/render/GLFallbackConstants.h"

#ifndef GL_DEPTH_COMPONENT32F
#define GL_DEPTH_COMPONENT32F 0x8CAC
#endif

namespace opengl {

namespace {

constexpr int kLabelAlignment = Qt::AlignHCenter | Qt::AlignTop;
const QVector2D kLabelDepthRange(-400.0f, -4000.0f);
constexpr int kScaleZoom = 17;
constexpr int kPaletteKey = 28;

// Longitude is half open, so -180 passes and 180 does not. A fix of exactly 0, 0 is refused,
// though either one alone may be zero. NaN fails the comparisons and is refused as well.
bool usableFix(const app::CLatLong& p)
{
    return p.latitude() >= -90.0 && p.latitude() <= 90.0 && p.longitude() >= -180.0 && p.longitude() < 180.0 &&
           !(p.latitude() == 0.0 && p.longitude() == 0.0);
}

} // namespace

// The scan renderer is given the member and not the parameter, which has been moved from by then.
// This relies on m_device being declared before m_scan in the class.
DeviceMechanicalSonarGeoRenderer::DeviceMechanicalSonarGeoRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device,
                                                                   QObject* parent)
    : ChartRendererBase(parent),
      m_device(std::move(device)),
      m_scan(std::make_unique<MechanicalSonarRenderer>(m_device)),
      m_label(std::make_unique<GLText>())
{
    setLayer(kLayer);
    using Sonar = gui::DeviceMechanicalSonar;
    // A null device is allowed: nothing of it is connected, and paintGL and boundingBox check for
    // it again.
    if (m_device) {
        Sonar* d = m_device.get();
        connect(d, &Sonar::processGPSRec, this, &DeviceMechanicalSonarGeoRenderer::onProcessGPSRec);
        connect(d, &Sonar::processCompassRec, this, &DeviceMechanicalSonarGeoRenderer::onProcessCompassRec);
        connect(d, &gui::DeviceBase::updated, this, &DeviceMechanicalSonarGeoRenderer::onUpdate);
        connect(d, &Sonar::rangeChanged, this, &DeviceMechanicalSonarGeoRenderer::onRangeChanged);
        connect(d, &Sonar::apertureChanged, this, &DeviceMechanicalSonarGeoRenderer::onApertureChanged);
        connect(d, &Sonar::gpsOffsetChanged, this, &DeviceMechanicalSonarGeoRenderer::onSetGpsOffset);
        connect(d, &gui::DeviceBase::propertyChanged, this, &DeviceMechanicalSonarGeoRenderer::onPropertyChanged);
    }
    // A sonar disabled from the window's device list leaves the chart at once.
    if (gui::DeviceController* controller = gui::DeviceController::instance())
        connect(&controller->deviceList(), &gui::DeviceList::DisableDevice, this,
                &DeviceMechanicalSonarGeoRenderer::onDeviceListChanged);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceMechanicalSonarGeoRenderer::onUnitSystemChanged);
}

DeviceMechanicalSonarGeoRenderer::~DeviceMechanicalSonarGeoRenderer() = default;

// The offsets sent with the fix are ignored, since placementAt asks the device for them in each
// paint. The fix is stored unchecked and is tested only when it is used.
void DeviceMechanicalSonarGeoRenderer::onProcessGPSRec(VQF::GpsDataRecord record, mechsonar::TP3S)
{
    m_position = app::CLatLong(record.latitudeDeg, record.longitudeDeg, record.heightM);
    updateView();
}

void DeviceMechanicalSonarGeoRenderer::onProcessCompassRec(VQF::CompassDataRecord record)
{
    m_heading = record.heading;
    updateView();
}

void DeviceMechanicalSonarGeoRenderer::onUpdate()
{
    // Without a heading source the last compass heading would go on turning the scan, so it is put
    // back to zero.
    if (m_device && m_device->settings().headingSource == "None")
        m_heading = 0.0;
    updateView();
}

void DeviceMechanicalSonarGeoRenderer::onUnitSystemChanged()
{
    updateView();
    // paintGL compares bearings and range but not the unit system, so a change of units has to
    // rebuild the grid here.
    rebuildGrid();
}

// These slots ignore the values they are sent; paintGL reads the current ones from the device and
// rebuilds the grid if they differ.
void DeviceMechanicalSonarGeoRenderer::onApertureChanged(double, double) { updateView(); }
void DeviceMechanicalSonarGeoRenderer::onRangeChanged(ushort) { updateView(); }
void DeviceMechanicalSonarGeoRenderer::onSetGpsOffset(double, double, double) { updateView(); }
void DeviceMechanicalSonarGeoRenderer::onDeviceListChanged(gui::DeviceBasePtr) { updateView(); }

void DeviceMechanicalSonarGeoRenderer::onPropertyChanged(int key, QVariant)
{
    if (key == kPaletteKey)
        updateView();
}

void DeviceMechanicalSonarGeoRenderer::resizeGL(GLContext&, int, int) { updateView(); }

QRectF DeviceMechanicalSonarGeoRenderer::boundingBox()
{
    if (!m_device || !m_device->getStatus().isEnabled())
        return QRectF();
    const mechsonar::Rect r = m_device->getScanBoundingRect();
    // QRectF counts its height from the y it is given, so the bottom edge is passed as y.
    return QRectF(r.left, r.bottom, r.width(), r.height());
}

// Builds from the stored bearings and range, so a caller must update those first. Labels are left
// out because the chart shows only the device's own label.
void DeviceMechanicalSonarGeoRenderer::rebuildGrid()
{
    ScanGridInput in;
    in.startBearing = m_startBearing;
    in.endBearing = m_endBearing;
    in.range = m_range;
    in.continuous = m_device && m_device->isContinuous();
    in.unitSystem = gui::AppUnits::instance()->system();
    in.segments = kSegments;
    in.withLabels = false;
    m_grid = buildScanGrid(in);
    ++m_gridBuilds;
}

void DeviceMechanicalSonarGeoRenderer::initialiseGL(GLContext& gl)
{
    // A program of 0 means it could not be had. The locations then stay at -1, and the matching
    // draw step returns early.
    m_gridProgram = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_gridProgram) {
        m_gridModelView = gl->glGetUniformLocation(m_gridProgram, "modelViewMatrix");
        m_gridProjection = gl->glGetUniformLocation(m_gridProgram, "projMatrix");
        m_gridColour = gl->glGetUniformLocation(m_gridProgram, "color");
    }
    // The stored range starts at 0, so the first paint with a positive range builds the grid again
    // for the real sector.
    rebuildGrid();
    m_quadProgram = ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    if (m_quadProgram) {
        m_quadPosition = gl->glGetAttribLocation(m_quadProgram, "position");
        m_quadTexCoord = gl->glGetAttribLocation(m_quadProgram, "texCoord");
        m_quadModelView = gl->glGetUniformLocation(m_quadProgram, "modelViewMatrix");
        m_quadProjection = gl->glGetUniformLocation(m_quadProgram, "projMatrix");
        m_quadTexture = gl->glGetUniformLocation(m_quadProgram, "tex");
        m_quadColour = gl->glGetUniformLocation(m_quadProgram, "colour");
    }
    m_scan->initialiseGL(gl);
    m_label->setFontSize(16);
    m_label->setAllowCaching(true);
    m_label->initialiseGL(gl);
    // A failure here is not fatal: paintGL tests the image each time and leaves out scan, grid and
    // label together.
    if (!m_offscreen.create(gl, kImageSize))
        SYS_LOG(warning) << "Scanning sonar on the chart: the off-screen framebuffer is incomplete; the scan is not drawn";
}

void DeviceMechanicalSonarGeoRenderer::cleanup(GLContext& gl)
{
    if (gl.isValid())
        m_offscreen.destroy(gl);
    m_scan->cleanup(gl);
    m_label->cleanup(gl);
}

// Chart display units per metre at a latitude: 1 in the UTM projection.
double DeviceMechanicalSonarGeoRenderer::displayUnitsPerMetre(const app::CLatLong& at) const
{
    // The chart gives metres per unit, so the result is its inverse: 0.5 metres per unit makes 2
    // units per metre. A missing chart, one of another type, or a scale that is not positive gives
    // 1.
    if (const auto* chart = dynamic_cast<const gui::DeviceChart*>(m_chart.get())) {
        const double metresPerUnit = chart->getScaleAt(at.latitude(), kScaleZoom);
        if (metresPerUnit > 0.0)
            return 1.0 / metresPerUnit;
    }
    return 1.0;
}

// Maps metres in the sonar's plane to display units around the scene centre. The device is used
// unchecked, so paintGL must have tested it.
QMatrix4x4 DeviceMechanicalSonarGeoRenderer::placementAt(const app::CLatLong& centre) const
{
    const gui::DeviceMechanicalSonar& d = *m_device;
    const double perMetre = displayUnitsPerMetre(centre);
    const mechsonar::TP3S antenna = d.gpsOffsets();
    QVector3D offset(float(antenna.x * perMetre), float(antenna.y * perMetre), 0.0f);
    // On a mobile reference the antenna offset turns with the heading; otherwise it stays along
    // the chart's axes. The axis points down, so angles run clockwise: at heading 90 an offset of
    // (0, 2) becomes (2, 0).
    if (d.settings().positionReference == devset::DeviceMechanicalSonarSettings::eMobile) {
        QMatrix4x4 turn;
        turn.rotate(float(m_heading), 0.0f, 0.0f, -1.0f);
        offset = turn.map(offset);
    }
    // The difference is taken in double and only then narrowed. Display coordinates can be large,
    // and a float near 5,000,000 moves in steps of 0.5. Without a usable fix the scan sits at the
    // scene centre plus the antenna offset.
    if (usableFix(m_position) && m_chart) {
        const QPointF fix = m_chart->toDisplay(m_position);
        const QPointF middle = m_chart->toDisplay(centre);
        offset += QVector3D(float(fix.x() - middle.x()), float(fix.y() - middle.y()),
                            float(m_position.altitude() - centre.altitude()));
    }
    // Qt multiplies on the right, so a point is scaled first, then turned, then moved. With 2
    // units per metre and headings adding up to 90, a point at (0, 10) becomes (0, 20), then (20,
    // 0), and last gets the offset.
    QMatrix4x4 t;
    t.translate(offset);
    t.rotate(float(d.position().heading() + m_heading), 0.0f, 0.0f, -1.0f);
    t.scale(float(perMetre));
    return t;
}

void DeviceMechanicalSonarGeoRenderer::paintGL(GLContext& gl)
{
    if (!m_device || !m_device->getStatus().isEnabled() || !m_offscreen.valid())
        return;
    gui::DeviceMechanicalSonar& d = *m_device;
    // The device's range is in tenths of a metre, so 1000 is 100 m. Zero is refused because it
    // would give the projection no width.
    const float range = float(d.rangeDm() / 10.0);
    if (range <= 0.0f)
        return;

    GLint viewport[4] = {0, 0, 0, 0};
    GLint previousFramebuffer = 0;
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    // The view may itself be drawing into a framebuffer other than 0, so the current one is
    // remembered and bound again afterwards.
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_offscreen.framebuffer());
    gl->glViewport(0, 0, kImageSize, kImageSize);
    // Cleared to full transparency, so the chart shows through wherever the scan leaves the image
    // untouched.
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QMatrix4x4 projection;
    // The square image spans twice the range each way: at 100 m a pixel is 200 / 1024, about 0.2
    // m.
    projection.ortho(-range, range, -range, range, -1.0f, 1.0f);
    // The stored range went through the same float conversion, so an unchanged range compares
    // equal. Against the plain double, a value such as 12.3 would differ in every paint.
    if (d.startBearing() != m_startBearing || d.endBearing() != m_endBearing || double(range) != m_range) {
        m_startBearing = d.startBearing();
        m_endBearing = d.endBearing();
        m_range = double(range);
        rebuildGrid();
    }
    // The identity matrix keeps the scan unturned in the image; the headings are applied once, by
    // the placement.
    m_scan->drawWithMatrices(gl, d, QMatrix4x4(), projection);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    app::CLatLong centre;
    getSceneCentre(centre);
    m_placement = placementAt(centre);
    const QMatrix4x4 modelView = gl.m_camera * m_placement;
    drawQuad(gl, range, modelView);
    drawGrid(gl, modelView);
    drawLabel(gl);
}

void DeviceMechanicalSonarGeoRenderer::drawQuad(GLContext& gl, float r, const QMatrix4x4& modelView)
{
    if (!m_quadProgram || m_quadPosition < 0)
        return;
    // Each corner is x, y, z, u, v, in strip order: top left, bottom left, top right, bottom
    // right. Texture v is 1 at +r, matching the projection that filled the image.
    const float quad[20] = {-r, r, 0, 0, 1, -r, -r, 0, 0, 0, r, r, 0, 1, 1, r, -r, 0, 1, 0};
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_quadProgram);
    gl->glUniformMatrix4fv(m_quadModelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_quadProjection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform1i(m_quadTexture, 0);
    gl->glUniform4f(m_quadColour, 1.0f, 1.0f, 1.0f, m_device->imageTransparency());
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_offscreen.colourTexture());
    constexpr GLsizei kStride = 5 * sizeof(float);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_offscreen.quadBuffer());
    // The buffer takes a copy, so the local array need not outlive the call. It is filled in each
    // paint because the corners follow the range.
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(GLuint(m_quadPosition));
    gl->glVertexAttribPointer(GLuint(m_quadPosition), 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    if (m_quadTexCoord >= 0) {
        gl->glEnableVertexAttribArray(GLuint(m_quadTexCoord));
        // The texture coordinates start after three floats, at byte 12 of the 20-byte stride.
        gl->glVertexAttribPointer(GLuint(m_quadTexCoord), 2, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
    }
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(GLuint(m_quadPosition));
    if (m_quadTexCoord >= 0)
        gl->glDisableVertexAttribArray(GLuint(m_quadTexCoord));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

void DeviceMechanicalSonarGeoRenderer::drawGrid(GLContext& gl, const QMatrix4x4& modelView)
{
    if (!m_gridProgram || !m_device->drawGrid())
        return;
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_gridProgram);
    gl->glUniformMatrix4fv(m_gridModelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_gridProjection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_gridColour, 0.5f, 0.5f, 0.5f, 1.0f);
    gl->glLineWidth(1.5f);
    // With no buffer bound, the pointers below are read as client memory; with one bound they
    // would be taken as offsets into it.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    // Three floats make a vertex. The pointer only has to stay valid until the draw call returns.
    const auto strip = [&gl](const std::vector<float>& vertices, GLenum mode) {
        if (vertices.empty())
            return;
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, vertices.data());
        gl->glDrawArrays(mode, 0, GLsizei(vertices.size() / 3));
    };
    for (const std::vector<float>& ring : m_grid.rings)
        strip(ring, GL_LINE_STRIP);
    strip(m_grid.bearingLines, GL_LINES);
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);
}

void DeviceMechanicalSonarGeoRenderer::drawLabel(GLContext& gl)
{
    if (m_label->ready()) {
        QColor colour(176, 176, 176);
        if (const auto* chart = dynamic_cast<const gui::DeviceChart*>(m_chart.get()))
            colour = chart->settings.defaultTextColour;
        m_label->setColour(colour);
        m_label->drawDepthRange(gl, headLabel(m_device->displayName(true), m_device->getDeviceID()), m_placement,
                                kLabelAlignment, gl.m_scale, kLabelDepthRange);
    }
    // Kept outside the test above, so the state set by drawQuad and drawGrid is undone even when
    // no label can be drawn.
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
}

} // namespace opengl
