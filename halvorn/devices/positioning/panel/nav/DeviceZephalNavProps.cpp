#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "devices/positioning/panel/PanelTexts.h"
#include "devices/positioning/panel/nav/NavPanelRules.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "devices/alerts/DeviceAlertsWidget.h"
#include "devices/base/DeviceFactory.h"
#include "devices/base/TextChecks.h"
#include "devices/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "devices/positioning/render/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "opengl/widget/GLWidget.h"
#include "widgets/ColourButton.h"
#include "widgets/IpAddressWidget.h"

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

int DeviceZephalNavProps::s_lastTabIndex = 0;

namespace {

using Hub = positioning::WayholdUserCfg;
constexpr int kLengthKind = units::length;
constexpr int kSpeedKind = units::speed;
const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";
const char* const kHubFilter = "UserBB Config File (*.UserBBCfg)";
const char* const kWarningIcon = ":/icons/alerts/warning.png";
constexpr int kRawLines = 20;

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox* combo(QWidget* parent, const char* name, int items)
{
    auto* box = named(new QComboBox(parent), name);
    for (int i = 0; i < items; ++i)
        box->addItem(QString());
    return box;
}

QCheckBox* check(QWidget* parent, const char* name, bool checked = false)
{
    auto* box = named(new QCheckBox(parent), name);
    box->setChecked(checked);
    return box;
}

QLabel* label(QWidget* parent, const char* name) { return named(new QLabel(parent), name); }

QLineEdit* readOnly(QWidget* parent, const char* name, bool enabled)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    edit->setEnabled(enabled);
    return edit;
}

QDoubleSpinBox* doubleSpin(QWidget* parent, const char* name, double min, double max, double step, int decimals,
                           double value)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
}

QPushButton* applyButton(QWidget* parent, const char* name)
{
    auto* b = named(new QPushButton(parent), name);
    b->setEnabled(false);
    b->setFixedSize(80, 23);
    return b;
}

bool changeConfirmationsDisabled()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    return settings && settings->display.disableChangeConfirmations;
}

bool confirmWithDisable(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxWithDisable box(parent, title, text, QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int ellipsoid()
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

int latLongForm()
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.latLongDisplay) : 0;
}

// The label suffix of an entry, or the whole text when it has none.
QString sourceName(const DeviceBase& any, const QString& text)
{
    const QString suffix = any.labelSuffix(text);
    return suffix.isEmpty() ? text : suffix;
}

// Selects the item whose text equals the name (signals blocked); true when
// the combo then shows item 1 or more, or the name is "None".
bool selectSourceInCombo(QComboBox* box, const std::string& name)
{
    const int index = box->findText(QString::fromStdString(name));
    if (index >= 0)
        app::setCurrentIndexNoSignals(box, index);
    return box->currentIndex() >= 1 || name == "None";
}

} // namespace

DeviceZephalNavProps::DeviceZephalNavProps(std::shared_ptr<DeviceZephalNav> device, QWidget* parent)
    : QWidget(parent)
    , m_device(std::move(device))
    , m_confirm(confirmWithDisable)
    , m_openFile([](QWidget* p, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(p, title, QString(), filter);
    })
    , m_saveFile([](QWidget* p, const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(p, title, QString(), filter);
    })
{
    resources::ensureImages();
    // 1. The form (its indexes set before the slots are connected: building calls none).
    buildForm();
    retranslate();
    QMetaObject::connectSlotsByName(this);
    connectUnitBoxes();
    m_tabs->setCurrentIndex(std::min(s_lastTabIndex, m_tabs->count() - 1));
    if (!m_device)
        return;
    DeviceZephalNav* d = m_device.get();
    const bool engineering = app::getEngineeringMode();
    // 2.-4.
    if (!engineering) {
        m_tabs->removeTab(m_tabs->indexOf(m_tabEngineering));
        ui<QCheckBox>("checkBox_UseGyros")->hide();
        ui<QGroupBox>("groupBox_HubConnectionPorts")->hide();
    }
    prepareAhrsTab(engineering);
    ui<QPushButton>("pushButton_ApplyChanges_4")->hide();
    ui<QPushButton>("pushButton_ApplyChanges_5")->hide();
    ui<QGroupBox>("groupBox_GridOptions")->hide();
    moveMfmGroupsIntoAhrsTab();
    ui<QPushButton>("pushButton_SelectAll")->hide();
    // 6. The output routing, from the hub's node.
    m_outputs = d->outputs();
    m_outputs.leadByte = positioning::kHubNode;
    ui<QGroupBox>("groupBox_UDPSettings")->hide();
    ui<QGroupBox>("groupBox_UDPSettings")->setEnabled(false);
    m_hostIp->setBroadcastAllowed(true);
    m_hostIp->onSetAddress(m_outputs.entries[0].udpHost);
    {
        const QSignalBlocker block(ui<QPlainTextEdit>("plainTextEdit_UDPPort"));
        ui<QPlainTextEdit>("plainTextEdit_UDPPort")->setPlainText(QString::number(m_outputs.entries[0].udpPort));
    }
    // 7. The model's news (8. the calibration compass first, so it has each record before the panel).
    createCalibrationCompass();
    connectToolbox();
    using P = DeviceZephalNavProps;
    using M = DeviceZephalNav;
    connect(d, &M::sosEnvironmentalChanged, this, [this](float sos) { onEnvironmentalSosChanged(sos); });
    connect(d, &M::sosExternalChanged, this, &P::onExternalSosChanged);
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, [this](units::UnitSystem) { onSetUnitSystem(); });
    connect(d, &M::navStatusChanged, this, &P::OnNavStatusChanged);
    connect(d, &M::processNavVersionInfo, this, &P::setNavVersionInfo);
    connect(d, &M::processWayholdUserConfig, this, &P::setWayholdUserConfig);
    connect(d, &M::processNavPipitSenBBUserMsg, this, &P::setNavPipitSenBBUserMsg);
    connect(d, &M::processNavAHRSUserConfig, this, &P::setNavAHRSUserConfig);
    connect(d, &M::processCompassRec, this, &P::onProcessCompassRec);
    connect(&d->getStatus(), &DeviceStatus::statusChanged, this, [this](int) { onStatusChanged(); });
    connect(d, &M::processNavFpgaVersionInfo, this, &P::setNavFpgaVersionInfo);
    connect(d, &M::processNavFpgaCalibrationMsg, this, &P::setNavFpgaCalibrationMsg);
    connect(d, &M::processNavProgStatusMsg, this, &P::onProcessNavProgStatusMsg);
    connect(d, &M::displayDiagnosticsString, this, &P::onDisplayDiagnosticsString);
    connect(d, &M::portsUpdated, this, &P::onPortsUpdated);
    connect(d, &M::setNavConfig, this, &P::onSetNavConfig);
    connect(d, &M::unitsSelectedChanged, this, &P::updateUnitsSelected);
    connect(d, &DeviceBase::deviceLabelChanged, this, [this](QString, QString) { onDeviceLabelChanged(); });
    connect(ui<widgets::ColourButton>("widget_SubColour"), &widgets::ColourButton::colourChanged, this, &P::setSubColour);
    connect(ui<widgets::ColourButton>("widget_TrailColour"), &widgets::ColourButton::colourChanged, this,
            &P::setTrailColour);
    connect(ui<widgets::ColourButton>("widget_GridLinesColour"), &widgets::ColourButton::colourChanged, this,
            &P::setGridLinesColour);
    connect(ui<widgets::ColourButton>("widget_ScaleColour"), &widgets::ColourButton::colourChanged, this,
            &P::setScaleColour);
    connect(ui<widgets::ColourButton>("widget_PlatformColour"), &widgets::ColourButton::colourChanged, this,
            &P::setPlatformColour);
    connect(m_hostIp, &widgets::IpAddressWidget::ipAddressChanged, this, &P::onHostIpEditChanged);
    // 9. The first fill.
    fillSources();
    refreshSettings();
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ForceRelative"), d->settings().outputForceRelative);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_Orientation"), d->settings().outputNorthUp ? 1 : 0);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_Reference"), d->settings().outputShipRelative ? 1 : 0);
    buildOutputTable();
    applyHubVisibility(false);
    refreshDisplay();
    onStatusChanged();
    refreshEngineeringTables();
    ui<QGroupBox>("groupBox_AHRSInertialData")->hide();
    auto* graph = new opengl::DeviceZephalNavDiagnosticsGraphRenderer(m_device, this);
    m_graph->addRenderer(graph);
    // 10.
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        auto* coords = &project->coordinates;
        connect(coords, &app::CoordSettings::latLongDisplayChanged, this,
                [this](app::ELatLongDisplay form) { onLatLongDisplayChanged(static_cast<int>(form)); });
        connect(coords, &app::CoordSettings::coordTypeChanged, this,
                [this](app::ECoordType type) { onCoordTypeChanged(static_cast<int>(type)); });
        onLatLongDisplayChanged(static_cast<int>(coords->latLongDisplay));
        onCoordTypeChanged(static_cast<int>(coords->coordType));
    }
    // 11.
    m_alerts->setTabPage(m_tabs, m_tabs->indexOf(m_tabDiagnostics));
    m_alerts->setAlerts(d->getStatus());
    OnNavStatusChanged();
}

DeviceZephalNavProps::~DeviceZephalNavProps() { s_lastTabIndex = m_tabs->currentIndex(); }

void DeviceZephalNavProps::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }

// ---- The form.

void DeviceZephalNavProps::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceZephalNavProps"));
    resize(554, 757);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* top = named(new QVBoxLayout(this), "verticalLayout_11");
    top->setSpacing(2);
    top->setContentsMargins(0, 0, 0, 0);
    m_tabs = named(new QTabWidget(this), "tabWidget");
    m_tabs->setIconSize(QSize(12, 12));
    top->addWidget(m_tabs);
    buildGeneralTab();
    buildConfigurationTab();
    buildAhrsTab();
    buildHubTab();
    buildIOTab();
    buildDisplayTab();
    buildDiagnosticsTab();
    buildEngineeringTab();
    buildMfmTab();
    // The indexes the form starts with, before any slot is connected.
    m_tabs->setCurrentIndex(0);
    ui<QComboBox>("comboBox_ControlBrightness")->setCurrentIndex(14);
    ui<QComboBox>("comboBox_ArcNetBaud")->setCurrentIndex(1);
    ui<QComboBox>("comboBox_AuxBaudRate")->setCurrentIndex(1);
    ui<QComboBox>("comboBox_UnitID")->setCurrentIndex(0);
    ui<QComboBox>("comboBox_FocusedUnitID")->setCurrentIndex(-1);
}

