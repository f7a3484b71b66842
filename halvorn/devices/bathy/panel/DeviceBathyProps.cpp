/*
 * Runs the properties panel of a bathymetric sensor on top of its device model. The constructor
 * builds the form, binds the model's signals to the panel and fills the widgets from the settings;
 * later signals refresh single parts, and user edits go back through the model's slots and
 * signals. The m_v3 flag selects between the older sensor and the V7, which changes the connection
 * list and the version text. Widgets are often filled with their signals blocked, so that showing
 * a value is not taken for an edit.
 */
#include "devices/bathy/panel/DeviceBathyProps.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/TextChecks.h"
#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/bathy/panel/BathyPanelTexts.h"
#include "widgets/ColourButton.h"
#include "widgets/ComboFillers.h"
#include "widgets/HighlightButton.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/TypedPortPath.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "application/widgets/ShowIfChanged.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include "application/widgets/FileChooser.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <mutex>

namespace bathy {

// Shared by all panels of the process: the destructor stores the open tab and the next constructor
// returns to it.
int DeviceBathyProps::s_tabIndex = 0;

namespace {

using gui::DeviceBathy;

// In metres. The position in this array is also the index in the vertical range combo box, so the
// list and its handler must both go through this array.
const int kVerticalRanges[] = {5, 10, 20, 30, 50, 80, 100};

// Guards g_fileAsks, which is shared by all panels; take it through currentFileAsks and
// setFileAsks only.
std::mutex g_asksMutex;
DeviceBathyProps::FileAsks g_fileAsks;


bool confirmationsDisabled()
{
    // Without a project nothing can have switched the questions off, so the answer is false and
    // confirm asks.
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project && project->display.disableChangeConfirmations;
}

// Rounds to the nearest millimetre with halves going up, below zero as well: -0.25 m gives -250.
// The result has 16 bits, so the input must stay between -32.768 and 32.767 m.
std::int16_t millimetres(double metres) { return static_cast<std::int16_t>(std::floor(metres * 1000.0 + 0.5)); }

// The initial copies before any block arrives: the common first bytes, zeros after.
template <typename Block>
void putStartBytes(Block& b)
{
    b.bytes.fill(0);
    b.bytes[0] = 0xFF;
    b.template set<std::uint16_t>(2, 0x1234);
    b.template set<std::uint32_t>(6, 15);
    b.template set<std::uint16_t>(12, 5);
    b.template set<std::uint16_t>(14, 4);
    b.template set<std::uint16_t>(16, 2);
    b.template set<std::uint16_t>(18, 2);
    b.template set<std::uint16_t>(20, 3);
    b.template set<std::uint16_t>(22, 3);
    b.template set<std::uint16_t>(24, 7);
    b.template set<std::uint16_t>(34, 3);
    b.template set<std::uint16_t>(36, 3);
}

QString withUnit(int kind, double value, char format, int precision)
{
    // Both calls must get the same kind, or the number would be converted to one unit and labelled
    // with another.
    return QStringLiteral("%1 %2")
        .arg(gui::AppUnits::toDisplay(kind, value), 0, format, precision)
        .arg(gui::AppUnits::unitSuffix(kind));
}

} // namespace

DeviceBathyProps::FileAsks DeviceBathyProps::currentFileAsks()
{
    // Returns a copy, so the caller runs the callbacks after the lock is released; a callback may
    // then call setFileAsks without a deadlock.
    std::lock_guard<std::mutex> lock(g_asksMutex);
    return g_fileAsks;
}

void DeviceBathyProps::setFileAsks(FileAsks asks)
{
    std::lock_guard<std::mutex> lock(g_asksMutex);
    g_fileAsks = std::move(asks);
}

void DeviceBathyProps::fillOnOffCombo(QComboBox* combo)
{
    fillComboFromList(combo, QStringLiteral("Off,On"));
}

void DeviceBathyProps::fillModeCombo(QComboBox* combo)
{
    fillComboFromList(combo, QStringLiteral("ASCII,Hex,Binary,CSV"));
}

DeviceBathyProps::DeviceBathyProps(const gui::DeviceBasePtr& device, QWidget* parent)
    : QWidget(parent), m_model(std::dynamic_pointer_cast<DeviceBathy>(device)), m_ui(new DeviceBathyPropsForm)
{
    // The edit copies need defined contents before any block has arrived, since handlers read them
    // at any time; the firmware button, for one, takes the port mode from m_v7Copy.
    putStartBytes(m_v3Copy);
    putStartBytes(m_v7Copy);
    m_ui->setupUi(this);
    DeviceBathyPropsForm& ui = *m_ui;
    // Removing a tab shifts the indexes of those after it, which is why tabs are looked up with
    // indexOf throughout. Qt does not delete the removed page, so pointers to its widgets stay
    // valid.
    if (!app::getEngineeringMode())
        ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tabEngineering));
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui.label_ProgramStatus, ui.progressBar_ProgramStatus, ui.label_ProgramStatus_2,
             ui.progressBar_ProgramStatus_2, ui.label_ProgramStatus_3, ui.progressBar_ProgramStatus_3,
             ui.pushButton_ApplyChanges_4, ui.label_CTSerNo_2, ui.textEdit_CTSerNo_2, ui.groupBox_SpikeFilter,
             ui.groupBox_Calibration})
        w->hide();
    // The load and save buttons stay locked until onBathyStatusChanged finds the sensor alive.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.toolButton_LoadConfig, ui.toolButton_SaveConfig,
                                                      ui.groupBox_AuxPorts, ui.groupBox_MainPort})
        w->setEnabled(false);
    for (QLineEdit* e : {ui.lineEdit_VOS, ui.lineEdit_Density, ui.lineEdit_Baro})
        e->setStyleSheet(QStringLiteral("* { background-color: rgba(0, 0, 0, 0); }"));
    // With a device of another type the panel stays an unconnected form: everything below needs
    // the model.
    if (!m_model)
        return;
    // The coefficient, address and MAC fields share one handler each.
    for (int i = 0; i < 14; ++i)
        connect(ui.dq[i], &QTextEdit::textChanged, this, [this, i] {
            takeCoefficientText(m_ui->dq[i], BatUserCfg::kDqCoefficients + 8 * i,
                                BatV7UserCfg::kDqCoefficients + 8 * i, false);
        });
    // These five have a place in the older block only, hence the nullopt for V7. Each takes 8
    // bytes, so the field with index 4 starts 32 bytes after the first.
    for (int i = 0; i < 5; ++i)
        connect(ui.ct[i], &QTextEdit::textChanged, this, [this, i] {
            takeCoefficientText(m_ui->ct[i], BatUserCfg::kCtCoefficients + 8 * i, std::nullopt, false);
        });
    for (QPlainTextEdit* octet : ui.ip)
        connect(octet, &QPlainTextEdit::textChanged, this, [this] { takeIpOctets(); });
    for (int i = 0; i < 6; ++i)
        connect(ui.mac[i], &QPlainTextEdit::textChanged, this, [this, i] { takeMacOctet(i); });
    // Each connection names the panel as receiver, so Qt drops it when the panel is destroyed,
    // even if the model lives on.
    DeviceBathy* model = m_model.get();
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DeviceBathyProps::onSetUnitSystem);
    connect(model, &DeviceBathy::batStatusChanged, this, &DeviceBathyProps::onBathyStatusChanged);
    connect(model, &DeviceBathy::processBatVersionInfo, this, &DeviceBathyProps::setBatVersionInfo);
    connect(model, &DeviceBathy::processBatUserConfig, this, &DeviceBathyProps::setBatUserConfig);
    connect(model, &DeviceBathy::processBatV7UserConfig, this, &DeviceBathyProps::setBatV7UserConfig);
    connect(model, &DeviceBathy::processBatFpgaVersionInfo, this, &DeviceBathyProps::setBatFpgaVersionInfo);
    connect(model, &DeviceBathy::processBatFpgaCalibrationMsg, this, &DeviceBathyProps::setBatFpgaCalibrationMsg);
    connect(model, &DeviceBathy::processBathyDataRec, this, &DeviceBathyProps::onProcessBathyDataRecord);
    connect(model, &DeviceBathy::processBarometerRec, this, &DeviceBathyProps::onProcessBarometerRec);
    connect(model, &DeviceBathy::displayDiagnosticsString, this, &DeviceBathyProps::onDisplayDiagnosticsString);
    // Both live in the GUI thread: the status the signal points at is valid during the call.
    connect(model, &DeviceBathy::processBatProgStatusMsg, this, &DeviceBathyProps::onProcessBatProgStatusMsg,
            Qt::DirectConnection);
    connect(model, &DeviceBathy::portsUpdated, this, &DeviceBathyProps::onPortsUpdated);
    connect(ui.colourButton_Depth, &widgets::ColourButton::colourChanged, this, &DeviceBathyProps::onSetDepthColour);
    connect(ui.colourButton_Altitude, &widgets::ColourButton::colourChanged, this,
            &DeviceBathyProps::onSetAltitudeColour);
    m_filling = false;
    // Must be set before showConnectionKinds, which picks the port list by it. A model that has
    // received no block at all counts as the older sensor here.
    m_v3 = !model->v7UserBlockReceived();
    showV7Groups(false);
    showConnectionKinds();
    initPanel();
    ui.widget_DeviceAlerts->setTabPage(ui.tabWidget, ui.tabWidget->indexOf(ui.tabDiagnostics));
    ui.widget_DeviceAlerts->setAlerts(model->getStatus());
    // The stored index may come from a panel that had more tabs, for instance one opened in
    // engineering mode; an index past the end falls back to the first tab.
    ui.tabWidget->setCurrentIndex(s_tabIndex < ui.tabWidget->count() ? s_tabIndex : 0);
    // Connected after the filling above, so that an address written into the widget there is not
    // sent to the model as a user's edit.
    connect(ui.widget_DeviceIP, &widgets::IpAddressWidget::ipAddressChanged, this,
            &DeviceBathyProps::onBathyIpEditChanged);
}

