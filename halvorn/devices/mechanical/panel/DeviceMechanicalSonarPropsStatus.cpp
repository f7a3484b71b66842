// What the scanning-sonar panel shows about the head and how the user
// changes its identity: the online status and what follows from it, the
// head's name, firmware text and node, the bins of each scan reply, the
// diagnostics log, the programming progress, the node change, the device
// name and the start of a firmware update.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "devices/mechanical/panel/MechanicalSonarPositionTab.h"

#include "framework/base/NameBoxHint.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/ShowIfChanged.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>

#include <algorithm>

namespace devset {

namespace {

using Sonar = gui::DeviceMechanicalSonar;

const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";
const char* const kWarningIcon = ":/icons/alerts/warning.png";
// Both values are handed to the firmware update dialog: the progress maximum and a timer interval
// in milliseconds.
constexpr int kFirmwareProgressMaximum = 15000;
constexpr int kFirmwareTimerMs = 5000;

// The head types each scanning sonar type takes firmware for.
bool headTypeFits(int deviceType, int headType)
{
    // Device type 26 accepts two head types. An unlisted device type fits none, which keeps the
    // update button hidden even in engineering mode.
    switch (deviceType) {
    case 7: return headType == 33;
    case 8: return headType == 3;
    case 10: return headType == 2;
    case 26: return headType == 1 || headType == 39;
    default: return false;
    }
}

QString headTitle(int headType)
{
    switch (headType) {
    case 1: return QStringLiteral("Duskfin Sonar V6");
    case 2: return QStringLiteral("Brightgill Sonar V6");
    case 3: return QStringLiteral("Zephal Sonar V6");
    case 33: return QStringLiteral("Calderwyn Sonar");
    case 39: return QStringLiteral("Duskfin Sonar V7");
    default: return QStringLiteral("Sonar");
    }
}

} // namespace

// Brings the panel in line with the link state. The enabled state of the node box also records the
// result: onSonarDataReplyMsg reads it to find out whether the panel still shows the head as
// offline.
void DeviceMechanicalSonarProps::onSonarStatusChanged()
{
    const Sonar& d = *m_device;
    const bool online = m_device->getStatus().isAlive();
    auto* node = control<QSpinBox>("spinBox_DeviceNode");
    auto* nodeApply = control<QPushButton>("pushButton_ApplyChanges_4");
    auto* attitude = control<QLineEdit>("lineEdit_Status_2");
    node->setEnabled(online);
    if (online) {
        // Clears progress and result text left from a programming run in both places that show
        // them, once the head answers again.
        for (const auto& [barName, labelName] :
             {std::pair<const char*, const char*>{"progressBar_ProgramStatus", "label_ProgramStatus"},
              {"progressBar_ProgramStatus_3", "label_ProgramStatus_3"}}) {
            auto* bar = control<QProgressBar>(barName);
            bar->setValue(0);
            bar->show();
            bar->setValue(0);
            bar->hide();
            auto* label = control<QLabel>(labelName);
            label->clear();
            label->hide();
        }
        // An enabled Apply button means the user has typed a node that is not yet sent, and that
        // entry must survive status changes. With the head at 5 and 7 typed in, the 7 stays. A box
        // still at 0 is filled in either case.
        if (!nodeApply->isEnabled() || node->value() == 0)
            node->setValue(d.versionNode());
        control<QLineEdit>("lineEdit_Status")->setText(tr("Online"));
        if (d.hasAttitude()) {
            auto* heading = m_positionTab->headingList();
            // Picks the head's own sensor as heading source while the status field still reads N/A
            // and no source is chosen. The field is set to online further down, so later status
            // changes do not override the user's choice.
            if (attitude->text() == QLatin1String("N/A") && heading->currentText() == QLatin1String("None")) {
                m_positionTab->fillHeadingList();
                const QString id = QString::number(d.getDeviceID());
                // Takes the first entry whose text contains the device id. The list is switched
                // silently and the model is then told directly, so the source is set once.
                for (int i = 0; i < heading->count(); ++i)
                    if (heading->itemText(i).contains(id)) {
                        {
                            const QSignalBlocker block(heading);
                            heading->setCurrentIndex(i);
                        }
                        m_device->onSetHeadingSource(heading->itemText(i).toStdString());
                        break;
                    }
            }
            attitude->setText(tr("Online"));
        }
        // Raising the minimum makes the spin box lift a smaller value to 2, which runs the value
        // handler and with it the Apply state.
        if (d.typeId() == 8) {
            nodeApply->show();
            node->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            node->setMinimum(2);
        }
        for (const char* name : {"groupBox_MainPort", "groupBox_AuxPorts"})
            control<QWidget>(name)->setEnabled(true);
    } else {
        control<QLineEdit>("lineEdit_Status")->setText(tr("Offline"));
        // The previous text matters here: a sensor that was online becomes offline, and other
        // texts become N/A, the state the heading choice above looks for.
        attitude->setText(attitude->text() == QLatin1String("Online") ? tr("Offline") : tr("N/A"));
    }
    for (const char* name :
         {"toolButton_LoadConfig", "toolButton_SaveConfig", "toolButton_LoadConfigV7", "toolButton_SaveConfigV7"})
        control<QWidget>(name)->setEnabled(online);

    auto* update = control<QPushButton>("pushButton_UpdateFirmware");
    // The head type is known only after the digital block has arrived, so until then the button
    // stays hidden and the icons are left alone.
    if (!d.digSonUserReceived()) {
        update->hide();
        return;
    }
    const bool available = m_device->firmware().isUpdateNeeded();
    const bool matching = headTypeFits(d.typeId(), m_digSonUserCfg.headType());
    const int general = ui.tabWidget->indexOf(ui.tabGeneral);
    // A null icon on the button serves as the record that no warning is shown, so button and tab
    // icons change together and only when the availability changes.
    if (available && update->icon().isNull()) {
        update->setIcon(QIcon(QString::fromLatin1(kWarningIcon)));
        ui.tabWidget->setTabIcon(general, QIcon(QString::fromLatin1(kWarningIcon)));
    } else if (!available && !update->icon().isNull()) {
        update->setIcon(QIcon());
        ui.tabWidget->setTabIcon(general, QIcon());
    }
    // Engineering mode offers the button without a newer firmware, but the head type has to fit in
    // both modes.
    update->setVisible(matching && (available || app::getEngineeringMode()));
}

void DeviceMechanicalSonarProps::onSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply)
{
    // A reply can arrive while the panel still shows the head as offline. The disabled node box
    // reveals that, and the status is then worked out again.
    if (!control<QSpinBox>("spinBox_DeviceNode")->isEnabled())
        onSonarStatusChanged();
    auto* requested = control<QSpinBox>("spinBox_RequestedBins");
    auto* actual = control<QSpinBox>("spinBox_ActualBins");
    {
        // These values come from the model and the reply, so the boxes are blocked to keep them
        // from looking like user input.
        const QSignalBlocker b1(requested), b2(actual);
        requested->setValue(m_device->settings().head.numBins);
        // With bit 0 of header byte 13 clear, the real number of bins is twice the reported count:
        // 250 shows as 500. With the bit set it shows as 250.
        const int count = reply.binCount();
        actual->setValue((reply.head[13] & 0x01) ? count : 2 * count);
    }
    if (!app::getEngineeringMode())
        return;
    auto* minimum = control<QPlainTextEdit>("plainTextEdit_MinDynRange");
    auto* maximum = control<QPlainTextEdit>("plainTextEdit_MaxDynRange");
    // When the dynamic range is off, both fields are emptied instead of keeping the last window.
    const app::DynamicRange& range = m_device->dynamicRange();
    // Each ping's reply comes here; the window moves far less often.
    app::setPlainTextIfChanged(minimum, range.enabled() ? QString::number(range.minimum()) : QString());
    app::setPlainTextIfChanged(maximum, range.enabled() ? QString::number(range.maximum()) : QString());
}

