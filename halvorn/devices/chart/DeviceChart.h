#pragma once
// The chart device (type 48): a device without hardware or client node that
// owns the chart's settings, the devices shown on the chart and its focus,
// and the display projection every chart renderer, the chart view and the
// measurement tool convert with. It is also the chart's signal hub: panels
// store a setting through its slots and the view and renderers follow its
// signals. GUI thread only.

#include "devices/base/DeviceBase.h"
#include "devices/base/DeviceTypeIds.h"
#include "devices/chart/ChartDeviceSettings.h"

#include "opengl/chart/ChartSources.h"

#include <QColor>
#include <QPointF>

#include <vector>

namespace gui {

class DeviceChart : public DeviceBase, public opengl::ChartDisplay {
    Q_OBJECT
public:
    static constexpr int kTypeId = TypeChart;

    explicit DeviceChart(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceChart() override;

    ChartDeviceSettings settings;

    const std::vector<DeviceBasePtr>& chartDevices() const { return m_chartDevices; }
    void addDeviceToChart(const DeviceBasePtr& device);
    void removeDeviceFromChart(const DeviceBasePtr& device);
    bool isFocus(int type, int id) const { return settings.targetType == type && settings.targetId == id; }
    // Makes the pair the focus and announces it.
    void setFocus(int type, int id);

    QPointF latLongToDisplay(const app::CLatLong& position) const;
    app::CLatLong displayToLatLong(const QPointF& display) const;
    double getScaleAt(double latitude, int zoom) const override;
    // The project's ellipsoid (WGS 84 without a project).
    int ellipsoid() const;

    void emitDisplayOriginUpdated(const app::CLatLong& origin);
    void emitResetCameraZoom() { emit resetCameraZoom(); }

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    // What the renderers convert with.
    app::CLatLong displayOrigin() const override { return settings.effectiveDisplayOrigin(); }
    QPointF toDisplay(const app::CLatLong& position) const override { return latLongToDisplay(position); }
    app::CLatLong toLatLong(const QPointF& display) const override { return displayToLatLong(display); }
    QColor defaultTextColour() const override { return settings.defaultTextColour; }

signals:
    void deviceAddedToChart(gui::DeviceBasePtr devicePtr);
    void deviceRemovedFromChart(gui::DeviceBasePtr devicePtr);
    void setDeviceTarget(gui::EDeviceTypeID deviceType, int deviceTargetID);
    void resetCameraZoom();
    void markerSelectionChanged(int markerSelection);
    void updateChartSettings();
    void updateGoogleMapsSettings();
    void setDisplayProjection(int projection);
    void setChartRasterOn(bool on);
    void setChartMarkersOn(bool on);
    void setLumoraMosaicingOn(bool on);
    void setCalderwynMosaicingOn(bool on);
    void setGridLinesOn(bool on);
    void setNumGridLines(ushort num);
    void setGridLinesColour(QColor colour);
    void setGridScaleOn(bool on);
    void setGridScaleColour(QColor colour);
    void setShowMarkersTable(bool show);
    void setShowTableTime(bool show);
    void setShowTableDepth(bool show);
    void setShowTableID(bool show);
    void downloadOfflineMap();
    void refreshMapView();
    void focusedDeviceUpdated();
    void setLanesUpdated(bool changed);
    void displayOriginUpdated();

public slots:
    void onSetChartRasterOn(bool on);
    void onSetChartMarkersOn(bool on);
    void onSetLumoraMosaicingOn(bool on);
    void onSetCalderwynMosaicingOn(bool on);
    void onSetGridLinesOn(bool on);
    void onSetNumGridLines(int num);
    void onSetGridLinesColour(QColor colour);
    void onSetGridScaleOn(bool on);
    void onSetGridScaleColour(QColor colour);
    void onSetShowMarkersTable(bool enabled);
    void onSetMarkersTableShowTime(bool enabled);
    void onSetMarkersTableShowDepth(bool enabled);
    void onSetMarkersTableShowID(bool enabled);
    void onSetDefaultTextColour(QColor newColor);
    void onUpdateOriginFromGPS(bool enabled);
    void onSetChartName(QString chartName);

private:
    std::vector<DeviceBasePtr> m_chartDevices;
};

} // namespace gui
