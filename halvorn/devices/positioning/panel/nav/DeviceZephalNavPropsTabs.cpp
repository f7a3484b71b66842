// The positioning system's panel: the widgets of the General, Configuration,
// Hub, IO, Display and Diagnostics tabs.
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

using namespace navprops;

// Builds the page without a parent, fills it group by group and hands it to m_tabs at the end, so
// m_tabs must exist before the call. A second call would add a second page and overwrite
// m_tabGeneral. Apart from the page itself, no widget made here is kept in a member, so after the
// return a widget can be reached through its name and place in the widget tree, which makes the
// name strings part of the contract with other code.
void DeviceZephalNavProps::buildGeneralTab()
{
    m_tabGeneral = named(new QWidget(), "tabGeneral");
    m_tabGeneral->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(m_tabGeneral);

    auto* nav = named(new QGroupBox(m_tabGeneral), "groupBox_ZephalNav");
    auto* navGrid = new QGridLayout(nav);
    navGrid->addWidget(label(nav, "label_DevNode"), 0, 0);
    // The value fields sit in column 5 and the firmware row in row 3. The columns and the row
    // skipped in between hold nothing, and QGridLayout gives empty ones no space, so the fields
    // still stand right beside their labels.
    navGrid->addWidget(readOnly(nav, "lineEdit_DeviceNode", true), 0, 5);
    navGrid->addWidget(label(nav, "label_Status"), 1, 0);
    navGrid->addWidget(readOnly(nav, "lineEdit_Status", false), 1, 5);
    auto* firmwareLabel = label(nav, "label_FirmwareVersionHub");
    // Starts greyed out, and nothing in this method enables it again. The same goes for the
    // firmware and serial number labels of the attitude group below.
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
    // Spans columns 1 to 3 because the last row of this grid fills those three columns separately
    // with the serial number field, the apply button and the gyro check box. Without the span the
    // upper fields would be as narrow as the serial number field.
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
    // Disabling the group before its children exist still works: Qt gives a new child the disabled
    // state of its parent. Enabling the group later also enables the children, except those that
    // were disabled by a call of their own.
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
    // Lays out one label and combo box pair per grid row, with the combo box over columns 1 and 2.
    // The lambda captures local variables by reference, so it must not be stored or called after
    // this method returns.
    const auto sourceRow = [&](int row, const char* labelName, const char* comboName) {
        sourcesGrid->addWidget(label(sources, labelName), row, 0);
        auto* box = combo(sources, comboName, 1);
        // Limits how many entries the drop-down shows before it scrolls, not how many the box may
        // hold. The box is built with a count of 1, so this leaves room for entries added later.
        box->setMaxVisibleItems(3);
        sourcesGrid->addWidget(box, row, 1, 1, 2);
    };
    sourceRow(0, "label_UseHeading", "comboBox_UseHeading");
    sourceRow(1, "label_UseAttitude", "comboBox_UseAttitude");
    sourceRow(2, "label_UseGPS", "comboBox_UseGPS");
    page->addWidget(sources);
    page->addStretch();
    // addTab() reparents the page, which makes the tab widget its owner. The title is empty at
    // this point and has to be set afterwards. The tab's index follows from the order in which the
    // build methods are called, so code that addresses tabs by number depends on that order.
    m_tabs->addTab(m_tabGeneral, QString());
}

