/*
 * Draws the tracked units, their trails and the vessel or fixed platform over a chart view. Device
 * signals feed the state: GPS and compass records set the position, time and heading that later
 * unit fixes are built with, and fixes collect in one trail per unit, newest first. Each paint
 * takes the scene centre, then draws lines, vessel dots and unit icons relative to it. Context
 * menu actions show, pause, clear or export the trails. GL objects are made in initialiseGL or on
 * first drawing and released in cleanup.
 */
#include "devices/positioning/render/DeviceZephalNavUnitRenderer.h"

#include "devices/positioning/render/TrailFile.h"
#include "opengl/render/GLContext.h"

#include "devices/positioning/geometry/UnitTrail.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/resources/PositioningResources.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <QAction>
#include <QMenu>
#include <QOpenGLFunctions>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr float kPlatformSize = 10.0f;
// Quads are drawn as GL_TRIANGLES, two triangles of three vertices each; the buffer sizes and draw
// counts both rest on this.
constexpr int kVerticesPerQuad = 6;
constexpr int kFloatsPerVertex = 5;
constexpr int kTextAlignment = 0x24;   // horizontal centre | top

bool usable(const app::CLatLong& p) { return ChartRendererBase::isValidPosition(p); }

} // namespace

// ---- The base.

DeviceZephalNavRenderer::DeviceZephalNavRenderer(std::shared_ptr<gui::DeviceZephalNav> device, QObject* parent)
    : ChartRendererBase(parent), m_device(std::move(device))
{
}

// Both low flag bits must be set. A record with only one of them leaves the last good position in
// place.
void DeviceZephalNavRenderer::onProcessNavGPSRec(const VQF::GpsDataRecord* record)
{
    if (record && (record->flags & 0x3) == 0x3)
        m_gpsPosition.set(record->latitudeDeg, record->longitudeDeg, record->heightM);
}

int DeviceZephalNavRenderer::ellipsoid() const
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

// Chart display coordinates less the scene centre, which keeps the numbers small before the
// drawing code narrows them to float: near 5,000,000 a float moves in steps of 0.5. It uses the
// centre paintGL took for this frame, so it belongs after that step. Without a valid centre the
// coordinates are returned unshifted.
QPointF DeviceZephalNavRenderer::relative(const CLatLong& position) const
{
    if (!m_chart)
        return QPointF();
    const QPointF d = m_chart->toDisplay(positioning::toAppLatLong(position));
    return m_centreValid ? d - m_centreDisplay : d;
}

// ---- The unit renderer.

DeviceZephalNavUnitRenderer::DeviceZephalNavUnitRenderer(std::shared_ptr<gui::DeviceZephalNav> device, QObject* parent)
    : DeviceZephalNavRenderer(std::move(device), parent)
{
    positioning::ensureResources();
    const float s = kPlatformSize;
    // One line strip: the first five points close a square of side 10, the last two run along its
    // top edge to (0, 5) and down to (0, 2.5). That tick shows the heading once the marker is
    // rotated.
    m_platformMarker = {{-s / 2, s / 2}, {s / 2, s / 2}, {s / 2, -s / 2}, {-s / 2, -s / 2},
                        {-s / 2, s / 2}, {0, s / 2},     {0, s / 4}};
    buildVesselOutline();
    if (!m_device)
        return;
    // The saved selection applies from the start; later ones arrive through setNavConfig.
    selectUnits(m_device->settings().unitIds);
    gui::DeviceZephalNav* d = m_device.get();
    using R = DeviceZephalNavUnitRenderer;
    using M = gui::DeviceZephalNav;
    connect(d, &gui::DeviceBase::updated, this, &R::onUpdate);
    connect(d, &M::setSubTrailPoints, this, &R::onSetSubTrailPoints);
    connect(d, &M::setNavConfig, this, &R::onSetNavConfig);
    connect(d, &M::setUnitSubName, this, &R::onSetSubName);
    connect(d, &M::processNavDataMsg, this, &R::onProcessNavDataMsg);
    connect(d, &M::processNavGPSRec, this, &R::onProcessNavGPSRec);
    connect(d, &M::processNavCompassRec, this, &R::onProcessNavCompassRec);
    if (const auto project = app::ProjectSettings::instance())
        connect(&project->coordinates, &app::CoordSettings::ellipsoidChanged, this, &R::onEllipsoidChanged);
}

