/*
 * Builds the settings panel's widget tree in code. setupUi() makes the tab widget and a page with
 * a layout for each row of a table, stores the pages in members, then calls one setup method per
 * tab and finally links the keyboard focus order. The setup methods take their page from those
 * members and cast its layout back to the type picked in the table, so they cannot run before the
 * pages exist. Widgets that other code needs are kept as members, and object names make the rest
 * reachable through findChild.
 */
#include "devices/lumora/panel/LumoraPanelForm.h"
#include "devices/lumora/panel/LumoraPanelFormParts.h"

#include "application/units/DoubleSpinBoxUnits.h"
#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

using namespace panel_form;

// Gives the long warning shown by the info button beside the Tx override on the Sonar tab. Both
// paragraphs go through the same span template, where arg() puts the text in place of %1, so a
// change of font or colour is made once in the template.
QString txOutOfWaterTip()
{
    const QString style = QStringLiteral(
        "<span style=\" font-family:'Calibri','sans-serif'; font-size:11pt; color:#1f497d;\">%1</span>");
    // The bold markup is joined to the sentence before arg() runs, so it ends up nested inside the
    // span and keeps the span's font and colour.
    return paragraphs({style.arg(tr("Enabling this check-box will switch on the Transmitter when out of water. This "
                                    "will only be effective when 'Rx Out of Water Override' is also enabled. ")),
                       style.arg(bold("Warning") + tr(": Enabling 'Tx Out of Water Override' whilst the sonar is "
                                                      "out-of-water will result in permanent damage."))});
}

