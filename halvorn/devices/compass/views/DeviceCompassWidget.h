#pragma once
// The attitude view of a compass or AHRS in the view grid: one of four Qt Quick
// scenes (a horizon or a spirit level, full or small) with a rotating compass
// card and, over the horizons, a readout row of heading, pitch and roll.
// GUI thread only.

#include "views/ViewWidget.h"

#include "vqf/SensorDataRecords.h"

#include <QPalette>

#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QQuickWidget;
class QStackedWidget;
class QVBoxLayout;

namespace gui {
class DeviceCompass;
}

namespace compass {

class DeviceCompassWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "compass_widget";

    explicit DeviceCompassWidget(QWidget* parent = nullptr);
    ~DeviceCompassWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;

    QQuickWidget* quickWidget() const { return m_quick; }

public slots:
    void onProcessCompassRec(VQF::CompassDataRecord record);
    void onAppPaletteChanged(QPalette palette);
    void onSetDisplayType(int type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void showFullReadout(bool full);
    // Pitch or roll as the raised scene takes it: limited, and negated on the
    // spirit levels, whose bubble moves against the tilt.
    double sceneValue(double value, double limit) const;
    void setSceneValue(const char* name, double value);

    std::shared_ptr<gui::DeviceCompass> m_device;

    QVBoxLayout* m_verticalLayout = nullptr;
    QStackedWidget* m_stacked = nullptr;
    QWidget* m_pageCompass = nullptr;
    QQuickWidget* m_quick = nullptr;
    QWidget* m_pageOverlay = nullptr;
    QWidget* m_page = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QLabel* m_labelHeading2 = nullptr;
    QLabel* m_labelHeading = nullptr;
    QLineEdit* m_editHeading = nullptr;
    QLabel* m_labelPitch = nullptr;
    QLineEdit* m_editPitch = nullptr;
    QLabel* m_labelRoll = nullptr;
    QLineEdit* m_editRoll = nullptr;
    QFrame* m_frameSpacer = nullptr;
};

// The view by its layout name and as the default view of a compass.
void registerDeviceCompassWidget();

} // namespace compass
