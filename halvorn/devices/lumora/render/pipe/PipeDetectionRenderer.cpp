/*
 * Draws the pipe's position against the gate in a plan view, two history views and a legend.
 * Tracking updates turn the first detected target into a centre, a closest gate point and a
 * clearance, and add to the history; painting reads that state. A settings change only marks the
 * layout dirty, and the next paint rebuilds the world rectangles, projections and grids. The
 * rebuild ends in resizeGL, which may alter the grid step or time divisions and so mark the layout
 * dirty again, settling over several paints. initialiseGL must have run before anything is drawn,
 * and the drawing helpers expect the line program to be current.
 */
#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "application/units/AppUnits.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {

using namespace PipeDetectionObjects;

namespace {

// A zero vector comes back unchanged instead of being divided by its length, so a point at the
// origin gets no offset.
app::Vec3 unit(const app::Vec3& v)
{
    const double l = v.length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

// The scale applies to the vertices before the shift, so x and y are the final centre whatever the
// size.
QMatrix4x4 placed(double x, double y, double sx, double sy)
{
    QMatrix4x4 m;
    m.translate(float(x), float(y));
    m.scale(float(sx), float(sy), 1.0f);
    return m;
}

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

} // namespace

// The scratch array holds three floats for each entry the history can hold, enough for a whole
// trail. The legend's rectangle does not depend on the gate, so it is set from the start.
PipeDetectionRenderer::PipeDetectionRenderer(std::shared_ptr<PipeDetectionSource> model, QObject* parent)
    : QObject(parent), m_model(std::move(model)), m_scratch(size_t(HistoryBuffer::kCapacity) * 3, 0.0f)
{
    m_world.rects[eLegend] = WorldRect{0.0, 1.0, 1.0, 0.0, 1.0, 1.0};
    m_text.setFontSize(32);
}

PipeDetectionRenderer::~PipeDetectionRenderer() = default;

void PipeDetectionRenderer::initialiseGL(GLContext& gl)
{
    m_lineProgram = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_lineProgram) {
        m_lineModelView = gl->glGetUniformLocation(m_lineProgram, "modelViewMatrix");
        m_lineProjection = gl->glGetUniformLocation(m_lineProgram, "projMatrix");
        m_lineColour = gl->glGetUniformLocation(m_lineProgram, "color");
    }
    m_meshProgram = ShaderMgr::getProgram(QStringLiteral("scene_unlit"), gl);
    if (m_meshProgram) {
        m_meshModel = gl->glGetUniformLocation(m_meshProgram, "model");
        m_meshView = gl->glGetUniformLocation(m_meshProgram, "view");
        m_meshProjection = gl->glGetUniformLocation(m_meshProgram, "projection");
    }
    // On a repeated call the old meshes release their GL objects while a context is at hand,
    // before the assignments below destroy them.
    for (Mesh* mesh : std::initializer_list<Mesh*>{m_gate.get(), m_pipe.get(), m_disc.get(), m_diamond.get(),
                                                   m_planGrid.get(), m_verticalGrid.get(), m_horizontalGrid.get(),
                                                   m_warningBar.get()})
        if (mesh)
            mesh->cleanup(gl);
    const PipeDisplaySettings settings = m_model->pipeSettings();
    m_gate = std::make_unique<StingerGate>(gl, settings.gate);
    m_pipe = std::make_unique<Circle>(gl, float(settings.pipeOD), 128);
    // Disc and diamond have diameter 1, so the scale given to placed is directly their size. The
    // pipe is built at its real diameter and drawn at scale 1.
    m_disc = std::make_unique<Circle>(gl, 1.0f, 128);
    m_diamond = std::make_unique<Circle>(gl, 1.0f, 4);
    m_planGrid = std::make_unique<Grid>(gl, m_world.rects[ePlanView], m_gridStep, 0, 0);
    // In the history grids the position axis is spaced by the grid step, as in the plan view, and
    // the time axis by a number of divisions.
    m_verticalGrid = std::make_unique<Grid>(gl, m_world.rects[eVerticalHistory], m_gridStep, 0, m_timeDivisions);
    m_horizontalGrid = std::make_unique<Grid>(gl, m_world.rects[eHorizontalHistory], m_gridStep, m_timeDivisions, 0);
    m_warningBar = std::make_unique<WarningBar>(gl);
    if (m_scratchBuffer == 0)
        gl->glGenBuffers(1, &m_scratchBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_scratchBuffer);
    // Reserves the full capacity without data; the trails and single lines later overwrite the
    // front of it with glBufferSubData, which cannot enlarge a buffer.
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_scratch.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_text.setFontSize(32);
    m_text.initialiseGL(gl);
}

