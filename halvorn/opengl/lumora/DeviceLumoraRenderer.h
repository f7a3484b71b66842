#pragma once
// Shows one imaging sonar in a sonar view: its frame as a fan (the image
// renderer) with the measuring grid drawn over it. A new frame is uploaded
// in the first prepare or paint after it arrived and drawn by that paint;
// painting again without a new frame uploads nothing. GUI thread only.

#include "opengl/render/GLRendererBase.h"

#include <QMatrix4x4>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CTgtImg;

namespace gui {
class AcousticZoomOverlayRenderer;
class AreaDefinitionToolRenderer;
}

namespace opengl {

class DeviceLumoraGridRenderer;
class LumoraFanSource;
class LumoraRenderer;
class AcousticZoomRenderer;
class RegistrationDiagnostics;

class DeviceLumoraRenderer : public GLRendererBase {
    Q_OBJECT
public:
    // notifier: an object with an updated() signal (the model), which asks
    // the view to repaint; may be null.
    DeviceLumoraRenderer(std::shared_ptr<LumoraFanSource> device, QObject* notifier, bool zoomView = false);
    ~DeviceLumoraRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void prepareGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance) override;
    QString getLabel() override;
    // The zoom outline takes the mouse first, then the grid: a press or
    // move one of them handles goes no further; then the area-definition
    // tool. A release goes to all three.
    void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                         Qt::CursorShape& cursor) override;
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                        Qt::CursorShape& cursor) override;
    void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor) override;
    void mouseFocusRelease() override;
    void mouseWheelEvent(QWheelEvent* event, QVector3D world, double hitRadius) override;

    // Makes the sonar's critical-alert box as a child of the view widget; the
    // view creates it when it sets up GL, and Qt's parent owns it.
    using AlertWidgetMaker = std::function<QWidget*(QWidget* parent)>;
    void setCriticalAlertMaker(AlertWidgetMaker maker) { m_alertMaker = std::move(maker); }
    QWidget* criticalAlert() const { return m_criticalAlert; }

    LumoraRenderer* imageRenderer() const { return m_imageRenderer.get(); }
    AcousticZoomRenderer* zoomImageRenderer() const { return m_zoomImageRenderer.get(); }
    gui::AreaDefinitionToolRenderer* areaRenderer() const { return m_areaRenderer.get(); }
    gui::AcousticZoomOverlayRenderer* zoomOutline() const { return m_zoomOutline.get(); }
    // Where the zoom outline's points are measured from: the second fan of a
    // dual display while it shows the high frequency, else the view's origin.
    QVector3D overlayOrigin() const;
    // The model's renderer setting the image renderer was made for.
    const QString& displayMode() const { return m_displayMode; }
    DeviceLumoraGridRenderer* gridRenderer() const { return m_grid.get(); }
    // The fan's placement in the view: the sonar's origin and mounting
    // rotation, mirrored in x when the fan is drawn inverted.
    QMatrix4x4 modelMatrix() const;

public slots:
    void onRendererListUpdated(QList<opengl::GLRendererBase*> renderers) override;

private:
    void drawSonar(GLContext& gl, const CTgtImg& frame);
    // The image renderer for the model's renderer setting, its grid and, in
    // the zoom view, the zoom image renderer.
    void createRenderers(GLContext& gl, const QString& mode);
    void releaseRenderers(GLContext& gl);
    // Remakes the renderers when the model's renderer setting changed.
    void followDisplayMode(GLContext& gl);

    std::shared_ptr<LumoraFanSource> m_device;
    std::unique_ptr<LumoraRenderer> m_imageRenderer;
    std::unique_ptr<AcousticZoomRenderer> m_zoomImageRenderer;
    QString m_displayMode;
    AlertWidgetMaker m_alertMaker;
    QPointer<QWidget> m_criticalAlert;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<DeviceLumoraGridRenderer> m_grid;
    std::unique_ptr<gui::AreaDefinitionToolRenderer> m_areaRenderer;
    std::unique_ptr<gui::AcousticZoomOverlayRenderer> m_zoomOutline;
    // Super sampling's diagnostics panel, made on its first showing.
    std::unique_ptr<RegistrationDiagnostics> m_diagnostics;
    bool m_zoomView;
    bool m_aloneInView = true;
};

} // namespace opengl