void DeviceZephalNavProps::buildGeneralTab()
{
    m_tabGeneral = named(new QWidget(), "tabGeneral");
    m_tabGeneral->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(m_tabGeneral);

    auto* nav = named(new QGroupBox(m_tabGeneral), "groupBox_ZephalNav");
    auto* navGrid = new QGridLayout(nav);
    navGrid->addWidget(label(nav, "label_DevNode"), 0, 0);
    navGrid->addWidget(readOnly(nav, "lineEdit_DeviceNode", true), 0, 5);
    navGrid->addWidget(label(nav, "label_Status"), 1, 0);
    navGrid->addWidget(readOnly(nav, "lineEdit_Status", false), 1, 5);
    auto* firmwareLabel = label(nav, "label_FirmwareVersionHub");
    firmwareLabel->setEnabled(false);
    navGrid->addWidget(firmwareLabel, 3, 0);
    auto* firmwareRow = new QHBoxLayout();
    firmwareRow->addWidget(readOnly(nav, "lineEdit_FirmwareVersionHub", false));
    firmwareRow->addWidget(named(new QPushButton(nav), "pushButton_UpdateFirmware"));
    navGrid->addLayout(firmwareRow, 3, 5);
    page->addWidget(nav);

    auto* att = named(new QGroupBox(m_tabGeneral), "groupBox_Attitude");
    auto* attGrid = new QGridLayout(att);
    attGrid->addWidget(label(att, "label_DevNode_2"), 0, 0);
    attGrid->addWidget(readOnly(att, "lineEdit_DeviceNode_2", true), 0, 1, 1, 3);
    attGrid->addWidget(label(att, "label_Status_2"), 1, 0);
    attGrid->addWidget(readOnly(att, "lineEdit_Status_2", false), 1, 1, 1, 3);
    auto* attFirmwareLabel = label(att, "label_FirmwareVersionAtt");
    attFirmwareLabel->setEnabled(false);
    attGrid->addWidget(attFirmwareLabel, 2, 0);
    auto* attFirmwareRow = new QHBoxLayout();
    auto* attFirmware = readOnly(att, "lineEdit_FirmwareVersionAtt", false);
    attFirmware->setMinimumWidth(105);
    attFirmwareRow->addWidget(attFirmware);
    attFirmwareRow->addWidget(named(new QPushButton(att), "pushButton_UpdateFirmware_2"));
    attGrid->addLayout(attFirmwareRow, 2, 1, 1, 3);
    auto* serialLabel = label(att, "label_AttSerialNumber");
    serialLabel->setEnabled(false);
    attGrid->addWidget(serialLabel, 3, 0);
    auto* serial = readOnly(att, "lineEdit_AttSerialNumber", false);
    serial->setMaximumWidth(140);
    attGrid->addWidget(serial, 3, 1);
    attGrid->addWidget(applyButton(att, "pushButton_ApplyChanges_4"), 3, 2);
    attGrid->addWidget(check(att, "checkBox_UseGyros"), 3, 3);
    page->addWidget(att);

    auto* ports = named(new QGroupBox(m_tabGeneral), "groupBox_HubConnectionPorts");
    ports->setEnabled(false);
    auto* portsGrid = new QGridLayout(ports);
    portsGrid->addWidget(label(ports, "label_AttitudeSensor"), 0, 0);
    auto* eRow = new QHBoxLayout();
    eRow->addWidget(label(ports, "wayholdELabel"));
    eRow->addWidget(check(ports, "checkBox_AttitudeSensorEn", true));
    portsGrid->addLayout(eRow, 0, 1, 1, 2);
    portsGrid->addWidget(label(ports, "label_USBL"), 1, 0);
    auto* hsRow = new QHBoxLayout();
    hsRow->addWidget(label(ports, "wayholdHSLabel"));
    hsRow->addWidget(check(ports, "checkBox_USBLReceiversEn", true));
    portsGrid->addLayout(hsRow, 1, 1, 1, 2);
    page->addWidget(ports);

    auto* sources = named(new QGroupBox(m_tabGeneral), "groupBox_USBLSources");
    sources->setMinimumSize(0, 120);
    auto* sourcesGrid = new QGridLayout(sources);
    const auto sourceRow = [&](int row, const char* labelName, const char* comboName) {
        sourcesGrid->addWidget(label(sources, labelName), row, 0);
        auto* box = combo(sources, comboName, 1);
        box->setMaxVisibleItems(3);
        sourcesGrid->addWidget(box, row, 1, 1, 2);
    };
    sourceRow(0, "label_UseHeading", "comboBox_UseHeading");
    sourceRow(1, "label_UseAttitude", "comboBox_UseAttitude");
    sourceRow(2, "label_UseGPS", "comboBox_UseGPS");
    page->addWidget(sources);
    page->addStretch();
    m_tabs->addTab(m_tabGeneral, QString());
}

void DeviceZephalNavProps::buildConfigurationTab()
{
    m_tabConfiguration = named(new QWidget(), "tabConfiguration");
    auto* page = new QVBoxLayout(m_tabConfiguration);

    auto* selection = named(new QGroupBox(m_tabConfiguration), "groupBox_USBLSelection");
    auto* grid = new QGridLayout(selection);
    for (int unit = 0; unit <= 16; ++unit) {
        const QByteArray name = unit == 0 ? QByteArray("checkBox_R0") : "checkBox_T" + QByteArray::number(unit);
        auto* box = check(selection, name.constData());
        m_unitBoxes[static_cast<std::size_t>(unit)] = box;
        if (unit == 0)
            grid->addWidget(box, 0, 0);
        else if (unit == 16)
            grid->addWidget(box, 0, 6);
        else
            grid->addWidget(box, (unit - 1) % 3, 1 + (unit - 1) / 3);
    }
    grid->addWidget(named(new QPushButton(selection), "pushButton_SelectAll"), 1, 6);
    grid->addWidget(named(new QPushButton(selection), "pushButton_SelectNone"), 2, 6);
    grid->addWidget(check(selection, "checkBox_playPingSounds"), 3, 0, 1, 2);
    page->addWidget(selection);

    auto* solution = named(new QGroupBox(m_tabConfiguration), "groupBox_USBLSolution");
    auto* form = new QFormLayout(solution);
    form->addRow(label(solution, "label_PositionFilter"), check(solution, "checkBox_FilterOn", true));
    auto* sosRow = new QHBoxLayout();
    auto* useFixed = combo(solution, "comboBox_UseFixed", 2);
    useFixed->setMaxVisibleItems(2);
    sosRow->addWidget(useFixed);
    sosRow->addWidget(doubleSpin(solution, "doubleSpinBox_FixedVOS", 1200, 1800, 0.1, 1, 1475));
    form->addRow(label(solution, "label_UseVOS"), sosRow);
    form->addRow(label(solution, "label_PPIAutoAdjustRange"), check(solution, "checkBox_PPIAutoAdjustRange"));
    page->addWidget(solution);

    auto* reference = named(new QGroupBox(m_tabConfiguration), "groupBox_USBLReference");
    auto* refGrid = new QGridLayout(reference);
    refGrid->addWidget(label(reference, "label_Platform"), 0, 0);
    auto* platform = combo(reference, "comboBox_PlatformType", 2);
    platform->setMaxVisibleItems(2);
    refGrid->addWidget(platform, 0, 1);
    refGrid->addWidget(label(reference, "label_FixedCoord"), 1, 0);
    auto* latLong = new QHBoxLayout();
    auto* latLabel = label(reference, "label_Lat");
    latLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    latLong->addWidget(latLabel);
    latLong->addWidget(named(new QLineEdit(reference), "lineEdit_Lat"));
    auto* ns = combo(reference, "comboBox_NS", 2);
    ns->setMaximumWidth(36);
    latLong->addWidget(ns);
    auto* lonLabel = label(reference, "label_Lon");
    lonLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    latLong->addWidget(lonLabel);
    latLong->addWidget(named(new QLineEdit(reference), "lineEdit_Lon"));
    auto* ew = combo(reference, "comboBox_EW", 2);
    ew->setMaximumWidth(36);
    latLong->addWidget(ew);
    refGrid->addLayout(latLong, 1, 1, 1, 2);
    refGrid->addWidget(label(reference, "label_FixedCoord_EN"), 2, 0);
    auto* grid2 = new QHBoxLayout();
    grid2->addWidget(label(reference, "label_Easting"));
    auto* easting = doubleSpin(reference, "doubleSpinBox_Easting", 166640, 833360, 500000, 2, 500000);
    easting->setButtonSymbols(QAbstractSpinBox::NoButtons);
    grid2->addWidget(easting);
    auto* northLabel = label(reference, "label_Northing");
    northLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid2->addWidget(northLabel);
    auto* northing = doubleSpin(reference, "doubleSpinBox_Northing", 0, 10000000, 1, 2, 0);
    northing->setButtonSymbols(QAbstractSpinBox::NoButtons);
    grid2->addWidget(northing);
    grid2->addWidget(label(reference, "label_MGRSZone"));
    auto* zone = named(new QLineEdit(reference), "lineEdit_MGRSZone");
    zone->setMaxLength(3);
    zone->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zone->setMaximumWidth(40);
    grid2->addWidget(zone);
    refGrid->addLayout(grid2, 2, 1, 1, 2);
    refGrid->addWidget(named(new QPushButton(reference), "pushButton_SetFixedCoord"), 3, 2);
    refGrid->addWidget(label(reference, "label_DatumOffsets"), 5, 0);
    auto* offsets = new QHBoxLayout();
    const auto offset = [&](const char* labelName, const char* boxName, double min, double max) {
        auto* l = label(reference, labelName);
        l->setAlignment(Qt::AlignCenter);
        offsets->addWidget(l);
        auto* box = doubleSpin(reference, boxName, min, max, 0.1, 1, 0);
        offsets->addWidget(box);
        return box;
    };
    offset("label_XOffset", "doubleSpinBox_XOffset", -50, 50)->setMinimumWidth(43);
    offset("label_YOffset", "doubleSpinBox_YOffset", -50, 50);
    offset("label_ZOffset", "doubleSpinBox_ZOffset", -50, 50);
    offset("label_ROffset", "doubleSpinBox_ROffset", 0, 359.9);
    auto* info = named(new QToolButton(reference), "toolButton_TransducerOffsets");
    info->setIcon(QIcon(QStringLiteral(":/icons/appbar.information.circle.png")));
    info->setAutoRaise(true);
    offsets->addWidget(info);
    refGrid->addLayout(offsets, 5, 1, 1, 2);
    page->addWidget(reference);

    auto* attitude = named(new QGroupBox(m_tabConfiguration), "groupBox_AttitudeSensor");
    attitude->setEnabled(false);
    auto* attRow = new QHBoxLayout(attitude);
    attRow->addWidget(label(attitude, "label_MagFilterPeriod"));
    attRow->addWidget(combo(attitude, "comboBox_MagFilterPeriod", 4));
    page->addWidget(attitude);
    page->addStretch();
    m_tabs->addTab(m_tabConfiguration, QString());
}