void PipeDetectionRenderer::cleanup(GLContext& gl)
{
    for (Mesh* mesh : std::initializer_list<Mesh*>{m_gate.get(), m_pipe.get(), m_disc.get(), m_diamond.get(),
                                                   m_planGrid.get(), m_verticalGrid.get(), m_horizontalGrid.get(),
                                                   m_warningBar.get()})
        if (mesh)
            mesh->cleanup(gl);
    // The delete needs a valid context, but the name is cleared in either case, so a later
    // initialiseGL generates a new buffer.
    if (m_scratchBuffer && gl.isValid())
        gl->glDeleteBuffers(1, &m_scratchBuffer);
    m_scratchBuffer = 0;
    // A zero program makes paintGL return at once until initialiseGL has run again.
    m_lineProgram = 0;
    m_meshProgram = 0;
    m_text.cleanup(gl);
}

void PipeDetectionRenderer::onSetPipeDetectionSettings(const PipeDisplaySettings& settings)
{
    m_layoutDirty = true;
    // A gate of two points or fewer leaves the former box in place, so the layout keeps its last
    // usable extent.
    gateBoundingBox(settings.gate, m_gateBox);
}

void PipeDetectionRenderer::onSetPipeDetectionTrackingActive(bool isActive) { m_trackingActive = isActive; }

void PipeDetectionRenderer::onLogRepeating()
{
    // A repeating log starts again at earlier times, which the tracking slot would refuse as older
    // than the last detection; setting that time to zero lets them in.
    m_history.clear();
    m_lastDetectionTime = 0.0;
}

// Updates the live markers from the first detected target and appends to the history. Statuses
// older than the last detection are dropped, so detections in the history stay in time order.
void PipeDetectionRenderer::onSetTargetTrackingStatus(const PipeTrackingStatus& status)
{
    if (!m_trackingActive || status.time < m_lastDetectionTime)
        return;
    // The gap is counted from the last detection, not the last status. After a long loss the trail
    // is dropped instead of being joined to a distant new position.
    if (status.time - m_lastDetectionTime > kHistoryTimeout) {
        m_history.clear();
        m_lastDetectionTime = 0.0;
    }
    const PipeDisplaySettings settings = m_model->pipeSettings();
    const double od = settings.pipeOD;
    m_detected = false;
    for (const PipeTrackingStatus::Target& target : status.targets) {
        if (!target.detected)
            continue;
        app::Vec3 centre = target.position;
        // Except with template matching, the position is taken as the pipe's near surface, and the
        // centre lies half a diameter further along the line from the origin: with an od of 0.5,
        // (0, 10, 0) gives (0, 10.25, 0).
        if (settings.detectionMethod != PipeDisplaySettings::eTemplateMatch)
            centre = centre + unit(centre) * (od / 2.0);
        m_detectedPosition = m_model->trackingToImagePoint(target.position);
        // The centre is moved while still in tracking coordinates, then converted, because the
        // gate points it is compared with are in the image plane.
        m_pipeCentre = m_model->trackingToImagePoint(centre);
        app::Vec3 closest = m_closestGatePoint;
        double distance = m_clearance + od / 2.0;
        // Without gate points the closest point, clearance and colour keep their previous values.
        if (findClosestEdgePoint(m_pipeCentre, settings.gate, closest, distance)) {
            m_closestGatePoint = closest;
            // The point on the pipe's rim that faces the gate; the plan view draws the clearance
            // line from here to the closest gate point.
            m_nearSurfacePoint = m_pipeCentre + unit(closest - m_pipeCentre) * (od / 2.0);
            // The distance runs from the centre, so the radius comes off: 1.0 with an od of 0.4
            // leaves 0.8. It turns negative when the pipe overlaps the edge.
            m_clearance = distance - od / 2.0;
            m_clearanceColour = opengl::clearanceColour(m_clearance, od);
        }
        m_detected = true;
        break;
    }

    HistoryEntry entry;
    entry.time = status.time;
    double reference = 0.0;
    // A status without a detection repeats the newest position in red, so the trail runs on level
    // through the loss. The detection branch below overrides both values.
    if (!m_history.empty()) {
        const HistoryEntry& newest = m_history.older(0);
        reference = newest.time;
        entry.position = newest.position;
        entry.colour = Qt::red;
    }
    if (m_detected) {
        entry.position = m_pipeCentre;
        entry.colour = m_clearanceColour;
        m_lastDetectionTime = status.time;
        // The status time is in seconds since the epoch, and Qt takes milliseconds.
        m_lastDetectionTimeOfDay = QDateTime::fromMSecsSinceEpoch(qint64(status.time * 1000.0), Qt::UTC);
    }
    // A loss is not recorded while the history is empty, as there is no position to repeat.
    // Entries closer together than kMinimumTimeGap are left out too, though such a detection still
    // moves the live markers.
    if ((m_detected || !m_history.empty()) && status.time - reference > kMinimumTimeGap)
        m_history.push(entry);
}

