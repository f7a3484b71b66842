/*
 * Presents one DeviceZephalNav as a tabbed Qt form for its status, settings, outputs and
 * diagnostics. The constructor builds the widgets, sets their texts, connects the slots named
 * after widgets, and then connects the device's signals and makes the first fill. After that,
 * device signals lead to handlers that mostly read the records held by the device, while user
 * edits go the other way, through on_ slots into the device's onSet calls. Fills from the device
 * are made without widget signals where a slot would otherwise take them for an edit. Widgets are
 * looked up by object name throughout, so a name must agree between the building code, the texts,
 * the lookups and the slot names.
 */
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/positioning/panel/nav/NavPropsHelpers.h"

#include "devices/positioning/panel/PanelTexts.h"
#include "devices/positioning/panel/nav/NavPanelRules.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/TextChecks.h"
#include "devices/chart/views/markers/MarkersPanels.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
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
#include "charts/records/ChartMarker.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "devicesettings/ZephalNavSettings.h"
#include "resources/ResourceImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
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
#include <QDir>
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

// Shared by every panel of this class for the life of the program: the destructor stores the open
// tab here and the next constructor goes back to it.
int DeviceZephalNavProps::s_lastTabIndex = 0;

using namespace navprops;


// The order of the steps matters: widgets must exist before they are given texts, both must be
// done before the slots are connected, and the device's values come last so that they replace the
// placeholder texts. The panel shares ownership of the device, so the records its handlers read
// stay valid while it is open.
DeviceZephalNavProps::DeviceZephalNavProps(std::shared_ptr<DeviceZephalNav> device, QWidget* parent)
    : QWidget(parent)
    , m_device(std::move(device))
    , m_confirm(confirmWithDisable)
    , m_openFile([](QWidget* p, const QString& title, const QString& filter) {
        return filechooser::openFileName(p, title, QString(), filter);
    })
    , m_saveFile([](QWidget* p, const QString& title, const QString& filter) {
        return filechooser::saveFileName(p, title, QString(), filter);
    })
{
    resources::ensureImages();
    // 1. The form (its indexes set before the slots are connected: building calls none).
    buildForm();
    // Besides captions this writes starting values such as "Offline" and empty version fields, so
    // it has to run before the device's data is filled in; a run after the fill would wipe the
    // live values until they were shown again.
    retranslate();
    // Connects each slot named on_object_signal to the child widget with that object name. Only
    // children that exist now are found, so a widget made further down needs its own connect call,
    // and renaming a widget without its slot silently drops the link.
    QMetaObject::connectSlotsByName(this);
    connectUnitBoxes();
    // The remembered index may come from a panel that had more tabs, so it is capped at the last
    // one here: with 5 tabs, a stored 7 becomes 4.
    m_tabs->setCurrentIndex(std::min(s_lastTabIndex, m_tabs->count() - 1));
    // Without a device the panel stays a plain form: no device signal is connected and nothing
    // below, which reads through the pointer, is run.
    if (!m_device)
        return;
    DeviceZephalNav* d = m_device.get();
    const bool engineering = app::getEngineeringMode();
    // 2.-4.
    if (!engineering) {
        // removeTab takes the page out of the tab bar but does not delete it, so m_tabEngineering
        // and the widgets on it still exist and refreshEngineeringTables can go on filling them.
        m_tabs->removeTab(m_tabs->indexOf(m_tabEngineering));
        ui<QCheckBox>("checkBox_UseGyros")->hide();
        ui<QGroupBox>("groupBox_HubConnectionPorts")->hide();
    }
    // The engineering mode is read once here, so a change of mode while the panel is open does not
    // add or remove these parts; some handlers, such as OnNavStatusChanged, ask for it again each
    // time.
    prepareAhrsTab(engineering);
    ui<QPushButton>("pushButton_ApplyChanges_4")->hide();
    ui<QPushButton>("pushButton_ApplyChanges_5")->hide();
    ui<QGroupBox>("groupBox_GridOptions")->hide();
    moveMfmGroupsIntoAhrsTab();
    ui<QPushButton>("pushButton_SelectAll")->hide();
    // 6. The output routing, from the hub's node.
    m_outputs = d->outputs();
    // The panel keeps its own routing record, addressed to the hub's node. Its first entry
    // supplies the host and port shown in the UDP fields below.
    m_outputs.leadByte = positioning::kHubNode;
    ui<QGroupBox>("groupBox_UDPSettings")->hide();
    ui<QGroupBox>("groupBox_UDPSettings")->setEnabled(false);
    m_hostIp->setBroadcastAllowed(true);
    // The address is filled in before ipAddressChanged is connected further down, so showing the
    // stored host does not reach onHostIpEditChanged.
    m_hostIp->onSetAddress(m_outputs.entries[0].udpHost);
    {
        // setPlainText emits textChanged, which is blocked here so that showing the stored port
        // does not count as an edit of it.
        const QSignalBlocker block(ui<QPlainTextEdit>("plainTextEdit_UDPPort"));
        ui<QPlainTextEdit>("plainTextEdit_UDPPort")->setPlainText(QString::number(m_outputs.entries[0].udpPort));
    }
    // 7. The model's news (8. the calibration compass first, so it has each record before the panel).
    createCalibrationCompass();
    connectToolbox();
    using P = DeviceZephalNavProps;
    using M = DeviceZephalNav;
    // Passing the panel as the context object ties each lambda to its life: Qt drops the
    // connection when the panel is destroyed, though the device and the application's unit
    // settings live on and keep emitting.
    connect(d, &M::sosEnvironmentalChanged, this, [this](float sos) { onEnvironmentalSosChanged(sos); });
    connect(d, &M::sosExternalChanged, this, &P::onExternalSosChanged);
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, [this](units::UnitSystem) { onSetUnitSystem(); });
    connect(d, &M::navStatusChanged, this, &P::OnNavStatusChanged);
    connect(d, &M::processNavVersionInfo, this, &P::setNavVersionInfo);
    connect(d, &M::processWayholdUserConfig, this, &P::setWayholdUserConfig);
    connect(d, &M::processNavPipitSenBBUserMsg, this, &P::setNavPipitSenBBUserMsg);
    connect(d, &M::processNavAHRSUserConfig, this, &P::setNavAHRSUserConfig);
    connect(d, &M::processCompassRec, this, &P::onProcessCompassRec);
    // The export is started by on_pushButton_ExportAHRS_clicked, which gets no result back; a
    // failure arrives through this signal with the path and the reason.
    connect(d, &M::exportNotWritten, this, [this](const QString& path, const QString& reason) {
        QMessageBox::warning(
            this, tr("Not Exported"),
            tr("The AHRS history was not written to \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
    });
    connect(&d->getStatus(), &DeviceStatus::statusChanged, this, [this](int) { onStatusChanged(); });
    connect(d, &M::processNavFpgaVersionInfo, this, &P::setNavFpgaVersionInfo);
    connect(d, &M::processNavFpgaCalibrationMsg, this, &P::setNavFpgaCalibrationMsg);
    connect(d, &M::processNavProgStatusMsg, this, &P::onProcessNavProgStatusMsg);
    connect(d, &M::displayDiagnosticsString, this, &P::onDisplayDiagnosticsString);
    // The hub's heading, pitch and roll record is its attitude data.
    connect(d, &M::processCompassRec, this, &P::setAttitudeRecord);
    connect(d, &M::processNavDiagRec, this, &P::setNavDiagRecord);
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
    // Connected after the stored address was shown above, so from here on a change of the host
    // field is passed to onHostIpEditChanged.
    connect(m_hostIp, &widgets::IpAddressWidget::ipAddressChanged, this, &P::onHostIpEditChanged);
    // 9. The first fill.
    fillSources();
    refreshSettings();
    // These settings are shown without signals, because the slots connected by name would
    // otherwise hand the stored values back to the device as if the user had just chosen them.
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ForceRelative"), d->settings().outputForceRelative);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_Orientation"), d->settings().outputNorthUp ? 1 : 0);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_Reference"), d->settings().outputShipRelative ? 1 : 0);
    buildOutputTable();
    applyHubVisibility(false);
    refreshDisplay();
    onStatusChanged();
    refreshEngineeringTables();
    // The box is worded the other way round from the setting: it is ticked when the device does
    // not send heading diagnostics. Its clicked slot makes the same inversion on the way back.
    app::setCheckedNoSignals(ui<QCheckBox>("disableHeadingDiagCheckBox"), !d->sendsHeadingDiagnostics());
    // Starts hidden; on_PlotMagCheckBox_toggled later shows this group in place of the alerts.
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
        // The signals above report changes only, so the current values are passed to the same
        // handlers once by hand.
        onLatLongDisplayChanged(static_cast<int>(coords->latLongDisplay));
        onCoordTypeChanged(static_cast<int>(coords->coordType));
    }
    // 11.
    m_alerts->setTabPage(m_tabs, m_tabs->indexOf(m_tabDiagnostics));
    m_alerts->setAlerts(d->getStatus());
    // Run last, since it settles the online state, the node numbers and the update icons from the
    // device's present status instead of waiting for its next signal.
    OnNavStatusChanged();
}

