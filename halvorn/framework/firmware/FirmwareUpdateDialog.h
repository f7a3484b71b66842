#pragma once
// Runs a device's firmware update: asks, shows the versions, runs one step
// per firmware file while following the back end's progress, watches each
// step, asks the device to reboot and waits for it to come back.

#include <QDialog>

#include <memory>
#include <string>

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace gui {

class AliveTimer;
class DeviceFirmware;

class FirmwareUpdateDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStepTimeoutMs = 15000;
    static constexpr int kRebootRequestTimeoutMs = 15000;
    static constexpr int kRebootTickMs = 100;

    FirmwareUpdateDialog(DeviceFirmware& firmware, const QString& deviceName, QWidget* parent, int rebootSpan,
                         int rebootDelay);
    ~FirmwareUpdateDialog() override;

signals:
    void requestReboot();

public slots:
    void onAccept();
    void onCancel();
    void onTimer();
    void onFirmwareStatus(std::string status, unsigned percent, int state);
    void onRebootComplete();

private:
    void buildForm();
    bool startNextStep();
    void showStepRows(bool show);
    void showVersionRows(bool show);
    void showNotRebooted();
    bool isSonar() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

    DeviceFirmware& m_firmware;
    const QString m_name;
    std::unique_ptr<AliveTimer> m_timer;
    const int m_rebootSpan;
    const int m_rebootDelay;
    int m_stepIndex = 0;
    int m_stepCount = 0;
    int m_lastState = 0;
    bool m_cancelRequested = false;
    bool m_rebootRequested = false;

    QLabel* m_message = nullptr;
    QWidget* m_versions = nullptr;
    QLabel* m_from = nullptr;
    QLabel* m_fromVersion = nullptr;
    QLabel* m_to = nullptr;
    QLabel* m_toVersion = nullptr;
    QWidget* m_stepRow = nullptr;
    QLabel* m_step = nullptr;
    QWidget* m_progressRow = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_statusRow = nullptr;
    QLabel* m_status = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace gui
