/*
 * Settings panel of one profiler, standing between the form's widgets and the model. Edits of the
 * head's own user block go into working copies, one for a digital and one for an analog head,
 * which reach the model when the user applies them; other settings go to the model as soon as
 * their widget changes. Signals from the model flow the other way, and widgets are then set
 * without emitting, so that showing a value is not taken for an edit. One flag says which kind of
 * head is in use, and so which copy and rate fields apply.
 */
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"
#include "framework/alerts/DeviceAlertsWidget.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/v4head/FixedGridPosition.h"

#include "framework/base/NameBoxHint.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/profiler/records/ProfilerUserConfigFile.h"
#include "widgets/ColourButton.h"
#include "widgets/ComboFillers.h"
#include "widgets/ConfigFileSave.h"
#include "widgets/FirmwareProgress.h"
#include "widgets/HighlightButton.h"
#include "widgets/TypedPortPath.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "widgets/ConfigFileLoad.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace gui {

// Shared by the panels of this class: the destructor stores the open page here and the next
// panel's constructor reopens it. The index is used only when the stored name gives no page among
// the new panel's tabs.
int DeviceSubBottomProfilerProps::s_lastTabIndex = 0;
QString DeviceSubBottomProfilerProps::s_lastTabPage;

namespace {

// The limit holds on either side of zero. takeOffset cuts a larger typed offset to it, whatever
// unit is on display.
constexpr double kMaxGpsOffsetM = 500.0;
constexpr std::uint16_t kHeadStatusBit0 = 1u << 0;
constexpr std::uint16_t kHeadStatusTwoByte = 1u << 6;
constexpr int kProfilerTypeId = 25;
constexpr std::uint8_t kPortRs232 = 0;
constexpr std::uint8_t kPortRs485 = 1;
constexpr int kFirmwareBaudIndex = 2;   // 38400 in the main port's rate list
constexpr std::uint8_t kPortArcNet = 2;
// Fields of the digital block: the ArcNet rate code, the main serial rate code,
// the aux serial rate code, the aux port mode and the AutoComms switch (0 = on).
constexpr std::size_t kArcNetBaudCode = 14;
constexpr std::size_t kMainBaudCode = 24;
constexpr std::size_t kAuxMode = 154;
constexpr std::size_t kAutoComms = 214;
constexpr const char* kSerialRates = "9600,19200,38400,57600,115200";
constexpr const char* kAuxSerialRates = "4800,9600,19200,38400,57600,115200";

// Without a project the answer is false, so the question is asked.
bool confirmationsDisabled()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project && project->display.disableChangeConfirmations;
}

// Shown in two places: as a warning when a serial main port is chosen beside an ArcNet aux port,
// and when applyDigitalBlock refuses to send that pair.
void showUnsupportedCombination()
{
    QMessageBox::critical(nullptr, QObject::tr("Unsupported combination"),
                          QObject::tr("ArcNet mode on Aux not supported with this change. Reconfigure Aux mode to a "
                                      "supported setting before applying..."));
}

// Replacement dialogs, one set for the whole program, built at the first use. An entry left empty
// makes the handlers open the real dialog instead.
DeviceSubBottomProfilerProps::Asks& asks()
{
    static DeviceSubBottomProfilerProps::Asks current;
    return current;
}

// Six significant digits: 1.2345678 becomes 1.23457. takeOffset compares a field with this very
// text to tell whether the user changed it, so the writing and the comparing must both go through
// here.
QString offsetText(double displayValue) { return QString::number(displayValue, 'g', 6); }

// Passes digits, points and minus signs, so 1e3, +2 and 1,5 are turned down before the text is
// converted. An empty text is turned down first, because all_of is true for an empty range.
bool isNumericString(const QString& text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == '.' || c == '-'; });
}

// This and the next two helpers read the project at each call, so a changed project setting counts
// from the next use on. With no project they fall back to decimal degrees, WGS84 and lat/long.
int latLongForm()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.latLongDisplay) : int(app::decimalDegrees);
}

int ellipsoidOfProject()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.ellipsoid) : int(app::CEllipsoid::WGS84);
}

int coordType()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.coordType) : int(app::coordLatLong);
}

} // namespace

// Takes effect for panels already open too, since the handlers look the set up at the moment they
// need a dialog.
void DeviceSubBottomProfilerProps::setAsks(Asks a) { asks() = std::move(a); }

// Works out the number of bins in a data reply from its byte count and two status bits. With both
// bits set a bin takes two bytes, with one of them set it takes one byte, and with neither two
// bins are counted for a byte: 1000 bytes give 500, 1000 and 2000 bins.
int DeviceSubBottomProfilerProps::actualBins(std::uint16_t headStatus, std::uint16_t sampleBytes)
{
    const bool bit0 = (headStatus & kHeadStatusBit0) != 0;
    const bool bit6 = (headStatus & kHeadStatusTwoByte) != 0;
    if (bit0 && bit6)
        return sampleBytes / 2;
    if (bit0 || bit6)
        return sampleBytes;
    return 2 * sampleBytes;
}

// The order matters: the pages this device does not have are taken out first, then the widgets are
// loaded, then a block the head has already reported is shown. The remembered page is picked near
// the end, when the set of tabs is settled.
DeviceSubBottomProfilerProps::DeviceSubBottomProfilerProps(std::shared_ptr<DeviceSubBottomProfiler> model,
                                                           QWidget* parent)
    : QWidget(parent), m_model(std::move(model))
{
    auto& f = m_form;
    f.setupUi(this);
    // Working copies for editing; the model's own blocks stay as the reference that
    // updateApplyButtons compares with.
    m_sonUserCfg = m_model->sonUserConfig();
    m_digSonUserCfg = m_model->digSonUserConfig();
    // updateApplyButtons does nothing while this flag is set.
    m_refreshing = false;
    if (!app::getEngineeringMode()) {
        f.tabWidget->removeTab(f.tabWidget->indexOf(f.tabEngineering));
        f.checkBox_HasMotor->setEnabled(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f.label_ProgramStatus, f.progressBar_ProgramStatus,
                                                      f.label_ProgramStatus_3, f.progressBar_ProgramStatus_3})
        w->hide();
    // Until the head has reported its block there is nothing of the head's to edit.
    for (QWidget* w : std::initializer_list<QWidget*>{f.groupBox_Main, f.frame_SetupApplyContainer, f.groupBox_MainPort,
                                                      f.groupBox_AuxPorts, f.toolButton_LoadConfig, f.toolButton_SaveConfig,
                                                      f.toolButton_LoadDigConfig, f.toolButton_SaveDigConfig})
        w->setEnabled(false);
    f.pushButton_ApplyChanges_4->hide();

    DeviceSubBottomProfiler* m = m_model.get();
    // The signal carries the key as a plain int, so the lambda casts it back to the enumeration.
    connect(m, &DeviceBase::propertyChanged, this,
            [this](int key, QVariant value) { onPropertyChanged(static_cast<gui::EPropertyType>(key), value); });
    connect(m, &DeviceSubBottomProfiler::processSonarVersionInfo, this, &DeviceSubBottomProfilerProps::setSonarVersionInfo);
    connect(m, &DeviceSubBottomProfiler::processSonarFpgaVersionInfo, this, &DeviceSubBottomProfilerProps::setSonarVersionInfo);
    connect(m, &DeviceBase::deviceLabelChanged, this, &DeviceSubBottomProfilerProps::onDeviceLabelChanged);
    // A GPS source renamed while the panel is open shows under its new name.
    if (const auto listed = mechanicalSonarSurroundings().listedDevices)
        for (const ListedDevice& entry : listed())
            if (entry.device && entry.device.get() != m)
                connect(entry.device.get(), &DeviceBase::deviceLabelChanged, this,
                        &DeviceSubBottomProfilerProps::onDeviceLabelChanged);
    // These two signals carry no data: the slots fetch the block from the model, which has taken
    // it before it emits.
    connect(m, &DeviceSubBottomProfiler::processSonUserConfig, this, &DeviceSubBottomProfilerProps::setSonUserConfig);
    connect(m, &DeviceSubBottomProfiler::processDigSonUserConfig, this, &DeviceSubBottomProfilerProps::setDigSonUserConfig);
    connect(m, &DeviceSubBottomProfiler::processSonarDataReplyMsg, this, &DeviceSubBottomProfilerProps::onSonarDataReplyMsg);
    connect(m, &DeviceSubBottomProfiler::processSonarProgStatusMsg, this,
            &DeviceSubBottomProfilerProps::onProcessSonarProgStatusMsg);
    connect(m, &DeviceSubBottomProfiler::displayDiagnosticsString, this,
            &DeviceSubBottomProfilerProps::onDisplayDiagnosticsString);
    connect(m, &DeviceSubBottomProfiler::portsUpdated, this, &DeviceSubBottomProfilerProps::onPortsUpdated);
    widgets::acceptTypedPortPaths(f.comboBox_SerPort);
    connect(m, &DeviceSubBottomProfiler::sonarStatusChanged, this, &DeviceSubBottomProfilerProps::onSonarStatusChanged);
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceSubBottomProfilerProps::onSetUnitSystem);
    connect(f.widget_wiggle_colour, &widgets::ColourButton::colourChanged, this,
            &DeviceSubBottomProfilerProps::onSetWiggleColourLine);

    // removeTab takes the page out of the tabs without deleting it, so setSonUserConfig can later
    // put it in the place of the Setup page for an analog head.
    f.tabWidget->removeTab(f.tabWidget->indexOf(f.tabSetupV5));
    m_analogHead = m_model->sonUserReceived();
    // A passive device has neither the Setup page nor usable connection controls. setSonUserConfig
    // allows for the missing page by checking its index.
    if (m_model->isPassive()) {
        f.tabWidget->removeTab(f.tabWidget->indexOf(f.tabSetup));
        f.groupBox_Connection->setEnabled(false);
    }
    // The index is taken after the removals above, which shift the pages behind them. The later
    // swap of the Setup pages puts the new one at the same position, so this index stays right.
    f.widget_DeviceAlerts->setTabPage(f.tabWidget, f.tabWidget->indexOf(f.tabDiagnostics));
    f.widget_DeviceAlerts->setAlerts(m->getStatus());
    fillComboFromList(f.comboBox_ConnPort, QStringLiteral("Serial,Hub ArcNet"));
    // Connection types count from 1 and the combo box from 0: type 1 is Serial at index 0, and
    // type 2 is Hub ArcNet at index 1.
    app::setCurrentIndexNoSignals(f.comboBox_ConnPort, static_cast<int>(m_model->settings().connectionType) - 1);
    updatePortPage();
    loadFromModel();
    // A panel opened after the head reported shows its block as one open before would.
    if (m_model->digSonUserReceived())
        setDigSonUserConfig();
    else if (m_model->sonUserReceived())
        setSonUserConfig();
    onSonarStatusChanged();
    if (app::ProjectSettings* project = app::ProjectSettings::instance())
    {
        // Both connections name this panel as their context, so Qt drops them when the panel is
        // destroyed.
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                [this](app::ELatLongDisplay) { showFixedPosition(); });
        // Lat/long or grid coordinates: the fixed position is entered in the project's kind.
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this, [this](app::ECoordType) {
            updatePositionReferenceControls();
            refreshFixedGridPosition();
            update();
        });
    }
    showFixedPosition();
    refreshFixedGridPosition();
    updatePositionReferenceControls();
    // The page last open, found by name: the tab sets of two panels may differ
    // (a passive device has no Setup tab), so its index may name another page.
    QWidget* last = s_lastTabPage.isEmpty() ? nullptr : f.tabWidget->findChild<QWidget*>(s_lastTabPage);
    // A page taken out of the tabs can still be found as a child of the tab widget, so being found
    // is not enough: its index must be 0 or above.
    f.tabWidget->setCurrentIndex(last && f.tabWidget->indexOf(last) >= 0 ? f.tabWidget->indexOf(last) : s_lastTabIndex);
    // Connects the slots whose names are made of on_, a widget's object name and a signal. The
    // parameter list picks the overload of the signal. Renaming a widget or a slot breaks the link
    // with a warning at run time and no error from the compiler.
    QMetaObject::connectSlotsByName(this);
}