// Remembers the open tab for the next panel, whichever device that one shows.
DeviceZephalNavProps::~DeviceZephalNavProps() { s_lastTabIndex = m_tabs->currentIndex(); }

void DeviceZephalNavProps::hideEvent(QHideEvent* event)
{
    // The marker chooser is created on first use, so there may be none. It is hidden along with
    // the panel, as its choice would apply to a panel no longer in view.
    if (m_markerPanel)
        m_markerPanel->hide();
    QWidget::hideEvent(event);
}

// ---- The form.

void DeviceZephalNavProps::buildForm()
{
    // A name given by the creator is kept; the default is set only when there is none.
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
    // The order of these calls decides the order of the tabs. Later code finds a page by its
    // pointer through indexOf and not by a fixed number, so pages can be moved or removed without
    // upsetting it.
    buildGeneralTab();
    buildConfigurationTab();
    buildAhrsTab();
    buildHubTab();
    buildIOTab();
    buildDisplayTab();
    buildDiagnosticsTab();
    buildEngineeringTab();
    buildMfmTab();
    // Must follow the tab builders, since it finds the fields by name and skips those that do not
    // exist yet.
    setFocusChain();
    // The indexes the form starts with, before any slot is connected.
    m_tabs->setCurrentIndex(0);
    // These are positions in the lists, whose texts retranslate sets: 14 is brightness "15", and 1
    // is "156" for the ArcNet baud and "9600" for the aux baud.
    ui<QComboBox>("comboBox_ControlBrightness")->setCurrentIndex(14);
    ui<QComboBox>("comboBox_ArcNetBaud")->setCurrentIndex(1);
    ui<QComboBox>("comboBox_AuxBaudRate")->setCurrentIndex(1);
    ui<QComboBox>("comboBox_UnitID")->setCurrentIndex(0);
    // An index of -1 leaves the box with no unit selected.
    ui<QComboBox>("comboBox_FocusedUnitID")->setCurrentIndex(-1);
}

