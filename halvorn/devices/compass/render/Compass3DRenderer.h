#pragma once
// The 3-D view of a compass or AHRS model: the sensor drawn turned by its
// heading, pitch and roll, and, in the magnetic calibration view, a sphere
// (3-D calibration) or a ring (2-D calibration) of faces coloured as the
// directions the sensor has been turned to are covered. The coverage is
// worked out as the calibration angles arrive, so the percentages reach the
// model whether or not the view is painted. GUI thread only.

#include "devices/compass/render/CompassOrbit.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/scene/CalibrationCoverage.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QMatrix4x4>
#include <QPoint>

#include <QtGui/qopengl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gui {
class DeviceCompass;
}

namespace opengl {

class Crosshair;
class Cylinder;
class DirectionalLight;
class Icosphere;
class Surface;
class Torus;

class Compass3DRenderer : public GLRendererBase {
    Q_OBJECT
public:
    Compass3DRenderer(QObject* compassObject, std::shared_ptr<gui::DeviceCompass> compass);
    ~Compass3DRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return true; }
    // A drag with the left button turns the camera round the sensor.
    void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                         Qt::CursorShape& cursor) override;
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                        Qt::CursorShape& cursor) override;
    void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor) override;

    // Milliseconds on a clock that never goes back; the paint interval is
    // measured on it. Tests set their own.
    using MonotonicClock = std::function<std::int64_t()>;
    void setMonotonicClock(MonotonicClock clock) { m_clock = std::move(clock); }
    const CompassOrbit& orbit() const { return m_orbit; }
    // Notes a paint's time; paintGL does it for each frame.
    void notePaint();

    const CalibrationCoverage& coverage() const { return m_calibration3D ? m_sphereCoverage : m_ringCoverage; }
    // The sensor's turn as drawn: identity rotated by the record's attitude.
    const QMatrix4x4& objectModel() const { return m_objectModel; }

signals:
    void showCalibrationProgress(uint progress);
    void showCalibrationProgress2(uint progress);

public slots:
    void onConfigureCompass(Processor::CompassConfig config);
    void onProcessCompassRecord(VQF::CompassDataRecord record);
    void onProcessCalibrationAngles(VQF::CompassDataRecord record);
    void onAHRSGotoConfig();
    void onSetCalibrationModeIs3D(bool is3D);

private:
    void markPendingVectors();
    // Measurement mode: the sensor lit by the light and shadowing the ground.
    bool drawLitScene(GLContext& gl, const QMatrix4x4& view, const QVector3D& eye);
    // The textured ground, lit and shadowed like the sensor.
    void drawGround(GLContext& gl, const QMatrix4x4& view, const QVector3D& eye, const QMatrix4x4& lightSpace);
    void resetCoverage();

    std::shared_ptr<gui::DeviceCompass> m_compass;
    bool m_magneticCalibrationMode = false;
    bool m_calibrationInProgress = false;
    bool m_calibration3D = false;
    CalibrationCoverage m_sphereCoverage;
    CalibrationCoverage m_ringCoverage;
    std::vector<QVector3D> m_pending;
    // Vectors marked since the meshes' colours were last brought up to date.
    std::vector<QVector3D> m_toColour;
    bool m_colourResetPending = false;
    QMatrix4x4 m_objectModel;
    QMatrix4x4 m_projection;
    CompassOrbit m_orbit;
    bool m_firstMove = true;
    QPoint m_anchor;
    MonotonicClock m_clock;
    std::int64_t m_lastPaintMs = -1;
    double m_paintIntervalMs = 0.0;

    GLuint m_program = 0;
    GLint m_modelAt = -1, m_viewAt = -1, m_projectionAt = -1, m_colourAt = -1;
    // Colours each calibration face by its coverage.
    GLuint m_facesProgram = 0;
    GLint m_facesModelAt = -1, m_facesViewAt = -1, m_facesProjectionAt = -1;
    std::unique_ptr<Icosphere> m_sphere;
    std::unique_ptr<Cylinder> m_ring;
    std::unique_ptr<Cylinder> m_zArrow;
    std::unique_ptr<Cylinder> m_yArrow;
    std::unique_ptr<Torus> m_torus;
    // Marks the line of sight in the calibration view; does not turn with the sensor.
    std::unique_ptr<Crosshair> m_crosshair;
    // The lit measurement scene.
    GLuint m_materialProgram = 0;
    GLuint m_shadowProgram = 0;
    // What the shadow map holds: drawn for this attitude and light.
    bool m_shadowDrawn = false;
    QMatrix4x4 m_shadowObjectModel;
    QMatrix4x4 m_shadowLightSpace;
    struct MaterialUniforms {
        GLint model = -1, view = -1, projection = -1, lightSpace = -1, ambient = -1, diffuse = -1, specular = -1,
              shininess = -1, lightAmbient = -1, lightDiffuse = -1, lightSpecular = -1, lightDirection = -1,
              eye = -1, shadowMap = -1;
    } m_lit;
    GLint m_shadowModelAt = -1, m_shadowLightSpaceAt = -1;
    GLuint m_textureProgram = 0;
    struct TextureUniforms {
        GLint model = -1, view = -1, projection = -1, lightSpace = -1, lightAmbient = -1, lightDiffuse = -1,
              lightSpecular = -1, lightDirection = -1, shadowMap = -1, eye = -1, texture = -1;
    } m_textured;
    std::unique_ptr<Icosphere> m_displaySphere;
    std::unique_ptr<Cylinder> m_zShaft;
    std::unique_ptr<Cylinder> m_yShaft;
    std::unique_ptr<Surface> m_ground;
    std::unique_ptr<DirectionalLight> m_light;
    QMatrix4x4 m_fixedModel;
};

} // namespace opengl
