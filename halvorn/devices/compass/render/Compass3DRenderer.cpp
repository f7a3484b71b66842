#include "devices/compass/render/Compass3DRenderer.h"

#include "devices/compass/model/DeviceCompass.h"

#include "opengl/render/GLContext.h"
#include "opengl/scene/Icosphere.h"
#include "opengl/scene/Lights.h"
#include "opengl/scene/MarkerMeshes.h"
#include "opengl/scene/Material.h"
#include "opengl/scene/MeshArrays.h"
#include "opengl/scene/Solids.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QMouseEvent>
#include <QOpenGLFunctions>
#include <QQuaternion>
#include <QtMath>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace opengl {

namespace {

constexpr unsigned kSphereSubdivision = 2;   // 320 faces
constexpr unsigned kDisplaySubdivision = 5;
// The ground lies below the sensor and catches its shadow.
constexpr float kGroundLevel = -1.2f;
// The ground's texture is read from this unit.
constexpr GLint kGroundTextureUnit = 1;
constexpr double kCalibrationDistance = 2.8;
constexpr double kMeasurementDistance = 4.2;
// In the 2-D calibration view the sensor is shown nearly level.
constexpr float kLevelLimit = 10.0f;

CylinderParams ringParams()
{
    CylinderParams p;
    p.orientation = MeshAxis::Y;
    p.baseRadius = 1.0f;
    p.topRadius = 1.0f;
    p.height = 0.2f;
    p.sectorCount = 48;
    p.stackCount = 1;
    p.smooth = false;
    p.faceColourIndex = 0.0f;
    p.offset = 0.0f;
    return p;
}

CylinderParams arrowParams(MeshAxis axis, float radius, float top, float height, float offset)
{
    CylinderParams p;
    p.orientation = axis;
    p.baseRadius = radius;
    p.topRadius = top;
    p.height = height;
    p.sectorCount = 16;
    p.stackCount = 1;
    p.smooth = true;
    p.offset = offset;
    return p;
}

std::vector<QVector3D> sphereNormals()
{
    const MeshArrays a = buildIcosphere(kSphereSubdivision);
    std::vector<QVector3D> normals;
    for (std::size_t face = 0; face < a.triangleCount(); ++face)
        normals.push_back(a.normal(face * 3));
    return normals;
}

// The ring's sectors face outwards in the horizontal plane; a flat sector has four vertices.
std::vector<QVector3D> ringNormals()
{
    const CylinderParams p = ringParams();
    const MeshArrays a = buildCylinder(p);
    std::vector<QVector3D> normals;
    for (std::size_t s = 0; s < p.sectorCount; ++s)
        normals.push_back(a.normal(s * 4));
    return normals;
}

QQuaternion attitude(double headingDeg, double pitchDeg, double rollDeg)
{
    const double y = qDegreesToRadians(90.0 - headingDeg) / 2.0;
    const double p = qDegreesToRadians(pitchDeg) / 2.0;
    const double r = qDegreesToRadians(rollDeg) / 2.0;
    const double cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p), cr = std::cos(r),
                 sr = std::sin(r);
    return QQuaternion(float(cr * cp * cy + sr * sp * sy), float(sr * cp * cy - cr * sp * sy),
                       float(cr * sp * cy + sr * cp * sy), float(cr * cp * sy - sr * sp * cy));
}

} // namespace

