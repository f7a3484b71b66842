#pragma once
// The view of one GPS receiver in the view grid: the latest fix as text
// (position, course, speed in knots, heading, UTC time, fix type, HDOP and
// satellites used) beside a sky plot of up to twelve satellites with their
// signal bars. Each group of values is white while fresh and turns grey 3 s
// after its last refresh. The view shows one GPS at a time and goes away with
// it; the GPS's display switches hide parts of it and the view shrinks to what
// stays visible.

#include "views/ViewWidget.h"

#include "devices/gps/views/GpsWidgetForm.h"

#include "application/settings/CoordSettings.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QSize>

#include <array>
#include <memory>

class QGraphicsScene;

namespace app {
class MarkerGraphicsItem;
}

namespace gui {
class AliveTimer;
class DeviceGps;
}

namespace views {

class DeviceGpsWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "gps_widget";
    static constexpr int kStaleMs = 3000;

    explicit DeviceGpsWidget(QWidget* parent = nullptr);
    ~DeviceGpsWidget() override;

    // A GPS, while no other GPS is bound.
    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    // The bound GPS leaving the view unbinds it.
    void removeDevice(const ViewDevicePtr& device) override;
    ViewDevicePtr getDevice() const override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;

    std::shared_ptr<gui::DeviceGps> gps() const { return m_gps; }
    const GpsWidgetForm& form() const { return ui; }
    QGraphicsScene* scene() const { return m_scene; }
    // Where the marker of a satellite slot stands in the sky plot; false when it is off the plot.
    bool markerPosition(int slot, QPointF& topLeft) const;

public slots:
    void onAppPaletteChanged(QPalette palette);
    void onProcessGpsRec(VQF::GpsDataRecord gpsRec);
    void onSetShowStatusInfo(bool showStatusInfo);
    void onSetShowSatelliteInfo(bool showSatelliteInfo);
    void onSetShowHeadingInfo(bool showHeadingInfo);
    void onCoordTypeChanged(app::ECoordType coordType);
    void onLatLongDisplayChanged(app::ELatLongDisplay) {}
    void onDeviceLabelChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTimer();
    void onTimerCogSog();
    void onTimerLatLon();
    void onTimerHeading();
    void onTimerUTCTime();

    void newScene();
    void updateSkyGeometry();
    void drawSkyBackground(bool update);
    void drawSkyLabels();
    void createSatelliteMarkers();
    void updateSatelliteBar(int slot, int id, int snr);
    void placeSatelliteMarker(int slot, int id, int elevation, int azimuth);
    void updateFixedSize();
    void unbind();

    GpsWidgetForm ui;
    std::shared_ptr<gui::DeviceGps> m_gps;
    ViewDevicePtr m_bound;
    int m_skySize = 0;
    QGraphicsScene* m_scene = nullptr;
    int m_skyCentreX = 0;
    int m_skyCentreY = 0;
    std::unique_ptr<gui::AliveTimer> m_timeTimer;
    std::unique_ptr<gui::AliveTimer> m_cogSogTimer;
    std::unique_ptr<gui::AliveTimer> m_latLonTimer;
    std::unique_ptr<gui::AliveTimer> m_headingTimer;
    std::unique_ptr<gui::AliveTimer> m_utcTimeTimer;
    QColor m_skyColour;
    QList<app::MarkerGraphicsItem*> m_markers;
    std::array<bool, GpsWidgetForm::kSatelliteSlots> m_markerInScene{};
    bool m_showEastingNorthing = false;
    QSize m_fullSize;
};

// The layout name and the default view of a GPS; the chart renderer with the chart's maker.
void registerGpsViews();

} // namespace views
