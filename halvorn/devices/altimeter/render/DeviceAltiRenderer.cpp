/*
 * Draws an altimeter's history as a plot with area, echo waterfall, grid, altitude line and
 * labels. Signals from the model change plain members, raise flags and ask for a repaint; the GL
 * work behind those flags waits for paintGL(), which is handed a context. A paint first brings the
 * kept waterfall picture up to date, then draws the plot into its own target, and then puts that
 * target, its frame and the labels into the view. Area, grid and altitude line share one
 * projection, with sequence numbers across and millimetres upright. initialiseGL() creates the GL
 * objects and cleanup() gives them up.
 */
#include "devices/altimeter/render/DeviceAltiRenderer.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/DeviceStatus.h"

#include "application/units/AppUnits.h"

#include "logger/Log.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/render/GLFallbackConstants.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_0>

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr int kTopMargin = 20;
constexpr int kLeftMargin = 20;
// Taken off both the plot's right edge and the column of range labels, so the two have to use the
// same value.
constexpr int kMk2RightReserve = 36;
constexpr float kTextScale = 1.1f;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// Rounds to the nearest whole number, then up to an even one: 17.4 gives 18, 18.2 gives 18 and
// 18.6 gives 20.
int evenAtLeast(float value) { return (static_cast<int>(value + 0.5f) + 1) / 2 * 2; }

// Any other resolution, negative ones included, gives a trace of one pixel.
int traceWidthFor(int resolution) { return resolution == 0 ? 4 : resolution == 1 ? 3 : resolution == 2 ? 2 : 1; }

gui::altimeter::AltimeterPlotIntake::Clock utcClock(gui::altimeter::AltimeterPlotIntake::Clock given)
{
    // An empty function would throw when called, so the current UTC time stands in for it.
    if (given)
        return given;
    return [] { return QDateTime::currentDateTimeUtc(); };
}

} // namespace

// The device is moved into m_device, so the later initialisers ask the member and not the emptied
// parameter. The settings are copied once here, and the connections below keep the copies up to
// date. Without a device the defaults stay and nothing is connected.
DeviceAltiRenderer::DeviceAltiRenderer(std::shared_ptr<gui::DeviceAltimeter> device,
                                       gui::altimeter::AltimeterPlotIntake::Clock clock)
    : m_device(std::move(device)), m_data(m_device && m_device->isMk2(), utcClock(std::move(clock))),
      m_isMk2(m_device && m_device->isMk2())
{
    m_text.setFontSize(14);
    m_text.setColour(Qt::white);
    // The labels' glyphs kept on one texture: loaded and uploaded once, not at every paint.
    m_text.setAllowCaching(true);
    if (!m_device)
        return;
    const auto& s = m_device->settings();
    m_displayUtc = s.displayTimeUtc;
    // Index 0 gives a width of 0.5 and index 5 gives 1.5. The handler of setPlotLineWidth repeats
    // this formula, so both have to change together.
    m_lineWidth = static_cast<float>(s.lineWidthIndex) * 0.2f + 0.5f;
    m_displayArea = s.displayMk1Area;
    m_areaAboveCurve = s.areaAboveCurve;
    m_rangeMm = m_isMk2 ? m_device->endRangeMm() : s.rangeMm;
    m_originMm = s.originMm;
    m_flipHorizontal = s.flipHorizontalRange;
    m_flipVertical = s.flipVerticalRange;
    // True only for the second generation, which is why the waterfall code can read the mk2
    // history without asking again.
    m_displayScanData = m_isMk2 && s.displayScanData;
    m_displayAltitudeLine = s.displayAltitudeLine;
    m_drawAsPoints = s.altitudeLineAsPoints;
    m_plotColour = s.plotColour;
    m_paletteName = m_device->paletteName();
    // A width given in pixels takes precedence; the resolution setting is used when there is none.
    m_traceWidth = s.traceWidthPixels > 0 ? s.traceWidthPixels : traceWidthFor(s.binResolution);
    using Model = gui::DeviceAltimeter;
    Model* model = m_device.get();
    connect(model, &Model::processAltimeterRecord, this, [this](VQF::AltimeterDataRecord r) {
        take(m_data.takeMk1(r, m_device->settings().slantRangeCorrected));
    });
    // Connected by signature text, which is matched at run time: a renamed signal or slot still
    // compiles, and the failure shows only in the log.
    connectByIndex(model, SIGNAL(processAltimeterRecordMk2(VQF::AltimeterDataRecordMk2)),
                   SLOT(takeRecordMk2(VQF::AltimeterDataRecordMk2)));
    // The labels are sequence numbers of the old history, so they go with it. The strip and the
    // waterfall notice the restart by themselves at the next paint.
    connect(model, &Model::resetData, this, [this] {
        m_data.reset();
        m_timeLabels.clear();
        emit update();
    });
    connect(model, &Model::displayArea, this, [this](bool on) {
        m_displayArea = on;
        emit update();
    });
    connect(model, &Model::setAreaAboveCurve, this, [this](bool above) {
        m_areaAboveCurve = above;
        // The side of the curve is built into the strip's vertices, so a repaint alone would still
        // show the old one.
        m_rebuildStrip = true;
        emit update();
    });
    connect(model, &Model::setPlotLineWidth, this, [this](int index) {
        m_lineWidth = static_cast<float>(index) * 0.2f + 0.5f;
        emit update();
    });
    connect(model, &Model::displayUTC, this, [this](bool on) {
        m_displayUtc = on;
        emit update();
    });
    // The range labels are in the program's unit of length.
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DeviceAltiRenderer::onUpdate);
    connect(model, &Model::displayScanData, this, [this](bool on) {
        // The same condition as in the constructor: a first-generation device cannot switch the
        // waterfall on.
        m_displayScanData = m_isMk2 && on;
        emit update();
    });
    connect(model, &Model::flipHorizontalRange, this, [this](bool on) {
        m_flipHorizontal = on;
        emit update();
    });
    connect(model, &Model::flipVerticalRange, this, [this](bool on) {
        m_flipVertical = on;
        emit update();
    });
    connect(model, &Model::setAltitudeColour, this, [this](QColor c) {
        m_plotColour = c;
        emit update();
    });
    connect(model, &Model::setViewAltiLine, this, [this](bool on) {
        m_displayAltitudeLine = on;
        emit update();
    });
    connect(model, &Model::setViewAltiLineAsPoints, this, [this](bool on) {
        m_drawAsPoints = on;
        emit update();
    });
    connectByIndex(model, SIGNAL(setOriginAltiInMm(int)), SLOT(takeOrigin(int)));
    connect(model, &Model::setTraceWidthInPixels, this, [this](int pixels) {
        // Zero and negative widths are ignored, and an unchanged width does not cause a repaint.
        if (pixels > 0 && pixels != m_traceWidth) {
            m_traceWidth = pixels;
            // Time labels are spaced in pixels, so at another trace width the next paint has to
            // place every one anew.
            m_traceWidthChanged = true;
            emit update();
        }
    });
    connect(model, &gui::DeviceBase::updated, this, &DeviceAltiRenderer::onUpdate);
    connectByIndex(model, SIGNAL(propertyChanged(int, QVariant)), SLOT(takeProperty(int, QVariant)));
}