// Expects a panel that has no layout yet, since Qt does not replace a layout that a widget already
// has. The steps depend on each other: pages first, then their contents, then the focus chain,
// which looks widgets up by name and so needs them to exist.
void LumoraPanelForm::setupUi(QWidget* panel)
{
    // A name the caller has already given is kept; the default applies only to an unnamed panel.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("DeviceLumoraProps"));
    panel->resize(518, 653);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel->setMinimumSize(0, 0);
    panel->setWindowTitle(tr("Form"));
    // Passing the panel to the constructor installs the layout on it. With zero margins the tab
    // widget reaches the panel's edges.
    auto* top = new QHBoxLayout(panel);
    top->setObjectName(QStringLiteral("horizontalLayout_6"));
    top->setSpacing(12);
    top->setContentsMargins(0, 0, 0, 0);
    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tabWidget->setIconSize(QSize(12, 12));
    top->addWidget(tabWidget);

    // One row of the tab table. The page field is the address of a member pointer, so the loop can
    // store the page it creates straight into the form.
    struct Tab {
        // Points at the form's member, not at a page: the member is written through it, and its
        // old value is not read.
        QWidget** page;
        const char* name;
        const char* text;
        const char* layoutName;
        // True gives the page a QGridLayout, false a QVBoxLayout. The page's setup method casts to
        // the same type, so a change here needs the matching change there.
        bool grid;
    };
    // Row order is tab order. General is index 0 and Position index 1, and the last row, Tracking,
    // gets index 8. Inserting a row moves the index of those after it, which matters to code that
    // selects tabs by number rather than by page pointer.
    const Tab tabs[] = {
        {&tabGeneral, "tabGeneral", "General", "verticalLayout_3", false},
        {&tabPosition, "tabPosition", "Position", "gridLayout_10", true},
        {&tabSonar, "tabSonar", "Sonar", "verticalLayout_2", false},
        {&tabSerialPorts, "tabSerialPorts", "IO", "verticalLayout_12", false},
        {&tabDisplay, "tabDisplay", "Display", "verticalLayout_9", false},
        {&tabDiagnostics, "tabDiagnostics", "Diagnostics", "verticalLayout_6", false},
        {&tabEngineering, "tabEngineering", "Engineering", "verticalLayout_4", false},
        {&tabDevelopment, "tabDevelopment", "Development", "verticalLayout_5", false},
        {&tabTargetTracking, "tabTargetTracking", "Tracking", "verticalLayout_7", false},
    };
    // The pages are created without a parent; addTab() then takes them into the tab widget, which
    // owns them from there on.
    for (const Tab& t : tabs) {
        *t.page = named(new QWidget(), t.name);
        // The casts give both arms of the conditional one common type, as a QGridLayout pointer
        // and a QVBoxLayout pointer do not convert to each other. Constructing the layout with the
        // page installs it, which is why page->layout() finds it later.
        QLayout* layout = t.grid ? static_cast<QLayout*>(new QGridLayout(*t.page))
                                 : static_cast<QLayout*>(new QVBoxLayout(*t.page));
        layout->setObjectName(QString::fromLatin1(t.layoutName));
        tabWidget->addTab(*t.page, tr(t.text));
    }
    // From here the page members and their layouts are valid. Calling a setup method above the
    // loop would use a page pointer that has not been set.
    setupGeneral();
    setupPosition();
    setupSonar();
    setupIo();
    setupDisplay();
    setupDiagnostics();
    setupEngineering();
    setupDevelopment();
    setupTracking();

    // Keyboard focus order across the tabs.
    const char* const focusChain[] = {
        "comboBox_SerialMode", "lineEdit_LineType", "comboBox_SerialBaudRate", "lineEdit_LinkSpeed",
        "comboBox_SonarPortNumber", "checkBox_SonarPortEnabled", "comboBox_Mode", "comboBox_BaudRate",
        "comboBox_Processor", "checkBox_EnableTimestamps", "checkBox_DrawLabels", "checkBox_DrawGrid",
        "groupBox_DynamicRange", "comboBox_DynamicRangeContrast", "comboBox_DynamicRangeSensitivity",
        "comboBox_Renderer", "doubleSpinBox_ZScale", "comboBox_FilterAvg", "comboBox_FilterPersist",
        "comboBox_FilterMovement", "lineEdit_MACAddress", "lineEdit_LinkQuality", "lineEdit_PacketInfo",
        "lineEdit_InternalTemp", "lineEdit_AmplifiersTemp", "lineEdit_Timestamp", "doubleSpinBox_UpdateRate",
        "lineEdit_LastTime", "comboBox_Sector", "spinBox_StayAlive", "pushButton_RebootSonar",
        "pushButton_UpdateFirmware", "lineEdit_OperationalStatus", "lineEdit_FirmwareVersion", "spinBox_DeviceID",
        "comboBox_ConnectionPort"};
    // Holds the widget found for the preceding name. It is null at the start, so the first name
    // makes no link and merely becomes the start of the first pair.
    QWidget* previous = nullptr;
    for (const char* name : focusChain) {
        // The search covers the panel's whole subtree, so widgets on different tabs can be linked.
        // The names must match the object names exactly; nothing checks them at compile time.
        QWidget* next = panel->findChild<QWidget*>(QString::fromLatin1(name));
        // Links neighbours in the list pair by pair: for names A, B, C it calls setTabOrder(A, B)
        // and then setTabOrder(B, C). A name that is not found gives null, and neither the pair
        // before it nor the pair after it is linked, so Qt's existing order stays in force there.
        if (previous && next)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
    // Opens on the first row of the table, General.
    tabWidget->setCurrentIndex(0);
}

// Fills the General tab from top to bottom: sonar identity, connection, address programming, then
// the name. The groups are added to the page's vertical box in that order, and the closing stretch
// keeps them packed at the top.
void LumoraPanelForm::setupGeneral()
{
    QWidget* page = tabGeneral;
    page->setAutoFillBackground(false);
    // Valid because the table row for this tab has grid set to false. static_cast makes no check
    // at run time, so a different layout type here would be undefined behaviour.
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());

    // Sonar
    QGroupBox* sonar = group(page, "groupBox_Sonar", "Sonar");
    auto* sonarGrid = new QGridLayout(sonar);
    sonarGrid->setObjectName(QStringLiteral("gridLayout_14"));
    formMargins(sonarGrid, 6, 6);
    sonarGrid->addWidget(label(sonar, "label_DevID", "Sonar ID", 90), 0, 0);
    // container() hands the row's layout back through its last argument, so this pointer is null
    // until that call and usable after it.
    QHBoxLayout* idBox = nullptr;
    QWidget* idRow = container(sonar, "widget_DeviceIDRow", "horizontalLayout_18", &idBox);
    spinBox_DeviceID = named(new QSpinBox(idRow), "spinBox_DeviceID");
    // Limits the ID to 1 through 65535, the non-zero values of an unsigned 16-bit number. Zero
    // cannot be entered, and setValue() with a larger number is held at 65535.
    spinBox_DeviceID->setRange(1, 65535);
    // A step of 0 means arrow keys and the mouse wheel leave the value alone. With the buttons
    // hidden as well, the user changes the ID by typing it, not by nudging it by accident.
    spinBox_DeviceID->setSingleStep(0);
    spinBox_DeviceID->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox_DeviceID->setValue(1);
    idBox->addWidget(spinBox_DeviceID);
    sonarGrid->addWidget(idRow, 0, 1);
    sonarGrid->addWidget(label(sonar, "label_Status", "Status"), 1, 0);
    lineEdit_OperationalStatus = readOnlyField(sonar, "lineEdit_OperationalStatus");
    sonarGrid->addWidget(lineEdit_OperationalStatus, 1, 1);
    sonarGrid->addWidget(label(sonar, "label_DevFirmVer", "Firmware Version"), 2, 0);
    // Made without a parent; addLayout() below hands it to the grid. The field and button inside
    // it already have the group box as parent, so the layout arranges them but does not own them.
    auto* firmwareBox = new QHBoxLayout();
    firmwareBox->setObjectName(QStringLiteral("horizontalLayout_3"));
    lineEdit_FirmwareVersion = readOnlyField(sonar, "lineEdit_FirmwareVersion");
    pushButton_UpdateFirmware = named(new QPushButton(tr(" Update..."), sonar), "pushButton_UpdateFirmware");
    pushButton_UpdateFirmware->setToolTip(tr("Update the device firmware"));
    pushButton_UpdateFirmware->setIconSize(QSize(12, 12));
    firmwareBox->addWidget(lineEdit_FirmwareVersion);
    firmwareBox->addWidget(pushButton_UpdateFirmware);
    sonarGrid->addLayout(firmwareBox, 2, 1);
    pageBox->addWidget(sonar);

    // Connection
    QGroupBox* connection = group(page, "groupBox_Connection", "Connection");
    auto* connectionForm = new QFormLayout(connection);
    connectionForm->setObjectName(QStringLiteral("formLayout_4"));
    formMargins(connectionForm, 6, 6);
    // No items are given here, so the combo starts empty and its current index is -1 until it is
    // filled.
    comboBox_ConnectionPort = combo(connection, "comboBox_ConnectionPort");
    comboBox_ConnectionPort->setMinimumHeight(24);
    connectionForm->addRow(label(connection, "label_ConnectionPort", "Port", 90), comboBox_ConnectionPort);
    comboBox_HostIPAddress = combo(connection, "comboBox_HostIPAddress");
    comboBox_HostIPAddress->setMinimumHeight(24);
    connectionForm->addRow(label(connection, "label_HostIPAddress", "Host IP Address"), comboBox_HostIPAddress);
    // Two pages share this place in the form, and just one of them shows at a time. The order of
    // the addWidget() calls fixes the indexes: Ethernet is 0 and serial is 1, so swapping the
    // calls would reverse the meaning of any index passed to the stack.
    stackedWidget_Connection = named(new QStackedWidget(connection), "stackedWidget_Connection");
    stackedWidget_Connection->setFrameShape(QFrame::NoFrame);

    // Has no parent until addWidget() puts it in the stack, which then owns it.
    QWidget* ethernet = named(new QWidget(), "page_Ethernet");
    auto* ethernetForm = new QFormLayout(ethernet);
    ethernetForm->setObjectName(QStringLiteral("formLayout_12"));
    ethernetForm->setVerticalSpacing(3);
    ethernetForm->setContentsMargins(0, 0, 0, 0);
    widget_DeviceIP = named(new widgets::IpAddressWidget(ethernet), "widget_DeviceIP");
    ethernetForm->addRow(label(ethernet, "label_DevIP", "Sonar IP Address", 90), widget_DeviceIP);
    widget_SubnetIP = named(new widgets::IpAddressWidget(ethernet), "widget_SubnetIP");
    ethernetForm->addRow(label(ethernet, "label_SubnetMask", "Sonar Subnet Mask"), widget_SubnetIP);
    // A frame wraps the caption, check box and info button so that they form one widget. It can
    // then be added as a row spanning both form columns, and shown or hidden as a unit.
    auto* pingFrame = named(new QFrame(ethernet), "frame_pingBroadcast");
    pingFrame->setFrameShape(QFrame::NoFrame);
    auto* pingBox = new QHBoxLayout(pingFrame);
    pingBox->setObjectName(QStringLiteral("horizontalLayout_38"));
    pingBox->setContentsMargins(0, 0, 0, 0);
    pingBox->addWidget(fixedLabel(pingFrame, "label_pingBroadcast", "Ping Broadcast", 90));
    checkBox_pingBroadcast = check(pingFrame, "checkBox_pingBroadcast", "Enable");
    // Together with the maximum below, this holds the check box between 60 and 65 pixels wide, so
    // the info button stays right beside it.
    checkBox_pingBroadcast->setMinimumWidth(60);
    checkBox_pingBroadcast->setMaximumWidth(65);
    pingBox->addWidget(checkBox_pingBroadcast);
    pingBox->addWidget(infoButton(
        pingFrame, "toolButton_pingBroadcast",
        paragraphs({tr("Enabling 'Ping Broadcast' (R130 option) will instruct the Lumora to send it's ping frame data to "
                       "all computers on the local network, using Direct Broadcast. "),
                    tr("The first computer that connects to the Lumora will have full settings control, whilst other "
                       "computers will only be able to display the ping frame data.")}),
        QStringLiteral("...")));
    // Takes up the spare width, which keeps the controls of this row at the left.
    pingBox->addStretch();
    ethernetForm->addRow(pingFrame);
    // The order gives the indexes: 0 is Normal, 1 is Medium Noise and 2 is High Noise. Normal is
    // selected at first because a combo selects the first item it receives.
    comboBox_VDSLNoise = combo(ethernet, "comboBox_VDSLNoise", {"Normal", "Medium Noise", "High Noise"});
    comboBox_VDSLNoise->setMinimumHeight(24);
    ethernetForm->addRow(label(ethernet, "label_VDSLNoise", "VDSL Noise"), comboBox_VDSLNoise);
    stackedWidget_Connection->addWidget(ethernet);

    // Second page of the stack, index 1. Both of its rows pair a combo with a read-only field, and
    // each has an object name of its own so that code can show either one.
    QWidget* serial = named(new QWidget(), "page_Serial");
    auto* serialForm = new QFormLayout(serial);
    serialForm->setObjectName(QStringLiteral("formLayout_15"));
    serialForm->setVerticalSpacing(3);
    serialForm->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* lineBox = nullptr;
    QWidget* lineType = container(serial, "widget_LineType", "horizontalLayout_16", &lineBox);
    comboBox_SerialMode = combo(lineType, "comboBox_SerialMode", {"RS485", "RS232"});
    comboBox_SerialMode->setMinimumWidth(100);
    lineEdit_LineType = readOnlyField(lineType, "lineEdit_LineType");
    lineBox->addWidget(comboBox_SerialMode);
    lineBox->addWidget(lineEdit_LineType);
    serialForm->addRow(label(serial, "label_DevLineType", "Serial Type", 90), lineType);
    QHBoxLayout* speedBox = nullptr;
    QWidget* linkSpeed = container(serial, "widget_LinkSpeed", "horizontalLayout_15", &speedBox);
    // Starts without items. applyPanelModelOptions() selects an entry here by index, so the items
    // must be in place before that index is set.
    comboBox_SerialBaudRate = combo(linkSpeed, "comboBox_SerialBaudRate");
    comboBox_SerialBaudRate->setMinimumWidth(100);
    lineEdit_LinkSpeed = readOnlyField(linkSpeed, "lineEdit_LinkSpeed");
    speedBox->addWidget(comboBox_SerialBaudRate);
    speedBox->addWidget(lineEdit_LinkSpeed);
    serialForm->addRow(label(serial, "label_DevLinkSpeed", "Baud Rate", 90), linkSpeed);
    stackedWidget_Connection->addWidget(serial);
    // Index 0 is the Ethernet page, so the panel starts with the address fields in view.
    stackedWidget_Connection->setCurrentIndex(0);
    connectionForm->addRow(stackedWidget_Connection);

    // The status group sits inside the connection group but outside the stack. It therefore stays
    // in view whichever connection page is showing.
    QGroupBox* status = group(connection, "groupBox_ConnectionStatus", "Connection Status");
    auto* statusForm = new QFormLayout(status);
    statusForm->setObjectName(QStringLiteral("formLayout_14"));
    formMargins(statusForm, 6, 6);
    QHBoxLayout* surfaceBox = nullptr;
    QWidget* surface = container(status, "widget_SurfaceIPAddress", "horizontalLayout_8", &surfaceBox);
    surfaceBox->addWidget(label(surface, "label_SurfaceIP", "Surface IP Address", 90));
    lineEdit_SurfaceIPAddress = readOnlyField(surface, "lineEdit_SurfaceIPAddress");
    surfaceBox->addWidget(lineEdit_SurfaceIPAddress);
    // setupGeneral() does not hide this icon, so it appears with its row unless other code hides
    // it.
    label_SurfaceIPAddressWarning = named(new QLabel(surface), "label_SurfaceIPAddressWarning");
    label_SurfaceIPAddressWarning->setFixedSize(16, 16);
    // Scales the pixmap to the fixed 16 by 16 label, so the size of the image file does not affect
    // the row's height.
    label_SurfaceIPAddressWarning->setScaledContents(true);
    label_SurfaceIPAddressWarning->setPixmap(QPixmap(QStringLiteral(":/icons/alerts/warning.png")));
    surfaceBox->addWidget(label_SurfaceIPAddressWarning);
    statusForm->addRow(surface);
    lineEdit_EthernetSpeed = readOnlyField(status, "lineEdit_EthernetSpeed");
    statusForm->addRow(label(status, "label", "Link Speed", 90), lineEdit_EthernetSpeed);
    connectionForm->addRow(status);
    pageBox->addWidget(connection);

    // Programming
    QGroupBox* programming = group(page, "groupBox_IpProgramming", "Programming");
    // These address fields are separate widgets from those on the Ethernet page; setting one pair
    // does not change the other. The two captions carry the suffix _2 because findChild() returns
    // a single match, and a repeated name would make it unclear which label is meant.
    auto* programmingForm = new QFormLayout(programming);
    programmingForm->setObjectName(QStringLiteral("formLayout_7"));
    formMargins(programmingForm, 6, 6);
    widget_ProgramDeviceIP = named(new widgets::IpAddressWidget(programming), "widget_ProgramDeviceIP");
    programmingForm->addRow(label(programming, "label_DevIP_2", "Sonar IP Address", 90), widget_ProgramDeviceIP);
    widget_ProgramSubnetIP = named(new widgets::IpAddressWidget(programming), "widget_ProgramSubnetIP");
    programmingForm->addRow(label(programming, "label_SubnetMask_2", "Sonar Subnet Mask"), widget_ProgramSubnetIP);
    auto* broadcastFrame = named(new QFrame(programming), "frame_statusBroadcast");
    broadcastFrame->setFrameShape(QFrame::NoFrame);
    auto* broadcastBox = new QHBoxLayout(broadcastFrame);
    broadcastBox->setObjectName(QStringLiteral("horizontalLayout_39"));
    broadcastBox->setContentsMargins(0, 0, 0, 0);
    broadcastBox->addWidget(fixedLabel(broadcastFrame, "label_statusBroadcast", "Status Broadcast", 90));
    // The caption reads "Disable", so a tick stands for status broadcast being off. That is the
    // reverse of the Ping Broadcast box above, whose caption reads "Enable"; code that reads both
    // has to invert one of them.
    checkBox_statusBroadcast = check(broadcastFrame, "checkBox_statusBroadcast", "Disable");
    checkBox_statusBroadcast->setMinimumWidth(60);
    broadcastBox->addWidget(checkBox_statusBroadcast);
    // Placed before the two buttons, the stretch pushes them to the right edge and leaves the
    // check box at the left.
    broadcastBox->addStretch();
    broadcastBox->addWidget(infoButton(
        broadcastFrame, "toolButton_statusBroadcast",
        paragraphs({tr("The Lumora needs to be connected and Online to Edit and change these settings in the device. ")}),
        QStringLiteral("...")));
    // Checkable, so the button stays down after a click and its checked state records whether
    // programming is unlocked. It starts unchecked, that is, locked.
    toolButton_UnlockProgramming = named(new QToolButton(broadcastFrame), "toolButton_UnlockProgramming");
    toolButton_UnlockProgramming->setText(tr("Unlock Programming"));
    toolButton_UnlockProgramming->setCheckable(true);
    // The two files are registered for the Off and On states of one icon. Qt then swaps the closed
    // and open lock as the button is toggled, and no code has to change the icon.
    QIcon lock;
    lock.addFile(QStringLiteral(":/icons/appbar.lock.png"), QSize(), QIcon::Normal, QIcon::Off);
    lock.addFile(QStringLiteral(":/icons/appbar.unlock.png"), QSize(), QIcon::Normal, QIcon::On);
    toolButton_UnlockProgramming->setIcon(lock);
    toolButton_UnlockProgramming->setIconSize(QSize(24, 24));
    toolButton_UnlockProgramming->setAutoRaise(true);
    toolButton_UnlockProgramming->setMinimumWidth(36);
    broadcastBox->addWidget(toolButton_UnlockProgramming);
    programmingForm->addRow(broadcastFrame);
    pageBox->addWidget(programming);

    // Name
    auto* nameGrid = new QGridLayout();
    nameGrid->setObjectName(QStringLiteral("gridLayout_5"));
    // setContentsMargins() takes all four sides at once, so the three that are to stay are read
    // back and passed in again. Just the top is changed, to 0.
    nameGrid->setContentsMargins(nameGrid->contentsMargins().left(), 0, nameGrid->contentsMargins().right(),
                                 nameGrid->contentsMargins().bottom());
    nameGrid->addWidget(label(page, "label_Name", "Name", 90), 0, 0);
    lineEdit_Name = named(new QLineEdit(page), "lineEdit_Name");
    nameGrid->addWidget(lineEdit_Name, 0, 1);
    pageBox->addLayout(nameGrid);
    // Absorbs the spare height; without it the groups would be spread out or stretched when the
    // panel is taller than its contents.
    pageBox->addStretch();
}

