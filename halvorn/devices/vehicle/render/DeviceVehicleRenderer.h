#pragma once
// The vehicle's 3-D view: a local scene around one vehicle, in metres with x
// west, y up and z north. It draws the axis arrows, the seafloor grid below
// the vehicle (or the geographic grid over a chart), the imaging sonar's field
// of view, the video camera's frustum and the altimeter's beam with the spot it
// lights, seen through one of three cameras. Repaints are asked of the GL
// widget, whose refresh tick coalesces them. GUI thread only.

#include "devices/vehicle/render/VehicleCameras.h"

#include "application/geodesy/GeoPosition.h"
#include "devicesettings/VehicleSettings.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/scene/Material.h"

#include <QColor>
#include <QMatrix4x4>
#include <QRect>
#include <QVector4D>

#include <functional>
#include <memory>
#include <vector>

namespace gui {
class DeviceChart;
class GoogleMaps;
class DeviceVehicle;
}
namespace opengl {
class Cone;
class Cylinder;
class Frustum;
class GLWidget;
class LumoraFOV;
class OrderIndependentTransparencies;
class SurfaceGrid;
}

namespace vehicle {

class DeviceVehicleChartRenderer;
class DeviceVehicleMarkerRenderer;
class DeviceVehicleModelRenderer;

// The extra placement of a named sensor model, applied after its scale.
QVector3D beamModelOffset(const std::string& name);
QVector3D sonarModelOffset(const std::string& name);
QVector3D cameraModelOffset(const std::string& name);

// The 52 vertices (26 lines) of the 30 m geographic grid around the vehicle,
// in the scene frame; origin and vehicle are earth-centred positions.
std::vector<QVector3D> geoGridVertices(const app::GeoPosition& origin, const app::GeoPosition& vehicle);
// The origin kept while the vehicle is within 10 km of it, else the north-west
// corner of the zoom-21 tile holding the vehicle.
app::GeoPosition anchoredGeoOrigin(const app::GeoPosition& origin, const app::GeoPosition& vehicle);

class DeviceVehicleRenderer : public opengl::GLRendererBase {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;   // milliseconds

    DeviceVehicleRenderer(std::shared_ptr<gui::DeviceVehicle> device, opengl::GLWidget* glWidget, Clock clock = {},
                          CameraInputSource input = {});
    ~DeviceVehicleRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void resizeGL(opengl::GLContext& gl, int width, int height) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return true; }
    QString getLabel() override { return QStringLiteral("VehicleRenderer"); }
    bool measurementToolSupported() override { return false; }
    void onPropertyChanged(int key, QVariant value) override;

    void selectCamera(int type);
    void resetCamera();
    void saveCameraSettings(boost::property_tree::ptree& node) const;
    void loadCameraSettings(const boost::property_tree::ptree& node);
    int currentCameraType() const;

    VehicleCamera* currentCamera() const { return m_current.get(); }
    OrbitCamera* orbitCamera() const { return m_orbit.get(); }
    MarkerCamera* markerCamera() const { return m_marker.get(); }
    VehicleFreeCamera* freeCamera() const { return m_free.get(); }
    DeviceVehicleModelRenderer* modelRenderer() const { return m_models.get(); }
    DeviceVehicleMarkerRenderer* markerRenderer() const { return m_markerRenderer.get(); }
    DeviceVehicleChartRenderer* chartRenderer() const { return m_chartRenderer.get(); }
    // The chart patch's web-map service; the chart's own with the program's settings unless set.
    void setWebMapFactory(std::function<std::unique_ptr<gui::GoogleMaps>(std::shared_ptr<gui::DeviceChart>)> make);
    const std::shared_ptr<gui::DeviceChart>& boundChart() const { return m_chart; }

    // Whether the grid's selected view shows this renderer's vehicle; input
    // reaches the camera only then. Unset: always.
    void setSelectionTest(std::function<bool()> selectedViewShowsVehicle);
    // Forces the blended path even where order-independent transparency works.
    void setTransparencyAllowed(bool allowed) { m_transparencyAllowed = allowed; }
    // Whether the last frame took the order-independent transparency path.
    bool lastFrameUsedTransparency() const { return m_lastFrameTransparent; }

