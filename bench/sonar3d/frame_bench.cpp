// One 3-D sonar frame at 1920 x 1080 (100,000 raw points), in one run:
//  - the frame as drawn, reading depth back only when a pick asks (here
//    never), and the frame with a one-pixel pick read;
//  - the frame with the whole depth buffer read back (8.3 MB of floats), as
//    a renderer that stores every frame for picking would;
//  - beside the reference: a colour-only frame (clear and one textured quad
//    over the view) plus memcpy of 8.3 MB.
// Off-screen context; each frame is finished (glFinish). Run under an X
// server (xvfb-run). Arguments: frames per case (default 60).

#include "framework/base/DeviceCatalogue.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/render/Device3DSonarRenderer.h"
#include "devices/sonar3d/render/LocalFrame.h"
#include "devices/sonar3d/render/TexturedQuad.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "support/Spread.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kPoints = 100000;
using Clock = std::chrono::steady_clock;

// Runs one untimed call, then times the next calls one by one in milliseconds and returns their
// spread. The callback must itself end with glFinish, because GL calls may return before the GPU
// has done the work. Without it the clock would measure little more than queueing.
bench::Spread timeFrames(int frames, const std::function<void()>& frame)
{
    std::vector<double> ms;
    frame(); // warm-up: first uploads
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        ms.push_back(bench::secondsSince(start) * 1e3);
    }
    return bench::spreadOf(ms);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // The context must be current before any GL call below, so this check comes ahead of the
    // shader loading, the framebuffer object and the renderer's initialiseGL.
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    opengl::ShaderMgr::loadShaders(&context);
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject target(kWidth, kHeight, format);
    opengl::GLContext gl(&context);
    // No widget is involved here, so the size is set by hand. It matches the off-screen target and
    // the viewport that the frames use.
    gl.m_width = kWidth;
    gl.m_height = kHeight;
    auto& f = *context.extraFunctions();

    auto sonar = std::make_shared<gui::Device3DSonar>(gui::DeviceCatalogue().findType(gui::Device3DSonar::kTypeId));
    sonar->settings().pointDisplayType = 0;
    sonar3d::Device3DSonarRenderer renderer(sonar, nullptr);
    renderer.initialiseGL(gl);
    auto chunk = renderer.addPointCloudChunk(sonar->origin().xyz(), kPoints);
    const sonar3d::LocalFrame local = sonar3d::LocalFrame::at(sonar->origin().position());
    // The fixed seed gives the same point cloud on every run, so times from two builds compare
    // like with like.
    std::mt19937 random(75);
    std::uniform_real_distribution<double> across(-3.0, 3.0), ahead(1.0, 20.0);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<sonar3d::GpuPoint> points;
    for (std::size_t i = 0; i < kPoints; ++i) {
        // Points are drawn in the sonar's local frame, within 3 either side on two axes and 1 to
        // 20 along the third, and then converted.
        const app::Vec3 p = local.toEarthCentred({across(random), across(random), ahead(random)});
        points.push_back({float(p.x), float(p.y), float(p.z), value(random)});
    }
    chunk->ring.append(points.data(), points.size());

    // Target and viewport are set again for each frame because other code changes the binding. The
    // whole-depth case, for example, leaves the renderer's own framebuffer bound when it ends.
    auto frame = [&] {
        target.bind();
        f.glViewport(0, 0, kWidth, kHeight);
        renderer.paintGL(gl);
    };
    // One float per pixel: 1920 x 1080 x 4 bytes = 8,294,400 bytes, the 8.3 MB of the report. It
    // is allocated once, outside the timed calls.
    std::vector<float> depth(std::size_t(kWidth) * kHeight);
    const bench::Spread plain = timeFrames(frames, [&] {
        frame();
        f.glFinish();
    });
    const bench::Spread onePixel = timeFrames(frames, [&] {
        frame();
        float d = 1.0f;
        // Reads the centre pixel, (960, 540). The value is not used, as only the cost of the read
        // matters.
        renderer.frameTarget().readDepth(f, kWidth / 2, kHeight / 2, d);
        f.glFinish();
    });
    const bench::Spread wholeDepth = timeFrames(frames, [&] {
        frame();
        // Depth comes from the renderer's own framebuffer, not from target, so that one has to be
        // bound before the read.
        f.glBindFramebuffer(GL_FRAMEBUFFER, renderer.frameTarget().framebuffer());
        f.glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        f.glFinish();
    });

    sonar3d::TexturedQuad quad;
    quad.initialise(f, opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl));
    // Both buffers are the size of the depth read and are written here when constructed, so the
    // timed memcpy does not pay for the first touch of their memory.
    std::vector<char> from(depth.size() * sizeof(float), 1), to(from.size());
    const bench::Spread reference = timeFrames(frames, [&] {
        target.bind();
        f.glViewport(0, 0, kWidth, kHeight);
        f.glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The quad samples the colour texture left by the renderer's earlier frames, so this case
        // has to run after them and before renderer.cleanup.
        quad.draw(f, renderer.frameTarget().colourTexture(), QRectF(0, 0, kWidth, kHeight),
                  QRectF(0, 0, kWidth, kHeight));
        f.glFinish();
        std::memcpy(to.data(), from.data(), from.size());
    });
    // GL objects are released while the context is still current. The shaders go last, since the
    // quad and the renderer were set up while they were loaded.
    quad.release(f);
    renderer.cleanup(gl);
    opengl::ShaderMgr::cleanup(&context);

    std::printf("3-D sonar frame 1920 x 1080, %zu raw points, %d frames per case (median / best ms)\n", kPoints,
                frames);
    std::printf("frame, depth read only on a pick:  %7.2f / %7.2f\n", plain.median, plain.minimum);
    std::printf("frame with a one-pixel pick read:  %7.2f / %7.2f\n", onePixel.median, onePixel.minimum);
    std::printf("frame with the whole depth read:   %7.2f / %7.2f\n", wholeDepth.median, wholeDepth.minimum);
    std::printf("colour-only frame + memcpy 8.3 MB: %7.2f / %7.2f (%d bytes)\n", reference.median, reference.minimum,
                int(to.size()));
    // A ratio of 2.00 means that the case takes twice as long as the reference, for example 6 ms
    // against 3 ms.
    std::printf("ratios to the reference (median): %.2f, %.2f, %.2f\n", plain.median / reference.median,
                onePixel.median / reference.median, wholeDepth.median / reference.median);
    return 0;
}