void DeviceMechanicalSonarProps::onDisplayDiagnosticsString(QString text)
{
    // Text that arrives during a pause is dropped, not stored for later.
    if (control<QAbstractButton>("pauseDisplayCheckBox")->isChecked())
        return;
    // The time stamp is the local clock at display, not a time from the head.
    control<QPlainTextEdit>("plainTextEdit_RawData")
        ->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + QLatin1Char(' ') + text);
}

// Mirrors the programming state in both bar and label pairs. A null status changes nothing.
void DeviceMechanicalSonarProps::onProcessSonarProgStatusMsg(const mechsonar::FirmwareUpgradeStatus* status)
{
    if (!status)
        return;
    for (const auto& [barName, labelName] :
         {std::pair<const char*, const char*>{"progressBar_ProgramStatus", "label_ProgramStatus"},
          {"progressBar_ProgramStatus_3", "label_ProgramStatus_3"}}) {
        auto* bar = control<QProgressBar>(barName);
        auto* label = control<QLabel>(labelName);
        // The percentage is capped at 100 while still unsigned, so a huge value cannot turn
        // negative in the conversion to int.
        bar->setValue(int(std::min<std::uint32_t>(status->percent(), 100)));
        // The bar is shown up front, and the states that end or lack a run hide it again below. An
        // unknown state therefore leaves the bar visible with its label unchanged.
        bar->show();
        const auto show = [label](const QString& text) {
            label->setText(text);
            label->show();
        };
        switch (status->state()) {
        case 0:
            bar->setValue(0);
            bar->hide();
            label->hide();
            break;
        case 1:
        case 5: show(tr("Programming...")); break;
        case 2:
            bar->setValue(0);
            bar->hide();
            label->setText(tr("Success"));
            label->hide();
            break;
        // After a failure the bar goes but the text stays, until a later status or the next online
        // change clears it.
        case 3:
            show(tr("Failed!"));
            bar->hide();
            break;
        case 4: show(tr("Rebooting...")); break;
        default: break;
        }
    }
}

