#include "devices/profiler/render/DeviceSubBottomRenderer.h"

#include "devices/base/DeviceStatus.h"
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
constexpr int kRightStrip = 30;
constexpr double kMaxIntensity = 255.0;
constexpr int kPaletteUnit = 10;

double timeRangeFor(int index)
{
    return kTimeRangeMinutes[std::clamp(index, 0, 4)] * 60000.0;
}

} // namespace

DeviceSubBottomRenderer::DeviceSubBottomRenderer(std::shared_ptr<gui::DeviceSubBottomProfiler> model, Clock clock)
    : m_model(std::move(model)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_paneProjection.ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    if (!m_model)
        return;
    const auto& s = m_model->settings();
    m_viewWiggle = s.viewWiggle;
    m_timeRangeMs = timeRangeFor(s.timeRangeIndex);
    m_originMs = s.verticalOrigin / 1000.0;
    m_rangeMs = m_model->rangeDm() / 10.0 * 2000.0 / gui::DeviceSubBottomProfiler::environmentSpeedOfSound();
    m_utc = s.utc;
    m_timeUnit = s.useVerticalTimeScale;
    m_flip = s.flipTimeRange;
    m_lineColour = s.wiggleLineColour;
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
        const bool clockBack = elapsed < m_lastElapsed;
        if (clockBack) {
            m_ring.clear();
            m_geometry.reset();
            m_pending = 0;
        }
        m_lastElapsed = elapsed;
        m_ring.push(sbp::ProfilerTrace::fromReply(reply, static_cast<std::uint32_t>(elapsed)));
        ++m_pending;
        if (clockBack) {
            m_lastBuild = now;
            m_dirty = true;
            repaint = true;
        } else if (now - m_lastBuild >= kMinBuildIntervalMs) {
            m_lastBuild = now;
            if (m_pending > 1 && m_ring.count() > 2) {
                const auto reader = m_ring.read();
                if (m_geometry.build(reader, m_pending)) {
                    m_newData = true;
                    m_pending = 0;
                    repaint = true;
                }
            }
        }
    }
    if (repaint)
        emit update();
}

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