// Remembers the open page for the next panel. The index is kept beside the name because the name
// can be empty or belong to a page that the next device lacks.
DeviceSubBottomProfilerProps::~DeviceSubBottomProfilerProps()
{
    s_lastTabIndex = m_form.tabWidget->currentIndex();
    QWidget* current = m_form.tabWidget->currentWidget();
    s_lastTabPage = current ? current->objectName() : QString();
}

int DeviceSubBottomProfilerProps::unitSystem() const { return AppUnits::instance()->system(); }

// Copies the model's settings into the widgets. The setters used here keep the widgets' signals
// back; otherwise showing a value would run its handler and write it back to the model as an edit.
void DeviceSubBottomProfilerProps::loadFromModel()
{
    auto& f = m_form;
    const devset::DeviceSubBottomProfilerSettings& s = m_model->settings();
    writeOffsets();
    onPortsUpdated(m_model->portList());
    // The list has to be filled before an entry can be chosen by its text.
    fillGpsSources();
    app::setComboTextNoSignals(f.comboBox_UseGPS, shownGpsSource(s.gpsSource));
    // The transponder choice belongs to a ZephalNav source, so its label and box are shown only
    // with one. on_comboBox_UseGPS_currentIndexChanged keeps to the same rule when the source
    // changes.
    const bool nav = f.comboBox_UseGPS->currentText().contains(QLatin1String("ZephalNav"));
    f.label_Transponder->setVisible(nav);
    f.comboBox_UseModem->setVisible(nav);
    app::setCurrentIndexNoSignals(f.comboBox_UseModem, static_cast<int>(s.modemSource));
    setSonarVersionInfo();
    app::setTextNoSignals(f.lineEdit_Name, QString::fromStdString(s.name));
    showListedName(f.lineEdit_Name, *m_model);
    app::setCurrentIndexNoSignals(f.comboBox_PlatformType, static_cast<int>(s.positionReference));
    // The bounds are degrees of latitude and longitude. Each validator has its field as parent and
    // is deleted with it.
    f.lineEdit_Lat->setValidator(new LatLongValidator(90, f.lineEdit_Lat));
    f.lineEdit_Lon->setValidator(new LatLongValidator(180, f.lineEdit_Lon));

    const double sos = DeviceSubBottomProfiler::environmentSpeedOfSound();
    app::setCheckedNoSignals(f.checkBox_8Bit, (s.head.headControl & devset::ParamsBInfo::kEightBitSamples) != 0);
    app::setCheckedNoSignals(f.checkBox_Detects, (s.head.controlFlags2 & devset::ParamsBInfo::kSendDetects) != 0);
    // The stored lockout is converted as a two-way time in microseconds: half of it times the
    // speed of sound, in metres. A value of 1000 at 1500 m/s shows as 0.75.
    app::setDoubleValueNoSignals(f.doubleSpinBox_Lockout, s.head.lockoutMm * sos / 2000.0 / 1000.0);
    app::setCheckedNoSignals(f.checkBox_NoSense, (s.head.headControl & (1u << 15)) != 0);
    app::setCheckedNoSignals(f.checkBox_ScreenLock, s.screenLock);
    f.checkBox_ScreenLock->setVisible(true);
    f.checkBox_Detects->setVisible(app::getEngineeringMode());
    f.checkBox_8Bit->setEnabled(false);
    fillComboFromList(f.comboBox_MainBaudRate, QStringLiteral("9600,19200,38400,57600,115200"));
    fillComboFromList(f.comboBox_AuxBaudRate, QStringLiteral("4800,9600,19200,38400,57600,115200"));
    app::setCheckedNoSignals(f.checkBox_SonarAuxEnabled, m_model->auxPort().enabled);

    app::setCheckedNoSignals(f.checkBox_DrawGrid, m_model->drawGrid());
    app::setCheckedNoSignals(f.checkBox_DrawLabels, m_model->drawLabels());
    app::setCheckedNoSignals(f.checkBox_flip_horizontal, s.flipTimeRange);
    app::setCheckedNoSignals(f.radioButton_time, s.useVerticalTimeScale);
    app::setCheckedNoSignals(f.radioButton_distance, !s.useVerticalTimeScale);
    showVerticalUnit(s.useVerticalTimeScale);
    f.doubleSpinBox_vert_origin_dist->setSuffix(QLatin1Char(' ') + AppUnits::unitSuffixFor(unitSystem(), units::length));
    // The origin is stored in microseconds of two-way time and shown in two ways: 10000 becomes 10
    // ms in this box and, at 1500 m/s, 7.5 m in the next, which is then converted to the unit on
    // display.
    app::setDoubleValueNoSignals(f.doubleSpinBox_vert_origin_time, s.verticalOrigin / 1000.0);
    app::setDoubleValueNoSignals(f.doubleSpinBox_vert_origin_dist,
                                 units::convertFromMetric(unitSystem(), units::length,
                                                          sos * s.verticalOrigin / 2000000.0));
    app::setCheckedNoSignals(f.radioButton_Local, !s.utc);
    app::setCheckedNoSignals(f.radioButton_UTC, s.utc);

    const app::DynamicRange& range = m_model->dynamicRange();
    app::setGroupCheckedNoSignals(f.groupBox_DynamicRange, range.enabled());
    app::setCheckedNoSignals(f.checkBox_AutoDynamicRange, range.automatic());
    // Contrast and sensitivity steer the automatic range, so they can be set only while it is on.
    f.comboBox_DynamicRangeContrast->setEnabled(range.automatic());
    f.comboBox_DynamicRangeSensitivity->setEnabled(range.automatic());
    app::setCurrentIndexNoSignals(f.comboBox_DynamicRangeContrast, range.contrast());
    app::setCurrentIndexNoSignals(f.comboBox_DynamicRangeSensitivity, range.sensitivity());
    {
        // Clearing and filling a combo box moves its current index and would emit, storing a time
        // range nobody chose. The blocker ends with the braces. Index 0 stands for 1 minute and
        // index 4 for 5 minutes.
        const QSignalBlocker blocker(f.comboBox_time_range);
        f.comboBox_time_range->clear();
        for (int minutes = 1; minutes <= 5; ++minutes)
            f.comboBox_time_range->addItem(minutes == 1 ? tr("%1 minute").arg(minutes) : tr("%1 minutes").arg(minutes));
        f.comboBox_time_range->setCurrentIndex(s.timeRangeIndex);
    }
    {
        const QSignalBlocker blocker(f.widget_wiggle_colour);
        f.widget_wiggle_colour->setColour(s.wiggleLineColour);
    }
    app::setIntValueNoSignals(f.spinBox_trace_line_width, s.wiggleLineWidth);
    app::setGroupCheckedNoSignals(f.groupBox_wiggle, s.viewWiggle);
    // A panel opened while the program shows feet labels its lengths in feet.
    onSetUnitSystem(static_cast<units::UnitSystem>(unitSystem()));
}