void DeviceMechanicalSonarProps::setSonarVersionInfo() { showSonarIdentity(); }

void DeviceMechanicalSonarProps::showSonarIdentity()
{
    const Sonar& d = *m_device;
    // Waits for the version and for one of the two configuration blocks, since the title depends
    // on which kind of head has reported.
    if (!d.versionReceived() || !(d.sonUserReceived() || d.digSonUserReceived()))
        return;
    const int software = d.versionBytes()[0];
    const int node = d.versionNode();
    auto* firmware = control<QLineEdit>("lineEdit_FirmwareVersionSonar");
    auto* group = control<QGroupBox>("groupBox_MechanicalSonar");
    // Title and full text need the FPGA version and a node from 2 to 9. For other nodes the fields
    // keep what they show.
    if (d.fpgaVersionReceived() && node >= 2 && node <= 9) {
        QString text = QStringLiteral("S%1").arg(software);
        QString title;
        // The flag is set when the V5 setup page is put in. Such a head gets a fixed title and
        // just the software number, without the FPGA part or the digital head type.
        if (m_v5Layout) {
            title = QStringLiteral("Duskfin Sonar V5");
        } else {
            // Message bytes 17 and 8 of the FPGA reply; the model keeps them from byte 8 on.
            const auto& fpga = d.fpgaVersion();
            // Formats the byte as two hex digits and strips leading zeros: software 14, fpga[9] =
            // 3 and fpga[0] = 0x0A give "S14 F3[A]". A zero byte leaves the brackets empty.
            QString hex = QStringLiteral("%1").arg(fpga[0], 2, 16, QLatin1Char('0')).toUpper();
            hex.remove(QRegularExpression(QStringLiteral("^[0]*")));
            text += QStringLiteral(" F%1[%2]").arg(fpga[9]).arg(hex);
            title = headTitle(m_digSonUserCfg.headType());
        }
        group->setTitle(title);
        firmware->setText(text);
    } else if (!d.fpgaVersionReceived() && software == 0) {
        firmware->setText(QStringLiteral("S0"));
    }
    // As in the status handler, a node typed but not yet applied is kept. If the box does change
    // here, its handler sees the head's own node and leaves Apply disabled.
    if (!control<QPushButton>("pushButton_ApplyChanges_4")->isEnabled())
        control<QSpinBox>("spinBox_DeviceNode")->setValue(node);
}

// Apply is enabled just for a real change: with the head at node 5, entering 7 enables it, while 5
// or 0 disables it. A head node of 0 also disables it. Other methods read this state as the sign
// of a pending entry.
void DeviceMechanicalSonarProps::on_spinBox_DeviceNode_valueChanged(int value)
{
    const int headNode = m_device->versionNode();
    auto* apply = control<QPushButton>("pushButton_ApplyChanges_4");
    const bool change = headNode != 0 && value != 0 && value != headNode;
    apply->setEnabled(change);
    apply->setStyleSheet(change ? QString::fromLatin1(kApplyStyle) : QString());
}

