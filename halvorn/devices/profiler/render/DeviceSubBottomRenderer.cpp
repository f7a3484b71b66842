/*
 * Turns profiler replies into timed traces in a ring and paints them as scrolling waterfall panes,
 * with the newest trace as an optional wiggle. Replies and setting changes store state, raise
 * flags and ask for an update; GL work waits for a call that brings a context. A paint answers the
 * flags in order: palette, layout, trace upload, grids, then the pane pictures that are stale,
 * which are kept between paints and composed with grid and labels. Reply handling and painting
 * share the ring, its geometry and the time fields under m_mutex.
 */
#include "devices/profiler/render/DeviceSubBottomRenderer.h"

#include "framework/base/DeviceStatus.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "application/units/AppUnits.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QDateTime>
#include <QOpenGLFunctions>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr int kTimeRangeMinutes[] = {1, 2, 3, 4, 5};
constexpr float kTextScale = 1.1f;
// Pixels kept free at the right: composing and labelling use a viewport narrower by this much, and
// a view no wider than this is not painted.
constexpr int kRightStrip = 30;
constexpr double kMaxIntensity = 255.0;
// The waterfall program samples palette, traces and column map together, so each needs its own
// unit.
constexpr int kPaletteUnit = 10;
constexpr int kSamplesUnit = 12;
constexpr int kColumnsUnit = 13;
// Two triangles over the whole clip space; the scissor box decides which pixels a draw really
// writes.
constexpr float kClipQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};

double timeRangeFor(int index)
{
    // Clamped, so an index of 7 gives the longest range, 300,000 ms, and -1 the shortest, 60,000
    // ms.
    return kTimeRangeMinutes[std::clamp(index, 0, 4)] * 60000.0;
}

} // namespace

DeviceSubBottomRenderer::DeviceSubBottomRenderer(std::shared_ptr<gui::DeviceSubBottomProfiler> model, Clock clock)
    : m_model(std::move(model)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // Pane rectangles are fractions of the drawable area, hence the unit square.
    m_paneProjection.ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    if (!m_model)
        return;
    // The current settings are copied before connecting, because the signals below report changes
    // and not the state they start from.
    const auto& s = m_model->settings();
    m_viewWiggle = s.viewWiggle;
    m_timeRangeMs = timeRangeFor(s.timeRangeIndex);
    m_originMs = s.verticalOrigin / 1000.0;
    // Decimetres to metres, then the way down and back in milliseconds: 300 dm at 1500 m/s is 30 m
    // and 40 ms.
    m_rangeMs = m_model->rangeDm() / 10.0 * 2000.0 / gui::DeviceSubBottomProfiler::environmentSpeedOfSound();
    m_utc = s.utc;
    m_timeUnit = s.useVerticalTimeScale;
    m_flip = s.flipTimeRange;
    m_lineColour = s.wiggleLineColour;
    // Index 0 is a width of 0.5, index 3 a width of 2.0; onSetLineWidthIndex uses the same rule.
    m_lineWidth = static_cast<float>(s.wiggleLineWidth) * 0.5f + 0.5f;
    m_both = s.displayBothFrequencies;
    m_paletteName = m_model->paletteName();

    using Model = gui::DeviceSubBottomProfiler;
    Model* m = m_model.get();
    connect(m, &Model::processSonarDataReplyMsg, this, &DeviceSubBottomRenderer::onProcessSonarDataReplyMsg);
    connect(m, &Model::setViewWiggle, this, &DeviceSubBottomRenderer::onSetViewWiggle);
    connect(m, &Model::setTimeRangeIndex, this, &DeviceSubBottomRenderer::onSetTimeRangeIndex);
    connect(m, &Model::setVerticalOrigin, this, &DeviceSubBottomRenderer::onSetVerticalOrigin);
    connect(m, &Model::setTimeVerticalUnit, this, &DeviceSubBottomRenderer::onSetTimeVerticalUnit);
    connect(m, &Model::setFlipHorizontal, this, &DeviceSubBottomRenderer::onSetFlipHorizontal);
    connect(m, &Model::setUTCtime, this, &DeviceSubBottomRenderer::onSetUTCtime);
    connect(m, &Model::setLineWidthIndex, this, &DeviceSubBottomRenderer::onSetLineWidthIndex);
    connect(m, &Model::setLineColour, this, &DeviceSubBottomRenderer::onSetLineColour);
    connect(m, &gui::DeviceBase::propertyChanged, this, &DeviceSubBottomRenderer::onPropertyChanged);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceSubBottomRenderer::onUnitSystemChanged);
}

DeviceSubBottomRenderer::~DeviceSubBottomRenderer() = default;

