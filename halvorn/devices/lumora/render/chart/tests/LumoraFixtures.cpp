/*
 * Gives the renderer tests known input and output they can recognise: a synthetic frame, a drawer
 * that fills the frame's fan with one colour, and a flat chart that converts both ways. The frame
 * carries its range only through the sample rate in its header, and the drawer sizes its fan from
 * that header. The drawer needs initialiseGL before paintGL, and releaseGL while the context is
 * still there.
 */
#include "LumoraFixtures.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QDir>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <cmath>
#include <vector>

namespace opengl {
namespace test {

namespace {
constexpr double kMetresPerDegree = 111320.0;
constexpr double kDeg = 0.017453292519943295;
} // namespace

CTgtImg makeFrame(int beams, double halfApertureDeg, double range, int rangeCount)
{
    CTgtImg image;
    image.setImageSize(uint32_t(rangeCount), uint32_t(beams));
    image.m_firstBeam = 0;
    image.m_lastBeam = beams;
    image.m_firstRange = 0;
    image.m_lastRange = rangeCount;
    image.m_header.m_aperture = float(2.0 * halfApertureDeg);
    image.m_header.m_speedOfSound = 1500.0f;
    // Sound travels out and back, hence the half. 100 lines over 20 m give 1500 * 0.5 * 100 / 20 =
    // 3750 samples a second, or 0.2 m a line. The rate is rounded to a whole number, so other
    // ranges may be met only nearly.
    image.m_header.m_sampleRate = uint32_t(std::lround(1500.0 * 0.5 * rangeCount / range));
    image.m_header.setBearingCount(int16_t(beams));
    for (int b = 0; b < beams; ++b) {
        // A single beam points ahead, which also avoids dividing by zero. Otherwise the bearings
        // fall evenly: 64 beams over 60 degrees either side step by 120 / 63, so index 31 lies at
        // about +0.95 and index 32 at -0.95.
        const double deg = beams == 1 ? 0.0 : halfApertureDeg - 2.0 * halfApertureDeg * b / (beams - 1);
        image.m_header.m_bearings[size_t(b)] = deg * kDeg;
    }
    return image;
}

void SolidFanDrawer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    gl->glGenBuffers(1, &m_buffer);
}

void SolidFanDrawer::paintGL(GLContext& gl, const CTgtImg& image, const QMatrix4x4& modelView,
                             const QMatrix4x4& projection, float alpha)
{
    // Counted before any drawing, so a test can tell that the renderer never called the drawer.
    ++paints;
    const auto& bearings = image.m_header.m_bearings;
    const double range = image.m_header.rangeOfLine(image.m_rangeCount);
    std::vector<float> fan{0, 0, 0};
    for (double b : bearings) {
        // Positive bearings lie left of ahead, so x is negated: +60 degrees at 20 m becomes
        // (-17.3, 10).
        fan.push_back(float(-range * std::sin(b)));
        fan.push_back(float(range * std::cos(b)));
        fan.push_back(0.0f);
    }
    gl->glUseProgram(m_program);
    const GLint position = gl->glGetAttribLocation(m_program, "position");
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "modelViewMatrix"), 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "projMatrix"), 1, GL_FALSE, projection.constData());
    gl->glUniform4f(gl->glGetUniformLocation(m_program, "color"), float(m_colour.redF()), float(m_colour.greenF()),
                    float(m_colour.blueF()), alpha);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fan.size() * sizeof(float)), fan.data(), GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(GLuint(position));
    gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(fan.size() / 3));
    gl->glDisableVertexAttribArray(GLuint(position));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
}

void SolidFanDrawer::releaseGL(GLContext& gl)
{
    if (m_buffer)
        gl->glDeleteBuffers(1, &m_buffer);
    // With the name zeroed, a second release does nothing.
    m_buffer = 0;
}

QPointF FlatChart::toDisplay(const app::CLatLong& p) const
{
    // The cosine is taken at the origin's latitude, not the point's, so that toLatLong can undo it
    // exactly. At 57.1 degrees, 0.001 degree of longitude is about 60.5 m.
    const double east = (p.longitude() - m_origin.longitude()) * kMetresPerDegree * std::cos(m_origin.latitude() * kDeg);
    return QPointF(east, (p.latitude() - m_origin.latitude()) * kMetresPerDegree);
}

app::CLatLong FlatChart::toLatLong(const QPointF& d) const
{
    return app::CLatLong(m_origin.latitude() + d.y() / kMetresPerDegree,
                         m_origin.longitude() + d.x() / (kMetresPerDegree * std::cos(m_origin.latitude() * kDeg)),
                         0.0);
}

void keepArtefact(const QImage& image, const QString& name)
{
#ifdef HALVORN_TEST_ARTEFACTS
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS) + QLatin1Char('/') + name);
#else
    Q_UNUSED(image);
    Q_UNUSED(name);
#endif
}

} // namespace test
} // namespace opengl