void DeviceAltiRenderer::connectByIndex(QObject* model, const char* signal, const char* slot)
{
    // connect() reports a failed match through its result; without this check the records would
    // just not arrive.
    if (!connect(model, signal, this, slot)) {
        SYS_LOG(error) << "altimeter waterfall: " << signal << " does not reach " << slot;
    }
}

void DeviceAltiRenderer::takeRecordMk2(const VQF::AltimeterDataRecordMk2& record) { take(m_data.takeMk2(record)); }

void DeviceAltiRenderer::takeOrigin(int mm)
{
    // The same origin again needs neither a rebuild nor a repaint.
    if (mm == m_originMm)
        return;
    m_originMm = mm;
    // The second generation's strip follows each record's own scan window.
    m_rebuildStrip = m_rebuildStrip || !m_isMk2;
    emit update();
}

DeviceAltiRenderer::~DeviceAltiRenderer() = default;

void DeviceAltiRenderer::take(bool repaint)
{
    // The intake decides through its result whether a record calls for a repaint.
    if (repaint)
        emit update();
}

void DeviceAltiRenderer::takeProperty(int key, const QVariant& value)
{
    // An invalid variant would convert to 0 or an empty string and be taken for a real setting.
    if (!value.isValid())
        return;
    if (key == gui::DeviceAltimeter::RangeMetres) {
        const double mm = value.toDouble() * 1000.0;
        // Clamped while still a double, because converting a value outside the integer's range is
        // undefined: 3,000,000 m would be 3.0e9 mm and becomes 2.0e9, which fits.
        const auto rangeMm = static_cast<std::int32_t>(std::clamp(mm, 0.0, 2.0e9));
        if (rangeMm != m_rangeMm) {
            m_rangeMm = rangeMm;
            // An already raised flag is kept: a plain assignment could cancel a rebuild that
            // another change has asked for. The range is built into the first generation's strip
            // only.
            m_rebuildStrip = m_rebuildStrip || !m_isMk2;
            emit update();
        }
    } else if (key == gui::DeviceAltimeter::PaletteName) {
        if (value.toString() != m_paletteName) {
            m_paletteName = value.toString();
            // Only noted here, since the texture needs a context; paintGL() loads it once the
            // waterfall is shown.
            m_paletteChanged = true;
            emit update();
        }
    } else if (key == gui::DeviceAltimeter::Resolution) {
        // This and setTraceWidthInPixels write the same member, so whichever arrives last decides
        // the width.
        const int width = traceWidthFor(value.toInt());
        if (width != m_traceWidth) {
            m_traceWidth = width;
            m_traceWidthChanged = true;
            emit update();
        }
    }
}