Compass3DRenderer::Compass3DRenderer(QObject* compassObject, std::shared_ptr<gui::DeviceCompass> compass)
    : GLRendererBase(compassObject)
    , m_compass(std::move(compass))
    , m_sphereCoverage(sphereNormals())
    , m_ringCoverage(ringNormals())
{
    m_clock = [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
    };
    setObjectName(QStringLiteral("Compass3DRenderer device Compass"));
    if (!m_compass)
        return;
    gui::DeviceCompass* c = m_compass.get();
    m_magneticCalibrationMode = c->configuration().magneticCalibrationMode;
    m_calibrationInProgress = c->configuration().calibrationInProgress;
    m_calibration3D = c->settings().calibrationMode3D;
    m_orbit.setDistance(m_magneticCalibrationMode ? kCalibrationDistance : kMeasurementDistance);
    connect(c, &gui::DeviceCompass::processCompassRec, this, &Compass3DRenderer::onProcessCompassRecord);
    connect(c, &gui::DeviceCompass::processCalibrationAngles, this, &Compass3DRenderer::onProcessCalibrationAngles);
    connect(c, &gui::DeviceCompass::configureCompass, this,
            [this](Processor::CompassConfig config, QString, rdx::UInt16) { onConfigureCompass(config); });
    connect(c, &gui::DeviceCompass::gotoConfigAHRSDevice, this, &Compass3DRenderer::onAHRSGotoConfig);
    connect(c, &gui::DeviceCompass::setCalibrationModeIs3D, this, &Compass3DRenderer::onSetCalibrationModeIs3D);
    connect(this, &Compass3DRenderer::showCalibrationProgress, c, &gui::DeviceCompass::onShowCalibrationProgress);
    connect(this, &Compass3DRenderer::showCalibrationProgress2, c, &gui::DeviceCompass::onShowCalibrationProgress2);
}

Compass3DRenderer::~Compass3DRenderer() = default;

void Compass3DRenderer::onConfigureCompass(Processor::CompassConfig config)
{
    m_magneticCalibrationMode = config.magneticCalibrationMode;
    m_calibrationInProgress = config.calibrationInProgress;
    m_orbit.setDistance(m_magneticCalibrationMode ? kCalibrationDistance : kMeasurementDistance);
    m_firstMove = true;
    if (!m_magneticCalibrationMode)
        resetCoverage();
    markPendingVectors();
    emit update();
}

void Compass3DRenderer::onProcessCompassRecord(VQF::CompassDataRecord record)
{
    const QQuaternion q = attitude(record.heading, record.pitch, record.roll);
    QVector3D angles = q.toEulerAngles();
    if (m_magneticCalibrationMode && !m_calibration3D) {
        angles.setX(std::clamp(angles.x(), -kLevelLimit, kLevelLimit));
        angles.setY(std::clamp(angles.y(), -kLevelLimit, kLevelLimit));
    }
    m_objectModel.setToIdentity();
    m_objectModel.rotate(angles.z(), 0.0f, 1.0f, 0.0f);
    m_objectModel.rotate(angles.x(), 1.0f, 0.0f, 0.0f);
    m_objectModel.rotate(angles.y(), 0.0f, 0.0f, 1.0f);
    emit update();
}

void Compass3DRenderer::onProcessCalibrationAngles(VQF::CompassDataRecord record)
{
    const double* q = record.attitudeQuaternion;
    const QQuaternion calibration{float(q[0]), float(q[2]), float(q[3]), float(q[1])};
    m_pending.push_back(calibration.rotatedVector(QVector3D(0.0f, 0.0f, 1.0f)).normalized());
    markPendingVectors();
    emit update();
}

void Compass3DRenderer::onAHRSGotoConfig() { resetCoverage(); }

void Compass3DRenderer::onSetCalibrationModeIs3D(bool is3D) { m_calibration3D = is3D; }

void Compass3DRenderer::resetCoverage()
{
    m_sphereCoverage.resetCalibration();
    m_ringCoverage.resetCalibration();
    m_sphereCoverage.takePendingReset();
    m_ringCoverage.takePendingReset();
    m_toColour.clear();
    m_colourResetPending = true;
}

void Compass3DRenderer::markPendingVectors()
{
    // Vectors that came while no calibration ran wait for the next one.
    if (!m_magneticCalibrationMode || !m_calibrationInProgress || m_pending.empty())
        return;
    CalibrationCoverage& coverage = m_calibration3D ? m_sphereCoverage : m_ringCoverage;
    for (const QVector3D& v : m_pending) {
        coverage.illuminate(v);
        m_toColour.push_back(v);
    }
    m_pending.clear();
    emit showCalibrationProgress(uint(coverage.getCalibrationProgress()));
    emit showCalibrationProgress2(uint(coverage.getCalibrationProgress2()));
}