// The order matters: projections and grids need the new world rectangles, and resizeGL counts the
// lines of the new plan grid to judge whether its labels fit.
void PipeDetectionRenderer::rebuildWorld(GLContext& gl, const PipeDisplaySettings& settings)
{
    m_world = buildWorldRects(m_gateBox, m_gridStep, double(settings.historyLength));
    // The legend gets no border, so its unit square fills its viewport and fractions of it match
    // fractions of its pixels.
    for (int v = 0; v < 4; ++v)
        m_projections[size_t(v)] = viewportProjection(m_world.rects[size_t(v)], m_zoom, v != eLegend);
    if (settings.gate.size() > 2 && m_gate) {
        m_gate->setPoints(settings.gate);
        m_gate->upload(gl);
    }
    // The three grids are created together in initialiseGL, so testing one covers all of them.
    if (m_planGrid) {
        m_planGrid->update(gl, m_world.rects[ePlanView], m_gridStep, 0, 0);
        m_verticalGrid->update(gl, m_world.rects[eVerticalHistory], m_gridStep, 0, m_timeDivisions);
        m_horizontalGrid->update(gl, m_world.rects[eHorizontalHistory], m_gridStep, m_timeDivisions, 0);
    }
    // Cleared first: the layout's own adaptation may ask for another pass.
    m_layoutDirty = false;
    resizeGL(gl, gl.m_width, gl.m_height);
}

// The histories share one axis with the plan view, so each adds a transform just for its time
// axis: x for the vertical history, y for the horizontal one.
void PipeDetectionRenderer::updateLabelTransforms()
{
    const PixelRect& p = m_pixels.rects[ePlanView];
    const WorldRect& w = m_world.rects[ePlanView];
    m_planX = labelTransform(p.left, p.width, w.left, w.width, m_zoom);
    m_planY = labelTransform(p.bottom, p.height, w.bottom, w.height, m_zoom);
    const PixelRect& v = m_pixels.rects[eVerticalHistory];
    const WorldRect& vw = m_world.rects[eVerticalHistory];
    m_verticalX = labelTransform(v.left, v.width, vw.left, vw.width, m_zoom);
    const PixelRect& h = m_pixels.rects[eHorizontalHistory];
    const WorldRect& hw = m_world.rects[eHorizontalHistory];
    m_horizontalY = labelTransform(h.bottom, h.height, hw.bottom, hw.height, m_zoom);
}

