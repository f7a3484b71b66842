// The compass panel's dialogues with an AHRS: the magnetic calibration, the
// zeroing of inclination and heading, the gyro bias estimation, the status
// and zero toolboxes and the two help tips.
#include "devices/compass/panel/DeviceCompassProps.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/AliveTimer.h"
#include "devices/compass/model/DeviceCompass.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

namespace gui {

namespace {

// Percent the calibration bar must hold before Stop is enabled, 30 in 3D mode and 80 in 2D.
// showCalToolTip quotes the same two numbers to the user, so change both places together.
constexpr unsigned kStopThreshold3D = 30;
constexpr unsigned kStopThreshold2D = 80;
constexpr double kStillBound = 2.0;

// The calibration states the sensor reports.
enum CalibrationState : std::uint32_t {
    // One bit per state, bits 7 to 13. A new state needs its bit in kStateBits too, or the mask
    // drops it before the switch.
    StateRunning = 0x80,
    StateStopped = 0x100,
    StateSensorNotFound = 0x200,
    StateNoLogData = 0x400,
    StateNotProcessed = 0x800,
    StateNotWritten = 0x1000,
    StateIdle = 0x2000,
};
// The notification carries the record's whole status word; only these bits name the state.
constexpr std::uint32_t kStateBits = 0x3F80;

// These captions double as state: the handlers compare the button's text with them to tell a start
// from an abort. Both the setting and the comparison go through tr(), so they still match under a
// translation.
const char* const kStartText = "Start Calibration";
const char* const kAbortText = "Abort Calibration";

// Puts 30 spaces before each line except the first and ends each with a newline, the last one
// included.
QString indentedLines(std::initializer_list<const char*> lines)
{
    QString text;
    bool first = true;
    for (const char* line : lines) {
        if (!first)
            text += QString(30, QLatin1Char(' '));
        text += QString::fromUtf8(line) + QLatin1Char('\n');
        first = false;
    }
    return text;
}

} // namespace

// Works as a toggle on the model's flag, not as "enter". The success and measurement handlers call
// it to leave the mode, which holds only while the mode is still on.
void DeviceCompassProps::on_pushButton_MagneticCalibration_clicked()
{
    onShowCalibrationProgress(0);
    m_form.progressBar_Calibration2->setValue(0);
    bool modeOn = false;
    // modeOn is captured by reference and read right after, so sendConfiguration has to run the
    // change before it returns.
    sendConfiguration([&](Processor::CompassConfig& c) {
        c.magneticCalibrationMode = !c.magneticCalibrationMode;
        c.calibrationInProgress = false;
        modeOn = c.magneticCalibrationMode;
    });
    m_form.pushButton_MagneticCalibration->setText(modeOn ? tr("Return to Measurement mode")
                                                          : tr("Go to Magnetic Calibration mode"));
    m_form.groupBox_MagneticCalibration->setVisible(modeOn);
    // Calibration, zeroing and status lock each other's buttons, so one toolbox is open at a time.
    for (QPushButton* b : {m_form.pushButton_ZeroMode, m_form.pushButton_StatusInfo, m_form.pushButton_ResetMFMResults})
        b->setEnabled(!modeOn);
    m_form.pushButton_StartCalibration->setText(tr(kStartText));
    m_form.pushButton_StartCalibration->setEnabled(true);
}

// For a serial compass entering calibration mode, this releases the port and arms the rescan. An
// auxiliary compass, or an acknowledgement with the mode off, changes nothing here.
void DeviceCompassProps::onReceivedConfigAck()
{
    if (!m_model->configuration().magneticCalibrationMode || isAuxiliary())
        return;
    // "<None>" is the port name that means closed; onReceivedMeasurementAck compares against the
    // same string before it reopens the port.
    m_model->onSetConnectionPort("<None>");
    m_portClosedForCalibration = true;
    // The port needs a moment closed before the sensor is looked for on it again.
    m_rescanTimer->start(kRescanWaitMs);
}

void DeviceCompassProps::rescanForSensor()
{
    // Port and baud rate come from the combo boxes, because the model's own port has just been set
    // to "<None>". A baud text that is not a number gives 0.
    m_model->onScanForAHRSDevice(m_form.comboBox_ConnPort->currentText().toUtf8().toStdString(),
                                 m_form.comboBox_ConnBaudRate->currentText().toInt(nullptr, 10));
}

void DeviceCompassProps::on_pushButton_StartCalibration_clicked()
{
    // A pending reset-only request would make the next reset acknowledgement stop short of
    // starting the calibration.
    m_resetOnly = false;
    // Read once at the click and carried through the settling time in m_parentSettleStarting, as
    // the caption can change meanwhile.
    const bool starting = m_form.pushButton_StartCalibration->text() == tr(kStartText);
    // The parent imaging sonar stops pinging for the calibration and is given
    // time to settle; the GUI thread goes on meanwhile, with the button off.
    if (isAuxiliary() && suspendParentImagingSonar(starting)) {
        m_form.pushButton_StartCalibration->setEnabled(false);
        m_parentSettleStarting = starting;
        m_parentSettleTimer->start(kParentSettleMs);
        return;
    }
    continueStartOrAbort(starting);
}

// Reached directly from the click or after the parent has settled. Starting only sends the reset;
// the calibration itself begins in onReceivedResetMFMAck once the sensor confirms it.
void DeviceCompassProps::continueStartOrAbort(bool starting)
{
    m_form.pushButton_StartCalibration->setEnabled(true);
    if (starting) {
        m_model->onResetMFMResults();
        return;
    }
    // The caption is tested again because a state report during the 600 ms of settling may have
    // put it back to Start. An abort then has nothing left to do.
    if (m_form.pushButton_StartCalibration->text() == tr(kAbortText)) {
        // Tells onReceivedMeasurementAck to leave calibration mode without a warning box.
        m_abortRequested = true;
        m_model->onAHRSAbortCalibration();
        // Left set, these two would make the measurement acknowledgement report a failed stop or a
        // failed calibration for a run the user aborted.
        m_stopRequested = false;
        m_writeRequested = false;
        if (isAuxiliary()) {
            m_form.pushButton_StartCalibration->setEnabled(false);
            m_form.pushButton_StopCalibration->setEnabled(false);
        }
    }
}

void DeviceCompassProps::on_pushButton_ResetMFMResults_pressed()
{
    // Set before the request so that the acknowledgement ends there instead of going on to start a
    // calibration.
    m_resetOnly = true;
    m_model->onResetMFMResults();
}

// Second half of Start: the old results are gone, so the configuration is marked as calibrating
// and the sensor is sent to its configuration mode.
void DeviceCompassProps::onReceivedResetMFMAck()
{
    if (m_resetOnly) {
        m_resetOnly = false;
        return;
    }
    sendConfiguration([](Processor::CompassConfig& c) {
        c.magneticCalibrationMode = true;
        c.calibrationInProgress = true;
    });
    m_form.pushButton_StopCalibration->setEnabled(false);
    m_form.pushButton_MagneticCalibration->setEnabled(false);
    m_resultsWritten = false;
    // Rearms the latch in onShowCalibrationProgress, so the new run has to reach the threshold
    // itself before Stop is enabled.
    m_stopEnabled = false;
    m_model->onAHRSGotoConfig();
    if (isAuxiliary()) {
        // The auxiliary compass gets its Abort caption later, when the sensor reports
        // StateRunning; until then neither button can be pressed.
        m_form.pushButton_StartCalibration->setEnabled(false);
        m_form.pushButton_StopCalibration->setEnabled(false);
    } else {
        m_form.pushButton_StartCalibration->setText(tr(kAbortText));
    }
}

void DeviceCompassProps::onShowCalibrationProgress(uint progress)
{
    // The bar's value is tested before the new progress is written, so Stop follows one report
    // behind. In 3D mode with reports 25, 31 and 33, the bar still holds 25 when 31 arrives, and
    // Stop comes on with 33.
    const unsigned threshold = m_model->settings().calibrationMode3D ? kStopThreshold3D : kStopThreshold2D;
    // m_stopEnabled makes this happen once per run: after Stop is pressed and disabled, further
    // progress does not enable it again.
    if (!m_stopEnabled && unsigned(m_form.progressBar_Calibration->value()) >= threshold) {
        m_stopEnabled = true;
        m_form.pushButton_StopCalibration->setEnabled(true);
    }
    // Values above 100 leave bar and label as they were, though the threshold test above has
    // already run.
    if (progress > 100)
        return;
    m_form.progressBar_Calibration->setValue(int(progress));
    m_form.label_ValueProgress->setText(QString::number(progress) + QLatin1Char('%'));
}

void DeviceCompassProps::onShowCalibrationProgress2(uint progress)
{
    if (progress <= 100)
        m_form.progressBar_Calibration2->setValue(int(progress));
}

void DeviceCompassProps::on_pushButton_StopCalibration_clicked()
{
    m_form.pushButton_StopCalibration->setEnabled(false);
    sendConfiguration([](Processor::CompassConfig& c) { c.calibrationInProgress = false; });
    // Marks a stop awaiting its answer. A stopped state or a success notification clears it and
    // asks for the results to be written; a measurement acknowledgement that finds it still set
    // counts as a failed stop.
    m_stopRequested = true;
    m_model->onAHRSStopCalibration();
    m_form.pushButton_StartCalibration->setEnabled(false);
    if (isAuxiliary()) {
        startTimer(kSensorResponseMs, &DeviceCompassProps::onTimer, false);
        // Qt stacks override cursors and each needs its own restore, so the flag keeps it to one.
        if (!m_waitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitCursor = true;
        }
        suspendParentImagingSonar(false);
    }
}

void DeviceCompassProps::onReceivedAHRSCalibrationState(std::uint32_t word)
{
    // Any state report counts as the sensor's answer and ends the 60 s wait, even one that matches
    // no case below.
    stopTimer(&DeviceCompassProps::onTimer);
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    const auto fail = [this](const char* text) {
        message(QMessageBox::Critical, tr("Calibration Failed"), tr(text));
        leaveCalibrationMode();
    };
    // For example, 0x0105 masks to 0x100 and is StateStopped. A word with two state bits, such as
    // 0x180, matches no case and is ignored.
    switch (word & kStateBits) {
    case StateRunning:
        // Acts only on the change from Start to Abort. Repeated running reports would otherwise
        // switch Stop off again after the progress had enabled it.
        if (m_form.pushButton_StartCalibration->text() == tr(kStartText)) {
            m_form.pushButton_StartCalibration->setText(tr(kAbortText));
            m_form.pushButton_StartCalibration->setEnabled(true);
            m_form.pushButton_StopCalibration->setEnabled(false);
        }
        break;
    case StateStopped:
        m_writeRequested = true;
        if (m_stopRequested) {
            // Cleared before the write is requested, so a repeated stopped report does not ask for
            // it twice.
            m_stopRequested = false;
            m_model->onAHRSWriteResults();
        }
        m_form.pushButton_StartCalibration->setEnabled(false);
        break;
    case StateSensorNotFound: fail("Sensor not found"); break;
    case StateNoLogData: fail("Failed to create calibration log data"); break;
    case StateNotProcessed: fail("Failed to process calibration data"); break;
    case StateNotWritten: fail("Failed to write calibration data on the target device"); break;
    case StateIdle:
        m_form.pushButton_StartCalibration->setText(tr(kStartText));
        m_form.pushButton_StartCalibration->setEnabled(true);
        m_form.pushButton_StopCalibration->setEnabled(false);
        break;
    default: break;
    }
}

// An auxiliary compass gets one notification, which ends the run. A serial one goes through two:
// the first answers the stop and triggers the write, the second confirms the write and shows the
// box.
void DeviceCompassProps::onReceivedMFMSuccessNotify()
{
    const QString title = tr("Successful Calibration");
    const QString text = tr("Results of successful calibration have been written to device.");
    if (isAuxiliary()) {
        stopTimer(&DeviceCompassProps::onTimer);
        if (m_waitCursor) {
            QApplication::restoreOverrideCursor();
            m_waitCursor = false;
        }
        message(QMessageBox::Information, title, text);
        leaveCalibrationMode();
        return;
    }
    if (m_stopRequested) {
        m_stopRequested = false;
        m_writeRequested = true;
        m_model->onAHRSWriteResults();
        m_form.pushButton_StartCalibration->setEnabled(false);
        return;
    }
    if (m_writeRequested) {
        m_writeRequested = false;
        // Keeps a later measurement acknowledgement from warning of failure, even if another
        // stopped report has set m_writeRequested again.
        m_resultsWritten = true;
        if (message(QMessageBox::Information, title, text) == QMessageBox::Ok) {
            on_pushButton_MagneticCalibration_clicked();
            emit m_model->abortAHRSCalibration();
        }
    }
}

void DeviceCompassProps::onReceivedMeasurementAck()
{
    // Mode and port are read first, because the toggle further down changes the configuration the
    // reopening test depends on.
    const bool modeWasOn = m_model->configuration().magneticCalibrationMode;
    const bool portClosed = m_model->settings().port == "<None>";
    bool acknowledged = false;
    if (m_stopRequested) {
        m_stopRequested = false;
        m_model->onAHRSAbortCalibration();
        acknowledged = message(QMessageBox::Warning, tr("Failure to stop Magnetic Calibration!"),
                               indentedLines({"The magnetic calibration failed to stop properly.",
                                              "Restart the process."})) == QMessageBox::Ok;
    }
    if (m_writeRequested && !m_resultsWritten) {
        m_stopRequested = false;
        m_writeRequested = false;
        m_model->onAHRSAbortCalibration();
        // The box stands left of the ||, so it is shown even when the first warning has already
        // set acknowledged.
        acknowledged = message(QMessageBox::Warning, tr("Magnetic Calibration failed!"),
                               indentedLines({"The magnetic calibration failed for one of these reasons:",
                                              "* Non homogeneous magnetic field in measurement volume ",
                                              "* Saturation ", "* Large accelerations ", "* Limited rotation ",
                                              "* Extreme disturbance of magnetic field . "})) == QMessageBox::Ok ||
                       acknowledged;
    }
    if (acknowledged || m_abortRequested) {
        m_abortRequested = false;
        // The reset acknowledgement disabled this button when the run began.
        m_form.pushButton_MagneticCalibration->setEnabled(true);
        on_pushButton_MagneticCalibration_clicked();
    }
    // The mode is usually already off when the sensor answers "Return to
    // Measurement mode", so the port closed for the calibration is reopened too.
    if ((modeWasOn || m_portClosedForCalibration) && portClosed) {
        m_portClosedForCalibration = false;
        m_model->onSetConnectionPort(m_form.comboBox_ConnPort->currentText().toUtf8().toStdString());
    }
}

void DeviceCompassProps::leaveCalibrationMode()
{
    m_stopRequested = false;
    m_writeRequested = false;
    // Sets the flag to false rather than toggling it, so the result is the same if the mode is
    // already off.
    sendConfiguration([](Processor::CompassConfig& c) { c.magneticCalibrationMode = false; });
    m_form.pushButton_MagneticCalibration->setText(tr("Go to Magnetic Calibration mode"));
    m_form.groupBox_MagneticCalibration->hide();
    for (QPushButton* b : {m_form.pushButton_MagneticCalibration, m_form.pushButton_ZeroMode,
                           m_form.pushButton_StatusInfo, m_form.pushButton_StartCalibration})
        b->setEnabled(true);
    m_form.pushButton_StartCalibration->setText(tr(kStartText));
    m_form.pushButton_ResetMFMResults->setEnabled(true);
}

void DeviceCompassProps::onTimer()
{
    // The cursor is restored before the box opens, so the user does not answer it under a wait
    // cursor.
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    message(QMessageBox::Critical, tr("Sensor Error"), tr("Please reboot sensor device and try again !"));
    stopTimer(&DeviceCompassProps::onTimer);
}

// ---- Toolboxes.

void DeviceCompassProps::on_pushButton_StatusInfo_clicked()
{
    // isHidden() reports the box's own hidden flag, whereas isVisible() would also be false when a
    // parent page is not shown.
    const bool show = m_form.groupBox_AHRSSelfTest->isHidden();
    for (QPushButton* b : {m_form.pushButton_MagneticCalibration, m_form.pushButton_ZeroMode,
                           m_form.pushButton_ResetMFMResults})
        b->setEnabled(!show);
    m_form.groupBox_AHRSSelfTest->setVisible(show);
    m_form.groupBox_AHRSDataQuality->setVisible(show);
    m_form.groupBox_AHRSFilterStatus->setVisible(show && app::getEngineeringMode());
}

void DeviceCompassProps::on_pushButton_ZeroMode_clicked()
{
    const bool show = m_form.groupBox_Zero->isHidden();
    for (QPushButton* b : {m_form.pushButton_MagneticCalibration, m_form.pushButton_StatusInfo,
                           m_form.pushButton_ResetMFMResults})
        b->setEnabled(!show);
    m_form.groupBox_Zero->setVisible(show);
}

void DeviceCompassProps::on_pushButton_ApplyZero_clicked()
{
    sendConfiguration([](Processor::CompassConfig& c) { c.resetOrientation = !c.resetOrientation; });
    m_form.pushButton_ApplyZero->setEnabled(false);
    m_orientationZeroPending = true;
    // Zeroing takes two requests: the one sent now, and a second with its first argument true,
    // sent by onZeroingTimer after 2 s.
    startTimer(kZeroingDelayMs, &DeviceCompassProps::onZeroingTimer, false);
    m_model->onAHRSResetOrientation(false, false, true);
}

void DeviceCompassProps::on_pushButton_ZeroHeading_clicked()
{
    sendConfiguration([](Processor::CompassConfig& c) { c.resetHeading = !c.resetHeading; });
    m_form.pushButton_ZeroHeading->setEnabled(false);
    m_headingZeroPending = true;
    startTimer(kZeroingDelayMs, &DeviceCompassProps::onZeroingTimer, false);
    m_model->onAHRSResetHeading(false);
}

// Heading and orientation share one timer, so the flags say what is due and heading goes first.
// Orientation applied at 0 s and heading at 1 s restart the wait: heading is completed at 3 s,
// orientation at 5 s.
void DeviceCompassProps::onZeroingTimer()
{
    stopTimer(&DeviceCompassProps::onZeroingTimer);
    if (m_headingZeroPending) {
        m_headingZeroPending = false;
        m_model->onAHRSResetHeading(true);
        // An orientation zero asked for meanwhile still gets its stored reset.
        if (m_orientationZeroPending)
            startTimer(kZeroingDelayMs, &DeviceCompassProps::onZeroingTimer, false);
    } else if (m_orientationZeroPending) {
        m_orientationZeroPending = false;
        m_model->onAHRSResetOrientation(true, false, true);
    }
}

void DeviceCompassProps::on_pushButton_UndoZero_clicked()
{
    sendConfiguration([](Processor::CompassConfig& c) {
        c.resetOrientation = !c.resetOrientation;
        c.resetHeading = !c.resetHeading;
    });
    m_form.pushButton_ApplyZero->setEnabled(true);
    m_form.pushButton_ZeroHeading->setEnabled(true);
    m_model->onAHRSUndoResetOrientation();
}

void DeviceCompassProps::on_pushButton_NoRotation_clicked(bool checked)
{
    if (!checked)
        return;
    // The latest record becomes the reference attitude. Clearing the flag next means the first
    // tick needs a record that arrived after the press.
    m_biasReference = m_compassRec;
    m_recordSinceBiasTick = false;
    m_form.progressBar_NoRotation->setValue(0);
    m_form.progressBar_NoRotation->show();
    m_model->onAHRSSetNoRotation();
    startTimer(kBiasTickMs, &DeviceCompassProps::onGyroBiasEstimatingTimer, true);
}

void DeviceCompassProps::onGyroBiasEstimatingTimer()
{
    QProgressBar* bar = m_form.progressBar_NoRotation;
    // The bar is also the tick counter. QProgressBar ignores values outside its range, so its
    // maximum must be at least kBiasTicks or the count never completes.
    bar->setValue(bar->value() + 1);
    const int n = bar->value();
    const auto within = [](double value, double reference) {
        return value > reference - kStillBound && value < reference + kStillBound;
    };
    // Without a record since the last tick nothing shows the sensor still.
    const bool fresh = m_recordSinceBiasTick;
    m_recordSinceBiasTick = false;
    const bool still = fresh && within(m_compassRec.heading, m_biasReference.heading) &&
                       within(m_compassRec.pitch, m_biasReference.pitch) &&
                       within(m_compassRec.roll, m_biasReference.roll);
    const auto finish = [this, bar] {
        // setChecked() does not emit clicked, so this does not re-enter
        // on_pushButton_NoRotation_clicked.
        m_form.pushButton_NoRotation->setChecked(false);
        bar->hide();
        bar->setValue(0);
    };
    if (still) {
        // Ten still ticks of 1000 ms finish the estimation; a single moving or recordless tick
        // ends it early with the warning.
        if (n < kBiasTicks)
            return;
        stopTimer(&DeviceCompassProps::onGyroBiasEstimatingTimer);
        finish();
        return;
    }
    // Stopped before the box, since a message box runs its own event loop in which the repeating
    // timer would tick on and open more.
    stopTimer(&DeviceCompassProps::onGyroBiasEstimatingTimer);
    message(QMessageBox::Warning, tr("Sensor motion warning!"),
            tr("There was too much movement on the Sensor!") + QLatin1Char('\n') + tr("Click OK and retry..."));
    finish();
}

void DeviceCompassProps::showBiasToolTip()
{
    // The 10 seconds in the text are kBiasTicks times kBiasTickMs; keep them in step.
    QToolTip::showText(m_form.pushButton_BiasTip->mapToGlobal(QPoint(0, 0)),
                       tr("<html><head/><body><p>Keep the sensor motionless for 10 seconds whilst performing this gyro "
                          "bias estimation. In determining bias, the sensor applies this in its heading estimation "
                          "which can reduce drift.</p></body></html>"),
                       m_form.pushButton_BiasTip);
}

void DeviceCompassProps::showCalToolTip()
{
    QToolTip::showText(
        m_form.pushButton_CalTip->mapToGlobal(QPoint(0, 0)),
        QString::fromUtf8(
            "<html><head/><body><p><b>2D Calibration</b> - rotate sensor slowly through 360\u00b0 on a level plane. "
            "Progress should ideally be >80% before stopping and writing results. <br/><b>3D Calibration</b> - rotate "
            "sensor slowly through as many angles of sphere as possible. A uniform coverage of the sphere with "
            "Progress >30% should be achieved before stopping and writing results. <br/><b>[Red = Not passed "
            "through, Yellow = passed through once, Green = passed through twice, will give better "
            "results]</b></p></body></html>"),
        m_form.pushButton_CalTip);
}

} // namespace gui