void Compass3DRenderer::initialiseGL(GLContext& gl)
{
    m_shadowDrawn = false;
    gl->glViewport(0, 0, gl.m_width, gl.m_height);
    m_program = ShaderMgr::getProgram(QStringLiteral("scene_wireframe"), gl);
    if (m_program != 0) {
        m_modelAt = gl->glGetUniformLocation(m_program, "model");
        m_viewAt = gl->glGetUniformLocation(m_program, "view");
        m_projectionAt = gl->glGetUniformLocation(m_program, "projection");
        m_colourAt = gl->glGetUniformLocation(m_program, "colour");
    }
    m_facesProgram = ShaderMgr::getProgram(QStringLiteral("scene_objects"), gl);
    if (m_facesProgram != 0) {
        m_facesModelAt = gl->glGetUniformLocation(m_facesProgram, "model");
        m_facesViewAt = gl->glGetUniformLocation(m_facesProgram, "view");
        m_facesProjectionAt = gl->glGetUniformLocation(m_facesProgram, "projection");
    }
    if (!m_sphere) {
        m_sphere = std::make_unique<Icosphere>(gl, kSphereSubdivision);
        m_ring = std::make_unique<Cylinder>(gl, ringParams());
        m_zArrow = std::make_unique<Cylinder>(gl, arrowParams(MeshAxis::Z, 0.2f, 0.002f, 0.3f, 1.9f));
        m_yArrow = std::make_unique<Cylinder>(gl, arrowParams(MeshAxis::Y, 0.2f, 0.002f, 0.3f, 1.65f));
        m_torus = std::make_unique<Torus>(gl);
        m_crosshair = std::make_unique<Crosshair>(gl, MeshAxis::X, 0.2f, 0.2f, 1.1f, 255, 0, 255);
        m_colourResetPending = true;
    }
    if (!m_displaySphere) {
        m_displaySphere = std::make_unique<Icosphere>(gl, kDisplaySubdivision);
        m_zShaft = std::make_unique<Cylinder>(gl, arrowParams(MeshAxis::Z, 0.06f, 0.06f, 0.6f, 1.4f));
        m_yShaft = std::make_unique<Cylinder>(gl, arrowParams(MeshAxis::Y, 0.06f, 0.06f, 0.3f, 1.25f));
        m_ground = std::make_unique<Surface>(gl, kGroundLevel);
        m_light = std::make_unique<DirectionalLight>(gl);
    }
    m_materialProgram = ShaderMgr::getProgram(QStringLiteral("scene_material_objects"), gl);
    if (m_materialProgram != 0) {
        const auto at = [&](const char* name) { return gl->glGetUniformLocation(m_materialProgram, name); };
        m_lit.model = at("model");
        m_lit.view = at("view");
        m_lit.projection = at("projection");
        m_lit.lightSpace = at("dirLightSpaceMatrix");
        m_lit.ambient = at("material1.ambient");
        m_lit.diffuse = at("material1.diffuse");
        m_lit.specular = at("material1.specular");
        m_lit.shininess = at("material1.shininess");
        m_lit.lightAmbient = at("directionalLight.base.ambient");
        m_lit.lightDiffuse = at("directionalLight.base.diffuse");
        m_lit.lightSpecular = at("directionalLight.base.specular");
        m_lit.lightDirection = at("directionalLight.direction");
        m_lit.eye = at("eyePosition");
        m_lit.shadowMap = at("directionalShadowMap");
    }
    m_textureProgram = ShaderMgr::getProgram(QStringLiteral("scene_texture_objects"), gl);
    if (m_textureProgram != 0) {
        const auto at = [&](const char* name) { return gl->glGetUniformLocation(m_textureProgram, name); };
        m_textured.model = at("model");
        m_textured.view = at("view");
        m_textured.projection = at("projection");
        m_textured.lightSpace = at("dirLightSpaceMatrix");
        m_textured.lightAmbient = at("directionalLight.base.ambient");
        m_textured.lightDiffuse = at("directionalLight.base.diffuse");
        m_textured.lightSpecular = at("directionalLight.base.specular");
        m_textured.lightDirection = at("directionalLight.direction");
        m_textured.shadowMap = at("directionalShadowMap");
        m_textured.eye = at("eyePosition");
        m_textured.texture = at("theTexture");
    }
    m_shadowProgram = ShaderMgr::getProgram(QStringLiteral("scene_directional_shadow_map"), gl);
    if (m_shadowProgram != 0) {
        m_shadowModelAt = gl->glGetUniformLocation(m_shadowProgram, "model");
        m_shadowLightSpaceAt = gl->glGetUniformLocation(m_shadowProgram, "dirLightSpaceMatrix");
    }
    emit update();
}

