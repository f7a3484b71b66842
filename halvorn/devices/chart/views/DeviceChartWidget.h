#pragma once
// The view of a chart device in the view grid: one OpenGL view with the
// chart's renderers and those of every device shown on the chart, each in
// its fixed layer; one scene-centre supplier per device, the focused
// device's centring every chart renderer; the chart's context-menu entries;
// cursor positions turned into coordinate texts; and the focus and camera
// operations. Binds its chart device first and deletes itself (later) when
// that chart is removed from it. GUI thread only.

#include "views/ViewWidget.h"

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"
#include "application/units/Units.h"

#include "opengl/chart/ChartRendererBase.h"
#include "opengl/widget/GLWidget.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QMenu>

namespace opengl {
class RefreshTick;
} // namespace opengl

namespace gui {
class DeviceChart;
}

namespace views {

// The chart view's OpenGL view; it adds nothing to the base.
class ChartGLWidget : public opengl::GLWidget {
    Q_OBJECT
public:
    using opengl::GLWidget::GLWidget;
};

class DeviceChartWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "chart_widget";
    static constexpr double kFarPlane = 500000.0;

    explicit DeviceChartWidget(QWidget* parent = nullptr, opengl::RefreshTick* tick = nullptr);
    ~DeviceChartWidget() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void removeDevice(const ViewDevicePtr& device) override;
    // A group of imaging-sonar heads newly listed brings its overlays here
    // when the chart draws one of its heads.
    bool hostsOverlaysOf(const ViewDevicePtr& device) const override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool supportsZoomActions() const override { return true; }
    ViewDevicePtr getDevice() const override;
    void onOverlayAttached(ViewWidget* overlay) override;
    // The markers table over this view, when its frame has one.
    ViewWidget* markersTable() const;

    ChartGLWidget* glWidget() const { return m_glWidget; }
    const std::shared_ptr<gui::DeviceChart>& chart() const { return m_chart; }
    opengl::ChartRendererBase* cameraControl() const { return m_cameraControl; }
    // The renderers this view added for the device (the chart's own under the chart).
    std::vector<opengl::GLRendererBase*> renderersOf(const gui::DeviceBasePtr& device) const;
    const opengl::SceneCentreSourcePtr& currentSupplier() const { return m_currentSupplier; }
    // The camera control's scene centre; without one the focused device's, or the chart's origin.
    app::CLatLong getSceneCentre() const;
    // Appends the chart's entries when the global point lies on the OpenGL view.
    void fillContextMenu(QMenu* menu, const QPoint& globalPos);

signals:
    void setCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo);

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onContextMenuRequested(QMenu* pContextMenu, QPoint pos) { fillContextMenu(pContextMenu, pos); }
    void onSetDeviceTarget(gui::EDeviceTypeID deviceType, int deviceTargetID);
    void onSelectFocusedDevice();
    void onPlaceCamera();
    void onResetChartCamera();
    void onResetFocusedCamera();
    void onRefreshMapView();
    void onSelectShowMarkersTable();
    void onGenericUpdate(bool);
    void onUpdateChartSettings();
    void onSetUnitSystem(units::UnitSystem) { m_glWidget->requestUpdate(); }
    void onCursorCoordinateChanged(QVector3D coord);
    void onToolCoordinateChanged(QVector3D coord) { emit propertyChanged(kToolPoint, coord); }
    void onToolCoordinateDragged(QVector3D coord) { emit propertyChanged(kToolPointDragged, coord); }
    void onCursorCoordinateOutput(QVector3D, QVector3D, QVector3D) {}
    void onViewAreaChanged(QRectF) { refreshZoomText(); }
    // The project's markers open and close the markers table.
    void onMarkerAdded();
    void onMarkerDeleted();
    void onMarkersLoaded();
    void onShowMarkersTable(bool show);
    void onManageChartData();
    void onShowLumoraOverlay();
    void onShowZephalNavOverlay();
    void onSetFixedPosition();
    void onGenericNodeAdded(ushort nodeID);
    void onDeviceListChanged(gui::DeviceBasePtr devicePtr);
    void onDeviceDisabled(gui::DeviceBasePtr devicePtr);
    void onDeviceRestored(gui::DeviceBasePtr devicePtr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Key : int {
        kCursorWorld = 35,
        kCursorText = 37,
        kZoomText = 38,
        kToolPoint = 39,
        kToolPointDragged = 40,
        kCameraResetKey = 33,
        kIgnoredKey = 78,
    };
    void bindChart(const std::shared_ptr<gui::DeviceChart>& chart);
    void addSceneCentreSupplier(const gui::DeviceBasePtr& device);
    void followMosaicing(QObject* renderer);
    void focusDevice(const gui::DeviceBasePtr& device);
    void removeDeviceRenderers(const gui::DeviceBasePtr& device);
    void connectToGrid();
    QString focusLabel() const;
    // "Zoom: n%" of the camera against the height a zoom reset gives.
    void refreshZoomText();
    gui::DeviceBasePtr deviceOnChart(int type, int id) const;
    int projectMarkerCount() const;
    void connectToApplication();
    // The devices of the application's list that the chart can show join it, with their overlays.
    void takeUpListedDevices();
    void addOverlaysHere(const gui::DeviceBasePtr& device);
    void removeOverlaysHere(const gui::DeviceBasePtr& device);
    void fillOverlayMenu(QMenu* menu);
    void fillFixedPositionMenu(QMenu* menu, const QPoint& pos);
    void showDeviceOverlay(bool show, const std::function<bool(int type)>& kind);

    ChartGLWidget* m_glWidget = nullptr;
    std::shared_ptr<gui::DeviceChart> m_chart;
    std::map<gui::DeviceBasePtr, opengl::SceneCentreSourcePtr> m_suppliers;
    opengl::SceneCentreSourcePtr m_currentSupplier;
    QPointer<opengl::ChartRendererBase> m_cameraControl;
    std::map<gui::DeviceBasePtr, std::vector<QPointer<opengl::GLRendererBase>>> m_deviceRenderers;
    QMetaObject::Connection m_menuConnection;
    bool m_placingMarkersTable = false;
};

// Registers the view by its layout name with the view factory.
void registerDeviceChartWidget();

} // namespace views
