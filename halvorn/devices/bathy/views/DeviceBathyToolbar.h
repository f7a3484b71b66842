#pragma once
// The bathymetric sensor's toolbar overlay: the newest reading as text, a
// lamp for the sound-velocity profile, and buttons to start a new profile,
// save the current one to a ".bp3" file and load one back into the
// processing. GUI thread.

#include "devices/bathy/records/BathyRecords.h"

#include "views/ViewWidget.h"

#include <QSize>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gui {
class DeviceBathy;
}

namespace bathy {

class DeviceBathyToolbar : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "DeviceBathy_toolbar";

    explicit DeviceBathyToolbar(QWidget* parent = nullptr);
    ~DeviceBathyToolbar() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }

    // The file to load (empty: cancelled); by default the file dialog.
    static void setOpenFileAsk(std::function<QString(const QString& folder)> ask);

    // The lamp's looks.
    enum class Lamp { None, Red, Green, Orange };
    Lamp lamp() const;
    QString profilesTitle() const;
    QString readout(const char* lineEdit) const;
    // The file the last save wrote (empty when none).
    const QString& lastSaved() const { return m_lastSaved; }

public slots:
    void onProcessBathyRec(VQF::DuskfinBathyRec record);
    void onUnitSystemChanged();
    void onBathyProfilePtr();
    void on_pushButton_StartNew_clicked();
    void on_pushButton_Save_clicked();
    void on_pushButton_Load_clicked();
    void onAdjustSize4Display(bool small);
    void onDisplayCTData(bool show);
    void onSetDepthColour(QColor colour);
    void onSetAltitudeColour(QColor colour);

private:
    void buildForm();
    void applyDeviceSettings();
    void writeTitle();
    void setLamp(Lamp lamp);
    void fitSize(bool showCt);
    void writeProfileFile();

    struct Form;
    std::unique_ptr<Form> m_ui;
    std::shared_ptr<gui::DeviceBathy> m_device;
    QSize m_largeSize;
    QSize m_smallSize;
    bool m_small = false;
    bool m_saveRequested = false;
    std::uint32_t m_lastLoadedRow = 0;
    double m_loadedDepth = 0.0;
    QString m_lastSaved;
};

void registerDeviceBathyToolbar();

} // namespace bathy