// Lays out the viewports, then compares the text sizes with the space. Each call changes the grid
// step and the divisions by at most a factor of two, and a change marks the layout dirty so that
// the next paint rebuilds the grids.
void PipeDetectionRenderer::resizeGL(GLContext&, int width, int height)
{
    m_pixels = layoutViewports(width, height, m_world.rects[ePlanView], m_upperBandFraction, m_margin);
    updateLabelTransforms();
    // Text can't be measured before its GL set-up, so until then just the rectangles and
    // transforms are updated.
    if (!m_text.ready())
        return;
    float lw = 0.0f, lh = 0.0f;
    m_text.getWidthAndHeight(QStringLiteral("10.00m"), m_smallTextScale, lw, lh);
    const PixelRect& plan = m_pixels.rects[ePlanView];
    const double verticalLines = m_planGrid ? double(m_planGrid->verticalLines().size()) : 0.0;
    const double horizontalLines = m_planGrid ? double(m_planGrid->horizontalLines().size()) : 0.0;
    // The share of the width that the labels would fill side by side: 12 labels of 40 pixels over
    // 400 plus two margins of 50 give 0.96, which doubles the step, while 11 give 0.88 and leave
    // it.
    const double fx = verticalLines * lw / (plan.width + 2 * m_margin);
    const double fy = horizontalLines * lh / (plan.height + 2 * m_margin);
    bool changed = false;
    m_gridStep = adaptGridStep(m_gridStep, fx, fy, changed);
    // The flag is combined with its old value so that a request already pending is not lost when
    // nothing changes here.
    m_layoutDirty = m_layoutDirty || changed;

    m_text.getWidthAndHeight(QStringLiteral("00:00:00"), m_smallTextScale, lw, lh);
    const double ft = (m_timeDivisions + 1) * lw / (m_pixels.rects[eVerticalHistory].width + 2 * m_margin);
    m_timeDivisions = adaptTimeDivisions(m_timeDivisions, ft, changed);
    m_layoutDirty = m_layoutDirty || changed;

    // Sample text that stands for the legend's history line when its scale is chosen; the line
    // actually drawn carries the configured length.
    const QString legend = QStringLiteral("Tracking history: 300s, Minimum time gap: 1000ms");
    const double legendWidth = std::max(m_pixels.rects[eLegend].width, 1);
    // Measures again at the current scale on each call, which is what lets the loops below
    // converge.
    auto ratio = [&] {
        float w = 0.0f, h = 0.0f;
        m_text.getWidthAndHeight(legend, m_legendTextScale, w, h);
        return w / legendWidth;
    };
    // The text is brought to between 0.4 and 0.46 of the legend's width. Shrinking stops at the
    // small text scale and growing at 0.6, so both loops end even where the band can't be reached.
    while (ratio() > 0.46) {
        m_legendTextScale -= 0.04f;
        if (m_legendTextScale < m_smallTextScale) {
            m_legendTextScale = m_smallTextScale;
            break;
        }
    }
    while (ratio() < 0.4) {
        m_legendTextScale += 0.04f;
        if (m_legendTextScale > 0.6f) {
            m_legendTextScale = 0.6f;
            break;
        }
    }
}

// The alpha argument is used in place of the colour's own. glUniform acts on the program in use,
// so the line program must be current here and in the two setters below.
void PipeDetectionRenderer::setColour(GLContext& gl, const QColor& colour, float alpha)
{
    gl->glUniform4f(m_lineColour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()), alpha);
}

void PipeDetectionRenderer::setModelView(GLContext& gl, const QMatrix4x4& modelView)
{
    gl->glUniformMatrix4fv(m_lineModelView, 1, GL_FALSE, modelView.constData());
}

void PipeDetectionRenderer::useView(GLContext& gl, EViewport viewport, const QMatrix4x4& modelView)
{
    const PixelRect& p = m_pixels.rects[viewport];
    gl->glViewport(p.left, p.bottom, p.width, p.height);
    gl->glUniformMatrix4fv(m_lineProjection, 1, GL_FALSE, m_projections[viewport].constData());
    setModelView(gl, modelView);
}

// The white rim goes over the fill, which works because painting turns the depth test off and
// later draws cover earlier ones. The line width, colour and model view stay changed afterwards,
// so callers set their own before drawing on.
void PipeDetectionRenderer::drawFilled(GLContext& gl, Circle& mesh, const QMatrix4x4& model, const QColor& colour,
                                       float alpha, float outlineWidth)
{
    setModelView(gl, model);
    setColour(gl, colour, alpha);
    mesh.draw(gl, false);
    gl->glLineWidth(outlineWidth);
    setColour(gl, Qt::white, 1.0f);
    mesh.draw(gl, true);
}