void Compass3DRenderer::resizeGL(GLContext& gl, int width, int height)
{
    gl->glViewport(0, 0, width, height);
    m_projection.setToIdentity();
    m_projection.perspective(45.0f, height > 0 ? float(width) / float(height) : 1.0f, 0.1f, 100.0f);
}

void Compass3DRenderer::paintGL(GLContext& gl)
{
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClearColor(0.027f, 0.149f, 0.231f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_program == 0 || !m_sphere) {
        gl->glDisable(GL_DEPTH_TEST);
        return;
    }
    notePaint();
    const QVector3D eye = m_orbit.eye();
    QMatrix4x4 view;
    view.lookAt(eye, QVector3D(), QVector3D(0.0f, 1.0f, 0.0f));
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_viewAt, 1, GL_FALSE, view.constData());
    gl->glUniformMatrix4fv(m_projectionAt, 1, GL_FALSE, m_projection.constData());
    gl->glUniformMatrix4fv(m_modelAt, 1, GL_FALSE, m_objectModel.constData());
    const auto colour = [&](float r, float g, float b) { gl->glUniform4f(m_colourAt, r, g, b, 1.0f); };
    if (m_magneticCalibrationMode) {
        // The meshes keep the colours of the faces covered, from the same vectors.
        if (m_colourResetPending) {
            m_sphere->resetCalibration();
            m_ring->resetCalibration();
            m_colourResetPending = false;
        }
        for (const QVector3D& v : m_toColour) {
            if (m_calibration3D)
                m_sphere->illuminate(gl, v);
            else
                m_ring->illuminate(gl, v);
        }
        m_toColour.clear();
        colour(0.0f, 0.0f, 0.0f);
        if (m_calibration3D)
            m_sphere->draw_wireframe(gl);
        else
            m_ring->draw_wireframe(gl);
        gl->glUniformMatrix4fv(m_modelAt, 1, GL_FALSE, m_fixedModel.constData());
        colour(1.0f, 0.0f, 1.0f);
        m_crosshair->draw(gl, GL_TRUE);
        if (m_facesProgram != 0) {
            // Unmarked faces blue, first pass yellow, covered twice green.
            gl->glUseProgram(m_facesProgram);
            gl->glUniformMatrix4fv(m_facesViewAt, 1, GL_FALSE, view.constData());
            gl->glUniformMatrix4fv(m_facesProjectionAt, 1, GL_FALSE, m_projection.constData());
            gl->glUniformMatrix4fv(m_facesModelAt, 1, GL_FALSE, m_objectModel.constData());
        }
        if (m_calibration3D)
            m_sphere->draw(gl, GL_TRUE);
        else
            m_ring->draw(gl, GL_TRUE);
    } else if (!drawLitScene(gl, view, eye)) {
        colour(0.9f, 0.9f, 0.85f);
        m_sphere->draw_wireframe(gl);
        colour(0.8f, 0.1f, 0.1f);
        m_zArrow->draw(gl);
        colour(0.1f, 0.7f, 0.3f);
        m_yArrow->draw(gl);
        colour(0.85f, 0.65f, 0.1f);
        m_torus->draw(gl);
    }
    gl->glUseProgram(0);
    gl->glDisable(GL_DEPTH_TEST);
}