// Fills the Position tab with two groups: the reference point in row 0 of the page grid and the
// heading and GPS sources in row 1. The reference group offers the fixed position in two
// notations, and both rows are always created.
void LumoraPanelForm::setupPosition()
{
    QWidget* page = tabPosition;
    // Position is the one table row with grid set to true, so this cast differs from the one on
    // the General and Sonar tabs.
    auto* pageGrid = static_cast<QGridLayout*>(page->layout());

    QGroupBox* reference = group(page, "groupBox_SonarReference", "Sonar Reference");
    reference->setAlignment(Qt::AlignLeft);
    reference->setMaximumHeight(150);
    auto* grid = new QGridLayout(reference);
    grid->setObjectName(QStringLiteral("gridLayout_7"));
    grid->addWidget(label(reference, "label_Platform", "Platform", 100), 0, 0);
    // Index 0 is Mobile (GPS) and index 1 is Fixed.
    comboBox_PlatformType = combo(reference, "comboBox_PlatformType", {"Mobile (GPS)", "Fixed"});
    comboBox_PlatformType->setMaxVisibleItems(2);
    // The last two numbers are row span and column span. The combo covers columns 1 and 2, as do
    // the coordinate rows below, while the chart marker button takes just column 2 and so sits at
    // the right.
    grid->addWidget(comboBox_PlatformType, 0, 1, 1, 2);

    // Rows 1 and 2 show the same caption, one for latitude and longitude, the other for easting
    // and northing. Their object names differ, so either row's caption can be found without
    // touching the other.
    grid->addWidget(fixedLabel(reference, "label_FixedCoord", "Fixed Coordinates", 100), 1, 0);
    auto* latLon = new QHBoxLayout();
    latLon->setObjectName(QStringLiteral("horizontalLayout_25"));
    latLon->addWidget(label(reference, "label_Lat", "Lat"));
    lineEdit_Lat = named(new QLineEdit(QStringLiteral("0"), reference), "lineEdit_Lat");
    latLon->addWidget(lineEdit_Lat);
    // The hemisphere is picked here, apart from the number beside it: index 0 is N and index 1 is
    // S. The longitude combo works the same way with E and W.
    comboBox_NS = combo(reference, "comboBox_NS", {"N", "S"});
    comboBox_NS->setMaximumWidth(36);
    latLon->addWidget(comboBox_NS);
    QLabel* lon = label(reference, "label_Lon", "Lon");
    lon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    latLon->addWidget(lon);
    lineEdit_Lon = named(new QLineEdit(QStringLiteral("0"), reference), "lineEdit_Lon");
    latLon->addWidget(lineEdit_Lon);
    comboBox_EW = combo(reference, "comboBox_EW", {"E", "W"});
    comboBox_EW->setMaximumWidth(36);
    latLon->addWidget(comboBox_EW);
    grid->addLayout(latLon, 1, 1, 1, 2);

    grid->addWidget(fixedLabel(reference, "label_FixedCoord_EN", "Fixed Coordinates", 100), 2, 0);
    auto* utm = new QHBoxLayout();
    utm->setObjectName(QStringLiteral("horizontalLayout_24"));
    utm->addWidget(label(reference, "label_Easting", "Easting"));
    doubleSpinBox_Easting = named(new QDoubleSpinBox(reference), "doubleSpinBox_Easting");
    // The limits lie 333360 either side of 500000, the easting that UTM assigns to a zone's
    // central meridian: 500000 - 333360 = 166640 and 500000 + 333360 = 833360. A value outside
    // them is held at the nearer limit.
    doubleSpinBox_Easting->setRange(166640.0, 833360.0);
    // The step exceeds the distance from the centre to either limit, so one step up from 500000
    // lands on 833360 and one step down on 166640.
    doubleSpinBox_Easting->setSingleStep(500000.0);
    // Has to follow setRange(). A new QDoubleSpinBox has a maximum of 99.99, and a value of 500000
    // set under that limit would be cut to it.
    doubleSpinBox_Easting->setValue(500000.0);
    doubleSpinBox_Easting->setButtonSymbols(QAbstractSpinBox::NoButtons);
    utm->addWidget(doubleSpinBox_Easting);
    QLabel* northing = label(reference, "label_Northing", "Northing");
    northing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    utm->addWidget(northing);
    doubleSpinBox_Northing = named(new QDoubleSpinBox(reference), "doubleSpinBox_Northing");
    // UTM northings run from 0 up to 10000000, the value given to the equator for the southern
    // hemisphere. No value is set, so the box starts at 0.
    doubleSpinBox_Northing->setRange(0.0, 10000000.0);
    doubleSpinBox_Northing->setButtonSymbols(QAbstractSpinBox::NoButtons);
    utm->addWidget(doubleSpinBox_Northing);
    utm->addWidget(label(reference, "label_MGRSZone", "Zone"));
    lineEdit_MGRSZone = named(new QLineEdit(QStringLiteral("30V"), reference), "lineEdit_MGRSZone");
    // Room for a two-digit zone and one letter, as in the starting text 30V. Longer text is cut
    // off at three characters; the length is limited, but the form of the text is not checked.
    lineEdit_MGRSZone->setMaxLength(3);
    lineEdit_MGRSZone->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit_MGRSZone->setMaximumWidth(40);
    utm->addWidget(lineEdit_MGRSZone);
    grid->addLayout(utm, 2, 1, 1, 2);
    pushButton_SetFixedCoord =
        named(new QPushButton(tr("Set From Chart Marker"), reference), "pushButton_SetFixedCoord");
    grid->addWidget(pushButton_SetFixedCoord, 3, 2);
    pageGrid->addWidget(reference, 0, 0);

    QGroupBox* sources = group(page, "groupBox_ReferenceSources", "Reference Sources");
    auto* sourcesGrid = new QGridLayout(sources);
    sourcesGrid->setObjectName(QStringLiteral("gridLayout_3"));
    sourcesGrid->addWidget(fixedLabel(sources, "label_UseHeading", "Heading", 90), 0, 0);
    auto* headingBox = new QHBoxLayout();
    headingBox->setObjectName(QStringLiteral("horizontalLayout_Heading"));
    headingBox->setContentsMargins(headingBox->contentsMargins().left(), headingBox->contentsMargins().top(), 0,
                                   headingBox->contentsMargins().bottom());
    // Created empty, unlike the GPS combo below, which starts with the single entry Default.
    comboBox_UseHeading = combo(sources, "comboBox_UseHeading");
    comboBox_UseHeading->setMaxVisibleItems(3);
    comboBox_UseHeading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    headingBox->addWidget(comboBox_UseHeading);
    sourcesGrid->addLayout(headingBox, 0, 1);
    sourcesGrid->addWidget(fixedLabel(sources, "label_UseGPS", "GPS", 90), 1, 0);
    auto* gpsBox = new QHBoxLayout();
    gpsBox->setObjectName(QStringLiteral("horizontalLayout_GPS"));
    comboBox_UseGPS = combo(sources, "comboBox_UseGPS", {"Default"});
    comboBox_UseGPS->setMaxVisibleItems(3);
    comboBox_UseGPS->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gpsBox->addWidget(comboBox_UseGPS);
    sourcesGrid->addLayout(gpsBox, 1, 1);
    // R0 comes first, so the index equals the number in the name: T1 is index 1, T5 is index 5 and
    // T16 is index 16. Keep the order if code relies on that match.
    comboBox_UseModem = combo(sources, "comboBox_UseModem",
                              {"R0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11", "T12", "T13",
                               "T14", "T15", "T16"});
    sourcesGrid->addWidget(comboBox_UseModem, 1, 2);
    // Kept as a member, unlike the other captions in this group, so the code can reach it without
    // a lookup by name.
    label_GPSOffsets = label(sources, "label_GPSOffsets", "GPS Offsets(m)");
    sourcesGrid->addWidget(label_GPSOffsets, 2, 0);
    auto* offsets = new QHBoxLayout();
    offsets->setObjectName(QStringLiteral("horizontalLayout_23"));
    offsets->setContentsMargins(0, offsets->contentsMargins().top(), offsets->contentsMargins().right(),
                                offsets->contentsMargins().bottom());
    // Adds a caption and a line edit to the offsets row and returns the edit for the caller to
    // store. Widgets appear in call order, so the three calls below give X, Y, Z from left to
    // right. It captures locals by reference and must not outlive this method.
    const auto offset = [&](const char* labelName, const char* text, const char* editName) {
        QLabel* l = label(sources, labelName, text);
        l->setMaximumWidth(20);
        offsets->addWidget(l);
        auto* edit = named(new QLineEdit(sources), editName);
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        edit->setMaximumWidth(60);
        offsets->addWidget(edit);
        return edit;
    };
    lineEdit_GpsX = offset("label_X", "X", "lineEdit_GpsX");
    lineEdit_GpsY = offset("label_Y", "Y", "lineEdit_GpsY");
    lineEdit_GpsZ = offset("label_Z", "Z", "lineEdit_GpsZ");
    // The same boxes mean different things in the two platform modes. By this text an X of 2 moves
    // the sonar 2 m forward of the source in Mobile (GPS), but 2 m east of the fixed position in
    // Fixed; Y changes from starboard to north in the same way.
    offsets->addWidget(infoButton(
        sources, "toolButton_GPSOffsets",
        paragraphs({tr("The XY Offsets in 'Mobile (GPS)' and 'Fixed' Platform modes are as follows:"),
                    bold("Mobile (GPS)"),
                    tr("When the Lumora is georeferenced from a GPS source (e.g. GPS Rx or ZephalNav), this will add an "
                       "XY Offset to the georeferenced position as follows:"),
                    bold("X") + tr(" = Offset the Lumora For/Aft from the Source, where +ve = Forward, -ve = Aftward."),
                    bold("Y") + tr(" = Offset the Lumora Port/Starboard from the Source, where +ve = Starboard, -ve = "
                                   "Port."),
                    underlined("Note") + tr(": These position offsets rely on a Heading Source being active to "
                                            "establish the orientation of the mobile platform to which the Lumora is "
                                            "mounted."),
                    bold("Fixed"),
                    bold("X") + tr(" = Offset the Lumora E/W from the Fixed Position (e.g. if this is a Common "
                                   "Reference Point), where +ve = East, -ve = West."),
                    bold("Y") + tr(" = Offset the Lumora N/S from the Fixed Position, where +ve = North, -ve = South."),
                    tr("The ") + bold("Z") +
                        tr(" offset in both Platform modes will move the Lumora Up/Down from the GPS Reference "
                           "Source / Fixed Position which will not have application for regular Lumora operations.")}),
        QStringLiteral("...")));
    offsets->addStretch();
    sourcesGrid->addLayout(offsets, 2, 1);
    pageGrid->addWidget(sources, 1, 0);
}