std::size_t DeviceAltiRenderer::bytesHeld() const
{
    using namespace gui::altimeter;
    // The histories count with their full capacity, not their present fill. Memory on the GPU is
    // left out.
    return sizeof(*this) + static_cast<std::size_t>(m_data.mk1().capacity()) * sizeof(Mk1Sample) +
           static_cast<std::size_t>(m_data.mk2().capacity()) * sizeof(Mk2Sample) +
           m_waterfall.cpuBytes();
}

QRect DeviceAltiRenderer::plotRect() const
{
    // In a view 1000 wide with a label column of 60, the second generation's plot ends at 1000 -
    // 60 - 36 = 904 and is 884 wide.
    const int right = m_width - m_labelColumnWidth - (m_isMk2 ? kMk2RightReserve : 0);
    // The rectangle's y is the bottom margin because GL counts upward from the lower edge. In a
    // small view the size stops at 0, which paintGL() checks before it draws.
    return QRect(kLeftMargin, m_bottomMargin, std::max(0, right - kLeftMargin),
                 std::max(0, m_height - kTopMargin - m_bottomMargin));
}

// Whole columns only: 884 pixels at 3 a trace hold 294. It is at least 1, so it can be used as a
// divisor.
int DeviceAltiRenderer::visibleColumns() const { return std::max(1, plotRect().width() / std::max(1, m_traceWidth)); }

QRectF DeviceAltiRenderer::boundingBox()
{
    const int n = visibleColumns();
    const double x = m_flipHorizontal ? m_data.latestSequence() : m_data.latestSequence() - n;
    return QRectF(x, m_originMm, n, m_rangeMm);
}

