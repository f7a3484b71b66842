// Time per frame of a full-screen OpenGL view (1920 x 1080) drawing an
// imaging-sonar fan with the program's sonar image renderer (LumoraRenderer),
// beside the same view drawing one textured quad, in the same run.
//
// The fan is a frame of speckle (a different one each time) shown at 20 new
// frames per second while the view paints as fast as it can: the renderer
// uploads each new frame once and only draws in between. It is also drawn
// with a new frame on every paint (the worst case), and the upload of a new
// frame is timed on its own (finished with glFinish before and after).
// The quad uses the same program, palette and texture size but uploads
// nothing. Each frame is finished (glFinish) before the next, so the times
// are drawing time and not queueing. Both cases share the view's composition
// into the window, so the quad and the fan are also drawn into a framebuffer
// object of the view's size and timed alone: the fan's own cost. After each
// case the fan's texture is read back and checked against the frame last
// handed to the renderer, texel for texel. Run with --help for the
// arguments.

#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "support/Rounds.h"
#include "support/Spread.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kDistinctFrames = 8;    // cycled, so that every upload carries new bytes
constexpr double kApertureDeg = 130.0;
constexpr float kRange = 50.0f;
constexpr double kFramePeriod = 1.0 / 20.0;   // the sonar's frame rate

enum class Drawing { Quad, FanAt20, FanEveryPaint, QuadOffscreen, FanOffscreen };

bool offscreen(Drawing d) { return d == Drawing::QuadOffscreen || d == Drawing::FanOffscreen; }

// The model as the renderer reads it: a frame of speckle that changes when
// the bench says so, the device's default settings otherwise.
class BenchSource : public opengl::LumoraFanSource {
public:
    bool fanEnabled() const override { return true; }
    const CTgtImg* frameToShow() const override { return m_frame; }
    std::uint64_t frameSerial() const override { return m_serial; }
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
    double startAngle() const override { return kApertureDeg / 2; }
    double endAngle() const override { return -kApertureDeg / 2; }
    QPointF origin() const override { return QPointF(); }
    double mountingRotation() const override { return 0.0; }
    bool drawInvertX() const override { return false; }
    void setScreenLockPixels(unsigned) override {}
    bool drawGrid() const override { return false; }
    bool drawLabels() const override { return false; }
    QString displayName() const override { return QString(); }
    unsigned deviceId() const override { return 0; }
    bool isSlaveHead() const override { return false; }
    int groupPosition() const override { return 0; }
    double fovMin() const override { return -kApertureDeg / 2; }
    double fovMax() const override { return kApertureDeg / 2; }
    bool minifiedMode() const override { return false; }

    void show(const CTgtImg* frame)
    {
        m_frame = frame;
        ++m_serial;
    }

private:
    const CTgtImg* m_frame = nullptr;
    std::uint64_t m_serial = 0;
};

class FanRenderer : public opengl::GLRendererBase {
public:
    FanRenderer(int beams, int rows) : m_beams(beams), m_rows(rows) {}

    void setDrawing(Drawing drawing) { m_drawing = drawing; }
    std::size_t fanVertices() const { return m_image.fanState().vertices.size() / 5; }
    std::size_t drawnVertices() const { return m_image.fanState().drawnIndices.size(); }
    const std::vector<double>& uploadTimes() const { return m_uploadTimes; }