void DeviceZephalNavProps::buildHubTab()
{
    m_tabHub = named(new QWidget(), "tabHub");
    auto* page = new QVBoxLayout(m_tabHub);
    auto* hub = named(new QGroupBox(m_tabHub), "groupBox_HubSettings");
    hub->setEnabled(false);
    auto* grid = new QGridLayout(hub);
    const auto portRow = [&](int row, const char* labelName, const char* comboName, int items, const char* numName) {
        auto* line = new QHBoxLayout();
        line->addWidget(label(hub, labelName));
        auto* box = combo(hub, comboName, items);
        box->setMaxVisibleItems(items);
        line->addWidget(box);
        auto* number = readOnly(hub, numName, false);
        number->setAlignment(Qt::AlignCenter);
        number->setMaximumWidth(55);
        line->addWidget(number);
        grid->addLayout(line, row, 1);
    };
    portRow(1, "label_PortAMode", "comboBox_PortAMode", 2, "lineEdit_PortAComNum");
    portRow(2, "label_PortBMode", "comboBox_PortBMode", 3, "lineEdit_PortBComNum");
    portRow(4, "label_PortCMode", "comboBox_PortCMode", 3, "lineEdit_PortCComNum");
    portRow(6, "label_PortDMode", "comboBox_PortDMode", 3, "lineEdit_PortDComNum");

    auto* groups = new QGridLayout();
    auto* controls = named(new QGroupBox(hub), "groupBox_Controls");
    auto* controlsGrid = new QGridLayout(controls);
    controlsGrid->addWidget(label(controls, "label_ControlBrightness"), 0, 1);
    auto* brightness = combo(controls, "comboBox_ControlBrightness", 15);
    brightness->setMaxVisibleItems(15);
    controlsGrid->addWidget(brightness, 0, 2, 1, 3);
    controlsGrid->addWidget(label(controls, "label_PanelLedsOn"), 0, 5);
    controlsGrid->addWidget(check(controls, "checkBox_PanelLedsOn", true), 0, 6);
    controlsGrid->addWidget(label(controls, "label_ArcNetBaud"), 1, 1);
    auto* arcnet = combo(controls, "comboBox_ArcNetBaud", 3);
    arcnet->setMaxVisibleItems(3);
    controlsGrid->addWidget(arcnet, 1, 2, 1, 3);
    controlsGrid->addWidget(label(controls, "label_ArcNetMode"), 6, 1);
    auto* modeRow = new QHBoxLayout();
    modeRow->addWidget(named(new QRadioButton(controls), "radioButton_NormalAnalog"));
    auto* ttl = named(new QRadioButton(controls), "radioButton_TTL");
    ttl->setMaximumWidth(60);
    modeRow->addWidget(ttl);
    controlsGrid->addLayout(modeRow, 6, 2, 1, 4);
    groups->addWidget(controls, 1, 0);

    auto* transmit = named(new QGroupBox(hub), "groupBox_Transmit");
    transmit->setMaximumWidth(155);
    auto* transmitGrid = new QGridLayout(transmit);
    transmitGrid->addWidget(label(transmit, "label_HasTransmit"), 0, 0);
    transmitGrid->addWidget(check(transmit, "checkBox_HasTransmit", true), 0, 1);
    transmitGrid->addWidget(label(transmit, "label_BitRate"), 1, 0);
    transmitGrid->addWidget(combo(transmit, "comboBox_BitRate", 2), 1, 1);
    transmitGrid->addWidget(label(transmit, "label_DutyCycle"), 2, 0);
    auto* duty = named(new QSpinBox(transmit), "spinBox_DutyCycle");
    duty->setRange(1, 16);
    duty->setValue(1);
    transmitGrid->addWidget(duty, 2, 1);
    groups->addWidget(transmit, 1, 1);

    auto* connection = named(new QGroupBox(hub), "groupBox_Connection");
    connection->setEnabled(false);
    auto* connectionGrid = new QGridLayout(connection);
    const auto radio = [&](const char* name, int minWidth, bool checked) {
        auto* r = named(new QRadioButton(connection), name);
        if (minWidth)
            r->setMinimumWidth(minWidth);
        r->setChecked(checked);
        return r;
    };
    connectionGrid->addWidget(radio("radioButton_RespSonAuxB", 100, false), 0, 0);
    connectionGrid->addWidget(radio("radioButton_RespDirPortB", 142, false), 0, 1);
    connectionGrid->addWidget(radio("radioButton_RespSonAuxD", 100, true), 1, 0);
    connectionGrid->addWidget(radio("radioButton_RespDirPortD", 142, false), 1, 1);
    connectionGrid->addWidget(radio("radioButton_RespDirNone", 0, false), 2, 0);
    auto* triggerRow = new QHBoxLayout();
    triggerRow->addWidget(label(connection, "label_PortTrigger"));
    auto* trigger = combo(connection, "comboBox_PortTrigger", 2);
    trigger->setMinimumSize(78, 16);
    trigger->setMaximumWidth(78);
    triggerRow->addWidget(trigger);
    connectionGrid->addLayout(triggerRow, 2, 1);
    groups->addWidget(connection, 2, 0);

    auto* protocol = named(new QGroupBox(hub), "groupBox_Protocol");
    protocol->setMaximumWidth(155);
    auto* protocolColumn = new QVBoxLayout(protocol);
    auto* legacy = named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Legacy");
    legacy->setChecked(true);
    protocolColumn->addWidget(legacy);
    protocolColumn->addWidget(named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Mixed"));
    groups->addWidget(protocol, 2, 1);

    auto* aux = named(new QGroupBox(hub), "groupBox_AuxSetup");
    auto* auxGrid = new QGridLayout(aux);
    const auto auxCombo = [&](const char* name, int items) {
        auto* box = combo(aux, name, items);
        box->setMinimumSize(138, 20);
        box->setMaximumSize(150, 20);
        return box;
    };
    auxGrid->addWidget(label(aux, "label_UARTMode"), 1, 0);
    auxGrid->addWidget(auxCombo("comboBox_UARTMode", 2), 1, 2);
    auto* auxNumRow = new QHBoxLayout();
    auto* auxNum = readOnly(aux, "lineEdit_PortAuxComNum", false);
    auxNum->setAlignment(Qt::AlignCenter);
    auxNum->setMaximumSize(55, 20);
    auxNumRow->addWidget(auxNum);
    auto* auxBaudButton = named(new QPushButton(aux), "pushButton_AuxBaudRate");
    auxBaudButton->setMaximumSize(80, 20);
    auxNumRow->addWidget(auxBaudButton);
    auxGrid->addLayout(auxNumRow, 1, 4);
    auxGrid->addWidget(label(aux, "label_AuxFunction"), 2, 0);
    auxGrid->addWidget(auxCombo("comboBox_AuxFunction", 2), 2, 2);
    auxGrid->addWidget(check(aux, "checkBox_8bitUp"), 2, 4);
    auxGrid->addWidget(label(aux, "label_UnitOpMode"), 4, 0);
    auxGrid->addWidget(auxCombo("comboBox_UnitOpMode", 3), 4, 2);
    auxGrid->addWidget(check(aux, "checkBox_8bitDown"), 4, 4);
    groups->addWidget(aux, 3, 0, 1, 2);
    grid->addLayout(groups, 8, 1);

    auto* bottom = new QHBoxLayout();
    const auto fileButton = [&](const char* name, const char* icon) {
        auto* b = named(new QToolButton(hub), name);
        b->setEnabled(false);
        b->setIcon(QIcon(QString::fromLatin1(icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bottom->addWidget(b);
    };
    fileButton("toolButton_LoadConfig", ":/icons/appbar.folder.open.png");
    fileButton("toolButton_SaveConfig", ":/icons/appbar.save.png");
    auto* progressLabel = label(hub, "label_ProgramStatus");
    progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(progressLabel);
    auto* progress = named(new QProgressBar(hub), "progressBar_ProgramStatus");
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setMaximumWidth(65);
    bottom->addWidget(progress);
    bottom->addWidget(applyButton(hub, "pushButton_ApplyChanges"));
    grid->addLayout(bottom, 9, 1);
    page->addWidget(hub);
    page->addStretch();
    m_tabs->addTab(m_tabHub, QString());
}

void DeviceZephalNavProps::buildIOTab()
{
    m_tabIO = named(new QWidget(), "tabIO");
    auto* page = new QVBoxLayout(m_tabIO);
    auto* frame = named(new QFrame(m_tabIO), "frame_NavPorts");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Plain);
    auto* frameColumn = new QVBoxLayout(frame);
    auto* auxPort = named(new QGroupBox(frame), "groupBox_AuxPort");
    auxPort->setMinimumSize(0, 63);
    auxPort->setMaximumHeight(68);
    auto* auxRow = new QHBoxLayout(auxPort);
    auxRow->addWidget(label(auxPort, "label_BaudRate"));
    auto* auxBaud = combo(auxPort, "comboBox_AuxBaudRate", 6);
    auxBaud->setMinimumSize(0, 23);
    auxBaud->setMaximumHeight(23);
    auxRow->addWidget(auxBaud);
    auxRow->addWidget(applyButton(auxPort, "pushButton_ApplyChanges_2"));
    frameColumn->addWidget(auxPort);
    page->addWidget(frame);

    auto* output = named(new QGroupBox(m_tabIO), "groupBox_OutputData");
    output->setMinimumSize(0, 100);
    auto* outputColumn = new QVBoxLayout(output);
    m_outputTable = named(new QTableWidget(4, 5, output), "tableWidget_DataOutput");
    m_outputTable->horizontalHeader()->setMinimumSectionSize(31);
    m_outputTable->horizontalHeader()->setStretchLastSection(true);
    m_outputTable->verticalHeader()->setMinimumSectionSize(22);
    m_outputTable->verticalHeader()->setDefaultSectionSize(24);
    m_outputTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outputTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outputTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    for (int c = 0; c < 5; ++c)
        m_outputTable->setHorizontalHeaderItem(c, new QTableWidgetItem());
    for (int c : {1, 3, 4})
        m_outputTable->setItem(0, c, new QTableWidgetItem());
    outputColumn->addWidget(m_outputTable);
    auto* buttons = named(new QWidget(output), "widget_OutputDataButtons");
    auto* buttonRow = new QHBoxLayout(buttons);
    for (const char* name : {"toolButton_DeleteRow", "toolButton_AddRow"}) {
        auto* b = named(new QToolButton(buttons), name);
        b->setMinimumSize(21, 19);
        buttonRow->addWidget(b);
    }
    buttonRow->addStretch();
    outputColumn->addWidget(buttons);
    page->addWidget(output);

    auto* configuration = named(new QGroupBox(m_tabIO), "groupBox_OutputConfiguration");
    configuration->setMinimumSize(0, 50);
    auto* configGrid = new QGridLayout(configuration);
    configGrid->addWidget(combo(configuration, "comboBox_Orientation", 2), 0, 1, 3, 1);
    configGrid->addWidget(label(configuration, "label_Orientation"), 1, 0);
    configGrid->addWidget(label(configuration, "label_Reference"), 3, 0);
    configGrid->addWidget(combo(configuration, "comboBox_Reference", 2), 3, 1);
    configGrid->addWidget(check(configuration, "checkBox_ForceRelative"), 3, 2);
    page->addWidget(configuration);

    auto* udp = named(new QGroupBox(m_tabIO), "groupBox_UDPSettings");
    udp->setMinimumSize(0, 40);
    auto* udpForm = new QFormLayout(udp);
    auto* udpFrame = named(new QFrame(udp), "frame_UDP");
    udpFrame->setFrameShape(QFrame::NoFrame);
    udpFrame->setFrameShadow(QFrame::Raised);
    auto* udpRow = new QHBoxLayout(udpFrame);
    udpRow->addWidget(label(udpFrame, "label_HostIP"));
    m_hostIp = named(new widgets::IpAddressWidget(udpFrame), "widget_HostIP");
    udpRow->addWidget(m_hostIp);
    udpRow->addWidget(label(udpFrame, "label_UDPPort"));
    auto* port = named(new QPlainTextEdit(udpFrame), "plainTextEdit_UDPPort");
    port->setLineWrapMode(QPlainTextEdit::NoWrap);
    port->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    port->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    port->setMaximumSize(42, 22);
    udpRow->addWidget(port);
    udpForm->setWidget(0, QFormLayout::SpanningRole, udpFrame);
    page->addWidget(udp);
    page->addStretch();
    m_tabs->addTab(m_tabIO, QString());
}

void DeviceZephalNavProps::buildDisplayTab()
{
    m_tabDisplay = named(new QWidget(), "tabDisplay");
    auto* grid = new QGridLayout(m_tabDisplay);
    const auto colour = [](QWidget* parent, const char* name) {
        auto* c = named(new widgets::ColourButton(parent), name);
        c->setMinimumSize(0, 20);
        return c;
    };
    auto* units = named(new QGroupBox(m_tabDisplay), "groupBox_NavUnits");
    auto* unitsForm = new QFormLayout(units);
    auto* trailPoints = named(new QSpinBox(units), "spinBox_TrailPoints");
    trailPoints->setRange(5, 100);
    trailPoints->setValue(30);
    trailPoints->setKeyboardTracking(false);
    trailPoints->setMaximumWidth(100);
    unitsForm->addRow(label(units, "label_TrailPoints"), trailPoints);
    unitsForm->addRow(label(units, "label_DisplayTrails"), check(units, "checkBox_DisplayTrails", true));
    unitsForm->addRow(label(units, "label_LinkTrail"), check(units, "checkBox_LinkTrail"));
    auto* unitId = combo(units, "comboBox_UnitID", 17);
    unitId->setMaximumWidth(100);
    unitsForm->addRow(label(units, "label_displayUnitID"), unitId);
    unitsForm->addRow(label(units, "label_subColour"), colour(units, "widget_SubColour"));
    unitsForm->addRow(label(units, "label_trailColour"), colour(units, "widget_TrailColour"));
    auto* focused = combo(units, "comboBox_FocusedUnitID", 0);
    focused->setMaximumWidth(100);
    unitsForm->addRow(label(units, "label_focusedUnitID"), focused);
    grid->addWidget(units, 0, 0);

    auto* table = named(new QGroupBox(m_tabDisplay), "groupBox_OverlayOptions");
    auto* tableGrid = new QGridLayout(table);
    tableGrid->addWidget(label(table, "label_UnitTableSize"), 0, 0);
    tableGrid->addWidget(combo(table, "comboBox_UnitTableSize", 2), 0, 1);
    const char* shows[][2] = {{"label_UnitTableLocations", "checkBox_ShowUnitTableLocations"},
                              {"label_UnitTableRanges", "checkBox_ShowUnitTableRanges"},
                              {"label_UnitTableBearings", "checkBox_ShowUnitTableBearings"},
                              {"label_UnitTableDepths", "checkBox_ShowUnitTableDepths"}};
    for (int i = 0; i < 4; ++i) {
        tableGrid->addWidget(label(table, shows[i][0]), i + 1, 0);
        tableGrid->addWidget(check(table, shows[i][1]), i + 1, 1);
    }
    auto* column = new QVBoxLayout();
    column->addWidget(table);
    column->addStretch();
    grid->addLayout(column, 0, 1);

    auto* platform = named(new QGroupBox(m_tabDisplay), "groupBox_PlatformOptions");
    auto* platformForm = new QFormLayout(platform);
    platformForm->addRow(label(platform, "label_PlaformOverlayOn"), check(platform, "checkBox_PlatformOverlayOn"));
    platformForm->addRow(label(platform, "label_PlatformColour"), colour(platform, "widget_PlatformColour"));
    grid->addWidget(platform, 1, 0);

    auto* gridOptions = named(new QGroupBox(m_tabDisplay), "groupBox_GridOptions");
    auto* gridForm = new QFormLayout(gridOptions);
    gridForm->addRow(label(gridOptions, "label_GridLinesOn"), check(gridOptions, "checkBox_GridLinesOn"));
    auto* lines = named(new QSpinBox(gridOptions), "spinBox_GridLines");
    lines->setRange(3, 11);
    lines->setSingleStep(2);
    lines->setValue(5);
    lines->setKeyboardTracking(false);
    lines->setMaximumWidth(100);
    gridForm->addRow(label(gridOptions, "label_NumGridLines"), lines);
    gridForm->addRow(label(gridOptions, "label_GridLinesColour"), colour(gridOptions, "widget_GridLinesColour"));
    gridForm->addRow(label(gridOptions, "label_showGridScale"), check(gridOptions, "checkBox_ShowGridScale", true));
    gridForm->addRow(label(gridOptions, "label_ScaleColour"), colour(gridOptions, "widget_ScaleColour"));
    grid->addWidget(gridOptions, 2, 0);
    grid->setRowStretch(3, 1);
    m_tabs->addTab(m_tabDisplay, QString());
}

void DeviceZephalNavProps::buildDiagnosticsTab()
{
    m_tabDiagnostics = named(new QWidget(), "tabDiagnostics");
    auto* page = new QVBoxLayout(m_tabDiagnostics);
    auto* info = named(new QGroupBox(m_tabDiagnostics), "groupBox_Info");
    info->setMinimumSize(0, 88);
    info->setMaximumHeight(88);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->addWidget(label(info, "label_SerialNumber"), 1, 0);
    auto* serialRow = new QHBoxLayout();
    auto* serial = named(new QLineEdit(info), "lineEdit_SerialNumber");
    serial->setEnabled(false);
    serial->setMinimumWidth(60);
    serial->setMaximumHeight(18);
    serialRow->addWidget(serial);
    auto* apply5 = named(new QPushButton(info), "pushButton_ApplyChanges_5");
    apply5->setEnabled(false);
    apply5->setMinimumWidth(80);
    apply5->setMaximumWidth(80);
    serialRow->addWidget(apply5);
    infoGrid->addLayout(serialRow, 1, 2);
    const auto fpgaLine = [&](const char* name) {
        auto* e = readOnly(info, name, true);
        e->setMinimumWidth(220);
        e->setMaximumSize(220, 18);
        return e;
    };
    infoGrid->addWidget(fpgaLine("lineEdit_Fpga"), 1, 5);
    infoGrid->addWidget(label(info, "label_RunningTime"), 3, 0);
    auto* runTime = named(new QLineEdit(info), "lineEdit_RunTime");
    runTime->setEnabled(false);
    runTime->setMinimumWidth(60);
    runTime->setMaximumHeight(18);
    infoGrid->addWidget(runTime, 3, 2);
    infoGrid->addWidget(fpgaLine("lineEdit_DFpga"), 3, 5);
    page->addWidget(info);

    auto* input = named(new QGroupBox(m_tabDiagnostics), "groupBox_DiagInput");
    input->setMinimumSize(0, 200);
    input->setMaximumHeight(200);
    auto* inputColumn = new QVBoxLayout(input);
    auto* raw = named(new QPlainTextEdit(input), "plainTextEdit_RawData");
    raw->setReadOnly(true);
    raw->setMaximumBlockCount(kRawLines);
    inputColumn->addWidget(raw);
    auto* rawRow = new QHBoxLayout();
    for (const char* name : {"disableHeadingDiagCheckBox", "PlotMagCheckBox", "pauseDisplayCheckBox"}) {
        auto* box = check(input, name);
        box->setLayoutDirection(Qt::RightToLeft);
        rawRow->addWidget(box);
    }
    auto* clear = named(new QPushButton(input), "clearButton");
    clear->setMaximumWidth(80);
    rawRow->addWidget(clear);
    inputColumn->addLayout(rawRow);
    page->addWidget(input);

    auto* alerts = named(new QGroupBox(m_tabDiagnostics), "groupBox_Alerts");
    alerts->setMinimumSize(0, 200);
    auto* alertsColumn = new QVBoxLayout(alerts);
    m_alerts = named(new DeviceAlertsWidget(alerts), "widget_DeviceAlerts");
    alertsColumn->addWidget(m_alerts);
    page->addWidget(alerts);

    auto* inertial = named(new QGroupBox(m_tabDiagnostics), "groupBox_AHRSInertialData");
    inertial->setMinimumSize(0, 200);
    auto* inertialColumn = new QVBoxLayout(inertial);
    m_graph = named(new opengl::GLWidget(inertial), "openGLWidget_Graph");
    m_graph->setMinimumSize(0, 170);
    inertialColumn->addWidget(m_graph);
    auto* span = combo(m_graph, "comboBox", 5);
    span->setGeometry(30, 1, 55, 18);
    span->setMinimumSize(55, 0);
    span->setMaximumHeight(18);
    auto* time = label(m_graph, "label");
    time->setGeometry(4, 2, 31, 16);
    QPalette palette = time->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(255, 255, 255));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(255, 255, 255));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    time->setPalette(palette);
    auto* exportButton = named(new QPushButton(m_graph), "pushButton_ExportAHRS");
    exportButton->setGeometry(90, 0, 51, 20);
    exportButton->setMinimumSize(0, 20);
    exportButton->setMaximumHeight(20);
    page->addWidget(inertial);
    page->addStretch();
    m_tabs->addTab(m_tabDiagnostics, QString());
}

void DeviceZephalNavProps::retranslate()
{
    setWindowTitle(tr("Form"));
    const std::pair<QWidget*, const char*> tabs[] = {{m_tabGeneral, "General"}, {m_tabConfiguration, "Configuration"},
                                                     {m_tabHub, "Hub"},         {m_tabIO, "IO"},
                                                     {m_tabDisplay, "Display"}, {m_tabDiagnostics, "Diagnostics"}};
    for (const auto& [page, title] : tabs)
        m_tabs->setTabText(m_tabs->indexOf(page), tr(title));
    retranslateAhrs();
    retranslateEngineering();
    retranslateMfm();
    const auto text = [this](const char* name, const char* t) {
        QObject* o = findChild<QObject*>(QString::fromLatin1(name));
        if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(tr(t));
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(tr(t));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(tr(t));
        else if (auto* e = qobject_cast<QLineEdit*>(o))
            e->setText(tr(t));
    };
    const auto items = [this](const char* name, std::initializer_list<const char*> texts) {
        auto* box = findChild<QComboBox*>(QString::fromLatin1(name));
        int i = 0;
        for (const char* t : texts)
            box->setItemText(i++, tr(t));
    };
    // General.
    text("groupBox_ZephalNav", "ZephalNav");
    text("label_DevNode", "Device Node");
    text("lineEdit_DeviceNode", "");
    text("label_Status", "Status");
    text("lineEdit_Status", "Offline");
    text("label_FirmwareVersionHub", "Firmware Version");
    text("lineEdit_FirmwareVersionHub", "");
    text("pushButton_UpdateFirmware", "Update...");
    text("groupBox_Attitude", "Attitude Sensor");
    text("label_DevNode_2", "Device Node");
    text("lineEdit_DeviceNode_2", "");
    text("label_Status_2", "Status");
    text("lineEdit_Status_2", "Offline");
    text("label_FirmwareVersionAtt", "Firmware Version");
    text("lineEdit_FirmwareVersionAtt", "");
    text("pushButton_UpdateFirmware_2", "Update...");
    text("label_AttSerialNumber", "Serial Number");
    text("lineEdit_AttSerialNumber", "");
    text("pushButton_ApplyChanges_4", "Apply");
    text("checkBox_UseGyros", "Use Gyros");
    text("groupBox_HubConnectionPorts", "Hub Connection Ports");
    text("label_AttitudeSensor", "Attitude Sensor");
    text("wayholdELabel", "Wayhold E");
    text("checkBox_AttitudeSensorEn", "Enable");
    text("label_USBL", "USBL Receivers");
    text("wayholdHSLabel", "Wayhold HS");
    text("checkBox_USBLReceiversEn", "Enable");
    text("groupBox_USBLSources", "USBL Sources");
    text("label_UseHeading", "Heading Source");
    items("comboBox_UseHeading", {"Internal"});
    text("label_UseAttitude", "Attitude Source");
    items("comboBox_UseAttitude", {"Internal"});
    text("label_UseGPS", "GPS Source");
    items("comboBox_UseGPS", {"Default"});
    // Configuration.
    text("groupBox_USBLSelection", "USBL Selection   (R=Responder / T=Transponder)");
    for (int unit = 0; unit <= 16; ++unit)
        m_unitBoxes[static_cast<std::size_t>(unit)]->setText(unit == 0 ? tr("R0") : tr("T%1").arg(unit));
    text("pushButton_SelectAll", "Select All");
    text("pushButton_SelectNone", "Select None");
    text("checkBox_playPingSounds", "Enable Ping Sounds");
    text("groupBox_USBLSolution", "USBL Solution");
    text("label_PositionFilter", "Position Filter On");
    text("label_UseVOS", "Speed Of Sound");
    items("comboBox_UseFixed", {"Use Environmental Settings", "Use Fixed Value"});
    ui<QDoubleSpinBox>("doubleSpinBox_FixedVOS")->setSuffix(tr("m/s"));
    text("label_PPIAutoAdjustRange", "Auto-adjust range");
    text("groupBox_USBLReference", "USBL Reference");
    text("label_Platform", "Platform");
    items("comboBox_PlatformType", {"Mobile (GPS)", "Fixed"});
    text("label_FixedCoord", "Fixed Coordinates");
    text("label_Lat", "Lat");
    text("lineEdit_Lat", "0");
    items("comboBox_NS", {"N", "S"});
    text("label_Lon", "Lon");
    text("lineEdit_Lon", "0");
    items("comboBox_EW", {"E", "W"});
    text("label_FixedCoord_EN", "Fixed Coordinates");
    text("label_Easting", "Easting");
    text("label_Northing", "Northing");
    text("label_MGRSZone", "Zone");
    text("lineEdit_MGRSZone", "30V");
    text("pushButton_SetFixedCoord", "Set From Chart Marker");
    text("label_DatumOffsets", "Transducer Offsets");
    text("label_XOffset", "X");
    text("label_YOffset", "Y");
    text("label_ZOffset", "Z");
    text("label_ROffset", "R");
    for (const char* box : {"doubleSpinBox_XOffset", "doubleSpinBox_YOffset", "doubleSpinBox_ZOffset"})
        ui<QDoubleSpinBox>(box)->setSuffix(tr("m"));
    ui<QDoubleSpinBox>("doubleSpinBox_ROffset")->setSuffix(QString::fromUtf8("\u00b0"));
    text("toolButton_TransducerOffsets", "...");
    ui<QToolButton>("toolButton_TransducerOffsets")
        ->setToolTip(tr(
            "<html><head/><body><p>If the USBL Dunking Transducer is not located at the same point as the GPS receiver, "
            "the <b>X</b> and <b>Y</b> offset distance should be entered here.</p><p>For more accurate depth readings "
            "the depth below the water line should be entered as the <b>Z</b> offset.</p><p>If the forward marking on "
            "the USBL Dunking Transducer is not in the fwd. direction of the vessel then the <b>R</b> offset can be "
            "entered to compensate.</p><p><b>Sign</b> conventions are:</p><p><b>X</b> axis +ve Stb. <i>(right)</i> -ve "
            "Port <i>(left)</i></p><p><b>Y</b> axis +ve Fwd. <i>(front)</i> -ve Aft <i>(back)</i></p><p><b>Z</b> axis "
            "+ve Up -ve Down</p><p><b>R</b> rotation +ve Clockwise 0 to 360 \u00b0 <i>(around the vertical \u2018Z\u2019 "
            "axis)</i></p><p><u>Note:</u> All offset values should be from the position of the GPS receiver. The user "
            "should imagine they are standing on the GPS receiver looking forward and calculate the X and Y Transducer "
            "position offset <i>(right/left, fwd/aft)</i> from that viewpoint.</p></body></html>"));
    text("groupBox_AttitudeSensor", "Attitude Sensor");
    text("label_MagFilterPeriod", "Filter Period");
    items("comboBox_MagFilterPeriod", {"Off", "1 second", "2 seconds", "3 seconds"});
    // Hub.
    text("groupBox_HubSettings", "Wayhold Settings");
    text("label_PortAMode", "Port A Mode");
    items("comboBox_PortAMode", {"RS232", "RS485"});
    text("label_PortBMode", "Port B Mode");
    items("comboBox_PortBMode", {"RS232", "RS485", "RS422"});
    text("label_PortCMode", "Port C Mode");
    items("comboBox_PortCMode", {"RS232", "RS485", "ARCNET"});
    text("label_PortDMode", "Port D Mode");
    items("comboBox_PortDMode", {"RS232", "RS485", "ARCNET"});
    for (const char* number : {"lineEdit_PortAComNum", "lineEdit_PortBComNum", "lineEdit_PortCComNum",
                               "lineEdit_PortDComNum", "lineEdit_PortAuxComNum"})
        text(number, "");
    text("groupBox_Controls", "Controls");
    text("label_ControlBrightness", "Led Brightness");
    for (int i = 0; i < 15; ++i)
        ui<QComboBox>("comboBox_ControlBrightness")->setItemText(i, QString::number(i + 1));
    text("label_PanelLedsOn", "Panel Leds On");
    text("label_ArcNetBaud", "ArcNet Baud");
    items("comboBox_ArcNetBaud", {"312", "156", "78"});
    text("label_ArcNetMode", "ArcNet Mode");
    text("radioButton_NormalAnalog", "Normal Analog");
    text("radioButton_TTL", "TTL");
    text("groupBox_Transmit", "Transmit");
    text("label_HasTransmit", "Has Transmit");
    text("label_BitRate", "Bit Rate");
    items("comboBox_BitRate", {"40 Bps", "100 Bps"});
    text("label_DutyCycle", "Duty Cycle");
    text("groupBox_Connection", "Responder Connection");
    text("radioButton_RespSonAuxB", "Sonar Aux Port B");
    text("radioButton_RespDirPortB", "Direct Port B");
    text("radioButton_RespSonAuxD", "Sonar Aux Port D");
    text("radioButton_RespDirPortD", "Direct Port D");
    text("radioButton_RespDirNone", "None");
    text("label_PortTrigger", "Port Trigger");
    items("comboBox_PortTrigger", {"Serial Char", "Pulse"});
    text("groupBox_Protocol", "Acoustic Protocol");
    text("radioButton_AcousticProtocol_Legacy", "Legacy (USBL or Data)");
    text("radioButton_AcousticProtocol_Mixed", "Mixed (USBL + Data)");
    text("groupBox_AuxSetup", "Aux Setup");
    text("label_UARTMode", "UART Mode");
    items("comboBox_UARTMode", {"RAT", "AUX-USB"});
    text("pushButton_AuxBaudRate", "Baud Rate");
    text("label_AuxFunction", "Aux Function");
    items("comboBox_AuxFunction", {"None", "Data Transfer"});
    text("checkBox_8bitUp", "8-bit Up Address");
    text("label_UnitOpMode", "Unit Operating Mode");
    items("comboBox_UnitOpMode", {"Marlock100 Hub", "Surface Modem", "Subsea Modem"});
    text("checkBox_8bitDown", "8-bit Down Address");
    text("toolButton_LoadConfig", "Load Config");
    text("toolButton_SaveConfig", "Save Config");
    text("label_ProgramStatus", "Progress");
    text("pushButton_ApplyChanges", "Apply");
    // IO.
    text("groupBox_AuxPort", "Aux Port");
    text("label_BaudRate", "Baud Rate");
    items("comboBox_AuxBaudRate", {"4800", "9600", "19200", "38400", "57600", "115200"});
    text("pushButton_ApplyChanges_2", "Apply");
    text("groupBox_OutputData", "Output Data");
    const bool sorting = m_outputTable->isSortingEnabled();
    m_outputTable->setSortingEnabled(false);
    const char* headers[] = {"Port", "Baud", "Mode", "Format", "Enabled"};
    for (int c = 0; c < 5; ++c)
        m_outputTable->horizontalHeaderItem(c)->setText(tr(headers[c]));
    m_outputTable->setSortingEnabled(sorting);
    text("toolButton_DeleteRow", "-");
    text("toolButton_AddRow", "+");
    text("groupBox_OutputConfiguration", "Output Configuration");
    items("comboBox_Orientation", {"Heading Up", "North Up"});
    text("label_Orientation", "Orientation");
    text("label_Reference", "Reference");
    items("comboBox_Reference", {"Transducer Relative", "Ship Relative"});
    text("checkBox_ForceRelative", "Force Relative");
    text("groupBox_UDPSettings", "UDP Output Settings (offline)");
    text("label_HostIP", "Hostname");
    text("label_UDPPort", "Port");
    ui<QPlainTextEdit>("plainTextEdit_UDPPort")->setPlainText(tr("52905"));
    // Display.
    text("groupBox_NavUnits", "Sub Options");
    text("label_TrailPoints", "Number of Trail Points");
    text("label_DisplayTrails", "Show Trails");
    text("label_LinkTrail", "Show Trail Links");
    text("label_displayUnitID", "Unit ID");
    for (int unit = 0; unit <= 16; ++unit)
        ui<QComboBox>("comboBox_UnitID")->setItemText(unit, QString::fromStdString(devset::zephalNavUnitName(unit)));
    text("label_subColour", "Sub Colour");
    text("label_trailColour", "Trail Colour");
    text("label_focusedUnitID", "Focused Unit ID");
    text("groupBox_OverlayOptions", "Unit Table Options");
    text("label_UnitTableSize", "Size");
    items("comboBox_UnitTableSize", {"Small", "Large"});
    text("label_UnitTableLocations", "Show Locations");
    text("label_UnitTableRanges", "Show Ranges");
    text("label_UnitTableBearings", "Show Bearings");
    text("label_UnitTableDepths", "Show Depths");
    text("groupBox_PlatformOptions", "Platform Options");
    text("label_PlaformOverlayOn", "Show Platform Overlay");
    text("label_PlatformColour", "Platform Colour");
    text("groupBox_GridOptions", "Grid Options");
    text("label_GridLinesOn", "Show Grid Lines");
    text("label_NumGridLines", "Number of Grid Lines");
    text("label_GridLinesColour", "Grid Lines Colour");
    text("label_showGridScale", "Show Scale");
    text("label_ScaleColour", "Scale Colour");
    // Diagnostics.
    text("groupBox_Info", "Info");
    text("label_SerialNumber", "Serial No.");
    text("pushButton_ApplyChanges_5", "Apply");
    text("label_RunningTime", "Run Time");
    text("groupBox_DiagInput", "Input Data");
    text("disableHeadingDiagCheckBox", "Disable Heading diagnostics");
    text("PlotMagCheckBox", "Plot Mag Data");
    text("pauseDisplayCheckBox", "Pause");
    text("clearButton", "Clear");
    text("groupBox_Alerts", "Alerts");
    text("groupBox_AHRSInertialData", "Magnetic Data  (XYZ = RGB, Norm = White)");
    items("comboBox", {"1min", "5min", "10min", "15min", "20min"});
    text("label", "Time");
    text("pushButton_ExportAHRS", "Export");
}

void DeviceZephalNavProps::connectUnitBoxes()
{
    for (int unit = 0; unit <= 16; ++unit)
        connect(m_unitBoxes[static_cast<std::size_t>(unit)], &QCheckBox::clicked, this,
                [this, unit](bool checked) { unitClicked(unit, checked); });
}

// ---- Status and versions.

void DeviceZephalNavProps::OnNavStatusChanged()
{
    const bool online = m_device->getStatus().isAlive();
    auto* node = ui<QLineEdit>("lineEdit_DeviceNode");
    auto* node2 = ui<QLineEdit>("lineEdit_DeviceNode_2");
    node->setEnabled(!online);
    node2->setEnabled(!online);
    if (online) {
        node->setText(QString::number(positioning::kHubNode));
        if (m_device->attitudeVersionReceived()) {
            node2->setText(QString::number(m_device->attitudeVersion().node()));
            ui<QLineEdit>("lineEdit_Status_2")->setText(tr("Online"));
        }
        ui<QLineEdit>("lineEdit_Status")->setText(tr("Online"));
        if (!ui<QGroupBox>("groupBox_HubSettings")->isEnabled() && m_device->wayholdConfigReceived()) {
            setWayholdUserConfig();
            showHubVersionInfo();
        }
    } else {
        node->clear();
        node2->clear();
        ui<QLineEdit>("lineEdit_Status")->setText(tr("Offline"));
        ui<QLineEdit>("lineEdit_Status_2")->setText(tr("Offline"));
        ui<QToolButton>("toolButton_LoadConfig")->setEnabled(false);
        ui<QToolButton>("toolButton_SaveConfig")->setEnabled(false);
    }
    const bool hubUpdate = m_device->hubFirmware().isUpdateNeeded();
    const bool attUpdate = m_device->attitudeFirmware().isUpdateNeeded();
    const bool engineering = app::getEngineeringMode();
    for (const auto& [button, needed] : {std::make_pair("pushButton_UpdateFirmware", hubUpdate),
                                         std::make_pair("pushButton_UpdateFirmware_2", attUpdate)}) {
        auto* b = ui<QPushButton>(button);
        if (needed)
            b->setIcon(QIcon(QString::fromLatin1(kWarningIcon)));
        else if (!b->icon().isNull())
            b->setIcon(QIcon());
        b->setVisible(needed || engineering);
    }
    m_tabs->setTabIcon(m_tabs->indexOf(m_tabGeneral),
                       hubUpdate || attUpdate ? QIcon(QString::fromLatin1(kWarningIcon)) : QIcon());
}

void DeviceZephalNavProps::setNavVersionInfo()
{
    showHubVersionInfo();
    showAttitudeSensorVersion();
}

void DeviceZephalNavProps::setWayholdUserConfig()
{
    m_pendingHub = m_device->wayholdConfig();
    showHubVersionInfo();
    applyHubVisibility(false);
    refreshEngineeringTables();
}

void DeviceZephalNavProps::setNavPipitSenBBUserMsg(const positioning::NavPipitSenBBUserMsg*)
{
    showAttitudeSensorSerial();
    ui<QPushButton>("pushButton_UpdateFirmware_2")->show();
    ui<QGroupBox>("groupBox_AttitudeSensor")->setEnabled(false);
}

void DeviceZephalNavProps::showHubVersionInfo()
{
    if (!m_device->hubVersionReceived() || !m_device->wayholdConfigReceived())
        return;
    const Hub& g = m_device->wayholdConfig();
    const positioning::VersionMsg& version = m_device->hubVersion();
    if (m_device->fpgaVersionReceived()) {
        const auto& f = m_device->fpgaVersion().bytes;
        const std::uint8_t id = f[8];
        const std::uint8_t fpgaVersion = f[17];
        std::uint32_t userCode = 0;
        std::memcpy(&userCode, f.data() + 18, sizeof(userCode));
        if (version.node() == 'Z')
            ui<QLineEdit>("lineEdit_FirmwareVersionHub")
                ->setText(QStringLiteral("S%1 F%2[%3] D%4[%5]")
                              .arg(version.major())
                              .arg(fpgaVersion)
                              .arg(id)
                              .arg(positioning::hexNoLeadingZeros(g.bytes[64]))
                              .arg(g.bytes[55]));
        app::setTextNoSignals(ui<QLineEdit>("lineEdit_Fpga"), QStringLiteral("Fpga OK, UC=%1 ID=[%2:%3]")
                                                                   .arg(positioning::hex8(userCode))
                                                                   .arg(id)
                                                                   .arg(positioning::hexNoLeadingZeros(fpgaVersion)));
        std::uint32_t dUserCode = 0;
        std::memcpy(&dUserCode, g.bytes.data() + 65, sizeof(dUserCode));
        app::setTextNoSignals(ui<QLineEdit>("lineEdit_DFpga"), QStringLiteral("DFpga OK, UC=%1 ID=[%2:%3]")
                                                                    .arg(positioning::hex8(dUserCode))
                                                                    .arg(g.bytes[55])
                                                                    .arg(positioning::hexNoLeadingZeros(g.bytes[64])));
    } else if (version.major() == 0) {
        ui<QLineEdit>("lineEdit_FirmwareVersionHub")->setText(QStringLiteral("S0"));
    }
    const bool model200 = g.hubModel() == 0x30;
    const QString title = model200 ? QStringLiteral("ZephalNav 200") : QStringLiteral("ZephalNav");
    ui<QGroupBox>("groupBox_ZephalNav")->setTitle(title);
    m_device->setLabel(title);
    ui<QToolButton>("toolButton_LoadConfig")->setEnabled(true);
    ui<QToolButton>("toolButton_SaveConfig")->setEnabled(true);
}

void DeviceZephalNavProps::showAttitudeSensorVersion()
{
    if (!m_device->getStatus().isAlive() || !m_device->attitudeVersionReceived())
        return;
    const positioning::VersionMsg& version = m_device->attitudeVersion();
    const char letter = static_cast<char>(version.node());
    if (letter == 'K') {
        ui<QLineEdit>("lineEdit_FirmwareVersionAtt")->setText(QStringLiteral("S%1").arg(version.major()));
        ui<QPushButton>("pushButton_ApplyChanges_4")->setVisible(app::getEngineeringMode());
    } else if (letter == 'L') {
        const positioning::NavAHRSUserCfg& ahrs = m_device->ahrsConfig();
        ui<QLineEdit>("lineEdit_FirmwareVersionAtt")
            ->setText(QStringLiteral("%1.%2.%3 (b%4 rev%5)")
                          .arg(ahrs.fwMajor)
                          .arg(ahrs.fwMinor)
                          .arg(ahrs.fwPatch)
                          .arg(ahrs.fwBuild)
                          .arg(ahrs.fwRevision));
        ui<QPushButton>("pushButton_ApplyChanges_4")->hide();
    }
}

void DeviceZephalNavProps::showAttitudeSensorSerial()
{
    if (!m_device->pipitConfigReceived())
        return;
    const auto serial = static_cast<std::uint32_t>(m_device->pipitConfig().serialNumber());
    auto* edit = ui<QLineEdit>("lineEdit_AttSerialNumber");
    app::setTextNoSignals(edit, positioning::attitudeSerialText(serial));
    const bool engineering = app::getEngineeringMode();
    ui<QLabel>("label_AttSerialNumber")->setEnabled(engineering);
    edit->setEnabled(engineering);
    edit->setReadOnly(!engineering);
    ui<QPushButton>("pushButton_ApplyChanges_4")->setVisible(engineering);
}

void DeviceZephalNavProps::onProcessNavProgStatusMsg(const positioning::ProgrammingStatus* status)
{
    if (!status)
        return;
    auto* bar = ui<QProgressBar>("progressBar_ProgramStatus");
    auto* text = ui<QLabel>("label_ProgramStatus");
    bar->setValue(static_cast<int>(status->percent));
    switch (status->state) {
    case 1: text->setText(tr("Programming...")); break;
    case 2:
        text->setText(tr("Success"));
        bar->setValue(0);
        break;
    case 3: text->setText(tr("Failed!")); break;
    case 4: text->setText(tr("Rebooting...")); break;
    case 5: text->setText(tr("Erasing...")); break;
    default: break;
    }
}

void DeviceZephalNavProps::onDisplayDiagnosticsString(QString text)
{
    if (ui<QCheckBox>("pauseDisplayCheckBox")->isChecked())
        return;
    ui<QPlainTextEdit>("plainTextEdit_RawData")
        ->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + ' ' + text.simplified());
}

