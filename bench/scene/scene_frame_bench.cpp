// One frame of the 3-D scene at 1920 x 1080 as its view paints it: the scene
// renderer with its sky, seafloor and sea, and one imaging-sonar fan placed
// in the scene (the sonar's scene renderer over the sonar image renderer),
// seen through the free camera from 10 m above the sea behind the sonar, and
// from 10 m below the surface. Beside it, in the same context and run, the
// reference: one textured quad of the same size (the frame itself, as a
// texture). Each paint is finished (glFinish). The frame from above is also
// drawn with one layer at a time, so that where the time goes is printed,
// with the seafloor indices sent per frame. Both frames are also drawn with
// every cell of the planes' visible tiles sent, as before the cell blocks
// were culled, and the pixels of the two are compared. The bench checks
// that the frame it times drew: the sea, the sky and the fan show in the
// pixels.
// Run under an X server (xvfb-run). Arguments: frames per case (default 40),
// then optionally the view's width and height.

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/scene/render/Ocean.h"
#include "devices/scene/render/Seafloor.h"
#include "devices/scene/render/Skybox.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/chart/LumoraChartImage.h"
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"

#include "opengl/shaders/ShaderMgr.h"
#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/widget/RefreshTick.h"

#include "application/geodesy/GeoPosition.h"

#include "support/Spread.h"

#include "LumoraFixtures.h"

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

int kWidth = 1920;
int kHeight = 1080;
constexpr double kGoal = 6.0;
constexpr double kRange = 40.0;
constexpr double kHalfAperture = 65.0;
constexpr double kMetresPerDegree = 111320.0;
const app::CLatLong kSonar(57.1, -2.1, 0.0);
const QColor kClear(20, 200, 20);
using Clock = std::chrono::steady_clock;

// The sonar model as the image renderer reads it: one frame of speckle, the
// device's default display settings.
class BenchFanSource : public opengl::LumoraFanSource {
public:
    explicit BenchFanSource(const CTgtImg* frame) : m_frame(frame) {}
    bool fanEnabled() const override { return true; }
    const CTgtImg* frameToShow() const override { return m_frame; }
    std::uint64_t frameSerial() const override { return 1; }
    QString palette() const override { return QStringLiteral("Sonar"); }
    int fanResolution() const override { return 8; }
    double rendererValue() const override { return 0.0; }
    bool pingBroadcast() const override { return false; }
    bool gainAssist() const override { return false; }
    bool acousticZoomEnabled() const override { return false; }
    bool dynamicRangeEnabled() const override { return false; }
    unsigned dynamicLowerBound(unsigned) override { return 0; }
    unsigned dynamicUpperBound(float) override { return 255; }
    double range() const override { return kRange; }
    double startAngle() const override { return kHalfAperture; }
    double endAngle() const override { return -kHalfAperture; }
    QPointF origin() const override { return QPointF(); }
    double mountingRotation() const override { return 0.0; }
    bool drawInvertX() const override { return false; }
    void setScreenLockPixels(unsigned) override {}
    bool drawGrid() const override { return true; }
    bool drawLabels() const override { return false; }
    QString displayName() const override { return QString(); }
    unsigned deviceId() const override { return 1; }
    bool isSlaveHead() const override { return false; }
    int groupPosition() const override { return 0; }
    double fovMin() const override { return -kHalfAperture; }
    double fovMax() const override { return kHalfAperture; }
    bool minifiedMode() const override { return false; }

private:
    const CTgtImg* m_frame;
};

bench::Spread timeFrames(int frames, opengl::GLContext& gl, const std::function<void()>& frame)
{
    std::vector<double> ms;
    frame(); // first uploads
    gl->glFinish();
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        gl->glFinish();
        ms.push_back(bench::secondsSince(start) * 1e3);
    }
    return bench::spreadOf(ms);
}

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The share of sampled pixels that differ from the clear colour.
double coveredShare(const QImage& image)
{
    int covered = 0, samples = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8, ++samples)
            covered += colourDistance(image.pixelColor(x, y), kClear) > 30;
    return double(covered) / double(samples);
}