    void initialiseGL(opengl::GLContext& gl) override
    {
        m_image.initialise(gl);
        m_program = opengl::ShaderMgr::getProgram("default_sonar", gl);
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_texCoord = gl->glGetAttribLocation(m_program, "texCoord");
        makeFrames();
        const float half = kRange * static_cast<float>(std::sin(kApertureDeg / 2 * M_PI / 180.0));
        m_quad = {-half, 0, 0, 0, 0, half, 0, 0, 1, 0, -half, kRange, 0, 0, 1, half, kRange, 0, 1, 1};
        gl->glGenBuffers(1, &m_quadVertices);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_quadVertices);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_quad.size() * 4), m_quad.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

        // The quad's palette on unit 0, 256 x 1 RGB, nearest; its texture on unit 1.
        const auto& palette = gl.m_palettes.getPalette(QStringLiteral("Sonar"));
        gl->glGenTextures(1, &m_palette);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_palette);
        setTextureParameters(gl, GL_REPEAT, GL_NEAREST);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, palette.data());
        gl->glGenTextures(1, &m_texture);
        gl->glActiveTexture(GL_TEXTURE1);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        setTextureParameters(gl, GL_CLAMP_TO_EDGE, GL_LINEAR);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, m_beams, m_rows, 0, GL_RED, GL_UNSIGNED_BYTE,
                         m_frames[0].m_pixels.data());
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        m_source.show(&m_frames[0]);
        m_image.update(gl, m_source, m_frames[0]);
        m_clock.start();
    }

    // As the fan view renderer: a frame that arrived is uploaded before it is
    // drawn (timed here).
    void uploadArrived(opengl::GLContext& gl)
    {
        const bool arrived = m_drawing == Drawing::FanEveryPaint || m_clock.nsecsElapsed() * 1e-9 >= kFramePeriod;
        if (!arrived)
            return;
        m_clock.restart();
        m_source.show(&m_frames[static_cast<std::size_t>(++m_shown % kDistinctFrames)]);
        gl->glFinish();
        QElapsedTimer upload;
        upload.start();
        m_image.update(gl, m_source, *m_source.frameToShow());
        gl->glFinish();
        m_uploadTimes.push_back(static_cast<double>(upload.nsecsElapsed()) * 1e-9);
    }

    // The next paint reads the fan's texture back and compares it with the
    // frame shown (outside the timed paints).
    void checkNextPaint() { m_checkPending = true; }
    bool checkPending() const { return m_checkPending; }
    int texturesChecked() const { return m_checked; }
    int texturesUnlike() const { return m_unlike; }

    void paintGL(opengl::GLContext& gl) override
    {
        if (m_checkPending) {
            m_checkPending = false;
            checkTexture(gl);
        }
        if (offscreen(m_drawing)) {
            paintOffscreen(gl);
        } else if (m_drawing == Drawing::Quad) {
            drawQuad(gl);
        } else {
            uploadArrived(gl);
            m_image.paintGL(gl, m_source, gl.m_camera, gl.m_projection, *m_source.frameToShow(), 1.0f);
        }
        gl->glFinish();
        ++m_painted;
    }

    // Seconds of each drawing into the off-screen target alone, without the view's composition.
    const std::vector<double>& offscreenTimes(Drawing d) const
    {
        return d == Drawing::QuadOffscreen ? m_quadOffscreen : m_fanOffscreen;
    }

    void cleanup(opengl::GLContext& gl) override
    {
        m_target.reset();
        m_image.releaseGL(gl);
        if (m_quadVertices)
            gl->glDeleteBuffers(1, &m_quadVertices);
        for (GLuint* texture : {&m_texture, &m_palette})
            if (*texture)
                gl->glDeleteTextures(1, texture);
        m_quadVertices = m_texture = m_palette = 0;
    }
    QRectF boundingBox() override
    {
        const double half = kRange * std::sin(kApertureDeg / 2 * M_PI / 180.0);
        return QRectF(-half, 0, 2 * half, kRange);
    }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    long long m_painted = 0;