void PipeDetectionRenderer::drawStrip(GLContext& gl, int first, int count)
{
    if (count > 1)
        gl->glDrawArrays(GL_LINE_STRIP, first, count);
}

// Draws the history as line strips, newest entry first, for an age range of n seconds. Vertically
// the age runs along x from 0; horizontally the newest entry is at y = n and older ones descend to
// 0.
void PipeDetectionRenderer::drawTrail(GLContext& gl, bool vertical, double n)
{
    const int count = m_history.count();
    if (count <= 1 || m_scratchBuffer == 0)
        return;
    const HistoryEntry& newest = m_history.older(0);
    auto put = [&](int k, double x, double y) {
        m_scratch[size_t(k) * 3] = float(x);
        m_scratch[size_t(k) * 3 + 1] = float(y);
        m_scratch[size_t(k) * 3 + 2] = 0.0f;
    };
    // Vertices first, then the strips: one upload per trail.
    struct Strip {
        int first, count;
        QColor colour;
        float alpha;
    };
    std::vector<Strip> strips;
    vertical ? put(0, 0.0, newest.position.y) : put(0, newest.position.x, n);
    // The strip nearest the present has the live clearance colour at full strength; those after a
    // colour change are drawn at 0.75.
    QColor current = m_clearanceColour;
    float alpha = 1.0f;
    int start = 0;
    int last = 0;
    for (int k = 1; k < count; ++k) {
        const HistoryEntry& e = m_history.older(k);
        const double age = newest.time - e.time;
        double x = vertical ? age : e.position.x;
        double y = vertical ? e.position.y : n - age;
        // The first entry beyond the range is pulled back onto the edge, so the trail ends there
        // exactly. With n 300 and neighbours aged 299 and 302, f is 2 / 3, and the end lies a
        // third of the way from the younger to the older.
        if (age > n) {
            const HistoryEntry& p = m_history.older(k - 1);
            const double span = p.time - e.time;
            const double f = span > 0.0 ? (age - n) / span : 0.0;
            if (vertical) {
                x = n;
                y = e.position.y + (p.position.y - e.position.y) * f;
            } else {
                x = e.position.x + (p.position.x - e.position.x) * f;
                y = 0.0;
            }
        }
        put(k, x, y);
        last = k;
        if (e.colour != current) {
            // The closing strip includes vertex k and the next one starts on it, so there is no
            // gap at the change: a change at k = 3 gives vertices 0 to 3, then 3 onwards.
            strips.push_back({start, k - start + 1, current, alpha});
            current = e.colour;
            alpha = 0.75f;
            start = k;
        }
        // Entries only get older from here, so the rest would fall outside the view.
        if (age > n)
            break;
    }
    // Closes the strip still open. If the colour changed on the last vertex it holds a single
    // point, which drawStrip skips.
    strips.push_back({start, last - start + 1, current, alpha});
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_scratchBuffer);
    // Uploads just the vertices that were filled; last may be below count - 1 when the loop
    // stopped early.
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr((last + 1) * 3 * sizeof(float)), m_scratch.data());
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    // Trail points are already in world coordinates, so no placement applies.
    setModelView(gl, QMatrix4x4());
    for (const Strip& s : strips) {
        setColour(gl, s.colour, s.alpha);
        drawStrip(gl, s.first, s.count);
    }
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

QString PipeDetectionRenderer::lengthText(double metres) const
{
    return QStringLiteral("%1%2")
        .arg(gui::AppUnits::toDisplay(units::length, metres), 0, 'f', 2)
        .arg(gui::AppUnits::unitSuffix(units::length));
}

