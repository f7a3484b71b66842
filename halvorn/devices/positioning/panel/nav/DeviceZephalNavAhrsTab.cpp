// The AHRS tab of the positioning system's panel: the AHRS's identity,
// configuration, self-test results and, from each heading record, its
// measurement and filter status; its configuration edited
// in a pending copy and sent by the tab's Apply button after the question;
// reboot and factory defaults passed to the model.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "devices/positioning/panel/nav/AhrsRules.h"

#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "widgets/ColourButton.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/NoSignals.h"
#include "vqf/SensorDataRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace gui {

namespace {

const QColor kOkay(0, 143, 0);
const QColor kFailed(143, 0, 0);
// The same text as kApplyStyle in the modem panel's helpers; change both if the panels are to look
// alike.
const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";
// Where showAhrsTab puts the page back. It is a position among the tabs present at that moment,
// not an identifier of the page.
constexpr int kAhrsTabIndex = 2;
// Flags of a heading record.
constexpr std::uint32_t kAccelClipped = 0x4000;
constexpr std::uint32_t kGyroClipped = 0x8000;
constexpr std::uint32_t kMagClipped = 0x10000;
// The flags are independent bits: a statusFlags value of 0x28000 holds 0x20000 and 0x8000, which
// means a valid filter together with a clipped gyro.
constexpr std::uint32_t kFilterValid = 0x20000;

// The self-test lamps in the order of their bits.
const char* const kSelfTestLamps[] = {"widget_AccelX", "widget_AccelY", "widget_AccelZ",
                                      "widget_GyroX",  "widget_GyroY",  "widget_GyroZ",
                                      "widget_MagX",   "widget_MagY",   "widget_MagZ"};
const char* const kQualityLamps[] = {"widget_MagQuality", "widget_GyroQuality", "widget_AccelQuality"};
// Parallel to kQualityLamps: greyAhrsQuality walks both with one index, so entry i must name the
// label beside lamp i. The names have to match those given in buildAhrsTab.
const char* const kQualityLabels[] = {"label_MagQuality", "label_GyroQuality", "label_AccelQuality"};

// Returns the same pointer with its concrete type, so a widget can be created, named and stored or
// added to a layout in one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Unlike the modem panel's lamp(), this one fixes the size at 20 by 20 and sets no colour;
// onStatusChanged and the record handler paint it.
widgets::ColourButton* lamp(QWidget* parent, const char* name, bool enabled)
{
    auto* b = named(new widgets::ColourButton(parent), name);
    b->setFixedSize(20, 20);
    b->setEnabled(enabled);
    return b;
}

QLabel* centred(QWidget* parent, const char* name, const char* text)
{
    auto* l = named(new QLabel(QString::fromLatin1(text), parent), name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A group of three X, Y, Z lamps.
QGroupBox* axisLamps(QWidget* parent, const char* group, const char* prefix)
{
    auto* box = named(new QGroupBox(parent), group);
    auto* row = new QHBoxLayout(box);
    for (const char* axis : {"X", "Y", "Z"}) {
        // The object names are put together here: prefix "Mag" and axis "X" give widget_MagX,
        // which must equal the entry in kSelfTestLamps. The byte arrays are local variables so
        // that constData() stays valid during the calls below.
        const QByteArray widget = QByteArray("widget_") + prefix + axis;
        const QByteArray text = QByteArray("label_") + prefix + axis;
        row->addWidget(lamp(box, widget.constData(), false));
        row->addWidget(centred(box, text.constData(), axis));
    }
    return box;
}

// The lamp and its label get fixed names because later code finds them by name. The label starts
// as N/A, the same text greyAhrsQuality returns it to when the status changes.
QGroupBox* qualityLamp(QWidget* parent, const char* group, const char* widget, const char* text, bool enabled)
{
    auto* box = named(new QGroupBox(parent), group);
    box->setMinimumWidth(80);
    box->setMaximumWidth(100);
    auto* row = new QHBoxLayout(box);
    row->addWidget(lamp(box, widget, enabled));
    row->addWidget(named(new QLabel(QStringLiteral("N/A"), box), text));
    return box;
}

QLineEdit* identity(QWidget* parent, const char* name, int width)
{
    auto* e = named(new QLineEdit(parent), name);
    // Disabled explicitly, so the field stays grey even when setNavAHRSUserConfig enables the
    // group around it. Qt enables the children of a group again only if they were not disabled one
    // by one.
    e->setEnabled(false);
    e->setReadOnly(true);
    e->setMaximumSize(width, 18);
    return e;
}

QPushButton* fixedButton(QWidget* parent, const char* name, int width)
{
    auto* b = named(new QPushButton(parent), name);
    // Starts disabled; for the Apply button markAhrsChanges decides from then on.
    b->setEnabled(false);
    b->setFixedSize(width, 23);
    return b;
}

// For example, the fields 1, 12, 0, 5 and 77 read "1.12.0 (b5 rev77)". Each arg() call fills the
// lowest placeholder left, so the order of the calls must follow the numbers in the pattern.
QString firmwareText(const positioning::NavAHRSUserCfg& c)
{
    return QStringLiteral("%1.%2.%3 (b%4 rev%5)")
        .arg(c.fwMajor)
        .arg(c.fwMinor)
        .arg(c.fwPatch)
        .arg(c.fwBuild)
        .arg(c.fwRevision);
}

} // namespace

// Builds the page without its captions, which retranslateAhrs fills in by object name. Most
// widgets are not kept in members; later code looks them up by these names, so a name changed here
// must be changed in the tables and slots too.
void DeviceZephalNavProps::buildAhrsTab()
{
    m_tabAhrs = named(new QWidget(), "tabAHRS");
    auto* grid = new QGridLayout(m_tabAhrs);

    auto* info = named(new QGroupBox(m_tabAhrs), "groupBox_AHRSInfo");
    // The groups start disabled and are enabled together by setNavAHRSUserConfig once there is a
    // configuration to show.
    info->setEnabled(false);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->addWidget(named(new QLabel(info), "label_AHRSModel"), 0, 0);
    infoGrid->addWidget(identity(info, "lineEdit_AHRSModel", 160), 0, 1);
    auto* serialLabel = named(new QLabel(info), "label_AHRSSerialNumber");
    serialLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoGrid->addWidget(serialLabel, 1, 0);
    infoGrid->addWidget(identity(info, "lineEdit_AHRSSerialNumber", 160), 1, 1);
    auto* firmwareLabel = named(new QLabel(info), "label_AHRSFirmwareRev");
    firmwareLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoGrid->addWidget(firmwareLabel, 1, 2);
    infoGrid->addWidget(identity(info, "lineEdit_AHRSFirmwareRev", 145), 1, 3);
    auto* modes = new QHBoxLayout();
    auto* calibration = named(new QPushButton(info), "pushButton_MagneticCalibration");
    calibration->setEnabled(false);
    modes->addWidget(calibration);
    auto* zeroMode = named(new QPushButton(info), "pushButton_ZeroMode");
    zeroMode->setEnabled(false);
    zeroMode->setCheckable(true);
    modes->addWidget(zeroMode);
    infoGrid->addLayout(modes, 2, 0, 1, 4);
    grid->addWidget(info, 0, 0, 1, 2);

    auto* config = named(new QGroupBox(m_tabAhrs), "groupBox_AHRSConfigData");
    config->setEnabled(false);
    auto* configGrid = new QGridLayout(config);
    configGrid->addWidget(named(new QLabel(config), "label_AHRSOutputFormat"), 0, 0);
    auto* format = named(new QComboBox(config), "comboBox_AHRSOutputFormat");
    // Three empty entries for retranslateAhrs to name. The index is what counts: 0, 1 and 2 are
    // the items that setAhrsOutputFormat and ahrsOutputFormatItem work with.
    format->addItems({QString(), QString(), QString()});
    configGrid->addWidget(format, 0, 1);
    configGrid->addWidget(named(new QLabel(config), "label_AHRSUpdateRate"), 0, 2);
    auto* rate = named(new QSpinBox(config), "spinBox_AHRSUpdateRate");
    // The box holds whole rates from 1 to 30 Hz, and setValue clamps anything beyond. This is why
    // a configuration with a faster rate is rewritten when it is loaded.
    rate->setRange(1, 30);
    rate->setSingleStep(1);
    rate->setValue(10);
    rate->setMinimumWidth(75);
    configGrid->addWidget(rate, 0, 3);
    configGrid->addWidget(named(new QLabel(config), "label_AHRSFilterSelect"), 1, 0);
    auto* filter = named(new QComboBox(config), "comboBox_AHRSFilterSelect");
    // Five entries for the filter codes 39 to 43, so item i stands for 39 + i. Adding or
    // reordering entries changes the code that is sent.
    filter->addItems({QString(), QString(), QString(), QString(), QString()});
    configGrid->addWidget(filter, 1, 1);
    auto* options = new QGridLayout();
    options->addWidget(named(new QCheckBox(config), "checkBox_AHRSCompassCal"), 0, 0);
    auto* inverted = named(new QCheckBox(config), "checkBox_AHRSInverted");
    // Disabled by itself, so enabling the configuration group does not make it editable.
    inverted->setEnabled(false);
    options->addWidget(inverted, 0, 1);
    options->addWidget(named(new QCheckBox(config), "checkBox_AHRSActiveHdgStab"), 1, 0);
    options->addWidget(named(new QCheckBox(config), "checkBox_AHRSCalculateFromRaw"), 1, 1);
    configGrid->addLayout(options, 2, 0, 1, 4);
    grid->addWidget(config, 1, 0, 1, 2);

    auto* selfTest = named(new QGroupBox(m_tabAhrs), "groupBox_AHRSSelfTest");
    selfTest->setEnabled(false);
    auto* selfRow = new QHBoxLayout(selfTest);
    auto* mag = axisLamps(selfTest, "groupBox_MagSelfTest", "Mag");
    mag->setMinimumHeight(50);
    selfRow->addWidget(mag);
    selfRow->addWidget(axisLamps(selfTest, "groupBox_GyroSelfTest", "Gyro"));
    selfRow->addWidget(axisLamps(selfTest, "groupBox_AccelSelfTest", "Accel"));
    grid->addWidget(selfTest, 2, 0, 1, 2);

    auto* quality = named(new QGroupBox(m_tabAhrs), "groupBox_AHRSDataQuality");
    quality->setEnabled(false);
    auto* qualityRow = new QHBoxLayout(quality);
    auto* magQuality = qualityLamp(quality, "groupBox_MagSelfTest_2", "widget_MagQuality", "label_MagQuality", false);
    magQuality->setEnabled(false);
    magQuality->setMinimumHeight(50);
    qualityRow->addWidget(magQuality);
    qualityRow->addWidget(qualityLamp(quality, "groupBox_GyroSelfTest_2", "widget_GyroQuality", "label_GyroQuality", true));
    qualityRow->addWidget(
        qualityLamp(quality, "groupBox_AccelSelfTest_2", "widget_AccelQuality", "label_AccelQuality", true));
    grid->addWidget(quality, 3, 0);

    auto* filterStatus = named(new QGroupBox(m_tabAhrs), "groupBox_AHRSFilterStatus");
    filterStatus->setMinimumWidth(120);
    filterStatus->setMaximumWidth(150);
    auto* filterRow = new QHBoxLayout(filterStatus);
    auto* validity = named(new QGroupBox(filterStatus), "groupBox");
    auto* validityRow = new QHBoxLayout(validity);
    validityRow->addWidget(lamp(validity, "widget_AHRSFilter", true));
    validityRow->addWidget(named(new QLabel(QStringLiteral("N/A"), validity), "label_AHRSFilter"));
    filterRow->addWidget(validity);
    grid->addWidget(filterStatus, 3, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(fixedButton(m_tabAhrs, "pushButton_RebootAHRS", 80));
    buttons->addWidget(fixedButton(m_tabAhrs, "pushButton_RestoreAHRS", 140));
    buttons->addWidget(fixedButton(m_tabAhrs, "pushButton_ApplyChanges_3", 80));
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    // Added with an empty title; prepareAhrsTab takes the page out again if no configuration has
    // been received.
    m_tabs->addTab(m_tabAhrs, QString());
}

// Fills in the captions by object name, so it can run again after a change of language. It touches
// only texts and leaves values, selections and the pending copy as they are.
void DeviceZephalNavProps::retranslateAhrs()
{
    // While the page is out of the tab widget indexOf gives -1 and this call does nothing;
    // showAhrsTab sets the title itself when it inserts the page.
    m_tabs->setTabText(m_tabs->indexOf(m_tabAhrs), tr("AHRS"));
    const std::pair<const char*, const char*> texts[] = {
        {"groupBox_AHRSInfo", "Info"},
        {"label_AHRSModel", "Model"},
        {"label_AHRSSerialNumber", "Serial Number"},
        {"label_AHRSFirmwareRev", "Firmware Rev."},
        {"groupBox_AHRSConfigData", "Configuration Data"},
        {"label_AHRSOutputFormat", "Output Format"},
        {"label_AHRSUpdateRate", "Rate (Hz)"},
        {"label_AHRSFilterSelect", "Filter Select"},
        {"checkBox_AHRSCompassCal", "In-Run Compass Calibration"},
        {"checkBox_AHRSInverted", "Unit Inverted"},
        {"checkBox_AHRSActiveHdgStab", "Active Heading Stabilisation"},
        {"checkBox_AHRSCalculateFromRaw", "Calculate HPR (Enables Raw data)"},
        {"groupBox_AHRSSelfTest", "Self Test Results  (Red = Failed)"},
        {"groupBox_MagSelfTest", "Mag"},
        {"groupBox_GyroSelfTest", "Gyro"},
        {"groupBox_AccelSelfTest", "Accel"},
        {"groupBox_AHRSDataQuality", "Measurement Status  (Red = Out Of Range)"},
        {"groupBox_MagSelfTest_2", "Mag"},
        {"groupBox_GyroSelfTest_2", "Gyro"},
        {"groupBox_AccelSelfTest_2", "Accel"},
        {"groupBox_AHRSFilterStatus", "Fillter Status"},
        {"groupBox", "Validity"},
        {"pushButton_RebootAHRS", "Reboot"},
        {"pushButton_RestoreAHRS", "Restore Factory Defaults"},
        {"pushButton_ApplyChanges_3", "Apply"},
    };
    for (const auto& [name, text] : texts) {
        // The search covers the whole page at any depth. A name that is not found gives null, all
        // three casts then fail, and the entry is passed over without a message.
        QObject* o = m_tabAhrs->findChild<QObject*>(QString::fromLatin1(name));
        if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(tr(text));
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(tr(text));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(tr(text));
    }
    auto* format = ui<QComboBox>("comboBox_AHRSOutputFormat");
    const char* const formats[] = {"MTData2 (HPR)", "NMEA (DID)", "NMEA (HDM/TRO)"};
    for (int i = 0; i < 3; ++i)
        format->setItemText(i, tr(formats[i]));
    auto* filter = ui<QComboBox>("comboBox_AHRSFilterSelect");
    const char* const filters[] = {"General", "High_mag_dep", "Dynamic", "Low_mag_dep", "VRU_general"};
    for (int i = 0; i < 5; ++i)
        filter->setItemText(i, tr(filters[i]));
}

// Run after buildAhrsTab, since it looks up widgets by name. Outside engineering mode the two
// combo boxes stay visible but locked, while the other three controls are hidden.
void DeviceZephalNavProps::prepareAhrsTab(bool engineering)
{
    if (!engineering) {
        // This explicit disabling outlasts the later enabling of the configuration group, so the
        // box stays locked after a configuration arrives.
        ui<QComboBox>("comboBox_AHRSOutputFormat")->setEnabled(false);
        ui<QComboBox>("comboBox_AHRSFilterSelect")->setEnabled(false);
        ui<QCheckBox>("checkBox_AHRSCalculateFromRaw")->hide();
        ui<QPushButton>("pushButton_RestoreAHRS")->hide();
        ui<QCheckBox>("checkBox_AHRSCompassCal")->hide();
    }
    // The tab only shows once the AHRS has answered with its configuration.
    if (!m_device->ahrsConfigReceived())
        m_tabs->removeTab(m_tabs->indexOf(m_tabAhrs));
}

// Puts the page back if it is out. setNavAHRSUserConfig calls it on every load, so it must do
// nothing when the page is already there; otherwise the page would be inserted again.
void DeviceZephalNavProps::showAhrsTab()
{
    if (m_tabs->indexOf(m_tabAhrs) >= 0)
        return;
    m_tabs->insertTab(kAhrsTabIndex, m_tabAhrs, tr("AHRS"));
    // Inserting a page moves those from that position on up by one. The alerts widget is given the
    // diagnostics page by index, so the index is looked up again after the insertion.
    m_alerts->setTabPage(m_tabs, m_tabs->indexOf(m_tabDiagnostics));
}

// Loads the device's configuration into the page and starts a new pending copy. onStatusChanged
// calls it too, so edits not yet applied are replaced by the device's values at that point.
void DeviceZephalNavProps::setNavAHRSUserConfig()
{
    showAhrsTab();
    for (const char* group : {"groupBox_AHRSInfo", "groupBox_AHRSConfigData", "groupBox_AHRSSelfTest",
                              "groupBox_AHRSDataQuality", "groupBox_AHRSFilterStatus", "groupBox_AttitudeSensor"})
        ui<QGroupBox>(group)->setEnabled(true);
    ui<QPushButton>("pushButton_UpdateFirmware_2")->hide();
    m_pendingAhrs = m_device->ahrsConfig();
    // A reference to the pending copy, not a second copy: if the rate box's slot rewrites the rate
    // fields further down, c shows the new values.
    const positioning::NavAHRSUserCfg& c = m_pendingAhrs;
    const bool engineering = app::getEngineeringMode();
    // These two boxes follow engineering mode on each load, whereas the other controls kept for
    // that mode are hidden once in prepareAhrsTab.
    ui<QCheckBox>("checkBox_AHRSActiveHdgStab")->setVisible(engineering);
    ui<QCheckBox>("checkBox_AHRSInverted")->setVisible(engineering);

    app::setTextNoSignals(ui<QLineEdit>("lineEdit_AHRSModel"), QString::fromStdString(c.modelName));
    const QString serial = QString::fromStdString(c.serialText());
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_AHRSSerialNumber"), serial);
    auto* attSerial = ui<QLineEdit>("lineEdit_AttSerialNumber");
    app::setTextNoSignals(attSerial, serial);
    attSerial->setEnabled(false);
    attSerial->setReadOnly(true);
    ui<QLabel>("label_AttSerialNumber")->setEnabled(false);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_AHRSFirmwareRev"), firmwareText(c));
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_FirmwareVersionAtt"), firmwareText(c));
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_AHRSActiveHdgStab"),
                             (c.ahrsOptions & positioning::kAhrsActiveHeadingStabilisation) != 0);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_AHRSCompassCal"),
                             (c.ahrsOptions & positioning::kAhrsInRunCompassCalibration) != 0);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_AHRSCalculateFromRaw"), c.calculateFromRaw != 0);
    // The result is -1 when the stored format is none of the three known ones; the box then keeps
    // its earlier item and the pending format is not touched.
    const int format = positioning::ahrsOutputFormatItem(c);
    if (format >= 0)
        app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_AHRSOutputFormat"), format);
    // Turns the code back into an item: code 41 becomes 41 - 39 = 2, "Dynamic".
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_AHRSFilterSelect"),
                                  static_cast<int>(c.filterSelect) - positioning::kAhrsFirstFilter);
    // Set with its signal: a rate the box cannot show is rewritten as the box's rate.
    const int rate = positioning::ahrsShownRate(c);
    if (rate > 0)
        ui<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(rate);
    // Has to follow the rate box, which may have altered the pending copy. It is also needed when
    // setValue changed nothing, since no slot runs then and the button would keep its old state.
    markAhrsChanges();
    // Results are painted only while the status is OK; otherwise the lamps keep the grey that
    // onStatusChanged gave them.
    if (m_device->getStatus().statusCode() == StatusOk) {
        for (int bit = 0; bit < 9; ++bit) {
            auto* l = ui<widgets::ColourButton>(kSelfTestLamps[bit]);
            // A set bit means passed. With selfTest 0x1FB only bit 2 of the nine is clear, so
            // widget_AccelZ turns red and the other eight green.
            l->setColour((c.selfTest >> bit) & 1u ? kOkay : kFailed);
        }
    }
}

