/*
 * Keeps the state of one GPS and paints it on a chart view. Signals from the device, the replayed
 * headings and the project settings reach slots that update the position, heading, trail or
 * outline, and most then ask for a repaint. The paint works out the scene centre first, because
 * both drawing passes place their points relative to it, then draws the outline and trail line,
 * and after them the icons and labels. The menu slots change the same trail and marker settings.
 * Textures and buffers belong to the GL context and are made and deleted through the GL calls.
 */
#include "devices/gps/render/DeviceGpsRenderer.h"
#include "devices/gps/render/GpsChartUnit.h"
#include "devices/gps/render/ReplayedHeadings.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/gps/model/DeviceGps.h"
#include "devicesettings/GpsMarker.h"
#include "devices/positioning/render/TrailFile.h"
#include "opengl/render/GLContext.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/renderers/ChartMarkersRenderer.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"

#include <QAction>
#include <QMenu>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace gpsrender {

namespace {

constexpr int kGpsType = 34;
constexpr unsigned char kGpsLayer = 8;
constexpr int kVerticesPerQuad = 6;
constexpr int kFloatsPerVertex = 5;
// Lower limit of the taper factor for trail icons, so the oldest never shrink to nothing or to a
// negative size.
constexpr float kSmallestIcon = 0.05f;
constexpr int kZoomForScale = 17;
const QVector2D kLabelDepthRange(-400.0f, -3000.0f);

app::ProjectSettings* project() { return app::ProjectSettings::instance(); }

} // namespace

// The view may be null, in which case it is attached later. Without a GPS the renderer connects to
// nothing and paints nothing.
DeviceGpsRenderer::DeviceGpsRenderer(std::shared_ptr<gui::DeviceGps> gps, opengl::GLWidget* view,
                                     opengl::SceneCentreSourcePtr supplier, QObject* parent)
    : ChartRendererBase(parent), m_gps(std::move(gps))
{
    setSceneCentreSource(std::move(supplier));
    if (view)
        setView(view);
    // Builds the outline from the present settings, since the signal for it reports just later
    // changes.
    onSetVesselDims();
    if (!m_gps)
        return;
    using R = DeviceGpsRenderer;
    // Replayed headings go through the same handler as the device's compass records, so the same
    // conditions apply to both.
    connect(&ReplayedHeadings::instance(), &ReplayedHeadings::heading, this, &R::onSetZephalNavCompassData);
    connect(m_gps.get(), &gui::DeviceGps::processGpsRec, this, &R::onProcessGpsRec);
    connect(m_gps.get(), &gui::DeviceGps::processCompassRec, this, &R::onProcessCompassRec);
    connect(m_gps.get(), &gui::DeviceGps::setVesselDims, this, &R::onSetVesselDims);
    connect(m_gps.get(), &gui::DeviceGps::markerChanged, this, &R::onMarkerChanged);
    if (app::ProjectSettings* p = project()) {
        connect(&p->coordinates, &app::CoordSettings::ellipsoidChanged, this, &R::onEllipsoidChanged);
        connect(&p->coordinates, &app::CoordSettings::coordTypeChanged, this, &R::onCoordTypeChanged);
        connect(&p->coordinates, &app::CoordSettings::latLongDisplayChanged, this, &R::onLatLongDisplayChanged);
    }
}

DeviceGpsRenderer::~DeviceGpsRenderer() = default;

