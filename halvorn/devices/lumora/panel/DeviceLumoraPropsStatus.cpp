// The settings panel's status display: what the sonar's status records say
// (operational state, temperatures, link, packet counts, addresses, MAC
// address, powered time), the frame rate and ping time of its images, the
// connection page and the address programming of the display-broadcast mode.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/panel/LumoraConfirm.h"
#include "devices/lumora/panel/LumoraStatusTexts.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/NaturalSort.h"
#include "application/widgets/NoSignals.h"
#include "application/widgets/ShowIfChanged.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/LumoraModelTables.h"
#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/lumora/status/LumoraStatusFields.h"
#include "devices/lumora/status/LumoraStatusMonitor.h"
#include "devices/lumora/render/overlays/LumoraStatusText.h"
#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

constexpr std::uint32_t kFirstThreeOctets = 0x00FFFFFFu;   // first octet in the low byte
// Compared for equality, together with kPingBroadcastType: the ping broadcast box follows the
// record only for this exact version on this device type.
constexpr std::uint16_t kPingBroadcastFirmware = 0x2026;
constexpr int kPingBroadcastType = 16;
constexpr int kGroupType = 47;
constexpr int kFirmwareMain = 2;
// The firmware dialog's progress span and the interval it checks the sonar in.
constexpr int kFirmwareProgressSpan = 30000;
constexpr int kFirmwareTimerMs = 5000;

// Status-record addresses hold the first octet high; the editors the low one.
std::uint32_t editorOrder(std::uint32_t statusWord)
{
    return lumora::swapOctetOrder(statusWord);
}

// A port name that names one of the sonar's own serial adapters.
bool isSonarPort(const QString& name)
{
    // This name counts even if "JIG" is in it; the two names below do not count when it is.
    if (name.contains(QLatin1String("Vellmora USB")))
        return true;
    const bool jig = name.contains(QLatin1String("JIG"));
    return (name.contains(QLatin1String("R140")) && !jig) || (name.contains(QLatin1String("Zephal Lumora")) && !jig);
}

} // namespace

// Connects the model's signals to the display and the two programming editors to their handlers.
// It should run once per panel, since a repeated connect would double the calls.
void DeviceLumoraProps::connectStatusDisplay()
{
    DeviceLumora* model = m_device.get();
    connect(model, &DeviceLumora::lumoraStatusChanged, this, &DeviceLumoraProps::onLumoraStatusChanged);
    // Fires between records as well, so the panel notices a sonar that has stopped sending them.
    connect(&model->getStatus(), &DeviceStatus::statusChanged, this, &DeviceLumoraProps::onDeviceStatusChanged);
    connect(model, &DeviceLumora::portsUpdated, this, &DeviceLumoraProps::onPortsUpdated);
    connect(model, &DeviceLumora::framesPerSecondChanged, this, &DeviceLumoraProps::onFramesPerSecondChanged);
    connect(model, &DeviceLumora::imageTimeChanged, this, &DeviceLumoraProps::onImageTimeChanged);
    connect(model, &DeviceLumora::ethPortsUpdated, this, &DeviceLumoraProps::onEthPortsUpdated);
    connect(m_ui->widget_ProgramDeviceIP, &widgets::IpAddressWidget::ipAddressChanged, this,
            &DeviceLumoraProps::onProgramSonarIpEditChanged);
    connect(m_ui->widget_ProgramSubnetIP, &widgets::IpAddressWidget::ipAddressChanged, this,
            &DeviceLumoraProps::onProgramSubnetIpEditChanged);
    // The status record is shown before the checks that raise or clear the
    // alert are made, so the warning also follows the alert list itself.
    connect(&model->getStatus().alerts(), &DeviceAlerts::alertsChanged, this, [this](const DeviceAlerts& alerts) {
        m_ui->label_SurfaceIPAddressWarning->setVisible(
            alerts.hasAlert(EDeviceAlertType(lumora::alertid::ControlledElsewhere)));
    });
    if (auto* alerts = m_ui->widget_DeviceAlerts) {
        // The index is looked up from the widget, so reordering the tabs in the form does not
        // break it.
        alerts->setTabPage(m_ui->tabWidget, m_ui->tabWidget->indexOf(m_ui->tabDiagnostics));
        alerts->setAlerts(model->getStatus());
    }
}