// Besides building the page, this fills m_unitBoxes, so code that walks that array must run after
// this method. The page is created and handed to m_tabs in the same way as in buildGeneralTab().
void DeviceZephalNavProps::buildConfigurationTab()
{
    m_tabConfiguration = named(new QWidget(), "tabConfiguration");
    auto* page = new QVBoxLayout(m_tabConfiguration);

    auto* selection = named(new QGroupBox(m_tabConfiguration), "groupBox_USBLSelection");
    auto* grid = new QGridLayout(selection);
    // Makes 17 boxes, unit 0 as checkBox_R0 and units 1 to 16 as checkBox_T1 to checkBox_T16.
    // Units from 1 on run down three rows and then move one column right: unit 1 lands in row 0,
    // column 1, unit 3 in row 2, column 1, unit 4 in row 0, column 2 and unit 15 in row 2, column
    // 5. Unit 16 starts column 6, whose rows 1 and 2 stay free for the two select buttons.
    for (int unit = 0; unit <= 16; ++unit) {
        // The name is held in a local variable because constData() points into its buffer, which
        // is gone at the end of this pass of the loop.
        const QByteArray name = unit == 0 ? QByteArray("checkBox_R0") : "checkBox_T" + QByteArray::number(unit);
        auto* box = check(selection, name.constData());
        // The array index equals the unit number, so slot 0 is the R0 box and slot 16 the T16 box.
        // The array needs at least 17 slots, and a change to the loop's upper bound has to be
        // matched there.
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
    // Accepts 1200 to 1800 with one decimal and starts at 1475. It shares a form row with the
    // combo box before it, so both stand behind a single label.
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
    // Despite its name this is a horizontal row, not a grid. It holds the easting, northing and
    // zone fields and becomes row 2 of refGrid, below the latitude and longitude row.
    auto* grid2 = new QHBoxLayout();
    grid2->addWidget(label(reference, "label_Easting"));
    // The range lies evenly around 500000, the easting that UTM gives to a zone's central
    // meridian: 166640 and 833360 are both 333360 away from it. The field starts on the meridian
    // itself.
    auto* easting = doubleSpin(reference, "doubleSpinBox_Easting", 166640, 833360, 500000, 2, 500000);
    // Hides the arrows to save width. The arrow keys and the mouse wheel still step the value.
    easting->setButtonSymbols(QAbstractSpinBox::NoButtons);
    grid2->addWidget(easting);
    auto* northLabel = label(reference, "label_Northing");
    northLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid2->addWidget(northLabel);
    // UTM counts northings from 0 at the equator in the northern hemisphere and down from 10000000
    // in the southern one, so this range takes values from both. The number alone does not tell
    // the hemisphere.
    auto* northing = doubleSpin(reference, "doubleSpinBox_Northing", 0, 10000000, 1, 2, 0);
    northing->setButtonSymbols(QAbstractSpinBox::NoButtons);
    grid2->addWidget(northing);
    grid2->addWidget(label(reference, "label_MGRSZone"));
    auto* zone = named(new QLineEdit(reference), "lineEdit_MGRSZone");
    // Three characters are enough for a two-digit zone number and a band letter, such as 31U. This
    // limits the length and says nothing about the content.
    zone->setMaxLength(3);
    zone->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zone->setMaximumWidth(40);
    grid2->addWidget(zone);
    refGrid->addLayout(grid2, 2, 1, 1, 2);
    refGrid->addWidget(named(new QPushButton(reference), "pushButton_SetFixedCoord"), 3, 2);
    refGrid->addWidget(label(reference, "label_DatumOffsets"), 5, 0);
    auto* offsets = new QHBoxLayout();
    // Adds a centred label and a spin box with one decimal, starting at 0, to the offsets row. It
    // returns the box so that a caller can adjust it further, as the first call does with its
    // minimum width.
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
    // With one decimal, 359.9 is the last value before a full circle. The range therefore covers
    // the circle once, and 0 and 360 cannot both be entered for the same direction.
    offset("label_ROffset", "doubleSpinBox_ROffset", 0, 359.9);
    auto* info = named(new QToolButton(reference), "toolButton_TransducerOffsets");
    // The path points into Qt's resource system, so the image has to be compiled into the program.
    // A wrong path raises no error and just leaves the button without an icon.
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

// Puts the whole page into one group that starts disabled, so a single call on
// groupBox_HubSettings opens most of it. The connection group and the two file buttons are
// disabled separately and stay closed until they are enabled themselves.
void DeviceZephalNavProps::buildHubTab()
{
    m_tabHub = named(new QWidget(), "tabHub");
    auto* page = new QVBoxLayout(m_tabHub);
    auto* hub = named(new QGroupBox(m_tabHub), "groupBox_HubSettings");
    hub->setEnabled(false);
    auto* grid = new QGridLayout(hub);
    // Builds a port's line as a row layout of its own: label, mode combo box and a centred
    // read-only number field. The same count goes to the combo box and to its visible item limit,
    // so the drop-down shows those entries without scrolling. Port A gets two entries, the other
    // three ports get three.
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
    // Qt makes radio buttons exclude one another when they share a parent widget, whatever layout
    // they are in. These two are children of the controls group and form their own pair. Neither
    // is checked here, so until one is set, both report unchecked.
    modeRow->addWidget(named(new QRadioButton(controls), "radioButton_NormalAnalog"));
    auto* ttl = named(new QRadioButton(controls), "radioButton_TTL");
    ttl->setMaximumWidth(60);
    modeRow->addWidget(ttl);
    controlsGrid->addLayout(modeRow, 6, 2, 1, 4);
    groups->addWidget(controls, 1, 0);

    auto* transmit = named(new QGroupBox(hub), "groupBox_Transmit");
    // The same limit as the protocol group further down. Both stand in the right-hand column of
    // the groups grid, and equal limits keep that column narrow in favour of the left one.
    transmit->setMaximumWidth(155);
    auto* transmitGrid = new QGridLayout(transmit);
    transmitGrid->addWidget(label(transmit, "label_HasTransmit"), 0, 0);
    transmitGrid->addWidget(check(transmit, "checkBox_HasTransmit", true), 0, 1);
    transmitGrid->addWidget(label(transmit, "label_BitRate"), 1, 0);
    transmitGrid->addWidget(combo(transmit, "comboBox_BitRate", 2), 1, 1);
    transmitGrid->addWidget(label(transmit, "label_DutyCycle"), 2, 0);
    auto* duty = named(new QSpinBox(transmit), "spinBox_DutyCycle");
    // The range is set before the value because a spin box clamps a value to the range in force at
    // that moment.
    duty->setRange(1, 16);
    duty->setValue(1);
    transmitGrid->addWidget(duty, 2, 1);
    groups->addWidget(transmit, 1, 1);

    auto* connection = named(new QGroupBox(hub), "groupBox_Connection");
    // Disabled on its own, so enabling the surrounding hub group does not open these controls.
    connection->setEnabled(false);
    auto* connectionGrid = new QGridLayout(connection);
    // Creates a radio button in the connection group. A minWidth of 0 leaves the minimum width
    // alone. The five buttons share one parent, so they form a single exclusive set although they
    // are spread over three grid rows. One call passes true, which leaves radioButton_RespSonAuxD
    // as the initial choice; a second true would silently take the choice over.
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
    // Together with the maximum width set next, this fixes the width at 78 pixels, while the
    // height may still grow beyond 16.
    trigger->setMinimumSize(78, 16);
    trigger->setMaximumWidth(78);
    triggerRow->addWidget(trigger);
    connectionGrid->addLayout(triggerRow, 2, 1);
    groups->addWidget(connection, 2, 0);

    auto* protocol = named(new QGroupBox(hub), "groupBox_Protocol");
    protocol->setMaximumWidth(155);
    auto* protocolColumn = new QVBoxLayout(protocol);
    auto* legacy = named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Legacy");
    // This pair has the protocol group as its parent, so checking a button here does not clear the
    // choice in the connection group.
    legacy->setChecked(true);
    protocolColumn->addWidget(legacy);
    protocolColumn->addWidget(named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Mixed"));
    groups->addWidget(protocol, 2, 1);

    auto* aux = named(new QGroupBox(hub), "groupBox_AuxSetup");
    auto* auxGrid = new QGridLayout(aux);
    // Minimum and maximum height are both 20, which fixes the height, while the width may vary
    // between 138 and 150. The three combo boxes of this group thus keep the same limits.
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
    // Appends a disabled tool button to the bottom row. The explicit setEnabled(false) survives
    // enabling the hub group, so these buttons have to be enabled one by one. The button style
    // matters because a tool button shows just its icon by default, and a text set later would
    // stay invisible.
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
    // With a range of 0 to 100 the value reads directly as a percentage. Setting both ends to 0
    // would turn the bar into a busy indicator.
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setMaximumWidth(65);
    bottom->addWidget(progress);
    // The apply buttons of the tabs differ in their suffix alone: none here, _2 on the IO tab, _4
    // on the General tab and _5 on the Diagnostics tab. The numbers do not follow the tabs, so
    // check the suffix before connecting one.
    bottom->addWidget(applyButton(hub, "pushButton_ApplyChanges"));
    grid->addLayout(bottom, 9, 1);
    page->addWidget(hub);
    page->addStretch();
    m_tabs->addTab(m_tabHub, QString());
}

// Also sets m_outputTable and m_hostIp, which are not valid before this method has run. Both
// belong to the page through their parents, so they must not be used once the page is deleted.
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
    // Starts with four rows and five columns, but a QTableWidget creates no cell items by itself.
    // Cells not filled below return a null pointer from item().
    m_outputTable = named(new QTableWidget(4, 5, output), "tableWidget_DataOutput");
    m_outputTable->horizontalHeader()->setMinimumSectionSize(31);
    m_outputTable->horizontalHeader()->setStretchLastSection(true);
    m_outputTable->verticalHeader()->setMinimumSectionSize(22);
    m_outputTable->verticalHeader()->setDefaultSectionSize(24);
    // Scroll bars are off because the table is meant to show its full content: with
    // AdjustToContents the size hint follows the rows and columns. Four rows of 24 pixels ask for
    // 96 pixels plus the header, and an added row raises the hint by its own height.
    m_outputTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outputTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outputTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Without an item a header section shows its column number, and horizontalHeaderItem() returns
    // null. The empty items blank the titles and give later code something to set a text on. The
    // table owns the items.
    for (int c = 0; c < 5; ++c)
        m_outputTable->setHorizontalHeaderItem(c, new QTableWidgetItem());
    // Row 0 gets items in columns 1, 3 and 4. Columns 0 and 2 of that row, and the other three
    // rows, have none yet, so test the result of item() for null before using it.
    for (int c : {1, 3, 4})
        m_outputTable->setItem(0, c, new QTableWidgetItem());
    outputColumn->addWidget(m_outputTable);
    // A widget of its own around the row buttons, so that both can be shown, hidden or disabled
    // with one call.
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
    // Spans rows 0 to 2, while its label sits in row 1, which places the label at mid-height
    // beside the box. The reference controls therefore begin in row 3.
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
    // A multi-line editor trimmed to look like a one-line field: no wrapping, no scroll bars and
    // at most 42 by 22 pixels. It has no numeric range as a spin box would, so what is read from
    // it is plain text that still has to be converted.
    auto* port = named(new QPlainTextEdit(udpFrame), "plainTextEdit_UDPPort");
    port->setLineWrapMode(QPlainTextEdit::NoWrap);
    port->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    port->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    port->setMaximumSize(42, 22);
    udpRow->addWidget(port);
    // The frame brings its own labels, so it takes both the label and the field column of the
    // form. As an ordinary field it would be indented behind an empty label column.
    udpForm->setWidget(0, QFormLayout::SpanningRole, udpFrame);
    page->addWidget(udp);
    page->addStretch();
    m_tabs->addTab(m_tabIO, QString());
}

void DeviceZephalNavProps::buildDisplayTab()
{
    m_tabDisplay = named(new QWidget(), "tabDisplay");
    auto* grid = new QGridLayout(m_tabDisplay);
    // Makes a colour button at least 20 pixels high and returns it, so the call can stand directly
    // inside addRow(). It takes the parent as an argument because three different groups use it.
    const auto colour = [](QWidget* parent, const char* name) {
        auto* c = named(new widgets::ColourButton(parent), name);
        c->setMinimumSize(0, 20);
        return c;
    };
    auto* units = named(new QGroupBox(m_tabDisplay), "groupBox_NavUnits");
    auto* unitsForm = new QFormLayout(units);
    auto* trailPoints = named(new QSpinBox(units), "spinBox_TrailPoints");
    // The default range of a spin box ends at 99, so the range has to be set for 100 to be
    // accepted.
    trailPoints->setRange(5, 100);
    trailPoints->setValue(30);
    // Makes valueChanged() wait until the entry is finished. With tracking on, typing 50 would
    // report 5 first, which is already in range, and then 50, so listeners would act on a value
    // nobody wanted.
    trailPoints->setKeyboardTracking(false);
    trailPoints->setMaximumWidth(100);
    unitsForm->addRow(label(units, "label_TrailPoints"), trailPoints);
    unitsForm->addRow(label(units, "label_DisplayTrails"), check(units, "checkBox_DisplayTrails", true));
    unitsForm->addRow(label(units, "label_LinkTrail"), check(units, "checkBox_LinkTrail"));
    // The count of 17 equals the number of unit boxes on the Configuration tab. If the number of
    // units changes, both places have to follow.
    auto* unitId = combo(units, "comboBox_UnitID", 17);
    unitId->setMaximumWidth(100);
    unitsForm->addRow(label(units, "label_displayUnitID"), unitId);
    unitsForm->addRow(label(units, "label_subColour"), colour(units, "widget_SubColour"));
    unitsForm->addRow(label(units, "label_trailColour"), colour(units, "widget_TrailColour"));
    // Built with a count of 0, unlike the other combo boxes of this panel. While a combo box has
    // no entries, its currentIndex() is -1 and its currentText() is empty, so code that reads the
    // choice has to cope with that.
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
    // Row 0 already holds the table size combo box, so pair i goes to row i + 1: the locations
    // pair to row 1 and the depths pair to row 4. A new pair needs the loop bound raised as well.
    for (int i = 0; i < 4; ++i) {
        tableGrid->addWidget(label(table, shows[i][0]), i + 1, 0);
        tableGrid->addWidget(check(table, shows[i][1]), i + 1, 1);
    }
    // The extra column with its stretch keeps this group at its natural height. Placed directly in
    // the grid cell, it would be pulled to the height of the taller units group beside it.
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
    // Starting from 5, the arrows give 3, 5, 7, 9 and 11. The step applies to the arrows, keys and
    // wheel; a typed number just has to lie within the range.
    lines->setSingleStep(2);
    lines->setValue(5);
    lines->setKeyboardTracking(false);
    lines->setMaximumWidth(100);
    gridForm->addRow(label(gridOptions, "label_NumGridLines"), lines);
    gridForm->addRow(label(gridOptions, "label_GridLinesColour"), colour(gridOptions, "widget_GridLinesColour"));
    gridForm->addRow(label(gridOptions, "label_showGridScale"), check(gridOptions, "checkBox_ShowGridScale", true));
    gridForm->addRow(label(gridOptions, "label_ScaleColour"), colour(gridOptions, "widget_ScaleColour"));
    grid->addWidget(gridOptions, 2, 0);
    // Row 3 is empty and takes the spare height, as addStretch() does on the other pages.
    // QGridLayout has no addStretch(), and without this line the group rows would be pulled apart.
    // A group added in row 3 would need the stretch moved down.
    grid->setRowStretch(3, 1);
    m_tabs->addTab(m_tabDisplay, QString());
}

// Also sets m_alerts and m_graph. The information and raw data groups have fixed heights of 88 and
// 200 pixels, while the alerts and graph groups have just a minimum and can grow with the page.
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
    // The button and the field before it are disabled separately, so enabling one leaves the other
    // closed.
    apply5->setEnabled(false);
    apply5->setMinimumWidth(80);
    apply5->setMaximumWidth(80);
    serialRow->addWidget(apply5);
    infoGrid->addLayout(serialRow, 1, 2);
    // Makes a read-only line exactly 220 pixels wide, since minimum and maximum width are equal,
    // and at most 18 high. The two lines stand below one another in column 5 and so stay equally
    // wide.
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
    // Caps the text at kRawLines lines: once it is full, appending a line drops the oldest one, so
    // memory stays bounded however long data keeps arriving. Qt takes 0 or less as no limit, so
    // the constant has to be positive. The setting also turns off the undo history.
    raw->setMaximumBlockCount(kRawLines);
    inputColumn->addWidget(raw);
    auto* rawRow = new QHBoxLayout();
    for (const char* name : {"disableHeadingDiagCheckBox", "PlotMagCheckBox", "pauseDisplayCheckBox"}) {
        auto* box = check(input, name);
        // Swaps the two parts of the check box, so the text stands to the left of its box.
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
    // The combo box, label and export button are children of the graph widget and lie on top of
    // it. They are in no layout, so their pixel positions stay at the top left when the graph is
    // resized. Moving or widening one means checking the others by hand: the combo box ends at x
    // 85 and the export button starts at 90.
    auto* span = combo(m_graph, "comboBox", 5);
    span->setGeometry(30, 1, 55, 18);
    span->setMinimumSize(55, 0);
    span->setMaximumHeight(18);
    auto* time = label(m_graph, "label");
    time->setGeometry(4, 2, 31, 16);
    // Works on a copy, so the colours take effect with the setPalette() call below. Active and
    // inactive are both set to white because Qt switches between these groups when the window
    // gains or loses focus, and the text would otherwise change colour.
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

} // namespace gui