DeviceBathyProps::~DeviceBathyProps() { s_tabIndex = m_ui->tabWidget->currentIndex(); }

void DeviceBathyProps::initPanel()
{
    DeviceBathyPropsForm& ui = *m_ui;
    const devset::DeviceBathySettings& s = m_model->settings();
    showConnectionSettings();
    ui.lineEdit_BPBrowser->setText(QString::fromStdString(s.profileFolder));
    {
        const QSignalBlocker blocker(ui.comboBox_format);
        ui.comboBox_format->clear();
        ui.comboBox_format->addItem(tr("Bathy Profile (*.bp3)"));
        ui.comboBox_format->setCurrentIndex(0);
        ui.comboBox_format->setEnabled(false);
    }
    showReadouts();
    // The radio buttons report through clicked, which Qt does not emit for setChecked, so filling
    // them does not write the settings back. Both buttons of a pair are set, each from the same
    // flag.
    ui.radioButton_autoVOS->setChecked(s.useAutoVos);
    ui.radioButton_manualVOS->setChecked(!s.useAutoVos);
    ui.radioButton_autoDensity->setChecked(s.useAutoDensity);
    ui.radioButton_manualDensity->setChecked(!s.useAutoDensity);
    ui.radioButton_autoBaro->setChecked(s.useAutoBaro);
    ui.radioButton_manualBaro->setChecked(!s.useAutoBaro);
    // Settings hold millimetres and the boxes show metres: 1500 appears as 1.5. Unlike clicked,
    // valueChanged does fire when the code changes the value, so a handler may hand the stored
    // number back to the model.
    ui.doubleSpinBox_depthZero->setValue(s.depthZeroOffset / 1000.0);
    ui.doubleSpinBox_depthOffset->setValue(s.depthVerticalOffset / 1000.0);
    ui.doubleSpinBox_altOffset->setValue(static_cast<std::int32_t>(s.altimeterVerticalOffset) / 1000.0);
    ui.checkBox_applyUNESCO->setChecked(s.applyUnescoDepth);
    ui.checkBox_UseHalvornCalcs->setChecked(s.doV7Calcs);
    ui.checkBox_UseHalvornTimeStamp->setChecked(s.applySurfaceTime);
    // A passive model keeps these groups visible but locked; showConnectionSettings does the same
    // for the connection group.
    const bool control = !m_model->isPassive();
    ui.groupBox_Configuration->setEnabled(control);
    ui.groupBox_BathyOffsets->setEnabled(control);
    ui.groupBox_DepthFormula->setEnabled(control);
    reloadBlock();
    showDisplaySettings();
    buildRoutingTables();
}