// --- the status record ---

void DeviceLumoraProps::onLumoraStatusChanged()
{
    LumoraPanelForm& ui = *m_ui;
    const DeviceLumora& model = *m_device;
    const VQF::LumoraStatusRecord& r = model.lastStatus();
    const DeviceStatus& status = m_device->getStatus();
    const bool alive = status.isAlive();
    const bool transmitting = status.isTransmitting();

    if (model.deviceType() == kGroupType) {
        const int head = lumora_panel::status::headNumber(r);
        // Heads 1 to 3 go to slots 0 to 2. Any other number is not stored, which keeps the index
        // in range. The slot must be filled before the two group displays read it.
        if (head >= 1 && head <= 3)
            m_headStatus[std::size_t(head - 1)] = r;
        showGroupTemperatures();
        showGroupPacketCounts();
        if (head != 1)
            return;   // only head 1 drives the rest of the panel
    } else {
        showTemperatures(r);
        showPacketCounts(lumora_panel::status::packetsReceived(r), lumora_panel::status::packetsDropped(r),
                         lumora_panel::status::packetsResent(r), lumora_panel::status::packetsLost(r));
    }

    // The device ID can be edited only while no sonar is alive under it.
    ui.spinBox_DeviceID->setEnabled(!alive);
    // Set silently, because the toggled handler would otherwise show its subnet warning while a
    // mere status record is displayed.
    if (!model.programmingLocked())
        app::setCheckedNoSignals(ui.toolButton_UnlockProgramming, true);

    // All three addresses are converted once here; everything below compares and shows them in the
    // editors' order.
    const std::uint32_t sonarAddress = editorOrder(lumora_panel::status::sonarAddress(r));
    const std::uint32_t subnetMask = editorOrder(lumora_panel::status::subnetMask(r));
    const std::uint32_t surfaceAddress = editorOrder(lumora_panel::status::surfaceAddress(r));
    const bool displayBroadcast = app::getDisplayBroadcast();
    // In this mode the normal editors show the address used for programming, while the Program
    // editors show what the sonar itself reports.
    if (displayBroadcast && model.programmingAddress() != 0) {
        ui.widget_DeviceIP->onSetAddress(model.programmingAddress());
        ui.widget_SubnetIP->onSetAddress(model.programmingMask());
        // A record with sonar ID 0 leaves the Program editors as they are.
        if (r.sonarId != 0) {
            ui.widget_ProgramDeviceIP->onSetAddress(sonarAddress);
            ui.widget_ProgramSubnetIP->onSetAddress(subnetMask);
        }
        const bool unlocked = !model.programmingLocked();
        ui.widget_ProgramDeviceIP->setEnabled(unlocked);
        ui.widget_ProgramSubnetIP->setEnabled(unlocked);
        ui.checkBox_statusBroadcast->setEnabled(unlocked);
        ui.toolButton_UnlockProgramming->setEnabled(surfaceAddress != 0);
    } else {
        // Outside that mode programming is disabled altogether and the normal editors show the
        // reported address.
        ui.widget_ProgramDeviceIP->setEnabled(false);
        ui.widget_ProgramSubnetIP->setEnabled(false);
        ui.checkBox_statusBroadcast->setEnabled(false);
        ui.toolButton_UnlockProgramming->setEnabled(false);
        ui.widget_DeviceIP->onSetAddress(sonarAddress);
        ui.widget_SubnetIP->onSetAddress(subnetMask);
    }
    showSurfaceAddress(surfaceAddress);

    if (displayBroadcast) {
        const std::uint16_t link = lumora_panel::status::linkWord(r);
        // A zero link word says nothing about the broadcast, so the model's own flag is used.
        // Otherwise the top bit decides: 0x8001 means on, 0x0001 means off.
        const bool bit = link != 0 ? (link & 0x8000) != 0 : model.statusBroadcast();
        // Once the operator has clicked a broadcast setting, incoming records no longer overwrite
        // the box or the stored value.
        if (!m_broadcastEdited) {
            app::setCheckedNoSignals(ui.checkBox_statusBroadcast, bit);
            m_device->storeStatusBroadcast(bit);
        }
    }

    if (model.deviceType() == kPingBroadcastType && r.firmwareVersion0 == kPingBroadcastFirmware) {
        ui.checkBox_pingBroadcast->setEnabled(alive && transmitting);
        const bool bit = lumora_panel::status::pingsBroadcast(r);
        if (!m_broadcastEdited) {
            app::setCheckedNoSignals(ui.checkBox_pingBroadcast, bit);
            m_device->storePingBroadcast(bit);
        }
        // The aperture controls are hidden while the pings are broadcast.
        if (auto* label = control<QLabel>("label_Aperture"))
            label->setVisible(!bit);
        if (auto* aperture = control<QWidget>("widget_Aperture"))
            aperture->setVisible(!bit);
    }

    // Words 2, 1 and 0 are passed in that order as w1, w2 and w3, and the address text depends on
    // it.
    showMacAddress(r.statusWords[2], r.statusWords[1], r.statusWords[0]);
    showOperationalStatus(r);
    showLinkStatus(r);
    // Comes after showLinkStatus, which may bring the Ethernet page forward. The page chosen here,
    // from the model's connection type, is the one that stays.
    updateConnectionPage();

    if (auto* powered = control<QLineEdit>("lineEdit_Timestamp"))
        powered->setText(lumora_panel::poweredTimeText(r.sonarClock));
    const QString version = QString::fromStdString(m_device->deviceFirmware().currentVersionText());
    ui.lineEdit_FirmwareVersion->setText(version);
    if (app::getSurfaceMode())
        if (auto* rzd = control<QLineEdit>("lineEdit_rzdSonarFirmwareVersion"))
            rzd->setText(version);
    ui.pushButton_RebootSonar->setEnabled(alive);
    showFirmwareIndicator(r);
}

