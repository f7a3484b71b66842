/*
 * Draws the sky as one full-screen quad whose shaders get a cube map and the inverse
 * view-projection matrix, and works out where the sun stands. The constructor fixes the sun in the
 * local frame; each draw turns it into earth-centred axes and stores it in the shared lighting,
 * which the seafloor reads when it draws. The sky therefore has to draw before the parts that are
 * lit by it. The vertex array's name doubles as the mark that the OpenGL objects exist, from
 * initialiseGL until cleanup.
 */
#include "devices/scene/render/Skybox.h"

#include "devices/scene/render/SceneImages.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

namespace opengl {

namespace {

constexpr GLenum kSkyboxBgra = 0x80E1;
// In the order of OpenGL's cube map targets (+x, -x, +y, -y, +z, -z), since the loop in
// initialiseGL adds the index to the first target.
constexpr const char* kFaces[] = {"right", "left", "top", "bottom", "front", "back"};
const float kQuad[] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};

} // namespace

Skybox::Skybox(SceneLighting& lighting, QString imageFolder)
    : m_lighting(lighting), m_imageFolder(std::move(imageFolder))
{
    // The rotation written last acts first: +z is tipped up by 10 degrees to about (0, 0.17,
    // 0.98), then turned by 135 degrees about y to about (0.70, 0.17, -0.70), which is east, up
    // and south. Swapping the two calls would give another direction.
    QMatrix4x4 turn;
    turn.rotate(135.0f, 0.0f, 1.0f, 0.0f);
    turn.rotate(-10.0f, 1.0f, 0.0f, 0.0f);
    m_localSun = turn.map(QVector3D(0.0f, 0.0f, 1.0f));
}

Skybox::~Skybox() = default;

void Skybox::initialiseGL(GLContext& gl)
{
    if (m_vao || !gl.isValid())
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    // Made before the shaders are loaded, so a program that fails to build is not tried again at
    // the next call; draw then sets only the sun.
    f->glGenVertexArrays(1, &m_vao);
    const GLuint vertex = ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, QStringLiteral(":/opengl/ocean/farplanesky.vert"));
    const GLuint fragment =
        ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, QStringLiteral(":/opengl/ocean/farplanesky.frag"));
    if (vertex && fragment)
        m_program = ShaderMgr::linkShader(gl, vertex, fragment);
    if (vertex)
        gl->glDeleteShader(vertex);
    if (fragment)
        gl->glDeleteShader(fragment);

    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGenTextures(1, &m_cubeMap);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeMap);
    m_facesLoaded = 0;
    for (int i = 0; i < 6; ++i) {
        const QImage face =
            loadSceneImage(m_imageFolder, QStringLiteral("/images/skyboxsun5deg2/%1.png").arg(QLatin1String(kFaces[i])));
        // A missing face leaves its target without an image and is not counted, while the other
        // faces keep their own targets.
        if (face.isNull())
            continue;
        gl->glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GL_RGBA, face.width(), face.height(), 0, kSkyboxBgra,
                         GL_UNSIGNED_BYTE, face.constBits());
        ++m_facesLoaded;
    }
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void Skybox::draw(GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
                  const QMatrix4x4& projection, const QRect& viewport)
{
    // The frame matrix turns earth-centred axes into the local ones at the camera's position. It
    // is a pure rotation, so its transpose is its inverse.
    QMatrix4x4 frame;
    app::latLongFrameMatrix(camera.position(), 0.0, frame);
    const QMatrix4x4 toEarth = frame.transposed();
    // Set ahead of the check below, so that the lighting follows the camera even when the sky
    // itself cannot be drawn.
    m_lighting.sunDirection = toEarth.map(m_localSun).normalized();
    if (!m_vao || !m_program)
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();

    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeMap);
    // The view matrix expects earth-centred axes; with toEarth in front of it the sky's shaders
    // work in the local frame, and the cube map stays upright wherever on the earth the camera is.
    const QMatrix4x4 skyView = view * toEarth;
    const QMatrix4x4 inverse = (projection * skyView).inverted();
    // The middle of the far plane taken back from clip space, with the camera at the origin; its
    // length is the far plane's distance. A w of 0 means a point at infinity, and the distance is
    // then given as 0 instead of dividing by it.
    const QVector4D far = inverse * QVector4D(0.0f, 0.0f, 1.0f, 1.0f);
    const float farDistance = far.w() != 0.0f ? (far.toVector3D() / far.w()).length() : 0.0f;

    gl->glUseProgram(m_program);
    const auto uniform = [&](const char* name) { return gl->glGetUniformLocation(m_program, name); };
    gl->glUniform1i(uniform("u_tex"), 0);
    gl->glUniformMatrix4fv(uniform("u_viewMatrix"), 1, GL_FALSE, skyView.constData());
    gl->glUniformMatrix4fv(uniform("u_projectionMatrix"), 1, GL_FALSE, projection.constData());
    gl->glUniformMatrix4fv(uniform("u_inverseViewProjMatrix"), 1, GL_FALSE, inverse.constData());
    gl->glUniform1f(uniform("u_cameraAltitude"), float(camera.position().altitude()));
    gl->glUniform1f(uniform("u_width"), float(viewport.width()));
    gl->glUniform1f(uniform("u_height"), float(viewport.height()));
    gl->glUniform1f(uniform("u_farplaneDist"), farDistance);
    const QVector4D sea = SceneLighting::seaColourVector();
    gl->glUniform4f(uniform("u_seaColour"), sea.x(), sea.y(), sea.z(), sea.w());

    // The sky neither tests nor writes depth, so whatever is drawn later covers it at any
    // distance. Both states are switched back on below, whatever they were before.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_FALSE);
    f->glBindVertexArray(m_vao);
    // The quad's corners from client memory need no buffer bound.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(0);
    f->glBindVertexArray(0);
    gl->glDepthMask(GL_TRUE);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glUseProgram(0);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void Skybox::cleanup(GLContext& gl)
{
    if (!m_vao || !gl.isValid())
        return;
    gl.m_context->extraFunctions()->glDeleteVertexArrays(1, &m_vao);
    if (m_program)
        gl->glDeleteProgram(m_program);
    if (m_cubeMap)
        gl->glDeleteTextures(1, &m_cubeMap);
    // Zeroed names let initialiseGL build everything again and make a second cleanup do nothing.
    m_vao = m_program = m_cubeMap = 0;
}

} // namespace opengl