// ---- Sources.

void DeviceZephalNavProps::fillSources()
{
    const bool passive = m_device->isPassive();
    ui<QGroupBox>("groupBox_HubConnectionPorts")->setEnabled(!passive);
    ui<QGroupBox>("groupBox_USBLSources")->setEnabled(!passive);
    for (const char* name : {"checkBox_AttitudeSensorEn", "checkBox_USBLReceiversEn"})
        ui<QCheckBox>(name)->setEnabled(false);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_AttitudeSensorEn"), m_device->settings().attitudeEnabled);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_USBLReceiversEn"), m_device->settings().usblEnabled);
    rebuildSourceLists();
    selectStoredSources();
    showHubVersionInfo();
    showAttitudeSensorVersion();
    showAttitudeSensorSerial();
}

void DeviceZephalNavProps::rebuildSourceLists()
{
    QStringList gps{"None", "Default"}, attitude{"Internal"}, heading{"None", "Internal"};
    QStringList headingCompasses;
    for (const DeviceBasePtr& device : m_device->listedDevices()) {
        if (!device || device.get() == m_device.get())
            continue;
        const QString name = device->displayName(true);
        const bool compass = name.contains(QLatin1String("Compass")) || name.contains(QLatin1String("KA200/500 + AHRS"));
        if (name.contains(QLatin1String("GPS"))) {
            gps << name;
            heading << name;
        }
        if (compass) {
            attitude << name;
            headingCompasses << name;
        }
    }
    heading << headingCompasses;
    const auto fill = [](QComboBox* box, const QStringList& items) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(items);
    };
    fill(ui<QComboBox>("comboBox_UseGPS"), gps);
    fill(ui<QComboBox>("comboBox_UseAttitude"), attitude);
    fill(ui<QComboBox>("comboBox_UseHeading"), heading);
}