private:
    static void setTextureParameters(opengl::GLContext& gl, GLint wrap, GLint filter)
    {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

    void checkTexture(opengl::GLContext& gl)
    {
        ++m_checked;
        const opengl::FanState& state = m_image.fanState();
        const CTgtImg& frame = *m_source.frameToShow();
        if (!state.texture || state.textureWidth != m_beams || state.textureHeight != m_rows) {
            ++m_unlike;
            return;
        }
        GLint shown = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &shown);
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state.texture, 0);
        std::vector<std::uint8_t> texels(frame.m_pixels.size() + 1, 0xA5);
        const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl->glReadPixels(0, 0, m_beams, m_rows, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        }
        gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
        gl->glDeleteFramebuffers(1, &framebuffer);
        // The guard byte past the frame shows that the read stayed inside it.
        if (!complete || texels.back() != 0xA5 ||
            std::memcmp(texels.data(), frame.m_pixels.data(), frame.m_pixels.size()) != 0)
            ++m_unlike;
    }

    // The same drawing into a framebuffer object of the view's size, timed from a finished
    // pipeline to a finished pipeline; the view then shows nothing new.
    void paintOffscreen(opengl::GLContext& gl)
    {
        if (!m_target || m_target->size() != QSize(gl.m_width, gl.m_height))
            m_target = std::make_unique<QOpenGLFramebufferObject>(QSize(gl.m_width, gl.m_height),
                                                                  QOpenGLFramebufferObject::Depth);
        GLint shown = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &shown);
        m_target->bind();
        gl->glViewport(0, 0, gl.m_width, gl.m_height);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glFinish();
        QElapsedTimer drawing;
        drawing.start();
        if (m_drawing == Drawing::QuadOffscreen) {
            drawQuad(gl);
        } else {
            if (m_clock.nsecsElapsed() * 1e-9 >= kFramePeriod) {
                m_clock.restart();
                m_source.show(&m_frames[static_cast<std::size_t>(++m_shown % kDistinctFrames)]);
                m_image.update(gl, m_source, *m_source.frameToShow());
            }
            m_image.paintGL(gl, m_source, gl.m_camera, gl.m_projection, *m_source.frameToShow(), 1.0f);
        }
        gl->glFinish();
        (m_drawing == Drawing::QuadOffscreen ? m_quadOffscreen : m_fanOffscreen)
            .push_back(static_cast<double>(drawing.nsecsElapsed()) * 1e-9);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
    }

    void drawQuad(opengl::GLContext& gl)
    {
        gl->glUseProgram(m_program);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "projMatrix"), 1, GL_FALSE,
                               gl.m_projection.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "modelViewMatrix"), 1, GL_FALSE,
                               gl.m_camera.constData());
        gl->glUniform1f(gl->glGetUniformLocation(m_program, "gain"), 1.0f);
        gl->glUniform1f(gl->glGetUniformLocation(m_program, "alpha"), 1.0f);
        gl->glUniform1f(gl->glGetUniformLocation(m_program, "dynamicMinimum"), 0.0f);
        gl->glUniform1f(gl->glGetUniformLocation(m_program, "dynamicMaximum"), 255.0f);
        gl->glUniform2f(gl->glGetUniformLocation(m_program, "areaMin"), 0.0f, 0.0f);
        gl->glUniform2f(gl->glGetUniformLocation(m_program, "areaMax"), 0.0f, 0.0f);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_palette);
        gl->glUniform1i(gl->glGetUniformLocation(m_program, "paletteTexture"), 0);
        gl->glActiveTexture(GL_TEXTURE1);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glUniform1i(gl->glGetUniformLocation(m_program, "sonarTexture"), 1);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_quadVertices);
        const auto position = static_cast<GLuint>(m_position);
        const auto texCoord = static_cast<GLuint>(m_texCoord);
        gl->glEnableVertexAttribArray(position);
        gl->glEnableVertexAttribArray(texCoord);
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl->glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl->glDisableVertexAttribArray(position);
        gl->glDisableVertexAttribArray(texCoord);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glUseProgram(0);
    }

    // Speckle fading with range: Rayleigh amplitudes, new in every frame;
    // the bearing table of a fan of kApertureDeg.
    void makeFrames()
    {
        std::mt19937 random(12);
        std::uniform_real_distribution<double> uniform(1e-9, 1.0);
        m_frames.resize(kDistinctFrames);
        for (CTgtImg& frame : m_frames) {
            frame.setImageSize(static_cast<std::uint32_t>(m_rows), static_cast<std::uint32_t>(m_beams));
            for (int r = 0; r < m_rows; ++r) {
                const double level = 20 + 60 * std::exp(-3.0 * r / m_rows);
                for (int b = 0; b < m_beams; ++b)
                    frame.m_pixels[static_cast<std::size_t>(r) * m_beams + b] = static_cast<unsigned char>(
                        std::min(255.0, level * std::sqrt(-2 * std::log(uniform(random)))));
            }
            frame.m_header.setBearingCount(static_cast<std::int16_t>(m_beams));
            for (int i = 0; i < m_beams; ++i)
                frame.m_header.m_bearings[static_cast<std::size_t>(i)] =
                    (kApertureDeg / 2 - kApertureDeg * i / (m_beams - 1)) * M_PI / 180.0;
            frame.m_lastBeam = m_beams;
            frame.m_lastRange = m_rows;
            frame.m_header.m_speedOfSound = 1500.0f;
            frame.m_header.m_sampleRate = static_cast<std::uint32_t>(1500.0 * 0.5 * m_rows / kRange);
        }
    }

    int m_beams;
    int m_rows;
    Drawing m_drawing = Drawing::Quad;
    BenchSource m_source;
    opengl::LumoraRenderer m_image;
    std::vector<CTgtImg> m_frames;
    std::vector<float> m_quad;
    std::vector<double> m_uploadTimes;
    std::vector<double> m_quadOffscreen;
    std::vector<double> m_fanOffscreen;
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    long long m_shown = 0;
    bool m_checkPending = false;
    int m_checked = 0;
    int m_unlike = 0;
    QElapsedTimer m_clock;
    GLuint m_program = 0;
    GLint m_position = -1;
    GLint m_texCoord = -1;
    GLuint m_texture = 0;
    GLuint m_palette = 0;
    GLuint m_quadVertices = 0;
};

