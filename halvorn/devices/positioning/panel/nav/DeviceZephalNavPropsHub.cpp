// The positioning system's panel: the hub's user configuration, its ports,
// and its loading from and saving to a file.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/positioning/panel/nav/NavPropsHelpers.h"

#include "devices/positioning/panel/PanelTexts.h"
#include "devices/positioning/panel/nav/NavPanelRules.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/TextChecks.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "opengl/widget/GLWidget.h"
#include "widgets/ColourButton.h"
#include "widgets/ConfigFileSave.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/ConfigFileLoad.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "devicesettings/ZephalNavSettings.h"
#include "resources/ResourceImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

using namespace navprops;

// ---- Hub.

void DeviceZephalNavProps::showHubUserConfig()
{
    const Hub& c = m_pendingHub;
    if (c.hubModel() != 0x13 && c.hubModel() != 0x30)
        return;
    const bool engineering = app::getEngineeringMode();
    for (const char* name : {"groupBox_HubConnectionPorts", "groupBox_HubSettings", "groupBox_Connection"})
        ui<QGroupBox>(name)->setEnabled(true);
    ui<QRadioButton>("radioButton_RespSonAuxB")->setEnabled(m_device->sonarPresent());
    ui<QRadioButton>("radioButton_RespSonAuxD")->setEnabled(m_device->sonarPresent());
    // Most controls are shown quietly; those left with their signals run their handlers on the pending copy.
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PortAMode"), c.bytes[positioning::HubPortA] & 0x0F);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PortBMode"), c.bytes[positioning::HubPortB] & 0x0F);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PortCMode"), c.bytes[positioning::HubPortC] & 0x0F);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PortDMode"), c.bytes[positioning::HubPortD] & 0x0F);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_ControlBrightness"), c.bytes[positioning::HubBrightness] - 1);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_PanelLedsOn"), c.bytes[positioning::HubLedsOn] != 0);
    if (c.arcnetBaud() >= 3)
        app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_ArcNetBaud"), c.arcnetBaud() - 3);
    app::setCheckedNoSignals(ui<QRadioButton>("radioButton_NormalAnalog"), c.bytes[positioning::HubAnalogOutput] != 0);
    app::setCheckedNoSignals(ui<QRadioButton>("radioButton_TTL"), c.bytes[positioning::HubAnalogOutput] == 0);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_AuxBaudRate"), c.auxBaud() - 2);
    const std::uint8_t protocol = c.bytes[positioning::HubAcousticProtocol];
    app::setCheckedNoSignals(ui<QRadioButton>("radioButton_AcousticProtocol_Legacy"), protocol == 0);
    app::setCheckedNoSignals(ui<QRadioButton>("radioButton_AcousticProtocol_Mixed"), protocol != 0);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_BitRate"), c.bytes[positioning::HubBitRate] - 1);
    app::setIntValueNoSignals(ui<QSpinBox>("spinBox_DutyCycle"), c.bytes[positioning::HubDutyCycle]);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_HasTransmit"), c.bytes[positioning::HubHasTransmit] != 0);
    const std::uint8_t uart = c.bytes[positioning::HubUartMode];
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UARTMode"),
                                  c.hubModel() == 0x30 ? (uart == 0x25 ? 1 : 0) : (uart == 0x25 ? 1 : uart));
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_AuxFunction"), uart != 0 ? 1 : 0);
    const std::uint8_t flags = c.bytes[positioning::HubFlags];
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UnitOpMode"), flags & 0x20 ? 1 : flags & 0x40 ? 2 : 0);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_8bitDown"), (flags & 0x02) != 0);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_8bitUp"), (flags & 0x04) != 0);
    m_responseMode = positioning::responseRoutingOf(c);
    const char* routes[] = {"radioButton_RespSonAuxB", "radioButton_RespSonAuxD", "radioButton_RespDirPortB",
                            "radioButton_RespDirPortD"};
    app::setCheckedNoSignals(ui<QRadioButton>(routes[m_responseMode]), true);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PortTrigger"), c.bytes[positioning::HubPortTrigger]);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_SerialNumber"), QString::number(c.serialNumber()));
    ui<QLabel>("label_SerialNumber")->setEnabled(engineering);
    ui<QLineEdit>("lineEdit_SerialNumber")->setEnabled(engineering);
    ui<QLineEdit>("lineEdit_SerialNumber")->setReadOnly(!engineering);
    ui<QPushButton>("pushButton_ApplyChanges_5")->setVisible(engineering);
    std::uint32_t runTime = 0;
    std::memcpy(&runTime, c.bytes.data() + 142, sizeof(runTime));
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_RunTime"), positioning::runTimeText(runTime));
    markHubChanges();
}