// Shows the state text and follows up an address change that the sonar did not take. It is called
// for each record that drives the panel and also on status changes between records.
void DeviceLumoraProps::showOperationalStatus(const VQF::LumoraStatusRecord& r)
{
    const DeviceStatus& status = m_device->getStatus();
    // The pending address is kept in editor order, so it is swapped to compare with the record's
    // address.
    const lumora_panel::OperationalStatus state = lumora_panel::operationalStatus(
        r, status.isAlive(), status.isTransmitting(), m_device->imageReceived(),
        lumora::swapOctetOrder(m_pendingSonarAddress));
    app::setTextIfChanged(m_ui->lineEdit_OperationalStatus, state.text);
    if (state.applyPendingAddress) {
        // The sonar went silent after the programming request and still
        // reports its old address. Giving it the new one reprograms and
        // reboots it, so the operator is asked again first.
        const std::uint32_t pending = m_pendingSonarAddress;
        // Cleared before asking, so the next record or status change does not raise the same
        // question again. The local copy keeps the address for the answer.
        m_pendingSonarAddress = 0;
        // The answer may come after the panel is gone; the guarded pointer is then null and
        // nothing is sent.
        QPointer<DeviceLumoraProps> self(this);
        askBeforeActing(this, tr("Sonar Address"),
                        tr("The sonar has gone silent and still reports its old address. Give it the address %1 "
                           "now? The sonar is reprogrammed and restarts.")
                            .arg(QString::fromStdString(lumora::dottedAddress(lumora::swapOctetOrder(pending)))),
                        [self, pending] {
                            if (self)
                                self->onSonarIpEditChanged(pending);
                        });
    }
    // A data rate means nothing once transmission has stopped. onFramesPerSecondChanged fills it
    // in again.
    if (!status.isTransmitting())
        app::setPlainTextIfChanged(m_ui->plainTextEdit_EstimatedDataRate, QString());
    if (auto* pingOptions = control<QWidget>("groupBox_PingOptions"))
        pingOptions->setEnabled(!status.isTransmitting());
}

