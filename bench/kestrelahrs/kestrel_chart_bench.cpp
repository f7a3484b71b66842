// The altimeter-with-attitude unit's altitude chart, in one run: a paint of
// the chart (grid, both traces rebuilt from their histories, labels) with 20
// minutes of history at 10 records a second per channel (12,000 samples
// each), beside drawing the same grid and trace vertices from arrays built
// beforehand with the same program and state. Off-screen context, view
// 1200 x 600; each paint is finished (glFinish). Arguments: paints (default 200).

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/render/DeviceKestrelAHRSRenderer.h"
#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "support/Spread.h"

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 600;
constexpr int kRecordsPerChannel = 20 * 60 * 10;
using Clock = std::chrono::steady_clock;

// Samples are a pure function of channel and index, so each run charts the same curve. Channel A
// swings between 10 and 30 m and B runs 5 m above it, which keeps the traces apart: at i = 50,
// sin(1) gives 28.41 m and 33.41 m. Times step by 100 ms; the last index, 11999, gives 37199900,
// still below the 86400000 ms of a day, so the time never wraps.
VQF::AltimeterDataRecord reading(char channel, int i)
{
    VQF::AltimeterDataRecord r;
    r.channel = channel;
    r.valid = 1;
    r.rangeM = 20.0 + 10.0 * std::sin(i / 50.0) + (channel == 'B' ? 5.0 : 0.0);
    r.altitudeM = r.rangeM;
    r.timeOfDayMs = static_cast<std::uint32_t>(36000000 + i * 100);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before QGuiApplication is constructed, so the help text needs no display platform.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("kestrel_chart_bench [paints]\nThe altitude chart's paint with 20 minutes of both channels,\n"
                    "beside drawing the same vertices from prebuilt arrays; the ratio of the medians.\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument ends up as 10 paints, the
    // floor for any smaller count too.
    const int paints = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    // Created only once the context is current, because its constructor already makes GL calls.
    QOpenGLFramebufferObject fbo(QSize(kWidth, kHeight));
    opengl::ShaderMgr::loadShaders(&context);
    opengl::GLContext gl(&context);
    gl.m_width = kWidth;
    gl.m_height = kHeight;

    auto unit = std::make_shared<gui::DeviceKestrelAHRS>(gui::DeviceCatalogue().findType(gui::DeviceKestrelAHRS::kTypeId));
    unit->getStatus().onSetEnabled(true);
    gui::KESTRELAHRSGUIConfig config = unit->guiConfig();
    config.timeRangeDisplay = 20;
    unit->onSetKestrelAHRSGuiCfg(config);
    opengl::DeviceKestrelAHRSRenderer renderer(unit);
    // Stays bound from here on, so the chart and the reference draw into the same 1200 x 600
    // target.
    fbo.bind();
    renderer.initialiseGL(gl);
    renderer.resizeGL(gl, kWidth, kHeight);
    // The records enter through the unit, while the history is read from the renderer's chart, so
    // the renderer is built on the unit before feeding starts. A and B alternate with equal times.
    for (int i = 0; i < kRecordsPerChannel; ++i) {
        unit->onProcessAltimeterRecord(reading('A', i));
        unit->onProcessAltimeterRecord(reading('B', i));
    }
    std::printf("view %dx%d, %zu + %zu samples\n", kWidth, kHeight, renderer.chart().history('A').size(),
                renderer.chart().history('B').size());

    // Both measurements go through this wrapper, so the clear counts equally in each. Without
    // glFinish the clock could stop while commands are still queued, timing the submission instead
    // of the drawing.
    const auto frame = [&](auto&& draw) {
        const auto t = Clock::now();
        gl->glViewport(0, 0, kWidth, kHeight);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        draw();
        gl->glFinish();
        return bench::secondsSince(t) * 1000.0;
    };

    std::vector<double> chart;
    for (int k = 0; k < paints; ++k)
        chart.push_back(frame([&] { renderer.paintGL(gl); }));

    // The same vertices, built once: the grid and both traces.
    const auto cells = renderer.chart().cells();
    std::vector<float> grid;
    // Two vertices of three floats per line. Rows count from 1 and columns from 0, so the lines on
    // y0 and x1 are left out: 4 rows give lines at 1 to 4 cell heights above y0.
    for (int j = 1; j <= renderer.chart().rows(); ++j)
        grid.insert(grid.end(), {cells.x0, cells.y0 + j * cells.cellH, 0, cells.x1, cells.y0 + j * cells.cellH, 0});
    for (int j = 0; j < renderer.chart().columns(); ++j)
        grid.insert(grid.end(), {cells.x0 + j * cells.cellW, cells.y0, 0, cells.x0 + j * cells.cellW, cells.y1, 0});
    std::vector<std::vector<float>> traces;
    // The points are computed here, outside the timing; only drawing them is measured later.
    for (const char channel : {'A', 'B'}) {
        std::vector<float> xyz;
        for (const QPointF& p : renderer.chart().trace(channel, false, true, 1.0f))
            xyz.insert(xyz.end(), {float(p.x()), float(p.y()), 0.0f});
        traces.push_back(std::move(xyz));
    }
    const GLuint program = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    const int position = opengl::glutils::glAttribLocation(gl, program, "position");
    QMatrix4x4 projection;
    // One unit is one pixel of the viewport, with y growing upwards.
    projection.ortho(0, kWidth, 0, kHeight, -1, 1);
    const auto drawArray = [&](const std::vector<float>& xyz, GLenum mode) {
        // The pointer is an address in client memory, which holds only while no buffer is bound to
        // GL_ARRAY_BUFFER; otherwise it would be taken as an offset into that buffer.
        gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, xyz.data());
        gl->glDrawArrays(mode, 0, GLsizei(xyz.size() / 3));
    };
    std::vector<double> reference;
    for (int k = 0; k < paints; ++k)
        reference.push_back(frame([&] {
            // Must precede the glUniform calls, which act on the program in use.
            gl->glUseProgram(program);
            gl->glEnable(GL_BLEND);
            gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gl->glUniformMatrix4fv(opengl::glutils::glUniformLocation(gl, program, "modelViewMatrix"), 1, GL_FALSE,
                                   QMatrix4x4().constData());
            gl->glUniformMatrix4fv(opengl::glutils::glUniformLocation(gl, program, "projMatrix"), 1, GL_FALSE,
                                   projection.constData());
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl->glEnableVertexAttribArray(GLuint(position));
            gl->glUniform4f(opengl::glutils::glUniformLocation(gl, program, "color"), 0.5f, 0.5f, 0.5f, 0.5f);
            drawArray(grid, GL_LINES);
            for (const auto& trace : traces) {
                gl->glUniform4f(opengl::glutils::glUniformLocation(gl, program, "color"), 1, 0.2f, 0.2f, 1);
                drawArray(trace, GL_LINE_STRIP);
            }
            // Undoes the state set above, so each frame starts from the same point.
            gl->glDisableVertexAttribArray(GLuint(position));
            gl->glDisable(GL_BLEND);
            gl->glUseProgram(0);
        }));
    const auto c = bench::spreadOf(chart);
    const auto r = bench::spreadOf(reference);
    std::printf("chart paint      median %8.3f ms  minimum %8.3f ms\n", c.median, c.minimum);
    std::printf("prebuilt arrays  median %8.3f ms  minimum %8.3f ms\n", r.median, r.minimum);
    // Above 1 the chart's paint is the slower one. The goal is only printed; the exit code stays 0
    // either way.
    std::printf("ratio (medians)  %6.2f   (goal <= 2)\n", c.median / r.median);
    // Called while the context is still current, before the locals are destroyed in reverse order.
    renderer.cleanup(gl);
    return 0;
}