void DeviceSubBottomRenderer::onSetVerticalRange(int verticalRangeInMs)
{
    m_rangeMs = verticalRangeInMs;
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::onSetTimeVerticalUnit(bool useTime)
{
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

void DeviceSubBottomRenderer::onResetData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ring.clear();
    m_geometry.reset();
    m_dirty = true;
}

void DeviceSubBottomRenderer::onUnitSystemChanged() { emit update(); }

void DeviceSubBottomRenderer::onSetLineWidthIndex(int index)
{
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
    if (!value.isValid())
        return;
    using Model = gui::DeviceSubBottomProfiler;
    switch (key) {
    case Model::KeyRange: {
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
        m_relayout = true;
        emit update();
        break;
    case Model::KeyPalette:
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
    return m_started ? static_cast<double>(m_lastElapsed) : m_timeRangeMs;
}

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
    m_zoomSteps = 0;
    m_topZoom = m_bottomZoom = 0.0;
    m_dirty = true;
    emit update();
}

void DeviceSubBottomRenderer::mouseWheelEvent(QWheelEvent* event, QVector3D world, double)
{
    if (!event || !m_model || m_zoomSteps > kMaxZoomSteps)
        return;
    const double M = m_model->rangeDm() / 10.0;
    if (M <= 0.0)
        return;
    const double T = m_layout.margins.top;
    const double B = m_layout.margins.bottom;
    double e = ((M - world.y() - B * M) / (M - T * M - B * M)) * (M - B * M) + B * M;
    if (m_both) {
        e *= 2.0;
        if (e > M / 2.0)
            e -= M / 2.0;
    }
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
    int out = 0;
    return m_model && m_model->getStatus().isEnabled() && m_model->containsPoint(QPointF(point.x(), point.y()), out);
}

void DeviceSubBottomRenderer::initialiseGL(GLContext& gl)
{
    m_screenProgram = ShaderMgr::getProgram(QStringLiteral("scene_screen"), gl);
    m_lineProgram = ShaderMgr::getProgram(QStringLiteral("scene_line2D"), gl);
    m_waterfallProgram = ShaderMgr::getProgram(QStringLiteral("sbp_waterfall"), gl);
    m_wiggleProgram = ShaderMgr::getProgram(QStringLiteral("sbp_wiggle"), gl);
    m_text.setFontSize(14);
    m_text.setColour(Qt::white);
    m_text.initialiseGL(gl);
    m_trace.createBuffers(gl);
    m_waterfall.allocate(gl);
    for (auto* s : {&m_lfWaterfall, &m_lfWiggle, &m_hfWaterfall, &m_hfWiggle})
        s->createBuffers(gl);
    Palettes::ensureLoaded();
    m_paletteChanged = m_relayout = m_resized = m_dirty = true;
    // A new context has empty buffers: what was built before is gone with the old one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_geometry.reset();
    m_pending = m_ring.count();
    if (m_width == 0) {
        m_width = gl.m_width;
        m_height = gl.m_height;
    }
}

void DeviceSubBottomRenderer::cleanup(GLContext& gl)
{
    m_gridLines.cleanup(gl);
    m_wiggleGridLines.cleanup(gl);
    m_clearQuads.cleanup(gl);
    m_waterfallsDrawn = false;
    for (auto* s : {&m_lfWaterfall, &m_lfWiggle, &m_hfWaterfall, &m_hfWiggle})
        s->cleanup(gl);
    m_trace.cleanup(gl);
    m_waterfall.cleanup(gl);
    m_text.cleanup(gl);
    if (m_paletteTexture)
        gl->glDeleteTextures(1, &m_paletteTexture);
    m_paletteTexture = 0;
    m_screenProgram = m_lineProgram = m_waterfallProgram = m_wiggleProgram = 0;
}

void DeviceSubBottomRenderer::resizeGL(GLContext&, int width, int height)
{
    m_width = width;
    m_height = height;
    if (m_model && (m_model->drawLabels() || m_model->drawGrid()) && width > kRightStrip && height > 0) {
        float tw = 0.0f, th = 0.0f, ew = 0.0f, eh = 0.0f;
        m_text.getWidthAndHeight(QStringLiteral("00:00:00"), kTextScale, tw, th);
        m_text.getWidthAndHeight(QStringLiteral("99.9ms"), kTextScale, ew, eh);
        const double drawable = width - kRightStrip;
        if (m_model->drawLabels() && tw > 0.0f) {
            double margin = 0.02;
            while (tw + 4.0 > drawable * margin && margin < 1.0)
                margin += 0.02;
            if (std::lround(margin * 100) != std::lround(m_labelMargin * 100.0))
                m_relayout = true;
            m_labelMargin = static_cast<float>(margin);
        }
        const sbp::PaneLayout l = sbp::layoutPanes(m_model->drawLabels(), m_viewWiggle, m_both, m_labelMargin);
        const int vBefore = m_verticalLines, hBefore = m_horizontalLines;
        if (tw > 0.0f && l.lfWaterfall.width() > 0.0f) {
            const double ratio = tw / (drawable * l.lfWaterfall.width());
            while ((m_verticalLines + 1) * ratio > 0.8 && m_verticalLines > 2)
                m_verticalLines -= 2;
            while ((m_verticalLines + 1) * ratio < 0.4 && m_verticalLines < 12)
                m_verticalLines += 2;
            m_verticalLines = std::clamp(m_verticalLines, 2, 12);
        }
        if (eh > 0.0f && l.lfWaterfall.height() > 0.0f) {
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
    if (!m_paletteTexture)
        gl->glGenTextures(1, &m_paletteTexture);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_width == 0) {
        m_width = gl.m_width;
        m_height = gl.m_height;
    }
    if (m_width <= kRightStrip || m_height <= 0)
        return;
    gl->glDisable(GL_DEPTH_TEST);
    const PaneInputs inputs = paneInputs();
    if (m_paletteChanged || m_relayout || m_resized || m_newData || m_dirty || m_gridCountsChanged ||
        !(inputs == m_drawnPanes))
        m_panesStale = true;
    if (m_paletteChanged)
        loadPalette(gl);
    if (m_relayout)
        relayout(gl);
    if (m_newData)
        m_waterfall.upload(gl, m_geometry);

    const sbp::EchoWindow w = window();
    const double now = newestTime();
    if (m_newData || m_dirty || m_gridCountsChanged) {
        m_grid = sbp::buildWaterfallGrid(now, m_timeRangeMs, m_verticalLines, m_horizontalLines, w);
        m_gridLines.set(gl, m_grid.lines);
    }
    if ((m_dirty || m_gridCountsChanged) && m_viewWiggle) {
        m_wiggleGridLines.set(gl, sbp::buildWiggleGrid(kMaxIntensity, m_horizontalLines, w));
        m_wiggleProjection.setToIdentity();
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

    if (m_viewWiggle && m_newData) {
        const auto reader = m_ring.read();
        if (reader.count() > 0)
            m_trace.setTrace(gl, reader.back(0));
    }
    // Batches overwritten before they were drawn, or a pane picture that changed in more than its new
    // columns, need the whole waterfall again.
    const bool dropped = m_geometry.takeDropped();
    const bool wholeWaterfall = !m_waterfallsDrawn || dropped || m_waterfall.uploadsOverlap() || m_paletteChanged ||
                                m_relayout || m_resized || m_dirty || inputs.dynamic != m_drawnPanes.dynamic;
    if (m_panesStale) {
        GLint view = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &view);
        if (wholeWaterfall || m_newData) {
            bool whole = wholeWaterfall;
            // A batch reaching back past the window's left edge leaves nothing to keep.
            if (!whole) {
                const double from = m_drawnUntil;
                whole = from < sbp::scrollWindow(now, m_timeRangeMs, m_lfWaterfall.width()).beginMs() ||
                        (m_layout.hfWaterfall.shown &&
                         from < sbp::scrollWindow(now, m_timeRangeMs, m_hfWaterfall.width()).beginMs());
            }
            drawWaterfallPane(gl, m_lfWaterfall, true, whole, m_lfScroll);
            if (m_layout.hfWaterfall.shown)
                drawWaterfallPane(gl, m_hfWaterfall, false, whole, m_hfScroll);
            ++(whole ? m_wholeDraws : m_columnDraws);
            m_waterfall.forgetUploads();
            m_drawnUntil = m_geometry.newestTime();
            m_waterfallsDrawn = true;
        }
        if (m_viewWiggle) {
            drawWigglePane(gl, m_lfWiggle, false);
            if (m_layout.hfWiggle.shown)
                drawWigglePane(gl, m_hfWiggle, true);
        }
        gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(view));
        m_drawnPanes = inputs;
        m_panesStale = false;
    }
    compose(gl);
    m_drawnLabels.clear();
    if (m_model->drawLabels())
        drawLabels(gl);
    m_newData = m_gridCountsChanged = m_relayout = m_resized = m_dirty = false;
}

void DeviceSubBottomRenderer::setLines(GLContext& gl, const QMatrix4x4& projection, const QColor& colour, float width)
{
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                           projection.constData());
    gl->glUniform4f(glutils::glUniformLocation(gl, m_lineProgram, "uColour"), colour.redF(), colour.greenF(),
                    colour.blueF(), 1.0f);
    gl->glLineWidth(width);
}

DeviceSubBottomRenderer::PaneInputs DeviceSubBottomRenderer::paneInputs() const
{
    return {dynamicWindow(), m_model->drawGrid(), m_gridColour, m_lineColour, m_lineWidth};
}

std::pair<float, float> DeviceSubBottomRenderer::dynamicWindow() const
{
    const app::DynamicRange& range = m_model->dynamicRange();
    if (!range.enabled())
        return {0.0f, static_cast<float>(kMaxIntensity)};
    return {static_cast<float>(range.minimum()), static_cast<float>(range.maximum())};
}

void DeviceSubBottomRenderer::drawWaterfallPane(GLContext& gl, SBP_Objects::Screen& screen, bool lowFrequency,
                                                 bool whole, sbp::ScrollWindow& drawn)
{
    const sbp::ScrollWindow s = sbp::scrollWindow(newestTime(), m_timeRangeMs, screen.width());
    const sbp::EchoWindow w = window();
    const auto [dynamicMin, dynamicMax] = dynamicWindow();
    // What lies outside a batch's columns: past the newest trace, and before the oldest column still held.
    const auto f = [](double v) { return static_cast<float>(v); };
    const float y0 = f(w.top - w.span), y1 = f(w.bottom() + w.span);
    std::vector<float> quads;
    const auto quad = [&](double x0, double x1) {
        quads.insert(quads.end(), {f(x0), y0, f(x1), y0, f(x0), y1, f(x1), y0, f(x1), y1, f(x0), y1});
    };
    if (!whole) {
        quad(m_drawnUntil, s.endMs() + s.msPerPixel);
        std::uint32_t oldest = 0;
        if (m_geometry.oldestTime(oldest) && oldest > s.beginMs())
            quad(s.beginMs() - s.msPerPixel, oldest);
        m_clearQuads.set(gl, quads);
    }

    screen.bind(gl);
    gl->glViewport(0, 0, screen.width(), screen.height());
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glEnable(GL_SCISSOR_TEST);
    // The window covers at most two laps of the ring; each is drawn with its own projection and kept
    // to its own columns, so that every column is always drawn by the same transform.
    const std::int64_t firstLap = s.begin() >= 0 ? s.begin() / s.width : -((-s.begin() + s.width - 1) / s.width);
    for (std::int64_t lap = firstLap; lap <= firstLap + 1; ++lap) {
        const std::int64_t lapStart = lap * s.width;
        const std::int64_t lo = std::max(s.begin(), lapStart) - lapStart;
        const std::int64_t hi = std::min(s.end, lapStart + s.width) - lapStart;
        if (hi <= lo)
            continue;
        gl->glScissor(static_cast<GLint>(lo), 0, static_cast<GLsizei>(hi - lo), screen.height());
        QMatrix4x4 projection;
        projection.ortho(f(lapStart * s.msPerPixel), f((lapStart + s.width) * s.msPerPixel), f(w.bottom()), f(w.top),
                         -1.0f, 1.0f);
        if (whole) {
            gl->glClear(GL_COLOR_BUFFER_BIT);
        } else if (m_lineProgram) {
            setLines(gl, projection, Qt::black, 1.0f);
            m_clearQuads.draw(gl, GL_TRIANGLES);
        }
        if (!m_waterfallProgram)
            continue;
        gl->glUseProgram(m_waterfallProgram);
        const GLuint p = m_waterfallProgram;
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, p, "uModelViewProjection"), 1, GL_FALSE,
                               projection.constData());
        gl->glUniform1f(glutils::glUniformLocation(gl, p, "uDynamicMin"), dynamicMin);
        gl->glUniform1f(glutils::glUniformLocation(gl, p, "uDynamicMax"), dynamicMax);
        gl->glUniform1f(glutils::glUniformLocation(gl, p, "uMaxIntensity"), static_cast<float>(kMaxIntensity));
        gl->glUniform1i(glutils::glUniformLocation(gl, p, "uIsLowFrequency"), lowFrequency ? 1 : 0);
        gl->glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
        gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
        gl->glUniform1i(glutils::glUniformLocation(gl, p, "uPaletteTexture"), kPaletteUnit);
        if (whole)
            m_waterfall.drawStrips(gl, m_geometry);
        else
            m_waterfall.drawUploads(gl);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
    }
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glUseProgram(0);
    drawn = s;
}

