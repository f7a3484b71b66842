#pragma once
// The settings and calibration panel of one compass or AHRS (the serial
// compass or the compass on another device's auxiliary port): it mirrors the
// model's settings into its four pages, passes each change to the model, shows
// the live attitude, the sensor's information and status lamps and the raw
// lines, and runs the magnetic calibration, the zeroing and the gyro bias
// estimation as dialogues with the sensor through the model's signals and
// slots. Every timed step runs from the event loop on a replaceable timer.
// GUI thread only.

#include "devices/compass/panel/DeviceCompassPropsForm.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace opengl {
class Compass3DRenderer;
class DeviceZephalNavDiagnosticsGraphRenderer;
}

namespace gui {

class AliveTimer;
class AuxPortHost;
class DeviceBase;
class DeviceCompass;

class DeviceCompassProps : public QWidget {
    Q_OBJECT
public:
    // Shows a message box and returns the button pressed; tests answer it themselves.
    using MessageBoxRunner = std::function<QMessageBox::StandardButton(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons)>;

    static constexpr int kSensorResponseMs = 60000;
    static constexpr int kZeroingDelayMs = 2000;
    static constexpr int kBiasTickMs = 1000;
    static constexpr int kBiasTicks = 10;
    // Between closing the port for the calibration and looking for the sensor on it again.
    static constexpr int kRescanWaitMs = 1200;
    // What an imaging sonar is given to stop or resume pinging before the calibration goes on.
    static constexpr int kParentSettleMs = 600;
    // After the imaging sonar's pinging is suspended or resumed.
    static constexpr int kSuspendWaitMs = 600;

    DeviceCompassProps(std::shared_ptr<DeviceCompass> model, QWidget* parent = nullptr);
    ~DeviceCompassProps() override;

    QSize sizeHint() const override { return {450, 520}; }
    void setMessageBoxRunner(MessageBoxRunner runner) { m_messageBox = std::move(runner); }
    const DeviceCompassPropsForm& form() const { return m_form; }
    // True while the panel's one timer runs one of its flows.
    bool timerActive() const;
    opengl::DeviceZephalNavDiagnosticsGraphRenderer* magneticGraph() const { return m_magneticGraph; }

public slots:
    void onProcessCompassRec(VQF::CompassDataRecord record);
    void onProcessAsciiString(QString line);
    void onPortsUpdated(QStringList ports);
    void onDisplayDiagnosticsString(QString text);
    void onStatusChanged(int status);
    void onParentDeviceRemoved();

    // Calibration.
    void on_pushButton_MagneticCalibration_clicked();
    void on_pushButton_StartCalibration_clicked();
    void on_pushButton_StopCalibration_clicked();
    void on_pushButton_ResetMFMResults_pressed();
    void onReceivedConfigAck();
    void onReceivedResetMFMAck();
    void onShowCalibrationProgress(uint progress);
    void onShowCalibrationProgress2(uint progress);
    void onReceivedAHRSCalibrationState(std::uint32_t state);
    void onReceivedMFMSuccessNotify();
    void onReceivedMeasurementAck();
    void onTimer();
    // Status, zeroing and bias.
    void on_pushButton_StatusInfo_clicked();
    void on_pushButton_ZeroMode_clicked();
    void on_pushButton_ApplyZero_clicked();
    void on_pushButton_ZeroHeading_clicked();
    void on_pushButton_UndoZero_clicked();
    void onZeroingTimer();
    void on_pushButton_NoRotation_clicked(bool checked);
    void onGyroBiasEstimatingTimer();
    void showBiasToolTip();
    void showCalToolTip();

    // Controls that pass a value on.
    void on_comboBox_ConnPort_currentIndexChanged(const QString& text);
    void on_comboBox_ConnBaudRate_currentIndexChanged(const QString& text);
    void on_comboBox_HeadingSel_currentIndexChanged(int index);
    void on_comboBox_PitchRollSel_currentIndexChanged(int index);
    void on_checkBox_CompassVerifyChecksum_clicked(bool checked);
    void on_checkBox_compassHeadingIsTrue_clicked(bool checked);
    void on_spinBox_compassVariation_valueChanged(double value);
    void on_comboBox_displayType_activated(int index);
    void on_comboBox_calMode_currentIndexChanged(int index);
    void on_comboBox_currentIndexChanged(int index);
    void on_pushButton_ExportAHRS_clicked();
    void on_clearButton_clicked();
    void on_checkBox_AHRSCalculateFromRaw_clicked(bool checked);
    void on_PlotMagCheckBox_toggled(bool checked);
    void on_lineEdit_Name_editingFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initialiseControls();
    void loadConnectionSettings();
    void updatePortList(const QStringList& ports);
    void refreshAHRSState();
    void insertAhrsPage();
    void showParentDeviceInfo();
    // The sonar an auxiliary compass hangs on, with the port's index; no host
    // for another compass, a parent that is gone or an unknown port.
    struct ParentHost {
        std::shared_ptr<DeviceBase> device;
        AuxPortHost* host = nullptr;
        unsigned port = 0;
    };
    ParentHost parentHost() const;
    // Suspends or resumes the parent imaging sonar's pinging; true when there is one.
    bool suspendParentImagingSonar(bool suspend);
    // Steps 3 and 4 of Start / Abort, after the parent sonar settled.
    void continueStartOrAbort(bool starting);
    void leaveCalibrationMode();
    bool isAuxiliary() const;
    // Copies the model's configuration, lets `change` edit it and hands the whole copy back.
    void sendConfiguration(const std::function<void(Processor::CompassConfig&)>& change);
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // The panel's one timer: runs `slot` after `ms`, again every `ms` when repeating, until stopped.
    void startTimer(int ms, void (DeviceCompassProps::*slot)(), bool repeat);
    void stopTimer(void (DeviceCompassProps::*slot)());
    void onTimerExpired();
    void rescanForSensor();

    DeviceCompassPropsForm m_form;
    std::shared_ptr<DeviceCompass> m_model;
    opengl::Compass3DRenderer* m_renderer = nullptr;
    opengl::DeviceZephalNavDiagnosticsGraphRenderer* m_magneticGraph = nullptr;
    std::unique_ptr<AliveTimer> m_timer;
    void (DeviceCompassProps::*m_timerSlot)() = nullptr;
    int m_timerInterval = 0;
    bool m_timerRepeats = false;
    std::unique_ptr<AliveTimer> m_rescanTimer;
    // The parent imaging sonar's settling after its pinging stopped or resumed.
    std::unique_ptr<AliveTimer> m_parentSettleTimer;
    bool m_parentSettleStarting = false;
    QMetaObject::Connection m_parentRemoved;
    MessageBoxRunner m_messageBox;
    bool m_waitCursor = false;

    VQF::CompassDataRecord m_compassRec{};
    VQF::CompassDataRecord m_biasReference{};
    bool m_stopRequested = false;
    bool m_writeRequested = false;
    bool m_resultsWritten = false;
    bool m_stopEnabled = false;
    bool m_headingZeroPending = false;
    bool m_orientationZeroPending = false;
    bool m_abortRequested = false;
    bool m_resetOnly = false;
    bool m_recordSinceBiasTick = false;
    bool m_portClosedForCalibration = false;

    static int s_lastTabIndex;
};

// Makes the panel the device manager opens for the serial and the auxiliary compass.
void registerDeviceCompassPanel();

} // namespace gui