int DeviceGpsRenderer::ellipsoid() const
{
    return project() ? static_cast<int>(project()->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

void DeviceGpsRenderer::onViewAttached()
{
    // A second connection would put the trails menu into the context menu twice. If no parent has
    // the signal the flag stays false, and a later attach searches again.
    if (m_menuConnected || !m_view)
        return;
    // The view grid's controller announces every context menu of its views.
    for (QObject* o = m_view->parent(); o; o = o->parent())
        if (o->metaObject()->indexOfSignal("contextMenuLaunch(QMenu*,QPoint)") >= 0) {
            // The controller is found by its signal and not by its type, so the connection has to
            // use the string form, with the signature written exactly as in the search.
            connect(o, SIGNAL(contextMenuLaunch(QMenu*,QPoint)), this, SLOT(onContextMenuRequested(QMenu*,QPoint)));
            m_menuConnected = true;
            return;
        }
}

void DeviceGpsRenderer::onProcessGpsRec(VQF::GpsDataRecord r)
{
    // The comparison with the whole mask demands that all bits of PositionValid are set, not just
    // one of them.
    if ((r.flags & VQF::GpsDataRecord::PositionValid) != VQF::GpsDataRecord::PositionValid || !m_gps)
        return;
    m_position.set(r.latitudeDeg, r.longitudeDeg, r.heightM);
    const devset::GPSMarker* marker = m_gps->settings().marker.get();
    // A heading of exactly 0.0 counts as no heading and leaves the last one in place. When the
    // marker takes its rotation from the positioning system, the GPS heading is ignored
    // altogether.
    if (!(marker && marker->rotateOverlayFromUsbl) && r.headingDeg != 0.0)
        m_heading = r.headingDeg;
    // Position and heading are already updated here, so while paused the outline can still move at
    // the next repaint. The trail, the view centre and the display origin stay as they were.
    if (m_paused)
        return;
    // Only the supplier of this GPS follows it: another GPS's would make the view jump between them.
    if (auto supplier = std::dynamic_pointer_cast<GpsSceneCentreSupplier>(m_sceneCentre))
        if (supplier->gps() == m_gps)
            supplier->setPosition(m_position);
    if (auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(m_chart)) {
        const app::CLatLong origin = chart->displayOrigin();
        // One axis beyond the step is enough. The step of 0.0017966 degrees is about 200 m of
        // latitude; along a parallel it covers less ground the further the fix is from the
        // equator.
        if (chart->settings.updateOriginFromGps && m_position.isSet() &&
            (std::fabs(m_position.latitude() - origin.latitude()) > kOriginStepDeg ||
             std::fabs(m_position.longitude() - origin.longitude()) > kOriginStepDeg))
            chart->emitDisplayOriginUpdated(m_position);
    }
    // The marker may ask for a shorter trail but not for more than the maximum, which is also the
    // size of the vertex buffer. Without a marker the maximum applies.
    const int limit = marker ? marker->trailPoints : kMaxTrailPoints;
    m_trail.add(r.latitudeDeg, r.longitudeDeg, r.heightM, r.fixTime, std::min(limit, kMaxTrailPoints), ellipsoid());
    updateView();
}

// Counterpart of the heading choice for GPS records: a compass heading is taken just when the
// marker asks for it, bit 0 of the status is set and the value is not 0.0. No repaint is
// requested, so the new heading shows with the next one.
void DeviceGpsRenderer::onProcessCompassRec(VQF::CompassDataRecord c)
{
    const devset::GPSMarker* marker = m_gps ? m_gps->settings().marker.get() : nullptr;
    if (marker && marker->rotateOverlayFromUsbl && (c.statusFlags & 0x1) && c.heading != 0.0)
        m_heading = c.heading;
}

void DeviceGpsRenderer::onSetVesselDims()
{
    const devset::GPSMarker* marker = m_gps ? m_gps->settings().marker.get() : nullptr;
    // Without a marker the outline is empty, and the lines pass then leaves the vessel out.
    m_outline = marker ? vesselOutline(marker->vesselLengthDm, marker->vesselBeamDm, marker->vesselBowAngle)
                       : std::vector<QPointF>();
    updateView();
}

void DeviceGpsRenderer::onEllipsoidChanged(app::CEllipsoid::eEllipsoid e)
{
    // The trail points carry northing and easting beside latitude and longitude, and the grid
    // values depend on the ellipsoid. They must be renewed here or the UTM label would mix old and
    // new grids.
    m_trail.regrid(static_cast<int>(e));
    updateView();
}

// ---- The menu and the export.

void DeviceGpsRenderer::onContextMenuRequested(QMenu* menu, QPoint pos)
{
    // The signal comes for the other views of the grid too, so the global position decides whether
    // the menu was opened over this one. Without the test each GPS renderer in the grid would add
    // its entries.
    if (!menu || !m_view || !m_gps || !m_view->rect().contains(m_view->mapFromGlobal(pos)))
        return;
    const devset::GPSMarker* marker = m_gps->settings().marker.get();
    QMenu* trails = menu->addMenu(tr("Gps Trails"));
    QAction* show = trails->addAction(tr("Show Trails"));
    show->setCheckable(true);
    // The check mark is set before the connection is made, so filling the menu does not fire the
    // slot and write the setting back.
    show->setChecked(marker && marker->showTrail);
    connect(show, &QAction::toggled, this, &DeviceGpsRenderer::onShowUnitTrails);
    QAction* pause = trails->addAction(tr("Pause Trails"));
    pause->setCheckable(true);
    pause->setChecked(m_paused);
    connect(pause, &QAction::toggled, this, &DeviceGpsRenderer::onPauseUnitTrails);
    connect(trails->addAction(tr("Clear Trails")), &QAction::triggered, this, &DeviceGpsRenderer::onClearUnitTrails);
    QAction* save = trails->addAction(tr("Save Trails"));
    save->setEnabled(!m_trail.points().empty());
    connect(save, &QAction::triggered, this, &DeviceGpsRenderer::onExportTrails);
}

void DeviceGpsRenderer::onShowUnitTrails(bool show)
{
    if (!m_gps || !m_gps->settings().marker)
        return;
    // The marker is shared with the device's settings and changed in place, then handed back so
    // that the device can act on it. The local pointer keeps it alive during the call.
    const std::shared_ptr<devset::GPSMarker> marker = m_gps->settings().marker;
    marker->setShowTrail(show);
    m_gps->updateMarker(marker);
}

void DeviceGpsRenderer::onPauseUnitTrails(bool pause)
{
    // Fixes that arrive during a pause are not added later. After resuming, the trail line joins
    // the last point before the pause straight to the first one after it.
    m_paused = pause;
    updateView();
}

void DeviceGpsRenderer::onClearUnitTrails()
{
    // The current position is kept, so the vessel outline stays, while the marker and its labels
    // vanish until the next fix is added.
    m_trail.clear();
    updateView();
}

std::string DeviceGpsRenderer::exportText() const
{
    // Without project settings the export uses latitude and longitude.
    const bool latLong = project() ? project()->coordinates.coordType == app::coordLatLong : true;
    return trailExportText(m_trail.points(), latLong);
}

void DeviceGpsRenderer::onExportTrails()
{
    const std::string text = exportText();
    if (m_saver)
        m_saver(text);
    else
        opengl::saveTrailPoints(text);
}

// ---- GL.

void DeviceGpsRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_lines.load(gl, "lines_smooth", "color");
    m_markers.load(gl, "zephalnav_trail");
    // Just the line buffer is made here; the marker pass makes its own at first use.
    gl->glGenBuffers(1, &m_lineBuffer);
    m_text.setFontSize(13);
    m_text.setMonochrome(true);
    m_text.setAllowCaching(true);
    m_text.initialiseGL(gl);
    m_circle = views::toRgbaImage(gl, QStringLiteral(":/images/devices/markers/circle.png"));
    m_triangle = views::toRgbaImage(gl, QStringLiteral(":/images/devices/markers/triangle.png"));
    m_square = views::toRgbaImage(gl, QStringLiteral(":/images/devices/markers/square.png"));
    // The last entry of the icon table is left out, and the others keep their table index as their
    // position in the vector. Writing i + 1 avoids the wrap of an unsigned size minus one if the
    // table were empty.
    for (std::size_t i = 0; i + 1 < markerIcons.size(); ++i)
        m_iconTextures.push_back(views::toRgbaImage(gl, markerIcons[i].resourcePath));
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void DeviceGpsRenderer::cleanup(opengl::GLContext& gl)
{
    // Zeroing the name after deletion makes a repeated cleanup harmless and keeps a stale name
    // from being bound.
    auto drop = [&](unsigned int& t) {
        if (t)
            gl->glDeleteTextures(1, &t);
        t = 0;
    };
    drop(m_circle);
    drop(m_triangle);
    drop(m_square);
    for (unsigned int& t : m_iconTextures)
        drop(t);
    // The textures are appended at initialisation, so old entries left here would shift the
    // indices after a second one.
    m_iconTextures.clear();
    for (unsigned int& t : m_customIcons)
        drop(t);
    m_customIcons.clear();
    for (unsigned int* b : {&m_lineBuffer, &m_vertexBuffer})
        if (*b) {
            gl->glDeleteBuffers(1, b);
            *b = 0;
        }
    m_text.cleanup(gl);
}

QPointF DeviceGpsRenderer::relative(const app::CLatLong& position) const
{
    // The subtraction is done in double before the callers narrow to float. A float near
    // 10,000,000 moves in steps of 1, so absolute chart coordinates would make the drawing jump;
    // differences from the centre stay small. The centre must have been set by the current paint.
    return m_chart ? m_chart->toDisplay(position) - m_centreDisplay : QPointF();
}

float DeviceGpsRenderer::outlineScale(opengl::GLContext& gl, float beam, float length) const
{
    QMatrix4x4 above;
    // Looks straight down from the camera's distance, so the measured size does not change when
    // the user tilts or turns the view.
    above.lookAt(QVector3D(0, 0, gl.m_camera.column(3).z()), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    const QVector4D clip = gl.m_projection * above * QVector4D(beam, length, 0, 1);
    if (clip.w() == 0.0f)
        return 1.0f;
    // Clip coordinates divided by w run from -1 to 1 across the view, hence half the width or
    // height per unit.
    const float beamPx = std::fabs(clip.x() / clip.w() * gl.m_width * 0.5f);
    const float lengthPx = std::fabs(clip.y() / clip.w() * gl.m_height * 0.5f);
    if (beamPx >= kMinimumOutlinePixels && lengthPx >= kMinimumOutlinePixels)
        return 1.0f;
    // Enlarges until the shorter side reaches the minimum: 3 by 9 pixels gives a factor of 12 / 3
    // = 4 and so 12 by 36. The floor of 0.001 prevents a division by zero.
    return kMinimumOutlinePixels / std::max(std::min(beamPx, lengthPx), 1e-3f);
}

void DeviceGpsRenderer::paintGL(opengl::GLContext& gl)
{
    // The passes below use the chart and the marker without testing them again, so they rely on
    // this check.
    if (!m_gps || !m_gps->getStatus().isEnabled() || !m_chart || !m_gps->settings().marker)
        return;
    app::CLatLong centre;
    getSceneCentre(centre);
    m_centreDisplay = m_chart->toDisplay(centre);
    m_centreHeight = centre.altitude();
    if (m_lines.program)
        drawLinesPass(gl);
    if (m_markers.program && !m_trail.points().empty())
        drawMarkerPass(gl);
    // The marker pass turns the depth test off, so it is turned on again for whatever is painted
    // next.
    gl->glEnable(GL_DEPTH_TEST);
}

void DeviceGpsRenderer::drawLinesPass(opengl::GLContext& gl)
{
    const devset::GPSMarker& m = *m_gps->settings().marker;
    gl->glLineWidth(1.0f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    if (m.showOverlay && m_gps->settings().type == 0 && !m_outline.empty() && isValidPosition(m_position)) {
        // One scratch vector serves both passes to save allocations, so it is cleared before each
        // use.
        m_scratch.clear();
        for (const QPointF& p : m_outline)
            m_scratch.insert(m_scratch.end(), {float(p.x()), float(p.y()), 0.0f});
        // Headings run clockwise but this rotation runs anticlockwise, hence the minus sign. At
        // heading 90 an antenna offset of (0, 5) turns into (5, 0), and subtracting it below puts
        // the outline's origin 5 m to the left of the fix.
        const float h = -static_cast<float>(m_heading) * 3.14159265f / 180.0f;
        const float x = static_cast<float>(m.antennaOffset[0]);
        const float y = static_cast<float>(m.antennaOffset[1]);
        const float xr = x * std::cos(h) - y * std::sin(h);
        const float yr = x * std::sin(h) + y * std::cos(h);
        // The chart's scale depends on latitude, so the factor is worked out at the vessel's
        // position on each paint.
        const double unitsPerMetre = 1.0 / m_chart->getScaleAt(m_position.latitude(), kZoomForScale);
        const QPointF at = relative(m_position) - QPointF(xr * unitsPerMetre, yr * unitsPerMetre);
        QMatrix4x4 model;
        // The calls apply to the points in reverse order: metres are scaled to chart units, then
        // turned clockwise by the heading, then moved into place.
        model.translate(float(at.x()), float(at.y()), float(m_position.altitude() - m_centreHeight));
        model.rotate(float(m_heading), 0.0f, 0.0f, -1.0f);
        model.scale(float(unitsPerMetre), float(unitsPerMetre), 1.0f);
        const float beam = float(m.vesselBeamDm / 10.0 * unitsPerMetre);
        const float length = float(m.vesselLengthDm / 10.0 * unitsPerMetre);
        const float s = outlineScale(gl, beam, length);
        // Added last, so it stretches the vessel about its own origin. The antenna offset was
        // already taken off at true size and does not grow with it.
        if (s != 1.0f)
            model.scale(s, s, 1.0f);
        opengl::drawLines(gl, m_lines, m_lineBuffer, m_scratch, m.showFilled ? GL_TRIANGLE_FAN : GL_LINE_LOOP,
                          gl.m_camera * model, gl.m_projection, m.drawColour);
    }
    // Independent of the trail icons: the line can be shown without them. Points are joined in the
    // order the trail holds them, at height 0.
    if (m.showTrailLinks && !m_trail.points().empty()) {
        m_scratch.clear();
        for (const TrailPoint& p : m_trail.points()) {
            const QPointF d = relative(app::CLatLong(p.position.latitude, p.position.longitude, p.position.height));
            m_scratch.insert(m_scratch.end(), {float(d.x()), float(d.y()), 0.0f});
        }
        opengl::drawLines(gl, m_lines, m_lineBuffer, m_scratch, GL_LINE_STRIP, gl.m_camera, gl.m_projection,
                          m.trailColour);
    }
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
}

unsigned int DeviceGpsRenderer::markerTexture(opengl::GLContext& gl, bool& isIcon)
{
    const devset::GPSMarker& m = *m_gps->settings().marker;
    isIcon = false;
    switch (m.displayText) {
    case 1:
        return m_square;
    case 2:
        return m_triangle;
    case 3:
        if (m.iconIndex == CustomMarkerIconIndex && !m.customIconPath.isEmpty()) {
            auto found = m_customIcons.find(m.customIconPath);
            // A failed load is stored as 0 too, so a missing picture is not read again on each
            // paint; the circle stands in for it until cleanup empties the map.
            if (found == m_customIcons.end())
                found = m_customIcons.insert(m.customIconPath, views::toRgbaImage(gl, m.customIconPath));
            isIcon = found.value() != 0;
            return isIcon ? found.value() : m_circle;
        }
        // An index outside the loaded textures falls through to the circle, as does a custom icon
        // without a path if its index has no texture.
        if (m.iconIndex >= 0 && static_cast<std::size_t>(m.iconIndex) < m_iconTextures.size()) {
            isIcon = true;
            return m_iconTextures[static_cast<std::size_t>(m.iconIndex)];
        }
        return m_circle;
    default:
        return m_circle;
    }
}

void DeviceGpsRenderer::drawMarkerPass(opengl::GLContext& gl)
{
    const devset::GPSMarker& m = *m_gps->settings().marker;
    const std::deque<TrailPoint>& points = m_trail.points();
    // Made once at full size: six vertices of five floats are 120 bytes per point. The count of
    // trail icons below is capped at the same maximum, so they fit.
    if (!m_vertexBuffer) {
        gl->glGenBuffers(1, &m_vertexBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl->glBufferData(GL_ARRAY_BUFFER, kMaxTrailPoints * kVerticesPerQuad * kFloatsPerVertex * sizeof(float),
                         nullptr, GL_DYNAMIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    bool isIcon = false;
    const unsigned int texture = markerTexture(gl, isIcon);
    // The texture is tinted with this colour. White leaves the icon's own colours unchanged, while
    // the plain shapes take the colours of the marker.
    const QColor trailColour = isIcon ? QColor(Qt::white) : m.trailColour;
    const QColor drawColour = isIcon ? QColor(Qt::white) : m.drawColour;
    // At least 1, because the taper divides by it.
    const float n = static_cast<float>(std::max(1, std::min(m.trailPoints, kMaxTrailPoints)));
    auto at = [&](const TrailPoint& p) {
        return relative(app::CLatLong(p.position.latitude, p.position.longitude, p.position.height));
    };
    if (m.showTrail) {
        m_scratch.clear();
        const std::size_t count = std::min<std::size_t>(points.size(), kMaxTrailPoints);
        // The newest point is at the front, so counting down draws the oldest first. With the
        // depth test off, the drawing order alone puts newer icons on top.
        for (std::size_t k = count; k-- > 0;) {
            const QPointF d = at(points[k]);
            // With n = 100, size 20 and scale 1, point 0 gets a half size of 10 and point 75 gets
            // (100 - 50) / 100 * 10 = 5. The lower limit comes into play once the trail holds well
            // over n points.
            const float h = std::max(kSmallestIcon, (n - k / 1.5f) / n) * (m.displaySize / 2.0f) * gl.m_scale;
            opengl::appendQuad(m_scratch, float(d.x()), float(d.y()), h);
        }
        opengl::drawTextured(gl, m_markers, m_vertexBuffer, m_scratch.data(), int(count) * kVerticesPerQuad,
                             GL_TRIANGLES, texture, gl.m_camera, gl.m_projection, trailColour);
    }
    // Needs a trail with at least one point, which the paint checks before this pass. The marker
    // is drawn even when the trail is hidden.
    const QPointF newest = at(points.front());
    // Twice the half size of the first trail icon, so the newest fix stands out and covers it.
    const float half = m.displaySize * gl.m_scale;
    m_scratch.clear();
    opengl::appendQuad(m_scratch, float(newest.x()), float(newest.y()), half);
    opengl::drawTextured(gl, m_markers, m_vertexBuffer, m_scratch.data(), kVerticesPerQuad, GL_TRIANGLES, texture,
                         gl.m_camera, gl.m_projection, drawColour);
    if (m_text.ready() && (m.showName || m.showCoords)) {
        m_text.setColour(m_chart->defaultTextColour());
        if (m.showName) {
            QMatrix4x4 model;
            // The name hangs from the marker's lower edge and the coordinates sit on its upper
            // edge, so the two labels do not overlap.
            model.translate(float(newest.x()), float(newest.y() - half), 0.0f);
            m_text.drawDepthRange(gl, m.name, model, Qt::AlignHCenter | Qt::AlignTop, gl.m_scale, kLabelDepthRange);
        }
        if (m.showCoords) {
            const TrailPoint& p = points.front();
            QString label;
            if (project() && project()->coordinates.coordType == app::coordUtm) {
                label = QString::number(p.northing, 'f', 2) + QStringLiteral("N, ") + QString::number(p.easting, 'f', 2) +
                        QStringLiteral("E");
            } else {
                // Without project settings the label falls back to decimal degrees.
                const int form = project() ? project()->coordinates.latLongDisplay : app::decimalDegrees;
                QString lat;
                QString lon;
                app::formatAngle(lat, p.position.latitude, form);
                app::formatAngle(lon, p.position.longitude, form);
                label = lat + QStringLiteral("N, ") + lon + QStringLiteral("E");
            }
            QMatrix4x4 model;
            model.translate(float(newest.x()), float(newest.y() + half), 0.0f);
            m_text.drawDepthRange(gl, label, model, Qt::AlignHCenter | Qt::AlignBottom, gl.m_scale,
                                  kLabelDepthRange);
        }
    }
    gl->glDisable(GL_BLEND);
}

std::vector<opengl::GLRendererBase*> createGpsChartRenderers(const std::shared_ptr<gui::DeviceGps>& gps,
                                                             opengl::GLWidget* view,
                                                             const opengl::SceneCentreSourcePtr& supplier)
{
    // No parent is given, so whoever receives the pointer has to see to its lifetime. With a null
    // view the caller also has to add the renderer to one.
    auto* renderer = new DeviceGpsRenderer(gps, view, supplier);
    renderer->setLayer(kGpsLayer);
    if (view)
        view->addRenderer(renderer);
    return {renderer};
}

void registerGpsChartRenderers()
{
    // The chart view sets the chart, the view and the supplier and adds the renderer itself.
    views::registerChartDeviceRenderers({kGpsType}, [](const gui::DeviceBasePtr& device) {
        const auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(device);
        // A device of this type number that is not a GPS object gives an empty list instead of a
        // renderer without a device.
        return gps ? createGpsChartRenderers(gps, nullptr, nullptr) : std::vector<opengl::GLRendererBase*>();
    });
    views::registerSceneCentreSupplier(
        {kGpsType}, [](const gui::DeviceBasePtr& device, const opengl::SceneCentreSourcePtr&) -> opengl::SceneCentreSourcePtr {
            const auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(device);
            // The supplier holds a default position until the renderer of the same GPS passes it a
            // valid fix, which happens just while the trail is not paused.
            return gps ? std::make_shared<GpsSceneCentreSupplier>(gps) : nullptr;
        });
    registerGpsChartUnit();
}

} // namespace gpsrender