// Status, versions, connection -------------------------------------------------

void DeviceBathyProps::onBathyStatusChanged()
{
    DeviceBathyPropsForm& ui = *m_ui;
    const bool alive = m_model->getStatus().isAlive();
    ui.spinBox_DeviceNode->setEnabled(alive);
    if (alive) {
        // An enabled Apply button is taken as the sign of a node number typed but not yet sent,
        // and this refresh must not overwrite it. A box still at 0 has never been filled and takes
        // the sensor's number in any case.
        if (!ui.pushButton_ApplyChanges_4->isEnabled() || ui.spinBox_DeviceNode->value() == 0) {
            const QSignalBlocker blocker(ui.spinBox_DeviceNode);
            ui.spinBox_DeviceNode->setValue(m_model->versionNodeId());
        }
        ui.lineEdit_Status->setText(tr("Online"));
        ui.pushButton_ApplyChanges_4->show();
        ui.spinBox_DeviceNode->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Set after the value on purpose or not, the order has an effect: Qt raises a smaller
        // value to 40 and emits valueChanged, since the blocker above is gone. With an unknown
        // node of 0 the handler then leaves the Apply button unlit.
        ui.spinBox_DeviceNode->setMinimum(40);
    } else {
        ui.lineEdit_Status->setText(tr("Offline"));
    }
    ui.toolButton_LoadConfig->setEnabled(alive);
    ui.toolButton_SaveConfig->setEnabled(alive);
    const bool due = m_model->firmware().isUpdateNeeded();
    const int general = ui.tabWidget->indexOf(ui.tabGeneral);
    // The button's icon doubles as the memory of what is shown, so the icons are touched only when
    // the need for an update changes and not at every status signal.
    if (due && ui.pushButton_UpdateFirmware->icon().isNull()) {
        const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
        ui.tabWidget->setTabIcon(general, warning);
        ui.pushButton_UpdateFirmware->setIcon(warning);
    } else if (!due && !ui.pushButton_UpdateFirmware->icon().isNull()) {
        ui.tabWidget->setTabIcon(general, QIcon());
        ui.pushButton_UpdateFirmware->setIcon(QIcon());
    }
    // Engineering mode shows the button regardless; otherwise it takes both a received V7 block
    // and a due update.
    ui.pushButton_UpdateFirmware->setVisible((m_model->v7UserBlockReceived() && due) || app::getEngineeringMode());
}

