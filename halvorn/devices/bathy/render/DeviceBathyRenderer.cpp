/*
 * Draws the strip chart with OpenGL and feeds it from the device's signals. Readings go through
 * onProcessBathyDataRec() into m_chart, which answers whether to ask for a repaint; paintGL() then
 * builds the new vertices and draws area, grid, lines, frame and labels in that order.
 * m_paintMutex guards the chart wherever it is changed or painted. initialiseGL() measures the
 * text from which resizeGL() takes margins and divisions, so it has to run first for the layout to
 * fit the font.
 */
#include "devices/bathy/render/DeviceBathyRenderer.h"

#include "devices/bathy/model/DeviceBathy.h"

#include "application/units/AppUnits.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <cmath>

namespace bathy {

namespace {

constexpr int kTopMargin = 20;
constexpr int kLeftMargin = 20;
constexpr float kTextScale = 1.1f;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// glUniform4f writes to the program in use, so `program` must be current when this is called. The
// opacity comes from `alpha`; the colour's own alpha is ignored.
void setColour(opengl::GLContext& gl, unsigned program, const QColor& colour, float alpha)
{
    gl->glUniform4f(gl->glGetUniformLocation(program, "uColour"), float(colour.redF()), float(colour.greenF()),
                    float(colour.blueF()), alpha);
}

} // namespace

DeviceBathyRenderer::DeviceBathyRenderer(std::shared_ptr<gui::DeviceBathy> device, std::function<QDateTime()> utcNow)
    : m_device(std::move(device)), m_chart(std::move(utcNow))
{
    m_text.setFontSize(14);
    // Without a device nothing is connected and the members keep their defaults, so the view shows
    // an empty chart.
    if (!m_device)
        return;
    const devset::DeviceBathySettings& s = m_device->settings();
    m_depthColour = s.depthColour;
    m_seabedColour = s.altitudeColour;
    m_chart.setVerticalRange(s.verticalRangeMm);
    m_showArea = s.showBathyArea;
    m_flipVertical = s.flipVertical;
    m_flipHorizontal = s.flipHorizontal;
    m_utc = s.useUtc;
    // m_device keeps the sender alive, and passing `this` as context ends the connections when the
    // renderer is destroyed.
    gui::DeviceBathy* d = m_device.get();
    connect(d, &gui::DeviceBase::updated, this, &DeviceBathyRenderer::onUpdate);
    connect(d, &gui::DeviceBathy::processBathyDataRec, this, &DeviceBathyRenderer::onProcessBathyDataRec);
    connect(d, &gui::DeviceBathy::setDepthColour, this, [this](QColor c) {
        m_depthColour = c;
        emit update();
    });
    connect(d, &gui::DeviceBathy::setAltitudeColour, this, [this](QColor c) {
        m_seabedColour = c;
        emit update();
    });
    connect(d, &gui::DeviceBathy::setUTCTime, this, [this](bool on) {
        m_utc = on;
        emit update();
    });
    connect(d, &gui::DeviceBathy::setFlipVertical, this, [this](bool on) {
        m_flipVertical = on;
        emit update();
    });
    connect(d, &gui::DeviceBathy::setFlipHorizontal, this, [this](bool on) {
        m_flipHorizontal = on;
        emit update();
    });
    connect(d, &gui::DeviceBathy::setShowBathyArea, this, [this](bool on) {
        m_showArea = on;
        emit update();
    });
    // Unlike the colour and flip handlers this one changes the chart itself, hence the lock.
    connect(d, &gui::DeviceBathy::setVerticalRangeInMm, this, [this](int mm) {
        std::lock_guard<std::mutex> lock(m_paintMutex);
        m_chart.setVerticalRange(mm);
        emit update();
    });
    // Depth labels are converted while painting, so a change of units needs a repaint but no new
    // data.
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DeviceBathyRenderer::onUpdate);
}

DeviceBathyRenderer::~DeviceBathyRenderer() = default;