void DeviceSubBottomRenderer::drawWaterfallGrid(GLContext& gl, const SBP_Objects::Screen& screen,
                                                const sbp::PaneRect& rect, const sbp::ScrollWindow& drawn)
{
    const sbp::EchoWindow w = window();
    const auto f = [](double v) { return static_cast<float>(v); };
    QMatrix4x4 projection;
    const float left = f(drawn.beginMs()), right = f(drawn.endMs());
    projection.ortho(m_flip ? right : left, m_flip ? left : right, f(w.bottom()), f(w.top), -1.0f, 1.0f);
    gl->glViewport(static_cast<GLint>(std::lround(rect.left * (m_width - kRightStrip))),
                   static_cast<GLint>(std::lround(rect.bottom * m_height)), screen.width(), screen.height());
    setLines(gl, projection, m_gridColour, 1.0f);
    m_gridLines.draw(gl);
}

void DeviceSubBottomRenderer::drawWigglePane(GLContext& gl, SBP_Objects::Screen& screen, bool secondChannel)
{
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
        gl->glUniform3f(glutils::glUniformLocation(gl, p, "uDynamic"), dynamicMax, dynamicMin,
                        static_cast<float>(kMaxIntensity));
        gl->glUniform4f(glutils::glUniformLocation(gl, p, "uColour"), m_lineColour.redF(), m_lineColour.greenF(),
                        m_lineColour.blueF(), 1.0f);
        gl->glLineWidth(m_lineWidth);
        m_trace.draw(gl, secondChannel);
        gl->glLineWidth(1.0f);
    }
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
        gl->glViewport(0, 0, m_width - kRightStrip, m_height);
    }
    if (m_lineProgram) {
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
    if (!m_text.ready())
        return;
    gl->glViewport(0, 0, m_width - kRightStrip, m_height);
    const double W = m_width - kRightStrip;
    const double H = m_height;
    const sbp::PaneMargins& m = m_layout.margins;
    const sbp::PaneRect& lf = m_layout.lfWaterfall;
    const double now = newestTime();
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto put = [&](const QString& text, double x, double y, int alignment) {
        m_text.draw2D(gl, text, QPointF(x, y), alignment, kTextScale);
        m_drawnLabels << text;
    };
    for (const double t : m_grid.times) {
        QDateTime at = QDateTime::fromMSecsSinceEpoch(m_firstReply + static_cast<std::int64_t>(t), Qt::UTC);
        if (!m_utc)
            at = at.toLocalTime();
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
            const double metres = std::round(sos * d / 2000.0 * 10.0) / 10.0;
            text = QStringLiteral("%1%2")
                       .arg(gui::AppUnits::toDisplay(units::length, metres), 0, 'f', 1)
                       .arg(gui::AppUnits::unitSuffix(units::length));
        }
        if (w.span <= 0.0)
            break;
        const double x = (1.0 - m.right / 2.0) * W;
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
    if (m_layout.hfWaterfall.shown)
        put(QStringLiteral("High Frequency"), (lf.width() / 2.0 + lf.left) * W,
            (m_layout.hfWaterfall.top + lf.bottom) / 2.0 * H, centred);
    gl->glViewport(0, 0, m_width, m_height);
}

} // namespace opengl
