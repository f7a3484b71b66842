/*
 * Leads the user through a firmware update, from the question to the reboot. OK starts the first
 * step, and each status from DeviceFirmware sets m_lastState and decides what follows: the next
 * step, the reboot phase or a failure message. One timer serves every phase, and onTimer reads its
 * meaning from m_lastState: a step without progress, the pause before the reboot request, or the
 * wait for the device to return. requestReboot is emitted once the pause is over, and
 * onRebootComplete ends the wait.
 */
#include "framework/firmware/FirmwareUpdateDialog.h"

#include "framework/base/AliveTimer.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/firmware/DeviceFirmware.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace gui {

namespace {

// These values arrive as the plain int of the firmwareStatus signal, so the numbers must stay
// equal to those it carries.
enum ProgrammingState { Idle = 0, Programming = 1, Finished = 2, Failed = 3, Rebooting = 4 };

QLabel* label(QWidget* parent, const char* name, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont font = l->font();
    font.setPointSize(10);
    l->setFont(font);
    l->setAlignment(alignment);
    return l;
}

// Hands the new row's layout back through the last parameter. buildForm reuses one pointer for all
// rows, so each row must be filled before the next one is made.
QWidget* row(QWidget* parent, const char* name, const char* layoutName, int minimumHeight, QHBoxLayout*& layout)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setMinimumHeight(minimumHeight);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout = new QHBoxLayout(w);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog(DeviceFirmware& firmware, const QString& deviceName, QWidget* parent,
                                           int rebootSpan, int rebootDelay)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_firmware(firmware),
      m_name(deviceName),
      m_timer(makeAliveTimer([this] { onTimer(); })),
      m_rebootSpan(rebootSpan),
      m_rebootDelay(rebootDelay)
{
    // Must come first, since everything below uses the widgets it creates.
    buildForm();
    m_stepCount = m_firmware.firmwareFileCount();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &FirmwareUpdateDialog::onAccept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FirmwareUpdateDialog::onCancel);

    if (m_firmware.hasFirmwareFiles() && m_stepCount > 0) {
        // Connected only when there is something to install; otherwise no status can change the
        // form.
        connect(&m_firmware, &DeviceFirmware::firmwareStatus, this, &FirmwareUpdateDialog::onFirmwareStatus);
        m_message->setText(QStringLiteral("Would you like to update the firmware for: ") + m_name + QStringLiteral("?"));
        showStepRows(false);
        m_fromVersion->setText(QString::fromStdString(m_firmware.currentVersionText()));
        m_toVersion->setText(QString::fromStdString(m_firmware.availableVersionText()));
        // Only the exact text "0.0" hides a version; "0" or "00.00" would still be shown.
        const bool showFrom = m_fromVersion->text() != QLatin1String("0.0");
        const bool showTo = m_toVersion->text() != QLatin1String("0.0");
        m_from->setVisible(showFrom);
        m_fromVersion->setVisible(showFrom);
        m_to->setVisible(showTo);
        m_toVersion->setVisible(showTo);
    } else {
        m_message->setText(QStringLiteral("No firmware update is available for: ") + m_name + QStringLiteral("."));
        showStepRows(false);
        showVersionRows(false);
        // Leaves OK alone. With a step count of 0, startNextStep returns false and OK closes the
        // dialog.
        cancelButton()->hide();
    }
}

FirmwareUpdateDialog::~FirmwareUpdateDialog() = default;