// Fills the Sonar tab with four groups from top to bottom: options, performance, frame rate clamp
// and out of water. Most of the options form is built through the boxOf helper, which places a row
// by number, so the form's order comes from those numbers and not from the order of the calls.
void LumoraPanelForm::setupSonar()
{
    QWidget* page = tabSonar;
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());

    QGroupBox* options = group(page, "groupBox_SonarOptions", "Sonar Options");
    auto* form = new QFormLayout(options);
    form->setObjectName(QStringLiteral("formLayout_2"));
    // Makes a row widget with a horizontal box, puts it in the field column of the given row and
    // returns both for the caller to unpack. With tight set, the spacing drops to 2 so that an
    // info button sits close to its check box.
    const auto boxOf = [&](const char* name, const char* layoutName, int row, bool tight) {
        QHBoxLayout* box = nullptr;
        QWidget* w = container(options, name, layoutName, &box);
        if (tight)
            box->setSpacing(2);
        // Rows are numbered explicitly, and 3, 5, 7, 9 and 11 are not used. A new row needs a free
        // number, because QFormLayout refuses a widget for a cell that is already taken.
        form->setWidget(row, QFormLayout::FieldRole, w);
        return std::make_pair(w, box);
    };

    form->setWidget(0, QFormLayout::LabelRole, label(options, "label_SosMode", "Speed of Sound", 80));
    // Unpacks the pair: the widget serves as parent for the controls of the row, and the box lays
    // them out. The rows below follow the same pattern.
    auto [sosRow, sosBox] = boxOf("widget_Sos", "horizontalLayout_13", 0, false);
    comboBox_SosMode = combo(sosRow, "comboBox_SosMode");
    doubleSpinBox_Sos = named(new DoubleSpinBoxUnits(sosRow), "doubleSpinBox_Sos");
    // The range goes in before the value, since 1400 is above the spin box's default maximum of
    // 99.99 and would otherwise be cut.
    doubleSpinBox_Sos->setRange(1400.0, 1588.0);
    doubleSpinBox_Sos->setValue(1400.0);
    doubleSpinBox_Sos->setSuffix(QString());
    // Starts greyed out, with the mode combo beside it still usable. The value can still be set
    // from code while the box is disabled.
    doubleSpinBox_Sos->setEnabled(false);
    doubleSpinBox_Sos->setMaximumWidth(100);
    sosBox->addWidget(comboBox_SosMode);
    sosBox->addWidget(doubleSpinBox_Sos);

    form->setWidget(1, QFormLayout::LabelRole, label(options, "label_Chirp", "Chirp", 80));
    comboBox_Chirp = combo(options, "comboBox_Chirp");
    comboBox_Chirp->setEditable(false);
    form->setWidget(1, QFormLayout::FieldRole, comboBox_Chirp);

    form->setWidget(2, QFormLayout::LabelRole, label(options, "label_Frequency", "Frequency"));
    auto [frequencyRow, frequencyBox] = boxOf("widget_Frequency", "horizontalLayout_22", 2, false);
    comboBox_Frequency = combo(frequencyRow, "comboBox_Frequency");
    frequencyBox->addWidget(comboBox_Frequency);
    frequencyBox->addWidget(label(frequencyRow, "label_AutoRange", "Auto Range"));
    doubleSpinBox_AutoRange = named(new DoubleSpinBoxUnits(frequencyRow), "doubleSpinBox_AutoRange");
    // The tooltip calls this value the threshold between high and low frequency. It starts at 40
    // and stays within 5 to 50, with the unit shown by the suffix.
    doubleSpinBox_AutoRange->setRange(5.0, 50.0);
    doubleSpinBox_AutoRange->setValue(40.0);
    doubleSpinBox_AutoRange->setSuffix(tr("m"));
    doubleSpinBox_AutoRange->setToolTip(tr("High/Low Frequency Threshold"));
    frequencyBox->addWidget(doubleSpinBox_AutoRange);

    form->setWidget(4, QFormLayout::LabelRole, label(options, "label_Aperture", "Aperture", 80));
    auto [apertureRow, apertureBox] = boxOf("widget_Aperture", "horizontalLayout_2", 4, false);
    // Builds both aperture boxes alike, with whole degrees from -65 to 65. These limits are a
    // starting point: applyPanelModelOptions() replaces them when the model plan carries aperture
    // ranges. No value is set, so both boxes start at 0.
    const auto apertureBoxOf = [&](const char* name) {
        auto* box = named(new QDoubleSpinBox(apertureRow), name);
        box->setRange(-65.0, 65.0);
        box->setDecimals(0);
        box->setSuffix(tr("\u00B0"));
        // With tracking off, valueChanged is held back until Enter is pressed or the box loses
        // focus. Typing 45 then reports 45 once, not 4 first and 45 after.
        box->setKeyboardTracking(false);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return box;
    };
    doubleSpinBox_ApertureStart = apertureBoxOf("doubleSpinBox_ApertureStart");
    doubleSpinBox_ApertureEnd = apertureBoxOf("doubleSpinBox_ApertureEnd");
    toolButton_ApertureReset = named(new QToolButton(apertureRow), "toolButton_ApertureReset");
    toolButton_ApertureReset->setText(tr("Reset"));
    apertureBox->addWidget(doubleSpinBox_ApertureStart);
    apertureBox->addWidget(label(apertureRow, "label_EndAngle", "to"));
    apertureBox->addWidget(doubleSpinBox_ApertureEnd);
    apertureBox->addWidget(toolButton_ApertureReset);

    // No widget is set in the label column for this row, so the check boxes line up with the
    // fields above them.
    auto [switchRow, switchBox] = boxOf("widget_GainAssistRow", "horizontalLayout_12", 6, false);
    checkBox_NoiseReduction = check(switchRow, "checkBox_NoiseReduction", "Noise Reduction");
    checkBox_GainAssist = check(switchRow, "checkBox_GainAssist", "Gain Assist");
    // Separate from checkBox_DataCompression further down, in spite of the similar captions. This
    // one is a plain switch, while the other shares its row with a slider.
    checkBox_H264Compression = check(switchRow, "checkBox_H264Compression", "Ethernet Data Compression");
    checkBox_H264Compression->setToolTip(tr("Reduce data rates for low bandwidth environments"));
    switchBox->addWidget(checkBox_NoiseReduction);
    switchBox->addWidget(checkBox_GainAssist);
    switchBox->addWidget(checkBox_H264Compression);

    // The text is held in a variable because it is used twice, as the check box's tooltip and for
    // the info button, so the two cannot drift apart. The next two texts are handled the same way.
    const QString t4 = paragraphs({tr("Maximum range resolution is only applied when CHIRP is not active. This may "
                                      "result in decreased frame rates.")});
    auto [resolutionRow, resolutionBox] = boxOf("widget_ImprovedRangeResolution", "horizontalLayout_19", 8, true);
    checkBox_ImprovedRangeResolution = check(resolutionRow, "checkBox_ImprovedRangeResolution", "Max Range Resolution");
    checkBox_ImprovedRangeResolution->setToolTip(t4);
    resolutionBox->addWidget(checkBox_ImprovedRangeResolution);
    resolutionBox->addWidget(infoButton(resolutionRow, "toolButton_ImprovedRangeResolutionTip", t4, QString()));
    resolutionBox->addStretch();

    const QString t5 = paragraphs(
        {tr("When Auto Frequency and Auto Select are enabled via the icons in the main page of the GUI, ticking this "
            "box will cause the sonar to enter LF CW mode instead of LF CHIRP mode at the point where the sonar "
            "automatically switches over to LF. This will provide an increase in ping rate at the expense of range "
            "resolution.")});
    auto [lfRow, lfBox] = boxOf("widget_IncreaseLFUpdateRate", "horizontalLayout_19_2", 10, true);
    checkBox_IncreaseLFUpdateRate =
        check(lfRow, "checkBox_IncreaseLFUpdateRate", "Increase Low Frequency Update Rate At Long Ranges");
    checkBox_IncreaseLFUpdateRate->setToolTip(t5);
    lfBox->addWidget(checkBox_IncreaseLFUpdateRate);
    lfBox->addWidget(infoButton(lfRow, "toolButton_IncreaseLFUpdateRateTip", t5, QString()));
    lfBox->addStretch();

    // Has no info button beside it, so it goes into the form directly and needs no row widget.
    checkBox_externalTTL = check(options, "checkBox_externalTTL", "External TTL Ping trigger");
    form->setWidget(12, QFormLayout::FieldRole, checkBox_externalTTL);

    const QString t6 = paragraphs({tr("All devices with this option selected will ping at the same time. Otherwise, "
                                      "devices are pinged sequentially.")});
    auto [triggerRow, triggerBox] = boxOf("widget_TriggerSimultaneously", "horizontalLayout_29", 13, true);
    checkBox_triggerSimultaneously = check(triggerRow, "checkBox_triggerSimultaneously", "Trigger Simultaneously");
    checkBox_triggerSimultaneously->setToolTip(t6);
    triggerBox->addWidget(checkBox_triggerSimultaneously);
    triggerBox->addWidget(infoButton(triggerRow, "toolButton_TriggerSimultaneously", t6, QString()));
    triggerBox->addStretch();

    form->setWidget(14, QFormLayout::LabelRole, label(options, "label_DataCompression", "Compression", 80));
    auto [compressionRow, compressionBox] = boxOf("widget_DataCompression", "horizontalLayout_9", 14, false);
    checkBox_DataCompression = check(compressionRow, "checkBox_DataCompression", "Enabled");
    horizontalSlider_Compression = named(new QSlider(Qt::Horizontal, compressionRow), "horizontalSlider_Compression");
    // The highest position is 99, so a full 100 cannot be chosen. A page step moves by 10, for
    // example from 23 to 33.
    horizontalSlider_Compression->setRange(0, 99);
    horizontalSlider_Compression->setPageStep(10);
    horizontalSlider_Compression->setValue(23);
    // This text is a literal that has to agree with the slider's starting value of 23. The two are
    // not connected here, so a new starting value must be changed in both places.
    label_CompressionVal = label(compressionRow, "label_CompressionVal", "23%");
    compressionBox->addWidget(checkBox_DataCompression);
    compressionBox->addWidget(horizontalSlider_Compression);
    compressionBox->addWidget(label_CompressionVal);
    pageBox->addWidget(options);
    pageBox->addSpacing(5);

    // Performance
    QGroupBox* performance = group(page, "groupBox_PerformanceOptions", "Performance");
    performance->setMinimumHeight(59);
    // Row 0 holds the bandwidth captions, row 1 the slider and row 2 the level numbers. The slider
    // spans columns 2 to 5, and the four numbers sit in those same columns, which is what lines
    // them up with its ticks.
    auto* grid = new QGridLayout(performance);
    grid->setObjectName(QStringLiteral("gridLayout"));
    formMargins(grid, 5, 1);
    // Makes a caption in 8 point type. The label's font is copied, changed and set again, because
    // changing the copy alone has no effect on the label.
    const auto small = [&](const char* name, const char* text) {
        QLabel* l = label(performance, name, text);
        QFont font = l->font();
        font.setPointSize(8);
        font.setItalic(false);
        l->setFont(font);
        return l;
    };
    QLabel* lowBandwidth = small("label_6", "(Low Bandwidth)");
    lowBandwidth->setFixedWidth(90);
    lowBandwidth->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(lowBandwidth, 0, 2);
    QLabel* highBandwidth = small("label_9", "(High Bandwidth)  ");
    highBandwidth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(highBandwidth, 0, 4, 1, 2);
    QLabel* level = label(performance, "label_4", "Level", 80);
    level->setMaximumHeight(26);
    level->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(level, 1, 0);
    horizontalSlider_Performance = named(new QSlider(Qt::Horizontal, performance), "horizontalSlider_Performance");
    // Slider values run from 0 to 3 while the printed levels run from 1 to 4, so the level is the
    // value plus one. The starting value of 3 is the position marked [MAX] 4.
    horizontalSlider_Performance->setRange(0, 3);
    horizontalSlider_Performance->setPageStep(1);
    horizontalSlider_Performance->setValue(3);
    horizontalSlider_Performance->setTickPosition(QSlider::TicksBelow);
    horizontalSlider_Performance->setTickInterval(1);
    horizontalSlider_Performance->setInvertedAppearance(false);
    horizontalSlider_Performance->setMinimumHeight(30);
    grid->addWidget(horizontalSlider_Performance, 1, 2, 1, 4);
    // An invisible item 80 pixels wide that holds column 0 open in the row of numbers, so they
    // start to the right of the Level caption.
    grid->addItem(new QSpacerItem(80, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 0);
    // Puts one level number under the slider. The fixed widths of the first three set how far
    // apart the numbers stand, so they need adjusting together if the slider's width or tick count
    // changes.
    const auto tick = [&](const char* name, const char* text, int width, int column, Qt::Alignment align) {
        QLabel* l = label(performance, name, text);
        // A width of 0 means no fixed width; the last number uses this and is aligned to the right
        // end of the slider instead.
        if (width > 0)
            l->setFixedWidth(width);
        l->setAlignment(align);
        grid->addWidget(l, 2, column);
    };
    tick("label_3", " 1", 104, 2, Qt::AlignLeft | Qt::AlignTop);
    tick("label_5", "2", 101, 3, Qt::AlignLeft | Qt::AlignTop);
    tick("label_11", "3", 50, 4, Qt::AlignLeft | Qt::AlignTop);
    tick("label_12", "[MAX] 4  ", 0, 5, Qt::AlignRight | Qt::AlignTop);
    pageBox->addWidget(performance);
    pageBox->addSpacing(5);

    // Frame rate clamp
    QGroupBox* frameRate = group(page, "groupBox_MaxFrameRate", "Frame Rate Clamp");
    auto* rateBox = new QHBoxLayout(frameRate);
    rateBox->setObjectName(QStringLiteral("horizontalLayout_32"));
    // Changes just the right margin, to 6. The other three are read back from the layout and
    // written again, which also fixes them at their present values.
    rateBox->setContentsMargins(rateBox->contentsMargins().left(), rateBox->contentsMargins().top(), 6,
                                rateBox->contentsMargins().bottom());
    rateBox->addWidget(fixedLabel(frameRate, "label_MaxFrameRate", "Max Frame Rate", 80));
    // The index is not the frame rate. Index 0 means no limit, indexes 1 to 3 happen to match 1 to
    // 3 fps, and then they part: 4 is 5 fps, 5 is 7, 6 is 10 and 7 is 15.
    comboBox_MaxFrameRate = combo(frameRate, "comboBox_MaxFrameRate",
                                  {"MAX (Unrestricted)", "1 fps", "2 fps", "3 fps", "5 fps", "7 fps", "10 fps", "15 fps"});
    rateBox->addWidget(comboBox_MaxFrameRate);
    // This text states a rule for several connected sonars, namely that the clamp must stay at
    // MAX. The button just explains it; the combo still offers every entry.
    rateBox->addWidget(infoButton(
        frameRate, "toolButton_MaxFrameRateTip",
        paragraphs({tr("When multiple Lumora Sonar IDs are connected, this control must be set to 'MAX (Unrestricted)' "
                       "to maintain round-robin ping synchronisation across all connected Lumora IDs and prevent "
                       "acoustic interference.")}),
        QString()));
    rateBox->addSpacing(10);
    rateBox->addWidget(label(frameRate, "label_DataRate", "~ (U/C) Data Rate"));
    // A text edit used as a small output field. It is read-only, and both scroll bars are turned
    // off because at 45 by 20 pixels they would cover the number.
    plainTextEdit_EstimatedDataRate = named(new QPlainTextEdit(frameRate), "plainTextEdit_EstimatedDataRate");
    plainTextEdit_EstimatedDataRate->setReadOnly(true);
    plainTextEdit_EstimatedDataRate->setFixedSize(45, 20);
    plainTextEdit_EstimatedDataRate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plainTextEdit_EstimatedDataRate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rateBox->addWidget(plainTextEdit_EstimatedDataRate);
    rateBox->addWidget(label(frameRate, "label_DataRateUnits", "Mbps"));
    pageBox->addWidget(frameRate);

    // Out of water
    QGroupBox* outOfWater = group(page, "groupBox_OutOfWaterOptions", "Out Of Water Options");
    auto* waterBox = new QVBoxLayout(outOfWater);
    waterBox->setObjectName(QStringLiteral("verticalLayout_13"));
    checkBox_OutOfWaterOverride_2 = check(outOfWater, "checkBox_OutOfWaterOverride_2", "Rx Out of Water Override");
    checkBox_OutOfWaterOverride_2->setToolTip(tr("Allow out of water operation."));
    waterBox->addWidget(checkBox_OutOfWaterOverride_2);
    // Has no parent at first; waterBox takes it over through addLayout() once the row is filled.
    auto* txBox = new QHBoxLayout();
    txBox->setObjectName(QStringLiteral("horizontalLayout_30"));
    txBox->setSpacing(2);
    txBox->setContentsMargins(txBox->contentsMargins().left(), txBox->contentsMargins().top(), 0,
                              txBox->contentsMargins().bottom());
    // According to the text from txOutOfWaterTip(), this option takes effect only when the Rx
    // override above is on too. The hover tooltip is a short line, and the warning about damage is
    // given by the info button beside it.
    checkBox_TxOutOfWaterOverride_2 = check(outOfWater, "checkBox_TxOutOfWaterOverride_2", "Tx Out of Water Override");
    checkBox_TxOutOfWaterOverride_2->setToolTip(tr("Enable Transmitter to ping out of water"));
    txBox->addWidget(checkBox_TxOutOfWaterOverride_2);
    QToolButton* txTip = infoButton(outOfWater, "toolButton_TxOutOfWaterOverrideTip_2", txOutOfWaterTip(), QString());
    // Keeps the button at its own size, so the stretch that follows receives the row's spare
    // width.
    txTip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    txBox->addWidget(txTip);
    txBox->addStretch();
    waterBox->addLayout(txBox);
    pageBox->addWidget(outOfWater);
    // Collects the spare height below the last group, as on the General tab, so the four groups
    // keep their natural height.
    pageBox->addStretch();
}

} // namespace gui