// Follows three switches when they change outside this panel. An invalid value or another key is
// ignored, and the box is set silently so that its handler does not send the value back to the
// model.
void DeviceSubBottomProfilerProps::onPropertyChanged(gui::EPropertyType key, QVariant value)
{
    if (!value.isValid())
        return;
    QCheckBox* box = nullptr;
    switch (static_cast<int>(key)) {
    case 18: box = m_form.checkBox_DrawGrid; break;
    case 19: box = m_form.checkBox_DrawLabels; break;
    case 49: box = m_form.checkBox_ScreenLock; break;
    default: return;
    }
    app::setCheckedNoSignals(box, value.toBool());
}

// Called from several places because the version reply and the user block can arrive in either
// order; it does nothing until both are in.
void DeviceSubBottomProfilerProps::setSonarVersionInfo()
{
    auto& f = m_form;
    if (!m_model->versionReceived() || !(m_model->sonUserReceived() || m_model->digSonUserReceived()))
        return;
    // The byte counts only once the head has reported a digital block; before that the copy holds
    // the model's default.
    const bool kvt = m_model->digSonUserReceived() && m_digSonUserCfg.bytes[46] == 1;
    f.groupBox_SubBottomProfiler->setTitle(kvt ? tr("Sub Bottom Profiler (KVT)") : tr("Sub Bottom Profiler"));
    // While this button is enabled the box may hold a new node number the user has entered, which
    // the reported one must not replace.
    if (!f.pushButton_ApplyChanges_4->isEnabled())
        app::setIntValueNoSignals(f.spinBox_DeviceNode, m_model->versionNode());
    showVersionTexts();
}

namespace {

// A byte as upper-case hexadecimal without leading zeros; 0 gives no text.
QString shortHex(std::uint8_t value) { return value ? QString::number(value, 16).toUpper() : QString(); }

} // namespace

// Fills the firmware and FPGA fields. The full text needs the FPGA reply and a node number from 15
// to 19. Without that reply, and with a frequency code of 0, the firmware field shows S0. In the
// remaining cases both fields keep what they had.
void DeviceSubBottomProfilerProps::showVersionTexts()
{
    auto& f = m_form;
    const std::uint8_t node = m_model->versionNode();
    const std::uint8_t frequencies = m_model->versionFrequencyCodes();
    if (m_model->fpgaVersionReceived() && node >= 15 && node <= 19) {
        // The FPGA reply's bytes from 8: p at 8, q at 17, u the 32-bit value at 18.
        const auto& fpga = m_model->fpgaVersion();
        const std::uint8_t p = fpga[0];
        const std::uint8_t q = fpga[9];
        const std::uint32_t u = mechsonar::getAt<std::uint32_t>(fpga.data(), 10);
        QString firmware = QStringLiteral("S") + QString::number(frequencies);
        const bool digitalForm = !m_analogHead && m_model->digSonUserReceived();
        // With p = 10, q = 31 and u = 0x1234 this part reads F31[A], and the FPGA field reads OK,
        // UC=00001234 ID=[10:1F]. Each byte is decimal in one field and hexadecimal in the other.
        // A digital head gets the firmware text without this part.
        if (!digitalForm)
            firmware += QStringLiteral(" F") + QString::number(q) + QLatin1Char('[') + shortHex(p) + QLatin1Char(']');
        f.lineEdit_FirmwareVersionSonar->setText(firmware);
        app::setTextNoSignals(f.lineEdit_Fpga, QStringLiteral("OK, UC=%1 ID=[%2:%3]")
                                                   .arg(u, 8, 16, QLatin1Char('0'))
                                                   .arg(p)
                                                   .arg(shortHex(q)));
    } else if (!m_model->fpgaVersionReceived() && frequencies == 0) {
        f.lineEdit_FirmwareVersionSonar->setText(QStringLiteral("S0"));
    }
}

// Shows an analog head's block. On the first run the V5 page takes the place of the ordinary Setup
// page and the panel turns to the analog rules. Once that page is in the tabs, later runs only
// refresh what is shown.
void DeviceSubBottomProfilerProps::setSonUserConfig()
{
    m_sonUserCfg = m_model->sonUserConfig();
    auto& f = m_form;
    if (f.tabWidget->indexOf(f.tabSetupV5) < 0) {
        // A passive device has no Setup page to replace, so the index is -1 and the swap is
        // skipped; the analog flag is set all the same.
        const int at = f.tabWidget->indexOf(f.tabSetup);
        if (at >= 0) {
            f.tabWidget->removeTab(at);
            f.tabWidget->insertTab(at, f.tabSetupV5, tr("Setup"));
        }
        m_analogHead = true;
    }
    refreshAnalogSetup();
    showAnalogPorts();
    // The Sonar page holds the program's own parameters, which go to an analog
    // head as to a digital one: once the head is known they are its user's to set.
    if (m_model->sonUserReceived()) {
        f.groupBox_Main->setEnabled(true);
        applyAnalogEditRules();
    }
    setSonarVersionInfo();
}

// Replaces the working copy by the model's digital block and shows it, so edits not yet applied
// are lost. It runs when the head reports, and also when the user answers no in applyDigitalBlock,
// which is how refused edits are undone.
void DeviceSubBottomProfilerProps::setDigSonUserConfig()
{
    m_digSonUserCfg = m_model->digSonUserConfig();
    auto& f = m_form;
    m_refreshing = true;
    // A mode byte above 2 is shown as index 2, while the working copy keeps the byte as reported.
    app::setCurrentIndexNoSignals(f.comboBox_MainPortMode, std::min<int>(m_digSonUserCfg.mainPortMode(), 2));
    app::setCurrentIndexNoSignals(f.comboBox_AuxMode, std::min<int>(m_digSonUserCfg.bytes[kAuxMode], 2));
    // Which rates are listed depends on the port modes, so the two mode boxes have to be set
    // first.
    showMainPortRates();
    showAuxPortRates();
    app::setIntValueNoSignals(f.spinBox_AuxRate, digitalWord(sbp::DigSonPsbpUserCfg::kAuxRate));
    for (QWidget* w : std::initializer_list<QWidget*>{f.groupBox_Main, f.frame_SetupApplyContainer,
                                                      f.groupBox_MainPort, f.groupBox_AuxPorts})
        w->setEnabled(true);
    // The flag must be down before updateApplyButtons is called at the end, or that call would
    // return at once and leave the old marks.
    m_refreshing = false;
    refreshDigitalSetup();
    setSonarVersionInfo();
    onSonarStatusChanged();
    updateApplyButtons();
}

// Reads a 16-bit field at a byte offset of the working copy, not of the model's block, so the
// result includes edits not yet applied.
std::uint16_t DeviceSubBottomProfilerProps::digitalWord(std::size_t at) const
{
    return mechsonar::getAt<std::uint16_t>(m_digSonUserCfg.bytes.data(), at);
}

void DeviceSubBottomProfilerProps::putDigitalWord(std::size_t at, std::uint16_t value)
{
    mechsonar::putAt<std::uint16_t>(m_digSonUserCfg.bytes.data(), at, value);
}

// A rate code outside the list shows no rate rather than another one.
void DeviceSubBottomProfilerProps::showMainPortRates()
{
    QComboBox* box = m_form.comboBox_MainBaudRate;
    // The blocker covers the refilling as well. Without it the handler of this box would run while
    // the list changes and write a rate nobody chose into the working copy.
    const QSignalBlocker block(box);
    if (m_form.comboBox_MainPortMode->currentIndex() == kPortArcNet) {
        fillBaudRateCombo(box, false, false);
        // ArcNet has a rate code of its own, apart from the serial one, so changing the mode back
        // and forth loses neither of them.
        box->setCurrentIndex(digitalWord(kArcNetBaudCode) - 3);
    } else {
        fillComboFromList(box, QString::fromLatin1(kSerialRates));
        // Codes start at 3 for the first rate of this list, 9600, so code 5 selects index 2, which
        // is 38400.
        box->setCurrentIndex(digitalWord(kMainBaudCode) - 3);
        // The connection's line speed is the head's main port speed.
        if (!m_analogHead)
            app::setCurrentIndexNoSignals(m_form.comboBox_SerBaud, digitalWord(kMainBaudCode) - 3);
    }
}