void DeviceMechanicalSonarProps::on_pushButton_ApplyChanges_4_clicked()
{
    const QString text = tr("This will program a new node number into the Sonar. Are you sure you want to make this "
                            "change to the %1?")
                             .arg(m_device->displayName(true));
    // Declining leaves the typed node and the enabled Apply button in place, so the entry stays
    // pending.
    if (!confirm(tr("Make Changes?"), text))
        return;
    auto* apply = control<QPushButton>("pushButton_ApplyChanges_4");
    // Disabling the button ends the pending state, so the next status or version report may fill
    // the node box again.
    apply->setEnabled(false);
    apply->setStyleSheet(QString());
    m_device->onSetNodeChange(rdx::UInt16(control<QSpinBox>("spinBox_DeviceNode")->value()));
}

void DeviceMechanicalSonarProps::showName()
{
    auto* name = control<QLineEdit>("lineEdit_Name");
    {
        const QSignalBlocker block(name);
        name->setText(QString::fromStdString(m_device->settings().name));
    }
    const QString shown = m_device->displayName(true);
    // Without a stored name the box shows the suffix of the current label. With one the label is
    // rebuilt from it, so a family "Sonar" and the name "Bow" give "Sonar - Bow".
    if (name->text().isEmpty()) {
        const QSignalBlocker block(name);
        name->setText(m_device->labelSuffix(shown));
    } else {
        m_device->setLabel(m_device->familyName(shown) + QStringLiteral(" - ") + name->text());
    }
    gui::showListedName(name, *m_device);
}

void DeviceMechanicalSonarProps::on_lineEdit_Name_editingFinished()
{
    auto* name = control<QLineEdit>("lineEdit_Name");
    const QString t = name->text();
    const QString own = m_device->displayName(true);
    const auto surroundings = gui::mechanicalSonarSurroundings();
    // The list provider is optional. Where it is not set, the name is accepted without the
    // duplicate check.
    if (surroundings.listedDevices)
        for (const gui::ListedDevice& listed : surroundings.listedDevices()) {
            const QString other = listed.device->displayName(true);
            const bool sonar = other.contains(QLatin1String("Zephal")) || other.contains(QLatin1String("Super Duskfin")) ||
                               other.contains(QLatin1String("Super Brightgill"));
            // The comparison with the own display name keeps the device from clashing with its own
            // list entry. On a clash the box is emptied, and neither label nor model is changed.
            if (t == listed.device->labelSuffix(other) && other != own && sonar) {
                name->setText(QString());
                return;
            }
        }
    const QString family = m_device->familyName(own);
    // An empty name leaves the bare family name, without a trailing dash.
    m_device->setLabel(t.isEmpty() ? family : family + QStringLiteral(" - ") + t);
    m_device->onSetSonarName(t);
}

void DeviceMechanicalSonarProps::on_pushButton_UpdateFirmware_clicked()
{
    const int mode = m_digSonUserCfg.mainPortMode();
    // The baud rate counts in main port modes 0 and 1 alone. There the list index must be at least
    // 2, the limit that the message words as 38400.
    const bool fastEnough = (mode != 0 && mode != 1) || control<QComboBox>("comboBox_MainBaudRate")->currentIndex() >= 2;
    if (!fastEnough) {
        inform(tr("Programming Information"), tr("The device serial baud rate is too low. Set a baud rate of 38400 or "
                                                 "above to update the firmware."));
        return;
    }
    // The dialog lives on the stack and exec returns when it closes. Both connections end with its
    // destruction, so a later update starts with fresh ones.
    gui::FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(true), this, kFirmwareProgressMaximum,
                                     kFirmwareTimerMs);
    // A status change of the head tells the dialog that the reboot is over, while the dialog's
    // reboot request goes the other way. Both links must exist before exec starts the dialog.
    connect(m_device.get(), &Sonar::sonarStatusChanged, &dialog, &gui::FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &gui::FirmwareUpdateDialog::requestReboot, m_device.get(), &Sonar::onRebootSonar);
    dialog.exec();
}

} // namespace devset
