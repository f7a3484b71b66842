/*
 * Draws a heading strip at the top of the chart viewport: a sliding degree scale, a mark for each
 * selected unit with a known bearing, the heading readout and an artificial horizon with pitch and
 * roll. The device's signals feed slots that store heading, attitude, unit positions and bearing
 * marks, and painting reads that state without changing the measurements. A valid GPS position has
 * to arrive before unit messages can place anything, because unit positions are built from the
 * vessel's. GL resources are made in initialiseGL and released in cleanup. A factory at the end
 * pairs this renderer with the unit renderer.
 */
#include "devices/positioning/render/HeadingRenderer.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "devices/positioning/geometry/PlanGeometry.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavConfigOf.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {

namespace {

// Width of the scale band before scaling. The scale uses 6 units per degree, so 300 units show 50
// degrees, 25 on each side of the heading.
constexpr float kWidth = 300.0f;
constexpr int kCentreAlignment = 0x84;   // horizontal centre | vertical centre
constexpr int kTopCentreAlignment = 0x24;
// Measured in pixels of the horizon image. Divided by the image size below it turns pitch into a
// texture shift: 10 degrees are 36 of 708 pixels, about 0.051.
constexpr double kPixelsPerDegree = 3.6;
constexpr double kHorizonImageSize = 708.0;

} // namespace

// The scale's vertices are fetched once and reused for every heading; painting just shifts them.
// Without a device the fonts are still set up, but no signal is connected, so heading and marks
// keep their initial values.
HeadingRenderer::HeadingRenderer(std::shared_ptr<gui::DeviceZephalNav> device, QObject* parent)
    : DeviceZephalNavRenderer(std::move(device), parent), m_scaleVertices(positioning::headingScaleVertices())
{
    for (GLText* t : {&m_largeText, &m_smallText, &m_mediumText}) {
        t->setMonochrome(true);
        t->setAllowCaching(true);
        t->setColour(Qt::black);
    }
    m_largeText.setFontSize(14);
    m_smallText.setFontSize(10);
    m_mediumText.setFontSize(12);
    if (!m_device)
        return;
    // Colour and selection are read here because the signals connected below report later changes,
    // not the present state.
    m_readoutColour = m_device->guiConfig().shipTrailColour;
    const auto selected = positioning::selectedUnits(m_device->settings().unitIds);
    for (std::size_t u = 0; u < selected.size(); ++u)
        m_selectedUnits[u] = selected[u];
    gui::DeviceZephalNav* d = m_device.get();
    using H = HeadingRenderer;
    using M = gui::DeviceZephalNav;
    connect(d, &M::guiConfigUpdated, this, &H::onGuiConfigUpdated);
    connect(d, &M::processNavDataMsg, this, &H::onProcessNavDataMsg);
    connect(d, &M::processNavCompassRec, this, &H::onProcessNavCompassRec);
    connect(d, &M::setNavConfig, this, &H::onSetNavConfig);
    connect(d, &M::processNavGPSRec, this, &H::onProcessNavGPSRec);
}

// Compares first, so a configuration change that leaves the readout colour alone causes no repaint
// here.
void HeadingRenderer::onGuiConfigUpdated()
{
    if (m_device && m_device->guiConfig().shipTrailColour != m_readoutColour) {
        m_readoutColour = m_device->guiConfig().shipTrailColour;
        updateView();
    }
}

// A record without status bit 0 changes neither heading nor attitude, though the marks are still
// recomputed from the stored values and a repaint requested.
void HeadingRenderer::onProcessNavCompassRec(const VQF::CompassDataRecord* record)
{
    if (record && (record->statusFlags & 0x1)) {
        // The offset is added just when the record says it has not been applied yet, so it never
        // counts twice. The sum can pass a full turn, for example 350 + 20 = 370, hence the wrap.
        const double h = positioning::wrapHeading(record->offsetApplied ? record->heading
                                                                        : record->heading + record->headingOffset);
        // A result of exactly 0 leaves the previous heading in place, while pitch and roll are
        // still taken from the same record.
        if (h != 0.0)
            m_heading = h;
        m_pitch = std::clamp(record->pitch, -60.0, 60.0);
        m_roll = std::clamp(record->roll, -60.0, 60.0);
    }
    recomputeMarks();
    updateView();
}