void DeviceSubBottomProfilerProps::showAuxPortRates()
{
    QComboBox* box = m_form.comboBox_AuxBaudRate;
    const QSignalBlocker block(box);
    // With ArcNet on the aux port there is no separate aux rate. The box then shows the ArcNet
    // code that the main port uses too and is disabled, so that the code is edited in one place.
    const bool arcNet = m_form.comboBox_AuxMode->currentIndex() == kPortArcNet;
    if (arcNet) {
        fillBaudRateCombo(box, false, false);
        box->setCurrentIndex(digitalWord(kArcNetBaudCode) - 3);
    } else {
        fillComboFromList(box, QString::fromLatin1(kAuxSerialRates));
        // This list starts one rate lower than the main port's, hence the 2: code 2 is 4800, and
        // code 3 is 9600 in both lists.
        box->setCurrentIndex(digitalWord(sbp::DigSonPsbpUserCfg::kAuxBaudCode) - 2);
    }
    box->setEnabled(!arcNet);
}

// For a digital head the new mode goes into the working copy even when it clashes with an ArcNet
// aux port. The message only warns; applyDigitalBlock is what keeps the pair from being sent.
void DeviceSubBottomProfilerProps::on_comboBox_MainPortMode_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    // An analog head's port mode is fixed; the choice only picks which rate is edited.
    if (m_analogHead) {
        showAnalogMainRates(index);
        return;
    }
    m_digSonUserCfg.bytes[sbp::DigSonPsbpUserCfg::kMainPortMode] = static_cast<std::uint8_t>(index);
    updateApplyButtons();
    if (index != kPortArcNet && m_form.comboBox_AuxMode->currentIndex() == kPortArcNet)
        showUnsupportedCombination();
    showMainPortRates();
}