void DeviceAltiRenderer::initialiseGL(GLContext& gl)
{
    m_lineProgram = ShaderMgr::getProgram(QStringLiteral("scene_line2D"), gl);
    m_waterfallProgram = ShaderMgr::getProgram(QStringLiteral("altimeter_scan_columns"), gl);
    m_screenProgram = ShaderMgr::getProgram(QStringLiteral("scene_screen"), gl);
    m_areaProgram = ShaderMgr::getProgram(QStringLiteral("waterfall1"), gl);
    gl->glGenBuffers(1, &m_stripBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_stripBuffer);
    // The full room is allocated once, three floats a vertex, so that drawArea() can replace just
    // the part that changed.
    gl->glBufferData(GL_ARRAY_BUFFER, gui::altimeter::kStripVertices * 3 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The new buffer holds nothing yet, so the whole strip has to be built and uploaded, not only
    // its newest part.
    m_rebuildStrip = true;
    gl->glGenBuffers(1, &m_buffer);
    m_text.initialiseGL(gl);
    // Comes after the text's own set-up, as the margins are taken from the measured size of the
    // text.
    measureText();
    m_screen.createBuffers(gl);
    // A first-generation device gets no scan textures, and hasStorage() stays false for it.
    if (m_isMk2)
        m_waterfall.createBuffers(gl);
    m_resized = true;
    Palettes::ensureLoaded();
    // After a cleanup() the palette texture is gone, so it is loaded again even when the name has
    // not changed.
    m_paletteChanged = true;
    // No size has been given yet, so the context's own is used until resizeGL() brings one.
    if (m_width == 0) {
        m_width = gl.m_width;
        m_height = gl.m_height;
    }
}

void DeviceAltiRenderer::measureText()
{
    float w = 0.0f;
    float h = 0.0f;
    m_text.getWidthAndHeight(QStringLiteral("100.0m"), kTextScale, w, h);
    // A width of zero means that nothing was measured, and the column keeps the width it had.
    if (w > 0.0f)
        m_labelColumnWidth = evenAtLeast(w + 4.0f);
    // Overwrites w and h: from here on they belong to the time text, and the spacing below depends
    // on that.
    m_text.getWidthAndHeight(QStringLiteral("00:00:00.000"), kTextScale, w, h);
    if (h > 0.0f) {
        m_textHeight = static_cast<int>(h + 0.5f);
        m_bottomMargin = evenAtLeast(h + 10.0f);
    }
    // Without a font nothing is measured: the spacing stays a usable divisor.
    const int spacing = static_cast<int>(w / 0.6f);
    // The text takes about six tenths of its interval: 90 pixels of text give a spacing of about
    // 150.
    if (spacing > 0)
        m_timeLabelSpacing = spacing;
}

void DeviceAltiRenderer::resizeGL(GLContext&, int width, int height)
{
    m_width = width;
    m_height = height;
    // The target is made again by the next paint; here the new size is only noted.
    m_resized = true;
    // The controls overlay shrinks below 800 pixels.
    emit m_device->adjustSize4Display(width < 800);
    // Comes after the size is stored, as plotRect() reads it. The text height limits how many
    // range labels fit above each other.
    m_divisions = gui::altimeter::divisionCount(static_cast<float>(m_textHeight), static_cast<float>(plotRect().height()));
    emit update();
}

void DeviceAltiRenderer::cleanup(GLContext& gl)
{
    if (m_buffer)
        gl->glDeleteBuffers(1, &m_buffer);
    if (m_paletteTexture)
        gl->glDeleteTextures(1, &m_paletteTexture);
    // With the names at zero a second call deletes nothing, and loadPalette() creates its texture
    // again.
    m_buffer = m_paletteTexture = 0;
    m_screen.cleanup(gl);
    m_text.cleanup(gl);
    // The programs come from ShaderMgr, so their numbers are only dropped here and not deleted.
    m_lineProgram = m_waterfallProgram = m_screenProgram = 0;
    m_waterfall.cleanup(gl);
    m_layer.cleanup(gl);
    // The kept picture went with its texture, so the next update has to draw every column in view.
    m_layerValid = false;
    if (m_stripBuffer)
        gl->glDeleteBuffers(1, &m_stripBuffer);
    m_stripBuffer = 0;
    m_areaProgram = 0;
}

void DeviceAltiRenderer::loadPalette(GLContext& gl)
{
    // The texture is created once; a later palette replaces its contents under the same name.
    if (!m_paletteTexture)
        gl->glGenTextures(1, &m_paletteTexture);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One row of 256 RGB texels with no padding, so the palette has to supply 768 bytes.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     gl.m_palettes.getPalette(m_paletteName).data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_paletteChanged = false;
    // The count is part of the picture's look, so a new palette has the columns already drawn
    // coloured again.
    ++m_paletteLoads;
}

void DeviceAltiRenderer::paintGL(GLContext& gl)
{
    if (!m_device || !m_device->getStatus().isEnabled())
        return;
    if (m_width == 0) {
        m_width = gl.m_width;
        m_height = gl.m_height;
    }
    const QRect plot = plotRect();
    // With range and origin equal the projection would have no height, and the scale and label
    // positions would divide by zero.
    if (plot.width() <= 0 || plot.height() <= 0 || m_rangeMm == m_originMm)
        return;
    m_device->onDisplayHeight(plot.height());
    // While the waterfall is hidden the flag stays raised, and the palette is loaded when the
    // waterfall is next shown.
    if (m_paletteChanged && m_displayScanData)
        loadPalette(gl);
    // Without a depth test the order of the calls decides what lies on top: area, waterfall, grid
    // and then the altitude line.
    gl->glDisable(GL_DEPTH_TEST);

    const int n = visibleColumns();
    // The right edge of the newest column: with latest 999 and 300 columns the view runs from 700
    // to 1000.
    const float newest = static_cast<float>(m_data.latestSequence()) + 1.0f;
    const float oldest = newest - static_cast<float>(n);
    // The waterfall shows its range downward and the plain plot upward; the vertical flip reverses
    // either one.
    const bool downward = m_displayScanData != m_flipVertical;
    // Half a pixel off the pixel edges, so that a level line (a grid line, a
    // steady altitude) falls on one row of the target and not on alternate ones.
    const float halfColumn = 0.5f / static_cast<float>(std::max(1, m_traceWidth));
    // A range of 10000 mm on 500 rows makes a row 20 mm high, so half a row is 10 mm.
    const float halfRow = 0.5f * static_cast<float>(m_rangeMm - m_originMm) / static_cast<float>(plot.height());
    const float rangeBottom = static_cast<float>(downward ? m_rangeMm : m_originMm) - halfRow;
    const float rangeTop = static_cast<float>(downward ? m_originMm : m_rangeMm) - halfRow;
    QMatrix4x4 projection;
    projection.ortho((m_flipHorizontal ? newest : oldest) - halfColumn, (m_flipHorizontal ? oldest : newest) - halfColumn,
                     rangeBottom, rangeTop, -1.0f, 1.0f);

    // The sizes are compared as well as the flag, since new margins change the plot without a
    // resize of the view.
    if (m_resized || plot.width() != m_screen.width() || plot.height() != m_screen.height()) {
        m_screen.resize(gl, plot);
        m_resized = false;
    }
    // Placed before the grid and the labels are drawn, as both read this list and so agree on the
    // positions.
    m_timeLabels.place(m_data.latestSequence(), m_isMk2 ? m_data.mk2().count() : m_data.mk1().count(), plot.width(),
                       m_traceWidth, m_timeLabelSpacing, m_traceWidthChanged);
    m_traceWidthChanged = false;

    // The kept waterfall picture takes its new columns before the plot's
    // target is begun: a software rasteriser then finishes each target once
    // per paint and never reads the plot's target back in.
    m_layerColumnsDrawn = 0;
    if (m_displayScanData)
        updateWaterfallLayer(gl, rangeBottom, rangeTop);
    // The plot goes into its own target first, so that nothing drawn in data
    // coordinates can reach the margins and labels.
    const GLuint view = m_screen.bind(gl);
    gl->glViewport(0, 0, m_screen.width(), m_screen.height());
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    drawArea(gl, projection);
    if (m_displayScanData)
        drawWaterfall(gl);
    drawGrid(gl, projection);
    // Without the waterfall the line is drawn whatever its setting says.
    if (m_displayAltitudeLine || !m_displayScanData)
        drawAltitude(gl, projection);
    // The view's framebuffer is the one that was bound before and need not be number 0, for
    // instance inside a Qt widget.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, view);
    gl->glViewport(0, 0, m_width, m_height);
    drawPlot(gl);
    drawLabels(gl);
    // Called last, when area, waterfall and labels have read the intake. A paint that returned
    // early has not called it.
    m_data.samplesTaken();
}

void DeviceAltiRenderer::drawArea(GLContext& gl, const QMatrix4x4& projection)
{
    // The strip is kept up to date whether or not it is shown, so that showing it needs no rebuild.
    // A history that started again leaves no column of the old one in the strip.
    const int entries = m_isMk2 ? m_data.mk2().count() : m_data.mk1().count();
    const bool rebuild = m_rebuildStrip || entries == 0 || m_data.latestSequence() < m_stripLatest;
    m_strip.build(m_data, rebuild, {m_rangeMm, m_originMm, m_areaAboveCurve});
    m_rebuildStrip = false;
    m_stripLatest = m_data.latestSequence();
    // The flag is already lowered here, but initialiseGL() raises it again when it creates the
    // buffer.
    if (!m_stripBuffer)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_stripBuffer);
    // After a rebuild everything from vertex 0 is sent, otherwise only the newest batch.
    const int batchStart = rebuild ? 0 : m_strip.offset();
    const int batchEnd = m_strip.offset() + m_strip.batch();
    // A vertex is 12 bytes: a batch of 4 at offset 600 goes to byte 7200 and is 48 bytes long.
    if (batchEnd > batchStart)
        gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(batchStart * 3 * sizeof(float)),
                            static_cast<GLsizeiptr>((batchEnd - batchStart) * 3 * sizeof(float)),
                            m_strip.vertex(batchStart));
    // The second generation shows either the area or the waterfall, not both.
    if (m_displayArea && !(m_isMk2 && m_displayScanData) && m_areaProgram) {
        gl->glUseProgram(m_areaProgram);
        // A pair stands at its column's left edge; the area reaches to the newest column's right edge.
        QMatrix4x4 shifted = projection;
        shifted.translate(1.0f, 0.0f);
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_areaProgram, "uModelViewProjection"), 1, GL_FALSE,
                               shifted.constData());
        gl->glUniform3f(glutils::glUniformLocation(gl, m_areaProgram, "uColour"), m_plotColour.redF(),
                        m_plotColour.greenF(), m_plotColour.blueF());
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 12, nullptr);
        // The third float of each vertex, at byte 8, goes to the program as an attribute of its
        // own.
        gl->glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void*>(8));
        // The strip is drawn in two runs split at the end of the newest batch. With that end at
        // 604 and a high water of 1000 they hold 604 and 396 vertices, and no triangle joins
        // vertex 603 to vertex 604.
        const int first = batchEnd;
        const int second = m_strip.highWater() - first;
        if (first > 0)
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, first);
        if (second > 0)
            gl->glDrawArrays(GL_TRIANGLE_STRIP, first, second);
        gl->glDisableVertexAttribArray(1);
        gl->glDisableVertexAttribArray(0);
        gl->glDisable(GL_BLEND);
        gl->glUseProgram(0);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DeviceAltiRenderer::drawPlot(GLContext& gl)
{
    QMatrix4x4 pixels;
    // Covers the whole view in pixels, because the quad's corners were set to the plot rectangle
    // in view pixels.
    pixels.ortho(0.0f, static_cast<float>(m_width), 0.0f, static_cast<float>(m_height), -1.0f, 1.0f);
    if (m_screenProgram) {
        gl->glUseProgram(m_screenProgram);
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_screenProgram, "uModelViewProjection"), 1, GL_FALSE,
                               pixels.constData());
        // The uniform below names the same unit, 11. Unit 0 is made active again afterwards, since
        // loadPalette() binds its texture without choosing a unit.
        gl->glActiveTexture(GL_TEXTURE0 + 11);
        gl->glBindTexture(GL_TEXTURE_2D, m_screen.texture());
        gl->glUniform1i(glutils::glUniformLocation(gl, m_screenProgram, "uTexture1"), 11);
        m_screen.draw(gl, false);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
    }
    if (m_lineProgram) {
        gl->glUseProgram(m_lineProgram);
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                               pixels.constData());
        const QColor grid(Qt::gray);
        gl->glUniform4f(glutils::glUniformLocation(gl, m_lineProgram, "uColour"), grid.redF(), grid.greenF(),
                        grid.blueF(), 1.0f);
        gl->glLineWidth(2.3f);
        // The frame uses the corners of the quad just drawn, so it comes second to lie over the
        // picture's edge.
        m_screen.draw(gl, true);
        gl->glLineWidth(1.0f);
    }
    gl->glUseProgram(0);
}