void DeviceZephalNavProps::setFocusChain()
{
    // Tab walks the fields in the order they are filled in, across the tabs;
    // the widgets left out keep the order they were made in.
    QStringList chain = {QStringLiteral("lineEdit_DeviceNode"), QStringLiteral("lineEdit_Status"),
                         QStringLiteral("lineEdit_FirmwareVersionHub"), QStringLiteral("pushButton_UpdateFirmware"),
                         QStringLiteral("lineEdit_DeviceNode_2"), QStringLiteral("lineEdit_Status_2"),
                         QStringLiteral("lineEdit_FirmwareVersionAtt"), QStringLiteral("pushButton_UpdateFirmware_2"),
                         QStringLiteral("checkBox_AttitudeSensorEn"), QStringLiteral("checkBox_USBLReceiversEn"),
                         QStringLiteral("comboBox_UseHeading"), QStringLiteral("comboBox_UseAttitude"),
                         QStringLiteral("comboBox_UseGPS"), QStringLiteral("checkBox_R0")};
    for (int unit = 1; unit <= 15; ++unit)
        chain << QStringLiteral("checkBox_T%1").arg(unit);
    chain << QStringLiteral("comboBox_PlatformType") << QStringLiteral("lineEdit_Lat") << QStringLiteral("lineEdit_Lon")
          << QStringLiteral("doubleSpinBox_XOffset") << QStringLiteral("doubleSpinBox_YOffset")
          << QStringLiteral("doubleSpinBox_ZOffset") << QStringLiteral("checkBox_FilterOn")
          << QStringLiteral("comboBox_UseFixed") << QStringLiteral("doubleSpinBox_FixedVOS")
          << QStringLiteral("comboBox_PortAMode") << QStringLiteral("comboBox_PortBMode")
          << QStringLiteral("comboBox_PortCMode") << QStringLiteral("pushButton_ApplyChanges")
          << QStringLiteral("plainTextEdit_RawData") << QStringLiteral("pauseDisplayCheckBox")
          << QStringLiteral("clearButton");
    // Qt sets the order in pairs, so each found widget is linked to the one found before it. A
    // name without a widget is passed over and previous stays put: if B is missing from A, B, C,
    // the link made is A to C and the chain does not break.
    QWidget* previous = nullptr;
    for (const QString& name : chain) {
        QWidget* next = findChild<QWidget*>(name);
        if (previous && next)
            QWidget::setTabOrder(previous, next);
        if (next)
            previous = next;
    }
}

