// Frames per second of a full-screen OpenGL view (1920 x 1080) drawing a
// textured sonar fan of imaging-sonar size, beside the same view drawing one
// textured quad with the same texture, in the same run. Each frame is
// finished (glFinish) before the next, so the figures are drawing time and
// not queueing. Run under a screen of at least 1920 x 1080:
//
//     xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/opengl/fan_bench [seconds] [beams] [rows]

#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kTextureWidth = 512;
constexpr int kTextureHeight = 2048;
constexpr double kApertureDeg = 130.0;
constexpr float kRange = 50.0f;

class TexturedRenderer : public opengl::GLRendererBase {
public:
    TexturedRenderer(int beams, int rows) : m_beams(beams), m_rows(rows) {}

    void setFan(bool fan) { m_fan = fan; }
    std::size_t triangles() const { return m_fan ? m_fanIndexCount / 3 : 2; }

    void initialiseGL(opengl::GLContext& gl) override
    {
        m_program = opengl::ShaderMgr::getProgram("basic_texture", gl);
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_texCoord = gl->glGetAttribLocation(m_program, "texCoord");

        std::mt19937 random(7);
        std::vector<unsigned char> echoes(static_cast<std::size_t>(kTextureWidth) * kTextureHeight);
        for (unsigned char& e : echoes)
            e = static_cast<unsigned char>(random() & 0xFF);
        gl->glGenTextures(1, &m_texture);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, kTextureWidth, kTextureHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                         echoes.data());
        gl->glBindTexture(GL_TEXTURE_2D, 0);

        // The fan: beams across the aperture, rows out to the range.
        std::vector<float> fan;
        for (int r = 0; r <= m_rows; ++r) {
            const float range = kRange * static_cast<float>(r) / static_cast<float>(m_rows);
            for (int b = 0; b <= m_beams; ++b) {
                const double angle = (-kApertureDeg / 2 + kApertureDeg * b / m_beams) * M_PI / 180.0;
                fan.insert(fan.end(), {range * static_cast<float>(std::sin(angle)),
                                       range * static_cast<float>(std::cos(angle)), 0.0f,
                                       static_cast<float>(b) / static_cast<float>(m_beams),
                                       static_cast<float>(r) / static_cast<float>(m_rows)});
            }
        }
        std::vector<GLuint> indices;
        const int stride = m_beams + 1;
        for (int r = 0; r < m_rows; ++r)
            for (int b = 0; b < m_beams; ++b) {
                const auto k = static_cast<GLuint>(r * stride + b);
                const auto s = static_cast<GLuint>(stride);
                indices.insert(indices.end(), {k, k + 1, k + s, k + 1, k + s + 1, k + s});
            }
        m_fanIndexCount = indices.size();
        const float half = kRange * static_cast<float>(std::sin(kApertureDeg / 2 * M_PI / 180.0));
        const std::vector<float> quad = {-half, 0, 0, 0, 0, half, 0, 0, 1, 0, -half, kRange, 0, 0, 1,
                                         half,  kRange, 0, 1, 1};
        gl->glGenBuffers(1, &m_fanVertices);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_fanVertices);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fan.size() * 4), fan.data(), GL_STATIC_DRAW);
        gl->glGenBuffers(1, &m_quadVertices);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_quadVertices);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * 4), quad.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glGenBuffers(1, &m_fanIndices);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_fanIndices);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                         GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    void paintGL(opengl::GLContext& gl) override
    {
        gl->glUseProgram(m_program);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "projMatrix"), 1, GL_FALSE,
                               gl.m_projection.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "modelViewMatrix"), 1, GL_FALSE,
                               gl.m_camera.constData());
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glUniform1i(gl->glGetUniformLocation(m_program, "tex"), 0);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_fan ? m_fanVertices : m_quadVertices);
        const auto position = static_cast<GLuint>(m_position);
        const auto texCoord = static_cast<GLuint>(m_texCoord);
        gl->glEnableVertexAttribArray(position);
        gl->glEnableVertexAttribArray(texCoord);
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl->glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        if (m_fan) {
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_fanIndices);
            gl->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_fanIndexCount), GL_UNSIGNED_INT, nullptr);
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        } else {
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        gl->glDisableVertexAttribArray(position);
        gl->glDisableVertexAttribArray(texCoord);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glUseProgram(0);
        gl->glFinish();
        ++m_frames;
    }

    void cleanup(opengl::GLContext& gl) override
    {
        for (GLuint* buffer : {&m_fanVertices, &m_quadVertices, &m_fanIndices})
            if (*buffer)
                gl->glDeleteBuffers(1, buffer);
        if (m_texture)
            gl->glDeleteTextures(1, &m_texture);
        m_fanVertices = m_quadVertices = m_fanIndices = m_texture = 0;
    }
    QRectF boundingBox() override
    {
        const double half = kRange * std::sin(kApertureDeg / 2 * M_PI / 180.0);
        return QRectF(-half, 0, 2 * half, kRange);
    }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    long long m_frames = 0;

private:
    int m_beams;
    int m_rows;
    bool m_fan = false;
    GLuint m_program = 0;
    GLint m_position = -1;
    GLint m_texCoord = -1;
    GLuint m_texture = 0;
    GLuint m_fanVertices = 0;
    GLuint m_quadVertices = 0;
    GLuint m_fanIndices = 0;
    std::size_t m_fanIndexCount = 0;
};

double framesPerSecond(opengl::GLWidget& view, TexturedRenderer& renderer, bool fan, double seconds)
{
    renderer.setFan(fan);
    for (int i = 0; i < 5; ++i)   // warm up
        view.repaint();
    const long long start = renderer.m_frames;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000.0)
        view.repaint();
    return static_cast<double>(renderer.m_frames - start) * 1000.0 / static_cast<double>(timer.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const int beams = argc > 2 ? std::atoi(argv[2]) : 512;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 512;
    if (seconds <= 0 || beams < 1 || rows < 1 || beams > 8192 || rows > 8192) {
        std::fprintf(stderr, "usage: fan_bench [seconds > 0] [beams 1-8192] [rows 1-8192]\n");
        return 2;
    }

    opengl::RefreshTick tick;   // never advanced: the bench paints by itself
    opengl::GLWidget view(nullptr, &tick);
    view.setGeometry(0, 0, 1920, 1080);
    auto* renderer = new TexturedRenderer(beams, rows);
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
    double quad = 0, fan = 0;
    for (int round = 0; round < 2; ++round) {
        quad += framesPerSecond(view, *renderer, false, seconds / 2);
        fan += framesPerSecond(view, *renderer, true, seconds / 2);
    }
    quad /= 2;
    fan /= 2;
    renderer->setFan(true);
    std::printf("view 1920x1080, texture %dx%d, fan %d beams x %d rows (%zu triangles)\n", kTextureWidth,
                kTextureHeight, beams, rows, renderer->triangles());
    std::printf("bare textured quad : %8.1f frames/s\n", quad);
    std::printf("textured sonar fan : %8.1f frames/s\n", fan);
    std::printf("fan / quad         : %8.3f\n", fan / quad);
    return 0;
}