void DeviceBathyProps::setBatVersionInfo() { showVersionInfo(); }

void DeviceBathyProps::showVersionInfo()
{
    DeviceBathyPropsForm& ui = *m_ui;
    // Waits for a version reply and for either user block; until both are there the fields keep
    // their previous text.
    if (!m_model->versionValid() || !(m_model->userBlockReceived() || m_model->v7UserBlockReceived()))
        return;
    const bathy::VersionMsg& version = m_model->versionReply();
    const std::uint8_t node = version.nodeId();
    // The title and the full version text need the FPGA reply and a node from 40 to 44. If that
    // reply has come but the node lies outside, neither branch applies and the text stays as it
    // was.
    if (m_model->fpgaVersionReceived() && node >= 40 && node <= 44) {
        if (m_v3) {
            ui.groupBox_Bathy->setTitle(tr("Bathy V3"));
            ui.lineEdit_FirmwareVersionBathy->setText(QStringLiteral("S%1").arg(version.versionCode()));
        } else {
            ui.groupBox_Bathy->setTitle(tr("Bathy V7"));
            const bathy::FpgaVersionMsg& fpga = m_model->fpgaVersion();
            ui.lineEdit_FirmwareVersionBathy->setText(
                v7FirmwareText(version.versionCode(), fpga.u8(17), fpga.u8(8)));
        }
    } else if (!m_model->fpgaVersionReceived() && version.versionCode() == 0) {
        // A version code of 0 is shown even before the FPGA reply arrives; other codes wait for
        // it.
        ui.lineEdit_FirmwareVersionBathy->setText(QStringLiteral("S0"));
    }
    // As in onBathyStatusChanged, a node number still waiting for Apply is left alone, and the
    // blocker keeps the refresh from looking like an edit.
    if (!ui.pushButton_ApplyChanges_4->isEnabled()) {
        const QSignalBlocker blocker(ui.spinBox_DeviceNode);
        ui.spinBox_DeviceNode->setValue(node);
    }
}

void DeviceBathyProps::showConnectionSettings()
{
    DeviceBathyPropsForm& ui = *m_ui;
    const devset::DeviceBathySettings& s = m_model->settings();
    const QString own = QString::fromStdString(s.port);
    app::fillComboBoxNoSignals(ui.comboBox_SerPort, widgets::portsWithTypedPath(m_model->portList(), own),
                               portsInUse(own), own);
    // Index 0 means Ethernet only in the three-entry list; in the two-entry list it is the serial
    // port. The last entry is the hub in both, so the baud rate is set for a serial connection
    // only.
    const bool ethernet = !m_v3 && ui.comboBox_ConnPort->currentIndex() == 0 && ui.comboBox_ConnPort->count() == 3;
    if (!ethernet && ui.comboBox_ConnPort->currentIndex() != ui.comboBox_ConnPort->count() - 1)
        ui.comboBox_SerBaud->setCurrentText(QString::number(s.baudRate));
    showVersionInfo();
    ui.groupBox_Connection->setEnabled(!m_model->isPassive());
}