// Greys everything first and only then loads the configuration. The order matters: the load paints
// the self-test results, and greying afterwards would wipe them out.
void DeviceZephalNavProps::onStatusChanged()
{
    for (const char* name : kSelfTestLamps) {
        auto* l = ui<widgets::ColourButton>(name);
        l->setEnabled(false);
        l->setColour(QColor(Qt::gray));
    }
    greyAhrsQuality();
    // Without this check the load would bring up the page before the AHRS has answered.
    if (m_device->ahrsConfigReceived())
        setNavAHRSUserConfig();
    resetToolboxes();
}

// Clears what the last heading record showed, so that old readings do not stand as current after a
// change of status. The next record paints the lamps and texts again.
void DeviceZephalNavProps::greyAhrsQuality()
{
    for (int i = 0; i < 3; ++i) {
        auto* l = ui<widgets::ColourButton>(kQualityLamps[i]);
        l->setEnabled(false);
        l->setColour(QColor(Qt::gray));
        ui<QLabel>(kQualityLabels[i])->setText(QStringLiteral("N/A"));
    }
    ui<QLabel>("label_AHRSFilter")->setText(QStringLiteral("N/A"));
    auto* filter = ui<widgets::ColourButton>("widget_AHRSFilter");
    filter->setEnabled(false);
    filter->setColour(QColor(Qt::gray));
}

