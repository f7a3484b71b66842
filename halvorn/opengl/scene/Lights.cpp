/*
 * Sets up a depth-only framebuffer for a directional light and the matrix that takes world
 * positions into it. A shadow pass calls Write, renders the scene with the light space matrix and
 * then binds its own target again; the lit pass calls Read to sample the stored depths. The light
 * owns its map, and cleanup needs a valid context because the GL names are released nowhere else
 * here.
 */
#include "opengl/scene/Lights.h"

#include "opengl/camera/Camera3D.h"
#include "opengl/render/GLContext.h"

#include "logger/Log.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>

#ifndef GL_CLAMP_TO_BORDER
#define GL_CLAMP_TO_BORDER 0x812D
#endif
#ifndef GL_TEXTURE_BORDER_COLOR
#define GL_TEXTURE_BORDER_COLOR 0x1004
#endif

namespace opengl {

void ShadowMap::cleanup(GLContext& gl)
{
    // Without a valid context the names are kept, so a later call can still delete them.
    if (!gl.isValid())
        return;
    if (m_FBO != 0)
        gl->glDeleteFramebuffers(1, &m_FBO);
    if (m_shadowMap != 0)
        gl->glDeleteTextures(1, &m_shadowMap);
    m_FBO = 0;
    m_shadowMap = 0;
}

DirectionalShadowMap::DirectionalShadowMap(GLContext& gl)
{
    gl->glGenFramebuffers(1, &m_FBO);
    gl->glGenTextures(1, &m_shadowMap);
    gl->glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_shadowWidth, m_shadowHeight, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Lookups outside the map return depth 1, the far end, so under the usual depth comparison
    // ground beyond the light's window counts as lit.
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    gl->glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
    // There is no colour attachment, so colour drawing and reading are switched off before the
    // completeness check.
    const GLenum none = GL_NONE;
    QOpenGLExtraFunctions* extra = gl.m_context->extraFunctions();
    extra->glDrawBuffers(1, &none);
    extra->glReadBuffer(GL_NONE);
    const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    m_complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!m_complete) {
        SYS_LOG(debug) << "Framebuffer error for Directional shadow Map: \n" << status;
    }
    // Qt may render a view into a framebuffer of its own, so the default is asked for instead of
    // assuming 0.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, gl.m_context->defaultFramebufferObject());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Leaves the framebuffer bound and does not touch the viewport: the caller sets it to the map's
// size and restores both afterwards.
void DirectionalShadowMap::Write(GLContext& gl)
{
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    gl->glClear(GL_DEPTH_BUFFER_BIT);
}

// Leaves the chosen unit active, so a later glBindTexture lands there unless another unit is
// selected.
void DirectionalShadowMap::Read(GLContext& gl, GLuint textureUnit)
{
    gl->glActiveTexture(GL_TEXTURE0 + DIRECTIONAL_SHADOW_MAP_TEXTURE_UNIT + textureUnit);
    gl->glBindTexture(GL_TEXTURE_2D, m_shadowMap);
}

Light::Light(QVector3D ambient, QVector3D diffuse, QVector3D specular, QObject* parent)
    : QObject(parent), m_ambient(ambient), m_diffuse(diffuse), m_specular(specular)
{
}

Light::~Light() = default;

void Light::cleanup(GLContext& gl)
{
    if (m_shadowMapPtr)
        m_shadowMapPtr->cleanup(gl);
}

DirectionalLight::DirectionalLight(GLContext& gl)
    : DirectionalLight(gl, QVector3D(0.3f, 0.3f, 0.3f), QVector3D(0.6f, 0.6f, 0.6f), QVector3D(1.0f, 1.0f, 1.0f),
                       QVector3D(0.0f, -5.0f, 0.001f))
{
}

DirectionalLight::DirectionalLight(GLContext& gl, QVector3D ambient, QVector3D diffuse, QVector3D specular,
                                   QVector3D direction)
    : Light(ambient, diffuse, specular), m_direction(direction)
{
    m_shadowMapPtr = std::make_unique<DirectionalShadowMap>(gl);
    m_lightProjection.setToIdentity();
    m_lightProjection.ortho(-m_dimensionWindow, m_dimensionWindow, -m_dimensionWindow, m_dimensionWindow,
                            m_nearPlane, m_farPlane);
    QMatrix4x4 view;
    // The eye sits at -direction and looks at the origin, so the vector's length counts: (0, -5,
    // 0.001) puts the light 5 units up. A direction parallel to LocalUp would leave lookAt without
    // a sideways axis.
    view.lookAt(-m_direction, QVector3D(0.0f, 0.0f, 0.0f), Camera3D::LocalUp);
    m_lightSpaceMatrix = m_lightProjection * view;
}

} // namespace opengl