void DeviceSubBottomRenderer::onProcessSonarDataReplyMsg(sbp::SonarDataReplyMsg reply)
{
    bool repaint = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::int64_t now = m_clock();
        // The first reply just sets the time origin and is not kept as a trace; trace times count
        // in milliseconds from it.
        if (!m_started) {
            m_started = true;
            m_firstReply = m_lastBuild = now;
            return;
        }
        std::int64_t elapsed = now - m_firstReply;
        // A clock set back before the first reply leaves no usable time: the origin moves to now.
        if (elapsed < 0) {
            m_firstReply = now;
            elapsed = 0;
        }
        // Trace times must not fall along the ring, since collectHeldColumns stops at the first
        // one that is too new. If the last trace was at 60,000 ms and this one is at 45,000, the
        // older traces and their geometry go and the ring starts again at 45,000.
        const bool clockBack = elapsed < m_lastElapsed;
        if (clockBack) {
            m_ring.clear();
            m_geometry.reset();
            m_pending = 0;
        }
        m_lastElapsed = elapsed;
        m_ring.push(sbp::ProfilerTrace::fromReply(reply, static_cast<std::uint32_t>(elapsed)));
        // m_pushed is never reset, not even when the ring is cleared: it numbers the traces, and
        // their texture slots follow from it. m_pending counts those not yet joined to the
        // geometry.
        ++m_pushed;
        ++m_pending;
        if (clockBack) {
            // The whole picture is stale now, so the repaint does not wait for the build interval.
            m_lastBuild = now;
            m_dirty = true;
            repaint = true;
        } else if (now - m_lastBuild >= kMinBuildIntervalMs) {
            // Moved on even when there is too little to build, so the next attempt is a full
            // interval away. A build that fails leaves m_pending alone, and the next one covers
            // those traces too.
            m_lastBuild = now;
            if (m_pending > 1 && m_ring.count() > 2) {
                const auto reader = m_ring.read();
                if (m_geometry.build(reader, m_pending)) {
                    // The panes are drawn from the traces' samples: the staged vertices are given back at once,
                    // so that a view not painted for a while holds none.
                    m_geometry.uploaded();
                    m_newData = true;
                    m_pending = 0;
                    repaint = true;
                }
            }
        }
    }
    // Sent after the lock is released: a directly connected slot that came back for m_mutex would
    // otherwise wait on itself.
    if (repaint)
        emit update();
}

