/*
 * Splits a light into its colours, its depth map and the matrix that goes with that map. Light
 * holds the map through the base type, while DirectionalLight creates the concrete one and
 * computes its matrix once, in the constructor. A renderer needs the same matrix when filling the
 * map and when reading it, or the compared depths do not belong together.
 */
#pragma once
// The directional light of the 3-D views and its 1024 x 1024 depth shadow map.
// Made with the view's context current; released by cleanup, never by the
// destructors.

#include <QMatrix4x4>
#include <QObject>
#include <QVector3D>

#include <QtGui/qopengl.h>

#include <memory>

namespace opengl {

struct GLContext;

class ShadowMap : public QObject {
    Q_OBJECT
public:
    virtual void Write(GLContext& gl) = 0;
    virtual void Read(GLContext& gl, GLuint textureUnit = 0) = 0;
    void cleanup(GLContext& gl);
    GLuint getShadowMap() const { return m_shadowMap; }
    int getShadowWidth() const { return m_shadowWidth; }
    int getShadowHeight() const { return m_shadowHeight; }
    // Result of the framebuffer check in the derived constructor; Write and Read do not test it.
    bool complete() const { return m_complete; }

protected:
    GLuint m_FBO = 0;
    GLuint m_shadowMap = 0;
    // The derived constructor sizes its texture from these two, so a change afterwards would not
    // resize the map.
    int m_shadowWidth = 1024;
    int m_shadowHeight = 1024;
    bool m_complete = false;
};

class DirectionalShadowMap : public ShadowMap {
    Q_OBJECT
public:
    static constexpr GLuint DIRECTIONAL_SHADOW_MAP_TEXTURE_UNIT = 10;
    explicit DirectionalShadowMap(GLContext& gl);
    void Write(GLContext& gl) override;
    // Binds the depth texture on unit 10 + textureUnit.
    void Read(GLContext& gl, GLuint textureUnit = 0) override;
};

class Light : public QObject {
    Q_OBJECT
public:
    Light(QVector3D ambient, QVector3D diffuse, QVector3D specular, QObject* parent = nullptr);
    ~Light() override;
    // The light keeps ownership, so the pointer must not outlive it.
    virtual ShadowMap* getShadowMapPtr() = 0;
    virtual void cleanup(GLContext& gl);
    QVector3D getAmbient() const { return m_ambient; }
    QVector3D getDiffuse() const { return m_diffuse; }
    QVector3D getSpecular() const { return m_specular; }

protected:
    QVector3D m_ambient;
    QVector3D m_diffuse;
    QVector3D m_specular;
    QMatrix4x4 m_lightProjection;
    // Empty until a derived constructor fills it, hence the null test in Light::cleanup.
    std::unique_ptr<ShadowMap> m_shadowMapPtr;
};

class DirectionalLight : public Light {
    Q_OBJECT
public:
    explicit DirectionalLight(GLContext& gl);
    DirectionalLight(GLContext& gl, QVector3D ambient, QVector3D diffuse, QVector3D specular, QVector3D direction);
    ShadowMap* getShadowMapPtr() override { return m_shadowMapPtr.get(); }
    QVector3D getDirection() const { return m_direction; }
    QMatrix4x4 getLightSpaceMatrix() const { return m_lightSpaceMatrix; }

private:
    // Points from the light into the scene and is not normalised, because its length also sets the
    // light's distance from the origin.
    QVector3D m_direction;
    float m_nearPlane = 0.1f;
    float m_farPlane = 50.0f;
    // Half the side of the square the light sees: 10 gives 20 x 20 units over 1024 texels, about
    // 0.02 units per texel.
    float m_dimensionWindow = 10.0f;
    QMatrix4x4 m_lightSpaceMatrix;
};

} // namespace opengl