void PipeDetectionRenderer::paintGL(GLContext& gl)
{
    if (m_lineProgram == 0)
        return;
    const PipeDisplaySettings settings = m_model->pipeSettings();
    // With the display switched off nothing is cleared either, so the target keeps its contents.
    if (!settings.display)
        return;
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With no depth test the order of the draw calls decides what lies on top.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUseProgram(m_lineProgram);
    // Rebuilding uploads meshes, so it waits for a paint, when the context is at hand, and not for
    // the settings slot.
    if (m_layoutDirty)
        rebuildWorld(gl, settings);
    const double n = double(settings.historyLength);
    const QMatrix4x4 identity;

    // Plan view.
    const PixelRect& plan = m_pixels.rects[ePlanView];
    const WorldRect& planWorld = m_world.rects[ePlanView];
    useView(gl, ePlanView, identity);
    gl->glLineWidth(1.0f);
    setColour(gl, Qt::gray, 0.4f);
    m_planGrid->draw(gl, true);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    setColour(gl, settings.gateColour, 1.0f);
    gl->glLineWidth(2.0f);
    m_gate->draw(gl, true);
    // The width test guards the division in the marker scale below.
    if (m_detected && plan.width > 0) {
        const float line[6] = {float(m_nearSurfacePoint.x), float(m_nearSurfacePoint.y), 0.0f,
                               float(m_closestGatePoint.x), float(m_closestGatePoint.y), 0.0f};
        // The scratch buffer is shared with the trails and the legend's indicator, each of which
        // refills it just before drawing.
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_scratchBuffer);
        gl->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(line), line);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        setColour(gl, Qt::white, 1.0f);
        gl->glDrawArrays(GL_LINES, 0, 2);
        gl->glDisableVertexAttribArray(0);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Converts the marker size from pixels to world units: a zoom of 1.25 and 4 m over 500
        // pixels give 0.01 m per pixel, so a size of 10 becomes 0.1 m.
        const double s = m_zoom * planWorld.width / plan.width * m_markerSize;
        drawFilled(gl, *m_pipe, placed(m_pipeCentre.x, m_pipeCentre.y, 1, 1), m_clearanceColour, 0.5f, 1.0f);
        drawFilled(gl, *m_diamond, placed(m_pipeCentre.x, m_pipeCentre.y, s, s), Qt::darkRed, 1.0f, 1.0f);
        drawFilled(gl, *m_diamond, placed(m_closestGatePoint.x, m_closestGatePoint.y, s, s), Qt::magenta, 1.0f,
                   1.0f);
        drawFilled(gl, *m_disc, placed(m_detectedPosition.x, m_detectedPosition.y, s, s), Qt::blue, 1.0f, 1.0f);
    }
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_MULTISAMPLE);

    // Vertical history.
    const PixelRect& vPix = m_pixels.rects[eVerticalHistory];
    const WorldRect& vWorld = m_world.rects[eVerticalHistory];
    useView(gl, eVerticalHistory, identity);
    gl->glLineWidth(1.0f);
    setColour(gl, Qt::gray, 0.4f);
    m_verticalGrid->draw(gl, true);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glEnable(GL_MULTISAMPLE);
    drawTrail(gl, true, n);
    // Seconds and metres have different scales, so each axis gets its own factor and the diamond
    // stays about 10 pixels both ways. It sits at age 0, on the trail's newest end.
    if (m_detected && vPix.width > 0 && vPix.height > 0)
        drawFilled(gl, *m_diamond,
                   placed(0.0, m_pipeCentre.y, m_zoom * vWorld.width / vPix.width * 10.0,
                          m_zoom * vWorld.height / vPix.height * 10.0),
                   Qt::darkRed, 1.0f, 1.0f);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_MULTISAMPLE);

    // Horizontal history.
    const PixelRect& hPix = m_pixels.rects[eHorizontalHistory];
    const WorldRect& hWorld = m_world.rects[eHorizontalHistory];
    useView(gl, eHorizontalHistory, identity);
    gl->glLineWidth(1.0f);
    setColour(gl, Qt::gray, 0.4f);
    m_horizontalGrid->draw(gl, true);
    gl->glEnable(GL_LINE_SMOOTH);
    drawTrail(gl, false, n);
    // The newest end of this trail is the top edge, so the marker goes at y = n.
    if (m_detected && hPix.width > 0 && hPix.height > 0)
        drawFilled(gl, *m_diamond,
                   placed(m_pipeCentre.x, n, m_zoom * hWorld.width / hPix.width * 10.0,
                          m_zoom * hWorld.height / hPix.height * 10.0),
                   Qt::darkRed, 1.0f, 1.0f);
    gl->glDisable(GL_LINE_SMOOTH);

    // The legend relies on the blending and line program set above; the axis labels come last
    // because they switch to a viewport over the whole widget.
    drawLegend(gl, settings);
    drawAxisLabels(gl, settings);

    gl->glUseProgram(0);
    // Hands the context back with the depth test on and blending and line smoothing off.
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_LINE_SMOOTH);
}

