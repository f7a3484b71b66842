// Time per frame of a full-screen OpenGL view (1920 x 1080) drawing an
// imaging-sonar fan the way the sonar image renderer draws it, beside the
// same view drawing one textured quad, in the same run.
//
// The program has no sonar image renderer yet, so the fan is drawn here as
// that renderer draws it: one triangle strip of (beams - 1) x 8 + 1 vertex
// pairs (outer and inner edge, eight steps per beam) over the frame's own
// one-channel texture, which is uploaded anew for every frame (frames of
// speckle, a different one each time), through the "default_sonar" program
// and a palette texture, with the project's GLWidget and ShaderMgr.
// The quad uses the same program, palette and texture size but uploads
// nothing. Each frame is finished (glFinish) before the next, so the times
// are drawing time and not queueing. Run with --help for the arguments.

#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "support/Spread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kStepsPerBeam = 8;      // the device's default fan resolution
constexpr int kDistinctFrames = 8;    // cycled, so that every upload carries new bytes
constexpr double kApertureDeg = 130.0;
constexpr float kRange = 50.0f;

enum class Drawing { Quad, Fan, FanWithoutUpload };

class FanRenderer : public opengl::GLRendererBase {
public:
    FanRenderer(int beams, int rows) : m_beams(beams), m_rows(rows) {}

    void setDrawing(Drawing drawing) { m_drawing = drawing; }
    std::size_t fanVertices() const { return m_fan.size() / 5; }

    void initialiseGL(opengl::GLContext& gl) override
    {
        m_program = opengl::ShaderMgr::getProgram("default_sonar", gl);
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_texCoord = gl->glGetAttribLocation(m_program, "texCoord");
        makeFrames();
        buildFan();
        const float half = kRange * static_cast<float>(std::sin(kApertureDeg / 2 * M_PI / 180.0));
        m_quad = {-half, 0, 0, 0, 0, half, 0, 0, 1, 0, -half, kRange, 0, 0, 1, half, kRange, 0, 1, 1};

        gl->glGenBuffers(1, &m_fanVertices);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_fanVertices);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_fan.size() * 4), m_fan.data(), GL_STATIC_DRAW);
        gl->glGenBuffers(1, &m_quadVertices);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_quadVertices);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_quad.size() * 4), m_quad.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

        // Palette on unit 0, 256 x 1 RGB, nearest; the frame on unit 1.
        const auto& palette = gl.m_palettes.getPalette(QString());
        gl->glGenTextures(1, &m_palette);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_palette);
        setTextureParameters(gl, GL_REPEAT, GL_NEAREST);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, palette.data());
        gl->glGenTextures(1, &m_texture);
        gl->glActiveTexture(GL_TEXTURE1);
        uploadFrame(gl);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }

    void paintGL(opengl::GLContext& gl) override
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

        const bool fan = m_drawing != Drawing::Quad;
        gl->glBindBuffer(GL_ARRAY_BUFFER, fan ? m_fanVertices : m_quadVertices);
        const auto position = static_cast<GLuint>(m_position);
        const auto texCoord = static_cast<GLuint>(m_texCoord);
        gl->glEnableVertexAttribArray(position);
        gl->glEnableVertexAttribArray(texCoord);
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl->glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(fan ? fanVertices() : 4));
        gl->glDisableVertexAttribArray(position);
        gl->glDisableVertexAttribArray(texCoord);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The frame that arrived is uploaded for the next paint, as the
        // renderer does after drawing.
        if (m_drawing == Drawing::Fan)
            uploadFrame(gl);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glUseProgram(0);
        gl->glFinish();
        ++m_frames;
    }

    void cleanup(opengl::GLContext& gl) override
    {
        for (GLuint* buffer : {&m_fanVertices, &m_quadVertices})
            if (*buffer)
                gl->glDeleteBuffers(1, buffer);
        for (GLuint* texture : {&m_texture, &m_palette})
            if (*texture)
                gl->glDeleteTextures(1, texture);
        m_fanVertices = m_quadVertices = m_texture = m_palette = 0;
    }
    QRectF boundingBox() override
    {
        const double half = kRange * std::sin(kApertureDeg / 2 * M_PI / 180.0);
        return QRectF(-half, 0, 2 * half, kRange);
    }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    long long m_frames = 0;

