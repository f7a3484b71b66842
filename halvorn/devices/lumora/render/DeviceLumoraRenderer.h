#pragma once
// Shows one imaging sonar in a sonar view: its frame as a fan (the image
// renderer) with, in this order, the zoom image and outline, the compass and
// diver target (minified modes), the tracker's marks, the measuring grid and
// the area tool drawn over it; the pipe-lay stinger view replaces the fan by
// the pipe detection display. A new frame is uploaded in the first prepare
// or paint after it arrived and drawn by that paint; painting again without
// a new frame uploads nothing. GUI thread only.

#include "opengl/render/GLRendererBase.h"

#include <QMatrix4x4>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CTgtImg;

namespace gui {
class AcousticZoomOverlayRenderer;
class AlertMessages;
class AreaDefinitionToolRenderer;
class CompassOverlay;
class DeviceLumoraTrackingRenderer;
class DiagnosticsDisplay;
class DiverModeDisplay;
class DiverTargetRenderer;
struct CompassReading;
}

namespace opengl {

class DeviceLumoraGridRenderer;
class LumoraFanSource;
class LumoraRenderer;
class AcousticZoomRenderer;
class PipeDetectionRenderer;
class RegistrationDiagnostics;

// Keys of the sonar model's properties the fan view follows.
enum FanViewProperty : int {
    ePropertyHideOverlays = 72,
    ePropertyCompassOnline = 76,
    ePropertyUntethered = 80,
    ePropertyCompassOverlay = 96,
};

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
    QString getStatusInfoAt(QVector3D point) override;
    QVector3D getGeographicPointAt(QVector3D point) override;
    QString getLabel() override;
    void onPropertyChanged(int key, QVariant value) override;
    // The sonar was renamed or given another id: the name at the apex follows.
    void onDeviceNamed();
    // Toggles the tracked target; outside tracking and the minified modes it
    // captures the target under the pointer (setTargetCapture).
    void mouseDoubleClickEvent(QMouseEvent* event, QVector3D world) override;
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

    // Turns a double-clicked point into a chart marker: its geographic
    // position, the event and the view widget; none by default.
    using TargetCapture = std::function<void(QVector3D geographic, QMouseEvent* event, QWidget* view)>;
    void setTargetCapture(TargetCapture capture) { m_capture = std::move(capture); }

    LumoraRenderer* imageRenderer() const { return m_imageRenderer.get(); }
    gui::DeviceLumoraTrackingRenderer* trackingRenderer() const { return m_tracking.get(); }
    PipeDetectionRenderer* pipeRenderer() const { return m_pipe.get(); }
    gui::CompassOverlay* compassOverlay() const { return m_compass.get(); }
    gui::DiverTargetRenderer* diverTargets() const { return m_diverTargets.get(); }
    gui::DiverModeDisplay* diverModeDisplay() const;
    gui::AlertMessages* alertMessages() const;
    gui::DiagnosticsDisplay* diagnosticsDisplay() const;
    bool overlaysHidden() const { return m_hideOverlays; }
    // The fan gives way to the stinger or database view, or to the view's pipe graphic.
    bool fanBlocked() const;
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

    // The sonar's last position: (longitude, latitude, height), or (easting,
    // northing, zone) when the project works in grid coordinates.
    void setLastPosition(QVector3D position) { m_lastPosition = position; }
    const QVector3D& lastPosition() const { return m_lastPosition; }
    double heading() const { return m_heading; }

    // A compass record: a valid heading is kept; the compass overlay takes the reading.
    void onCompassReading(bool headingValid, const gui::CompassReading& reading);

public slots:
    void onRendererListUpdated(QList<opengl::GLRendererBase*> renderers) override;
    // The dual display switched: the view's zoom is reset.
    void onDualDisplayUpdated(bool enabled);

private slots:
    void onWindowClosing();

private:
    void drawSonar(GLContext& gl, const CTgtImg& frame);
    // The image renderer for the model's renderer setting, its grid and, in
    // the zoom view, the zoom image renderer.
    void createRenderers(GLContext& gl, const QString& mode);
    void releaseRenderers(GLContext& gl);
    // Remakes the renderers when the model's renderer setting changed.
    void followDisplayMode(GLContext& gl);
    // The compass and diver target of the minified modes, when missing.
    void createMinifiedRenderers(GLContext& gl);
    // The alert list, diver menu banner and diagnostics box of the minified modes.
    void createMinifiedWidgets();
    void placeMinifiedWidgets();
    // Follows the announcements of the window the view is in.
    void followWindow();
    void drawZoomOutline(GLContext& gl, const QMatrix4x4& modelView);
    // The stinger and the database view both on: the view takes no mouse input.
    bool bothViews() const;
    void drawOverlays(GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view, const QMatrix4x4& modelView,
                      const CTgtImg& frame);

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
    std::unique_ptr<gui::DeviceLumoraTrackingRenderer> m_tracking;
    std::unique_ptr<PipeDetectionRenderer> m_pipe;
    std::unique_ptr<gui::CompassOverlay> m_compass;
    std::unique_ptr<gui::DiverTargetRenderer> m_diverTargets;
    // Children of the view widget, which may delete them first.
    QPointer<QWidget> m_diverDisplay;
    QPointer<QWidget> m_alerts;
    QPointer<QWidget> m_diagnosticsDisplay;
    TargetCapture m_capture;
    QPointer<QWidget> m_window;
    QVector3D m_lastPosition;
    double m_heading = 0.0;
    bool m_compassDisplay = true;
    bool m_hideOverlays = false;
    bool m_zoomView;
    bool m_aloneInView = true;
};

} // namespace opengl