void DeviceLumoraProps::showTemperatures(const VQF::LumoraStatusRecord& r)
{
    const auto [internal, amplifiers] = lumora_panel::temperatureLines(r, m_device->deviceType());
    app::setTextIfChanged(control<QLineEdit>("lineEdit_InternalTemp"), internal);
    app::setTextIfChanged(control<QLineEdit>("lineEdit_AmplifiersTemp"), amplifiers);
    if (!app::getSurfaceMode())
        return;
    // The subsea computer's board and CPU temperatures follow the sonar's fields (bytes 216 and 224).
    double board = 0.0;
    double cpu = 0.0;
    // Copying the bytes avoids assuming that the record area is aligned for a double. The first
    // eight bytes are the board's value and the next eight the CPU's, hence 216 and 224.
    std::memcpy(&board, r.memoryOnly, sizeof board);
    std::memcpy(&cpu, r.memoryOnly + sizeof board, sizeof cpu);
    QString boardText;
    QString cpuText;
    formatLumoraTemperatures(board, cpu, boardText, cpuText);
    if (auto* edit = control<QLineEdit>("lineEdit_BottomBoardTemp"))
        app::setTextIfChanged(edit, boardText);
    if (auto* edit = control<QLineEdit>("lineEdit_CpuDieTemp"))
        app::setTextIfChanged(edit, cpuText);
}

// Works from the stored head records, so the newest one must already be in its slot.
void DeviceLumoraProps::showGroupTemperatures()
{
    const auto [internal, amplifiers] =
        lumora_panel::groupTemperatureLines(m_headStatus[0], m_headStatus[1], m_headStatus[2]);
    app::setTextIfChanged(control<QLineEdit>("lineEdit_InternalTemp"), internal);
    auto* amplifiersEdit = control<QLineEdit>("lineEdit_AmplifiersTemp");
    app::setTextIfChanged(amplifiersEdit, amplifiers);
    // Three heads' values share this line. The font is copied from the field so that only its size
    // changes.
    QFont small = amplifiersEdit->font();
    small.setPointSize(7);
    amplifiersEdit->setFont(small);
}

void DeviceLumoraProps::showLinkStatus(const VQF::LumoraStatusRecord& r)
{
    LumoraPanelForm& ui = *m_ui;
    const bool serialLink = m_device->supportsFeature(SerialLink);
    // The decisions about texts and visibility are made in linkStatus; the rest of this method
    // only applies them.
    const lumora_panel::LinkStatus link =
        lumora_panel::linkStatus(r, serialLink, m_device->supportsFeature(VdslNoiseLevel));
    auto* vdslLabel = control<QLabel>("label_VDSLNoise");
    if (link.serial) {
        if (auto* serialPage = control<QWidget>("page_Serial"))
            serialPage->setEnabled(link.serialPageEnabled);
        app::setTextIfChanged(ui.lineEdit_LineType, link.lineText);
        // The box is hidden here but not shown again by a later record.
        if (link.hideH264)
            ui.checkBox_H264Compression->hide();
    } else {
        // Entry 0 is the Ethernet entry that fillConnectionPorts adds first. Only its text
        // changes; its data stays 0, so comparing it with the connection type still works.
        if (ui.comboBox_ConnectionPort->count() > 0)
            ui.comboBox_ConnectionPort->setItemText(0, link.lineText);
        if (auto* ethernet = control<QWidget>("page_Ethernet"))
            ui.stackedWidget_Connection->setCurrentWidget(ethernet);
    }
    if (vdslLabel)
        vdslLabel->setVisible(link.showVdslNoise);
    ui.comboBox_VDSLNoise->setVisible(link.showVdslNoise);
    app::setTextIfChanged(ui.lineEdit_EthernetSpeed, link.ethernetSpeed);
    app::setTextIfChanged(ui.lineEdit_LinkSpeed, link.linkSpeed);
    app::setTextIfChanged(control<QLineEdit>("lineEdit_LinkQuality"), link.linkQuality);
}

void DeviceLumoraProps::showPacketCounts(std::uint32_t received, std::uint32_t dropped, std::uint32_t resent,
                                         std::uint32_t lost)
{
    app::setTextIfChanged(control<QLineEdit>("lineEdit_PacketInfo"),
                          lumora_panel::packetCountsText(received, dropped, resent, lost));
}