void DeviceAltiRenderer::drawLabels(GLContext& gl)
{
    // Cleared before the check for a usable text, so the list does not keep labels from an earlier
    // paint.
    m_drawnLabels.clear();
    if (!m_text.ready())
        return;
    const QRect plot = plotRect();
    const std::int32_t latest = m_data.latestSequence();
    const int entries = m_isMk2 ? m_data.mk2().count() : m_data.mk1().count();
    for (const std::int32_t label : m_timeLabels.labels()) {
        // How many records the label lies behind the newest. With 500 entries, a label 500 back
        // has no record to take a time from and is skipped.
        const int d = latest - label;
        if (d < 0 || d >= entries)
            continue;
        const std::int32_t elapsed = m_isMk2 ? m_data.mk2().back(d).elapsedMs : m_data.mk1().back(d).elapsedMs;
        // A record carries only the milliseconds since the start, so its time of day comes from
        // adding them to the start time.
        QDateTime at = m_data.startTime().addMSecs(elapsed).toUTC();
        if (!m_displayUtc)
            at = at.toLocalTime();
        const QString text = at.time().toString(QStringLiteral("hh:mm:ss.zzz"));
        // At the label's column, as the grid line in the plot.
        const float back = static_cast<float>((latest + 1 - label) * m_traceWidth);
        // With latest and label both 999 and traces 3 wide, the text is centred 3 pixels in from
        // the edge where the newest column stands.
        const float x = m_flipHorizontal ? static_cast<float>(plot.x()) + back
                                         : static_cast<float>(plot.x() + plot.width()) - back;
        m_text.draw2D(gl, text, QPointF(x, m_bottomMargin / 2.0), kCentred, kTextScale);
        m_drawnLabels << text;
    }
    // Has to be the same choice as in paintGL(), or the labels would run against the plot.
    const bool downward = m_displayScanData != m_flipVertical;
    const double span = static_cast<double>(m_rangeMm) - static_cast<double>(m_originMm);
    const int system = static_cast<int>(gui::AppUnits::instance()->system());
    // The middle of the label column: with a view 1000 wide, a plot ending at 904 and 36 reserved,
    // (904 + 964) / 2 = 934.
    const double column = (plot.x() + plot.width() + m_width - (m_isMk2 ? kMk2RightReserve : 0)) / 2.0;
    for (const std::int32_t value : gui::altimeter::rangeLabelValues(m_originMm, m_rangeMm, m_divisions)) {
        // For 2500 mm in a range of 0 to 10000 the share is 0.25; drawn downward in a plot 400
        // high, the label stands 300 above its lower edge.
        const double share = (static_cast<double>(value) - m_originMm) / span;
        const double y = plot.y() + (downward ? 1.0 - share : share) * plot.height();
        const QString text = gui::altimeter::rangeLabelText(value, system);
        m_text.draw2D(gl, text, QPointF(column, y), kCentred, kTextScale);
        m_drawnLabels << text;
    }
}