void DeviceBathyProps::showConnectionKinds()
{
    // The list comes first, because updateConnectionWidgets reads both the index and the number of
    // entries to decide which fields to show.
    fillConnectionPorts(m_v3 ? QStringLiteral("Serial,Hub ArcNet") : QStringLiteral("Ethernet (localhost),Serial,Hub ArcNet"));
    updateConnectionWidgets();
    onBathyStatusChanged();
    m_outputs = m_model->outputRouting();
    m_inputs = m_model->barometerRouting();
}

void DeviceBathyProps::fillConnectionPorts(const QString& list)
{
    DeviceBathyPropsForm& ui = *m_ui;
    const QStringList entries = list.split(QLatin1Char(','));
    if (entries.isEmpty())
        return;
    const int type = static_cast<int>(m_model->settings().connectionType);
    {
        // Clearing and refilling moves the current index; without the blocker the port handler
        // would store those passing values as the connection type.
        const QSignalBlocker blocker(ui.comboBox_ConnPort);
        ui.comboBox_ConnPort->clear();
        ui.comboBox_ConnPort->addItems(entries);
        // The three-entry list matches the stored type directly. The two-entry list lacks type 0,
        // so type 1 goes to index 0 and type 2 to index 1. Type 0 itself has no entry there: with
        // m_v3 set it shows index 1, otherwise index 0, and the stored setting stays as it is.
        if (entries.size() == 3)
            ui.comboBox_ConnPort->setCurrentIndex(type);
        else
            ui.comboBox_ConnPort->setCurrentIndex(type != 0 ? type - 1 : (m_v3 ? 1 : 0));
    }
    const bool remote = ui.comboBox_ConnPort->currentText() == QStringLiteral("Remote IP Address");
    ui.label_RemoteIP->setVisible(remote);
    ui.widget_RemoteIP->setVisible(remote);
}

void DeviceBathyProps::updateConnectionWidgets()
{
    DeviceBathyPropsForm& ui = *m_ui;
    // The entry count must be part of the test, as index 0 of the two-entry list is the serial
    // port.
    const bool ethernet = !m_v3 && ui.comboBox_ConnPort->currentIndex() == 0 && ui.comboBox_ConnPort->count() == 3;
    const bool hub = ui.comboBox_ConnPort->currentIndex() == ui.comboBox_ConnPort->count() - 1;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.label_RemoteIP, ui.widget_RemoteIP, ui.label_SubnetMask,
                                                      ui.widget_SubnetIP, ui.label_SurfaceIP,
                                                      ui.lineEdit_SurfaceIPAddress})
        w->hide();
    ui.label_DevIP->setVisible(ethernet);
    ui.widget_DeviceIP->setVisible(ethernet);
    const bool serial = !ethernet && !hub;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.label_SerPort, ui.comboBox_SerPort, ui.label_SerBaud,
                                                      ui.comboBox_SerBaud})
        w->setVisible(serial);
}

void DeviceBathyProps::on_comboBox_ConnPort_currentIndexChanged(int index)
{
    updateConnectionWidgets();
    // Reverses the mapping of fillConnectionPorts: in the two-entry list index 0 is type 1 and
    // index 1 is type 2, while in the three-entry list index and type are equal.
    m_model->onSetConnectionPort(m_ui->comboBox_ConnPort->count() != 3 ? index + 1 : index);
}

void DeviceBathyProps::on_comboBox_SerPort_currentIndexChanged(QString text)
{
    m_model->onSetSerialPort(text.toStdString());
}

void DeviceBathyProps::on_comboBox_SerBaud_currentIndexChanged(QString text)
{
    m_model->onSetBaudRate(text.toInt(), 1);
}

void DeviceBathyProps::on_spinBox_DeviceNode_valueChanged(int value)
{
    const std::uint8_t node = m_model->versionNodeId();
    // Marks a pending edit only if the sensor's node is known and the box differs from it. With
    // node 41, choosing 43 lights the button and going back to 41 clears it.
    widgets::highlightButton(m_ui->pushButton_ApplyChanges_4, node != 0 && value != 0 && value != node);
}

void DeviceBathyProps::on_pushButton_ApplyChanges_4_clicked()
{
    // A refusal returns before anything changes, so the typed number and the lit button stay for
    // another try.
    if (!confirm(tr("This will program a new node number into the Bathy. Are you sure you want to make this "
                    "change to the %1?")
                     .arg(m_model->displayName(false))))
        return;
    // Ends the pending state, so that later status and version updates may again write the
    // sensor's own node number into the box.
    widgets::highlightButton(m_ui->pushButton_ApplyChanges_4, false);
    m_model->onSetNodeChange(static_cast<rdx::UInt16>(m_ui->spinBox_DeviceNode->value()));
}