void DeviceZephalNavProps::applyHubVisibility(bool keepPending)
{
    const bool received = m_device->wayholdConfigReceived();
    if (!keepPending && received)
        m_pendingHub = m_device->wayholdConfig();
    if (received)
        showHubUserConfig();
    const bool engineering = app::getEngineeringMode();
    const bool legacy = ui<QRadioButton>("radioButton_AcousticProtocol_Legacy")->isChecked();
    const positioning::HubVisibility v = positioning::hubVisibility(m_pendingHub, received, engineering, legacy);
    ui<QGroupBox>("groupBox_Protocol")->setVisible(v.protocol);
    ui<QGroupBox>("groupBox_Connection")->setVisible(v.connection);
    for (const char* name : {"comboBox_PortTrigger", "label_PortTrigger"}) {
        ui<QWidget>(name)->setVisible(v.portTriggerShown && (m_responseMode == 2 || m_responseMode == 3));
        ui<QWidget>(name)->setEnabled(v.portTriggerEnabled);
    }
    ui<QComboBox>("comboBox_AuxFunction")->setVisible(v.auxFunction);
    ui<QLabel>("label_AuxFunction")->setVisible(v.auxFunction);
    ui<QComboBox>("comboBox_UnitOpMode")->setVisible(v.unitOpMode);
    ui<QLabel>("label_UnitOpMode")->setVisible(v.unitOpMode);
    ui<QComboBox>("comboBox_UnitOpMode")->setItemText(0, v.firstOpMode);
    const bool arcnet = ui<QComboBox>("comboBox_PortCMode")->currentIndex() == 2 ||
                        ui<QComboBox>("comboBox_PortDMode")->currentIndex() == 2;
    for (const char* name : {"comboBox_ArcNetBaud", "label_ArcNetBaud", "label_ArcNetMode", "radioButton_NormalAnalog",
                             "radioButton_TTL"})
        ui<QWidget>(name)->setVisible(arcnet);
    for (const char* name : {"comboBox_UARTMode", "label_UARTMode", "pushButton_AuxBaudRate"})
        ui<QWidget>(name)->setEnabled(v.uartEnabled);
    ui<QGroupBox>("groupBox_AuxPort")->setEnabled(v.uartEnabled);
    for (const char* name : {"comboBox_BitRate", "label_BitRate", "spinBox_DutyCycle", "label_DutyCycle"})
        ui<QWidget>(name)->setVisible(v.bitRateAndDuty);
    ui<QCheckBox>("checkBox_HasTransmit")->setEnabled(engineering);
    ui<QCheckBox>("checkBox_8bitDown")->setVisible(v.eightBit);
    ui<QCheckBox>("checkBox_8bitUp")->setVisible(v.eightBit);
    refreshPortNumbers();
}

void DeviceZephalNavProps::refreshPortNumbers()
{
    const std::pair<const char*, const char*> ports[] = {{"Hub A", "lineEdit_PortAComNum"},
                                                         {"Hub B", "lineEdit_PortBComNum"},
                                                         {"Hub C", "lineEdit_PortCComNum"},
                                                         {"Hub D", "lineEdit_PortDComNum"},
                                                         {"Hub Aux", "lineEdit_PortAuxComNum"}};
    for (const auto& [name, field] : ports) {
        // The program's port table numbers the hub's ports by their names.
        const unsigned number = m_device->portNumberOf(name);
        const QString text = number == 0     ? QString()
                             : number <= 199 ? QStringLiteral("COM %1").arg(number)
                                             : QStringLiteral("Error");
        ui<QLineEdit>(field)->setText(text);
    }
}

void DeviceZephalNavProps::markHubChanges()
{
    const bool changed = m_pendingHub != m_device->wayholdConfig();
    for (const char* name : {"pushButton_ApplyChanges", "pushButton_ApplyChanges_2", "pushButton_ApplyChanges_5"}) {
        auto* b = ui<QPushButton>(name);
        b->setEnabled(changed);
        b->setStyleSheet(changed ? QString::fromLatin1(kApplyStyle) : QString());
    }
}

void DeviceZephalNavProps::hubEdited() { markHubChanges(); }