// Seconds of each frame drawn in `seconds`, after a short warm-up.
std::vector<double> frameTimes(opengl::GLWidget& view, FanRenderer& renderer, Drawing drawing, double seconds)
{
    renderer.setDrawing(drawing);
    for (int i = 0; i < 5; ++i)
        view.repaint();
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < seconds * 1000.0) {
        QElapsedTimer frame;
        frame.start();
        const long long before = renderer.m_painted;
        view.repaint();
        if (renderer.m_painted != before)
            times.push_back(static_cast<double>(frame.nsecsElapsed()) * 1e-9);
    }
    return times;
}

// A repaint may be skipped (as frameTimes allows): repaint, letting the
// event loop run between tries, until the check has run. Counts the checks
// asked for.
int g_checksAsked = 0;
void checkShownFrame(opengl::GLWidget& view, FanRenderer& renderer)
{
    ++g_checksAsked;
    renderer.checkNextPaint();
    for (int i = 0; i < 200 && renderer.checkPending(); ++i) {
        view.repaint();
        if (renderer.checkPending())
            QCoreApplication::processEvents();
    }
}

void printLine(const char* name, const std::vector<double>& times)
{
    const bench::Spread s = bench::spreadOf(times);
    std::printf("%-34s %8.2f ms/frame median %8.2f minimum  (%6.1f frames/s median, %zu frames)\n", name,
                s.median * 1e3, s.minimum * 1e3, 1 / s.median, times.size());
}

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: fan_bench [seconds > 0] [beams 2-8192] [rows 1-8192]\n"
                 "Draws, full-screen (1920 x 1080), one textured quad and a sonar fan of [beams] (default 512) x\n"
                 "[rows] (default 2500) with the sonar image renderer: new frames at 20 per second while the\n"
                 "view paints as fast as it can, and a new frame on every paint. Each for [seconds] (default 4)\n"
                 "in alternating rounds; prints median and minimum time per frame, the fan / quad ratio of the\n"
                 "medians and the time to upload a new frame; then both drawn into a 1920 x 1080 framebuffer\n"
                 "object alone, without the view's composition (the fan's own cost). Needs a screen of at\n"
                 "least 1920 x 1080, e.g.\n"
                 "xvfb-run -a -s \"-screen 0 1920x1080x24\".\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    const int beams = argc > 2 ? std::atoi(argv[2]) : 512;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 2500;
    if (seconds <= 0 || beams < 2 || rows < 1 || beams > 8192 || rows > 8192) {
        usage(stderr);
        return 2;
    }

    opengl::RefreshTick tick;   // never advanced: the bench paints by itself
    opengl::GLWidget view(nullptr, &tick);
    view.setGeometry(0, 0, 1920, 1080);
    auto* renderer = new FanRenderer(beams, rows);
    view.addRenderer(renderer);
    view.show();
    app.processEvents();
    if (view.width() != 1920 || view.height() != 1080) {
        std::fprintf(stderr, "the view is %dx%d, not 1920x1080: run under a screen of at least that size\n",
                     view.width(), view.height());
        return 1;
    }
    view.setCameraFromViewWidget(renderer->boundingBox());
    bench::printUptime("before");

    // Alternate to even out drift of a shared machine.
    std::vector<double> quad, fan, fanEvery;
    for (int round = 0; round < 2; ++round) {
        for (auto [drawing, times] : {std::pair{Drawing::Quad, &quad}, std::pair{Drawing::FanAt20, &fan},
                                      std::pair{Drawing::FanEveryPaint, &fanEvery}}) {
            const auto more = frameTimes(view, *renderer, drawing, seconds / 8);
            times->insert(times->end(), more.begin(), more.end());
            checkShownFrame(view, *renderer);
        }
        for (Drawing drawing : {Drawing::QuadOffscreen, Drawing::FanOffscreen}) {
            frameTimes(view, *renderer, drawing, seconds / 8);
            checkShownFrame(view, *renderer);
        }
    }
    std::printf("view 1920x1080, fan of %d beams x %d rows: mesh of %zu vertices, %zu drawn, texture %d x %d\n", beams,
                rows, renderer->fanVertices(), renderer->drawnVertices(), beams, rows);
    printLine("bare textured quad", quad);
    printLine("fan, 20 new frames per second", fan);
    printLine("fan, new frame every paint", fanEvery);
    const bench::Spread upload = bench::spreadOf(renderer->uploadTimes());
    std::printf("upload of a new frame              %8.2f ms median %8.2f minimum  (%zu uploads)\n",
                upload.median * 1e3, upload.minimum * 1e3, renderer->uploadTimes().size());
    const auto& quadOff = renderer->offscreenTimes(Drawing::QuadOffscreen);
    const auto& fanOff = renderer->offscreenTimes(Drawing::FanOffscreen);
    printLine("off-screen: bare textured quad", quadOff);
    printLine("off-screen: fan, 20 new frames/s", fanOff);
    std::printf("off-screen fan at 20 frames/s / quad, median      %8.3f\n",
                bench::spreadOf(fanOff).median / bench::spreadOf(quadOff).median);
    std::printf("fan at 20 frames/s / quad, median frame rate  %8.3f\n",
                bench::spreadOf(quad).median / bench::spreadOf(fan).median);
    std::printf("fan every paint / quad, median frame rate     %8.3f\n",
                bench::spreadOf(quad).median / bench::spreadOf(fanEvery).median);
    std::printf("fan texture read back after each of %d cases: %d read, %d the frame shown, texel for texel\n",
                g_checksAsked, renderer->texturesChecked(), renderer->texturesChecked() - renderer->texturesUnlike());
    bench::printUptime("after");
    return renderer->texturesUnlike() == 0 && renderer->texturesChecked() == g_checksAsked ? 0 : 1;
}