// Showing the wiggle changes the pane layout. Turning it on also needs m_dirty, because its grid
// and projection are not kept up to date while it is hidden.
void DeviceSubBottomRenderer::onSetViewWiggle(bool on)
{
    m_viewWiggle = on;
    m_relayout = true;
    if (on)
        m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::onSetTimeRangeIndex(int timeRangeIndex)
{
    m_timeRangeMs = timeRangeFor(timeRangeIndex);
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::onSetVerticalOrigin(int originInMicroSec)
{
    m_originMs = originInMicroSec / 1000.0;
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::onSetTimeVerticalUnit(bool useTime)
{
    // Affects the label text alone, and labels are drawn anew at each paint, so no picture is
    // marked stale; the UTC switch works the same way.
    m_timeUnit = useTime;
    emit update();
}

void DeviceSubBottomRenderer::onSetFlipHorizontal(bool flip)
{
    m_flip = flip;
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::onSetUTCtime(bool utc)
{
    m_utc = utc;
    emit update();
}

void DeviceSubBottomRenderer::onUnitSystemChanged() { emit update(); }

void DeviceSubBottomRenderer::onSetLineWidthIndex(int index)
{
    // No flag is needed: width and colour are part of PaneInputs, and the next paint sees that
    // they differ from those last drawn.
    m_lineWidth = static_cast<float>(index) * 0.5f + 0.5f;
    emit update();
}

void DeviceSubBottomRenderer::onSetLineColour(QColor colour)
{
    m_lineColour = colour;
    emit update();
}

void DeviceSubBottomRenderer::onPropertyChanged(int key, QVariant value)
{
    // An invalid value would convert to 0, false or an empty name and be taken for a real setting.
    if (!value.isValid())
        return;
    using Model = gui::DeviceSubBottomProfiler;
    switch (key) {
    case Model::KeyRange: {
        // The value is in metres here, not in decimetres as rangeDm() is. Ranges that agree to the
        // whole microsecond count as unchanged, which spares a redraw of the whole waterfall.
        const double ms = value.toDouble() * 2000.0 / Model::environmentSpeedOfSound();
        if (std::floor(ms * 1000.0) != std::floor(m_rangeMs * 1000.0)) {
            m_rangeMs = ms;
            m_dirty = true;
            emit update();
        }
        break;
    }
    case Model::KeyDrawGrid:
        emit update();
        break;
    case Model::KeyDrawLabels:
        // Labels take up margins, so the panes have to be laid out again; the grid switch above
        // needs no flag because PaneInputs carries it.
        m_relayout = true;
        emit update();
        break;
    case Model::KeyPalette:
        // The same name again would cost a texture upload and a full waterfall redraw for nothing.
        if (value.toString() != m_paletteName) {
            m_paletteName = value.toString();
            m_paletteChanged = true;
            emit update();
        }
        break;
    case Model::KeyDisplayBoth:
        m_both = value.toBool();
        m_relayout = true;
        emit update();
        break;
    default:
        break;
    }
}

sbp::EchoWindow DeviceSubBottomRenderer::window() const
{
    return sbp::echoWindow(m_originMs, m_rangeMs, m_topZoom, m_bottomZoom);
}

double DeviceSubBottomRenderer::newestTime() const
{
    // Before the first reply the axis ends at one full time range, so an empty view runs from 0 to
    // that range.
    return m_started ? static_cast<double>(m_lastElapsed) : m_timeRangeMs;
}

// A step adds 2% of the range to both zoom offsets: 0.8 ms each for a 40 ms range, in total as
// much as one wheel step.
void DeviceSubBottomRenderer::zoomIn()
{
    if (m_zoomSteps < kMaxZoomSteps) {
        ++m_zoomSteps;
        m_topZoom += 0.02 * m_rangeMs;
        m_bottomZoom += 0.02 * m_rangeMs;
    }
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::zoomOut()
{
    if (m_zoomSteps > 0) {
        --m_zoomSteps;
        m_topZoom -= 0.02 * m_rangeMs;
        m_bottomZoom -= 0.02 * m_rangeMs;
    }
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::zoomReset()
{
    // Clears the offsets themselves and not just the count, since wheel steps in and out at
    // different pointer positions need not cancel.
    m_zoomSteps = 0;
    m_topZoom = m_bottomZoom = 0.0;
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::mouseWheelEvent(QWheelEvent* event, QVector3D world, double)
{
    // Events without a model are dropped first, as the pointer position is worked out from the
    // model's range.
    if (!event || !m_model || m_zoomSteps > kMaxZoomSteps)
        return;
    const double M = m_model->rangeDm() / 10.0;
    if (M <= 0.0)
        return;
    const double T = m_layout.margins.top;
    const double B = m_layout.margins.bottom;
    // Turns the pointer's world y into a position within the range, with the margins taken out.
    // For M = 30, both margins 0.1 and y = 15 this is 12 / 24 * 27 + 3 = 16.5.
    double e = ((M - world.y() - B * M) / (M - T * M - B * M)) * (M - B * M) + B * M;
    if (m_both) {
        e *= 2.0;
        if (e > M / 2.0)
            e -= M / 2.0;
    }
    // The share of the zoom that goes to the top. In the single-frequency example 16.5 / 30 is
    // 0.55, so a step over a 40 ms range moves the top by 0.88 ms and the bottom by 0.72 ms,
    // together 4% of the range.
    const double f = e / M;
    const int delta = event->angleDelta().y();
    if (delta < 0 && m_zoomSteps > 0) {
        --m_zoomSteps;
        m_topZoom -= f * m_rangeMs * 0.04;
        m_bottomZoom -= (1.0 - f) * m_rangeMs * 0.04;
    } else if (delta > 0 && m_zoomSteps < kMaxZoomSteps) {
        ++m_zoomSteps;
        m_topZoom += f * m_rangeMs * 0.04;
        m_bottomZoom += (1.0 - f) * m_rangeMs * 0.04;
    }
    m_dirty = true;
    emit update();
}

QRectF DeviceSubBottomRenderer::boundingBox()
{
    if (!m_model || !m_model->getStatus().isEnabled())
        return QRectF();
    return m_model->boundingRect();
}

bool DeviceSubBottomRenderer::hitTest(QVector3D point, QVector3D, double, double&)
{
    // Required by containsPoint but not used here; the caller's distance argument is left as it
    // came.
    int out = 0;
    return m_model && m_model->getStatus().isEnabled() && m_model->containsPoint(QPointF(point.x(), point.y()), out);
}

void DeviceSubBottomRenderer::initialiseGL(GLContext& gl)
{
    m_screenProgram = ShaderMgr::getProgram(QStringLiteral("scene_screen"), gl);
    m_lineProgram = ShaderMgr::getProgram(QStringLiteral("scene_line2D"), gl);
    m_waterfallProgram = ShaderMgr::getProgram(QStringLiteral("sbp_trace_columns"), gl);
    m_wiggleProgram = ShaderMgr::getProgram(QStringLiteral("sbp_wiggle"), gl);
    m_text.setFontSize(14);
    m_text.setColour(Qt::white);
    // The labels' glyphs kept on one texture: loaded and uploaded once, not at every paint.
    m_text.setAllowCaching(true);
    m_text.initialiseGL(gl);
    m_trace.createBuffers(gl);
    m_samples.allocate(gl);
    m_paneQuad.set(gl, std::vector<float>(std::begin(kClipQuad), std::end(kClipQuad)));
    for (auto* s : {&m_lfWaterfall, &m_lfWiggle, &m_hfWaterfall, &m_hfWiggle})
        s->createBuffers(gl);
    Palettes::ensureLoaded();
    // A new context holds none of the earlier textures or buffers, so each of these is set to have
    // the first paint rebuild its part.
    m_paletteChanged = m_relayout = m_resized = m_dirty = true;
    // A new context has an empty sample texture: the ring's traces go into it again.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_uploaded = 0;
    // Used until a resize has given a size; paintGL makes the same check.
    if (m_width == 0) {
        m_width = gl.m_width;
        m_height = gl.m_height;
    }
}

void DeviceSubBottomRenderer::cleanup(GLContext& gl)
{
    m_gridLines.cleanup(gl);
    m_wiggleGridLines.cleanup(gl);
    m_paneQuad.cleanup(gl);
    m_lfColumns.cleanup(gl);
    m_hfColumns.cleanup(gl);
    // The kept pictures go with their screens, so the next paint must draw whole waterfalls and
    // not just new columns.
    m_waterfallsDrawn = false;
    for (auto* s : {&m_lfWaterfall, &m_lfWiggle, &m_hfWaterfall, &m_hfWiggle})
        s->cleanup(gl);
    m_trace.cleanup(gl);
    m_samples.cleanup(gl);
    m_text.cleanup(gl);
    if (m_paletteTexture)
        gl->glDeleteTextures(1, &m_paletteTexture);
    m_paletteTexture = 0;
    // Programs were obtained from ShaderMgr and not made here, so their names are dropped without
    // deleting them.
    m_screenProgram = m_lineProgram = m_waterfallProgram = m_wiggleProgram = 0;
}

void DeviceSubBottomRenderer::resizeGL(GLContext&, int width, int height)
{
    m_width = width;
    m_height = height;
    if (m_model && (m_model->drawLabels() || m_model->drawGrid()) && width > kRightStrip && height > 0) {
        float tw = 0.0f, th = 0.0f, ew = 0.0f, eh = 0.0f;
        // Measured with sample texts as long as usual labels, so margins and line counts do not
        // shift with the values shown.
        m_text.getWidthAndHeight(QStringLiteral("00:00:00"), kTextScale, tw, th);
        m_text.getWidthAndHeight(QStringLiteral("99.9ms"), kTextScale, ew, eh);
        const double drawable = width - kRightStrip;
        if (m_model->drawLabels() && tw > 0.0f) {
            // The margin grows in steps of 0.02 until the time label and 4 pixels fit: a 50 pixel
            // label on 800 drawable pixels needs 54, which 0.06 (48) does not give and 0.08 (64)
            // does.
            double margin = 0.02;
            while (tw + 4.0 > drawable * margin && margin < 1.0)
                margin += 0.02;
            // Compared in whole hundredths, because the repeated addition and the float member
            // would make equal margins look different.
            if (std::lround(margin * 100) != std::lround(m_labelMargin * 100.0))
                m_relayout = true;
            m_labelMargin = static_cast<float>(margin);
        }
        // Laid out locally with the new margin: m_layout itself does not change until the next
        // paint calls relayout.
        const sbp::PaneLayout l = sbp::layoutPanes(m_model->drawLabels(), m_viewWiggle, m_both, m_labelMargin);
        const int vBefore = m_verticalLines, hBefore = m_horizontalLines;
        if (tw > 0.0f && l.lfWaterfall.width() > 0.0f) {
            // One label's share of the pane width. Lines are removed in twos while labels would
            // fill over 0.8 of it and added while they fill under 0.4: at a share of 0.1, 8 lines
            // give 0.9 and drop to 6, which gives 0.7. The gap between the limits keeps the count
            // steady over small resizes.
            const double ratio = tw / (drawable * l.lfWaterfall.width());
            while ((m_verticalLines + 1) * ratio > 0.8 && m_verticalLines > 2)
                m_verticalLines -= 2;
            while ((m_verticalLines + 1) * ratio < 0.4 && m_verticalLines < 12)
                m_verticalLines += 2;
            m_verticalLines = std::clamp(m_verticalLines, 2, 12);
        }
        if (eh > 0.0f && l.lfWaterfall.height() > 0.0f) {
            // The same for the echo-time lines, with a band of 0.15 to 0.25 and 2 to 8 lines: a
            // share of 0.04 leaves 4 lines alone, at 0.2.
            const double ratio2 = eh / (height * l.lfWaterfall.height());
            while ((m_horizontalLines + 1) * ratio2 > 0.25 && m_horizontalLines > 2)
                m_horizontalLines -= 2;
            while ((m_horizontalLines + 1) * ratio2 < 0.15 && m_horizontalLines < 8)
                m_horizontalLines += 2;
            m_horizontalLines = std::clamp(m_horizontalLines, 2, 8);
        }
        if (vBefore != m_verticalLines || hBefore != m_horizontalLines)
            m_gridCountsChanged = true;
    }
    m_resized = true;
    emit update();
}

void DeviceSubBottomRenderer::loadPalette(GLContext& gl)
{
    // The texture name is made once and its 256 x 1 image replaced at later changes.
    if (!m_paletteTexture)
        gl->glGenTextures(1, &m_paletteTexture);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Nearest filtering keeps a lookup to one palette entry and does not blend it with its
    // neighbour.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     gl.m_palettes.getPalette(m_paletteName).data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_paletteChanged = false;
}

void DeviceSubBottomRenderer::relayout(GLContext& gl)
{
    // Needs a model, which paintGL has checked. Hidden panes keep their old rectangles until a
    // layout shows them again.
    m_layout = sbp::layoutPanes(m_model->drawLabels(), m_viewWiggle, m_both, m_labelMargin);
    m_lfWaterfall.setRect(gl, m_layout.lfWaterfall);
    if (m_layout.lfWiggle.shown)
        m_lfWiggle.setRect(gl, m_layout.lfWiggle);
    if (m_layout.hfWaterfall.shown)
        m_hfWaterfall.setRect(gl, m_layout.hfWaterfall);
    if (m_layout.hfWiggle.shown)
        m_hfWiggle.setRect(gl, m_layout.hfWiggle);
}

void DeviceSubBottomRenderer::paintGL(GLContext& gl)
{
    if (!m_model)
        return;
    // Held for the whole paint, so a reply cannot add traces between the upload and the drawing,
    // or raise a flag that the end of this paint would clear unseen.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_width == 0) {
        m_width = gl.m_width;
        m_height = gl.m_height;
    }
    // Returns with the flags still set, so what changed meanwhile is done at the first paint with
    // a usable size.
    if (m_width <= kRightStrip || m_height <= 0)
        return;
    gl->glDisable(GL_DEPTH_TEST);
    const PaneInputs inputs = paneInputs();
    if (m_paletteChanged || m_relayout || m_resized || m_newData || m_dirty || m_gridCountsChanged ||
        !(inputs == m_drawnPanes))
        m_panesStale = true;
    if (m_paletteChanged)
        loadPalette(gl);
    // Comes before the steps that read m_layout, above all the resizing of the panes and the
    // choice of which to draw.
    if (m_relayout)
        relayout(gl);
    if (m_pushed != m_uploaded)
        uploadTraces(gl);

    const sbp::EchoWindow w = window();
    const double now = newestTime();
    // The time lines move with the newest trace, so new data alone calls for this grid. The wiggle
    // grid below has no time axis and is left alone then.
    if (m_newData || m_dirty || m_gridCountsChanged) {
        m_grid = sbp::buildWaterfallGrid(now, m_timeRangeMs, m_verticalLines, m_horizontalLines, w);
        m_gridLines.set(gl, m_grid.lines);
    }
    if ((m_dirty || m_gridCountsChanged) && m_viewWiggle) {
        m_wiggleGridLines.set(gl, sbp::buildWiggleGrid(kMaxIntensity, m_horizontalLines, w));
        m_wiggleProjection.setToIdentity();
        // The larger echo time is given as the lower edge, so time runs downwards.
        m_wiggleProjection.ortho(0.0f, static_cast<float>(kMaxIntensity), static_cast<float>(w.bottom()),
                                 static_cast<float>(w.top), -1.0f, 1.0f);
    }
    if (m_resized || m_relayout) {
        m_lfWaterfall.resize(gl, m_width, m_height, m_layout.lfWaterfall);
        if (m_layout.lfWiggle.shown)
            m_lfWiggle.resize(gl, m_width, m_height, m_layout.lfWiggle);
        if (m_layout.hfWaterfall.shown)
            m_hfWaterfall.resize(gl, m_width, m_height, m_layout.hfWaterfall);
        if (m_layout.hfWiggle.shown)
            m_hfWiggle.resize(gl, m_width, m_height, m_layout.hfWiggle);
    }

    // back(0) is the newest trace; it is loaded once per batch and stays for later redraws of the
    // wiggle.
    if (m_viewWiggle && m_newData) {
        const auto reader = m_ring.read();
        if (reader.count() > 0)
            m_trace.setTrace(gl, reader.back(0));
    }
    // A pane picture that changed in more than its new columns needs the whole waterfall again.
    const bool wholeWaterfall = !m_waterfallsDrawn || m_paletteChanged || m_relayout || m_resized || m_dirty ||
                                inputs.dynamic != m_drawnPanes.dynamic;
    if (m_panesStale) {
        GLint view = 0;
        // The view may itself be drawn into a framebuffer other than 0, so the one bound now is
        // remembered and bound again after the panes.
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &view);
        if (wholeWaterfall || m_newData) {
            bool whole = wholeWaterfall;
            // A batch reaching back past the window's left edge leaves nothing to keep.
            if (!whole) {
                // The newest trace time at the last draw. Once it lies left of the new window, the
                // kept columns show nothing that is still in view.
                const double from = m_drawnUntil;
                whole = from < sbp::scrollWindow(now, m_timeRangeMs, m_lfWaterfall.width()).beginMs() ||
                        (m_layout.hfWaterfall.shown &&
                         from < sbp::scrollWindow(now, m_timeRangeMs, m_hfWaterfall.width()).beginMs());
            }
            // Must precede both pane draws, which place the same held columns at their own widths.
            collectHeldColumns();
            drawWaterfallPane(gl, m_lfWaterfall, m_lfColumns, true, whole, m_lfScroll);
            if (m_layout.hfWaterfall.shown)
                drawWaterfallPane(gl, m_hfWaterfall, m_hfColumns, false, whole, m_hfScroll);
            ++(whole ? m_wholeDraws : m_columnDraws);
            // Set after both panes are drawn, since each uses the old value to find where its new
            // columns begin.
            m_drawnUntil = m_geometry.newestTime();
            m_waterfallsDrawn = true;
        }
        if (m_viewWiggle) {
            drawWigglePane(gl, m_lfWiggle, false);
            if (m_layout.hfWiggle.shown)
                drawWigglePane(gl, m_hfWiggle, true);
        }
        gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(view));
        // Recorded after drawing, so the next paint compares with what the pictures really show.
        m_drawnPanes = inputs;
        m_panesStale = false;
    }
    // Runs at each paint, also when no pane is stale: a change of label unit reuses the kept
    // pictures.
    compose(gl);
    m_drawnLabels.clear();
    if (m_model->drawLabels())
        drawLabels(gl);
    // Cleared last, because several steps above read the same flag.
    m_newData = m_gridCountsChanged = m_relayout = m_resized = m_dirty = false;
}

void DeviceSubBottomRenderer::setLines(GLContext& gl, const QMatrix4x4& projection, const QColor& colour, float width)
{
    // The program and line width stay set on return; callers put them back when their lines are
    // drawn.
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                           projection.constData());
    gl->glUniform4f(glutils::glUniformLocation(gl, m_lineProgram, "uColour"), colour.redF(), colour.greenF(),
                    colour.blueF(), 1.0f);
    gl->glLineWidth(width);
}

DeviceSubBottomRenderer::PaneInputs DeviceSubBottomRenderer::paneInputs() const
{
    // Values baked into the pane pictures that may change without a flag. paintGL compares them
    // with the last ones drawn.
    return {dynamicWindow(), m_model->drawGrid(), m_gridColour, m_lineColour, m_lineWidth};
}

std::pair<float, float> DeviceSubBottomRenderer::dynamicWindow() const
{
    const app::DynamicRange& range = m_model->dynamicRange();
    // Without a dynamic range the full 0 to 255 is used.
    if (!range.enabled())
        return {0.0f, static_cast<float>(kMaxIntensity)};
    return {static_cast<float>(range.minimum()), static_cast<float>(range.maximum())};
}

void DeviceSubBottomRenderer::uploadTraces(GLContext& gl)
{
    // m_uploaded is left behind, so these traces are tried again once the texture exists.
    if (!m_samples.allocated())
        return;
    const auto reader = m_ring.read();
    const auto held = static_cast<std::uint64_t>(reader.count());
    // Only the ring's traces still exist; older sequence numbers' slots belong to newer traces.
    const std::uint64_t from = std::max(m_uploaded, m_pushed - std::min(held, m_pushed));
    for (std::uint64_t sequence = from; sequence < m_pushed; ++sequence)
        m_samples.put(gl, sequence, reader.back(static_cast<int>(m_pushed - 1 - sequence)));
    m_uploaded = m_pushed;
}

void DeviceSubBottomRenderer::collectHeldColumns()
{
    m_held.clear();
    // The waterfall shows the columns the geometry holds: from its oldest to the newest trace joined,
    // each running to the trace after it.
    std::uint32_t oldest = 0;
    if (!m_geometry.oldestTime(oldest))
        return;
    const std::uint32_t newest = m_geometry.newestTime();
    const auto reader = m_ring.read();
    const auto limit = sbp::SubBottomWaterfallGeometry::kMaxColumnMs;
    // From the oldest trace to the newest but one, as a column needs the following trace for its
    // right edge. This order makes the first held column the leftmost, which drawWaterfallPane
    // relies on.
    for (int k = reader.count() - 1; k >= 1; --k) {
        const sbp::ProfilerTrace& t = reader.back(k);
        if (t.time < oldest || t.sampleCount == 0)
            continue;
        // Traces pushed since the last build wait for the next batch.
        if (t.time >= newest)
            break;
        const std::uint32_t next = reader.back(k - 1).time;
        // After a long pause the column ends at the limit and the rest of the gap stays black, so
        // one trace is not smeared across it.
        const double right = next - t.time > limit ? static_cast<double>(t.time) + limit : next;
        m_held.push_back({static_cast<double>(t.time), right,
                          SBP_Objects::TraceSamples::slotOf(m_pushed - 1 - static_cast<std::uint64_t>(k)),
                          t.sampleCount, t.sampleInterval});
    }
}

void DeviceSubBottomRenderer::drawWaterfallPane(GLContext& gl, SBP_Objects::Screen& screen,
                                                 SBP_Objects::ColumnMap& map, bool lowFrequency, bool whole,
                                                 sbp::ScrollWindow& drawn)
{
    const sbp::ScrollWindow s = sbp::scrollWindow(newestTime(), m_timeRangeMs, screen.width());
    const sbp::EchoWindow w = window();
    const auto [dynamicMin, dynamicMax] = dynamicWindow();
    sbp::mapColumns(s, m_held, m_places);
    map.set(gl, m_places);

    // The program writes every pixel it covers, black where no trace is: a new batch redraws the columns
    // from the last trace drawn on, and those before the oldest column still held (gone since).
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    // Columns are numbered from time 0 and not from the window's edge, so a column keeps its
    // number, and its place in the ring, while the window moves.
    const auto columnOf = [&](double ms) { return static_cast<std::int64_t>(std::floor(ms / s.msPerPixel)); };
    if (whole || m_held.empty()) {
        runs.emplace_back(s.begin(), s.end);
    } else {
        // Starts one column early, because the last trace's column was drawn before its follower
        // was known. At 100 ms per pixel and 12,345 ms drawn, that is column 122.
        runs.emplace_back(std::max(s.begin(), columnOf(m_drawnUntil) - 1), s.end);
        // Places left of the oldest held trace may still show traces that have gone. If that trace
        // starts at 5,020 ms, columns up to and including 51 are redrawn at 100 ms per pixel.
        if (m_held.front().left > s.beginMs())
            runs.emplace_back(s.begin(), std::min(s.end, columnOf(m_held.front().left) + 2));
    }

    screen.bind(gl);
    gl->glViewport(0, 0, screen.width(), screen.height());
    // Without the program the pane is just black, but the window is still recorded for compose and
    // the grid to use.
    if (!m_waterfallProgram) {
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        drawn = s;
        return;
    }
    const GLuint p = m_waterfallProgram;
    gl->glUseProgram(p);
    gl->glUniform1f(glutils::glUniformLocation(gl, p, "uBottomMs"), static_cast<float>(w.bottom()));
    gl->glUniform1f(glutils::glUniformLocation(gl, p, "uSpanMs"), static_cast<float>(w.span));
    gl->glUniform1f(glutils::glUniformLocation(gl, p, "uRows"), static_cast<float>(screen.height()));
    gl->glUniform1f(glutils::glUniformLocation(gl, p, "uDynamicMin"), dynamicMin);
    gl->glUniform1f(glutils::glUniformLocation(gl, p, "uDynamicMax"), dynamicMax);
    gl->glUniform1f(glutils::glUniformLocation(gl, p, "uMaxIntensity"), static_cast<float>(kMaxIntensity));
    gl->glUniform1i(glutils::glUniformLocation(gl, p, "uSlots"), SBP_Objects::TraceSamples::kSlots);
    // The low frequency is the first channel's samples, the high frequency the second's.
    gl->glUniform1i(glutils::glUniformLocation(gl, p, "uSecondChannel"), lowFrequency ? 0 : 1);
    gl->glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glUniform1i(glutils::glUniformLocation(gl, p, "uPaletteTexture"), kPaletteUnit);
    gl->glActiveTexture(GL_TEXTURE0 + kSamplesUnit);
    gl->glBindTexture(GL_TEXTURE_2D, m_samples.texture());
    gl->glUniform1i(glutils::glUniformLocation(gl, p, "uSamples"), kSamplesUnit);
    gl->glActiveTexture(GL_TEXTURE0 + kColumnsUnit);
    gl->glBindTexture(GL_TEXTURE_2D, map.texture());
    gl->glUniform1i(glutils::glUniformLocation(gl, p, "uColumns"), kColumnsUnit);

    gl->glEnable(GL_SCISSOR_TEST);
    for (auto [from, to] : runs) {
        from = std::max(from, s.begin());
        to = std::min(to, s.end);
        // A run of columns is at most two runs of places: up to the ring's end, then from its start.
        while (from < to) {
            // In a ring of 800, a run of 30 columns from place 790 is drawn as 10 there and 20
            // from place 0. The quad covers the whole pane each time, so the scissor box alone
            // picks the columns.
            const int place = s.ringColumn(from);
            const std::int64_t length = std::min<std::int64_t>(to - from, s.width - place);
            gl->glScissor(place, 0, static_cast<GLsizei>(length), screen.height());
            m_paneQuad.draw(gl, GL_TRIANGLES);
            from += length;
        }
    }
    gl->glDisable(GL_SCISSOR_TEST);

    // Unbound in reverse, starting with the columns unit that is still active, and ending on unit
    // 0 for code that binds without choosing a unit.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0 + kSamplesUnit);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUseProgram(0);
    // Kept for compose, which must place picture and grid by the window that was drawn.
    drawn = s;
}

void DeviceSubBottomRenderer::drawWaterfallGrid(GLContext& gl, const SBP_Objects::Screen& screen,
                                                const sbp::PaneRect& rect, const sbp::ScrollWindow& drawn)
{
    // Drawn over the composed picture and not into it: the picture is a ring whose seam moves, and
    // lines baked in would remain in columns that are not redrawn.
    const sbp::EchoWindow w = window();
    const auto f = [](double v) { return static_cast<float>(v); };
    QMatrix4x4 projection;
    const float left = f(drawn.beginMs()), right = f(drawn.endMs());
    // Flipping swaps the two time edges, so the same line vertices serve both directions.
    projection.ortho(m_flip ? right : left, m_flip ? left : right, f(w.bottom()), f(w.top), -1.0f, 1.0f);
    gl->glViewport(static_cast<GLint>(std::lround(rect.left * (m_width - kRightStrip))),
                   static_cast<GLint>(std::lround(rect.bottom * m_height)), screen.width(), screen.height());
    setLines(gl, projection, m_gridColour, 1.0f);
    m_gridLines.draw(gl);
}

void DeviceSubBottomRenderer::drawWigglePane(GLContext& gl, SBP_Objects::Screen& screen, bool secondChannel)
{
    // The pane's own framebuffer stays bound on return; paintGL binds the view's again.
    screen.bind(gl);
    gl->glViewport(0, 0, screen.width(), screen.height());
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    const auto [dynamicMin, dynamicMax] = dynamicWindow();
    if (m_wiggleProgram) {
        gl->glUseProgram(m_wiggleProgram);
        const GLuint p = m_wiggleProgram;
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, p, "uModelViewProjection"), 1, GL_FALSE,
                               m_wiggleProjection.constData());
        // The maximum comes first, then the minimum, then the full intensity.
        gl->glUniform3f(glutils::glUniformLocation(gl, p, "uDynamic"), dynamicMax, dynamicMin,
                        static_cast<float>(kMaxIntensity));
        gl->glUniform4f(glutils::glUniformLocation(gl, p, "uColour"), m_lineColour.redF(), m_lineColour.greenF(),
                        m_lineColour.blueF(), 1.0f);
        gl->glLineWidth(m_lineWidth);
        m_trace.draw(gl, secondChannel);
        gl->glLineWidth(1.0f);
    }
    // Here the grid is part of the picture, which is why switching it has to make the panes stale.
    if (m_model->drawGrid() && m_lineProgram) {
        setLines(gl, m_wiggleProjection, m_gridColour, 1.0f);
        m_wiggleGridLines.draw(gl);
    }
    gl->glUseProgram(0);
}

void DeviceSubBottomRenderer::compose(GLContext& gl)
{
    gl->glViewport(0, 0, m_width - kRightStrip, m_height);
    SBP_Objects::Screen* panes[] = {&m_lfWaterfall, m_layout.hfWaterfall.shown ? &m_hfWaterfall : nullptr,
                                    m_layout.lfWiggle.shown ? &m_lfWiggle : nullptr,
                                    m_layout.hfWiggle.shown ? &m_hfWiggle : nullptr};
    // The ring from its oldest column on, the newest at the right (at the left when flipped).
    for (auto [screen, scroll] : {std::pair{&m_lfWaterfall, &m_lfScroll}, std::pair{&m_hfWaterfall, &m_hfScroll}}) {
        // The oldest column's place as a share of the ring. At place 200 of 800 it is 0.25, and
        // the span 0.25 to 1.25 crosses the seam once, so the picture reads from oldest to newest.
        const float u0 = static_cast<float>(scroll->ringColumn(scroll->begin())) / static_cast<float>(scroll->width);
        if (m_flip)
            screen->setTextureSpan(gl, u0 + 1.0f, u0);
        else
            screen->setTextureSpan(gl, u0, u0 + 1.0f);
    }
    if (m_screenProgram) {
        gl->glUseProgram(m_screenProgram);
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_screenProgram, "uModelViewProjection"), 1, GL_FALSE,
                               m_paneProjection.constData());
        // The palette is not needed while composing, so its unit serves for the pane pictures.
        gl->glUniform1i(glutils::glUniformLocation(gl, m_screenProgram, "uTexture1"), kPaletteUnit);
        gl->glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
        for (auto* s : panes)
            if (s) {
                gl->glBindTexture(GL_TEXTURE_2D, s->texture());
                s->draw(gl, false);
            }
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
    }
    if (m_lineProgram && m_model->drawGrid()) {
        drawWaterfallGrid(gl, m_lfWaterfall, m_layout.lfWaterfall, m_lfScroll);
        if (m_layout.hfWaterfall.shown)
            drawWaterfallGrid(gl, m_hfWaterfall, m_layout.hfWaterfall, m_hfScroll);
        // Each grid set the viewport to its own pane; the frames below are in fractions of the
        // whole drawable area again.
        gl->glViewport(0, 0, m_width - kRightStrip, m_height);
    }
    if (m_lineProgram) {
        // The frames come last, so that neither pictures nor grid lines cover them.
        setLines(gl, m_paneProjection, m_gridColour, 2.2f);
        for (auto* s : {&m_lfWaterfall, m_layout.lfWiggle.shown ? &m_lfWiggle : nullptr,
                        m_layout.hfWaterfall.shown ? &m_hfWaterfall : nullptr,
                        m_layout.hfWiggle.shown ? &m_hfWiggle : nullptr})
            if (s)
                s->draw(gl, true);
        gl->glLineWidth(1.0f);
    }
    gl->glUseProgram(0);
    gl->glViewport(0, 0, m_width, m_height);
}