void PipeDetectionRenderer::drawLegend(GLContext& gl, const PipeDisplaySettings& settings)
{
    const PixelRect& lp = m_pixels.rects[eLegend];
    if (lp.width <= 0 || lp.height <= 0)
        return;
    const QMatrix4x4 identity;
    useView(gl, eLegend, identity);
    // The legend's world is one unit wide and high, so 10 / width is 10 pixels.
    const double sx = 10.0 / lp.width;
    const double sy = 10.0 / lp.height;
    drawFilled(gl, *m_diamond, placed(0.5, 0.75, sx, sy), Qt::darkRed, 1.0f, 1.0f);
    drawFilled(gl, *m_diamond, placed(0.5, 0.67, sx, sy), Qt::magenta, 1.0f, 1.0f);
    drawFilled(gl, *m_disc, placed(0.5, 0.59, sx, sy), Qt::blue, 1.0f, 1.0f);
    // The warning light is 100 pixels across with its centre 100 pixels below the 0.75 line, which
    // leaves 50 pixels under its caption.
    drawFilled(gl, *m_disc, placed(0.25, 0.75 - 10.0 * sy, 10.0 * sx, 10.0 * sy), m_clearanceColour, 0.8f, 2.0f);

    m_text.setColour(Qt::gray);
    const float scale = m_legendTextScale;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    // Text is placed in viewport pixels, so the marker rows' fractions are multiplied by the size;
    // 0.54 starts it just right of the markers at 0.5.
    const double x = 0.54 * lp.width;
    m_text.draw2D(gl, QStringLiteral("Centre of the pipe"), QPointF(x, 0.75 * lp.height), left, scale);
    m_text.draw2D(gl, QStringLiteral("Projection to closest edge"), QPointF(x, 0.67 * lp.height), left, scale);
    m_text.draw2D(gl, QStringLiteral("Position detected by sonar"), QPointF(x, 0.59 * lp.height), left, scale);
    const QString historyText = QStringLiteral("Tracking history: %1s, Minimum time gap: %2ms")
                                    .arg(settings.historyLength)
                                    .arg(unsigned(kMinimumTimeGap * 1000.0));
    m_text.draw2D(gl, historyText, QPointF(x, 0.51 * lp.height), left, scale);
    m_text.draw2D(gl, QStringLiteral("Distance to closest edge: ") + lengthText(m_clearance),
                  QPointF(x, 0.43 * lp.height), left, scale);

    float tw = 0.0f, th = 0.0f;
    m_text.getWidthAndHeight(historyText, scale, tw, th);
    // The bar takes the width and height of the history line, converted to legend units, so it
    // lines up with the text above it.
    const double bw = tw / lp.width;
    const double bh = th / lp.height;
    if (m_meshProgram) {
        gl->glUseProgram(m_meshProgram);
        const QMatrix4x4 bar = placed(0.54, 0.31, bw, bh);
        gl->glUniformMatrix4fv(m_meshProjection, 1, GL_FALSE, m_projections[eLegend].constData());
        gl->glUniformMatrix4fv(m_meshView, 1, GL_FALSE, identity.constData());
        gl->glUniformMatrix4fv(m_meshModel, 1, GL_FALSE, bar.constData());
        m_warningBar->draw(gl, false);
        // The line program comes back before useView, which sets that program's uniforms. useView
        // also clears the placement left by the warning light, as the indicator's coordinates are
        // not relative to it.
        gl->glUseProgram(m_lineProgram);
        useView(gl, eLegend, identity);
    }
    const double od = settings.pipeOD;
    // The bar covers 0 to 1.5 diameters, half a diameter per band, matching the limits in
    // clearanceColour. An od of 0.4 and a clearance of 0.3 give 0.5, the middle of yellow; values
    // beyond either end stay on the edge.
    const double f = od > 0.0 ? std::clamp(m_clearance / (1.5 * od), 0.0, 1.0) : 0.0;
    const float indicator[6] = {float(0.54 + f * bw), 0.31f, 0.0f, float(0.54 + f * bw), float(0.31 + bh), 0.0f};
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_scratchBuffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(indicator), indicator);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    setColour(gl, Qt::white, 1.0f);
    gl->glLineWidth(2.5f);
    gl->glDrawArrays(GL_LINES, 0, 2);
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

    const int topCentre = Qt::AlignHCenter | Qt::AlignTop;
    // Labels the band edges with 0, 0.5, 1 and 1.5 diameters, so 0, 0.2, 0.4 and 0.6 m for an od
    // of 0.4, before conversion to display units.
    for (int i = 0; i < 4; ++i)
        m_text.draw2D(gl, lengthText(kBandEdges[i] * od * 1.5),
                      QPointF((i * bw / 3.0 + 0.54) * lp.width, 0.27 * lp.height), topCentre, scale);
    // This caption and the next sit under the second and third edge labels, where the colour
    // changes.
    m_text.draw2D(gl, QStringLiteral("50% Pipe OD"), QPointF((bw / 3.0 + 0.54) * lp.width, 0.21 * lp.height),
                  topCentre, scale);
    m_text.draw2D(gl, QStringLiteral("Pipe OD"), QPointF((2.0 * bw / 3.0 + 0.54) * lp.width, 0.21 * lp.height),
                  topCentre, scale);
    m_text.draw2D(gl, QStringLiteral("WARNING LIGHT"), QPointF(0.25 * lp.width, 0.75 * lp.height), kCentred, scale);
    m_text.draw2D(gl, QStringLiteral("Vertical Clearance"), QPointF(lp.width, lp.height),
                  Qt::AlignRight | Qt::AlignTop, 1.4f * scale);
    m_text.draw2D(gl, QStringLiteral("Horizontal Clearance"), QPointF(0.1 * lp.width, 0.0),
                  Qt::AlignLeft | Qt::AlignBottom, 1.4f * scale);
    gl->glUseProgram(m_lineProgram);
}