void DeviceAltiRenderer::updateWaterfallLayer(GLContext& gl, float rangeBottom, float rangeTop)
{
    // Only the scans recorded since the last paint go to the GPU; the kept
    // picture takes their columns, made from the scans at the plot's scale.
    const std::int32_t latest = m_data.latestSequence();
    const int n = visibleColumns();
    const QRect plot = plotRect();
    const double spanMm = std::abs(static_cast<double>(m_rangeMm) - static_cast<double>(m_originMm));
    // 500 rows over 10000 mm give 0.05 rows per mm. The scans are copied before the checks below,
    // so they stay current even if a program is missing.
    m_waterfall.update(gl, m_data, {static_cast<double>(plot.height()) / spanMm, latest - n, latest});
    if (!m_waterfallProgram || !m_waterfall.hasStorage() || !m_screenProgram)
        return;
    auto& range = m_device->dynamicRange();
    // With the dynamic range switched off the limits are 0 and 127.
    const float dynamicMin = range.enabled() ? static_cast<float>(range.minimum()) : 0.0f;
    const float dynamicMax = range.enabled() ? static_cast<float>(range.maximum()) : 127.0f;
    // Holds what decides how a kept column looks. A new input to the drawing has to be added here
    // too, or columns already drawn would keep their old look.
    const LayerLook look{m_rangeMm, m_originMm, rangeBottom > rangeTop, m_traceWidth, n, plot.height(),
                         m_paletteLoads, dynamicMin, dynamicMax};

    // The kept picture takes the new columns; anything that changes how a
    // column looks, or more new columns than it holds, has it drawn whole.
    const bool made = m_layer.resize(gl, n, m_traceWidth, plot.height());
    const bool whole = made || !m_layerValid || look != m_layerLook || m_waterfall.lastRewritten() > 0 ||
                       m_data.mk2().count() == 0 || latest < m_layerLatest ||
                       static_cast<std::int64_t>(latest) - m_layerLatest >= n;
    // With 300 columns in view and 1000 drawn last, latest 1003 draws only 1001 to 1003. Latest
    // 1400 is 400 ahead, so the whole picture is drawn, from 1101.
    const std::int32_t first = whole ? latest - n + 1 : m_layerLatest + 1;
    // When no column has been added and the look is the same, the picture stays as it is and no GL
    // state is touched.
    if (first <= latest) {
        const GLuint target = m_layer.bind(gl);
        gl->glViewport(0, 0, m_layer.width(), m_layer.height());
        // The program writes every pixel of a column it draws; only places
        // before the first record, drawn by nothing, are cleared.
        if (first < 0)
            m_layer.clearColumns(gl, first, -1);
        const GLuint program = m_waterfallProgram;
        gl->glUseProgram(program);
        QMatrix4x4 layerPixels;
        layerPixels.ortho(0.0f, static_cast<float>(m_layer.width()), 0.0f, static_cast<float>(m_layer.height()), -1.0f,
                          1.0f);
        gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, program, "uModelViewProjection"), 1, GL_FALSE,
                               layerPixels.constData());
        gl->glUniform1f(glutils::glUniformLocation(gl, program, "uDynamicMin"), dynamicMin);
        gl->glUniform1f(glutils::glUniformLocation(gl, program, "uDynamicMax"), dynamicMax);
        // The same limits as in the plot's projection, half a row included, so that the echoes are
        // placed by the same heights as the grid and the altitude line.
        gl->glUniform1f(glutils::glUniformLocation(gl, program, "uRangeBottom"), rangeBottom);
        gl->glUniform1f(glutils::glUniformLocation(gl, program, "uRangeTop"), rangeTop);
        gl->glUniform1f(glutils::glUniformLocation(gl, program, "uRows"), static_cast<float>(m_layer.height()));
        gl->glUniform1i(glutils::glUniformLocation(gl, program, "uTraceWidth"), std::max(1, m_traceWidth));
        // The number of slots that the scans are filed by, which is not the number of columns in
        // view.
        gl->glUniform1i(glutils::glUniformLocation(gl, program, "uSlots"), AltimetersObjects::WaterfallMk2::kColumns);
        // Palette, scans and slots each get a unit of their own, and each uniform has to name the
        // unit its texture is bound to.
        gl->glActiveTexture(GL_TEXTURE0 + 10);
        gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
        gl->glUniform1i(glutils::glUniformLocation(gl, program, "paletteTexture"), 10);
        gl->glActiveTexture(GL_TEXTURE0 + 12);
        gl->glBindTexture(GL_TEXTURE_2D, m_waterfall.scanTexture());
        gl->glUniform1i(glutils::glUniformLocation(gl, program, "uScans"), 12);
        gl->glActiveTexture(GL_TEXTURE0 + 13);
        gl->glBindTexture(GL_TEXTURE_2D, m_waterfall.slotTexture());
        gl->glUniform1i(glutils::glUniformLocation(gl, program, "uColumns"), 13);
        drawLayerColumns(gl, first, latest);
        // Unit 13 is still the active one here, so this releases the slot texture; units 12 and 10
        // follow.
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0 + 12);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0 + 10);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
        // The target and the viewport are put back together, as the picture's size differs from
        // the view's.
        gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
        gl->glViewport(0, 0, m_width, m_height);
        m_layerColumnsDrawn = latest - first + 1;
    }
    // Recorded even when no column was added. The early return above skips this, so a paint that
    // could not draw does not count its columns as drawn.
    m_layerValid = true;
    m_layerLook = look;
    m_layerLatest = latest;
}

