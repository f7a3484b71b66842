#pragma once
// The small panel over a Calderwyn sonar view that lists, for its two
// geo-reference markers, the distance and bearing of each from the head and
// of B from A, and switches each marker on and off. Shown while the sonar's
// position reference is the markers. GUI thread only.

#include "views/ViewWidget.h"

#include "application/units/Units.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace gui {
class DeviceMechanicalSonar;
}

namespace views {

class GeoRefMarkersOverlay : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "mechsonar_georef_markers";

    explicit GeoRefMarkersOverlay(QWidget* parent = nullptr);

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }

    QLineEdit* field(const char* objectName) const;

public slots:
    void on_toolButton_markerA_clicked();
    void on_toolButton_markerB_clicked();
    void onSetUnitSystem(units::UnitSystem system);
    void onMarkersUpdated();

private:
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    QLabel* m_distanceLabel = nullptr;
    QToolButton* m_markerA = nullptr;
    QToolButton* m_markerB = nullptr;
};

} // namespace views