void DeviceSubBottomProfilerProps::on_comboBox_MainBaudRate_currentIndexChanged(int index)
{
    // An index of -1 means that nothing is selected, as after a clear or for a rate code outside
    // the list, and gives no code to store.
    if (index < 0)
        return;
    if (m_analogHead) {
        // The analog mode list has two entries, so ArcNet is index 1 here and not 2 as it is for a
        // digital head.
        const std::size_t at = m_form.comboBox_MainPortMode->currentIndex() == 1 ? kArcNetBaudCode : kMainBaudCode;
        // The inverse of the step that shows the rate: index 2 is stored as code 5.
        mechsonar::putAt<std::uint16_t>(m_sonUserCfg.bytes.data(), at, static_cast<std::uint16_t>(index + 3));
        updateApplyButtons();
        return;
    }
    if (m_form.comboBox_MainPortMode->currentIndex() == kPortArcNet) {
        putDigitalWord(kArcNetBaudCode, static_cast<std::uint16_t>(index + 3));
        // An aux port in ArcNet mode shows this same code, so its box has to follow.
        if (m_digSonUserCfg.bytes[kAuxMode] == kPortArcNet)
            showAuxPortRates();
    } else {
        putDigitalWord(kMainBaudCode, static_cast<std::uint16_t>(index + 3));
    }
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_comboBox_AuxMode_currentIndexChanged(int index)
{
    // An analog head has a single serial aux port: there is no mode to store.
    if (index < 0 || m_analogHead)
        return;
    m_digSonUserCfg.bytes[kAuxMode] = static_cast<std::uint8_t>(index);
    // The box already has its new index when this handler runs, and showAuxPortRates reads the
    // mode from the box.
    showAuxPortRates();
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_comboBox_AuxBaudRate_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    if (m_analogHead) {
        mechsonar::putAt<std::uint16_t>(m_sonUserCfg.bytes.data(), sbp::DigSonPsbpUserCfg::kAuxBaudCode,
                                        static_cast<std::uint16_t>(index + 2));
        updateApplyButtons();
        return;
    }
    // In ArcNet mode the box shows the shared ArcNet code. Storing its index as a serial aux rate
    // would overwrite a field that has nothing to do with it.
    if (m_form.comboBox_AuxMode->currentIndex() == kPortArcNet)
        return;
    putDigitalWord(sbp::DigSonPsbpUserCfg::kAuxBaudCode, static_cast<std::uint16_t>(index + 2));
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_spinBox_AuxRate_valueChanged(int value)
{
    // The field belongs to the digital block; showAnalogPorts hides this box for an analog head.
    putDigitalWord(sbp::DigSonPsbpUserCfg::kAuxRate, static_cast<std::uint16_t>(value));
    updateApplyButtons();
}

// Rebuilds the port boxes for an analog head, which has fewer modes than a digital one. Signals
// are blocked box by box, and the flag holds updateApplyButtons off until all the boxes agree with
// the block.
void DeviceSubBottomProfilerProps::showAnalogPorts()
{
    auto& f = m_form;
    m_refreshing = true;
    {
        const QSignalBlocker block(f.comboBox_MainPortMode);
        fillComboFromList(f.comboBox_MainPortMode, QStringLiteral("Serial (Async 0),ArcNet"));
        f.comboBox_MainPortMode->setCurrentIndex(1);
    }
    // Given the index just selected, so that the mode shown and the rates listed belong together.
    showAnalogMainRates(1);
    {
        const QSignalBlocker block(f.comboBox_AuxMode);
        fillComboFromList(f.comboBox_AuxMode, QStringLiteral("Serial (Async 1)"));
        f.comboBox_AuxMode->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(f.comboBox_AuxBaudRate);
        fillComboFromList(f.comboBox_AuxBaudRate, QString::fromLatin1(kAuxSerialRates));
        // The aux code sits at the same offset in the analog block as in the digital one and is
        // counted the same way, from 2 for 4800.
        f.comboBox_AuxBaudRate->setCurrentIndex(
            mechsonar::getAt<std::uint16_t>(m_sonUserCfg.bytes.data(), sbp::DigSonPsbpUserCfg::kAuxBaudCode) - 2);
        f.comboBox_AuxBaudRate->setEnabled(true);
    }
    f.label_AuxRate->hide();
    f.spinBox_AuxRate->hide();
    updatePortPage();
    m_refreshing = false;
}

// A rate code outside the list shows no rate rather than another one.
void DeviceSubBottomProfilerProps::showAnalogMainRates(int mode)
{
    // Mode 1 is ArcNet in the analog list. The mode itself is not stored; it picks which of the
    // two rate codes is shown, and on_comboBox_MainBaudRate_currentIndexChanged makes the same
    // choice when a rate is edited.
    QComboBox* box = m_form.comboBox_MainBaudRate;
    const QSignalBlocker block(box);
    const std::uint8_t* b = m_sonUserCfg.bytes.data();
    if (mode == 1) {
        fillBaudRateCombo(box, false, false);
        box->setCurrentIndex(mechsonar::getAt<std::uint16_t>(b, kArcNetBaudCode) - 3);
    } else {
        fillComboFromList(box, QString::fromLatin1(kSerialRates));
        box->setCurrentIndex(mechsonar::getAt<std::uint16_t>(b, kMainBaudCode) - 3);
    }
}

// Compares both working copies with the model's blocks and marks the buttons when either differs.
// Setting a field back to what the head reported therefore takes the mark away again.
void DeviceSubBottomProfilerProps::updateApplyButtons()
{
    if (m_refreshing)
        return;
    const bool changed = m_digSonUserCfg != m_model->digSonUserConfig()
                         || m_sonUserCfg.bytes != m_model->sonUserConfig().bytes;
    // Every page's button, so that a page shown later does not offer a stale state.
    for (QPushButton* b : {m_form.pushButton_ApplyChanges, m_form.pushButton_ApplyChanges_2,
                           m_form.pushButton_ApplyChanges_3})
        widgets::highlightButton(b, changed);
}

void DeviceSubBottomProfilerProps::on_pushButton_ApplyChanges_clicked() { applyDigitalBlock(); }
void DeviceSubBottomProfilerProps::on_pushButton_ApplyChanges_2_clicked() { applyDigitalBlock(); }

// Sends the working copy after three checks in this order: the head has reported a block of its
// own kind, the pair of port modes is supported, and the user agrees. Both page buttons come here,
// so their marks are cleared together at the start.
void DeviceSubBottomProfilerProps::applyDigitalBlock()
{
    auto& f = m_form;
    widgets::highlightButton(f.pushButton_ApplyChanges, false);
    widgets::highlightButton(f.pushButton_ApplyChanges_2, false);
    // Before the head has reported its own block the working copy is the
    // model's default: sending it would overwrite the head's settings.
    if (m_analogHead ? !m_model->sonUserReceived() : !m_model->digSonUserReceived())
        return;
    // A serial main port with an ArcNet aux port would leave the head in a
    // state it does not support; such a block is not sent.
    if (!m_analogHead && m_digSonUserCfg.mainPortMode() != kPortArcNet
        && m_digSonUserCfg.bytes[kAuxMode] == kPortArcNet) {
        showUnsupportedCombination();
        // The marks were cleared above, but the edits are still unsent, so they are worked out
        // again.
        updateApplyButtons();
        return;
    }
    const QString name = m_model->displayName(false);
    QString text = tr("Are you sure you want to make these changes to %1?").arg(name);
    bool note = false;
    if (!m_analogHead) {
        const std::uint8_t before = m_model->digSonUserConfig().mainPortMode();
        const std::uint8_t after = m_digSonUserCfg.mainPortMode();
        // An AutoComms byte of 0 means that it is on. The byte is read from the block the head
        // reported and not from the edited copy, since the head still works by the former.
        if (before != after && m_model->digSonUserConfig().bytes[kAutoComms] == 0) {
            text = tr("Note: The Main Port Mode change will be overriden as AutoComms is Enabled. Do you want to make "
                      "these changes to %1?")
                       .arg(name);
            note = true;
        } else if ((before == kPortArcNet) != (after == kPortArcNet)) {
            // This note is for a change that enters or leaves ArcNet: going from 0 to 2 or from 2
            // to 1 raises it, going from 0 to 1 does not.
            text = tr("Note: This Main Port Mode change may require an Application restart. Do you want to continue?");
            note = true;
        }
    }
    bool yes = true;
    // A note is put to the user even where confirmations are turned off; only the plain question
    // can be skipped.
    if (note) {
        yes = QMessageBox::question(this, tr("Make Changes?"), text, QMessageBox::Yes | QMessageBox::No)
              == QMessageBox::Yes;
    } else if (!confirmationsDisabled()) {
        MessageBoxWithDisable box(this, tr("Make Changes?"), text, QMessageBox::Question);
        yes = box.exec() == QMessageBox::Yes;
    }
    if (!yes) {
        // Loading the model's block again drops the refused edits and puts the widgets back.
        if (!m_analogHead)
            setDigSonUserConfig();
        return;
    }
    // The block of the head's own kind: an analog head is not sent a digital block.
    if (m_analogHead)
        m_model->onSetSonUserConfig(m_sonUserCfg);
    else
        m_model->onSetDigSonUserConfig(m_digSonUserCfg);
}

// A new node number is offered only against a node the head has reported.
void DeviceSubBottomProfilerProps::on_spinBox_DeviceNode_valueChanged(int value)
{
    const int current = m_model->versionNode();
    // With node 15 reported, choosing 16 marks the button, while 15 and 0 do not.
    widgets::highlightButton(m_form.pushButton_ApplyChanges_4, current != 0 && value != 0 && value != current);
}

void DeviceSubBottomProfilerProps::on_pushButton_ApplyChanges_4_clicked()
{
    auto& f = m_form;
    if (!confirmationsDisabled()) {
        const QString text = tr("This will program a new node number into the Sonar. Are you sure you want to make "
                                "this change to the %1?")
                                 .arg(m_model->displayName(false));
        MessageBoxWithDisable box(this, tr("Make Changes?"), text, QMessageBox::Question);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    widgets::highlightButton(f.pushButton_ApplyChanges_4, false);
    // The node number goes out by a command of its own and is not part of the user block, so the
    // other Apply buttons do not send it.
    m_model->onSetNodeChange(static_cast<rdx::UInt16>(f.spinBox_DeviceNode->value()));
}

// Brings the controls that depend on the link and on the firmware up to date. Besides the model's
// signal, the panel calls it itself after showing a block or loading a file, so each step must
// bear being repeated.
void DeviceSubBottomProfilerProps::onSonarStatusChanged()
{
    auto& f = m_form;
    const bool alive = m_model->getStatus().isAlive();
    f.spinBox_DeviceNode->setEnabled(alive);
    // State and percentage go back to 0 once the head is alive, in both places where the progress
    // is shown.
    if (alive) {
        widgets::showFirmwareProgress(f.progressBar_ProgramStatus, f.label_ProgramStatus, 0, 0);
        widgets::showFirmwareProgress(f.progressBar_ProgramStatus_3, f.label_ProgramStatus_3, 0, 0);
    }
    f.lineEdit_Status->setText(alive ? tr("Online") : tr("Offline"));
    // These files hold a digital block, so loading and saving need a live head that has reported
    // one.
    const bool files = alive && m_model->digSonUserReceived();
    f.toolButton_LoadDigConfig->setEnabled(files);
    f.toolButton_SaveDigConfig->setEnabled(files);
    if (m_model->digSonUserReceived()) {
        const bool update = m_model->firmware().isUpdateNeeded();
        // A due update is marked on the button and on the General tab that holds it.
        const int general = f.tabWidget->indexOf(f.tabGeneral);
        // The button's icon doubles as the record of whether the mark is shown, so the icons are
        // touched only when the answer changes and not at each status signal.
        if (update && f.pushButton_UpdateFirmware->icon().isNull()) {
            const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
            f.pushButton_UpdateFirmware->setIcon(warning);
            f.tabWidget->setTabIcon(general, warning);
        } else if (!update && !f.pushButton_UpdateFirmware->icon().isNull()) {
            f.pushButton_UpdateFirmware->setIcon(QIcon());
            f.tabWidget->setTabIcon(general, QIcon());
        }
        // Engineering mode offers the button with no update due, but it does not override the
        // device type or the byte at 46.
        f.pushButton_UpdateFirmware->setVisible(m_model->deviceType() == kProfilerTypeId && m_digSonUserCfg.bytes[46] == 1
                                                && (update || app::getEngineeringMode()));
    } else {
        f.pushButton_UpdateFirmware->setVisible(false);
    }
}

void DeviceSubBottomProfilerProps::onSonarDataReplyMsg(sbp::SonarDataReplyMsg reply)
{
    // A disabled node box means that the panel still shows the head as offline. The first data
    // reply then refreshes the status without waiting for a status signal.
    if (!m_form.spinBox_DeviceNode->isEnabled())
        onSonarStatusChanged();
    app::setIntValueNoSignals(m_form.spinBox_RequestedBins, m_model->settings().head.numBins);
    app::setIntValueNoSignals(m_form.spinBox_ActualBins, actualBins(reply.headStatus(), reply.sampleBytes()));
    if (!app::getEngineeringMode())
        return;
    // The window the automatic dynamic range follows, out of 255.
    const app::DynamicRange& range = m_model->dynamicRange();
    // While the range is off the fields are blank, so that they do not show limits that are not in
    // use.
    m_form.plainTextEdit_MinDynRange->setPlainText(range.enabled() ? QString::number(range.minimum()) : QString());
    m_form.plainTextEdit_MaxDynRange->setPlainText(range.enabled() ? QString::number(range.maximum()) : QString());
}

void DeviceSubBottomProfilerProps::onProcessSonarProgStatusMsg(const mechsonar::FirmwareUpgradeStatus* status)
{
    if (!status)
        return;
    // Cut to 100 so that the bar stays within its range. The cut comes before the cast, so a huge
    // unsigned value cannot turn into a negative percentage.
    const int percent = static_cast<int>(std::min<std::uint32_t>(status->percent(), 100));
    widgets::showFirmwareProgress(m_form.progressBar_ProgramStatus, m_form.label_ProgramStatus, status->state(), percent);
    widgets::showFirmwareProgress(m_form.progressBar_ProgramStatus_3, m_form.label_ProgramStatus_3, status->state(), percent);
}

void DeviceSubBottomProfilerProps::onDisplayDiagnosticsString(QString text)
{
    // While the display is paused, lines are dropped and not held back for later.
    if (m_form.pauseDisplayCheckBox->isChecked())
        return;
    m_form.plainTextEdit_RawData->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + ' ' + text);
}

void DeviceSubBottomProfilerProps::onPortsUpdated(QStringList ports)
{
    QComboBox* box = m_form.comboBox_SerPort;
    const QString own = QString::fromStdString(m_model->settings().port);
    // The ports other devices hold are greyed; the profiler's own stays choosable.
    const DeviceController* controller = DeviceController::instance();
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(box, widgets::portsWithTypedPath(ports, own), inUse, own);
    const QSignalBlocker block(box);
    // This match ignores case, so a stored com3 finds a listed COM3.
    const int at = box->findText(own, Qt::MatchFixedString);
    if (at >= 0 && box->currentText() != own)
        box->setCurrentIndex(at);
}

void DeviceSubBottomProfilerProps::onSetUnitSystem(units::UnitSystem system)
{
    QString text = m_form.label_GPSOffsets->text();
    // The unit is swapped together with its brackets, so that the same letters elsewhere in the
    // label stay as they are. A repeated call finds nothing more to replace.
    const QString metric = QStringLiteral("(") + units::unitSuffixFor(units::metric, units::length) + ')';
    const QString imperial = QStringLiteral("(") + units::unitSuffixFor(units::imperial, units::length) + ')';
    if (system == units::imperial)
        text.replace(metric, imperial);
    else
        text.replace(imperial, metric);
    m_form.label_GPSOffsets->setText(text);
    // The stored offsets remain in metres; only the texts are written anew.
    writeOffsets();
    const double sos = DeviceSubBottomProfiler::environmentSpeedOfSound();
    m_form.doubleSpinBox_vert_origin_dist->setSuffix(QLatin1Char(' ') + units::unitSuffixFor(system, units::length));
    app::setDoubleValueNoSignals(m_form.doubleSpinBox_vert_origin_dist,
                                 units::convertFromMetric(system, units::length,
                                                          sos * m_model->settings().verticalOrigin / 2000000.0));
}

// General

// "None", "Default", then every listed GPS or navigation unit, in list order.
void DeviceSubBottomProfilerProps::fillGpsSources()
{
    QComboBox* box = m_form.comboBox_UseGPS;
    // Refilling must not look like the choice of a source, so signals are off. The box is left
    // without the former selection, which each caller puts back: loadFromModel by text,
    // onDeviceLabelChanged by index.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems({QStringLiteral("None"), QStringLiteral("Default")});
    if (const auto listed = mechanicalSonarSurroundings().listedDevices)
        for (const ListedDevice& entry : listed()) {
            if (!entry.device)
                continue;
            const QString name = entry.device->displayName(false);
            // Sources are recognised by their display name; the type of the device is not asked.
            if (name.contains(QLatin1String("GPS")) || name.contains(QLatin1String("ZephalNav")))
                box->addItem(name);
        }
}

// The index, not the text: the renamed device keeps its place in the list.
void DeviceSubBottomProfilerProps::onDeviceLabelChanged()
{
    QComboBox* box = m_form.comboBox_UseGPS;
    const int current = box->currentIndex();
    fillGpsSources();
    app::setCurrentIndexNoSignals(box, current);
}

// A stored source names a listed device by its label suffix.
QString DeviceSubBottomProfilerProps::shownGpsSource(const std::string& stored)
{
    // The plain names are shown as they are stored. Another text is taken for a label suffix: Bow
    // is shown as GPS - Bow.
    const QString source = QString::fromStdString(stored);
    for (const char* plain : {"None", "Default", "ZephalNav", "ZephalNav 200", "GPS"})
        if (source == QLatin1String(plain))
            return source;
    return QStringLiteral("GPS - ") + source;
}

void DeviceSubBottomProfilerProps::on_lineEdit_Name_editingFinished()
{
    const QString name = m_form.lineEdit_Name->text();
    // Another profiler of that name keeps it; a device of another family does not.
    if (const auto listed = mechanicalSonarSurroundings().listedDevices)
        for (const ListedDevice& entry : listed()) {
            if (!entry.device)
                continue;
            const QString other = entry.device->displayName(false);
            // A clash needs all three: the same label suffix, a different full name and a
            // sub-bottom profiler on the other side. The field is then emptied, and neither the
            // label nor the stored name changes.
            if (name == m_model->labelSuffix(other) && other != m_model->displayName(false)
                && other.contains(QLatin1String("Sub Bottom"))) {
                m_form.lineEdit_Name->clear();
                return;
            }
        }
    // With the name Stern the label becomes the family name, a dash and Stern. An empty name
    // leaves the family name alone.
    const QString family = m_model->familyName(m_model->displayName(false));
    m_model->setLabel(name.isEmpty() ? family : family + QStringLiteral(" - ") + name);
    m_model->onSetSonarName(name);
}

void DeviceSubBottomProfilerProps::on_comboBox_ConnPort_currentIndexChanged(int index)
{
    updatePortPage();
    // Back to a type counted from 1, the inverse of what the constructor does to select the entry.
    m_model->onSetConnectionPort(index + 1);
}

void DeviceSubBottomProfilerProps::on_comboBox_SerPort_currentIndexChanged(const QString& value)
{
    m_model->onSetSerialPort(value.toStdString());
}

void DeviceSubBottomProfilerProps::on_comboBox_SerBaud_currentIndexChanged(const QString& value)
{
    m_model->onSetBaudRate(value.toInt());
}

void DeviceSubBottomProfilerProps::on_comboBox_UseModem_currentIndexChanged(int index) { m_model->onSetModemSource(index); }

void DeviceSubBottomProfilerProps::on_comboBox_UseGPS_currentIndexChanged(const QString& text)
{
    const bool navigation = text.contains(QLatin1String("ZephalNav"));
    // A text without a label suffix is stored as it is. A ZephalNav unit with a label is stored
    // under the one name ZephalNav, and another labelled unit by its suffix, to which
    // shownGpsSource puts the GPS prefix back.
    QString source = m_model->labelSuffix(text);
    if (source.isEmpty())
        source = text;
    else if (navigation)
        source = QStringLiteral("ZephalNav");
    m_model->onSetGpsSource(source.toStdString());
    m_form.comboBox_UseModem->setVisible(navigation);
    m_form.label_Transponder->setVisible(navigation);
}

void DeviceSubBottomProfilerProps::updatePortPage()
{
    auto& f = m_form;
    // ArcNet is taken to be the last entry of the list, so an entry added behind it would break
    // this test. An empty box counts as serial.
    const bool arcNet = f.comboBox_ConnPort->count() > 0
                        && f.comboBox_ConnPort->currentIndex() == f.comboBox_ConnPort->count() - 1;
    f.stackedWidget_Port->setCurrentIndex(arcNet ? 1 : 0);
    // A stacked widget sizes itself for the largest of its pages. The page out of view gets an
    // Ignored policy so that it does not count and the panel can shrink to the page shown.
    f.page_Serial->setSizePolicy(arcNet ? QSizePolicy::Ignored : QSizePolicy::Maximum,
                                 arcNet ? QSizePolicy::Ignored : QSizePolicy::Maximum);
    f.page_ArcNet->setSizePolicy(arcNet ? QSizePolicy::Maximum : QSizePolicy::Ignored,
                                 arcNet ? QSizePolicy::Maximum : QSizePolicy::Ignored);
}

// Position

void DeviceSubBottomProfilerProps::writeOffsets()
{
    // The model keeps metres, and the fields show the unit in use. The texts are made by
    // offsetText so that takeOffset can recognise a field that was left alone.
    const mechsonar::TP3S o = m_model->gpsOffsets();
    const int system = unitSystem();
    app::setTextNoSignals(m_form.lineEdit_GpsX, offsetText(units::convertFromMetric(system, units::length, o.x)));
    app::setTextNoSignals(m_form.lineEdit_GpsY, offsetText(units::convertFromMetric(system, units::length, o.y)));
    app::setTextNoSignals(m_form.lineEdit_GpsZ, offsetText(units::convertFromMetric(system, units::length, o.z)));
}

// The common part of the three offset handlers, which pass the field, its stored value in metres
// and the model's setter. A text that is not numeric is replaced by the stored offset and the
// model is not called.
void DeviceSubBottomProfilerProps::takeOffset(QLineEdit* edit, double stored, void (DeviceSubBottomProfiler::*set)(double))
{
    const int system = unitSystem();
    const QString text = edit->text();
    const QString shown = offsetText(units::convertFromMetric(system, units::length, stored));
    // A field left as shown keeps the stored offset: the text is rounded
    // (and in feet a converted figure), so reading it back would move it.
    if (text == shown)
        return;
    if (!isNumericString(text)) {
        app::setTextNoSignals(edit, shown);
        return;
    }
    // The text is made metric before it is clamped, so the limit is the same in either unit: 2000
    // typed in feet is 609.6 m, is stored as 500 m and is shown again as 1640.42.
    const double metres = std::clamp(units::metricFromDisplay(system, units::length, text.toDouble()),
                                     -kMaxGpsOffsetM, kMaxGpsOffsetM);
    (m_model.get()->*set)(metres);
    if (metres == kMaxGpsOffsetM || metres == -kMaxGpsOffsetM)
        app::setTextNoSignals(edit, offsetText(units::convertFromMetric(system, units::length, metres)));
}

void DeviceSubBottomProfilerProps::on_lineEdit_GpsX_editingFinished()
{
    takeOffset(m_form.lineEdit_GpsX, m_model->gpsOffsets().x, &DeviceSubBottomProfiler::onSetGpsOffsetX);
}

void DeviceSubBottomProfilerProps::on_lineEdit_GpsY_editingFinished()
{
    takeOffset(m_form.lineEdit_GpsY, m_model->gpsOffsets().y, &DeviceSubBottomProfiler::onSetGpsOffsetY);
}

void DeviceSubBottomProfilerProps::on_lineEdit_GpsZ_editingFinished()
{
    takeOffset(m_form.lineEdit_GpsZ, m_model->gpsOffsets().z, &DeviceSubBottomProfiler::onSetGpsOffsetZ);
}

void DeviceSubBottomProfilerProps::on_comboBox_PlatformType_currentIndexChanged(int index)
{
    // The model is told first, because updatePositionReferenceControls reads the reference back
    // from it.
    m_model->onSetPositionReference(index);
    updatePositionReferenceControls();
    update();
}

void DeviceSubBottomProfilerProps::updatePositionReferenceControls()
{
    auto& f = m_form;
    const bool fixed = m_model->settings().positionReference == devset::DeviceSubBottomProfilerSettings::eFixed;
    // The fixed position is shown in the project's kind of coordinates whatever
    // the reference; only a fixed reference lets it be edited.
    const int type = coordType();
    // A lat/long project shows the first group and a UTM project the second. With another kind of
    // coordinates both groups are visible and neither can be edited.
    f.groupBox_FixedCoords->setVisible(type != app::coordUtm);
    f.groupBox_FixedCoords->setEnabled(fixed && type == app::coordLatLong);
    f.groupBox_FixedCoords_EN->setVisible(type != app::coordLatLong);
    f.groupBox_FixedCoords_EN->setEnabled(fixed && type == app::coordUtm);
    // The modem choice goes the other way: it can be used only while the reference is not fixed.
    f.label_Transponder->setEnabled(!fixed);
    f.comboBox_UseModem->setEnabled(!fixed);
    updateGeometry();
}

// The fields show magnitudes; the hemisphere combo boxes carry the sign.
void DeviceSubBottomProfilerProps::showFixedPosition()
{
    const app::CLatLong p = m_model->settings().fixedPosition;
    const int form = latLongForm();
    QString lat, lon;
    app::formatAngle(lat, std::fabs(p.latitude()), form);
    app::formatAngle(lon, std::fabs(p.longitude()), form);
    app::setTextNoSignals(m_form.lineEdit_Lat, lat);
    app::setTextNoSignals(m_form.lineEdit_Lon, lon);
    // Index 1 stands for south or west: latitude -45.5 shows as 45.5 with index 1. Zero counts as
    // north or east.
    app::setCurrentIndexNoSignals(m_form.comboBox_NS, p.latitude() < 0.0 ? 1 : 0);
    app::setCurrentIndexNoSignals(m_form.comboBox_EW, p.longitude() < 0.0 ? 1 : 0);
}

// Takes the magnitude from the model and not from the field, whose text is formatted for display.
// A stored 45.5 with index 1 becomes -45.5, and choosing the hemisphere already in force gives the
// same value again.
void DeviceSubBottomProfilerProps::storeHemisphere(bool latitude, int index)
{
    const app::CLatLong p = m_model->settings().fixedPosition;
    const double magnitude = std::fabs(latitude ? p.latitude() : p.longitude());
    const double value = index == 1 ? -magnitude : magnitude;
    if (latitude)
        m_model->onSetFixedLatitude(value);
    else
        m_model->onSetFixedLongitude(value);
}

void DeviceSubBottomProfilerProps::on_comboBox_NS_currentIndexChanged(int index)
{
    storeHemisphere(true, index);
    // The grid fields show the same position and have to follow.
    refreshFixedGridPosition();
}

void DeviceSubBottomProfilerProps::on_comboBox_EW_currentIndexChanged(int index)
{
    storeHemisphere(false, index);
    refreshFixedGridPosition();
}

void DeviceSubBottomProfilerProps::refreshFixedGridPosition()
{
    auto& f = m_form;
    const app::CLatLong p = m_model->settings().fixedPosition;
    const GridPosition grid = gridOfPosition(p.latitude(), p.longitude(), ellipsoidOfProject());
    // Without the blockers, setting the easting would run applyFixedGridPosition while the
    // northing still shows the former position, and a mixture of the two would be stored.
    const QSignalBlocker b1(f.doubleSpinBox_Easting), b2(f.doubleSpinBox_Northing), b3(f.lineEdit_MGRSZone);
    // A position with no valid grid leaves the two numbers as they were; the zone text is written
    // in either case.
    if (grid.valid) {
        f.doubleSpinBox_Easting->setValue(grid.easting);
        f.doubleSpinBox_Northing->setValue(grid.northing);
    }
    f.lineEdit_MGRSZone->setText(grid.zone);
}

// A grid position outside the zone's or the earth's range leaves the stored one.
void DeviceSubBottomProfilerProps::applyFixedGridPosition()
{
    auto& f = m_form;
    const auto p = positionOfGrid(f.doubleSpinBox_Easting->value(), f.doubleSpinBox_Northing->value(),
                                  f.lineEdit_MGRSZone->text(), ellipsoidOfProject());
    if (!p)
        return;
    // Storing a position makes it the reference: a field that merely loses the
    // focus (as when the reference is switched to the GPS) must not switch it back.
    const app::CLatLong stored = m_model->settings().fixedPosition;
    if (p->first == stored.latitude() && p->second == stored.longitude())
        return;
    // A grid position has no height, so the stored altitude is carried over.
    m_model->onSetFixedPosition(app::CLatLong(p->first, p->second, stored.altitude()));
    // Only the lat/long fields are written here; writing the grid fields too would disturb numbers
    // the user is still entering.
    showFixedPosition();
}

// Easting, northing and zone make one position, so a change of one is applied together with what
// the other two show.
void DeviceSubBottomProfilerProps::on_doubleSpinBox_Easting_valueChanged(double) { applyFixedGridPosition(); }
void DeviceSubBottomProfilerProps::on_doubleSpinBox_Northing_valueChanged(double) { applyFixedGridPosition(); }

void DeviceSubBottomProfilerProps::on_lineEdit_MGRSZone_editingFinished()
{
    // A text that is no zone designator is replaced by the zone of the stored position.
    if (devset::isUtmZoneDesignator(m_form.lineEdit_MGRSZone->text()))
        applyFixedGridPosition();
    else
        refreshFixedGridPosition();
}

// A magnitude typed into the field keeps the hemisphere the selector shows,
// so that a southern or western position does not turn north or east when
// its digits are edited; a text with its own sign gives that sign.
void DeviceSubBottomProfilerProps::takeAngle(QLineEdit* edit, bool latitude)
{
    const app::CLatLong p = m_model->settings().fixedPosition;
    const double stored = latitude ? p.latitude() : p.longitude();
    double parsed = 0.0;
    // A text that cannot be read is replaced by the stored angle, and the model is not called.
    if (!parseLatLongString(parsed, edit->text())) {
        QString text;
        app::formatAngle(text, stored, latLongForm());
        app::setTextNoSignals(edit, text);
        return;
    }
    const bool southOrWest = (latitude ? m_form.comboBox_NS : m_form.comboBox_EW)->currentIndex() == 1;
    // With south selected, 45 becomes -45. A typed -45 stays -45 even with north selected, and
    // showFixedPosition then moves the selector to south.
    const double value = parsed < 0.0 ? parsed : (southOrWest ? -parsed : parsed);
    // An unchanged angle is not sent, so merely leaving the field stores nothing.
    if (value != stored) {
        if (latitude)
            m_model->onSetFixedLatitude(value);
        else
            m_model->onSetFixedLongitude(value);
        refreshFixedGridPosition();
    }
    showFixedPosition();
}

void DeviceSubBottomProfilerProps::on_lineEdit_Lat_editingFinished() { takeAngle(m_form.lineEdit_Lat, true); }
void DeviceSubBottomProfilerProps::on_lineEdit_Lon_editingFinished() { takeAngle(m_form.lineEdit_Lon, false); }

// Sonar

void DeviceSubBottomProfilerProps::on_checkBox_8Bit_toggled(bool checked) { m_model->onSet8BitOn(checked); }
// The handlers of this group go straight to the model and do not touch the working copies of the
// user block, so they need no Apply.
void DeviceSubBottomProfilerProps::on_checkBox_Detects_toggled(bool checked) { m_model->onSetDetectsOn(checked); }
// toggled is emitted for changes made in code too, which is why loadFromModel and
// onPropertyChanged set this box with its signals off.
void DeviceSubBottomProfilerProps::on_checkBox_ScreenLock_toggled(bool checked) { m_model->onSetScreenLockOn(checked); }
void DeviceSubBottomProfilerProps::on_doubleSpinBox_Lockout_valueChanged(double value)
{
    m_model->onSetLockoutChanged(value);
}
void DeviceSubBottomProfilerProps::on_checkBox_NoSense_toggled(bool checked) { m_model->onSetNoSenseOn(checked); }
// The model's own aux-port entry, sent to the head while it transmits; the working copies stay.
void DeviceSubBottomProfilerProps::on_checkBox_SonarAuxEnabled_clicked(bool checked)
{
    m_model->setAuxPortEnabled(0, checked);
}
void DeviceSubBottomProfilerProps::on_checkBox_TransmitOff_toggled(bool checked) { m_model->onSetTransmitOff(checked); }

// Display

void DeviceSubBottomProfilerProps::on_checkBox_DrawGrid_toggled(bool checked) { m_model->setDrawGrid(checked); }
void DeviceSubBottomProfilerProps::on_checkBox_DrawLabels_toggled(bool checked) { m_model->setDrawLabels(checked); }
// clicked, unlike toggled, is not emitted by setChecked, so setting the box in code does not reach
// the model.
void DeviceSubBottomProfilerProps::on_checkBox_flip_horizontal_clicked(bool checked) { m_model->onSetFlipHorizontal(checked); }

// Both boxes hold the same origin, so switching the unit changes only which of them is visible and
// converts nothing.
void DeviceSubBottomProfilerProps::showVerticalUnit(bool time)
{
    m_form.label_origin_time->setVisible(time);
    m_form.doubleSpinBox_vert_origin_time->setVisible(time);
    m_form.label_origin_dist->setVisible(!time);
    m_form.doubleSpinBox_vert_origin_dist->setVisible(!time);
}

void DeviceSubBottomProfilerProps::on_radioButton_time_clicked(bool checked)
{
    showVerticalUnit(checked);
    m_model->onSetTimeVerticalUnit(checked);
}

void DeviceSubBottomProfilerProps::on_radioButton_distance_clicked(bool checked)
{
    // The flag means time both in showVerticalUnit and in the model, so this button passes the
    // opposite of its own state.
    showVerticalUnit(!checked);
    m_model->onSetTimeVerticalUnit(!checked);
}

// The time is two-way, hence 2000 and not 1000: 10 ms at 1500 m/s is 7.5 m. The distance box is
// set with its signals off, or the two handlers would call each other. The model is given
// microseconds, here 10000.
void DeviceSubBottomProfilerProps::on_doubleSpinBox_vert_origin_time_valueChanged(double ms)
{
    const double metres = DeviceSubBottomProfiler::environmentSpeedOfSound() * ms / 2000.0;
    app::setDoubleValueNoSignals(m_form.doubleSpinBox_vert_origin_dist,
                                 units::convertFromMetric(unitSystem(), units::length, metres));
    m_model->onSetVerticalOrigin(static_cast<int>(ms * 1000.0));
}

void DeviceSubBottomProfilerProps::on_doubleSpinBox_vert_origin_dist_valueChanged(double distance)
{
    // The distance is typed in the unit on display and must be metric before the speed of sound is
    // applied.
    const double metres = units::metricFromDisplay(unitSystem(), units::length, distance);
    const double ms = metres * 2000.0 / DeviceSubBottomProfiler::environmentSpeedOfSound();
    app::setDoubleValueNoSignals(m_form.doubleSpinBox_vert_origin_time, ms);
    // Rounded rather than cut: 7.5 m at 1500 m/s is 10 ms, which the division may give as 9.999...
    m_model->onSetVerticalOrigin(static_cast<int>(std::lround(ms * 1000.0)));
}

// The two buttons write one setting, so this one passes its state inverted.
void DeviceSubBottomProfilerProps::on_radioButton_Local_clicked(bool checked) { m_model->onSetUTCtime(!checked); }
void DeviceSubBottomProfilerProps::on_radioButton_UTC_clicked(bool checked) { m_model->onSetUTCtime(checked); }

void DeviceSubBottomProfilerProps::on_groupBox_wiggle_clicked(bool checked) { m_model->onSetViewWiggle(checked); }
void DeviceSubBottomProfilerProps::on_spinBox_trace_line_width_valueChanged(int index) { m_model->onSetLineWidthIndex(index); }
void DeviceSubBottomProfilerProps::onSetWiggleColourLine(QColor colour) { m_model->onSetLineColour(colour); }
void DeviceSubBottomProfilerProps::on_comboBox_time_range_currentIndexChanged(int index)
{
    // The box reports -1 when it is emptied, which is no time range to store.
    if (index >= 0)
        m_model->onSetTimeRangeIndex(index);
}

void DeviceSubBottomProfilerProps::on_groupBox_DynamicRange_clicked(bool checked)
{
    // The switch is set in the range object, from which loadFromModel reads it back, and is then
    // passed to the model as well.
    m_model->dynamicRange().setEnabled(checked);
    m_model->onSetDynamicRangeOn(checked);
}

void DeviceSubBottomProfilerProps::on_checkBox_AutoDynamicRange_clicked(bool checked)
{
    m_model->dynamicRange().setAuto(checked);
    m_model->onSetDynamicRangeAuto(checked);
    // The same rule as in loadFromModel: the two steering boxes are open only while the range is
    // automatic.
    m_form.comboBox_DynamicRangeContrast->setEnabled(checked);
    m_form.comboBox_DynamicRangeSensitivity->setEnabled(checked);
}

// The automatic range reads these two indices at its next trace; nothing else needs telling.
void DeviceSubBottomProfilerProps::on_comboBox_DynamicRangeContrast_currentIndexChanged(int index)
{
    if (index >= 0)
        m_model->dynamicRange().setContrast(index);
}
void DeviceSubBottomProfilerProps::on_comboBox_DynamicRangeSensitivity_currentIndexChanged(int index)
{
    if (index >= 0)
        m_model->dynamicRange().setSensitivity(index);
}

void DeviceSubBottomProfilerProps::on_clearButton_clicked() { m_form.plainTextEdit_RawData->clear(); }

// Firmware and configuration files

void DeviceSubBottomProfilerProps::on_pushButton_UpdateFirmware_clicked()
{
    const std::uint8_t mode = m_digSonUserCfg.mainPortMode();
    const bool serial = mode == kPortRs232 || mode == kPortRs485;
    // The limit is for the two serial modes; ArcNet passes it by. Index 1, 19200, is refused and
    // index 2, 38400, is accepted. A rate code outside the list leaves the index at -1 and is
    // refused as well.
    if (serial && m_form.comboBox_MainBaudRate->currentIndex() < kFirmwareBaudIndex) {
        QMessageBox::information(this, tr("Programming Information"),
                                 tr("The device serial baud rate is too low. Set a baud rate of 38400 or above to "
                                    "update the firmware."));
        return;
    }
    // The dialog lives on the stack, so both connections end with it when this method returns. One
    // tells it of the head's status after a reboot, the other lets it ask the model for that
    // reboot.
    FirmwareUpdateDialog dialog(m_model->firmware(), m_model->displayName(false), this, 15000, 5000);
    connect(m_model.get(), &DeviceSubBottomProfiler::sonarStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_model.get(), &DeviceSubBottomProfiler::onRebootSonar);
    // A replacement set through setAsks is handed the connected dialog; otherwise exec runs an
    // event loop of its own, so signals are still delivered while the dialog is open.
    if (asks().runDialog)
        asks().runDialog(dialog);
    else
        dialog.exec();
}

void DeviceSubBottomProfilerProps::on_toolButton_LoadDigConfig_clicked()
{
    const QString caption = tr("Open UserBB Config File");
    const QString name = asks().openName ? asks().openName(caption)
                                         : filechooser::openFileName(nullptr, caption, QString(),
                                                                        tr("UserBB Config File (*.UserBBCfg)"));
    // An empty name means that no file was chosen.
    if (name.isEmpty())
        return;
    // Read on the disk worker, applied here once it is back.
    widgets::readConfigFile(this, name, sbp::kUserConfigFileSize + 1, [this](const widgets::ConfigFileRead& read) {
        // This part runs after the handler has returned, so it must not refer to the handler's
        // local variables; it captures nothing but the panel.
        if (!read.opened) {
            QMessageBox::critical(nullptr, tr("Config Load Failed"), tr("Unexpected file size"));
            return;
        }
        // The file is loaded into the working copy, not into the model. A wrong size or format
        // ends here with a message, and other results go on.
        const sbp::UserConfigLoad result = sbp::loadUserConfigFile(read.bytes, m_digSonUserCfg);
        if (result == sbp::UserConfigLoad::WrongSize || result == sbp::UserConfigLoad::WrongFormat) {
            QMessageBox::critical(nullptr, tr("Config Load Failed"), sbp::userConfigLoadText(result));
            return;
        }
        // setDigSonUserConfig would not do here, because it begins by copying the model's block
        // over the one just loaded. The Apply buttons are marked if the file differs from the
        // model's block, and nothing is sent until one of them is pressed.
        setSonarVersionInfo();
        refreshDigitalSetup();
        onSonarStatusChanged();
        updateApplyButtons();
    });
}

void DeviceSubBottomProfilerProps::on_toolButton_SaveDigConfig_clicked()
{
    const QString caption = tr("Save UserBB Config File");
    const QString name = asks().saveName ? asks().saveName(caption)
                                         : filechooser::saveFileName(nullptr, caption, QString(),
                                                                        tr("UserBB Config File (*.UserBBCfg)"));
    if (name.isEmpty())
        return;
    // The working copy is what is written, so edits not yet applied are in the file too.
    widgets::saveConfigFile(this, name, sbp::encodeUserConfigFile(m_digSonUserCfg));
}

} // namespace gui
