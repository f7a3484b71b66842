#pragma once
// The first renderer of a chart view: it draws nothing, but places the view's
// camera. On the first frame (unless a stored position was restored) and on
// every zoom reset it puts the camera over the scene centre at the height
// that shows the scene's extent; before every frame it keeps the camera
// within the chart's limits; it stores the camera in the view's layout
// entry "zephalnav_camera". GUI thread only.

#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include <QVector3D>

namespace views {

class DeviceChartCameraControl : public DeviceChartRenderer {
    Q_OBJECT
public:
    static constexpr const char* kSettingsNode = "zephalnav_camera";

    explicit DeviceChartCameraControl(gui::DeviceChart& chart, QObject* parent = nullptr);

    void initialiseGL(opengl::GLContext&) override {}
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext&) override {}
    QRectF boundingBox() override;
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    QString getLabel() override { return QStringLiteral("chart_camera"); }

    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    // Where a zoom reset puts the camera; (0, 0, 0) without a view.
    QVector3D getZoomResetPosition() const;
    float getMaxExtent() const;
    bool cameraInitialised() const { return m_cameraInitialised; }

private slots:
    void onZoomReset();

protected:
    void onViewAttached() override;

private:
    bool m_cameraInitialised = false;
    // A stored position, applied again on the first frame: the view moves its
    // camera when its OpenGL context starts.
    bool m_restorePending = false;
    QVector3D m_restored;
};

} // namespace views