void DeviceZephalNavProps::selectStoredSources()
{
    const auto& s = m_device->settings();
    const auto prefixed = [](const std::string& name) {
        const bool bare = name == "None" || name == "Internal" || name == "Compass" || name.rfind("Compass (", 0) == 0;
        return bare ? name : "Compass - " + name;
    };
    const auto ahrs = [](const std::string& name) {
        return name.empty() ? std::string("KA200/500 + AHRS") : "KA200/500 + AHRS - " + name;
    };
    auto* attitude = ui<QComboBox>("comboBox_UseAttitude");
    const int found = attitude->findText(QString::fromStdString(prefixed(s.attitudeSource)));
    app::setCurrentIndexNoSignals(attitude, found);
    if (attitude->currentIndex() <= 0 && s.attitudeSource != "None") {
        const int a = attitude->findText(QString::fromStdString(ahrs(s.attitudeSource)));
        if (a >= 0)
            app::setCurrentIndexNoSignals(attitude, a);
        else if (attitude->currentIndex() < 0)
            app::setCurrentIndexNoSignals(attitude, 0);
    }
    auto* heading = ui<QComboBox>("comboBox_UseHeading");
    if (!selectSourceInCombo(heading, prefixed(s.headingSource)) &&
        !selectSourceInCombo(heading, s.headingSource.empty() ? std::string("GPS") : "GPS - " + s.headingSource))
        selectSourceInCombo(heading, ahrs(s.headingSource));
    auto* gps = ui<QComboBox>("comboBox_UseGPS");
    const std::string g = s.gpsSource;
    const std::string entry = g == "None" || g == "Default" || g == "GPS" ? g : "GPS - " + g;
    const int gi = gps->findText(QString::fromStdString(entry));
    if (gi >= 0)
        app::setCurrentIndexNoSignals(gps, gi);
}