bool Compass3DRenderer::drawLitScene(GLContext& gl, const QMatrix4x4& view, const QVector3D& eye)
{
    if (m_materialProgram == 0 || m_shadowProgram == 0 || !m_light || !m_light->getShadowMapPtr() ||
        !m_light->getShadowMapPtr()->complete())
        return false;
    ShadowMap& shadowMap = *m_light->getShadowMapPtr();
    const QMatrix4x4 lightSpace = m_light->getLightSpaceMatrix();
    // The lit pass goes back to the target the paint began on, which need not be the surface's own.
    GLint target = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    // Closed meshes are drawn without their back faces: those lie behind
    // the front ones in both passes, so the picture is the same, but the
    // software rasteriser would shade many of them before they are covered.
    struct Part {
        Mesh* mesh;
        bool fixed;
        int material;
        bool closed;
    };
    const Part parts[] = {{m_displaySphere.get(), false, pearl, true}, {m_zArrow.get(), false, ruby, false},
                          {m_zShaft.get(), false, ruby, false},         {m_yArrow.get(), false, jade, false},
                          {m_yShaft.get(), false, jade, false},         {m_torus.get(), false, gold, true}};
    const auto drawPart = [&](const Part& part) {
        if (part.closed) {
            gl->glFrontFace(GL_CCW);
            gl->glCullFace(GL_BACK);
            gl->glEnable(GL_CULL_FACE);
        }
        part.mesh->draw(gl);
        if (part.closed)
            gl->glDisable(GL_CULL_FACE);
    };

    // The depth of the sensor's parts as the light sees it; the ground below
    // them casts onto nothing and stays out. The target was cleared when the
    // paint began, and this pass does not touch it. The map is kept while the
    // attitude and the light stay (a still sensor, a turn of the camera).
    if (!m_shadowDrawn || m_shadowObjectModel != m_objectModel || m_shadowLightSpace != lightSpace) {
        gl->glUseProgram(m_shadowProgram);
        gl->glUniformMatrix4fv(m_shadowLightSpaceAt, 1, GL_FALSE, lightSpace.constData());
        gl->glViewport(0, 0, shadowMap.getShadowWidth(), shadowMap.getShadowHeight());
        shadowMap.Write(gl);
        for (const Part& part : parts) {
            const QMatrix4x4& model = part.fixed ? m_fixedModel : m_objectModel;
            gl->glUniformMatrix4fv(m_shadowModelAt, 1, GL_FALSE, model.constData());
            drawPart(part);
        }
        gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        gl->glViewport(0, 0, gl.m_width, gl.m_height);
        m_shadowDrawn = true;
        m_shadowObjectModel = m_objectModel;
        m_shadowLightSpace = lightSpace;
    }

    // Lit, with the shadow map read on its unit.
    gl->glUseProgram(m_materialProgram);
    gl->glUniformMatrix4fv(m_lit.view, 1, GL_FALSE, view.constData());
    gl->glUniformMatrix4fv(m_lit.projection, 1, GL_FALSE, m_projection.constData());
    gl->glUniformMatrix4fv(m_lit.lightSpace, 1, GL_FALSE, lightSpace.constData());
    const auto vec3 = [&](GLint at, const QVector3D& v) { gl->glUniform3f(at, v.x(), v.y(), v.z()); };
    vec3(m_lit.lightAmbient, m_light->getAmbient());
    vec3(m_lit.lightDiffuse, m_light->getDiffuse());
    vec3(m_lit.lightSpecular, m_light->getSpecular());
    vec3(m_lit.lightDirection, m_light->getDirection());
    vec3(m_lit.eye, eye);
    shadowMap.Read(gl);
    gl->glUniform1i(m_lit.shadowMap, GLint(DirectionalShadowMap::DIRECTIONAL_SHADOW_MAP_TEXTURE_UNIT));
    for (const Part& part : parts) {
        Material material;
        material.setMaterial(part.material);
        const Material::Properties p = material.getMaterial();
        vec3(m_lit.ambient, p.ambient);
        vec3(m_lit.diffuse, p.diffuse);
        vec3(m_lit.specular, p.specular);
        gl->glUniform1f(m_lit.shininess, p.shininess);
        const QMatrix4x4& model = part.fixed ? m_fixedModel : m_objectModel;
        gl->glUniformMatrix4fv(m_lit.model, 1, GL_FALSE, model.constData());
        drawPart(part);
    }
    drawGround(gl, view, eye, lightSpace);
    gl->glActiveTexture(GL_TEXTURE0 + kGroundTextureUnit);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0 + DirectionalShadowMap::DIRECTIONAL_SHADOW_MAP_TEXTURE_UNIT);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    return true;
}