void DeviceZephalNavProps::on_comboBox_PortAMode_currentIndexChanged(int index)
{
    positioning::setPortMode(m_pendingHub, positioning::HubPortA, index);
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_PortBMode_currentIndexChanged(int index)
{
    positioning::setPortMode(m_pendingHub, positioning::HubPortB, index);
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_PortCMode_currentIndexChanged(int index)
{
    positioning::setPortMode(m_pendingHub, positioning::HubPortC, index);
    const bool arcnet = index == 2 || ui<QComboBox>("comboBox_PortDMode")->currentIndex() == 2;
    for (const char* name : {"comboBox_ArcNetBaud", "label_ArcNetBaud", "label_ArcNetMode", "radioButton_NormalAnalog",
                             "radioButton_TTL"})
        ui<QWidget>(name)->setVisible(arcnet);
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_PortDMode_currentIndexChanged(int index)
{
    positioning::setPortMode(m_pendingHub, positioning::HubPortD, index);
    const bool arcnet = index == 2 || ui<QComboBox>("comboBox_PortCMode")->currentIndex() == 2;
    for (const char* name : {"comboBox_ArcNetBaud", "label_ArcNetBaud", "label_ArcNetMode", "radioButton_NormalAnalog",
                             "radioButton_TTL"})
        ui<QWidget>(name)->setVisible(arcnet);
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_ControlBrightness_currentIndexChanged(int index)
{
    m_pendingHub.bytes[positioning::HubBrightness] = static_cast<std::uint8_t>(index + 1);
    hubEdited();
}

void DeviceZephalNavProps::on_checkBox_PanelLedsOn_toggled(bool checked)
{
    m_pendingHub.bytes[positioning::HubLedsOn] = checked ? 1 : 0;
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_ArcNetBaud_currentIndexChanged(int index)
{
    m_pendingHub.setArcnetBaud(static_cast<std::uint16_t>(index + 3));
    hubEdited();
}

void DeviceZephalNavProps::on_radioButton_NormalAnalog_toggled(bool checked)
{
    if (checked)
        m_pendingHub.bytes[positioning::HubAnalogOutput] = 1;
    hubEdited();
}

void DeviceZephalNavProps::on_radioButton_TTL_toggled(bool checked)
{
    if (checked)
        m_pendingHub.bytes[positioning::HubAnalogOutput] = 0;
    hubEdited();
}

void DeviceZephalNavProps::on_checkBox_HasTransmit_toggled(bool checked)
{
    m_pendingHub.bytes[positioning::HubHasTransmit] = checked ? 1 : 0;
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_BitRate_currentIndexChanged(int index)
{
    m_pendingHub.bytes[positioning::HubBitRate] = static_cast<std::uint8_t>(index + 1);
    hubEdited();
}

void DeviceZephalNavProps::on_spinBox_DutyCycle_valueChanged(int value)
{
    m_pendingHub.bytes[positioning::HubDutyCycle] = static_cast<std::uint8_t>(value);
    hubEdited();
}

void DeviceZephalNavProps::routingChosen(bool checked, int routing)
{
    if (!checked)
        return;
    m_responseMode = routing;
    positioning::setResponseRouting(m_pendingHub, routing);
    const bool trigger = routing == 2 || routing == 3;
    ui<QComboBox>("comboBox_PortTrigger")->setVisible(trigger);
    ui<QLabel>("label_PortTrigger")->setVisible(trigger);
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_PortTrigger_currentIndexChanged(int index)
{
    m_pendingHub.bytes[positioning::HubPortTrigger] = static_cast<std::uint8_t>(std::max(0, index));
    hubEdited();
}

void DeviceZephalNavProps::on_radioButton_AcousticProtocol_Legacy_clicked(bool checked)
{
    if (checked)
        m_pendingHub.bytes[positioning::HubAcousticProtocol] = 0;
    const positioning::HubVisibility v =
        positioning::hubVisibility(m_pendingHub, m_device->wayholdConfigReceived(), app::getEngineeringMode(), checked);
    ui<QCheckBox>("checkBox_8bitDown")->setVisible(v.eightBit);
    ui<QCheckBox>("checkBox_8bitUp")->setVisible(v.eightBit);
    hubEdited();
}

void DeviceZephalNavProps::on_radioButton_AcousticProtocol_Mixed_clicked(bool checked)
{
    if (checked)
        m_pendingHub.bytes[positioning::HubAcousticProtocol] = 1;
    ui<QCheckBox>("checkBox_8bitDown")->hide();
    ui<QCheckBox>("checkBox_8bitUp")->hide();
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_UARTMode_currentIndexChanged(int index)
{
    m_pendingHub.bytes[positioning::HubUartMode] = positioning::uartModeOf(index, m_pendingHub.hubRevision());
    ui<QPushButton>("pushButton_AuxBaudRate")->setEnabled(index == 1);
    ui<QGroupBox>("groupBox_AuxPort")->setEnabled(index == 1);
    hubEdited();
}

void DeviceZephalNavProps::on_pushButton_AuxBaudRate_clicked() { m_tabs->setCurrentWidget(m_tabIO); }

void DeviceZephalNavProps::on_comboBox_AuxFunction_currentIndexChanged(int index)
{
    positioning::setAuxFunction(m_pendingHub, index);
    if (index == 0)
        ui<QComboBox>("comboBox_UnitOpMode")->setCurrentIndex(0);   // its handler clears bits 5-6
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_UnitOpMode_currentIndexChanged(int index)
{
    positioning::setUnitOpMode(m_pendingHub, index);
    hubEdited();
}

void DeviceZephalNavProps::on_checkBox_8bitUp_clicked(bool checked)
{
    std::uint8_t& flags = m_pendingHub.bytes[positioning::HubFlags];
    flags = static_cast<std::uint8_t>(checked ? flags | 0x04 : flags & ~0x04);
    hubEdited();
}

void DeviceZephalNavProps::on_checkBox_8bitDown_clicked(bool checked)
{
    std::uint8_t& flags = m_pendingHub.bytes[positioning::HubFlags];
    flags = static_cast<std::uint8_t>(checked ? flags | 0x02 : flags & ~0x02);
    hubEdited();
}

void DeviceZephalNavProps::on_comboBox_AuxBaudRate_currentIndexChanged(int index)
{
    m_pendingHub.setAuxBaud(static_cast<std::uint16_t>(index + 2));
    hubEdited();
}

void DeviceZephalNavProps::on_lineEdit_SerialNumber_textChanged(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return;
    bool ok = true;
    const std::uint32_t serial = text.isEmpty() ? 0u : text.toUInt(&ok);
    if (!ok)
        return;
    m_pendingHub.setSerialNumber(serial);
    markHubChanges();
}

bool DeviceZephalNavProps::confirmChanges()
{
    if (changeConfirmationsDisabled())
        return true;
    const QString text = tr("Are you sure you want to make these changes to %1?").arg(m_device->displayName(false));
    return m_confirm(this, tr("Make Changes?"), text);
}

void DeviceZephalNavProps::applyHub()
{
    auto* apply = ui<QPushButton>("pushButton_ApplyChanges");
    apply->setEnabled(false);
    apply->setStyleSheet(QString());
    if (!confirmChanges())
        return;
    positioning::applyUartRule(m_pendingHub, m_device->wayholdConfig());
    m_device->onSetWayholdUserConfig(m_pendingHub);
}

void DeviceZephalNavProps::on_pushButton_ApplyChanges_clicked() { applyHub(); }

void DeviceZephalNavProps::on_pushButton_ApplyChanges_2_clicked()
{
    auto* b = ui<QPushButton>("pushButton_ApplyChanges_2");
    b->setEnabled(false);
    b->setStyleSheet(QString());
    applyHub();
}

void DeviceZephalNavProps::on_pushButton_ApplyChanges_5_clicked() { applyHub(); }

void DeviceZephalNavProps::on_toolButton_LoadConfig_clicked()
{
    const QString name = m_openFile(this, tr("Open UserBB Config File"), QString::fromLatin1(kHubFilter));
    if (name.isEmpty())
        return;
    // Read on the disk worker; one byte past the 250 of the file shows a longer one.
    widgets::readConfigFile(this, name, 251, [this](const widgets::ConfigFileRead& read) {
        Hub loaded;
        switch (positioning::hubFromFile(read.bytes, loaded)) {
        case positioning::HubLoadError::Size:
            QMessageBox::critical(this, tr("Config Load Failed"), tr("Unexpected file size"));
            return;
        case positioning::HubLoadError::Format:
            QMessageBox::critical(this, tr("Config Load Failed"), tr("Invalid UserBBCfg format"));
            return;
        case positioning::HubLoadError::None:
            break;
        }
        positioning::mergeLoadedHubBlock(m_pendingHub, loaded);
        showHubVersionInfo();
        applyHubVisibility(true);
        OnNavStatusChanged();
        markHubChanges();
    });
}

void DeviceZephalNavProps::on_toolButton_SaveConfig_clicked()
{
    const QString name = m_saveFile(this, tr("Save UserBB Config File"), QString::fromLatin1(kHubFilter));
    if (name.isEmpty())
        return;
    widgets::saveConfigFile(this, name, positioning::hubFileBytes(m_pendingHub));
}

} // namespace gui