// Turns stored unit positions into bearings relative to the present heading, so marks follow the
// vessel's turning between unit messages. It adds or overwrites marks but never removes one;
// onSetNavConfig does that. Without a valid GPS position or a device the old marks stay.
void HeadingRenderer::recomputeMarks()
{
    if (!isValidPosition(m_gpsPosition) || !m_device)
        return;
    const CLatLong vessel = positioning::toChartLatLong(m_gpsPosition);
    const CUTMEastingNorthing v = latLongToUTM(vessel, ellipsoid(), getUTMZone(vessel, true));
    for (int u = 0; u < 17; ++u) {
        const CEastingNorthing& p = m_unitPositionsUtm[static_cast<std::size_t>(u)];
        // A position of 0/0 counts as no position stored, so such a unit gets no mark from here.
        if (!m_selectedUnits[static_cast<std::size_t>(u)] || (p.easting == 0.0 && p.northing == 0.0))
            continue;
        m_bearingMarks[std::to_string(u)] = {
            positioning::bearingFromHeading(p.easting - v.easting, p.northing - v.northing, m_heading),
            m_device->guiConfig().subColours[static_cast<std::size_t>(u)]};
    }
}

// Stores the unit's absolute position for later recomputation and sets its mark at once from the
// message's own offsets. Failed replies, unselected units and messages before a valid GPS position
// are dropped.
void HeadingRenderer::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* m)
{
    if (!m || !m->replyOk() || !isValidPosition(m_gpsPosition) || !m_device)
        return;
    const int u = m->trackedUnit();
    if (u >= 17 || !m_selectedUnits[static_cast<std::size_t>(u)])
        return;
    // Rotates the offset from the vessel's axes (x to starboard, y ahead) to east and north. With
    // heading 90, x = 0 and y = 10, theta is -90 degrees, which gives east 10 and north 0.
    const double theta = -m_heading * 3.14159265358979323846 / 180.0;
    const double x = m->offsetX(), y = m->offsetY();
    const float east = static_cast<float>(x * std::cos(theta) - y * std::sin(theta));
    const float north = static_cast<float>(y * std::cos(theta) + x * std::sin(theta));
    const CLatLong unit = offsetLatLong(positioning::toChartLatLong(m_gpsPosition), east, north, ellipsoid());
    const CUTMEastingNorthing g = latLongToUTM(unit, ellipsoid(), getUTMZone(unit, true));
    m_unitPositionsUtm[static_cast<std::size_t>(u)] = CEastingNorthing(g.easting, g.northing, g.height);
    // The offsets are already relative to the bow, so the heading is not needed: x = 10, y = 0
    // gives 90 degrees to starboard. The result lies between -180 and 180.
    m_bearingMarks[std::to_string(u)] = {std::atan2(x, y) * 180.0 / 3.14159265358979323846,
                                         m_device->guiConfig().subColours[static_cast<std::size_t>(u)]};
}

// The selection is reloaded first, since the loop after it drops the marks of units that are no
// longer selected.
void HeadingRenderer::onSetNavConfig(Processor::NavConfig config)
{
    if (m_device) {
        const auto selected = positioning::selectedUnits(m_device->settings().unitIds);
        for (std::size_t u = 0; u < selected.size(); ++u)
            m_selectedUnits[u] = selected[u];
    }
    for (auto it = m_bearingMarks.begin(); it != m_bearingMarks.end();) {
        const int u = std::stoi(it->first);
        // erase returns the following element, so the iterator stays valid. The keys are written
        // with std::to_string, so std::stoi can read them back.
        it = (u < 17 && m_selectedUnits[static_cast<std::size_t>(u)]) ? std::next(it) : m_bearingMarks.erase(it);
    }
    // With no heading source the configured offset itself serves as the heading, so the marks have
    // to be recomputed against it.
    if (config.headingSource == "None") {
        m_heading = config.transducerROffset;
        recomputeMarks();
    }
    updateView();
}

void HeadingRenderer::resizeGL(GLContext&, int width, int height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
    // The halving is an integer division: widths up to 601 get the small layout, 602 and above the
    // full one. paintGL also calls this when the painted size differs from the stored one.
    if (width / 2 <= 300) {
        m_uiScale = 0.75f;
        emit update();
    } else if (m_uiScale != 1.0f) {
        m_uiScale = 1.0f;
        emit update();
    }
}