void Compass3DRenderer::drawGround(GLContext& gl, const QMatrix4x4& view, const QVector3D& eye,
                                   const QMatrix4x4& lightSpace)
{
    if (m_textureProgram == 0)
        return;
    gl->glUseProgram(m_textureProgram);
    gl->glUniformMatrix4fv(m_textured.model, 1, GL_FALSE, m_fixedModel.constData());
    gl->glUniformMatrix4fv(m_textured.view, 1, GL_FALSE, view.constData());
    gl->glUniformMatrix4fv(m_textured.projection, 1, GL_FALSE, m_projection.constData());
    gl->glUniformMatrix4fv(m_textured.lightSpace, 1, GL_FALSE, lightSpace.constData());
    const auto vec3 = [&](GLint at, const QVector3D& v) { gl->glUniform3f(at, v.x(), v.y(), v.z()); };
    vec3(m_textured.lightAmbient, m_light->getAmbient());
    vec3(m_textured.lightDiffuse, m_light->getDiffuse());
    vec3(m_textured.lightSpecular, m_light->getSpecular());
    vec3(m_textured.lightDirection, m_light->getDirection());
    vec3(m_textured.eye, eye);
    gl->glUniform1i(m_textured.shadowMap, GLint(DirectionalShadowMap::DIRECTIONAL_SHADOW_MAP_TEXTURE_UNIT));
    gl->glUniform1i(m_textured.texture, kGroundTextureUnit);
    m_ground->draw(gl);
}

void Compass3DRenderer::notePaint()
{
    const std::int64_t now = m_clock();
    if (m_lastPaintMs >= 0)
        m_paintIntervalMs = double(now - m_lastPaintMs);
    m_lastPaintMs = now;
}

void Compass3DRenderer::mousePressEvent(QMouseEvent*, QVector3D, QVector3D, double, Qt::CursorShape& cursor)
{
    cursor = Qt::ClosedHandCursor;
}

void Compass3DRenderer::mouseMoveEvent(QMouseEvent* event, QVector3D, QVector3D, double, Qt::CursorShape&)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->pos();
    if (m_firstMove) {
        m_anchor = at;
        m_firstMove = false;
    }
    const QPoint step = m_anchor - at;
    m_anchor = at;
    m_orbit.drag(step.x(), step.y(), m_paintIntervalMs);
    emit update();
}

void Compass3DRenderer::mouseReleaseEvent(QMouseEvent*, Qt::CursorShape& cursor)
{
    m_firstMove = true;
    cursor = Qt::ArrowCursor;
}

void Compass3DRenderer::cleanup(GLContext& gl)
{
    if (m_light)
        m_light->cleanup(gl);
    m_shadowDrawn = false;
    m_materialProgram = 0;
    m_shadowProgram = 0;
    m_textureProgram = 0;
    for (Mesh* mesh : std::initializer_list<Mesh*>{m_displaySphere.get(), m_zShaft.get(), m_yShaft.get(), m_ground.get(),
                                                   m_sphere.get(), m_ring.get(), m_zArrow.get(), m_yArrow.get(),
                                                   m_torus.get(), m_crosshair.get()})
        if (mesh)
            mesh->cleanup(gl);
    m_program = 0;
    m_facesProgram = 0;
}

} // namespace opengl