// Runs for each heading record and derives the lamps from that record's flags alone, so a clipped
// reading shows red only until a record arrives without the bit.
void DeviceZephalNavProps::onProcessCompassRec(VQF::CompassDataRecord record)
{
    onProcessCompassRecToolbox(record);
    struct Quality {
        const char* lamp;
        const char* text;
        std::uint32_t clippedBit;
    };
    static constexpr Quality kQualities[] = {{"widget_MagQuality", "label_MagQuality", kMagClipped},
                                             {"widget_GyroQuality", "label_GyroQuality", kGyroClipped},
                                             {"widget_AccelQuality", "label_AccelQuality", kAccelClipped}};
    for (const Quality& q : kQualities) {
        const bool clipped = (record.statusFlags & q.clippedBit) != 0;
        ui<widgets::ColourButton>(q.lamp)->setColour(clipped ? kFailed : kOkay);
        ui<QLabel>(q.text)->setText(clipped ? tr("Clipped") : tr("Okay"));
    }
    // The sense is the opposite of the clipping bits: here a set bit is the good case and gives
    // green.
    const bool valid = (record.statusFlags & kFilterValid) != 0;
    ui<widgets::ColourButton>("widget_AHRSFilter")->setColour(valid ? kOkay : kFailed);
    ui<QLabel>("label_AHRSFilter")->setText(valid ? tr("Okay") : tr("Invalid"));
    onRecordOrientationReset(record);
}

