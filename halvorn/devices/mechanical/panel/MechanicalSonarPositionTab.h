#pragma once
// The behaviour of the scanning-sonar panel's Position page: the platform
// type with the groups it shows, the fixed position typed as latitude and
// longitude or as easting and northing, the two geo-reference markers and the
// head position computed from them, the heading, GPS and transponder sources
// and the GPS offsets. Everything it changes goes to the model; the page's
// controls are reached by their object names. GUI thread only.

#include "application/settings/CoordSettings.h"
#include "application/units/Units.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class ChartMarker;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace views {
class MarkerSelectionPanel;
}
namespace gui {
class DeviceMechanicalSonar;
}

namespace devset {

class MechanicalSonarPositionTab : public QObject {
    Q_OBJECT
public:
    MechanicalSonarPositionTab(QWidget* page, std::shared_ptr<gui::DeviceMechanicalSonar> device);

    // The sources, then the page from the model's settings (the panel's refresh).
    void refresh();
    // The groups the platform type and the coordinate type show and enable.
    void applyPlatformTypeVisibility();
    // What the panel's construction decides for a mobile platform.
    void showGroupsForMobilePlatform();
    // "None", the compasses and attitude sensors, then the GPS receivers.
    void fillHeadingList();
    void fillGpsList();
    QComboBox* headingList() const { return m_heading; }
    const QTimer& messageTimer() const { return m_messageTimer; }
    // The chart markers' list "Set From Chart Marker" opens (null until then); the panel hides
    // it when it is hidden itself.
    views::MarkerSelectionPanel* markerSelection() const;
    void hideMarkerSelection();

public slots:
    void onLatLongDisplayChanged();
    void onCoordTypeChanged();
    void onSetUnitSystem(units::UnitSystem system);
    void onDeviceLabelChanged();
    void onMarkersMsgTimeout();
    void updateFromMarkers();
    void onFixedPlatformMarkerSelected(std::shared_ptr<ChartMarker> marker);

private:
    template <typename T>
    T* find(const char* name) const;
    void bindFixedPosition();
    void showMarkerSelection();
    void bindMarkers();
    void bindSources();
    void bindOffsets();
    int coordType() const;
    int latLongForm() const;
    int ellipsoid() const;
    units::UnitSystem unitSystem() const;
    double fixedLatitude() const;
    double fixedLongitude() const;
    void fixedCoordinateEdited(QLineEdit* field, bool latitude);
    void fixedSignChosen(int index, bool latitude);
    void fixedGridEdited();
    void showFixedEastingNorthing();
    void markerCoordinateEdited(QLineEdit* field, std::size_t marker, bool latitude);
    void markerGridEdited(std::size_t marker);
    void markersZoneEdited();
    void showMarkerLatLong(std::size_t marker);
    void showMarkerEastingNorthing(std::size_t marker);
    void showMarkersResult();
    void enableUpdate(bool enable);
    void showMessage(const QString& text, bool error);
    void selectStoredHeadingSource();
    void selectStoredGpsSource();
    void headingChosen(const QString& text);
    void gpsChosen(const QString& text);
    void offsetEdited(QLineEdit* field, int axis);
    void showOffsets();

    QWidget* m_page;
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    QComboBox* m_heading = nullptr;
    QComboBox* m_gps = nullptr;
    QTimer m_messageTimer;
    QPointer<views::MarkerSelectionPanel> m_markerSelection;
};

} // namespace devset
