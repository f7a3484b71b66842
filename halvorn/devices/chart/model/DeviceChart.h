#pragma once
// The chart device (type 48): a device without hardware or client node that
// owns the chart's settings record (its raster charts, display origin and
// projection, grid, marker-table and web-map switches and survey lanes), the
// devices shown on the chart, its focus and the survey-area tool, and the
// display projection every chart renderer, the chart view and the
// measurement tool convert with. It is also the chart's signal hub: panels
// store a setting through its slots or write the record and emit its
// signals; the view and renderers follow them. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"

#include "charts/records/ChartSettings.h"
#include "application/records/AreaDefinitionSettings.h"
#include "opengl/chart/ChartSources.h"

#include <QColor>
#include <QMetaType>
#include <QPointF>

#include <memory>
#include <vector>

class S57Catalogue;

namespace gui {

class AreaDefinitionTool;

class DeviceChart : public DeviceBase, public opengl::ChartDisplay {
    Q_OBJECT
public:
    static constexpr int kTypeId = TypeChart;

    explicit DeviceChart(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceChart() override;

    ChartSettings settings;

    const std::vector<DeviceBasePtr>& chartDevices() const { return m_chartDevices; }
    void addDeviceToChart(const DeviceBasePtr& device);
    void removeDeviceFromChart(const DeviceBasePtr& device);
    bool isFocus(int type, int id) const { return settings.targetType == type && settings.targetId == id; }
    // Makes the pair the focus and announces it.
    void setFocus(int type, int id);
    // Whether the origin offset moves the display away from its origin.
    bool hasOriginOffset() const;
    const std::shared_ptr<AreaDefinitionTool>& areaTool() const { return m_areaTool; }

    QPointF latLongToDisplay(const app::CLatLong& position) const;
    app::CLatLong displayToLatLong(const QPointF& display) const;
    double getScaleAt(double latitude, int zoom) const override;
    // The project's ellipsoid (WGS 84 without a project).
    int ellipsoid() const;

    void emitDisplayOriginUpdated(const app::CLatLong& origin);
    void emitResetCameraZoom() { emit resetCameraZoom(); }

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // Before the project is written: chart pictures are copied into the data
    // folder's "Charts" (storeChartFiles).
    void prepareSave() override;
    void collectAuxiliaryFiles(std::map<std::string, std::string>& files, const std::string& prefix) const override;

    // What the renderers convert with.
    app::CLatLong displayOrigin() const override;
    QPointF toDisplay(const app::CLatLong& position) const override { return latLongToDisplay(position); }
    app::CLatLong toLatLong(const QPointF& display) const override { return displayToLatLong(display); }
    QColor defaultTextColour() const override { return settings.defaultTextColour; }

signals:
    void deviceAddedToChart(gui::DeviceBasePtr devicePtr);
    void deviceRemovedFromChart(gui::DeviceBasePtr devicePtr);
    void setDeviceTarget(gui::EDeviceTypeID deviceType, int deviceTargetID);
    void resetCameraZoom();
    void markerSelectionChanged(int markerSelection);
    void setS57Chart(std::shared_ptr<S57Catalogue> catalog);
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
    void setAreaDefinitionPoints(devset::CV3List points);
    void laneAreaPointsUpdated();
    void rasterChartListUpdated();
    void rasterChartSelected(std::shared_ptr<BaseChartData> chartDataPtr);
    void displayOriginUpdated();
    // Declared for the panels; nothing emits them.
    void chartOriginUpdated(app::CLatLong loc);
    void setLanesMatrixSettings(LanesMatrixSettings settings);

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

    // Survey lanes: each stores one field of the lanes matrix (handing it to
    // the project too), tells the area tool and announces the change.
    void onSetAreaDefinitionPoints(devset::CV3List points);
    void onSetAreaDefinitionLanePoints(devset::CV3List points);
    void onSetAreaDefinitionEnabled(bool enabled);
    void onSetAreaDefinitionActive(bool active);
    void onSetAreaDefinitionColour(QColor newColor);
    void onSetNumLanes(int val);
    void onSetStartPoint(int val);
    void onToggleLaneDirection();
    void onCentreLanesOnChart(app::CLatLong origin);

    // A geo-referenced snapshot of a mechanical scanning sonar joins the charts.
    void onMechanicalSonarSnapshot(std::shared_ptr<RasterChartData> chartDataPtr);

private:
    void loadDefaultChart();
    void applyLanesToTool();
    LanesMatrixSettings lanes() const { return settings.lanesMatrix; }
    void storeLanes(const LanesMatrixSettings& lanes);

    std::vector<DeviceBasePtr> m_chartDevices;
    std::shared_ptr<AreaDefinitionTool> m_areaTool;
};

// The chart's own CLatLong and the one of the renderers, field for field.
app::CLatLong toAppLatLong(const CLatLong& position);
CLatLong fromAppLatLong(const app::CLatLong& position);

} // namespace gui

Q_DECLARE_METATYPE(std::shared_ptr<BaseChartData>)
Q_DECLARE_METATYPE(std::shared_ptr<RasterChartData>)
Q_DECLARE_METATYPE(std::shared_ptr<S57Catalogue>)
Q_DECLARE_METATYPE(devset::CV3List)
Q_DECLARE_METATYPE(LanesMatrixSettings)