DeviceZephalNavUnitRenderer::~DeviceZephalNavUnitRenderer() = default;

// Everything is switched off first so that units missing from the new set disappear. Only the flag
// changes: an unselected unit keeps its fixes and goes on collecting them, so its trail is back at
// once when it is selected again.
void DeviceZephalNavUnitRenderer::selectUnits(const std::set<std::uint16_t>& ids)
{
    for (UnitTrail& t : m_trails)
        t.enabled = false;
    for (std::uint16_t id : ids)
        if (id < kUnitCount)
            m_trails[id].enabled = true;
}

void DeviceZephalNavUnitRenderer::onSetNavConfig(Processor::NavConfig config) { selectUnits(config.modemIds); }

// Builds a pentagon in metres about the vessel's middle, bow towards +y. It stays empty for a
// length or beam under 0.1 m, and drawLinesPass then draws no vessel.
void DeviceZephalNavUnitRenderer::buildVesselOutline()
{
    m_vesselOutline.clear();
    if (!m_device)
        return;
    const auto& gui = m_device->guiConfig();
    const double L = gui.vesselLength / 10.0, B = gui.vesselBeam / 10.0;
    if (L < 0.1 || B < 0.1)
        return;
    // The y of the shoulders, where the bow's slanted sides meet the straight hull. With 150 and
    // 60 decimetres and 45 degrees: 7.5 - 3 / tan(22.5 degrees), about 0.26. A 20 degree bow would
    // put them at about -9.5, behind the stern, so the next line holds them at -7.5.
    double f = L / 2 - (B / 2) / std::tan(gui.bowAngle / 2.0 * 3.14159265358979323846 / 180.0);
    f = std::max(f, -L / 2);
    // The bow point comes first because a filled hull is drawn as a triangle fan around the first
    // vertex.
    m_vesselOutline = {{0, L / 2}, {B / 2, f}, {B / 2, -L / 2}, {-B / 2, -L / 2}, {-B / 2, f}};
}


void DeviceZephalNavUnitRenderer::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message)
{
    // Fixes that arrive while paused are dropped, not held back, so the trail has a gap
    // afterwards. The unit number is checked here because it indexes m_trails below.
    if (!message || m_paused || message->trackedUnit() >= kUnitCount || !message->replyOk() || !m_device)
        return;
    m_lastNavDataMsg = *message;
    const bool fixed = m_device->settings().isFixed;
    // A fixed platform measures from its configured position, a vessel from its last good GPS
    // position.
    const CLatLong reference =
        positioning::toChartLatLong(fixed ? m_device->settings().fixedPosition : m_gpsPosition);
    // The fix is stamped with the time of the latest GPS record, the same clock onProcessNavGPSRec
    // trims the trails by.
    positioning::UnitFixRec fix(CLatLong(message->latitude(), message->longitude(), message->depth()), reference,
                                message->offsetX(), message->offsetY(), message->offsetZ(), m_heading,
                                static_cast<std::uint64_t>(m_gpsTime), ellipsoid());
    fix.updateUtm(ellipsoid());
    positioning::addThinned(m_trails[message->trackedUnit()].fixes, fix, m_device->guiConfig().numTrailPoints);
}