bool DeviceBathyProps::confirm(const QString& text)
{
    if (confirmationsDisabled())
        return true;
    MessageBoxWithDisable box(this, tr("Make Changes?"), text, QMessageBox::Question);
    // Any result other than Yes, such as closing the box, counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

// Readouts, diagnostics, display ---------------------------------------------

void DeviceBathyProps::showReadouts() { onProcessBathyDataRecord(m_model->lastReading()); }

// The readouts are rebuilt from the last reading, so new units appear without waiting for the next
// record.
void DeviceBathyProps::onSetUnitSystem() { showReadouts(); }

void DeviceBathyProps::onProcessBathyDataRecord(VQF::DuskfinBathyRec r)
{
    DeviceBathyPropsForm& ui = *m_ui;
    // A disabled node box means the last status shown was offline. A record arriving in that state
    // prompts a fresh look at the status; once the box is enabled, records skip this step.
    if (!ui.spinBox_DeviceNode->isEnabled())
        onBathyStatusChanged();
    // These values stand in only while no project is open; the project's environment values
    // replace all three.
    double sosFixed = 1475.0;
    double density = 1.029;
    double pressure = 1013.25;
    if (const app::ProjectSettings* project = app::ProjectSettings::instance()) {
        sosFixed = project->environment.sosFixed;
        density = project->environment.density;
        pressure = project->environment.atmosphericPressure;
    }
    const QString notValid = QStringLiteral("NOT VALID");
    // The radio button decides the source: automatic shows the record's value or NOT VALID, manual
    // shows the project's fixed value whatever the record says. Density below works the same way.
    if (ui.radioButton_autoVOS->isChecked())
        app::setTextIfChanged(ui.lineEdit_VOS, r.sosValid ? withUnit(3, r.localSosMs, 'f', 2) : notValid);
    else
        app::setTextIfChanged(ui.lineEdit_VOS, withUnit(3, sosFixed, 'f', 2));
    if (ui.radioButton_autoDensity->isChecked())
        app::setTextIfChanged(ui.lineEdit_Density, r.densityValid ? withUnit(10, r.densityGcm3, 'g', 5) : notValid);
    else
        app::setTextIfChanged(ui.lineEdit_Density, withUnit(10, density, 'g', 5));
    // The pressure is shown without a validity test. The project's value loses its fraction before
    // the unit conversion, so 1013.25 is converted as 1013.
    app::setTextIfChanged(ui.lineEdit_Baro, ui.radioButton_autoBaro->isChecked()
                                                ? withUnit(6, r.barometricPressureMbar, 'g', 5)
                                                : withUnit(6, std::trunc(pressure), 'g', 5));
}

void DeviceBathyProps::onDisplayDiagnosticsString(QString text)
{
    // Messages that arrive during a pause are dropped, not held back for later.
    if (m_ui->pauseDisplayCheckBox->isChecked())
        return;
    // Simplifying folds line breaks and runs of blanks into single spaces, so each message takes
    // one line behind its time.
    m_ui->plainTextEdit_RawData->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + QLatin1Char(' ') +
                                                 text.simplified());
}

void DeviceBathyProps::on_clearButton_clicked() { m_ui->plainTextEdit_RawData->clear(); }

void DeviceBathyProps::on_comboBox_timeRange_currentIndexChanged(QString timeScale)
{
    // Only the leading digits count: an entry such as "10 min" would send 10. A text that does not
    // start with a digit sends nothing.
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("^\\d+")).match(timeScale);
    if (digits.hasMatch())
        emit m_model->setTimeRange(digits.captured(0).toInt());
}

void DeviceBathyProps::on_pushButton_UpdateFirmware_clicked()
{
    // The rate matters only for port modes 0 and 1. The test goes by position, so the first two
    // entries of the baud rate box must remain the ones below 38400.
    const std::uint8_t mode = m_v7Copy.u8(BatV7UserCfg::kMainPortMode);
    if ((mode == 0 || mode == 1) && m_ui->comboBox_MainBaudRate_2->currentIndex() < 2) {
        QMessageBox::information(this, tr("Programming Information"),
                                 tr("The device serial baud rate is too low. Set a baud rate of 38400 or above to "
                                    "update the firmware."),
                                 QMessageBox::Ok);
        return;
    }
    gui::FirmwareUpdateDialog dialog(m_model->firmware(), m_model->displayName(false), this, 30000, 5000);
    // The dialog and the model work as a loop: the dialog requests the reboot, and the model's
    // status signal tells it that the status has changed. Both links must exist before exec, which
    // blocks until the dialog closes; they end with the dialog.
    connect(m_model.get(), &DeviceBathy::batStatusChanged, &dialog, &gui::FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &gui::FirmwareUpdateDialog::requestReboot, m_model.get(), &DeviceBathy::onRebootBathy);
    dialog.exec();
}