private:
    static void setTextureParameters(opengl::GLContext& gl, GLint wrap, GLint filter)
    {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

    // Speckle fading with range: Rayleigh amplitudes, new in every frame.
    void makeFrames()
    {
        std::mt19937 random(12);
        std::uniform_real_distribution<double> uniform(1e-9, 1.0);
        m_frameBytes.resize(kDistinctFrames);
        for (auto& frame : m_frameBytes) {
            frame.resize(static_cast<std::size_t>(m_beams) * m_rows);
            for (int r = 0; r < m_rows; ++r) {
                const double level = 20 + 60 * std::exp(-3.0 * r / m_rows);
                for (int b = 0; b < m_beams; ++b)
                    frame[static_cast<std::size_t>(r) * m_beams + b] = static_cast<unsigned char>(
                        std::min(255.0, level * std::sqrt(-2 * std::log(uniform(random)))));
            }
        }
    }

    // The strip: beam i from bearing b[i] to b[i+1] in eight steps, the last
    // beam closing at b[N-1]; u runs over the texture's width, v from the
    // inner (0) to the outer (1) edge.
    void buildFan()
    {
        const int n = kStepsPerBeam;
        const int pairs = (m_beams - 1) * n + 1;
        std::vector<double> bearings(static_cast<std::size_t>(m_beams));
        for (int i = 0; i < m_beams; ++i)
            bearings[static_cast<std::size_t>(i)] =
                (kApertureDeg / 2 - kApertureDeg * i / (m_beams - 1)) * M_PI / 180.0;
        m_fan.assign(static_cast<std::size_t>(pairs) * 10, 0.0f);
        std::size_t k = 0;
        for (int i = 0; i + 1 < m_beams; ++i) {
            const double a = bearings[static_cast<std::size_t>(i)] + M_PI / 2;
            const double next = bearings[static_cast<std::size_t>(i) + 1] + M_PI / 2;
            const int steps = i == m_beams - 2 ? n + 1 : n;
            for (int s = 0; s < steps; ++s, ++k) {
                const double theta = a - s * (a - next) / n;
                const float u = static_cast<float>(k) / static_cast<float>(m_beams * n);
                const float x = static_cast<float>(std::cos(theta)), y = static_cast<float>(std::sin(theta));
                float* pair = &m_fan[k * 10];
                const float values[10] = {kRange * x, kRange * y, 0, u, 1, 0, 0, 0, u, 0};
                std::memcpy(pair, values, sizeof values);
            }
        }
    }

    // The frame's pixels as a one-channel texture, width beams, height rows,
    // on the texture unit now active.
    void uploadFrame(opengl::GLContext& gl)
    {
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        setTextureParameters(gl, GL_CLAMP_TO_EDGE, GL_LINEAR);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const auto& bytes = m_frameBytes[static_cast<std::size_t>(m_uploads++ % kDistinctFrames)];
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, m_beams, m_rows, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    }

    int m_beams;
    int m_rows;
    Drawing m_drawing = Drawing::Quad;
    std::vector<std::vector<unsigned char>> m_frameBytes;
    std::vector<float> m_fan;
    std::vector<float> m_quad;
    long long m_uploads = 0;
    GLuint m_program = 0;
    GLint m_position = -1;
    GLint m_texCoord = -1;
    GLuint m_texture = 0;
    GLuint m_palette = 0;
    GLuint m_fanVertices = 0;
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
        const long long before = renderer.m_frames;
        view.repaint();
        if (renderer.m_frames != before)
            times.push_back(static_cast<double>(frame.nsecsElapsed()) * 1e-9);
    }
    return times;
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
                 "[rows] (default 2500) as the sonar image renderer draws it: one triangle strip of\n"
                 "(beams - 1) x 8 + 1 vertex pairs over the frame's own texture, uploaded for every frame; and\n"
                 "the same fan without the upload. Each for [seconds] (default 4) in alternating halves; prints\n"
                 "median and minimum time per frame and the fan / quad ratio of the medians. Needs a screen of at\n"
                 "least 1920 x 1080, e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\".\n");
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

    // Alternate to even out drift of a shared machine.
    std::vector<double> quad, fan, fanStill;
    for (int round = 0; round < 2; ++round) {
        for (auto [drawing, times] : {std::pair{Drawing::Quad, &quad}, std::pair{Drawing::Fan, &fan},
                                      std::pair{Drawing::FanWithoutUpload, &fanStill}}) {
            const auto more = frameTimes(view, *renderer, drawing, seconds / 6);
            times->insert(times->end(), more.begin(), more.end());
        }
    }
    std::printf("view 1920x1080, fan of %d beams x %d rows: strip of %zu vertices (%zu triangles), texture %d x %d\n",
                beams, rows, renderer->fanVertices(), renderer->fanVertices() - 2, beams, rows);
    printLine("bare textured quad", quad);
    printLine("fan, frame uploaded every frame", fan);
    printLine("fan, texture unchanged", fanStill);
    std::printf("fan / quad, median frame rate     %8.3f\n",
                bench::spreadOf(quad).median / bench::spreadOf(fan).median);
    return 0;
}