void DeviceLumoraProps::showGroupPacketCounts()
{
    app::setTextIfChanged(control<QLineEdit>("lineEdit_PacketInfo"),
                          lumora_panel::groupPacketCountsText(m_headStatus[0], m_headStatus[1], m_headStatus[2]));
}

void DeviceLumoraProps::showMacAddress(std::uint16_t w1, std::uint16_t w2, std::uint16_t w3)
{
    app::setTextIfChanged(control<QLineEdit>("lineEdit_MACAddress"), lumora_panel::macAddressText(w1, w2, w3));
}

// Expects the address with the first octet in the low byte: 0x0501A8C0 is shown as 192.168.1.5.
void DeviceLumoraProps::showSurfaceAddress(std::uint32_t address)
{
    LumoraPanelForm& ui = *m_ui;
    app::setTextIfChanged(ui.lineEdit_SurfaceIPAddress, QStringLiteral("%1.%2.%3.%4")
                                                            .arg(address & 0xFF)
                                                            .arg((address >> 8) & 0xFF)
                                                            .arg((address >> 16) & 0xFF)
                                                            .arg((address >> 24) & 0xFF));
    // In display-broadcast mode the editors' enabling is left alone. Otherwise they need both a
    // live sonar and a known surface address.
    if (!app::getDisplayBroadcast()) {
        const bool editable = address != 0 && m_device->getStatus().isAlive();
        ui.widget_DeviceIP->setEnabled(editable);
        ui.widget_SubnetIP->setEnabled(editable);
    }
    // The alert may change after this record has been shown; the alertsChanged connection in
    // connectStatusDisplay then corrects the label.
    ui.label_SurfaceIPAddressWarning->setVisible(
        m_device->getStatus().alerts().hasAlert(EDeviceAlertType(lumora::alertid::ControlledElsewhere)));
}

void DeviceLumoraProps::showFirmwareIndicator(const VQF::LumoraStatusRecord& r)
{
    DeviceFirmware& firmware = m_device->deviceFirmware();
    lumora_panel::FirmwareIndicatorInputs in;
    in.passive = !m_device->canControl();
    // A panel that cannot control the sonar does not query the firmware, and the inputs keep their
    // initial values.
    if (!in.passive) {
        in.hasFirmwareFiles = firmware.hasFirmwareFiles();
        in.updateNeeded = firmware.isUpdateNeeded();
        in.fileComponent2Version = firmware.fileVersion(kFirmwareMain);
    }
    in.deviceType = m_device->deviceType();
    in.engineeringMode = app::getEngineeringMode();
    const lumora_panel::FirmwareIndicator indicator = lumora_panel::firmwareIndicator(r, in);
    QPushButton* button = m_ui->pushButton_UpdateFirmware;
    const int generalTab = m_ui->tabWidget->indexOf(m_ui->tabGeneral);
    if (indicator.warning) {
        // The button's icon doubles as the memory of the warning state: both icons are changed
        // only when the warning appears or goes, not with each record.
        if (button->icon().isNull()) {
            const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
            button->setIcon(warning);
            m_ui->tabWidget->setTabIcon(generalTab, warning);
        }
    } else if (!button->icon().isNull()) {
        button->setIcon(QIcon());
        m_ui->tabWidget->setTabIcon(generalTab, QIcon());
    }
    button->setVisible(indicator.buttonVisible);
}

// Runs the update in a modal dialog. exec() keeps processing events, so status records still
// arrive and are passed on to the dialog; its connections end when it goes out of scope.
void DeviceLumoraProps::on_pushButton_UpdateFirmware_clicked()
{
    DeviceLumora* model = m_device.get();
    FirmwareUpdateDialog dialog(model->deviceFirmware(), model->displayName(false), this, kFirmwareProgressSpan,
                                kFirmwareTimerMs);
    connect(model, &DeviceLumora::lumoraStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, model, &DeviceLumora::onRebootSonar);
    DeviceStatus& status = model->getStatus();
    // The sonar stops transmitting while its firmware is written, whatever the outcome.
    const bool transmitting = status.isTransmitting();
    if (transmitting) {
        status.setTransmitting(false);
        status.setTransmitStatusMode(false);
    }
    dialog.exec();
    if (transmitting) {
        // The reverse of the order used for stopping: the status mode is restored before
        // transmission.
        status.setTransmitStatusMode(true);
        status.setTransmitting(true);
    }
}