// Where a point of the fan (metres ahead of the sonar) lands in the image.
QPoint pixelOf(opengl::DeviceSceneRenderer& scene, const opengl::DeviceLumoraSceneRenderer& fan, float ahead)
{
    QMatrix4x4 view, projection;
    scene.currentCamera()->matrices(view, projection, QSize(kWidth, kHeight));
    const QVector4D clip = projection * view * fan.modelMatrix() * QVector4D(0.0f, ahead, 0.0f, 1.0f);
    const QVector3D ndc = clip.toVector3DAffine();
    return QPoint(int((ndc.x() + 1.0f) * 0.5f * kWidth), int((1.0f - ndc.y()) * 0.5f * kHeight));
}

// The largest difference of one channel between two frames, and how many
// pixels differ at all.
struct Difference {
    int largest = 0;
    long long pixels = 0;
};

Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width(); ++i) {
            int here = 0;
            for (int c = 0; c < 4; ++c)
                here = std::max(here, std::abs(int(p[4 * i + c]) - int(q[4 * i + c])));
            d.largest = std::max(d.largest, here);
            d.pixels += here > 0;
        }
    }
    return d;
}

struct Layers {
    bool sky, seafloor, water;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
    // Another view size (width height) shows what does not grow with the pixels.
    if (argc > 3) {
        kWidth = std::max(64, std::atoi(argv[2]));
        kHeight = std::max(64, std::atoi(argv[3]));
    }
    opengl::test::OffscreenGL offscreen(QSize(kWidth, kHeight));
    if (!offscreen.valid()) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    opengl::GLContext& gl = offscreen.gl();
    gl.m_appPalette.setColor(QPalette::Window, kClear);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)));

    auto scene = std::make_shared<gui::DeviceScene>(gui::DeviceCatalogue().findType(gui::DeviceScene::kTypeId));
    opengl::RefreshTick tick;
    double now = 0.0;
    opengl::DeviceSceneRenderer::Options options;
    options.tick = &tick;
    options.clock = [&now] { return now; };
    opengl::DeviceSceneRenderer renderer(nullptr, scene, options);
    renderer.initialiseGL(gl);
    if (renderer.skybox().facesLoaded() != 6 || renderer.ocean().normalMapCount() != 2 ||
        !renderer.seafloor().hasNormalMap()) {
        std::fprintf(stderr, "the scene's images are missing beside the bench\n");
        return 2;
    }

    // The sonar: a frame of speckle, 256 beams by 500 ranges out to 40 m.
    CTgtImg image = opengl::test::makeFrame(256, kHalfAperture, kRange, 500);
    std::mt19937 random(75);
    std::uniform_int_distribution<int> speckle(40, 255);
    for (std::uint8_t& p : image.m_pixels)
        p = std::uint8_t(speckle(random));
    auto place = std::make_shared<opengl::test::FakeLumoraSource>();
    place->image = image;
    place->rangeMetres = kRange;
    place->apertureStart = kHalfAperture;
    place->apertureEnd = -kHalfAperture;
    auto fan = std::make_shared<opengl::DeviceLumoraSceneRenderer>(
        nullptr, place, std::make_unique<opengl::LumoraChartImage>(std::make_shared<BenchFanSource>(&image)),
        [](double) { return 10.0; });
    VQF::GpsDataRecord fix;
    fix.latitudeDeg = kSonar.latitude();
    fix.longitudeDeg = kSonar.longitude();
    fix.heightM = 0.0;
    fix.flags = VQF::GpsDataRecord::PositionValid;
    fan->onProcessGPSRec(fix);

    const auto lookFrom = [&](double south, double height, float pitch) {
        renderer.freeCamera()->setPosition(
            app::CLatLong(kSonar.latitude() - south / kMetresPerDegree, kSonar.longitude(), height));
        renderer.freeCamera()->reset();
        renderer.freeCamera()->turn(0.0f, pitch);
    };
    const auto show = [&](Layers layers) {
        scene->settings().showSkybox = layers.sky;
        scene->settings().showSeafloor = layers.seafloor;
        scene->settings().showWater = layers.water;
    };
    const auto paint = [&] {
        offscreen.begin(kClear);
        renderer.paintGL(gl);
        now += 1.0 / 60.0;
    };
    // The frame as it was, every cell of the visible tiles sent, beside the
    // same frame culled: timed, and compared with the sea at the same time.
    struct Compared {
        bench::Spread all, culled;
        long long allIndices = 0, culledIndices = 0, allSea = 0, culledSea = 0;
        Difference difference;
    };
    const auto compare = [&] {
        Compared c;
        renderer.setCellCulling(false);
        c.all = timeFrames(frames, gl, paint);
        c.allIndices = renderer.seafloor().indicesDrawn();
        c.allSea = renderer.ocean().indicesDrawn();
        const double then = now;
        paint();
        const QImage before = offscreen.read();
        renderer.setCellCulling(true);
        c.culled = timeFrames(frames, gl, paint);
        c.culledIndices = renderer.seafloor().indicesDrawn();
        c.culledSea = renderer.ocean().indicesDrawn();
        now = then;
        paint();
        c.difference = differenceOf(before, offscreen.read());
        return c;
    };

    // From above, behind the sonar, looking down at its fan. Before the
    // fan joins, then with it: the frame timed is the one that drew it.
    lookFrom(25.0, 10.0, -25.0f);
    show({true, true, true});
    paint();
    const QImage without = offscreen.read();
    renderer.addSceneRenderer(fan);
    const Compared aboveCompared = compare();
    const bench::Spread above = timeFrames(frames, gl, paint);
    const long long aboveIndices = renderer.seafloor().indicesDrawn();
    const int aboveSeafloorTiles = renderer.seafloor().tilesDrawn();
    const int aboveOceanTiles = renderer.ocean().tilesDrawn();
    const QImage drawn = offscreen.read();
    drawn.save(QStringLiteral("scene-frame-bench.png"));
    const QPoint fanCentre = pixelOf(renderer, *fan, float(kRange / 2));
    const int fanChange = colourDistance(drawn.pixelColor(fanCentre), without.pixelColor(fanCentre));
    const QColor top = drawn.pixelColor(kWidth / 2, 4);
    const QColor belowHorizon = drawn.pixelColor(kWidth / 10, kHeight - 4);
    std::printf("view covered %.0f%%; fan centre (%d, %d) changed by %d; sky %s; sea %s\n",
                100.0 * coveredShare(drawn), fanCentre.x(), fanCentre.y(), fanChange, qPrintable(top.name()),
                qPrintable(belowHorizon.name()));
    if (coveredShare(drawn) < 0.98 || fanChange < 30 || colourDistance(top, belowHorizon) < 30) {
        std::fprintf(stderr, "the scene was not drawn\n");
        return 3;
    }

    // Where the time goes: each layer alone (the clear included in each).
    struct Pass {
        const char* name;
        Layers layers;
        bool withFan;
        bench::Spread spread;
    };
    std::vector<Pass> passes{{"clear only", {false, false, false}, false, {}},
                             {"sky", {true, false, false}, false, {}},
                             {"seafloor", {false, true, false}, false, {}},
                             {"sea", {false, false, true}, false, {}},
                             {"sonar fan", {false, false, false}, true, {}}};
    renderer.removeSceneRenderer(nullptr);
    bool fanIn = false;
    for (Pass& pass : passes) {
        show(pass.layers);
        if (pass.withFan != fanIn) {
            if (pass.withFan)
                renderer.addSceneRenderer(fan);
            else
                renderer.removeSceneRenderer(nullptr);
            fanIn = pass.withFan;
        }
        pass.spread = timeFrames(frames, gl, paint);
    }
    if (!fanIn)
        renderer.addSceneRenderer(fan);

    // From 10 m under the surface, level: the seafloor near, the surface above.
    show({true, true, true});
    lookFrom(25.0, -10.0, 0.0f);
    const Compared belowCompared = compare();
    const bench::Spread below = timeFrames(frames, gl, paint);
    const long long belowIndices = renderer.seafloor().indicesDrawn();
    const int belowSeafloorTiles = renderer.seafloor().tilesDrawn();
    const int belowOceanTiles = renderer.ocean().tilesDrawn();
    offscreen.read().save(QStringLiteral("scene-frame-bench-below.png"));

    // The reference: one textured quad over the whole view, the frame as its texture.
    // Opaque: the quad's program drops texels of no alpha, and the frame's alpha is what blending left.
    const QImage texture = drawn.convertToFormat(QImage::Format_RGBX8888);
    GLuint textureId = 0;
    gl->glGenTextures(1, &textureId);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, textureId);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.constBits());
    const GLuint program = opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    // The image's rows run top down: v = 0 is the top of the view.
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 0, 0, 1, -1, 0, 1, 1, 1, 1, 0, 1, 0};
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    const bench::Spread reference = timeFrames(frames, gl, [&] {
        offscreen.begin(kClear);
        const QMatrix4x4 identity;
        gl->glDisable(GL_DEPTH_TEST);
        gl->glDisable(GL_BLEND);
        gl->glUseProgram(program);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "projMatrix"), 1, GL_FALSE, identity.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "modelViewMatrix"), 1, GL_FALSE,
                               identity.constData());
        gl->glUniform4f(gl->glGetUniformLocation(program, "colour"), 1, 1, 1, 1);
        gl->glUniform1i(gl->glGetUniformLocation(program, "tex"), 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, textureId);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const GLint position = gl->glGetAttribLocation(program, "position");
        const GLint texCoord = gl->glGetAttribLocation(program, "texCoord");
        gl->glEnableVertexAttribArray(GLuint(position));
        gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        gl->glEnableVertexAttribArray(GLuint(texCoord));
        gl->glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl->glDisableVertexAttribArray(GLuint(position));
        gl->glDisableVertexAttribArray(GLuint(texCoord));
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glUseProgram(0);
    });
    // The quad showed the frame: its pixels are the scene's.
    const QImage copied = offscreen.read();
    const int copyError = colourDistance(copied.pixelColor(fanCentre), drawn.pixelColor(fanCentre)) +
                          colourDistance(copied.pixelColor(kWidth / 2, 4), top);
    gl->glDeleteBuffers(1, &buffer);
    gl->glDeleteTextures(1, &textureId);
    renderer.cleanup(gl);
    if (!program || copyError > 12) {
        copied.save(QStringLiteral("scene-frame-bench-reference.png"));
        std::fprintf(stderr, "the reference quad did not draw (error %d)\n", copyError);
        return 4;
    }

    std::printf("scene frame %d x %d, %d frames per case (median / best ms)\n", kWidth, kHeight, frames);
    std::printf("full frame from 10 m above:  %8.2f / %8.2f  seafloor %d tiles, %lld indices; sea %d tiles\n",
                above.median, above.minimum, aboveSeafloorTiles, aboveIndices, aboveOceanTiles);
    std::printf("full frame from 10 m below:  %8.2f / %8.2f  seafloor %d tiles, %lld indices; sea %d tiles\n",
                below.median, below.minimum, belowSeafloorTiles, belowIndices, belowOceanTiles);
    for (const auto& [name, c] : {std::pair<const char*, const Compared&>{"above", aboveCompared},
                                  std::pair<const char*, const Compared&>{"below", belowCompared}}) {
        std::printf("from %s, every cell sent: %8.2f / %8.2f  seafloor %lld, sea %lld indices\n", name,
                    c.all.median, c.all.minimum, c.allIndices, c.allSea);
        std::printf("from %s, blocks culled:   %8.2f / %8.2f  seafloor %lld, sea %lld indices; "
                    "pixels differing %lld, by at most %d\n",
                    name, c.culled.median, c.culled.minimum, c.culledIndices, c.culledSea, c.difference.pixels,
                    c.difference.largest);
    }
    for (const Pass& pass : passes)
        std::printf("  from above, %-14s %8.2f / %8.2f\n", pass.name, pass.spread.median, pass.spread.minimum);
    std::printf("one textured quad %dx%d:    %8.2f / %8.2f\n", kWidth, kHeight, reference.median, reference.minimum);
    const double ratioAbove = above.median / reference.median;
    const double ratioBelow = below.median / reference.median;
    std::printf("ratios to the quad (median): above %.2f, below %.2f (goal <= %.0f); every cell sent: above %.2f, "
                "below %.2f\n",
                ratioAbove, ratioBelow, kGoal, aboveCompared.all.median / reference.median,
                belowCompared.all.median / reference.median);
    return 0;
}
