#pragma once
// The strip above an altimeter's view: the online switch, the latest
// altitude and inclination (grey when stale, "TMO" when a transmitting unit
// has been silent for 5 s), and for the second generation the scan
// resolution and the detection ("Peak Echo" or "1st Return"). GUI thread.

#include "views/ViewWidget.h"

#include "vqf/SensorDataRecords.h"

#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace gui {

class DeviceAltimeter;

class DeviceAltimeterToolBar : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "altimeter_toolbar";
    static constexpr int kStaleAfterMs = 5000;
    // Starts the readout timer single-shot with an interval; an injected
    // one lets tests run the time-out without waiting.
    using StartTimer = std::function<void(int milliseconds)>;

    explicit DeviceAltimeterToolBar(QWidget* parent = nullptr, StartTimer startTimer = {});
    ~DeviceAltimeterToolBar() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }

    QToolButton* onlineButton() const { return m_online; }
    QLineEdit* altitude() const { return m_altitude; }
    QLineEdit* inclination() const { return m_inclination; }
    QComboBox* resolution() const { return m_resolution; }
    QComboBox* detection() const { return m_detect; }

public slots:
    // The model's properties and second-generation readings, connected by
    // method index (no reference counting of a functor's connection); the
    // properties are taken by reference: one of them, the scan statistics,
    // comes with every reading.
    void takeProperty(int key, const QVariant& value);
    void onTimer();
    void onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord);
    void onProcessAltimeterRecordMk2(const VQF::AltimeterDataRecordMk2& altimeterRecordMk2);
    void onEnablePeakDetect(bool offered);
    void onStatusChanged();
    void onUnitSystemChanged();
    // Compact (the smaller size and font) in a narrow view, large otherwise.
    void onAdjustSize4Display(bool compact);
    // The inclination readout shown or hidden, the strip sized to match.
    void onDisplayInclination(bool show);
    void onPropertyChanged(int key, QVariant value) override { takeProperty(key, value); }

private:
    void showAltitude(const VQF::AltimeterDataRecord& record);
    void setLive(bool live);
    void applySize();

    // The property that steps the resolution to the next one, "Ultra" wrapping to "Low".
    static constexpr int kStepResolution = 59;

    std::shared_ptr<DeviceAltimeter> m_device;
    QToolButton* m_online = nullptr;
    QLineEdit* m_altitude = nullptr;
    QLineEdit* m_inclination = nullptr;
    QFrame* m_resolutionFrame = nullptr;
    QComboBox* m_resolution = nullptr;
    QFrame* m_detectFrame = nullptr;
    QComboBox* m_detect = nullptr;
    QLabel* m_inclinationLabel = nullptr;
    QLabel* m_altitudeLabel = nullptr;
    QSize m_minSize;
    QSize m_maxSize;
    int m_inclinationWidth = 0;
    bool m_compact = true;   // as applied: the strip starts compact
    bool m_showInclination = true;
    QTimer* m_timer = nullptr;
    StartTimer m_startTimer;
    // What the readouts show, so that a reading like the last one changes
    // nothing: a style sheet set again re-polishes its widget, and a text
    // is formatted only when its value or unit differs.
    bool m_live = false;
    struct Shown {
        bool valid = false;
        double value = 0.0;
        int unitSystem = 0;
        bool operator==(const Shown& o) const { return valid == o.valid && value == o.value && unitSystem == o.unitSystem; }
    };
    std::optional<Shown> m_altitudeShown;
    std::optional<double> m_inclinationShown;
};

} // namespace gui
