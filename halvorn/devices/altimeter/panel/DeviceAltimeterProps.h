#pragma once
// The altimeter's properties panel: its status, readings and connection, the
// display choices, and for the second generation the configuration the unit
// reported, edited on a private copy and sent whole with Apply (with the
// serial-line warnings), the firmware update and its programming feedback,
// and the diagnostics lines. The layout follows the generation and whether
// the device can be controlled. GUI thread only.

#include "devices/altimeter/panel/DeviceAltimeterPropsForm.h"
#include "devices/altimeter/records/AltimeterRecords.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace gui {

class AuxPortHost;
class DeviceAltimeter;
class DeviceBase;

class DeviceAltimeterProps : public QWidget {
    Q_OBJECT
public:
    // Asks the user; true for Yes. The default shows a question box with
    // "Do not show this again", which switches the routine questions off.
    using Question = std::function<bool(const QString& title, const QString& text, bool routine)>;
    using Warning = std::function<void(const QString& title, const QString& text)>;
    // Runs a modal dialog; returns its result.
    using DialogRunner = std::function<int(QDialog& dialog)>;

    DeviceAltimeterProps(std::shared_ptr<DeviceAltimeter> device, QWidget* parent);
    ~DeviceAltimeterProps() override;

    static void highlightButton(QPushButton* button, bool on);
    static void showFirmwareProgress(QProgressBar* bar, QLabel* label, int state, int value);

    void setQuestion(Question question) { m_question = std::move(question); }
    void setWarning(Warning warning) { m_warning = std::move(warning); }
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    const Processor::AltimeterConfig& pendingConfig() const { return m_pendingConfig; }
    const DeviceAltimeterPropsForm& form() const { return m_form; }
    // Titles of the pages shown, in order.
    QStringList pageTitles() const;

signals:
    void altimeterCfgUpdate(Processor::AltimeterConfig altInfo);

public slots:
    void onPropertyChanged(int key, QVariant value);
    void onDiagAsciiString(QString asciiString);
    void onProcessAltimeterRec(VQF::AltimeterDataRecord record);
    void onProcessAltimeterRecMk2(const VQF::AltimeterDataRecordMk2& record);
    void onProcessAltimeterInclination(double inclin);
    void onDeviceStatus(int status);
    void onDisplayDiagnosticsString(QString text);
    void onProcessAltimeterConfig(Processor::AltimeterConfig cfg);
    void setAltimeterConfig();
    void onProcessAltMk2ProgStatusMsg(const gui::altimeter::FirmwareUpgradeStatus* status);
    void onAltimeterStatusChanged();
    // The parent sonar of an altimeter on its auxiliary port has gone.
    void onParentDeviceRemoved();

private slots:
    void on_pushButton_ApplyChanges_clicked();
    void on_pushButton_UpdateFirmware_clicked();

private:
    void connectEdits();
    void onNameEdited();
    void setupPages();
    void updateStandaloneControls(bool enabled);
    void fillPortCombo(const QStringList& ports);
    // For an altimeter on a sonar's port: the sonar's id and the port's line
    // speed, followed until the sonar is removed.
    void linkAuxPortParent();
    struct ParentHost {
        std::shared_ptr<DeviceBase> device;
        AuxPortHost* host = nullptr;
        unsigned port = 0;
    };
    // The sonar and port; no device for another altimeter or an unknown port.
    ParentHost parentHost() const;
    // Whether the pending record differs from the model's in a field the user edits.
    bool configChanged() const;
    void removePage(QWidget* page);
    void fillGeneralPage();
    void fillConfigurationPage();
    void fillSetupPage();
    void fillIoPage();
    void fillDisplayPage();
    void fillEngineeringPage();
    // The active channel goes to the altimeter at once, once for each choice.
    void onActiveChannelChosen(std::uint32_t channel);
    void fillPages();
    void updateApplyButtons();
    void updateFirmwareButton();
    // Edits the pending configuration and re-lights the Apply buttons.
    template <typename Edit>
    void edit(Edit change);
    Processor::AltimeterChannelConfig& shownChannel();
    // The Setup page's controls and the channel fields they show and edit.
    struct ChannelSpin {
        QSpinBox* box;
        std::int32_t Processor::AltimeterChannelConfig::*field;
    };
    struct ChannelCheck {
        QCheckBox* box;
        bool Processor::AltimeterChannelConfig::*field;
    };
    std::vector<ChannelSpin> channelSpins() const;
    std::vector<ChannelCheck> channelChecks() const;
    bool ask(const QString& text, bool routine);

    DeviceAltimeterPropsForm m_form;
    std::shared_ptr<DeviceAltimeter> m_device;
    bool m_isMk2 = false;
    Processor::AltimeterConfig m_pendingConfig;
    Question m_question;
    Warning m_warning;
    DialogRunner m_runDialog;
    QMetaObject::Connection m_parentRemoved;
    static int s_lastTabIndex;
};

} // namespace gui