void HeadingRenderer::initialiseGL(GLContext& gl)
{
    m_lines.load(gl, "lines_smooth", "color");
    m_quads.load(gl, "basic_texture_3d");
    // If the program does not load, its locations are not queried and paintGL leaves out the
    // horizon and its readout.
    m_horizonProgram = ShaderMgr::getProgram(QStringLiteral("compass_masked"), gl);
    if (m_horizonProgram) {
        m_horizonPosition = gl->glGetAttribLocation(m_horizonProgram, "position");
        m_horizonUv = gl->glGetAttribLocation(m_horizonProgram, "uv");
        m_horizonModelView = gl->glGetUniformLocation(m_horizonProgram, "modelViewMatrix");
        m_horizonProjection = gl->glGetUniformLocation(m_horizonProgram, "projMatrix");
        m_horizonTex = gl->glGetUniformLocation(m_horizonProgram, "tex");
        m_horizonMask = gl->glGetUniformLocation(m_horizonProgram, "texMask");
    }
    m_horizonTexture = loadTexture(gl, QStringLiteral(":/images/devices/compass/ArtificialHorizon.png"), true);
    m_horizonMaskTexture = loadTexture(gl, QStringLiteral(":/images/devices/compass/HorizonMask.png"));
    m_backgroundTexture = loadTexture(gl, QStringLiteral(":/images/devices/compass/Background.png"));
    gl->glGenBuffers(1, &m_buffer);
    gl->glGenBuffers(1, &m_quadBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    // Room for 8 vertices of 5 floats, the size of the background strip, which is the largest
    // shape drawn through this buffer. A longer strip needs a larger allocation here.
    gl->glBufferData(GL_ARRAY_BUFFER, 8 * 5 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLText* t : {&m_largeText, &m_smallText, &m_mediumText})
        t->initialiseGL(gl);
}

// Needs the GL context that owns the objects to be current. Names are reset to 0, so a second call
// does not delete the textures and buffers again.
void HeadingRenderer::cleanup(GLContext& gl)
{
    for (GLuint* t : {&m_horizonTexture, &m_horizonMaskTexture, &m_backgroundTexture})
        if (*t) {
            gl->glDeleteTextures(1, t);
            *t = 0;
        }
    for (GLuint* b : {&m_buffer, &m_quadBuffer})
        if (*b) {
            gl->glDeleteBuffers(1, b);
            *b = 0;
        }
    for (GLText* t : {&m_largeText, &m_smallText, &m_mediumText})
        t->cleanup(gl);
}

// Draws a tinted rectangle whose corners are relative to the translation in modelView. Each vertex
// is x, y, z, u, v; u runs from 0.25 to 0.75, so the left and right quarters of the background
// image are not stretched into the box.
void HeadingRenderer::drawBox(GLContext& gl, float x0, float x1, float y0, float y1, const QMatrix4x4& modelView,
                              const QColor& colour)
{
    const float v[20] = {x0, y0, 0, 0.25f, 1, x1, y0, 0, 0.75f, 1, x0, y1, 0, 0.25f, 0, x1, y1, 0, 0.75f, 0};
    QMatrix4x4 projection;
    projection.ortho(0, float(m_viewportWidth), 0, float(m_viewportHeight), -1, 1);
    drawTextured(gl, m_quads, m_quadBuffer, v, 4, GL_TRIANGLE_STRIP, m_backgroundTexture, modelView, projection,
                 colour);
}

void HeadingRenderer::paintGL(GLContext& gl)
{
    // A renderer added to a view already shown is told no size: it takes the painted one.
    if (gl.m_width > 0 && (gl.m_width != m_viewportWidth || gl.m_height != m_viewportHeight))
        resizeGL(gl, gl.m_width, gl.m_height);
    // Returns before any GL state is touched, so nothing has to be undone.
    if (!m_lines.program || m_viewportWidth <= 0)
        return;
    const float s = m_uiScale;
    const float W = kWidth * s;
    // L is the left edge of the centred band and Y its upper reference line, in pixels with the
    // origin at the bottom left. A width of 1000 gives s = 1 and L = 350; a width of 600 gives s =
    // 0.75, W = 225 and L = 187.5.
    const float L = m_viewportWidth / 2.0f - W / 2.0f;
    const float Y = m_viewportHeight - 24.0f * s;
    QMatrix4x4 projection;
    projection.ortho(0, float(m_viewportWidth), 0, float(m_viewportHeight), -1, 1);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // In the small layout both references name the same GLText, so a colour set through one also
    // changes the other. Set the colour before each draw.
    GLText& big = s >= 1.0f ? m_largeText : m_smallText;
    GLText& medium = s >= 1.0f ? m_mediumText : m_smallText;

    // 1. The background boxes.
    QMatrix4x4 at;
    at.translate(L, Y);
    float tw = 0, th = 0;
    // Measures a fixed sample text rather than the current value, so the box does not change width
    // as the heading changes.
    big.getWidthAndHeight(QStringLiteral("-999.99\u00B0"), 1.0f, tw, th);
    drawBox(gl, 150 * s - tw / 2, 150 * s + tw / 2, th / 2 * s, th / 2 * s + th, at, QColor::fromRgbF(1, 1, 1, 0.6));
    medium.getWidthAndHeight(QStringLiteral("P-60.0\u00B0R-60.0\u00B0"), 1.0f, tw, th);
    const float boxWidth = s < 1.0f ? tw + 6 : tw;
    drawBox(gl, 352 * s - boxWidth / 2, 352 * s + boxWidth / 2, (th / 2 + 1) * s, (th / 2 + 1) * s + th + 2, at,
            QColor::fromRgbF(1, 1, 1, 0.6));
    QMatrix4x4 strip;
    strip.translate(L - 15, Y + 8);
    strip.scale(s);
    // Four pairs of vertices make three sections. The 8-unit ends take the first and last eighth
    // of the image and the middle stretches over the remaining 314 units, so the ends keep their
    // shape.
    const float sv[40] = {0, 0, 0, 0, 0,      0, -64, 0, 0, 1,      8, 0, 0, 0.125f, 0,   8, -64, 0, 0.125f, 1,
                          322, 0, 0, 0.875f, 0, 322, -64, 0, 0.875f, 1, 330, 0, 0, 1, 0, 330, -64, 0, 1, 1};
    drawTextured(gl, m_quads, m_quadBuffer, sv, 8, GL_TRIANGLE_STRIP, m_backgroundTexture, strip, projection,
                 QColor::fromRgbF(1, 1, 1, 0.4));

    // 2. The scale, cut to its band, and 3. the units' bearing marks.
    gl->glLineWidth(1.2f);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_SCISSOR_TEST);
    // Cuts horizontally at the band's edges and leaves the full height open. The test must be
    // switched off again before the readout and horizon, as the horizon lies outside the band.
    gl->glScissor(GLint(L), 0, GLsizei(W + 1.2f * s), m_viewportHeight);
    QMatrix4x4 scale;
    // Moves the scale by the remainder within 10 degrees, which is 60 units. Heading 47 gives 282,
    // remainder 42, so the lines sit 42 units left of their place at heading 40; at 50 the shift
    // is 0 again.
    scale.translate(L - 60 * s - float(std::fmod(6.0 * m_heading, 60.0)) * s, Y);
    scale.scale(s);
    drawLines(gl, m_lines, m_buffer, m_scaleVertices, GL_LINES, scale, projection, m_scaleColour);
    QMatrix4x4 marks;
    marks.translate(L + 150 * s, Y);
    marks.scale(s);
    for (const auto& [key, mark] : m_bearingMarks) {
        // Measured from the band's centre at 150: a bearing of 10 lies 60 units to the right.
        // Beyond 25 degrees either way the mark falls outside the band and the scissor hides it.
        const float x = float(6.0 * mark.bearing);
        drawLines(gl, m_lines, m_buffer, {x, 0, 0, x, -32, 0}, GL_LINES, marks, projection, mark.colour);
    }
    gl->glDisable(GL_SCISSOR_TEST);

    // 4. The readout and the scale labels.
    float wl = 0, hl = 0;
    big.getWidthAndHeight(QStringLiteral("-0\u00B0"), 1.0f, wl, hl);
    if (big.ready()) {
        big.setColour(m_readoutColour);
        big.draw2D(gl, QString::number(m_heading, 'f', 2) + QChar(0x00B0), QPointF(m_viewportWidth / 2.0, Y + hl / 2),
                   kCentreAlignment, 1.0f);
        gl->glEnable(GL_SCISSOR_TEST);
        // Wider than the band by half a sample label on each side, so labels centred near an edge
        // are not cut at the band's edge itself.
        gl->glScissor(GLint(L - wl / 2), 0, GLsizei(300 * s + wl), m_viewportHeight);
        big.setColour(m_scaleColour);
        const std::vector<int> labels = positioning::headingScaleLabels(m_heading);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            // Uses the same remainder as the scale lines, so labels and lines move together. At
            // heading 47 label 3 lies at 180 - 30 - 42 = 108, which is 7 degrees left of the
            // centre at 150, and label 4 at 168, 3 degrees right of it.
            const double x = L + s * (60.0 * k - 30.0 - std::fmod(6.0 * m_heading, 60.0));
            big.draw2D(gl, QString::number(labels[k]) + QChar(0x00B0), QPointF(x, Y - 24 * s - hl / 2),
                       kTopCentreAlignment, 1.0f);
        }
        gl->glDisable(GL_SCISSOR_TEST);
    }

    // 5. The horizon and its readout.
    if (m_horizonProgram && m_horizonPosition >= 0 && m_horizonUv >= 0) {
        QMatrix4x4 mv;
        mv.translate(L + 352 * s, Y - 26 * s);
        mv.scale(s);
        const double r = m_roll * 3.14159265358979323846 / 180.0;
        // Pitch becomes a shift in texture coordinates, because the horizon image moves behind a
        // quad that stays in place.
        const double p = m_pitch * kPixelsPerDegree / kHorizonImageSize;
        const float corners[4][2] = {{-40, 40}, {-40, -40}, {40, 40}, {40, -40}};
        const float mask[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        float v[4 * 7];
        for (int i = 0; i < 4; ++i) {
            const double du = mask[i][0] - 0.5, dv = mask[i][1] - 0.5;
            v[i * 7 + 0] = corners[i][0];
            v[i * 7 + 1] = corners[i][1];
            v[i * 7 + 2] = 0;
            // Roll turns the image coordinates about the texture's centre, then pitch is added to
            // v. The mask coordinates in the last two floats stay unrotated, so the visible
            // outline holds still while the horizon turns inside it.
            v[i * 7 + 3] = float(0.5 + std::cos(r) * du - std::sin(r) * dv);
            v[i * 7 + 4] = float(0.5 + std::sin(r) * du + std::cos(r) * dv + p);
            v[i * 7 + 5] = mask[i][0];
            v[i * 7 + 6] = mask[i][1];
        }
        gl->glUseProgram(m_horizonProgram);
        gl->glUniformMatrix4fv(m_horizonModelView, 1, GL_FALSE, mv.constData());
        gl->glUniformMatrix4fv(m_horizonProjection, 1, GL_FALSE, projection.constData());
        gl->glUniform1i(m_horizonTex, 0);
        gl->glUniform1i(m_horizonMask, 1);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_horizonTexture);
        gl->glActiveTexture(GL_TEXTURE1);
        gl->glBindTexture(GL_TEXTURE_2D, m_horizonMaskTexture);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        // The line drawing above is handed this same buffer. glBufferData replaces its whole
        // contents, so nothing may count on data surviving from one draw to the next.
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STREAM_DRAW);
        gl->glEnableVertexAttribArray(GLuint(m_horizonPosition));
        gl->glVertexAttribPointer(GLuint(m_horizonPosition), 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
        gl->glEnableVertexAttribArray(GLuint(m_horizonUv));
        // One attribute carries four floats: the first two address the horizon image and the last
        // two the mask.
        gl->glVertexAttribPointer(GLuint(m_horizonUv), 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl->glDisableVertexAttribArray(GLuint(m_horizonPosition));
        gl->glDisableVertexAttribArray(GLuint(m_horizonUv));
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        // Leaves texture unit 0 active, so later code that binds a texture without choosing a unit
        // does not bind it to unit 1.
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glUseProgram(0);
        if (medium.ready()) {
            const float x0 = L + 352 * s + 20;
            float w = 0, h = 0;
            // The sample has one more decimal than the values shown. Pitch is centred about this
            // width to the left of roll, which keeps the two texts side by side.
            medium.getWidthAndHeight(QStringLiteral("P-60.00\u00B0"), 1.0f, w, h);
            const QString pitch = QStringLiteral("P") + QString::number(m_pitch, 'f', 1) + QChar(0x00B0);
            const QString roll = QStringLiteral("R") + QString::number(m_roll, 'f', 1) + QChar(0x00B0);
            float rw = 0, rh = 0;
            medium.getWidthAndHeight(roll, 1.0f, rw, rh);
            medium.setColour(QColor(128, 255, 255));
            medium.draw2D(gl, pitch, QPointF(x0 - w + (s >= 1.0f ? 6 : 0), Y + h - 2), kCentreAlignment, 1.0f);
            medium.setColour(QColor(255, 255, 128));
            medium.draw2D(gl, roll, QPointF(x0 + 1, Y + rh - 2), kCentreAlignment, 1.0f);
        }
    }

    // 6. The state as it was.
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glUseProgram(0);
}

// Both renderers share the device but are created without a parent, so their deletion falls to
// whoever receives the pointers.
std::vector<GLRendererBase*> createZephalNavChartRenderers(const std::shared_ptr<gui::DeviceZephalNav>& device)
{
    auto* units = new DeviceZephalNavUnitRenderer(device);
    units->setLayer(8);
    auto* heading = new HeadingRenderer(device);
    heading->setLayer(9);
    return {units, heading};
}

} // namespace opengl