void DeviceBathyProps::on_pushButton_BPBrowser_clicked()
{
    const QString current = QString::fromStdString(m_model->settings().profileFolder);
    const auto asks = currentFileAsks();
    // An installed callback answers instead of the file dialog, so the folder can be chosen
    // without a window.
    const QString chosen = asks.folder ? asks.folder(current)
                                       : filechooser::existingDirectory(this, tr("Select Bathy Profile folder"),
                                                                           current, QFileDialog::ShowDirsOnly);
    // Cancelling gives an empty path; that and an unchanged folder both leave the settings
    // untouched.
    if (chosen.isEmpty() || chosen == current)
        return;
    m_model->editSettings().profileFolder = chosen.toStdString();
    m_ui->lineEdit_BPBrowser->setText(chosen);
}

void DeviceBathyProps::onPortsUpdated(QStringList ports)
{
    const QString own = QString::fromStdString(m_model->settings().port);
    // Filled without signals, so that a changed list of ports does not reach the model as a newly
    // chosen serial port.
    app::fillComboBoxNoSignals(m_ui->comboBox_SerPort, widgets::portsWithTypedPath(ports, own), portsInUse(own), own);
    m_model->setPortList(ports);
    // Hidden output rows are skipped, and the input table has its ports refilled in row 0 only.
    // The routing is shown last, once the cells have their new lists.
    for (int row = 0; row < 4; ++row)
        if (!m_ui->tableWidget_DataOutput->isRowHidden(row))
            fillRoutingPorts(m_ui->tableWidget_DataOutput, row, false, ports);
    fillRoutingPorts(m_ui->tableWidget_DataInput, 0, true, ports);
    showOutputRouting();
    showInputRouting();
}

void DeviceBathyProps::showDisplaySettings()
{
    DeviceBathyPropsForm& ui = *m_ui;
    const devset::DeviceBathySettings& s = m_model->settings();
    ui.colourButton_Depth->setColour(s.depthColour);
    ui.colourButton_Altitude->setColour(s.altitudeColour);
    ui.checkBox_CT->setChecked(s.displayCt);
    ui.comboBox_timeRange->hide();
    ui.label_timeRange->hide();
    ui.groupBox_time->show();
    ui.widget_vertical_range->show();
    ui.widget_flip->show();
    // These handlers emit model signals that open views follow, so the stored state is put in
    // silently.
    app::setCheckedNoSignals(ui.checkBox_flip_horizontal, s.flipHorizontal);
    app::setCheckedNoSignals(ui.checkBox_flip_vertical, s.flipVertical);
    app::setCheckedNoSignals(ui.radioButton_local, !s.useUtc);
    app::setCheckedNoSignals(ui.radioButton_utc, s.useUtc);
    app::setCheckedNoSignals(ui.checkBox_bathy_area, s.showBathyArea);
    // One function makes both the entries and the text to select, so the two match exactly in any
    // unit: a stored 20000 mm gives the same text as the entry for 20.
    const auto rangeText = [](double metres) {
        return QStringLiteral("%1%2")
            .arg(gui::AppUnits::toDisplay(1, metres), 0, 'f', 1)
            .arg(gui::AppUnits::unitSuffix(1));
    };
    {
        // Qt selects the first entry added to an empty combo box; unblocked, that would ask the
        // model for a 5 m range, 5000 mm, before the stored one is selected.
        const QSignalBlocker blocker(ui.comboBox_vertical_range);
        ui.comboBox_vertical_range->clear();
        for (int metres : kVerticalRanges)
            ui.comboBox_vertical_range->addItem(rangeText(metres));
    }
    app::setComboTextNoSignals(ui.comboBox_vertical_range, rangeText(s.verticalRangeMm / 1000.0));
}

void DeviceBathyProps::onSetDepthColour(QColor colour) { m_model->onSetDepthColour(colour); }
void DeviceBathyProps::onSetAltitudeColour(QColor colour) { m_model->onSetAltitudeColour(colour); }
void DeviceBathyProps::on_checkBox_CT_toggled(bool checked) { m_model->onSetDisplayCTData(checked); }