void DeviceZephalNavProps::retranslate()
{
    setWindowTitle(tr("Form"));
    const std::pair<QWidget*, const char*> tabs[] = {{m_tabGeneral, "General"}, {m_tabConfiguration, "Configuration"},
                                                     {m_tabHub, "Hub"},         {m_tabIO, "IO"},
                                                     {m_tabDisplay, "Display"}, {m_tabDiagnostics, "Diagnostics"}};
    // Pages are matched by pointer, so the titles do not depend on the tab order. For a page that
    // has been removed indexOf gives -1, which setTabText ignores.
    for (const auto& [page, title] : tabs)
        m_tabs->setTabText(m_tabs->indexOf(page), tr(title));
    retranslateAhrs();
    retranslateEngineering();
    retranslateMfm();
    // Finds the object by name and sets its text in the way its type needs: label or button text,
    // group title, or the content of a line edit. qobject_cast of null gives null, so an unknown
    // name does nothing and a misspelt one goes unnoticed.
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
    // Renames entries in place, so the selected index is untouched. setItemText has no effect past
    // the end of the list, which means the tab builders must already have added as many entries as
    // there are texts here. Unlike the text helper above, this one needs the box to exist.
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
    // A starting entry only: for the three source boxes fillSources replaces the lists with ones
    // made from the devices present.
    items("comboBox_UseHeading", {"Internal"});
    text("label_UseAttitude", "Attitude Source");
    items("comboBox_UseAttitude", {"Internal"});
    text("label_UseGPS", "GPS Source");
    items("comboBox_UseGPS", {"Default"});
    // Configuration.
    text("groupBox_USBLSelection", "USBL Selection   (R=Responder / T=Transponder)");
    // Index 0 is the responder R0 and indexes 1 to 16 are the transponders T1 to T16, the same
    // numbering that connectUnitBoxes passes to unitClicked.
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
    // Sorting is switched off while the table's items are changed and then put back to what it
    // was, so no reordering happens in between.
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
    // A starting text; with a device the constructor replaces it by the stored port of the first
    // output entry.
    ui<QPlainTextEdit>("plainTextEdit_UDPPort")->setPlainText(tr("52905"));
    // Display.
    text("groupBox_NavUnits", "Sub Options");
    text("label_TrailPoints", "Number of Trail Points");
    text("label_DisplayTrails", "Show Trails");
    text("label_LinkTrail", "Show Trail Links");
    text("label_displayUnitID", "Unit ID");
    // The list position is the unit number, 0 to 16, so the entries must stay in this order.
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
    // The clicked signal comes from the user and not from setChecked, so code can tick these boxes
    // without calling unitClicked. Each lambda captures its own copy of the unit number.
    for (int unit = 0; unit <= 16; ++unit)
        connect(m_unitBoxes[static_cast<std::size_t>(unit)], &QCheckBox::clicked, this,
                [this, unit](bool checked) { unitClicked(unit, checked); });
}

// ---- Status and versions.

void DeviceZephalNavProps::OnNavStatusChanged()
{
    // The whole display follows from the device's present status, so this can be called at any
    // time and more than once; the constructor calls it directly as well.
    const bool online = m_device->getStatus().isAlive();
    auto* node = ui<QLineEdit>("lineEdit_DeviceNode");
    auto* node2 = ui<QLineEdit>("lineEdit_DeviceNode_2");
    // The node fields can be typed in only while the device is offline; online they show the nodes
    // in use.
    node->setEnabled(!online);
    node2->setEnabled(!online);
    if (online) {
        node->setText(QString::number(positioning::kHubNode));
        // The hub can be online before its attitude sensor has answered. Until the sensor's
        // version has been received, its node and status fields are left as they are.
        if (m_device->attitudeVersionReceived()) {
            node2->setText(QString::number(m_device->attitudeVersion().node()));
            ui<QLineEdit>("lineEdit_Status_2")->setText(tr("Online"));
        }
        ui<QLineEdit>("lineEdit_Status")->setText(tr("Online"));
        // Brings the hub settings back when the group is still disabled and a configuration is
        // already held. With the group enabled the refill is skipped, so an ordinary status change
        // does not overwrite m_pendingHub.
        if (!ui<QGroupBox>("groupBox_HubSettings")->isEnabled() && m_device->wayholdConfigReceived()) {
            setWayholdUserConfig();
            showHubVersionInfo();
        }
    } else {
        node->clear();
        node2->clear();
        ui<QLineEdit>("lineEdit_Status")->setText(tr("Offline"));
        ui<QLineEdit>("lineEdit_Status_2")->setText(tr("Offline"));
        // Loading and saving a configuration is closed while offline; showHubVersionInfo opens
        // both buttons again once it has the hub's version and configuration.
        ui<QToolButton>("toolButton_LoadConfig")->setEnabled(false);
        ui<QToolButton>("toolButton_SaveConfig")->setEnabled(false);
    }
    const bool hubUpdate = m_device->hubFirmware().isUpdateNeeded();
    const bool attUpdate = m_device->attitudeFirmware().isUpdateNeeded();
    const bool engineering = app::getEngineeringMode();
    // Hub and sensor follow the same rule: a warning icon while an update is needed, and a button
    // that can be seen if an update is needed or engineering mode is on. The icon is cleared only
    // if there is one to clear.
    for (const auto& [button, needed] : {std::make_pair("pushButton_UpdateFirmware", hubUpdate),
                                         std::make_pair("pushButton_UpdateFirmware_2", attUpdate)}) {
        auto* b = ui<QPushButton>(button);
        if (needed)
            b->setIcon(QIcon(QString::fromLatin1(kWarningIcon)));
        else if (!b->icon().isNull())
            b->setIcon(QIcon());
        b->setVisible(needed || engineering);
    }
    // The tab carries the warning if either device needs an update, so it is noticed from any
    // other tab.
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
    // Takes a fresh copy of the hub's configuration. Whatever m_pendingHub held before is
    // overwritten, and the calls below then refresh the display.
    m_pendingHub = m_device->wayholdConfig();
    showHubVersionInfo();
    applyHubVisibility(false);
    refreshEngineeringTables();
}

