#pragma once
// The renderer a sonar view (and the acoustic-zoom view) adds for one
// scanning sonar: it owns the scan image, grid, sweep and, by view, the
// zoom image or the zoom-area outline, decides their order, routes the mouse
// to the sector limits and the zoom area, and answers the view's questions.
// GUI thread only.

#include "opengl/render/GLRendererBase.h"

#include <QVector3D>

#include <memory>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

class DeviceMechanicalSonarGridRenderer;
class MechanicalSonarAcousticZoomRenderer;
class MechanicalSonarRenderer;
class MechanicalSonarSweepRenderer;
class MechanicalSonarZoomOverlayRenderer;

class DeviceMechanicalSonarRenderer : public GLRendererBase {
    Q_OBJECT
public:
    DeviceMechanicalSonarRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device, bool acousticZoom);
    ~DeviceMechanicalSonarRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance) override;
    QString getStatusInfoAt(QVector3D point) override;
    QVector3D getGeographicPointAt(QVector3D point) override;
    void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                         Qt::CursorShape& cursor) override;
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                        Qt::CursorShape& cursor) override;
    void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor) override;
    void mouseFocusRelease() override;
    void mouseWheelEvent(QWheelEvent* event, QVector3D world, double hitRadius) override;
    QString getLabel() override;

    const std::shared_ptr<gui::DeviceMechanicalSonar>& device() const { return m_device; }
    DeviceMechanicalSonarGridRenderer* grid() const { return m_grid.get(); }
    MechanicalSonarSweepRenderer* sweep() const { return m_sweep.get(); }
    MechanicalSonarRenderer* scanRenderer() const { return m_scan.get(); }
    MechanicalSonarZoomOverlayRenderer* zoomOverlay() const { return m_zoomOverlay.get(); }
    double heading() const { return m_heading; }

private:
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    std::unique_ptr<DeviceMechanicalSonarGridRenderer> m_grid;
    std::unique_ptr<MechanicalSonarSweepRenderer> m_sweep;
    std::unique_ptr<MechanicalSonarRenderer> m_scan;
    std::unique_ptr<MechanicalSonarAcousticZoomRenderer> m_zoom;
    std::unique_ptr<MechanicalSonarZoomOverlayRenderer> m_zoomOverlay;
    QVector3D m_gpsPosition;
    // Whether a fix came at all: a fix on the equator or the prime meridian is a fix.
    bool m_haveFix = false;
    double m_heading = 0.0;
};

} // namespace opengl