// --- the connection page ---

void DeviceLumoraProps::fillConnectionPorts()
{
    QComboBox* ports = m_ui->comboBox_ConnectionPort;
    // Refilling moves the current index, which must not be taken for the operator choosing a port.
    const QSignalBlocker block(ports);
    ports->clear();
    ports->addItem(tr("Ethernet"), 0);
    if (m_device->supportsFeature(SerialLink)) {
        QStringList names = m_device->serialPorts();
        // Natural order puts COM2 before COM10, where a plain text sort would not.
        app::naturalSortStrings(names);
        for (const QString& name : names)
            ports->addItem(name, isSonarPort(name) ? 1 : 2);
    }
    // With Ethernet alone there is nothing to choose, and a live sonar's port is not to be
    // changed.
    ports->setEnabled(ports->count() >= 2 && !m_device->getStatus().isAlive());
}

// Makes the port box and the visible page agree with the model's connection type, without
// reporting a selection back.
void DeviceLumoraProps::updateConnectionPage()
{
    LumoraPanelForm& ui = *m_ui;
    QComboBox* ports = ui.comboBox_ConnectionPort;
    const DeviceStatus& status = m_device->getStatus();
    ports->setEnabled(!(status.isAlive() && status.isTransmitting()) && ports->count() > 1);
    const int type = m_device->connectionType();
    // Missing data converts to 0, which would pass for Ethernet, so validity is checked as well.
    if (ports->currentData().toInt() != type || !ports->currentData().isValid()) {
        const int byName = ports->findText(m_device->connectionPort());
        // An unknown port of type 2 falls back to entry 1, the first serial port. With Ethernet
        // alone min(1, 0) gives 0, and an empty list gives -1, no selection.
        if (type == 2)
            app::setCurrentIndexNoSignals(ports, byName >= 0 ? byName : std::min(1, ports->count() - 1));
        else if (byName >= 0)
            app::setCurrentIndexNoSignals(ports, byName);
    }
    const bool serial = type == 1 || type == 2;
    if (auto* label = control<QWidget>("label_DevLineType"))
        label->setVisible(serial);
    if (auto* line = control<QWidget>("widget_LineType"))
        line->setVisible(serial);
    const char* page = serial ? "page_Serial" : "page_Ethernet";
    if (auto* shown = control<QWidget>(page))
        ui.stackedWidget_Connection->setCurrentWidget(shown);
}

// --- model updates ---

void DeviceLumoraProps::onDeviceStatusChanged(int)
{
    // Between records too: a sonar gone silent can no longer be rebooted.
    const bool alive = m_device->getStatus().isAlive();
    m_ui->pushButton_RebootSonar->setEnabled(alive);
    m_ui->spinBox_DeviceID->setEnabled(!alive);
    updateConnectionPage();
    const VQF::LumoraStatusRecord& r = m_device->lastStatus();
    // In a group the last record may come from head 2 or 3, whose state must not replace that of
    // head 1.
    if (m_device->deviceType() == kGroupType && lumora_panel::status::headNumber(r) != 1)
        return;
    showOperationalStatus(r);
}

void DeviceLumoraProps::onFramesPerSecondChanged(double fps)
{
    LumoraPanelForm& ui = *m_ui;
    app::setValueIfChanged(ui.doubleSpinBox_UpdateRate, fps);
    // With compression on and its slider above zero the figure is only an upper bound, hence the
    // "<".
    const QString prefix = ui.checkBox_DataCompression->isChecked() && ui.horizontalSlider_Compression->value() > 0
                               ? QStringLiteral("<")
                               : QString();
    const double rate = m_device->dataRate();
    // A rate of zero leaves the old text; showOperationalStatus clears it when transmission stops.
    if (rate > 0.0)
        app::setPlainTextIfChanged(ui.plainTextEdit_EstimatedDataRate, prefix + QString::number(rate, 'g', 6));
    QComboBox* limits = ui.comboBox_MaxFrameRate;
    // The entries are recoloured only while the first one is selected; with another chosen they
    // keep their colours.
    if (limits->currentIndex() != 0)
        return;
    auto* items = qobject_cast<QStandardItemModel*>(limits->model());
    if (!items)
        return;
    // Starts at 1, since the first entry is not compared. At 12.5 fps "15 fps" is cut to 15 and
    // turns grey, while "10 fps" stays white.
    for (int i = 1; i < limits->count(); ++i) {
        QString text = limits->itemText(i);
        text.chop(4);   // " fps"
        const bool faster = text.toInt() > fps;
        items->item(i)->setForeground(faster ? QColor(Qt::gray) : QColor(Qt::white));
    }
}