void DeviceBathyProps::on_comboBox_vertical_range_currentIndexChanged(int index)
{
    // Qt reports -1 when nothing is selected, hence the lower bound. Index 2 stands for 20 m and
    // is sent as 20000.
    if (index >= 0 && index < static_cast<int>(std::size(kVerticalRanges)))
        emit m_model->setVerticalRangeInMm(kVerticalRanges[index] * 1000);
}

// The UTC and seafloor choices take the model's signals, so that an open view follows them at once.
void DeviceBathyProps::on_checkBox_bathy_area_toggled(bool checked) { emit m_model->setShowBathyArea(checked); }
void DeviceBathyProps::on_checkBox_flip_vertical_toggled(bool checked) { emit m_model->setFlipVertical(checked); }
void DeviceBathyProps::on_checkBox_flip_horizontal_toggled(bool checked) { emit m_model->setFlipHorizontal(checked); }
// In an exclusive pair both buttons toggle on a change. Going from local to UTC sends true twice:
// from this handler, and from the other one as the negation of its false.
void DeviceBathyProps::on_radioButton_utc_toggled(bool checked) { emit m_model->setUTCTime(checked); }
void DeviceBathyProps::on_radioButton_local_toggled(bool checked) { emit m_model->setUTCTime(!checked); }

// The model's own settings ---------------------------------------------------------

void DeviceBathyProps::on_radioButton_autoVOS_clicked(bool checked)
{
    // The choice goes to the model first; the readouts are then redrawn from the last reading, so
    // the field switches source at once.
    m_model->onSetUseAutoVOS(checked);
    showReadouts();
}
void DeviceBathyProps::on_radioButton_manualVOS_clicked(bool checked)
{
    // Negated because the model keeps one flag for the pair: selecting the manual button arrives
    // as true and must be stored as false.
    m_model->onSetUseAutoVOS(!checked);
    showReadouts();
}
void DeviceBathyProps::on_radioButton_autoDensity_clicked(bool checked)
{
    m_model->onSetUseAutoDensity(checked);
    showReadouts();
}
void DeviceBathyProps::on_radioButton_manualDensity_clicked(bool checked)
{
    m_model->onSetUseAutoDensity(!checked);
    showReadouts();
}
void DeviceBathyProps::on_radioButton_autoBaro_clicked(bool checked)
{
    m_model->onSetUseAutoBaro(checked);
    showReadouts();
}
void DeviceBathyProps::on_radioButton_manualBaro_clicked(bool checked)
{
    m_model->onSetUseAutoBaro(!checked);
    showReadouts();
}
void DeviceBathyProps::on_doubleSpinBox_depthZero_valueChanged(double value)
{
    // A negative offset travels as its 16-bit two's complement: -0.25 m becomes -250 and is passed
    // as 65286. The other two offset boxes use the same form.
    m_model->onSetDepthZero(static_cast<ushort>(millimetres(value)));
}
void DeviceBathyProps::on_doubleSpinBox_depthOffset_valueChanged(double value)
{
    m_model->onSetDepthOffset(static_cast<ushort>(millimetres(value)));
}
void DeviceBathyProps::on_doubleSpinBox_altOffset_valueChanged(double value)
{
    m_model->onSetAltOffset(static_cast<ushort>(millimetres(value)));
}
void DeviceBathyProps::on_checkBox_applyUNESCO_clicked(bool checked) { m_model->onSetApplyUNESCODepth(checked); }
void DeviceBathyProps::on_checkBox_UseHalvornCalcs_clicked(bool checked) { m_model->onSetUseHalvornCalcs(checked); }
void DeviceBathyProps::on_checkBox_UseHalvornTimeStamp_clicked(bool checked)
{
    m_model->onSetUseHalvornTimeStamp(checked);
}

void DeviceBathyProps::onBathyIpEditChanged(uint address) { m_model->onSetBathyIpAddress(address); }

void registerBathyPanel()
{
    gui::registerPropertiesPanel({DeviceBathy::kVariantTypeId, DeviceBathy::kTypeId},
                                 [](const gui::DeviceBasePtr& device, QWidget* parent) -> QWidget* {
                                     // The type is tested before the panel is built, so a panel
                                     // made here has a model; most of its methods use m_model
                                     // without testing it.
                                     if (!std::dynamic_pointer_cast<DeviceBathy>(device))
                                         return nullptr;
                                     return new DeviceBathyProps(device, parent);
                                 });
}

} // namespace bathy