void DeviceZephalNavProps::onDeviceLabelChanged()
{
    const int gps = ui<QComboBox>("comboBox_UseGPS")->currentIndex();
    const int attitude = ui<QComboBox>("comboBox_UseAttitude")->currentIndex();
    const int heading = ui<QComboBox>("comboBox_UseHeading")->currentIndex();
    rebuildSourceLists();
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UseGPS"), gps);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UseAttitude"), attitude);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UseHeading"), heading);
}

void DeviceZephalNavProps::on_comboBox_UseHeading_currentIndexChanged(const QString& text)
{
    std::string name;
    if (text == QLatin1String("None") || text == QLatin1String("Internal"))
        name = text.toStdString();
    else if (text == QLatin1String("GPS"))
        name.clear();
    else
        name = sourceName(*m_device, text).toStdString();
    m_device->onSetHeadingSource(name);
}

void DeviceZephalNavProps::on_comboBox_UseAttitude_currentIndexChanged(const QString& text)
{
    m_device->onSetAttitudeSource(text == QLatin1String("Internal") ? text.toStdString()
                                                                    : sourceName(*m_device, text).toStdString());
}

void DeviceZephalNavProps::on_comboBox_UseGPS_currentIndexChanged(const QString& text)
{
    m_device->onSetGpsSource(text == QLatin1String("None") ? text.toStdString()
                                                          : sourceName(*m_device, text).toStdString());
}

void DeviceZephalNavProps::on_lineEdit_AttSerialNumber_textChanged(const QString& text)
{
    const QString current = QString::number(m_device->pipitConfig().serialNumber());
    auto* apply = ui<QPushButton>("pushButton_ApplyChanges_4");
    const bool changed = text != current;
    apply->setEnabled(changed);
    apply->setStyleSheet(changed ? QString::fromLatin1(kApplyStyle) : QString());
}

void DeviceZephalNavProps::on_pushButton_ApplyChanges_4_clicked()
{
    auto* apply = ui<QPushButton>("pushButton_ApplyChanges_4");
    apply->setEnabled(false);
    apply->setStyleSheet(QString());
    auto* edit = ui<QLineEdit>("lineEdit_AttSerialNumber");
    // Only the form the panel shows large serials in is taken, digit for digit:
    // any other text is refused rather than read as some other number.
    const std::optional<std::uint32_t> serial = positioning::attitudeSerialFromText(edit->text());
    if (!serial) {
        const auto current = static_cast<std::uint32_t>(m_device->pipitConfig().serialNumber());
        app::setTextNoSignals(edit, positioning::attitudeSerialText(current));
        return;
    }
    if (!confirmChanges())
        return;
    positioning::PipitSenUserCfg config = m_device->pipitConfig();
    positioning::putAt(config.bytes.data(), 52, static_cast<std::int32_t>(*serial));
    m_device->onSetNavPipitSenUserConfig(config);
}

// ---- Configuration.

void DeviceZephalNavProps::refreshSettings()
{
    const auto& s = m_device->settings();
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_playPingSounds"), s.playPingSounds);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_MagFilterPeriod"), static_cast<int>(s.magFilterPeriod));
    updateUnitsSelected();
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PlatformType"), s.isFixed ? 1 : 0);
    enableFixedControls(s.isFixed);
    refreshOffsets();
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_FilterOn"), s.positionFilterOn);
    refreshSosList();
    refreshSosValue();
    const bool passive = m_device->isPassive();
    ui<QGroupBox>("groupBox_USBLSelection")->setEnabled(!passive);
    ui<QGroupBox>("groupBox_USBLSolution")->setEnabled(!passive);
    refreshGridPosition();
}

void DeviceZephalNavProps::updateUnitsSelected()
{
    for (QCheckBox* box : m_unitBoxes)
        app::setCheckedNoSignals(box, false);
    for (std::uint16_t unit : m_device->settings().unitIds)
        if (unit <= 16 && !m_unitBoxes[unit]->isChecked())
            app::setCheckedNoSignals(m_unitBoxes[unit], true);
}

void DeviceZephalNavProps::unitClicked(int unit, bool checked)
{
    m_device->onUnitCheckBoxToggled(static_cast<ushort>(unit), checked);
}

void DeviceZephalNavProps::on_pushButton_SelectNone_clicked()
{
    for (QCheckBox* box : m_unitBoxes)
        app::setCheckedNoSignals(box, false);
    m_device->onClearUnitsSelected();
}

void DeviceZephalNavProps::on_checkBox_playPingSounds_toggled(bool checked) { m_device->onSetPlayPingSounds(checked); }
void DeviceZephalNavProps::on_checkBox_FilterOn_toggled(bool checked) { m_device->onSetPositionFilterOn(checked); }

void DeviceZephalNavProps::on_comboBox_MagFilterPeriod_currentIndexChanged(int index)
{
    m_device->onMagFilterPeriodChanged(static_cast<uint>(std::max(0, index)));
}

void DeviceZephalNavProps::refreshSosList()
{
    auto* box = ui<QComboBox>("comboBox_UseFixed");
    const QSignalBlocker block(box);
    box->clear();
    box->addItems({tr("Use Environmental Settings"), tr("Use Fixed Value")});
    for (const DeviceBasePtr& device : m_device->listedDevices()) {
        if (!device)
            continue;
        const QString name = device->displayName(true);
        if ((name.contains(QLatin1String("Lumora")) && !name.contains(QLatin1String("Compass"))) ||
            name.contains(QLatin1String("Bathy")))
            box->addItem(name);
    }
    const int mode = m_device->sosMode();
    if (mode == DeviceZephalNav::SosEnvironmental) {
        box->setCurrentIndex(0);
    } else if (mode == DeviceZephalNav::SosExternal) {
        int found = -1;
        const QString source = QString::fromStdString(m_device->settings().sosSource);
        for (int i = 2; i < box->count() && found < 0; ++i)
            if (box->itemText(i).contains(source))
                found = i;
        box->setCurrentIndex(found >= 0 ? found : 1);
    } else {
        box->setCurrentIndex(1);
    }
}

void DeviceZephalNavProps::refreshSosValue()
{
    auto* box = ui<QDoubleSpinBox>("doubleSpinBox_FixedVOS");
    const int mode = m_device->sosMode();
    double value = m_device->settings().fixedVos;
    if (mode == DeviceZephalNav::SosExternal)
        value = m_device->externalVos();
    else if (mode == DeviceZephalNav::SosEnvironmental)
        if (const app::ProjectSettings* project = app::ProjectSettings::instance())
            value = project->environment.sosFixed;
    const QSignalBlocker block(box);
    box->setRange(AppUnits::toDisplay(kSpeedKind, 1400.0), AppUnits::toDisplay(kSpeedKind, 1600.0));
    box->setSuffix(QStringLiteral(" ") + AppUnits::unitSuffix(kSpeedKind));
    box->setValue(AppUnits::toDisplay(kSpeedKind, value));
    box->setEnabled(mode == DeviceZephalNav::SosFixed);
}

void DeviceZephalNavProps::on_comboBox_UseFixed_currentIndexChanged(int index)
{
    const int mode = index == 0 ? DeviceZephalNav::SosEnvironmental
                                : index == 1 ? DeviceZephalNav::SosFixed : DeviceZephalNav::SosExternal;
    m_device->onSetUseVelocityOfSound(mode);
    m_device->onSetSosSource(sourceName(*m_device, ui<QComboBox>("comboBox_UseFixed")->itemText(index)).toStdString());
    refreshSosValue();
}