    float seafloorDepth() const { return m_seafloorDepth; }
    const QMatrix4x4& seafloorMatrix() const { return m_seafloorMatrix; }
    const QMatrix4x4& coneMatrix() const { return m_coneMatrix; }
    const QMatrix4x4& frustumMatrix() const { return m_frustumMatrix; }
    const QMatrix4x4& sonarVolumeMatrix() const { return m_sonarMatrix; }
    QVector4D spotlightPosition() const { return m_spotPosition; }
    QVector3D spotlightDirection() const { return m_spotDirection; }
    const app::GeoPosition& geoOrigin() const { return m_geoOrigin; }
    const opengl::LumoraFOV* sonarVolume() const { return m_sonarVolume.get(); }
    bool sonarVolumeDirty() const { return m_sonarDirty; }
    QColor backgroundColour() const { return m_background; }

public slots:
    void onVehicleUpdated();
    void onConfigureVehicleGui(devset::VehicleGuiConfig vehicleGuiConfig);
    void onSceneRendererUpdate();
    void onCameraUpdate();
    void onDeviceStatus(int status);
    void onSetLumoraParams(double range, double startAngle, double endAngle, double vertAp);
    void onProcessSeabotixVlbvRecord();
    void onProcessAltitudeCorr(float altitude);
    void onProcessSRCGps();
    void onUnitSystemChanged();
    void onAppPaletteChanged(const QPalette& palette);
    void onMarkersUpdated();
    void onViewSelected(bool showsThisVehicle);
    void onSetChartDeviceTarget();
    void onMarkerSelectionChanged(int markerSelection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestRepaint();
    // The markers' spin runs only while they are shown in a visible view.
    void updateMarkerAnimation();
    void updateGeoOrigin();
    void updateChartDevice();
    std::shared_ptr<gui::DeviceChart> findChart(int deviceId) const;
    void placeSensors();
    void initialiseShaders(opengl::GLContext& gl);
    void drawScene(opengl::GLContext& gl);
    void drawVolumes(opengl::GLContext& gl);
    void drawVolumesTransparent(opengl::GLContext& gl);
    void drawGeoGrid(opengl::GLContext& gl, const QMatrix4x4& view, const QMatrix4x4& projection);
    void drawSpot(opengl::GLContext& gl, const QMatrix4x4& view, const QMatrix4x4& projection);
    void matrices(QMatrix4x4& view, QMatrix4x4& projection);

    std::shared_ptr<gui::DeviceVehicle> m_device;
    opengl::GLWidget* m_gl;
    Clock m_clock;
    std::unique_ptr<DeviceVehicleModelRenderer> m_models;
    std::unique_ptr<DeviceVehicleMarkerRenderer> m_markerRenderer;
    std::unique_ptr<DeviceVehicleChartRenderer> m_chartRenderer;
    std::shared_ptr<gui::DeviceChart> m_chart;
    std::unique_ptr<opengl::OrderIndependentTransparencies> m_transparency;
    std::shared_ptr<OrbitCamera> m_orbit;
    std::shared_ptr<MarkerCamera> m_marker;
    std::shared_ptr<VehicleFreeCamera> m_free;
    std::shared_ptr<VehicleCamera> m_current;
    std::function<bool()> m_selectedViewShowsVehicle;
    app::GeoPosition m_geoOrigin;
    QRect m_viewport;
    qint64 m_lastFrame = 0;
    float m_seafloorDepth = 1.5f;
    QMatrix4x4 m_seafloorMatrix;
    QMatrix4x4 m_beamLocal;
    QMatrix4x4 m_coneMatrix;
    QMatrix4x4 m_cameraLocal;
    QMatrix4x4 m_frustumMatrix;
    QMatrix4x4 m_sonarLocal;
    QMatrix4x4 m_sonarMatrix;
    QVector4D m_spotPosition{0.0f, 0.0f, 0.0f, 1.0f};
    QVector3D m_spotDirection{0.0f, -1.0f, 0.0f};
    opengl::Material m_material;
    QColor m_background;
    bool m_showAxes = false;
    bool m_showGrid = false;
    bool m_showFrustum = false;
    bool m_followAltitude = false;
    bool m_showBeam = false;
    bool m_showSonarVolume = false;
    bool m_showMarkers = false;
    bool m_sonarDirty = false;
    bool m_transparencyAllowed = true;
    bool m_lastFrameTransparent = false;

    std::unique_ptr<opengl::SurfaceGrid> m_grid;
    std::unique_ptr<opengl::Cylinder> m_xHead, m_xShaft, m_yHead, m_yShaft, m_zHead, m_zShaft;
    std::unique_ptr<opengl::Cone> m_beam;
    std::unique_ptr<opengl::Frustum> m_frustum;
    std::unique_ptr<opengl::LumoraFOV> m_sonarVolume;

    struct Program {
        unsigned id = 0;
        int model = -1, view = -1, projection = -1, colour = -1;
    };
    Program m_wireframe;
    Program m_unlit;
    Program m_transparentUnlit;
    unsigned m_spotProgram = 0;
    unsigned m_geoGridProgram = 0;
};

} // namespace vehicle