void DeviceZephalNavUnitRenderer::onProcessNavGPSRec(const VQF::GpsDataRecord* record)
{
    // The base updates m_gpsPosition under the same flag test that is repeated here for the trail.
    DeviceZephalNavRenderer::onProcessNavGPSRec(record);
    if (!record || (record->flags & 0x3) != 0x3 || !m_device)
        return;
    m_gpsTime = record->fixTime;
    // Trimming against the new time comes before the new point goes in, so the trails stay in time
    // order if GPS time steps back.
    positioning::trimLaterThan(m_vesselTrail, static_cast<std::uint64_t>(m_gpsTime));
    for (UnitTrail& t : m_trails)
        positioning::trimLaterThan(t.fixes, static_cast<std::uint64_t>(m_gpsTime));
    // Makes room for the point added below. The minimum of 1 matters when numShipPoints is 0: an
    // empty trail would otherwise pass the test and pop_back would run on an empty container.
    if (m_vesselTrail.size() >= std::max<std::size_t>(1, m_device->guiConfig().numShipPoints))
        m_vesselTrail.pop_back();
    VesselTrailPoint point;
    point.position.set(record->latitudeDeg, record->longitudeDeg, record->heightM);
    point.utm = latLongToUTM(point.position, ellipsoid(), getUTMZone(point.position, true));
    point.gpsTime = static_cast<std::uint64_t>(record->fixTime);
    m_vesselTrail.push_front(point);
}

void DeviceZephalNavUnitRenderer::onProcessNavCompassRec(const VQF::CompassDataRecord* record)
{
    // Bit 0 must be set for the heading to count. The offset is added only if the record does not
    // already include it; the sum is not wrapped, so 350 + 15 is kept as 365, which rotates the
    // outline as 5 would.
    if (record && (record->statusFlags & 0x1))
        m_heading = record->offsetApplied ? record->heading : record->heading + record->headingOffset;
}

void DeviceZephalNavUnitRenderer::onSetSubTrailPoints(ushort trailPoints)
{
    for (UnitTrail& t : m_trails)
        positioning::limitTrail(t.fixes, trailPoints);
}

// Stored UTM coordinates depend on the ellipsoid, so they are worked out again from each point's
// latitude and longitude; the trails themselves are kept.
void DeviceZephalNavUnitRenderer::onEllipsoidChanged(app::CEllipsoid::eEllipsoid e)
{
    for (UnitTrail& t : m_trails)
        for (auto& fix : t.fixes)
            fix.updateUtm(static_cast<int>(e));
    for (VesselTrailPoint& p : m_vesselTrail)
        p.utm = latLongToUTM(p.position, static_cast<int>(e), getUTMZone(p.position, true));
    updateView();
}

// ---- GL.