// Compares the pending copy with the device's configuration field by field, so undoing an edit
// turns Apply off again. The rate is compared as stored: prescaler 0 with divider 11520 and
// prescaler 9 with divider 1152 both mean 10 Hz, yet count as different.
void DeviceZephalNavProps::markAhrsChanges()
{
    const bool changed = positioning::ahrsSettingsDiffer(m_pendingAhrs, m_device->ahrsConfig());
    auto* b = ui<QPushButton>("pushButton_ApplyChanges_3");
    b->setEnabled(changed);
    b->setStyleSheet(changed ? QString::fromLatin1(kApplyStyle) : QString());
}

// Turns the whole rate into the two stored fields: 10 Hz gives prescaler 9 and divider 115200 /
// (10 * 10) = 1152. For 7 Hz the prescaler is 14 and the divider 1097, rounded down from 1097.14,
// which still shows as 7.
void DeviceZephalNavProps::on_spinBox_AHRSUpdateRate_valueChanged(int value)
{
    const positioning::AhrsRateFields f = positioning::ahrsRateFields(value);
    m_pendingAhrs.ratePrescaler = f.prescaler;
    m_pendingAhrs.rateDivider = f.divider;
    markAhrsChanges();
}

void DeviceZephalNavProps::on_comboBox_AHRSOutputFormat_currentIndexChanged(int index)
{
    // Item 1 stores format 16 and item 2 stores 9, both clearing outputFormatFirst. Item 0 sets
    // that flag and leaves the earlier format number in place.
    positioning::setAhrsOutputFormat(m_pendingAhrs, index);
    markAhrsChanges();
}