void DeviceZephalNavProps::setNavPipitSenBBUserMsg(const positioning::NavPipitSenBBUserMsg*)
{
    // The message argument is not used: the serial number is read from the configuration the
    // device holds.
    showAttitudeSensorSerial();
    // A plain attitude sensor answered: there is no AHRS to show.
    if (const int ahrs = m_tabs->indexOf(m_tabAhrs); ahrs >= 0) {
        // Taking this page out moves the later tabs down by one, so the alerts widget is given the
        // new index of its page: with AHRS at 2 and Diagnostics at 6, Diagnostics becomes 5. On a
        // repeated message indexOf gives -1 and the block is skipped.
        m_tabs->removeTab(ahrs);
        m_alerts->setTabPage(m_tabs, m_tabs->indexOf(m_tabDiagnostics));
    }
    ui<QPushButton>("pushButton_UpdateFirmware_2")->show();
    ui<QGroupBox>("groupBox_AttitudeSensor")->setEnabled(false);
}

void DeviceZephalNavProps::showHubVersionInfo()
{
    // The text below mixes bytes of the version and of the configuration, which arrive separately.
    // Whichever comes first ends here, and the call made for the second one fills the fields.
    if (!m_device->hubVersionReceived() || !m_device->wayholdConfigReceived())
        return;
    const Hub& g = m_device->wayholdConfig();
    const positioning::VersionMsg& version = m_device->hubVersion();
    if (m_device->fpgaVersionReceived()) {
        const auto& f = m_device->fpgaVersion().bytes;
        const std::uint8_t id = f[8];
        const std::uint8_t fpgaVersion = f[17];
        std::uint32_t userCode = 0;
        // memcpy is used because the four bytes start at offset 18 of a byte array, where reading
        // through an integer pointer could be misaligned. The bytes are taken in the machine's own
        // order.
        std::memcpy(&userCode, f.data() + 18, sizeof(userCode));
        // A version record from any other node leaves this field alone. As an example, major 3,
        // f[17] = 17, f[8] = 2, bytes[64] = 0x12 and bytes[55] = 4 give "S3 F17[2] D12[4]": the
        // number after F is decimal and the one after D is hexadecimal.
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
        // The second FPGA's values come from the hub configuration and not from the FPGA version
        // message: its user code is in bytes 65 to 68, its id in byte 55 and its version in byte
        // 64.
        std::memcpy(&dUserCode, g.bytes.data() + 65, sizeof(dUserCode));
        app::setTextNoSignals(ui<QLineEdit>("lineEdit_DFpga"), QStringLiteral("DFpga OK, UC=%1 ID=[%2:%3]")
                                                                    .arg(positioning::hex8(dUserCode))
                                                                    .arg(g.bytes[55])
                                                                    .arg(positioning::hexNoLeadingZeros(g.bytes[64])));
    } else if (version.major() == 0) {
        // Reached only without an FPGA version. A major other than 0 then leaves the field as it
        // is until the FPGA version is there to complete the text.
        ui<QLineEdit>("lineEdit_FirmwareVersionHub")->setText(QStringLiteral("S0"));
    }
    const bool model200 = g.hubModel() == 0x30;
    const QString title = model200 ? QStringLiteral("ZephalNav 200") : QStringLiteral("ZephalNav");
    ui<QGroupBox>("groupBox_ZephalNav")->setTitle(title);
    // The label is what other parts see as the device's name. If the device announces the change
    // through deviceLabelChanged, the panel's own handler rebuilds the source lists and keeps
    // their selections.
    m_device->setLabel(title);
    // The 200 model carries an AHRS.
    if (model200)
        showAhrsTab();
    ui<QToolButton>("toolButton_LoadConfig")->setEnabled(true);
    ui<QToolButton>("toolButton_SaveConfig")->setEnabled(true);
}