void DeviceAltiRenderer::drawWaterfall(GLContext& gl)
{
    // Nothing is shown until updateWaterfallLayer() has filled the picture at least once.
    if (!m_layerValid || !m_layer.texture() || !m_screenProgram)
        return;
    const std::int32_t latest = m_data.latestSequence();
    // The picture into the plot, the oldest column in view at its left edge (right when flipped).
    QMatrix4x4 pixels;
    pixels.ortho(0.0f, static_cast<float>(m_screen.width()), 0.0f, static_cast<float>(m_screen.height()), -1.0f, 1.0f);
    gl->glUseProgram(m_screenProgram);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_screenProgram, "uModelViewProjection"), 1, GL_FALSE,
                           pixels.constData());
    gl->glActiveTexture(GL_TEXTURE0 + 11);
    gl->glBindTexture(GL_TEXTURE_2D, m_layer.texture());
    gl->glUniform1i(glutils::glUniformLocation(gl, m_screenProgram, "uTexture1"), 11);
    // Runs with the plot's target bound, hence the projection and the size of m_screen and not
    // those of the view.
    m_layer.draw(gl, latest, m_flipHorizontal, m_screen.width(), m_screen.height());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUseProgram(0);
}

void DeviceAltiRenderer::drawLayerColumns(GLContext& gl, std::int32_t first, std::int32_t last)
{
    // A column lies at its place in the ring: the places of one turn of the
    // ring are one quad, told the sequence number of the turn's first place.
    const int n = m_layer.columns();
    const GLint turnAt = glutils::glUniformLocation(gl, m_waterfallProgram, "uTurn");
    // There are no records before sequence 0; the caller has already cleared the places of
    // negative numbers.
    std::int32_t from = std::max(first, 0);
    while (from <= last) {
        // With 300 columns, 450 to 749 take two quads: turn 300 covers places 150 to 299 for 450
        // to 599, then turn 600 covers places 0 to 149 for the rest.
        const std::int32_t turn = from - m_layer.placeOf(from);
        const std::int32_t to = std::min<std::int32_t>(last, turn + n - 1);
        gl->glUniform1i(turnAt, turn);
        m_layer.drawPlaces(gl, m_layer.placeOf(from), m_layer.placeOf(to));
        from = to + 1;
    }
}