void DeviceSubBottomRenderer::drawLabels(GLContext& gl)
{
    // Returns before anything is recorded, so m_drawnLabels stays empty when no text could be
    // drawn.
    if (!m_text.ready())
        return;
    gl->glViewport(0, 0, m_width - kRightStrip, m_height);
    const double W = m_width - kRightStrip;
    const double H = m_height;
    const sbp::PaneMargins& m = m_layout.margins;
    const sbp::PaneRect& lf = m_layout.lfWaterfall;
    const double now = newestTime();
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    // Draws a label and notes its text; paintGL empties that list before calling here.
    const auto put = [&](const QString& text, double x, double y, int alignment) {
        m_text.draw2D(gl, text, QPointF(x, y), alignment, kTextScale);
        m_drawnLabels << text;
    };
    for (const double t : m_grid.times) {
        // Grid times count from the first reply, so adding it gives the clock time back.
        QDateTime at = QDateTime::fromMSecsSinceEpoch(m_firstReply + static_cast<std::int64_t>(t), Qt::UTC);
        if (!m_utc)
            at = at.toLocalTime();
        // The line's age as a share of the range: at 240,000 ms with the newest at 300,000 and a
        // range of 300,000 it is 0.2, so 0.8 across the pane, or 0.2 when flipped.
        const double f = (now - t) / m_timeRangeMs;
        const double x = ((m_flip ? f : 1.0 - f) * lf.width() + lf.left) * W;
        put(at.time().toString(QStringLiteral("hh:mm:ss")), x, m.bottom / 2.0 * H, centred);
    }
    const sbp::EchoWindow w = window();
    const double sos = gui::DeviceSubBottomProfiler::environmentSpeedOfSound();
    for (const double d : m_grid.echoTimes) {
        QString text;
        if (m_timeUnit) {
            text = QStringLiteral("%1%2").arg(d, 0, 'f', 1).arg(QStringLiteral("ms"));
        } else {
            // Half the way sound travels in d, to the nearest 0.1 m: 20 ms at 1500 m/s is 15.0 m.
            // The rounding is done in metres, before the change to the display unit.
            const double metres = std::round(sos * d / 2000.0 * 10.0) / 10.0;
            text = QStringLiteral("%1%2")
                       .arg(gui::AppUnits::toDisplay(units::length, metres), 0, 'f', 1)
                       .arg(gui::AppUnits::unitSuffix(units::length));
        }
        // An empty window has no height to share out, and the division below would be by zero.
        if (w.span <= 0.0)
            break;
        const double x = (1.0 - m.right / 2.0) * W;
        // Height above the pane's lower edge: with a top of 0 and a span of 40 ms, 10 ms lies at
        // 0.75. The high-frequency pane has the same echo window and reuses the share.
        const double share = (w.span + w.top - d) / w.span;
        put(text, x, (share * lf.height() + lf.bottom) * H, centred);
        if (m_layout.hfWaterfall.shown)
            put(text, x, (share * m_layout.hfWaterfall.height() + m_layout.hfWaterfall.bottom) * H, centred);
    }
    if (m_layout.lfWiggle.shown) {
        const sbp::PaneRect& wg = m_layout.lfWiggle;
        const double y = m.bottom / 2.0 * H;
        put(QStringLiteral("0"), wg.left * W, y, Qt::AlignHCenter | Qt::AlignBottom);
        put(QString::number(static_cast<int>(kMaxIntensity)), wg.right * W, y, Qt::AlignHCenter | Qt::AlignBottom);
        put(QStringLiteral("Intensity"), (wg.width() / 2.0 + wg.left) * W, y, Qt::AlignHCenter | Qt::AlignTop);
    }
    put(QStringLiteral("Low Frequency"), (lf.width() / 2.0 + lf.left) * W, (1.0 - m.top / 2.0) * H, centred);
    // Centred in the gap between the two waterfalls, from the top of the high-frequency pane to
    // the bottom of the low-frequency one.
    if (m_layout.hfWaterfall.shown)
        put(QStringLiteral("High Frequency"), (lf.width() / 2.0 + lf.left) * W,
            (m_layout.hfWaterfall.top + lf.bottom) / 2.0 * H, centred);
    // Back to the full view, including the strip at the right.
    gl->glViewport(0, 0, m_width, m_height);
}

} // namespace opengl