void DeviceZephalNavProps::showAttitudeSensorVersion()
{
    if (!m_device->getStatus().isAlive() || !m_device->attitudeVersionReceived())
        return;
    const positioning::VersionMsg& version = m_device->attitudeVersion();
    // The node number doubles as a letter that tells the sensor types apart: K is the plain
    // attitude sensor and L the AHRS. For any other letter nothing is changed.
    const char letter = static_cast<char>(version.node());
    if (letter == 'K') {
        ui<QLineEdit>("lineEdit_FirmwareVersionAtt")->setText(QStringLiteral("S%1").arg(version.major()));
        ui<QPushButton>("pushButton_ApplyChanges_4")->setVisible(app::getEngineeringMode());
        // A plain attitude sensor has none of the AHRS's pages.
        for (const char* group : {"groupBox_AHRSInfo", "groupBox_AHRSConfigData", "groupBox_AHRSSelfTest",
                                  "groupBox_AHRSDataQuality", "groupBox_AHRSFilterStatus"})
            ui<QGroupBox>(group)->setEnabled(false);
        greyAhrsQuality();
    } else if (letter == 'L') {
        // For the AHRS the version is put together from its user configuration; the version record
        // serves only to recognise the type. Numbers 2, 1, 4, build 30 and revision 5 read "2.1.4
        // (b30 rev5)".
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
    // The cast makes the number unsigned before it is formatted, so a stored -1 is passed on as
    // 4294967295 and not as a negative serial.
    const auto serial = static_cast<std::uint32_t>(m_device->pipitConfig().serialNumber());
    auto* edit = ui<QLineEdit>("lineEdit_AttSerialNumber");
    // Set without signals, so on_lineEdit_AttSerialNumber_textChanged does not take the device's
    // own serial for an edit and light up Apply.
    app::setTextNoSignals(edit, positioning::attitudeSerialText(serial));
    const bool engineering = app::getEngineeringMode();
    ui<QLabel>("label_AttSerialNumber")->setEnabled(engineering);
    edit->setEnabled(engineering);
    // Outside engineering mode the serial can be seen but not changed, and its Apply button is
    // hidden to match.
    edit->setReadOnly(!engineering);
    ui<QPushButton>("pushButton_ApplyChanges_4")->setVisible(engineering);
}

void DeviceZephalNavProps::onProcessNavProgStatusMsg(const positioning::ProgrammingStatus* status)
{
    if (!status)
        return;
    auto* bar = ui<QProgressBar>("progressBar_ProgramStatus");
    auto* text = ui<QLabel>("label_ProgramStatus");
    // The bar is set before the state is looked at, because the success case below puts it back to
    // 0 and has to have the last word. An unknown state still moves the bar but keeps the previous
    // text.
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
    // simplified() turns line breaks and runs of spaces into single spaces, so a message of
    // several lines stays one line in the log. The leading space separates it from the time that
    // appendDiagnosticsLine puts in front.
    appendDiagnosticsLine(' ' + text.simplified());
}

void DeviceZephalNavProps::setAttitudeRecord(const VQF::CompassDataRecord&)
{
    // Only the arrival is logged; the record's values are shown by the other handler of the same
    // signal.
    appendDiagnosticsLine(QStringLiteral(" << Attitude Data Reply"));
}

void DeviceZephalNavProps::setNavDiagRecord(const positioning::USBLDiagRec&)
{
    appendDiagnosticsLine(QStringLiteral(" << Diagnostic Record Reply"));
}

void DeviceZephalNavProps::appendDiagnosticsLine(const QString& afterTime)
{
    // Lines that arrive during a pause are dropped, not kept for later, so the log has a gap when
    // it resumes.
    if (ui<QCheckBox>("pauseDisplayCheckBox")->isChecked())
        return;
    // The caller's text must bring its own leading space, as the time is joined on directly:
    // "12:04:31 << Diagnostic Record Reply".
    ui<QPlainTextEdit>("plainTextEdit_RawData")->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + afterTime);
}

// ---- Sources.