void PipeDetectionRenderer::drawAxisLabels(GLContext& gl, const PipeDisplaySettings& settings)
{
    // The label transforms give widget pixels, so the viewport must cover the whole widget and not
    // the legend that was drawn last.
    gl->glViewport(0, 0, gl.m_width, gl.m_height);
    m_text.setColour(Qt::gray);
    const PixelRect& plan = m_pixels.rects[ePlanView];
    const PixelRect& vh = m_pixels.rects[eVerticalHistory];
    const PixelRect& hh = m_pixels.rects[eHorizontalHistory];
    // Half way down the gap between the plan view and the horizontal history, so one row of
    // positions serves both views.
    const double labelRow = (hh.top + plan.bottom) / 2.0;
    for (float x : m_planGrid->verticalLines())
        m_text.draw2D(gl, lengthText(x), QPointF(x * m_planX.scale + m_planX.offset, labelRow), kCentred,
                      m_smallTextScale);
    for (float y : m_planGrid->horizontalLines())
        m_text.draw2D(gl, lengthText(y), QPointF((plan.right + vh.left) / 2.0, y * m_planY.scale + m_planY.offset),
                      kCentred, m_smallTextScale);
    // Ages count back from the last detection, so its time of day is the label at age 0.
    const QDateTime base = settings.displayUTC ? m_lastDetectionTimeOfDay.toUTC() : m_lastDetectionTimeOfDay.toLocalTime();
    const std::vector<float>& ages = m_verticalGrid->verticalLines();
    const double n = double(settings.historyLength);
    for (float a : ages) {
        // QTime wraps at midnight: 120 s before 00:01:00 reads 23:59:00.
        const QString text = base.time().addSecs(-int(std::trunc(a))).toString(Qt::TextDate);
        m_text.draw2D(gl, text, QPointF(a * m_verticalX.scale + m_verticalX.offset, labelRow), kCentred,
                      m_smallTextScale);
        // The same time labels the horizontal history's row, in a column at the vertical history's
        // age 0. The age is subtracted from n because the newest row is at the top.
        if (!ages.empty())
            m_text.draw2D(gl, text,
                          QPointF(ages.front() * m_verticalX.scale + m_verticalX.offset,
                                  (n - a) * m_horizontalY.scale + m_horizontalY.offset),
                          kCentred, m_smallTextScale);
    }
}

} // namespace opengl