void FirmwareUpdateDialog::buildForm()
{
    setObjectName(QStringLiteral("FirmwareUpdateDialog"));
    resize(424, 221);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWindowTitle(tr("Firmware Update"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("widget_area"));
    auto* rows = new QVBoxLayout(area);
    rows->setObjectName(QStringLiteral("verticalLayout_2"));
    QHBoxLayout* l = nullptr;

    QWidget* messageRow = row(area, "widget_Message", "horizontalLayout_2", 26, l);
    m_message = label(messageRow, "label_Message", Qt::AlignCenter);
    // A placeholder, as the constructor sets the message in both of its branches.
    m_message->setText(tr("Would you like to update the firmware for this device?"));
    l->addWidget(m_message, 0, Qt::AlignCenter);
    rows->addWidget(messageRow);

    m_versions = row(area, "widget_Versions", "horizontalLayout", 25, l);
    m_from = label(m_versions, "label_From", Qt::AlignRight | Qt::AlignVCenter);
    m_from->setText(tr("From:"));
    m_fromVersion = label(m_versions, "label_FromVersion");
    m_fromVersion->setText(QStringLiteral("00.00"));
    QLabel* spacer = label(m_versions, "label_Spacer");
    spacer->setMinimumWidth(10);
    m_to = label(m_versions, "label_To", Qt::AlignRight | Qt::AlignVCenter);
    m_to->setText(tr("To:"));
    m_toVersion = label(m_versions, "label_ToVersion");
    m_toVersion->setText(QStringLiteral("00.00"));
    for (QLabel* w : {m_from, m_fromVersion, spacer, m_to, m_toVersion})
        l->addWidget(w);
    rows->addWidget(m_versions, 0, Qt::AlignHCenter);

    m_stepRow = row(area, "widget_Step", "horizontalLayout_3", 26, l);
    m_step = label(m_stepRow, "label_Step", Qt::AlignCenter);
    m_step->setText(tr("Step 0 of 0"));
    l->addWidget(m_step, 0, Qt::AlignCenter);
    rows->addWidget(m_stepRow, 0, Qt::AlignHCenter);

    m_progressRow = row(area, "widget_Progress", "horizontalLayout_4", 25, l);
    l->setContentsMargins(20, 0, 20, 0);
    m_progress = new QProgressBar(m_progressRow);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    // Not seen by the user: the constructor hides the bar, and it is set to 0 before it is shown
    // again.
    m_progress->setValue(24);
    m_progress->setTextVisible(false);
    l->addWidget(m_progress);
    rows->addWidget(m_progressRow);

    m_statusRow = row(area, "widget_Status", "horizontalLayout_5", 32, l);
    m_status = label(m_statusRow, "label_Status", Qt::AlignCenter);
    l->addWidget(m_status, 0, Qt::AlignCenter);
    rows->addWidget(m_statusRow, 0, Qt::AlignHCenter);

    outer->addWidget(area);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    outer->addWidget(m_buttons);
}

QPushButton* FirmwareUpdateDialog::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton* FirmwareUpdateDialog::cancelButton() const
{
    return m_buttons->button(QDialogButtonBox::Cancel);
}

bool FirmwareUpdateDialog::isSonar() const
{
    return isLumoraType(m_firmware.deviceType);
}

void FirmwareUpdateDialog::showStepRows(bool show)
{
    // Hides the contents and not the row widgets, whose minimum heights keep the space so that the
    // form does not jump.
    m_step->setVisible(show);
    m_progress->setVisible(show);
    m_status->setVisible(show);
}

void FirmwareUpdateDialog::showVersionRows(bool show)
{
    for (QLabel* w : {m_from, m_fromVersion, m_to, m_toVersion})
        w->setVisible(show);
}

bool FirmwareUpdateDialog::startNextStep()
{
    // m_stepIndex is the step to start next. With two steps, the calls run updateStep(0) as "Step
    // 1 of 2" and updateStep(1) as "Step 2 of 2", and the third call returns false. A cancel
    // request or a failure also ends the sequence.
    if (m_stepIndex >= m_stepCount || m_cancelRequested || m_lastState == Failed)
        return false;
    m_message->setText(QStringLiteral("Updating firmware for: ") + m_name + QStringLiteral("."));
    m_step->setText(QStringLiteral("Step %1 of %2").arg(m_stepIndex + 1).arg(m_stepCount));
    m_status->clear();
    m_progress->setValue(0);
    showStepRows(true);
    okButton()->setEnabled(false);
    // Cancel is available during a step only for these types; for the others onAccept has switched
    // it off.
    if (isSonar())
        cancelButton()->setEnabled(true);
    m_timer->start(kStepTimeoutMs);
    m_firmware.updateStep(m_stepIndex);
    ++m_stepIndex;
    return true;
}

void FirmwareUpdateDialog::onAccept()
{
    if (!isSonar())
        cancelButton()->setEnabled(false);
    // OK both starts and closes: after a failure, or when every step has been started, there is no
    // next step and the dialog ends with accept.
    if (!startNextStep()) {
        accept();
        return;
    }
    m_progress->setValue(0);
}

void FirmwareUpdateDialog::onCancel()
{
    // Nothing has been started yet, so the dialog can simply close. In the states not handled here
    // a click does nothing.
    if (m_lastState == Idle) {
        reject();
    } else if (m_lastState == Programming) {
        // The dialog stays open, because the device has yet to confirm. The Failed status that
        // follows shows the cancelled message and gives OK back.
        m_cancelRequested = true;
        m_firmware.cancel();
        // If the step timer runs out before the next status, onTimer finds Idle and does not
        // report a timeout.
        m_lastState = Idle;
        okButton()->setEnabled(false);
        cancelButton()->setEnabled(false);
    }
}

void FirmwareUpdateDialog::onFirmwareStatus(std::string status, unsigned percent, int state)
{
    // The reboot phase gives the bar another range, so every status sets it back to percent first.
    m_progress->setMaximum(100);
    m_status->setText(QString::fromStdString(status));
    // Clipped because QProgressBar ignores a value above its maximum, and the bar would then stand
    // still.
    m_progress->setValue(static_cast<int>(std::min(percent, 100u)));
    // Stored before the switch, since startNextStep, called from it, reads the state.
    m_lastState = state;
    switch (state) {
    case Programming:
        // Started afresh by every progress report, so the limit measures the silence since the
        // last one and not the length of the step.
        m_timer->start(kStepTimeoutMs);
        // Progress may still arrive after a cancel request and must not switch the Cancel button
        // on again.
        if (!m_cancelRequested) {
            okButton()->setEnabled(false);
            if (isSonar())
                cancelButton()->setEnabled(true);
        }
        break;
    case Finished:
        if (m_cancelRequested) {
            m_cancelRequested = false;
            break;
        }
        // No step is left, so the reboot phase begins. The state stays Finished while the timer
        // runs for m_rebootDelay, after which onTimer sends the request. Both buttons are off
        // meanwhile.
        if (!startNextStep()) {
            m_message->setText(QStringLiteral("The firmware has updated successfully. ") + m_name +
                               QStringLiteral(" will now reboot."));
            m_progress->setMaximum(m_rebootSpan);
            m_progress->setValue(0);
            m_status->setText(QStringLiteral("Preparing to reboot"));
            showStepRows(true);
            okButton()->setEnabled(false);
            cancelButton()->setEnabled(false);
            m_timer->start(m_rebootDelay);
        }
        break;
    case Failed:
        // A failure after a cancel request is the expected end of the cancelled step and is worded
        // that way. The flag stays set, so OK closes the dialog and starts nothing.
        if (m_cancelRequested) {
            m_message->setText(QStringLiteral("The firmware update for ") + m_name +
                               QStringLiteral(" has been cancelled."));
            showStepRows(false);
            showVersionRows(false);
        } else {
            m_message->setText(QStringLiteral("The firmware update has failed for ") + m_name + QStringLiteral("."));
            m_progress->hide();
        }
        okButton()->setEnabled(true);
        cancelButton()->hide();
        break;
    case Rebooting:
        m_status->setText(QStringLiteral("Rebooting..."));
        // The wait is timed only when this dialog asked for the reboot.
        if (m_rebootRequested)
            m_timer->start(kRebootTickMs);
        break;
    default:
        break;
    }
}

void FirmwareUpdateDialog::onTimer()
{
    switch (m_lastState) {
    case Programming:
        // No progress came within the limit, so the firmware object is told to stop before the
        // user is informed.
        m_firmware.cancel();
        m_message->setText(QStringLiteral("The firmware update has timed out and cannot be completed."));
        m_progress->hide();
        okButton()->setEnabled(true);
        break;
    case Finished:
        // The first expiry in this state ends the pause and asks for the reboot. A second one
        // means that no Rebooting status followed within kRebootRequestTimeoutMs.
        if (!m_rebootRequested) {
            m_timer->start(kRebootRequestTimeoutMs);
            emit requestReboot();
            m_rebootRequested = true;
        } else {
            const int type = m_firmware.deviceType;
            if (type != 22 && type != 43 && type != 61)
                showNotRebooted();
        }
        break;
    case Rebooting:
        // The last status set the range to 100, so the span has to be restored before the value is
        // compared with it.
        m_progress->setMaximum(m_rebootSpan);
        // The bar doubles as the clock of the wait. With a span of 30000 and a tick of 500,
        // starting from 0, it is full after 60 ticks, and the next one gives up on the device.
        if (m_progress->value() >= m_progress->maximum()) {
            showNotRebooted();
        } else {
            m_progress->setValue(std::min(m_progress->value() + kRebootTickMs, m_progress->maximum()));
            m_timer->start(kRebootTickMs);
        }
        break;
    default:
        break;
    }
}

void FirmwareUpdateDialog::showNotRebooted()
{
    // The image itself was installed, so the text speaks of success and asks only for a power
    // cycle.
    m_message->setText(QStringLiteral("The firmware update for ") + m_name +
                       QStringLiteral(" was successful but the device did not reboot properly.  Please power cycle the "
                                      "device if it does not come online."));
    m_status->clear();
    showStepRows(false);
    okButton()->setEnabled(true);
}

void FirmwareUpdateDialog::onRebootComplete()
{
    // A report in any other state, or when the wait is no longer timed, is dropped, so it cannot
    // replace the message of another outcome.
    if (m_lastState != Rebooting || !m_timer->isActive())
        return;
    // Otherwise the ticks would go on and end in showNotRebooted although the device is back.
    m_timer->stop();
    if (m_rebootRequested) {
        m_message->setText(QStringLiteral("The firmware update has completed successfully for ") + m_name);
        showStepRows(false);
        okButton()->setEnabled(true);
        cancelButton()->setEnabled(false);
    }
}

} // namespace gui