void DeviceZephalNavProps::on_doubleSpinBox_FixedVOS_valueChanged(double value)
{
    m_device->onSetFixedVelocityOfSound(AppUnits::fromDisplay(kSpeedKind, value));
}

void DeviceZephalNavProps::onEnvironmentalSosChanged(double sos)
{
    if (m_device->sosMode() == DeviceZephalNav::SosEnvironmental) {
        m_device->onSetEnvironmentalVelocityOfSound(sos);
        refreshSosValue();
    }
}

void DeviceZephalNavProps::onExternalSosChanged(double)
{
    if (m_device->sosMode() == DeviceZephalNav::SosExternal)
        refreshSosValue();
}

void DeviceZephalNavProps::onSetUnitSystem()
{
    refreshOffsets();
    refreshSosValue();
}

void DeviceZephalNavProps::refreshOffsets()
{
    const auto& s = m_device->settings();
    const QString suffix = AppUnits::unitSuffix(kLengthKind);
    const double limit = AppUnits::toDisplay(kLengthKind, 50.0);
    const std::pair<const char*, float> lengths[] = {{"doubleSpinBox_XOffset", s.transducerXOffset},
                                                     {"doubleSpinBox_YOffset", s.transducerYOffset},
                                                     {"doubleSpinBox_ZOffset", s.transducerZOffset}};
    for (const auto& [name, metres] : lengths) {
        auto* box = ui<QDoubleSpinBox>(name);
        const QSignalBlocker block(box);
        box->setSuffix(suffix);
        box->setRange(-limit, limit);
        box->setValue(AppUnits::toDisplay(kLengthKind, metres));
    }
    app::setDoubleValueNoSignals(ui<QDoubleSpinBox>("doubleSpinBox_ROffset"), s.transducerROffset);
}

void DeviceZephalNavProps::on_doubleSpinBox_XOffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetX(static_cast<float>(AppUnits::fromDisplay(kLengthKind, value)));
}

void DeviceZephalNavProps::on_doubleSpinBox_YOffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetY(static_cast<float>(AppUnits::fromDisplay(kLengthKind, value)));
}

void DeviceZephalNavProps::on_doubleSpinBox_ZOffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetZ(static_cast<float>(AppUnits::fromDisplay(kLengthKind, value)));
}

void DeviceZephalNavProps::on_doubleSpinBox_ROffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetR(static_cast<float>(value));
}

void DeviceZephalNavProps::on_checkBox_PPIAutoAdjustRange_toggled(bool checked)
{
    m_device->onSetAutoRange(checked);
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::enableFixedControls(bool fixed)
{
    for (const char* name :
         {"label_FixedCoord", "label_Lat", "lineEdit_Lat", "comboBox_NS", "label_Lon", "lineEdit_Lon", "comboBox_EW",
          "label_FixedCoord_EN", "label_Easting", "doubleSpinBox_Easting", "label_Northing", "doubleSpinBox_Northing",
          "label_MGRSZone", "lineEdit_MGRSZone", "pushButton_SetFixedCoord"})
        if (auto* w = ui<QWidget>(name))
            w->setEnabled(fixed);
    auto* platform = ui<QGroupBox>("groupBox_PlatformOptions");
    platform->setEnabled(fixed);
    platform->setVisible(fixed);
}

void DeviceZephalNavProps::on_comboBox_PlatformType_currentIndexChanged(int index)
{
    m_device->onSetIsFixedPlatform(index == 1);
    enableFixedControls(index == 1);
}

void DeviceZephalNavProps::refreshLatLong()
{
    const app::CLatLong& p = m_device->settings().fixedPosition;
    const int form = latLongForm();
    QString lat, lon;
    app::formatAngle(lat, std::fabs(p.latitude()), form);
    app::formatAngle(lon, std::fabs(p.longitude()), form);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_Lat"), lat);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_Lon"), lon);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_NS"), p.latitude() < 0 ? 1 : 0);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_EW"), p.longitude() < 0 ? 1 : 0);
}

void DeviceZephalNavProps::onLatLongDisplayChanged(int) { refreshLatLong(); }

void DeviceZephalNavProps::onCoordTypeChanged(int type)
{
    const char* latLong[] = {"label_FixedCoord", "label_Lat", "lineEdit_Lat", "comboBox_NS",
                             "label_Lon",        "lineEdit_Lon", "comboBox_EW"};
    const char* grid[] = {"label_FixedCoord_EN", "label_Easting", "doubleSpinBox_Easting", "label_Northing",
                          "doubleSpinBox_Northing", "label_MGRSZone", "lineEdit_MGRSZone"};
    if (type != 1 && type != 2)
        return;
    for (const char* name : latLong)
        ui<QWidget>(name)->setVisible(type == 1);
    for (const char* name : grid)
        ui<QWidget>(name)->setVisible(type == 2);
}

void DeviceZephalNavProps::on_lineEdit_Lat_editingFinished()
{
    double value = 0.0;
    const double current = m_device->settings().fixedPosition.latitude();
    if (!parseLatLongString(value, ui<QLineEdit>("lineEdit_Lat")->text())) {
        refreshLatLong();
        return;
    }
    if (value != std::fabs(current)) {
        m_device->onSetFixedLatitude(ui<QComboBox>("comboBox_NS")->currentIndex() == 1 ? -value : value);
        refreshGridPosition();
        refreshLatLong();
    }
}

void DeviceZephalNavProps::on_lineEdit_Lon_editingFinished()
{
    double value = 0.0;
    const double current = m_device->settings().fixedPosition.longitude();
    if (!parseLatLongString(value, ui<QLineEdit>("lineEdit_Lon")->text())) {
        refreshLatLong();
        return;
    }
    if (value != std::fabs(current)) {
        m_device->onSetFixedLongitude(ui<QComboBox>("comboBox_EW")->currentIndex() == 1 ? -value : value);
        refreshGridPosition();
        refreshLatLong();
    }
}

void DeviceZephalNavProps::on_comboBox_NS_currentIndexChanged(int index)
{
    const double lat = std::fabs(m_device->settings().fixedPosition.latitude());
    m_device->onSetFixedLatitude(index == 1 ? -lat : lat);
    refreshGridPosition();
}

void DeviceZephalNavProps::on_comboBox_EW_currentIndexChanged(int index)
{
    const double lon = std::fabs(m_device->settings().fixedPosition.longitude());
    m_device->onSetFixedLongitude(index == 1 ? -lon : lon);
    refreshGridPosition();
}

void DeviceZephalNavProps::refreshGridPosition()
{
    const CLatLong p = positioning::toChartLatLong(m_device->settings().fixedPosition);
    const CUTMZone zone = getUTMZone(p, true);
    const CUTMEastingNorthing g = latLongToUTM(p, ellipsoid(), zone);
    app::setDoubleValueNoSignals(ui<QDoubleSpinBox>("doubleSpinBox_Easting"), g.easting);
    app::setDoubleValueNoSignals(ui<QDoubleSpinBox>("doubleSpinBox_Northing"), g.northing);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_MGRSZone"), QString::fromStdString(zone.toString()));
}

void DeviceZephalNavProps::gridPositionEntered()
{
    const CUTMZone zone(ui<QLineEdit>("lineEdit_MGRSZone")->text().toUpper().toStdString(), false);
    CUTMEastingNorthing grid;
    if (!grid.setEastingNorthingZone(ui<QDoubleSpinBox>("doubleSpinBox_Easting")->value(),
                                     ui<QDoubleSpinBox>("doubleSpinBox_Northing")->value(), zone))
        return;
    const CLatLong p = utmToLatLong(grid, ellipsoid());
    m_device->onSetFixedPosition(positioning::toAppLatLong(p));
    refreshLatLong();
}

void DeviceZephalNavProps::on_lineEdit_MGRSZone_editingFinished()
{
    if (positioning::isValidZoneText(ui<QLineEdit>("lineEdit_MGRSZone")->text())) {
        gridPositionEntered();
        return;
    }
    const CUTMZone zone = getUTMZone(positioning::toChartLatLong(m_device->settings().fixedPosition), true);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_MGRSZone"), QString::fromStdString(zone.toString()));
}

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
        const int number = m_portNumber ? m_portNumber(QString::fromLatin1(name)) : 0;
        const QString text = number == 0 ? QString()
                             : number >= 1 && number <= 199 ? QStringLiteral("COM %1").arg(number)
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
    QFile file(name);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    Hub loaded;
    switch (positioning::hubFromFile(bytes, loaded)) {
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
}

void DeviceZephalNavProps::on_toolButton_SaveConfig_clicked()
{
    const QString name = m_saveFile(this, tr("Save UserBB Config File"), QString::fromLatin1(kHubFilter));
    if (name.isEmpty())
        return;
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(positioning::hubFileBytes(m_pendingHub));
}

// ---- IO: the data outputs.

bool DeviceZephalNavProps::rowShown(int row) const { return !m_outputTable->isRowHidden(row); }