void DeviceAltiRenderer::drawGrid(GLContext& gl, const QMatrix4x4& projection)
{
    if (!m_lineProgram)
        return;
    const QRectF box = boundingBox();
    std::vector<float> lines;
    const std::vector<std::int32_t> values = gui::altimeter::rangeLabelValues(m_originMm, m_rangeMm, m_divisions);
    // The first and the last value get no line. Adding to i instead of subtracting from the size
    // keeps an empty list from wrapping below zero.
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        const float y = static_cast<float>(values[i]);
        lines.insert(lines.end(), {static_cast<float>(box.left()), y, static_cast<float>(box.right()) + 1.0f, y});
    }
    // The grid holds 30 lines: the time lines get what the range lines leave.
    const int timeLines = std::min<int>(gui::altimeter::kMaxGridLines - m_divisions,
                                        static_cast<int>(m_timeLabels.labels().size()));
    // The newest labels are at the front, so when lines run short the oldest go without: 8
    // divisions leave 22 of the 30.
    for (int i = 0; i < timeLines; ++i) {
        // The sequence number itself is the column's left edge, the same position that
        // drawLabels() works out in pixels.
        const float x = static_cast<float>(m_timeLabels.labels()[static_cast<std::size_t>(i)]);
        lines.insert(lines.end(), {x, static_cast<float>(m_originMm), x, static_cast<float>(m_rangeMm)});
    }
    if (lines.empty())
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    // drawAltitude() uses this buffer too, so each of them uploads its own points just before it
    // draws.
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(float)), lines.data(), GL_STREAM_DRAW);
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                           projection.constData());
    gl->glUniform4f(glutils::glUniformLocation(gl, m_lineProgram, "uColour"), 0.63f, 0.63f, 0.64f, 1.0f);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Two floats make a vertex, so the count is half the number of floats.
    gl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() / 2));
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
}

void DeviceAltiRenderer::drawAltitude(GLContext& gl, const QMatrix4x4& projection)
{
    if (!m_lineProgram)
        return;
    // Through the strip's upper edge: the clamped heights the area is drawn to.
    const std::vector<float> points = gui::altimeter::altitudeLinePoints(m_data, visibleColumns(), m_rangeMm);
    // With no points to join there is nothing to upload or draw.
    if (points.empty())
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(), GL_STREAM_DRAW);
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                           projection.constData());
    gl->glUniform4f(glutils::glUniformLocation(gl, m_lineProgram, "uColour"), m_plotColour.redF(), m_plotColour.greenF(),
                    m_plotColour.blueF(), 0.9f);
    gl->glLineWidth(m_lineWidth);
    // The point size is not among the functions QOpenGLFunctions offers, so it is looked up in the
    // 2.0 set. On OpenGL ES, or if that set is not available, the pointer stays null and the size
    // is left alone.
    QOpenGLFunctions_2_0* fixed = nullptr;
    if (gl.m_context && !gl.m_context->isOpenGLES())
        fixed = gl.m_context->versionFunctions<QOpenGLFunctions_2_0>();
    if (fixed)
        fixed->glPointSize(3.0f * m_lineWidth);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Points and line use the same vertices; only the way they are joined differs.
    gl->glDrawArrays(m_drawAsPoints ? GL_POINTS : GL_LINE_STRIP, 0, static_cast<GLsizei>(points.size() / 2));
    // Line width and point size stay set in the context, so they are put back before anything else
    // is drawn.
    gl->glLineWidth(1.0f);
    if (fixed)
        fixed->glPointSize(1.0f);
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
}

} // namespace opengl