void DeviceBathyRenderer::onProcessBathyDataRec(VQF::DuskfinBathyRec record)
{
    bool repaint = false;
    {
        std::lock_guard<std::mutex> lock(m_paintMutex);
        BathyStripChart::Offsets offsets;
        if (m_device) {
            // The settings are read anew for each reading, so a changed offset affects later
            // readings only; stored entries keep the values they were computed with.
            const devset::DeviceBathySettings& s = m_device->settings();
            offsets.depthOffsetMm = s.depthVerticalOffset;
            offsets.depthZeroMm = s.depthZeroOffset;
            offsets.altitudeOffsetMm = static_cast<std::int32_t>(s.altimeterVerticalOffset);
        }
        repaint = m_chart.take(record, offsets);
    }
    // take()'s answer is carried out of the locked block, so the mutex is free when update() is
    // emitted.
    if (repaint)
        emit update();
}

void DeviceBathyRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_lineProgram = opengl::ShaderMgr::getProgram(QStringLiteral("scene_line2D"), gl);
    m_areaProgram = opengl::ShaderMgr::getProgram(QStringLiteral("waterfall1"), gl);
    m_text.initialiseGL(gl);
    m_text.setColour(Qt::white);
    float w = 0.0f;
    float h = 0.0f;
    m_text.getWidthAndHeight(QStringLiteral("00:00:00.000"), kTextScale, w, h);
    m_textHeight = static_cast<int>(h + 0.5f);
    // A label takes about 60 percent of its spacing: a text 100 pixels wide gives 166 pixels. The
    // lower limit of 1 matters because updateTimeLabels() divides by this value.
    m_labelSpacing = std::max(1, static_cast<int>(w / 0.6f));
    m_text.getWidthAndHeight(QStringLiteral("100.0m"), kTextScale, w, h);
    // Both margins are rounded up to an even number: a text width of 51 gives 55 and then 56, a
    // text height of 17 gives 27 and then 28.
    m_rightMargin = ((static_cast<int>(w + 0.5f) + 4) + 1) / 2 * 2;
    m_bottomMargin = (m_textHeight + 10 + 1) / 2 * 2;
}

void DeviceBathyRenderer::resizeGL(opengl::GLContext&, int width, int height)
{
    m_width = width;
    m_height = height;
    if (m_device)
        emit m_device->setSize4Display(width < 900);
    const int top = height - kTopMargin;
    const int right = width - m_rightMargin;
    // The rectangle is in OpenGL window coordinates, with y counted up from the bottom. With
    // margins of 60 right and 30 below, an 800 x 600 view gives x 20, y 30, width 720 and height
    // 550. The limits of 1 keep a tiny view from giving an empty or negative plot.
    m_plot = QRect(kLeftMargin, m_bottomMargin, std::max(1, right - kLeftMargin), std::max(1, top - m_bottomMargin));
    std::lock_guard<std::mutex> lock(m_paintMutex);
    m_chart.setDivisions(BathyStripChart::divisionsFor(m_textHeight, m_plot.height()));
    emit update();
}

// `component` is a float index into Vertex: 0 selects x1, y1 (depth) and 2 selects x2, y2
// (seabed). `first` has to be even, so that the strip starts on the data vertex of a pair.
void DeviceBathyRenderer::drawLines(opengl::GLContext& gl, int first, int count, int component, const QColor& colour,
                                    float alpha)
{
    if (count < 2)
        return;
    const auto& v = m_chart.vertices();
    setColour(gl, m_lineProgram, colour, alpha);
    gl->glEnableVertexAttribArray(0);
    // The stride of two vertices skips the second of each pair, so 102 vertices give 51 points.
    // The address is that of client memory, which OpenGL reads as such only while no array buffer
    // is bound.
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(BathyStripChart::Vertex),
                              reinterpret_cast<const float*>(v.data() + first) + component);
    gl->glDrawArrays(GL_LINE_STRIP, 0, (count + 1) / 2);
    gl->glDisableVertexAttribArray(0);
}