void DeviceZephalNavProps::fillSources()
{
    const bool passive = m_device->isPassive();
    ui<QGroupBox>("groupBox_HubConnectionPorts")->setEnabled(!passive);
    ui<QGroupBox>("groupBox_USBLSources")->setEnabled(!passive);
    // The two boxes only report the stored settings in this panel, so they are disabled whether or
    // not the device is passive.
    for (const char* name : {"checkBox_AttitudeSensorEn", "checkBox_USBLReceiversEn"})
        ui<QCheckBox>(name)->setEnabled(false);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_AttitudeSensorEn"), m_device->settings().attitudeEnabled);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_USBLReceiversEn"), m_device->settings().usblEnabled);
    // The lists must be rebuilt before the stored sources are selected, because the selection
    // looks for an entry with the matching text.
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
        // The panel's own device is left out, since it is already offered as "Internal".
        if (!device || device.get() == m_device.get())
            continue;
        const QString name = device->displayName(true);
        // Devices are sorted by the words in their display name, not by type. "GPS - Bow" goes to
        // the GPS and heading lists, "Compass - Mast" to the attitude and heading lists. A device
        // whose name has none of these words is not offered.
        const bool compass = name.contains(QLatin1String("Compass")) || name.contains(QLatin1String("KA200/500 + AHRS"));
        const bool receiver = name.contains(QLatin1String("GPS"));
        if (receiver) {
            gps << name;
            heading << name;
        }
        if (compass) {
            attitude << name;
            // A compass named as a GPS too is listed among the receivers already.
            if (!receiver)
                headingCompasses << name;
        }
    }
    // Compasses are collected apart and added at the end, so the heading list reads None,
    // Internal, then the receivers, then the compasses, however the devices were ordered.
    heading << headingCompasses;
    const auto fill = [](QComboBox* box, const QStringList& items) {
        // clear() and addItems() both change the current index. Without the blocker the
        // currentIndexChanged slots would run and overwrite the stored sources with passing
        // selections. Afterwards the caller has to select the proper entry.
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
    // Settings hold the short name while the lists show the display name, so the prefix is put
    // back for the search: "Mast" becomes "Compass - Mast", but "None", "Internal", "Compass" and
    // names starting with "Compass (" are looked for unchanged.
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
    // An index of 0 or less means that the compass search found nothing, or found "Internal". The
    // name is then tried as an AHRS: for "Mast" with the entry "KA200/500 + AHRS - Mast" at 1, the
    // first search gives -1 and the second 1. If that fails too, a box with no selection falls
    // back to "Internal", except for a stored "None".
    if (attitude->currentIndex() <= 0 && s.attitudeSource != "None") {
        const int a = attitude->findText(QString::fromStdString(ahrs(s.attitudeSource)));
        if (a >= 0)
            app::setCurrentIndexNoSignals(attitude, a);
        else if (attitude->currentIndex() < 0)
            app::setCurrentIndexNoSignals(attitude, 0);
    }
    auto* heading = ui<QComboBox>("comboBox_UseHeading");
    // The forms are tried in turn, and the first hit ends the search: compass, then GPS, then
    // AHRS. So when a compass and a receiver share a short name, the compass is chosen. An empty
    // stored name stands for the plain "GPS" entry, which is how
    // on_comboBox_UseHeading_currentIndexChanged stores it.
    if (!selectSourceInCombo(heading, prefixed(s.headingSource)) &&
        !selectSourceInCombo(heading, s.headingSource.empty() ? std::string("GPS") : "GPS - " + s.headingSource))
        selectSourceInCombo(heading, ahrs(s.headingSource));
    auto* gps = ui<QComboBox>("comboBox_UseGPS");
    const std::string g = s.gpsSource;
    const std::string entry = g == "None" || g == "Default" || g == "GPS" ? g : "GPS - " + g;
    const int gi = gps->findText(QString::fromStdString(entry));
    // If the stored receiver is not in the list the box is left as it stands, and the setting
    // itself is not touched.
    if (gi >= 0)
        app::setCurrentIndexNoSignals(gps, gi);
}

void DeviceZephalNavProps::onDeviceLabelChanged()
{
    // The selections are carried across by index, since the old text of a renamed device is no
    // longer in the rebuilt lists. They are put back without signals, so a mere rename does not
    // set a source on the device.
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
    // The fixed entries are stored under their own text and the plain "GPS" as an empty name. For
    // any other entry sourceName turns the shown text into the name to store; selectStoredSources
    // adds the prefix again when the lists are next filled.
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
    // Same scheme as for the heading, with "Internal" as the one entry stored as it reads.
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
    // Apply is enabled and highlighted only while the text differs from the serial the device
    // holds, so typing the old number again turns it off.
    apply->setEnabled(changed);
    apply->setStyleSheet(changed ? QString::fromLatin1(kApplyStyle) : QString());
}

void DeviceZephalNavProps::on_pushButton_ApplyChanges_4_clicked()
{
    auto* apply = ui<QPushButton>("pushButton_ApplyChanges_4");
    // The button goes back to its idle look before any check is made, so after a refused or
    // declined change it takes another edit to enable it.
    apply->setEnabled(false);
    apply->setStyleSheet(QString());
    auto* edit = ui<QLineEdit>("lineEdit_AttSerialNumber");
    // Only the form the panel shows large serials in is taken, digit for digit:
    // any other text is refused rather than read as some other number.
    const std::optional<std::uint32_t> serial = positioning::attitudeSerialFromText(edit->text());
    if (!serial) {
        const auto current = static_cast<std::uint32_t>(m_device->pipitConfig().serialNumber());
        // Refused text is replaced by the serial in use. This is done without signals, so the
        // textChanged slot does not run and Apply stays off.
        app::setTextNoSignals(edit, positioning::attitudeSerialText(current));
        return;
    }
    if (!confirmChanges())
        return;
    // The device takes a whole configuration, so the current one is copied and only the four bytes
    // from offset 52 are replaced; every other setting goes back as it was. The cast to signed
    // mirrors the one in showAttitudeSensorSerial: 4294967295 is stored as -1 and shown as
    // 4294967295 again.
    positioning::PipitSenUserCfg config = m_device->pipitConfig();
    positioning::putAt(config.bytes.data(), 52, static_cast<std::int32_t>(*serial));
    m_device->onSetNavPipitSenUserConfig(config);
}