void DeviceZephalNavProps::on_comboBox_AHRSFilterSelect_currentIndexChanged(int index)
{
    // An index of -1 means no selection; without the check it would be stored as code 38, outside
    // the range of the items.
    if (index >= 0)
        m_pendingAhrs.filterSelect = static_cast<std::uint16_t>(positioning::kAhrsFirstFilter + index);
    markAhrsChanges();
}

namespace {

void setOption(positioning::NavAHRSUserCfg& c, std::uint32_t bit, bool on)
{
    // Changes one bit and keeps the rest, including options this tab does not show: clearing bit 4
    // in 0x90 leaves 0x80.
    c.ahrsOptions = on ? (c.ahrsOptions | bit) : (c.ahrsOptions & ~bit);
}

} // namespace

void DeviceZephalNavProps::on_checkBox_AHRSCompassCal_clicked(bool checked)
{
    setOption(m_pendingAhrs, positioning::kAhrsInRunCompassCalibration, checked);
    markAhrsChanges();
}

void DeviceZephalNavProps::on_checkBox_AHRSInverted_clicked(bool) { markAhrsChanges(); }

void DeviceZephalNavProps::on_checkBox_AHRSActiveHdgStab_clicked(bool checked)
{
    setOption(m_pendingAhrs, positioning::kAhrsActiveHeadingStabilisation, checked);
    markAhrsChanges();
}

void DeviceZephalNavProps::on_checkBox_AHRSCalculateFromRaw_clicked(bool checked)
{
    // Stored as 1 or 0 in a field of its own, not as a bit of ahrsOptions like the two options
    // above.
    m_pendingAhrs.calculateFromRaw = checked ? 1 : 0;
    markAhrsChanges();
}

void DeviceZephalNavProps::on_pushButton_ApplyChanges_3_clicked()
{
    auto* b = ui<QPushButton>("pushButton_ApplyChanges_3");
    // The highlight goes before the question is asked, so the button cannot be pressed a second
    // time while the question is open.
    b->setEnabled(false);
    b->setStyleSheet(QString());
    if (!confirmChanges())
        return;
    // Sends the complete pending configuration, not just the edited fields, so values loaded from
    // the device go back with it.
    m_device->onSetNavAHRSUserConfig(m_pendingAhrs);
}

// Passed straight to the model: neither this slot nor the next one calls confirmChanges or touches
// the pending copy.
void DeviceZephalNavProps::on_pushButton_RebootAHRS_clicked() { m_device->onAHRSReboot(); }
void DeviceZephalNavProps::on_pushButton_RestoreAHRS_clicked() { m_device->onAHRSRestoreFactoryDef(); }

} // namespace gui