QString DeviceBathyRenderer::timeLabel(std::uint32_t sequence) const
{
    const BathyStripChart::Entry* e = m_chart.entry(sequence);
    // A label can outlive its reading's place in the ring; it then has no text.
    if (!e)
        return QString();
    const QDateTime at = m_chart.startTime().addMSecs(e->elapsedMs);
    return (m_utc ? at.toUTC() : at.toLocalTime()).toString(QStringLiteral("hh:mm:ss.zzz"));
}

void DeviceBathyRenderer::paintGL(opengl::GLContext& gl)
{
    if (!m_lineProgram || m_plot.isEmpty())
        return;
    // Held to the end, because the vertices and labels used below are references into the chart.
    std::lock_guard<std::mutex> lock(m_paintMutex);
    // This must come before the vertex ranges are read, since it may wrap the store and move them.
    m_chart.buildVertices();
    m_chart.updateTimeLabels(m_labelSpacing, m_plot.width());
    const float latest = m_chart.count() ? static_cast<float>(m_chart.newest().sequence) : 0.0f;
    const float offset = static_cast<float>(m_chart.verticalOffset());
    const float range = static_cast<float>(m_chart.verticalRange());
    QMatrix4x4 chart;
    // One reading is one pixel wide: with latest at 1000 and a plot of 720 the view spans 280 to
    // 1000.
    const float left = latest - static_cast<float>(m_plot.width());
    // The larger depth is passed as the bottom edge, so depth grows downwards unless flipped.
    // Swapping left and right puts the newest reading at the left.
    chart.ortho(m_flipHorizontal ? latest : left, m_flipHorizontal ? left : latest,
                m_flipVertical ? offset : offset + range, m_flipVertical ? offset + range : offset, -1.0f, 1.0f);

    gl->glViewport(m_plot.x(), m_plot.y(), m_plot.width(), m_plot.height());
    // glClear is limited by the scissor rectangle and not by the viewport; without it the margins
    // would be cleared too.
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(m_plot.x(), m_plot.y(), m_plot.width(), m_plot.height());
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_DEPTH_TEST);
    const auto& v = m_chart.vertices();
    const std::size_t end = m_chart.lastBlockStart() + m_chart.lastBlockLength();
    const std::size_t total = m_chart.verticesInUse();
    // The first run ends at the newest vertex, the second holds what is left from before the last
    // wrap. They are drawn apart because a strip across `end` would join the newest reading to a
    // much older one. The total is never below the end, so the difference cannot wrap.
    const int runs[2][2] = {{0, static_cast<int>(end)}, {static_cast<int>(end), static_cast<int>(total - end)}};
    if (m_showArea && m_areaProgram) {
        gl->glUseProgram(m_areaProgram);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_areaProgram, "uModelViewProjection"), 1, GL_FALSE,
                               chart.constData());
        gl->glUniform3f(gl->glGetUniformLocation(m_areaProgram, "uColour"), float(m_seabedColour.redF()),
                        float(m_seabedColour.greenF()), float(m_seabedColour.blueF()));
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        for (const auto& run : runs) {
            // Four vertices are two readings, the fewest that enclose an area. Skipping also
            // avoids indexing past the store when the first run fills all of it.
            if (run[1] < 4)
                continue;
            // Taken in turn, x2 and y2 go from seabed to lower edge and back, which fills the band
            // below the seabed.
            gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BathyStripChart::Vertex), &v[run[0]].x2);
            gl->glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(BathyStripChart::Vertex), &v[run[0]].shade);
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, run[1]);
        }
        gl->glDisableVertexAttribArray(1);
        gl->glDisableVertexAttribArray(0);
        gl->glDisable(GL_BLEND);
    }
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                           chart.constData());
    // Grid: the inner depth ticks across the whole history, and a line at each time label.
    const int divisions = m_chart.divisions();
    // Whole millimetres, as in the chart's own scrolling step: 100000 / 6 gives 16666.
    const float step = static_cast<float>(m_chart.verticalRange() / std::max(1, divisions));
    std::vector<float> grid;
    for (int i = 1; i < divisions; ++i) {
        const float y = offset + step * static_cast<float>(i);
        grid.insert(grid.end(), {latest, y, latest - float(BathyStripChart::kCapacity), y});
    }
    const auto& labels = m_chart.timeLabels();
    // Depth divisions have first claim on the limit: with 6 of them at most 24 time lines are
    // drawn.
    const std::size_t timeLines =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, BathyStripChart::kGridLines - divisions)), labels.size());
    for (std::size_t i = 0; i < timeLines; ++i) {
        const float x = static_cast<float>(labels[i]);
        grid.insert(grid.end(), {x, offset, x, offset + range});
    }
    setColour(gl, m_lineProgram, Qt::gray, 1.0f);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, grid.data());
    gl->glDrawArrays(GL_LINES, 0, static_cast<int>(grid.size() / 2));
    gl->glDisableVertexAttribArray(0);
    for (const auto& run : runs) {
        drawLines(gl, run[0], run[1], 0, m_depthColour, 0.9f);
        // The filled area already shows the seabed, so its line is drawn only when the area is
        // off.
        if (!m_showArea)
            drawLines(gl, run[0], run[1], 2, m_seabedColour, 0.9f);
    }
    // Frame and labels lie partly outside the plot, so clipping ends here and the viewport returns
    // to the whole view.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glViewport(0, 0, m_width, m_height);

    // The frame and the labels around the plot.
    QMatrix4x4 screen;
    screen.ortho(0.0f, float(m_width), 0.0f, float(m_height), -1.0f, 1.0f);
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_lineProgram, "uModelViewProjection"), 1, GL_FALSE,
                           screen.constData());
    // With y counted upwards, QRect's bottom() is the upper edge on screen. The added 1 makes up
    // for bottom() and right() naming the last pixel inside.
    const float frame[] = {float(m_plot.left()), float(m_plot.bottom() + 1), float(m_plot.left()),
                           float(m_plot.top()),  float(m_plot.right() + 1),  float(m_plot.top()),
                           float(m_plot.right() + 1), float(m_plot.bottom() + 1)};
    setColour(gl, m_lineProgram, Qt::gray, 1.0f);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, frame);
    gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);
    const float plotBottom = float(m_plot.y());
    const float scale = float(m_plot.height()) / range;
    for (int i = 0; i <= divisions; ++i) {
        // The last tick is the range itself, because the rounded steps fall short: 6 x 16666 is
        // 99996, not 100000.
        const float tick = i < divisions ? offset + step * float(i) : offset + range;
        // For a plot at y 30, 550 high, with range 100000, the tick 25000 above the offset lands
        // at 30 + 75000 x 0.0055 = 442.5, or at 167.5 when flipped.
        const float y = m_flipVertical ? plotBottom + (tick - offset) * scale
                                       : plotBottom + (offset + range - tick) * scale;
        const QString text = QStringLiteral("%1%2")
                                 .arg(gui::AppUnits::toDisplay(1, tick / 1000.0), 0, 'f', 1)
                                 .arg(gui::AppUnits::unitSuffix(1));
        m_text.draw2D(gl, text, QPointF((m_plot.x() + m_plot.width() + m_width) / 2.0, y), kCentred, kTextScale);
    }
    const float right = float(m_plot.x() + m_plot.width());
    for (const std::uint32_t sequence : labels) {
        // At one pixel a reading, the sequence difference is the distance from the newest edge,
        // which puts the text under its grid line.
        const float back = float(m_chart.newest().sequence - sequence);
        const float x = m_flipHorizontal ? float(m_plot.x()) + back : right - back;
        m_text.draw2D(gl, timeLabel(sequence), QPointF(x, m_bottomMargin / 2.0), kCentred, kTextScale);
    }
}

void DeviceBathyRenderer::cleanup(opengl::GLContext& gl)
{
    m_text.cleanup(gl);
    // With the line program at 0, paintGL() returns at once until initialiseGL() has run again.
    m_lineProgram = 0;
    m_areaProgram = 0;
}

} // namespace bathy