QComboBox* DeviceZephalNavProps::outputCombo(int row, int column) const
{
    return row >= 0 && row < 4 && column >= 0 && column < 5
               ? m_outputCombos[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
               : nullptr;
}

void DeviceZephalNavProps::buildOutputTable()
{
    const int widths[] = {75, 70, 85, -1, 25};
    for (int c = 0; c < 5; ++c)
        if (widths[c] > 0)
            m_outputTable->setColumnWidth(c, widths[c]);
    const char* kinds[] = {"Port", "Baud", "Mode", "Format", "Enable"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            auto* box = new QComboBox(m_outputTable);
            box->setObjectName(QStringLiteral("comboBox%1%2").arg(QLatin1String(kinds[c])).arg(r + 1));
            m_outputCombos[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = box;
            m_outputTable->setCellWidget(r, c, box);
            connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &DeviceZephalNavProps::TableWidgetItemChanged);
        }
    m_outputTable->setRowHidden(2, true);
    m_outputTable->setRowHidden(3, true);
    for (int r = 0; r < 2; ++r)
        fillOutputRow(r);
    m_ports = m_device->ports();
    showDataOutputConfig();
}

void DeviceZephalNavProps::fillOutputRow(int row)
{
    const auto& entry = m_outputs.entries[static_cast<std::size_t>(row)];
    const auto fill = [&](int column, const QStringList& items) {
        QComboBox* box = outputCombo(row, column);
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(items);
    };
    fill(0, m_ports);
    QStringList rates;
    if (QString::fromStdString(entry.port) != QLatin1String("UDP"))
        for (int rate : positioning::outputBaudRates())
            rates << QString::number(rate);
    fill(1, rates);
    int forced = -1;
    fill(2, positioning::modesForFormat(entry.outputFormat, forced));
    fill(3, positioning::outputFormats());
    fill(4, {tr("Off"), tr("On")});
}

void DeviceZephalNavProps::showDataOutputConfig()
{
    for (int r = 0; r < 4; ++r) {
        if (r >= 2 && !rowShown(r))
            continue;
        const auto& e = m_outputs.entries[static_cast<std::size_t>(r)];
        app::setCurrentIndexNoSignals(outputCombo(r, 4), e.enabled ? 1 : 0);
        if (outputCombo(r, 0)->count() > 0) {
            const int port = outputCombo(r, 0)->findText(QString::fromStdString(e.port));
            if (port >= 0)
                app::setCurrentIndexNoSignals(outputCombo(r, 0), port);
        }
        const int baud = outputCombo(r, 1)->findText(QString::number(validBaudRate(e.baudRate)));
        app::setCurrentIndexNoSignals(outputCombo(r, 1), baud);
        showOutputMode(r, e.outputMode);
        app::setCurrentIndexNoSignals(outputCombo(r, 3), e.outputFormat);
    }
    applyUdpRule();
}

void DeviceZephalNavProps::showOutputMode(int row, int mode)
{
    QComboBox* box = outputCombo(row, 2);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    app::setCurrentIndexNoSignals(box, positioning::outputModeItemIndex(items, mode));
}

void DeviceZephalNavProps::readDataOutputConfig()
{
    for (int r = 0; r < 4; ++r) {
        if (r >= 2 && !rowShown(r))
            continue;
        auto& e = m_outputs.entries[static_cast<std::size_t>(r)];
        e.enabled = outputCombo(r, 4)->currentIndex() == 1;
        e.port = outputCombo(r, 0)->currentText().toStdString();
        e.baudRate = validBaudRate(outputCombo(r, 1)->currentText().toInt());
        e.outputMode = positioning::outputModeOfItem(outputCombo(r, 2)->currentText());
        e.outputFormat = outputCombo(r, 3)->currentIndex();
    }
}

void DeviceZephalNavProps::applyDataOutput(const RuzI4Viz::RemV4OutputConfig& entry, int row)
{
    m_outputs.entries[static_cast<std::size_t>(row)] = entry;
    m_device->onSetRemV4Output(m_outputs);
}

void DeviceZephalNavProps::TableWidgetItemChanged(int index)
{
    const QString name = sender() ? sender()->objectName() : QString();
    const int row = name.isEmpty() ? -1 : name.right(1).toInt() - 1;
    if (row < 0 || row > 3) {
        readDataOutputConfig();
        m_device->onSetRemV4Output(m_outputs);
        applyUdpRule();
        return;
    }
    RuzI4Viz::RemV4OutputConfig entry = m_outputs.entries[static_cast<std::size_t>(row)];
    if (name.contains(QLatin1String("Enable"))) {
        entry.enabled = index == 1;
    } else if (name.contains(QLatin1String("Port"))) {
        entry.port = index >= 0 && index < m_ports.size() ? m_ports[index].toStdString() : std::string();
        QComboBox* baud = outputCombo(row, 1);
        const QSignalBlocker block(baud);
        baud->clear();
        if (entry.port == "UDP") {
            entry.commsMode = 1;
        } else {
            entry.commsMode = 3;
            for (int rate : positioning::outputBaudRates())
                baud->addItem(QString::number(rate));
            baud->setCurrentIndex(baud->findText(QString::number(validBaudRate(entry.baudRate))));
        }
    } else if (name.contains(QLatin1String("Baud"))) {
        const QList<int>& rates = positioning::outputBaudRates();
        if (index >= 0 && index < rates.size())
            entry.baudRate = validBaudRate(rates[index]);
    } else if (name.contains(QLatin1String("Mode"))) {
        entry.outputMode = positioning::outputModeOfItem(outputCombo(row, 2)->itemText(index));
    } else if (name.contains(QLatin1String("Format"))) {
        entry.outputFormat = index;
        int forced = -1;
        const QStringList modes = positioning::modesForFormat(index, forced);
        QComboBox* mode = outputCombo(row, 2);
        const QSignalBlocker block(mode);
        mode->clear();
        mode->addItems(modes);
        if (forced >= 0)
            entry.outputMode = forced;
        showOutputMode(row, entry.outputMode);
    } else {
        readDataOutputConfig();
        m_device->onSetRemV4Output(m_outputs);
        applyUdpRule();
        return;
    }
    applyDataOutput(entry, row);
    applyUdpRule();
}

void DeviceZephalNavProps::applyUdpRule()
{
    bool udp = false, udpEnabled = false;
    for (int r = 0; r < 4; ++r)
        if (outputCombo(r, 0)->currentText() == QLatin1String("UDP")) {
            udp = true;
            udpEnabled = udpEnabled || outputCombo(r, 4)->currentIndex() == 1;
        }
    auto* group = ui<QGroupBox>("groupBox_UDPSettings");
    group->setVisible(udp);
    group->setEnabled(!udpEnabled);
}

void DeviceZephalNavProps::on_toolButton_AddRow_clicked()
{
    for (int r : {2, 3})
        if (!rowShown(r)) {
            m_outputTable->setRowHidden(r, false);
            fillOutputRow(r);
            showDataOutputConfig();
            return;
        }
}

void DeviceZephalNavProps::on_toolButton_DeleteRow_clicked()
{
    for (int r : {3, 2})
        if (rowShown(r)) {
            m_outputTable->setRowHidden(r, true);
            return;
        }
}

void DeviceZephalNavProps::onHostIpEditChanged(uint address)
{
    for (auto& e : m_outputs.entries)
        e.udpHost = address;
    m_device->onSetRemV4Output(m_outputs);
}

void DeviceZephalNavProps::on_plainTextEdit_UDPPort_textChanged()
{
    auto* edit = ui<QPlainTextEdit>("plainTextEdit_UDPPort");
    QString text = edit->toPlainText();
    if (text.endsWith('\n') || text.startsWith('\n')) {
        text = text.trimmed();
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
    }
    const std::uint32_t current = m_outputs.entries[0].udpPort;
    if (text.isEmpty() || text == QString::number(current))
        return;
    bool digits = true;
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const uint value = digits ? text.toUInt(&digits) : 0;
    if (!digits || value > 65535) {
        const QSignalBlocker block(edit);
        edit->setPlainText(QString::number(current));
        return;
    }
    for (int r = 0; r < 4; ++r) {
        RuzI4Viz::RemV4OutputConfig e = m_outputs.entries[static_cast<std::size_t>(r)];
        e.udpPort = value;
        applyDataOutput(e, r);
    }
}

void DeviceZephalNavProps::on_comboBox_Orientation_currentIndexChanged(int index)
{
    m_device->onSetRemV4NorthUp(index == 1);
}

void DeviceZephalNavProps::on_comboBox_Reference_currentIndexChanged(int index)
{
    m_device->onSetRemV4ShipRelative(index == 1);
}

void DeviceZephalNavProps::on_checkBox_ForceRelative_toggled(bool checked) { m_device->onSetRemV4ForceRelative(checked); }

void DeviceZephalNavProps::onPortsUpdated(QStringList ports)
{
    if (m_pendingHub.bytes[positioning::HubUartMode] != 0 && !ports.contains(QStringLiteral("Hub Aux")))
        ports << QStringLiteral("Hub Aux");
    if (!ports.contains(QStringLiteral("UDP")))
        ports << QStringLiteral("UDP");
    m_ports = ports;
    for (int r = 0; r < 4; ++r) {
        if (r >= 2 && !rowShown(r))
            continue;
        QComboBox* box = outputCombo(r, 0);
        const QString text = box->currentText();
        app::fillComboBoxNoSignals(box, ports, {}, text);
    }
    showDataOutputConfig();
    refreshPortNumbers();
}

// ---- Display.

void DeviceZephalNavProps::refreshDisplay()
{
    ui<QLineEdit>("lineEdit_Lat")->setValidator(new LatLongValidator(90, this));
    ui<QLineEdit>("lineEdit_Lon")->setValidator(new LatLongValidator(180, this));
    refreshFocusedUnits();
    const auto& g = m_device->guiConfig();
    const int unit = ui<QComboBox>("comboBox_UnitID")->currentIndex();
    ui<widgets::ColourButton>("widget_SubColour")->setColour(g.subColours[static_cast<std::size_t>(unit)]);
    ui<widgets::ColourButton>("widget_TrailColour")->setColour(g.trailColours[static_cast<std::size_t>(unit)]);
    auto* trails = ui<QSpinBox>("spinBox_TrailPoints");
    trails->setMaximum(1000);
    app::setIntValueNoSignals(trails, g.numTrailPoints);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_DisplayTrails"), g.trailPointsOn);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_LinkTrail"), g.trailLinksOn);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_GridLinesOn"), g.gridLinesOn);
    app::setIntValueNoSignals(ui<QSpinBox>("spinBox_GridLines"), g.numGridLines);
    ui<widgets::ColourButton>("widget_GridLinesColour")->setColour(g.gridLinesColour);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowGridScale"), g.gridScaleOn);
    ui<widgets::ColourButton>("widget_ScaleColour")->setColour(g.gridScaleColour);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_PlatformOverlayOn"), g.platformOverlayOn);
    ui<widgets::ColourButton>("widget_PlatformColour")->setColour(g.platformOverlayColour);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_PPIAutoAdjustRange"), g.autoAdjustRange);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UnitTableSize"), g.unitTableLarge);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableLocations"), g.unitTableLocations);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableRanges"), g.unitTableRanges);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableBearings"), g.unitTableBearings);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableDepths"), g.unitTableDepths);
    enableFixedControls(m_device->settings().isFixed);
}

void DeviceZephalNavProps::refreshFocusedUnits()
{
    auto* box = ui<QComboBox>("comboBox_FocusedUnitID");
    const QSignalBlocker block(box);
    box->clear();
    for (std::uint16_t unit : m_device->settings().unitIds)
        if (unit <= 16)
            box->addItem(QString::fromStdString(devset::zephalNavUnitName(unit)), unit);
    box->setCurrentIndex(box->findData(static_cast<int>(m_device->guiConfig().focusedUnit)));
    box->setEnabled(box->count() > 0);
}

void DeviceZephalNavProps::onSetNavConfig(Processor::NavConfig) { refreshFocusedUnits(); }

void DeviceZephalNavProps::on_spinBox_TrailPoints_valueChanged(int value) { m_device->onSetNumTrailPoints(value); }
void DeviceZephalNavProps::on_checkBox_DisplayTrails_toggled(bool checked) { m_device->onSetTrailDisplayOn(checked); }
void DeviceZephalNavProps::on_checkBox_LinkTrail_toggled(bool checked) { m_device->onSetTrailLinks(checked); }

void DeviceZephalNavProps::on_comboBox_UnitID_currentIndexChanged(int index)
{
    if (index < 0 || index > 16)
        return;
    const auto& g = m_device->guiConfig();
    ui<widgets::ColourButton>("widget_SubColour")->setColour(g.subColours[static_cast<std::size_t>(index)]);
    ui<widgets::ColourButton>("widget_TrailColour")->setColour(g.trailColours[static_cast<std::size_t>(index)]);
}

void DeviceZephalNavProps::on_comboBox_FocusedUnitID_currentIndexChanged(int index)
{
    const QVariant unit = ui<QComboBox>("comboBox_FocusedUnitID")->itemData(index);
    if (unit.isValid())
        m_device->onSetFocusedUnit(static_cast<uchar>(unit.toInt()));
}

void DeviceZephalNavProps::on_comboBox_UnitTableSize_currentIndexChanged(int index)
{
    m_device->editableGuiConfig().unitTableLarge = index;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableLocations_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableLocations = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableRanges_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableRanges = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableBearings_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableBearings = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableDepths_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableDepths = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_PlatformOverlayOn_toggled(bool checked)
{
    m_device->editableGuiConfig().platformOverlayOn = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_GridLinesOn_toggled(bool checked) { m_device->onSetGridLinesOn(checked); }
void DeviceZephalNavProps::on_spinBox_GridLines_valueChanged(int value) { m_device->onSetNumGridLines(value); }
void DeviceZephalNavProps::on_checkBox_ShowGridScale_toggled(bool checked) { m_device->onSetGridScaleOn(checked); }

void DeviceZephalNavProps::setSubColour(QColor colour)
{
    m_device->onSetSubColour(static_cast<uint>(ui<QComboBox>("comboBox_UnitID")->currentIndex()), colour);
}

void DeviceZephalNavProps::setTrailColour(QColor colour)
{
    m_device->onSetTrailColour(static_cast<uint>(ui<QComboBox>("comboBox_UnitID")->currentIndex()), colour);
}

void DeviceZephalNavProps::setGridLinesColour(QColor colour) { m_device->onSetGridLinesColour(colour); }

void DeviceZephalNavProps::setScaleColour(QColor colour)
{
    m_device->editableGuiConfig().gridScaleColour = colour;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::setPlatformColour(QColor colour)
{
    m_device->editableGuiConfig().platformOverlayColour = colour;
    m_device->onUpdateGuiConfig();
}

// ---- Diagnostics.

void DeviceZephalNavProps::on_disableHeadingDiagCheckBox_clicked(bool checked)
{
    m_device->onSetSendHeadingDiagnostics(!checked);
}

void DeviceZephalNavProps::on_PlotMagCheckBox_toggled(bool checked)
{
    ui<QGroupBox>("groupBox_AHRSInertialData")->setVisible(checked);
    ui<QGroupBox>("groupBox_Alerts")->setVisible(!checked);
}

void DeviceZephalNavProps::on_comboBox_currentIndexChanged(int index)
{
    const uint spans[] = {1, 5, 10, 15, 20};
    m_device->onAHRSGraphTimeChanged(index >= 1 && index <= 4 ? spans[index] : 1);
}

void DeviceZephalNavProps::on_pushButton_ExportAHRS_clicked() { m_device->onAHRSGraphDataExport(); }
void DeviceZephalNavProps::on_clearButton_clicked() { ui<QPlainTextEdit>("plainTextEdit_RawData")->clear(); }

void DeviceZephalNavProps::on_pushButton_UpdateFirmware_clicked()
{
    FirmwareUpdateDialog dialog(m_device->hubFirmware(), m_device->displayName(false), this, 30000, 5000);
    connect(m_device.get(), &DeviceZephalNav::navStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceZephalNav::onRebootWayhold);
    dialog.exec();
}

void registerZephalNavPanel()
{
    registerPropertiesPanel({DeviceZephalNav::kTypeId}, [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto nav = std::dynamic_pointer_cast<DeviceZephalNav>(device);
        return nav ? new DeviceZephalNavProps(nav, parent) : nullptr;
    });
}

} // namespace gui