void DeviceLumoraProps::onImageTimeChanged(double imageTime)
{
    if (auto* last = control<QLineEdit>("lineEdit_LastTime"))
        last->setText(lumora_panel::imageTimeText(imageTime));
}

void DeviceLumoraProps::onPortsUpdated(QStringList ports)
{
    if (m_device->supportsFeature(SerialLink)) {
        // The list has to be rebuilt before updateConnectionPage searches it for the current port.
        fillConnectionPorts();
        updateConnectionPage();
    }
    refreshRouteToPort(ports);
}

// Rebuilds the list of host addresses, preferring the one the sonar reports as its surface address
// and then the model's stored host address.
void DeviceLumoraProps::onEthPortsUpdated(QStringList ethPorts)
{
    QComboBox* hosts = m_ui->comboBox_HostIPAddress;
    // Lives until the end of the method, so the final selection is silent as well as the refill.
    const QSignalBlocker block(hosts);
    hosts->clear();
    hosts->addItems(ethPorts);
    // Taken straight from the record without editorOrder, because dottedAddress expects the status
    // order.
    const QString surface = QString::fromStdString(
        lumora::dottedAddress(lumora_panel::status::surfaceAddress(m_device->lastStatus())));
    int index = hosts->findText(surface, Qt::MatchContains);
    if (index < 0)
        index = hosts->findText(m_device->hostIpAddress(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        hosts->setCurrentIndex(index);
}

void DeviceLumoraProps::onDeviceIDChanged(uint id)
{
    // A plain set: editingFinished does not follow, so nothing goes back to the model.
    m_ui->spinBox_DeviceID->setValue(int(id));
}

// --- address programming (display-broadcast mode) ---

void DeviceLumoraProps::onProgramSonarIpEditChanged(uint address)
{
    if (m_device->programmingAddress() == 0)
        return;
    // Remembered so that showOperationalStatus can later tell whether the sonar still reports its
    // old address.
    if (m_device->statusBroadcast())
        m_pendingSonarAddress = address;
    m_device->onSetSonarIpAddress(address, m_ui->widget_ProgramSubnetIP->address(), false);
}

// The counterpart for the mask. The address itself is not being changed, so none is remembered as
// pending.
void DeviceLumoraProps::onProgramSubnetIpEditChanged(uint subnetMask)
{
    if (m_device->programmingAddress() == 0)
        return;
    m_device->onSetSonarIpAddress(m_ui->widget_ProgramDeviceIP->address(), subnetMask, false);
}

void DeviceLumoraProps::on_toolButton_UnlockProgramming_toggled(bool checked)
{
    // A checked button means unlocked, the opposite of the model's flag.
    m_device->setProgrammingLocked(!checked);
    if (!checked)
        return;
    const std::uint32_t reported = editorOrder(lumora_panel::status::sonarAddress(m_device->lastStatus()));
    if ((reported & kFirstThreeOctets) != (m_device->programmingAddress() & kFirstThreeOctets))
        QMessageBox::warning(this, tr("Programming Warning"),
                             tr("CAUTION!! Configuring changes in the Lumora when operating over different subnets "
                                "can result in a loss of communications.\n"));
}

void DeviceLumoraProps::on_checkBox_pingBroadcast_clicked(bool checked)
{
    // Set before the change is sent, so a record still carrying the old state cannot flip the box
    // back.
    m_broadcastEdited = true;
    m_device->changePingBroadcast(checked);
}

} // namespace gui
