// The compass's 3-D measurement view, in one run: a paint of the view as the
// panel shows it (the sensor's 20,480-face sphere, arrows and ring drawn into
// the shadow map, then lit with shadows over the textured ground), with the
// sensor turning between paints and standing still (its shadow map kept), beside the
// reference of the same sphere drawn once, filled, with a plain one-colour
// program. Off-screen context and target of the panel view's size; each
// paint is finished (glFinish). Run under an X server (xvfb-run) to get the
// software rasteriser the test machines have. Arguments: paints (default 200).

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/render/Compass3DRenderer.h"
#include "opengl/render/GLContext.h"
#include "opengl/scene/Icosphere.h"
#include "opengl/shaders/ShaderMgr.h"

#include "support/Spread.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
using Clock = std::chrono::steady_clock;

bench::Spread timePaints(int paints, opengl::GLContext& gl, const std::function<void()>& paint)
{
    std::vector<double> ms;
    paint();   // first uploads
    gl->glFinish();
    for (int i = 0; i < paints; ++i) {
        const auto start = Clock::now();
        paint();
        gl->glFinish();
        ms.push_back(bench::secondsSince(start) * 1e3);
    }
    return bench::spreadOf(ms);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("compass_frame_bench [paints]\nThe compass's lit 3-D view with its shadow pass beside one\n"
                    "plain pass of the same sphere; the paint against the 16.7 ms frame.\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    const int paints = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
    opengl::ShaderMgr::loadShaders(&context);
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject target(kWidth, kHeight, format);
    opengl::GLContext gl(&context);
    gl.m_width = kWidth;
    gl.m_height = kHeight;

    auto compass = std::make_shared<gui::DeviceCompass>(gui::DeviceCatalogue().findType(gui::TypeCompass));
    opengl::Compass3DRenderer renderer(nullptr, compass);
    renderer.initialiseGL(gl);
    renderer.resizeGL(gl, kWidth, kHeight);
    // Making the shadow map leaves its own framebuffer unbound, so the target is bound after.
    target.bind();
    VQF::CompassDataRecord attitude{};
    attitude.heading = 30.0;
    attitude.pitch = 10.0;
    attitude.roll = -5.0;
    renderer.onProcessCompassRecord(attitude);
    // A sensor that turns between paints has its shadow map drawn again each time.
    double heading = 30.0;
    const bench::Spread turning = timePaints(paints, gl, [&] {
        heading = heading >= 359.0 ? 0.0 : heading + 1.0;
        attitude.heading = heading;
        renderer.onProcessCompassRecord(attitude);
        renderer.paintGL(gl);
    });
    attitude.heading = 30.0;
    renderer.onProcessCompassRecord(attitude);
    const bench::Spread view = timePaints(paints, gl, [&] { renderer.paintGL(gl); });
    // What was timed drew the scene: the sensor and the ground cover much of the view.
    const QImage drawn = target.toImage();
    drawn.save(QStringLiteral("compass-frame-bench.png"));
    const QColor background = QColor::fromRgbF(0.027, 0.149, 0.231);
    int covered = 0;
    for (int y = 0; y < drawn.height(); y += 4)
        for (int x = 0; x < drawn.width(); x += 4) {
            const QColor c(drawn.pixel(x, y));
            covered += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                           std::abs(c.blue() - background.blue()) > 30;
        }
    const double coveredShare = double(covered) / double((drawn.width() / 4) * (drawn.height() / 4));
    std::printf("scene covers %.0f%% of the view\n", 100.0 * coveredShare);
    if (coveredShare < 0.2 || coveredShare > 0.98) {
        std::fprintf(stderr, "the view was not drawn\n");
        return 2;
    }

    // The reference: the same sphere, one filled pass with a one-colour program.
    opengl::Icosphere sphere(gl, 5);
    const GLuint program = opengl::ShaderMgr::getProgram(QStringLiteral("scene_wireframe"), gl);
    QMatrix4x4 projection;
    projection.perspective(45.0f, float(kWidth) / float(kHeight), 0.1f, 100.0f);
    QMatrix4x4 look;
    look.lookAt(renderer.orbit().eye(), QVector3D(), QVector3D(0.0f, 1.0f, 0.0f));
    const QMatrix4x4 model = renderer.objectModel();
    const bench::Spread plain = timePaints(paints, gl, [&] {
        gl->glViewport(0, 0, kWidth, kHeight);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glClearColor(0.027f, 0.149f, 0.231f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glUseProgram(program);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "model"), 1, GL_FALSE, model.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "view"), 1, GL_FALSE, look.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "projection"), 1, GL_FALSE, projection.constData());
        gl->glUniform4f(gl->glGetUniformLocation(program, "colour"), 0.9f, 0.9f, 0.85f, 1.0f);
        sphere.draw(gl, GL_FALSE);
        gl->glUseProgram(0);
        gl->glDisable(GL_DEPTH_TEST);
    });

    std::printf("view %dx%d, sphere of %zu faces\n", kWidth, kHeight, std::size_t(20480));
    std::printf("lit view, turning     median %8.3f ms  minimum %8.3f ms  (shadow map drawn each paint)\n",
                turning.median, turning.minimum);
    std::printf("lit view, still       median %8.3f ms  minimum %8.3f ms  (shadow map kept)\n", view.median,
                view.minimum);
    std::printf("sphere, one pass      median %8.3f ms  minimum %8.3f ms\n", plain.median, plain.minimum);
    std::printf("ratio (medians)       %6.2f turning, %.2f still\n", turning.median / plain.median,
                view.median / plain.median);
    std::printf("frame budget          %6.1f ms: the lit view takes %.0f%% of it\n", kFrameBudgetMs,
                100.0 * turning.median / kFrameBudgetMs);
    sphere.cleanup(gl);
    renderer.cleanup(gl);
    target.release();
    return turning.median <= kFrameBudgetMs ? 0 : 3;
}
