#pragma once
// Where the 3-D scene's free camera is, drawn on the chart: a 30-pixel
// camera icon at its position, turned by its heading. Nothing is drawn until
// the scene reports its free camera focused, nor while its follow camera is.
// The scene is found in the device list (type 57, ID 1) whenever a device is
// added or removed. GUI thread only.

#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include "framework/base/DeviceBase.h"

#include "application/geodesy/ChartTypes.h"

#include <memory>

namespace gui {
class DeviceList;
class DeviceScene;
} // namespace gui

namespace views {

class ScenePositionRenderer : public DeviceChartRenderer {
    Q_OBJECT
public:
    static constexpr int kNoCamera = 3;
    static constexpr float kHalfSizePixels = 15.0f;

    // devices: the program's device list; may be null (no scene is followed).
    ScenePositionRenderer(gui::DeviceChart& chart, gui::DeviceList* devices, QObject* parent = nullptr);
    ~ScenePositionRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    QString getLabel() override { return QStringLiteral("scene_position"); }

    const std::shared_ptr<gui::DeviceScene>& sceneDevice() const { return m_sceneDevice; }
    int cameraType() const { return m_cameraType; }
    const app::CLatLong& cameraLocation() const { return m_cameraLocation; }
    // The model matrix of the icon for the last camera report.
    QMatrix4x4 iconModel() const;

public slots:
    void onDeviceListChanged(gui::DeviceBasePtr devicePtr);
    void onFocusedCameraUpdated(int cameraType);
    void onCameraLocationUpdated(app::CLatLong location, double heading);

private:
    void attachScene();

    gui::DeviceList* m_devices;
    std::shared_ptr<gui::DeviceScene> m_sceneDevice;
    int m_cameraType = kNoCamera;
    app::CLatLong m_cameraLocation;
    double m_cameraHeading = 0.0;
    unsigned int m_program = 0;
    unsigned int m_texture = 0;
};

} // namespace views