void DeviceZephalNavUnitRenderer::initialiseGL(GLContext& gl)
{
    m_lines.load(gl, "lines_smooth", "color");
    m_trail.load(gl, "zephalnav_trail");
    // Only the line buffer is made here. The vessel's and the units' vertex buffers wait until
    // they are first drawn.
    gl->glGenBuffers(1, &m_lineBuffer);
    m_text.setFontSize(13);
    m_text.setMonochrome(true);
    m_text.setAllowCaching(true);
    m_text.initialiseGL(gl);
    m_pointTexture = loadTexture(gl, QStringLiteral(":/images/devices/units/PointCircle.png"));
    // The image's file name is the unit number, 0 to 16, and the texture is stored at the same
    // index.
    for (int n = 0; n < kUnitCount; ++n)
        m_unitTextures[static_cast<std::size_t>(n)] =
            loadTexture(gl, QStringLiteral(":/images/devices/units/%1.png").arg(n));
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Each name is zeroed after deletion, so a second call deletes nothing twice and the draw methods
// see that a vertex buffer must be made again. Textures and the line buffer come back only through
// initialiseGL.
void DeviceZephalNavUnitRenderer::cleanup(GLContext& gl)
{
    for (GLuint& t : m_unitTextures)
        if (t) {
            gl->glDeleteTextures(1, &t);
            t = 0;
        }
    if (m_pointTexture) {
        gl->glDeleteTextures(1, &m_pointTexture);
        m_pointTexture = 0;
    }
    for (GLuint& b : m_unitVertexBuffers)
        if (b) {
            gl->glDeleteBuffers(1, &b);
            b = 0;
        }
    if (m_vesselVertexBuffer) {
        gl->glDeleteBuffers(1, &m_vesselVertexBuffer);
        m_vesselVertexBuffer = 0;
    }
    if (m_lineBuffer) {
        gl->glDeleteBuffers(1, &m_lineBuffer);
        m_lineBuffer = 0;
    }
    m_text.cleanup(gl);
}

// Gives the factor that keeps a shape of size w by h at least kMinimumIconPixels on its smaller
// side. The view is rebuilt from the camera's z alone, so pan and tilt do not change the result. A
// side projected to a quarter of the minimum returns 4; a shape already large enough returns 1.
float DeviceZephalNavUnitRenderer::iconScale(GLContext& gl, float w, float h) const
{
    QMatrix4x4 view;
    view.lookAt(QVector3D(0, 0, gl.m_camera.column(3).z()), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    const QVector4D clip = gl.m_projection * view * QVector4D(w, h, 0, 1);
    // A zero w has no projection and would divide by zero below.
    if (clip.w() == 0.0f)
        return 1.0f;
    const float halfW = std::fabs(clip.x() / clip.w() * gl.m_width * 0.5f);
    const float halfH = std::fabs(clip.y() / clip.w() * gl.m_height * 0.5f);
    if (halfW < kMinimumIconPixels || halfH < kMinimumIconPixels) {
        // The floor keeps the division finite when a side projects to nothing.
        const float smaller = std::max(std::min(halfW, halfH), 1e-3f);
        return kMinimumIconPixels / smaller;
    }
    return 1.0f;
}

QPointF DeviceZephalNavUnitRenderer::fixDisplay(const positioning::UnitFixRec& fix) const
{
    // A fix with only relative data carries its offsets in the utm fields; they are used as they
    // stand, without the chart or the scene centre.
    if (fix.relativeOnly)
        return QPointF(fix.utm.easting, fix.utm.northing);
    return relative(fix.position);
}

// Called on each paint until an ancestor of the view is found that has the signal. The flag then
// stops further connections, which would add the submenu once per connection.
void DeviceZephalNavUnitRenderer::connectContextMenu()
{
    if (m_menuConnected || !m_view)
        return;
    // The view grid's controller announces every context menu of its views.
    for (QObject* o = m_view->parent(); o; o = o->parent())
        if (o->metaObject()->indexOfSignal("contextMenuLaunch(QMenu*,QPoint)") >= 0) {
            // Connected by signature text, so this code needs no knowledge of the controller's
            // class; both texts must match the declared signal and slot.
            connect(o, SIGNAL(contextMenuLaunch(QMenu*,QPoint)), this, SLOT(onContextMenuRequested(QMenu*,QPoint)));
            m_menuConnected = true;
            return;
        }
}

void DeviceZephalNavUnitRenderer::paintGL(GLContext& gl)
{
    connectContextMenu();
    if (!m_device || !m_device->getStatus().isEnabled() || !m_chart)
        return;
    app::CLatLong centre;
    getSceneCentre(centre);
    // A centre of exactly 0, 0 counts as unset. A NaN coordinate fails the range comparisons and
    // is refused too.
    m_centreValid = !(centre.latitude() == 0.0 && centre.longitude() == 0.0) && centre.latitude() >= -90.0 &&
                    centre.latitude() <= 90.0 && centre.longitude() >= -180.0 && centre.longitude() <= 180.0;
    m_centreDisplay = m_chart->toDisplay(centre);
    m_centreHeight = centre.altitude();
    // The order of the passes is the layering: depth testing is off while they draw, so dots cover
    // lines and unit icons cover both.
    if (m_lines.program)
        drawLinesPass(gl);
    if (m_device->guiConfig().shipPointsOn && !m_device->settings().isFixed)
        drawVesselDots(gl);
    drawUnits(gl);
    // The passes leave depth testing off; it is switched on again here for whatever is drawn next.
    gl->glEnable(GL_DEPTH_TEST);
}

void DeviceZephalNavUnitRenderer::drawLinesPass(GLContext& gl)
{
    const auto& gui = m_device->guiConfig();
    gl->glLineWidth(1.0f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glDisable(GL_DEPTH_TEST);
    // One scratch vector serves all passes, so each shape must be drawn before the next one clears
    // it.
    std::vector<float>& v = m_scratch;
    // Vertices are scaled about their own origin, then turned, then moved into place. Turning
    // about -z makes headings run clockwise: at 90 degrees a bow at (0, 7.5) points to (7.5, 0).
    const auto model = [&](const QPointF& at, double z, float w, float h) {
        QMatrix4x4 m;
        m.translate(float(at.x()), float(at.y()), float(z));
        m.rotate(float(m_heading), 0.0f, 0.0f, -1.0f);
        const float s = iconScale(gl, w, h);
        if (s != 1.0f)
            m.scale(s, s, 1.0f);
        return m;
    };
    if (!m_device->settings().isFixed) {
        if (gui.vesselOverlayOn && !m_vesselOutline.empty() && usable(m_gpsPosition)) {
            v.clear();
            for (const QPointF& p : m_vesselOutline)
                v.insert(v.end(), {float(p.x()), float(p.y()), 0.0f});
            const QPointF at = relative(positioning::toChartLatLong(m_gpsPosition));
            const float beam = gui.vesselBeam / 10.0f, length = gui.vesselLength / 10.0f;
            drawLines(gl, m_lines, m_lineBuffer, v, gui.vesselOverlayFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP,
                      gl.m_camera * model(at, m_gpsPosition.altitude() - m_centreHeight, beam, length), gl.m_projection,
                      gui.vesselOverlayColour);
        }
        // A strip needs two points. They are already relative to the scene centre, so the camera
        // matrix is used without a model.
        if (gui.shipLinksOn && m_vesselTrail.size() >= 2) {
            v.clear();
            for (const VesselTrailPoint& p : m_vesselTrail) {
                const QPointF d = relative(p.position);
                v.insert(v.end(), {float(d.x()), float(d.y()), 0.0f});
            }
            drawLines(gl, m_lines, m_lineBuffer, v, GL_LINE_STRIP, gl.m_camera, gl.m_projection, gui.shipTrailColour);
        }
    } else if (gui.platformOverlayOn) {
        v.clear();
        for (const QPointF& p : m_platformMarker)
            v.insert(v.end(), {float(p.x()), float(p.y()), 0.0f});
        const app::CLatLong& fixedAt = m_device->settings().fixedPosition;
        const QPointF at = relative(positioning::toChartLatLong(fixedAt));
        drawLines(gl, m_lines, m_lineBuffer, v, GL_LINE_STRIP,
                  gl.m_camera * model(at, fixedAt.altitude() - m_centreHeight, kPlatformSize, kPlatformSize),
                  gl.m_projection, gui.platformOverlayColour);
    }
    if (gui.trailLinksOn) {
        for (int u = 0; u < kUnitCount; ++u) {
            const UnitTrail& t = m_trails[static_cast<std::size_t>(u)];
            if (!t.enabled || t.fixes.size() < 2)
                continue;
            v.clear();
            for (const auto& fix : t.fixes) {
                const QPointF d = fixDisplay(fix);
                v.insert(v.end(), {float(d.x()), float(d.y()), 0.0f});
            }
            drawLines(gl, m_lines, m_lineBuffer, v, GL_LINE_STRIP, gl.m_camera, gl.m_projection,
                      gui.trailColours[static_cast<std::size_t>(u)]);
        }
    }
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
}

void DeviceZephalNavUnitRenderer::drawVesselDots(GLContext& gl)
{
    if (!m_trail.program || m_vesselTrail.empty())
        return;
    if (!m_vesselVertexBuffer) {
        gl->glGenBuffers(1, &m_vesselVertexBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vesselVertexBuffer);
        // Room for kVesselQuads quads is reserved once; the count below is held to the same limit
        // so a longer trail cannot outgrow it.
        gl->glBufferData(GL_ARRAY_BUFFER, kVesselQuads * kVerticesPerQuad * kFloatsPerVertex * sizeof(float), nullptr,
                         GL_DYNAMIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    const auto& gui = m_device->guiConfig();
    // At least 1, since it is the divisor in the dot size.
    const float n = std::max<float>(1.0f, gui.numShipPoints);
    m_scratch.clear();
    const std::size_t count = std::min<std::size_t>(m_vesselTrail.size(), kVesselQuads);
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF d = relative(m_vesselTrail[i].position);
        // Dots shrink with age, down to kSmallestDot: with n = 100 the newest has factor 1 and the
        // one at index 30 has (100 - 20) / 100 = 0.8.
        const float h = std::max(kSmallestDot, (n - i / 1.5f) / n) * kDotHalfSize * gl.m_scale;
        appendQuad(m_scratch, float(d.x()), float(d.y()), h);
    }
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_MULTISAMPLE);
    drawTextured(gl, m_trail, m_vesselVertexBuffer, m_scratch.data(), int(count) * kVerticesPerQuad, GL_TRIANGLES,
                 m_pointTexture, gl.m_camera, gl.m_projection, gui.shipTrailColour);
    gl->glDisable(GL_BLEND);
}

void DeviceZephalNavUnitRenderer::drawUnits(GLContext& gl)
{
    if (!m_trail.program)
        return;
    const auto& gui = m_device->guiConfig();
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_MULTISAMPLE);
    const float n = std::max<float>(1.0f, gui.numTrailPoints);
    for (int u = 0; u < kUnitCount; ++u) {
        const UnitTrail& t = m_trails[static_cast<std::size_t>(u)];
        if (!t.enabled || t.fixes.empty())
            continue;
        GLuint& buffer = m_unitVertexBuffers[static_cast<std::size_t>(u)];
        if (!buffer) {
            gl->glGenBuffers(1, &buffer);
            gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl->glBufferData(GL_ARRAY_BUFFER, kUnitQuads * kVerticesPerQuad * kFloatsPerVertex * sizeof(float), nullptr,
                             GL_DYNAMIC_DRAW);
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        // Index 0 is the newest fix and gets the icon, so dots need at least one older fix.
        if (gui.trailPointsOn && t.fixes.size() > 1) {
            // The buffer holds the newest 998 dots of a longer trail (and the icon).
            const std::size_t last = std::min<std::size_t>(t.fixes.size() - 1, kUnitQuads - 1);
            m_scratch.clear();
            // Runs from oldest to newest so that newer dots blend over older ones. Stopping at 1
            // also keeps the unsigned index from wrapping below 0.
            for (std::size_t k = last; k >= 1; --k) {
                const QPointF d = fixDisplay(t.fixes[k]);
                // With n = 50 and k = 10 the factor is 0.8. Past k = n it would be negative, and
                // kSmallestDot takes over.
                const float h = std::max(kSmallestDot, (n - k) / n) * kDotHalfSize * gl.m_scale;
                appendQuad(m_scratch, float(d.x()), float(d.y()), h);
            }
            drawTextured(gl, m_trail, buffer, m_scratch.data(), int(last) * kVerticesPerQuad, GL_TRIANGLES,
                         m_pointTexture, gl.m_camera, gl.m_projection, gui.trailColours[static_cast<std::size_t>(u)]);
        }
        // The icon reuses the buffer and the scratch vector, which is possible because the dots
        // have been drawn by now.
        const QPointF icon = fixDisplay(t.fixes.front());
        m_scratch.clear();
        appendQuad(m_scratch, float(icon.x()), float(icon.y()), kIconSize * kDotHalfSize * gl.m_scale);
        const QColor colour = gui.subColours[static_cast<std::size_t>(u)];
        drawTextured(gl, m_trail, buffer, m_scratch.data(), kVerticesPerQuad, GL_TRIANGLES,
                     m_unitTextures[static_cast<std::size_t>(u)], gl.m_camera, gl.m_projection, colour);
        const std::string& name = gui.unitNames[static_cast<std::size_t>(u)];
        // Only a unit whose name differs from the default one gets a label, set 6 times m_scale
        // below the icon's centre.
        if (name != devset::zephalNavUnitName(u) && m_text.ready()) {
            QMatrix4x4 model;
            model.translate(float(icon.x()), float(icon.y() - gl.m_scale * 12 * 0.5), 0.0f);
            m_text.setColour(colour);
            m_text.draw(gl, QString::fromStdString(name), model, kTextAlignment, gl.m_scale);
        }
    }
    gl->glDisable(GL_BLEND);
}

// ---- The context menu and the export.

void DeviceZephalNavUnitRenderer::onContextMenuRequested(QMenu* menu, QPoint pos)
{
    // The position is global and the announcement covers other views as well, so only the renderer
    // whose view lies under it adds the submenu.
    if (!menu || !m_view || !m_view->rect().contains(m_view->mapFromGlobal(pos)) || !m_device)
        return;
    QMenu* trails = menu->addMenu(tr("Sub Trails"));
    QAction* show = trails->addAction(tr("Show Trails"));
    show->setCheckable(true);
    // The state is set before the signal is connected; the other way round, opening the menu with
    // trails shown would already run the slot. The pause entry follows the same order.
    show->setChecked(m_device->guiConfig().trailPointsOn);
    connect(show, &QAction::toggled, this, &DeviceZephalNavUnitRenderer::onShowUnitTrails);
    QAction* pause = trails->addAction(tr("Pause Trails"));
    pause->setCheckable(true);
    pause->setChecked(m_paused);
    connect(pause, &QAction::toggled, this, &DeviceZephalNavUnitRenderer::onPauseUnitTrails);
    connect(trails->addAction(tr("Clear Trails")), &QAction::triggered, this,
            &DeviceZephalNavUnitRenderer::onClearUnitTrails);
    QAction* save = trails->addAction(tr("Save Trails"));
    save->setEnabled(std::any_of(m_trails.begin(), m_trails.end(), [](const UnitTrail& t) { return !t.fixes.empty(); }));
    connect(save, &QAction::triggered, this, &DeviceZephalNavUnitRenderer::onExportTrails);
}

// The flag is kept by the device, not here; the drawing reads it from the device's configuration
// at each paint.
void DeviceZephalNavUnitRenderer::onShowUnitTrails(bool show)
{
    if (m_device)
        m_device->onSetTrailDisplayOn(show);
}

void DeviceZephalNavUnitRenderer::onPauseUnitTrails(bool pause)
{
    // Pausing stops unit fixes only. Trails already collected stay on screen, and the vessel's
    // trail goes on growing.
    m_paused = pause;
    emit unitTrailsPaused(m_paused);
}

void DeviceZephalNavUnitRenderer::onClearUnitTrails()
{
    // Clears unselected units as well, but not the vessel's trail. A unit's icon goes with its
    // fixes and returns with the next one.
    for (UnitTrail& t : m_trails)
        t.fixes.clear();
    emit unitTrailsCleared();
    updateView();
}

// Takes the trails of all units, selected or not. Without a project the text is in latitude and
// longitude.
std::string DeviceZephalNavUnitRenderer::exportText() const
{
    positioning::UnitTrails trails;
    for (std::size_t u = 0; u < trails.size(); ++u)
        trails[u] = m_trails[u].fixes;
    const auto project = app::ProjectSettings::instance();
    const bool latLong = project ? project->coordinates.coordType == app::coordLatLong : true;
    return positioning::trailExportText(trails, latLong, ellipsoid());
}

void DeviceZephalNavUnitRenderer::onExportTrails()
{
    const std::string text = exportText();
    // An installed m_saver receives the text in place of saveTrailPoints.
    if (m_saver)
        m_saver(text);
    else
        saveTrailPoints(text);
}

} // namespace opengl