// ---- Diagnostics.

void DeviceZephalNavProps::on_disableHeadingDiagCheckBox_clicked(bool checked)
{
    // Inverted, since a ticked box means that the diagnostics are not to be sent.
    m_device->onSetSendHeadingDiagnostics(!checked);
}

void DeviceZephalNavProps::on_PlotMagCheckBox_toggled(bool checked)
{
    // The magnetic data and the alerts take turns: showing one group hides the other.
    ui<QGroupBox>("groupBox_AHRSInertialData")->setVisible(checked);
    ui<QGroupBox>("groupBox_Alerts")->setVisible(!checked);
}

void DeviceZephalNavProps::on_comboBox_currentIndexChanged(int index)
{
    const uint spans[] = {1, 5, 10, 15, 20};
    // The table matches the box's entries from "1min" to "20min", so index 3 gives 15. Index 0 and
    // anything outside the list, such as the -1 of an empty box, give 1 without the array being
    // read out of range.
    m_device->onAHRSGraphTimeChanged(index >= 1 && index <= 4 ? spans[index] : 1);
}

void DeviceZephalNavProps::on_pushButton_ExportAHRS_clicked() { m_device->onAHRSGraphDataExport(); }
void DeviceZephalNavProps::on_clearButton_clicked() { ui<QPlainTextEdit>("plainTextEdit_RawData")->clear(); }

void DeviceZephalNavProps::on_pushButton_UpdateFirmware_clicked()
{
    FirmwareUpdateDialog dialog(m_device->hubFirmware(), m_device->displayName(false), this, 30000, 5000);
    // exec() runs its own event loop, so the device's status signals still arrive while the dialog
    // is open and tell it that the reboot is over. The dialog is a local object, and both
    // connections end with it.
    connect(m_device.get(), &DeviceZephalNav::navStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceZephalNav::onRebootWayhold);
    dialog.exec();
}

void DeviceZephalNavProps::on_pushButton_UpdateFirmware_2_clicked()
{
    FirmwareUpdateDialog dialog(m_device->attitudeFirmware(), QStringLiteral("PipitSen"), this, 30000, 5000);
    connect(m_device.get(), &DeviceZephalNav::navStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    // Differs from the hub's update in the firmware it takes and in the reboot request, which goes
    // to the attitude node and not to the hub.
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceZephalNav::onRebootAttNode);
    dialog.exec();
}

void DeviceZephalNavProps::on_pushButton_SetFixedCoord_clicked()
{
    // The chooser is made at the first click and then reused, so its signal is connected once per
    // chooser and a marker sets the position once. The panel is its parent and deletes it.
    if (!m_markerPanel) {
        m_markerPanel = new views::MarkerSelectionPanel(this);
        connect(m_markerPanel.data(), &views::MarkerSelectionPanel::markerSelected, this,
                &DeviceZephalNavProps::onFixedPlatformMarkerSelected);
    }
    m_markerPanel->show();
    m_markerPanel->raise();
}

void DeviceZephalNavProps::onFixedPlatformMarkerSelected(std::shared_ptr<ChartMarker> marker)
{
    // The marker is a shared pointer that may be empty, in which case the fixed position stays as
    // it is.
    if (!marker)
        return;
    const CLatLong p = marker->getPosition();
    // The chart's and the application's position types are different classes, so the three values
    // are copied over one by one. The device gets the position first, and the geographic and grid
    // fields are refreshed after it so that both follow the new value.
    m_device->onSetFixedPosition(app::CLatLong(p.latitude, p.longitude, p.height));
    refreshLatLong();
    refreshGridPosition();
}

void registerZephalNavPanel()
{
    // Registers a factory for this device type. The cast can fail if a device of another class is
    // handed in; the factory then returns null and makes no panel. Otherwise the new panel shares
    // ownership of the device and belongs to the given parent.
    registerPropertiesPanel({DeviceZephalNav::kTypeId}, [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto nav = std::dynamic_pointer_cast<DeviceZephalNav>(device);
        return nav ? new DeviceZephalNavProps(nav, parent) : nullptr;
    });
}

} // namespace gui
