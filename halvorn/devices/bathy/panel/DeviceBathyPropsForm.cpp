/*
 * Builds the widget tree of a settings panel with seven tabs and fills in its starting state,
 * without talking to a device or storing a setting. Small factory helpers create a child, give it
 * an object name and apply a shared look, and setupUi calls them tab by tab and places the results
 * in layouts. Widgets used after construction are kept in member pointers, while the Qt parent
 * chain down from the panel owns them. Object names are part of the interface, because the last
 * step of setupUi wires slots to widgets by those names. For that reason the tree has to be
 * complete and named before that step runs.
 */
#include "devices/bathy/panel/DeviceBathyPropsForm.h"
#include "widgets/TypedPortPath.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "widgets/ColourButton.h"
#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace bathy {

// The position in this table is also the index into dq[] and into the places table in setupUi, and
// the text becomes both the visible label and the end of the edit's object name. Index 4 is C1, so
// dq[4] is named textEdit_C1. Reordering the entries moves all of these together, so code that
// fills dq[] by index has to follow.
const char* const kDqNames[14] = {"U0", "Y1", "Y2", "Y3", "C1", "C2", "C3", "D1", "D2", "T1", "T2", "T3", "T4", "T5"};
// Pairs with ct[] and ctPlaces in the same way: index 2 is CL, shown by ct[2] under the object
// name textEdit_CL.
const char* const kCtNames[5] = {"TL", "TH", "CL", "CH", "K"};

namespace {

// W needs a constructor that takes a QWidget pointer. The parent owns the result, so callers never
// delete it; a null parent would leave the widget without an owner and make it a window of its
// own. The name is copied into a QString, so it need not outlive the call.
template <typename W>
W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A minWidth of 0 means that no minimum is set and the label keeps its natural width. Passing the
// same non-zero width to the labels of one form, such as 100 on the General tab, keeps their
// fields aligned across separate group boxes.
QLabel* label(QWidget* parent, const char* name, const QString& text, int minWidth = 0)
{
    auto* l = make<QLabel>(parent, name);
    l->setText(text);
    if (minWidth)
        l->setMinimumWidth(minWidth);
    return l;
}

// Makes a one-line, read-only display out of a multi-line QTextEdit: both scroll bars are off and
// the height is limited, so text that wraps past the first line is hidden. Serial numbers get a
// fixed 120 by 22 box, while coefficients keep a flexible width and are capped at a height of 20.
// Being read-only blocks typing, but code can still set the text.
QTextEdit* numberEdit(QWidget* parent, const QString& name, bool serial)
{
    auto* e = new QTextEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (serial)
        e->setFixedSize(120, 22);
    else
        e->setMaximumHeight(20);
    return e;
}

// The width is a maximum and not a fixed size, so a layout may squeeze the box below it. The name
// is a QString because callers build it from a loop index.
QPlainTextEdit* octetEdit(QWidget* parent, const QString& name, int width, bool readOnly)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setMaximumSize(width, 22);
    return e;
}

// Shared by the output and input tables so that both have the same five columns in the same order;
// code that addresses cells by column number relies on that order. The header texts go through
// DeviceBathyPropsForm::tr because a free function has no tr of its own, which keeps them in that
// class's translation context.
QTableWidget* routingTable(QWidget* parent, const char* name, int rows)
{
    auto* t = make<QTableWidget>(parent, name);
    t->setColumnCount(5);
    t->setRowCount(rows);
    t->setHorizontalHeaderLabels({DeviceBathyPropsForm::tr("Port"), DeviceBathyPropsForm::tr("Baud"),
                                  DeviceBathyPropsForm::tr("Mode"), DeviceBathyPropsForm::tr("Format"),
                                  DeviceBathyPropsForm::tr("Enabled")});
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->horizontalHeader()->setMinimumSectionSize(31);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setMinimumSectionSize(22);
    t->verticalHeader()->setDefaultSectionSize(24);
    // The size hint now follows the contents, so the layout can give the table more height as rows
    // are added. This matters because both scroll bars are switched off.
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Creates empty items in row 0 for Baud, Format and Enabled, so rows must be at least 1.
    // Columns 0 and 2 get no item, and neither do rows 1 to 3 of the four-row output table.
    // QTableWidget::item() returns null for such a cell, so check the pointer before writing text
    // through it.
    for (int column : {1, 3, 4})
        t->setItem(0, column, new QTableWidgetItem());
    return t;
}

// The button starts disabled, so clicks do nothing until it has been enabled. It is used on the
// Setup, IO and Engineering tabs; the General tab sets up its own Apply button without the height
// cap.
QPushButton* applyButton(QWidget* parent, const char* name)
{
    auto* b = make<QPushButton>(parent, name);
    b->setText(DeviceBathyPropsForm::tr("Apply"));
    b->setFixedWidth(80);
    b->setMaximumHeight(23);
    b->setEnabled(false);
    return b;
}

} // namespace

// Call this once per panel and before using any widget pointer it assigns: a widget accepts a
// single top-level layout, so a second run on the same panel would not lay out the new tabs.
// Widgets are created with a parent inside the panel, and layouts made without a parent are
// adopted when they are added to another layout. The member pointers therefore own nothing and
// dangle once the panel is destroyed.
void DeviceBathyPropsForm::setupUi(QWidget* panel)
{
    // A name the caller has already chosen is kept, so lookups and style sheet rules that use it
    // still match.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("DeviceBathyProps"));
    panel->resize(560, 565);
    panel->setWindowTitle(tr("Form"));
    auto* outer = new QVBoxLayout(panel);
    outer->setObjectName(QStringLiteral("verticalLayout_11"));
    // Zero margins let the tab widget reach the edges of the panel.
    outer->setContentsMargins(0, 0, 0, 0);
    tabWidget = make<QTabWidget>(panel, "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    // The user can drag tabs into another order, after which a tab index no longer tells which
    // page it is. Compare page pointers such as tabSetup, or use indexOf(), instead of fixed
    // numbers once the panel is on screen.
    tabWidget->setMovable(true);
    outer->addWidget(tabWidget);

    // General ----------------------------------------------------------------
    tabGeneral = make<QWidget>(tabWidget, "tabGeneral");
    auto* general = new QVBoxLayout(tabGeneral);
    groupBox_Bathy = make<QGroupBox>(tabGeneral, "groupBox_Bathy");
    groupBox_Bathy->setTitle(tr("Bathy"));
    auto* bathyGrid = new QGridLayout(groupBox_Bathy);
    // The grid starts at row 2. Rows without content take no height, so the numbers fix only the
    // order from top to bottom.
    bathyGrid->addWidget(label(groupBox_Bathy, "label_DevNode", tr("Device Node"), 100), 2, 0);
    spinBox_DeviceNode = make<QSpinBox>(groupBox_Bathy, "spinBox_DeviceNode");
    // The spin box clamps to this range, so setting 50 from code would show 44. It starts disabled
    // together with its Apply button, and both have to be enabled before the user can change the
    // node.
    spinBox_DeviceNode->setRange(0, 44);
    spinBox_DeviceNode->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox_DeviceNode->setEnabled(false);
    bathyGrid->addWidget(spinBox_DeviceNode, 2, 1);
    pushButton_ApplyChanges_4 = make<QPushButton>(groupBox_Bathy, "pushButton_ApplyChanges_4");
    pushButton_ApplyChanges_4->setText(tr("Apply"));
    pushButton_ApplyChanges_4->setFixedWidth(80);
    pushButton_ApplyChanges_4->setEnabled(false);
    bathyGrid->addWidget(pushButton_ApplyChanges_4, 2, 2);
    bathyGrid->addWidget(label(groupBox_Bathy, "label_Status", tr("Status"), 100), 3, 0);
    lineEdit_Status = make<QLineEdit>(groupBox_Bathy, "lineEdit_Status");
    // Offline is the text shown until code replaces it. The field is both read-only and disabled:
    // the first blocks typing, the second also greys it out.
    lineEdit_Status->setText(tr("Offline"));
    lineEdit_Status->setReadOnly(true);
    lineEdit_Status->setEnabled(false);
    bathyGrid->addWidget(lineEdit_Status, 3, 1, 1, 2);
    QLabel* firmwareLabel = label(groupBox_Bathy, "label_FirmwareVersionSonar", tr("Firmware Version"), 100);
    firmwareLabel->setEnabled(false);
    bathyGrid->addWidget(firmwareLabel, 4, 0);
    // The version field and the update button share one nested row that spans columns 1 and 2,
    // which lines it up with the rows above. Unlike the field and its label, the button starts
    // enabled.
    auto* firmwareRow = new QHBoxLayout();
    lineEdit_FirmwareVersionBathy = make<QLineEdit>(groupBox_Bathy, "lineEdit_FirmwareVersionBathy");
    lineEdit_FirmwareVersionBathy->setReadOnly(true);
    lineEdit_FirmwareVersionBathy->setEnabled(false);
    firmwareRow->addWidget(lineEdit_FirmwareVersionBathy);
    pushButton_UpdateFirmware = make<QPushButton>(groupBox_Bathy, "pushButton_UpdateFirmware");
    pushButton_UpdateFirmware->setText(tr("Update..."));
    firmwareRow->addWidget(pushButton_UpdateFirmware);
    bathyGrid->addLayout(firmwareRow, 4, 1, 1, 2);
    general->addWidget(groupBox_Bathy);

    groupBox_Connection = make<QGroupBox>(tabGeneral, "groupBox_Connection");
    groupBox_Connection->setTitle(tr("Connection"));
    auto* connection = new QGridLayout(groupBox_Connection);
    connection->addWidget(label(groupBox_Connection, "label_DevPort", tr("Port"), 100), 0, 1);
    comboBox_ConnPort = make<QComboBox>(groupBox_Connection, "comboBox_ConnPort");
    connection->addWidget(comboBox_ConnPort, 0, 3);
    // From here on the row labels are stored in members next to their fields. A label and its
    // field are separate cells of the grid, so hiding or showing a connection setting means doing
    // it to both widgets; a row with both hidden collapses.
    label_RemoteIP = label(groupBox_Connection, "label_RemoteIP", tr("Remote IP Address"));
    widget_RemoteIP = make<widgets::IpAddressWidget>(groupBox_Connection, "widget_RemoteIP");
    connection->addWidget(label_RemoteIP, 1, 1);
    connection->addWidget(widget_RemoteIP, 1, 3);
    label_DevIP = label(groupBox_Connection, "label_DevIP", tr("Bathy IP Address"));
    widget_DeviceIP = make<widgets::IpAddressWidget>(groupBox_Connection, "widget_DeviceIP");
    connection->addWidget(label_DevIP, 2, 1);
    connection->addWidget(widget_DeviceIP, 2, 3);
    label_SubnetMask = label(groupBox_Connection, "label_SubnetMask", tr("Subnet Mask"));
    widget_SubnetIP = make<widgets::IpAddressWidget>(groupBox_Connection, "widget_SubnetIP");
    connection->addWidget(label_SubnetMask, 3, 1);
    connection->addWidget(widget_SubnetIP, 3, 3);
    label_SurfaceIP = label(groupBox_Connection, "label_SurfaceIP", tr("Surface IP Address"));
    lineEdit_SurfaceIPAddress = make<QLineEdit>(groupBox_Connection, "lineEdit_SurfaceIPAddress");
    lineEdit_SurfaceIPAddress->setEnabled(false);
    connection->addWidget(label_SurfaceIP, 4, 1);
    connection->addWidget(lineEdit_SurfaceIPAddress, 4, 3);
    label_SerPort = label(groupBox_Connection, "label_SerPort", tr("Serial Port"), 100);
    comboBox_SerPort = make<QComboBox>(groupBox_Connection, "comboBox_SerPort");
    widgets::acceptTypedPortPaths(comboBox_SerPort);
    connection->addWidget(label_SerPort, 5, 1);
    connection->addWidget(comboBox_SerPort, 5, 3);
    label_SerBaud = label(groupBox_Connection, "label_SerBaud", tr("Serial Baud Rate"));
    comboBox_SerBaud = make<QComboBox>(groupBox_Connection, "comboBox_SerBaud");
    // The position in this list matters as well as the text: the end of setupUi selects index 4,
    // which is 115200. Inserting a rate ahead of it would change that default.
    comboBox_SerBaud->addItems({"9600", "19200", "38400", "57600", "115200"});
    connection->addWidget(label_SerBaud, 6, 1);
    connection->addWidget(comboBox_SerBaud, 6, 3);
    general->addWidget(groupBox_Connection);
    general->addStretch();
    tabWidget->addTab(tabGeneral, tr("General"));

    // Bathy ------------------------------------------------------------------
    tabConfiguration = make<QWidget>(tabWidget, "tabConfiguration");
    auto* configuration = new QVBoxLayout(tabConfiguration);
    groupBox_Configuration = make<QGroupBox>(tabConfiguration, "groupBox_Configuration");
    groupBox_Configuration->setTitle(tr("Bathy Configuration"));
    auto* configForm = new QFormLayout(groupBox_Configuration);
    // Builds one row with an Auto and a Manual button and a value field. The last three parameters
    // are references to pointers, so the call assigns the caller's members directly. Each row gets
    // its own frame because radio buttons exclude one another among siblings of the same parent;
    // with a shared parent, choosing Auto for one quantity would clear the choice in the other
    // rows.
    const auto autoRow = [&](const char* labelName, const QString& text, const char* frameName, const char* autoName,
                             const char* manualName, const char* valueName, QRadioButton*& autoButton,
                             QRadioButton*& manualButton, QLineEdit*& value) {
        auto* frame = make<QFrame>(groupBox_Configuration, frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(frame);
        row->setSpacing(0);
        row->setContentsMargins(2, 2, 2, 2);
        autoButton = make<QRadioButton>(frame, autoName);
        autoButton->setText(tr("Auto"));
        autoButton->setMinimumWidth(80);
        manualButton = make<QRadioButton>(frame, manualName);
        manualButton->setText(tr("Manual"));
        manualButton->setMinimumWidth(60);
        value = make<QLineEdit>(frame, valueName);
        // The field starts read-only in both modes, and choosing Manual does not by itself unlock
        // it.
        value->setReadOnly(true);
        value->setAlignment(Qt::AlignRight);
        value->setMaximumWidth(80);
        row->addWidget(autoButton);
        row->addWidget(manualButton);
        row->addStretch();
        row->addWidget(value);
        configForm->addRow(label(groupBox_Configuration, labelName, text, 110), frame);
    };
    autoRow("label_22", tr("Local SOS"), "frame_LocalVOS", "radioButton_autoVOS", "radioButton_manualVOS",
            "lineEdit_VOS", radioButton_autoVOS, radioButton_manualVOS, lineEdit_VOS);
    autoRow("label_23", tr("Water Density"), "frame_Density", "radioButton_autoDensity", "radioButton_manualDensity",
            "lineEdit_Density", radioButton_autoDensity, radioButton_manualDensity, lineEdit_Density);
    autoRow("label_24", tr("Barometric Pressure"), "frame_Baro", "radioButton_autoBaro", "radioButton_manualBaro",
            "lineEdit_Baro", radioButton_autoBaro, radioButton_manualBaro, lineEdit_Baro);
    // These calls have to follow the autoRow calls, which assign the pointers. Sound speed and
    // density start on Auto and barometric pressure on Manual. Slots are not yet connected by
    // name, so no handler found that way runs for these initial choices.
    radioButton_autoVOS->setChecked(true);
    radioButton_autoDensity->setChecked(true);
    radioButton_manualBaro->setChecked(true);
    configuration->addWidget(groupBox_Configuration);

    groupBox_BathyOffsets = make<QGroupBox>(tabConfiguration, "groupBox_BathyOffsets");
    groupBox_BathyOffsets->setTitle(tr("Bathy Offsets"));
    auto* offsets = new QFormLayout(groupBox_BathyOffsets);
    // The three offsets share one range and precision: values are clamped to -30.00 to 30.00 and
    // rounded to two decimals, so 31.5 becomes 30.00 and 1.234 becomes 1.23. The arrows move by a
    // whole 1.0, and finer values have to be typed. The box is returned so that the caller can
    // store it in its member.
    const auto offset = [&](const char* labelName, const QString& text, const char* name) {
        auto* box = make<QDoubleSpinBox>(groupBox_BathyOffsets, name);
        box->setRange(-30.0, 30.0);
        box->setDecimals(2);
        box->setSingleStep(1.0);
        box->setMinimumWidth(80);
        offsets->addRow(label(groupBox_BathyOffsets, labelName, text, 110), box);
        return box;
    };
    doubleSpinBox_depthZero = offset("label_25", tr("Depth Zero"), "doubleSpinBox_depthZero");
    doubleSpinBox_depthOffset = offset("label_26", tr("Depth Vertical Offset"), "doubleSpinBox_depthOffset");
    doubleSpinBox_altOffset = offset("label_27", tr("Altitude Vertical Offset"), "doubleSpinBox_altOffset");
    configuration->addWidget(groupBox_BathyOffsets);

    groupBox_DepthFormula = make<QGroupBox>(tabConfiguration, "groupBox_DepthFormula");
    groupBox_DepthFormula->setTitle(tr("Alternative Depth Formula"));
    auto* formula = new QFormLayout(groupBox_DepthFormula);
    checkBox_applyUNESCO = make<QCheckBox>(groupBox_DepthFormula, "checkBox_applyUNESCO");
    formula->addRow(label(groupBox_DepthFormula, "label_ApplyUNESCO", tr("Apply UNESCO, 1983"), 110),
                    checkBox_applyUNESCO);
    configuration->addWidget(groupBox_DepthFormula);

    groupBox_BathyProfiles = make<QGroupBox>(tabConfiguration, "groupBox_BathyProfiles");
    groupBox_BathyProfiles->setTitle(tr("Bathy Profiles Settings"));
    auto* profiles = new QGridLayout(groupBox_BathyProfiles);
    profiles->addWidget(label(groupBox_BathyProfiles, "label_BP", tr("Bathy Profiles folder"), 100), 0, 0);
    auto* folderRow = new QHBoxLayout();
    lineEdit_BPBrowser = make<QLineEdit>(groupBox_BathyProfiles, "lineEdit_BPBrowser");
    // The path cannot be typed; it changes when code sets the text, and the small button beside it
    // gives the user something to click for that.
    lineEdit_BPBrowser->setReadOnly(true);
    pushButton_BPBrowser = make<QPushButton>(groupBox_BathyProfiles, "pushButton_BPBrowser");
    pushButton_BPBrowser->setText(tr("..."));
    pushButton_BPBrowser->setMaximumWidth(40);
    folderRow->addWidget(lineEdit_BPBrowser);
    folderRow->addWidget(pushButton_BPBrowser);
    profiles->addLayout(folderRow, 0, 1);
    profiles->addWidget(label(groupBox_BathyProfiles, "label_BPFormat", tr("Data Format"), 100), 3, 0);
    // Gets no items here, so currentIndex() is -1 until the list is filled. The same holds for
    // comboBox_ConnPort, comboBox_timeRange and comboBox_vertical_range.
    comboBox_format = make<QComboBox>(groupBox_BathyProfiles, "comboBox_format");
    comboBox_format->setMinimumWidth(190);
    profiles->addWidget(comboBox_format, 3, 1);
    configuration->addWidget(groupBox_BathyProfiles);
    // The stretch takes the spare height, which keeps the group boxes at the top instead of
    // spreading them over the page.
    configuration->addStretch();
    tabWidget->addTab(tabConfiguration, tr("Bathy"));

    // Setup ------------------------------------------------------------------
    tabSetup = make<QWidget>(tabWidget, "tabSetup");
    auto* setup = new QGridLayout(tabSetup);
    groupBox_DQCoeffs = make<QGroupBox>(tabSetup, "groupBox_DQCoeffs");
    groupBox_DQCoeffs->setTitle(tr("DigiQuartz Coefficients"));
    groupBox_DQCoeffs->setMaximumHeight(170);
    auto* dqGrid = new QGridLayout(groupBox_DQCoeffs);
    auto* serialRow = new QHBoxLayout();
    serialRow->addWidget(label(groupBox_DQCoeffs, "label_DQSerNo", tr("DQ Serial No.")));
    textEdit_DQSerNo = numberEdit(groupBox_DQCoeffs, "textEdit_DQSerNo", true);
    serialRow->addWidget(textEdit_DQSerNo);
    serialRow->addStretch();
    label_CTSerNo_2 = label(groupBox_DQCoeffs, "label_CTSerNo_2", tr("CT Serial No."));
    serialRow->addWidget(label_CTSerNo_2);
    dqGrid->addLayout(serialRow, 0, 0);
    // This is a different widget from textEdit_CTSerNo in the CT group below, although both are
    // labelled as the CT serial number. Setting one does not update the other. It sits in the
    // outer grid, just right of the row that ends with its label.
    textEdit_CTSerNo_2 = numberEdit(groupBox_DQCoeffs, "textEdit_CTSerNo_2", true);
    dqGrid->addWidget(textEdit_CTSerNo_2, 0, 1);
    auto* coefficients = new QGridLayout();
    // Column by column: U0 Y1 Y2 Y3 | C1 C2 C3 | D1 D2 T1 T2 | T3 T4 T5.
    const int places[14][2] = {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {4, 3}, {5, 3}, {6, 3},
                               {4, 5}, {5, 5}, {6, 5}, {7, 5}, {4, 7}, {5, 7}, {6, 7}};
    const char* const labelNames[14] = {"label_U0", "label_Y1", "label_Y2", "label_Y3", "label_C1",
                                        "label_C2", "label_C3", "label_D1", "label_D2", "label_T1",
                                        "label_T2", "label_T3", "label_T5", "label_T6"};
    // For i = 4 the name is C1 and the place is {4, 3}, so the label lands in row 4, column 3 and
    // dq[4], named textEdit_C1, in row 4, column 4. The bound of 14 has to match the sizes of
    // kDqNames, places, labelNames and dq together.
    for (int i = 0; i < 14; ++i) {
        QLabel* l = label(groupBox_DQCoeffs, labelNames[i], QString::fromLatin1(kDqNames[i]));
        l->setAlignment(Qt::AlignCenter);
        dq[i] = numberEdit(groupBox_DQCoeffs, QStringLiteral("textEdit_") + kDqNames[i], false);
        coefficients->addWidget(l, places[i][0], places[i][1]);
        coefficients->addWidget(dq[i], places[i][0], places[i][1] + 1);
    }
    dqGrid->addLayout(coefficients, 1, 0, 1, 3);
    setup->addWidget(groupBox_DQCoeffs, 0, 0);

    groupBox_CTCoeffs = make<QGroupBox>(tabSetup, "groupBox_CTCoeffs");
    groupBox_CTCoeffs->setTitle(tr("CT Probe Coefficients"));
    groupBox_CTCoeffs->setMaximumHeight(110);
    auto* ctLayout = new QVBoxLayout(groupBox_CTCoeffs);
    auto* ctSerial = new QHBoxLayout();
    ctSerial->addWidget(label(groupBox_CTCoeffs, "label_CTSerNo", tr("CT Serial No.")));
    textEdit_CTSerNo = numberEdit(groupBox_CTCoeffs, "textEdit_CTSerNo", true);
    ctSerial->addWidget(textEdit_CTSerNo);
    ctSerial->addStretch();
    ctLayout->addLayout(ctSerial);
    auto* ctGrid = new QGridLayout();
    // Works like the table above, with labels in columns 0, 2 and 4. For K, at i = 4, the label is
    // in row 0, column 4 and the edit in row 0, column 5.
    const int ctPlaces[5][2] = {{0, 0}, {1, 0}, {0, 2}, {1, 2}, {0, 4}};
    for (int i = 0; i < 5; ++i) {
        // The byte array behind constData() is a temporary that lives until the end of this
        // statement. That is long enough because label() copies the name; storing the pointer in a
        // variable first would leave it dangling.
        QLabel* l = label(groupBox_CTCoeffs, (QStringLiteral("label_") + kCtNames[i]).toLatin1().constData(),
                          QString::fromLatin1(kCtNames[i]));
        l->setAlignment(Qt::AlignCenter);
        ct[i] = numberEdit(groupBox_CTCoeffs, QStringLiteral("textEdit_") + kCtNames[i], false);
        ctGrid->addWidget(l, ctPlaces[i][0], ctPlaces[i][1]);
        ctGrid->addWidget(ct[i], ctPlaces[i][0], ctPlaces[i][1] + 1);
    }
    // Columns 0 to 5 hold the labels and edits. The empty column 6 takes the spare width, so the
    // edits stay together on the left.
    ctGrid->setColumnStretch(6, 1);
    ctLayout->addLayout(ctGrid);
    setup->addWidget(groupBox_CTCoeffs, 1, 0);

    groupBox_COMV7 = make<QGroupBox>(tabSetup, "groupBox_COMV7");
    groupBox_COMV7->setTitle(tr("COMV7"));
    groupBox_COMV7->setMinimumHeight(160);
    auto* com = new QGridLayout(groupBox_COMV7);
    // Held in a local variable and not in a member, so later code can reach this box only through
    // the widget tree, for example with findChild and its object name.
    auto* lan = make<QGroupBox>(groupBox_COMV7, "groupBox_LAN");
    lan->setTitle(tr("LAN"));
    auto* lanRows = new QVBoxLayout(lan);
    auto* modeRow = new QHBoxLayout();
    modeRow->addWidget(label(lan, "label_LanMode", tr("LAN Mode"), 66));
    // Inside this group the mode and the MAC boxes are read-only, while the four IP boxes accept
    // typing.
    plainTextEdit_LanMode = octetEdit(lan, "plainTextEdit_LanMode", 160, true);
    modeRow->addWidget(plainTextEdit_LanMode);
    modeRow->addStretch();
    lanRows->addLayout(modeRow);
    // The address reads in octet order, first octet (byte 84) leftmost.
    auto* ipRow = new QHBoxLayout();
    ipRow->addWidget(label(lan, "label_IPAddress", tr("IP Address"), 66));
    for (int i = 0; i < 4; ++i) {
        // Object names count from 1 and the array from 0, so ip[0] is plainTextEdit_IP1. The MAC
        // boxes below follow the same pattern, with mac[5] being plainTextEdit_MAC6. The dot after
        // a box is a plain label and is left out after the last one.
        ip[i] = octetEdit(lan, QStringLiteral("plainTextEdit_IP%1").arg(i + 1), 30, false);
        ipRow->addWidget(ip[i]);
        if (i < 3)
            ipRow->addWidget(label(lan, QStringLiteral("label_%1").arg(30 + i).toLatin1().constData(), ".", 0));
    }
    ipRow->addStretch();
    lanRows->addLayout(ipRow);
    auto* macRow = new QHBoxLayout();
    macRow->addWidget(label(lan, "label_MACAddress", tr("MAC Address"), 66));
    for (int i = 0; i < 6; ++i) {
        mac[i] = octetEdit(lan, QStringLiteral("plainTextEdit_MAC%1").arg(i + 1), 25, true);
        macRow->addWidget(mac[i]);
        if (i < 5)
            macRow->addWidget(label(lan, QStringLiteral("label_%1").arg(34 + i).toLatin1().constData(), ".", 0));
    }
    macRow->addStretch();
    lanRows->addLayout(macRow);
    com->addWidget(lan, 0, 0);
    auto* boards = make<QGroupBox>(groupBox_COMV7, "groupBox_BoardIDs");
    boards->setTitle(tr("Board IDs"));
    auto* boardGrid = new QGridLayout(boards);
    // The order fixes the meaning of the index in boardLabel[] and boardText[]: 0 is CPU, 1 PSU, 2
    // COM and 3 SOAP. The object names count from 1, so the CPU text is plainTextEdit_brdType1.
    const QString boardNames[4] = {tr("CPU"), tr("PSU"), tr("COM"), tr("SOAP")};
    for (int i = 0; i < 4; ++i) {
        boardLabel[i] = label(boards, QStringLiteral("label_brdType%1").arg(i + 1).toLatin1().constData(), boardNames[i]);
        // 16777215 is Qt's largest widget size, so the width is in effect unlimited and only the
        // height cap inside octetEdit applies.
        boardText[i] = octetEdit(boards, QStringLiteral("plainTextEdit_brdType%1").arg(i + 1), 16777215, true);
        boardGrid->addWidget(boardLabel[i], i, 0);
        boardGrid->addWidget(boardText[i], i, 1);
    }
    com->addWidget(boards, 0, 1);
    auto* lower = new QGridLayout();
    groupBox_Controls = make<QGroupBox>(groupBox_COMV7, "groupBox_Controls");
    groupBox_Controls->setTitle(tr("Controls"));
    auto* controls = new QGridLayout(groupBox_Controls);
    checkBox_HalfDuplex = make<QCheckBox>(groupBox_Controls, "checkBox_HalfDuplex");
    checkBox_HalfDuplex->setText(tr("Half Duplex"));
    checkBox_DisableAutoComms = make<QCheckBox>(groupBox_Controls, "checkBox_DisableAutoComms");
    checkBox_DisableAutoComms->setText(tr("Disable AutoComms"));
    // Starts disabled, unlike the two check boxes beside it, so the user cannot toggle it until it
    // has been enabled.
    checkBox_DisableAutoComms->setEnabled(false);
    checkBox_AltimeterEnabled = make<QCheckBox>(groupBox_Controls, "checkBox_AltimeterEnabled");
    checkBox_AltimeterEnabled->setText(tr("Aux Altimeter"));
    controls->addWidget(checkBox_HalfDuplex, 0, 0);
    controls->addWidget(checkBox_DisableAutoComms, 0, 1);
    controls->addWidget(checkBox_AltimeterEnabled, 1, 0);
    lower->addWidget(groupBox_Controls, 0, 0);
    groupBox_Info = make<QGroupBox>(groupBox_COMV7, "groupBox_Info");
    groupBox_Info->setTitle(tr("Info"));
    auto* info = new QGridLayout(groupBox_Info);
    label_SerialNo = label(groupBox_Info, "label_SerialNo", tr("Serial No."), 50);
    label_SerialNo->setEnabled(false);
    lineEdit_SerialNo = make<QLineEdit>(groupBox_Info, "lineEdit_SerialNo");
    lineEdit_SerialNo->setReadOnly(true);
    lineEdit_SerialNo->setEnabled(false);
    QLabel* runTime = label(groupBox_Info, "label_RunTime", tr("Run Time"), 50);
    runTime->setEnabled(false);
    lineEdit_RunTime = make<QLineEdit>(groupBox_Info, "lineEdit_RunTime");
    lineEdit_RunTime->setReadOnly(true);
    lineEdit_RunTime->setEnabled(false);
    info->addWidget(label_SerialNo, 0, 0);
    info->addWidget(lineEdit_SerialNo, 0, 1);
    info->addWidget(runTime, 1, 0);
    info->addWidget(lineEdit_RunTime, 1, 1);
    lower->addWidget(groupBox_Info, 0, 1);
    groupBox_AuxMode = make<QGroupBox>(groupBox_COMV7, "groupBox_AuxMode");
    groupBox_AuxMode->setTitle(tr("Aux Port Mode"));
    auto* auxMode = new QHBoxLayout(groupBox_AuxMode);
    // The shared parent makes On and Off exclude each other. Neither is checked here, so until one
    // is set both isChecked() calls return false; do not read an unchecked On as Off.
    radioButton_AuxOn = make<QRadioButton>(groupBox_AuxMode, "radioButton_AuxOn");
    radioButton_AuxOn->setText(tr("On"));
    radioButton_AuxOff = make<QRadioButton>(groupBox_AuxMode, "radioButton_AuxOff");
    radioButton_AuxOff->setText(tr("Off"));
    auxMode->addWidget(radioButton_AuxOn);
    auxMode->addWidget(radioButton_AuxOff);
    auxMode->addStretch();
    lower->addWidget(groupBox_AuxMode, 2, 0);
    com->addLayout(lower, 1, 0, 2, 2);
    setup->addWidget(groupBox_COMV7, 2, 0);
    // Row 3 is left empty and takes the spare height, which pushes the button row in row 4 to the
    // bottom of the tab.
    setup->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout();
    toolButton_LoadConfig = make<QToolButton>(tabSetup, "toolButton_LoadConfig");
    toolButton_LoadConfig->setText(tr("Load Config"));
    toolButton_LoadConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")));
    // With the text beside the icon, the button stays readable even if the icon resource cannot be
    // loaded. Both tool buttons start disabled.
    toolButton_LoadConfig->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButton_LoadConfig->setEnabled(false);
    toolButton_SaveConfig = make<QToolButton>(tabSetup, "toolButton_SaveConfig");
    toolButton_SaveConfig->setText(tr("Save Config"));
    toolButton_SaveConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.save.png")));
    toolButton_SaveConfig->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButton_SaveConfig->setEnabled(false);
    label_ProgramStatus = label(tabSetup, "label_ProgramStatus", tr("Progress"), 45);
    label_ProgramStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressBar_ProgramStatus = make<QProgressBar>(tabSetup, "progressBar_ProgramStatus");
    // A new QProgressBar has no valid value and shows no percentage; setting 0 makes it start at
    // 0%. The default range of 0 to 100 stays in force, and QProgressBar ignores values outside it
    // instead of clamping them, so 150 would leave the bar where it was.
    progressBar_ProgramStatus->setValue(0);
    progressBar_ProgramStatus->setMaximumSize(100, 21);
    pushButton_ApplyChanges = applyButton(tabSetup, "pushButton_ApplyChanges");
    buttons->addWidget(toolButton_LoadConfig);
    buttons->addWidget(toolButton_SaveConfig);
    buttons->addStretch();
    buttons->addWidget(label_ProgramStatus);
    buttons->addWidget(progressBar_ProgramStatus);
    buttons->addWidget(pushButton_ApplyChanges);
    setup->addLayout(buttons, 4, 0);
    tabWidget->addTab(tabSetup, tr("Setup"));

    // IO ---------------------------------------------------------------------
    tab = make<QWidget>(tabWidget, "tab");
    auto* io = new QVBoxLayout(tab);
    auto* ports = make<QFrame>(tab, "frame_BathyPorts");
    ports->setFrameShape(QFrame::StyledPanel);
    auto* portRows = new QVBoxLayout(ports);
    groupBox_MainPort = make<QGroupBox>(ports, "groupBox_MainPort");
    groupBox_MainPort->setTitle(tr("Main Port"));
    groupBox_MainPort->setMaximumHeight(85);
    auto* mainForm = new QFormLayout(groupBox_MainPort);
    comboBox_MainPortMode_2 = make<QComboBox>(groupBox_MainPort, "comboBox_MainPortMode_2");
    comboBox_MainPortMode_2->addItems({tr("RS232"), tr("RS485"), tr("ArcNet")});
    comboBox_MainBaudRate_2 = make<QComboBox>(groupBox_MainPort, "comboBox_MainBaudRate_2");
    comboBox_MainBaudRate_2->addItems({"9600", "19200", "38400", "57600", "115200"});
    mainForm->addRow(label(groupBox_MainPort, "label_MainPortMode_2", tr("Mode"), 80), comboBox_MainPortMode_2);
    mainForm->addRow(label(groupBox_MainPort, "label_MainBaudRate_2", tr("Baud Rate")), comboBox_MainBaudRate_2);
    portRows->addWidget(groupBox_MainPort);
    groupBox_AuxPorts = make<QGroupBox>(ports, "groupBox_AuxPorts");
    groupBox_AuxPorts->setTitle(tr("Aux Port"));
    groupBox_AuxPorts->setMaximumHeight(140);
    auto* auxForm = new QFormLayout(groupBox_AuxPorts);
    comboBox_AuxMode_2 = make<QComboBox>(groupBox_AuxPorts, "comboBox_AuxMode_2");
    comboBox_AuxMode_2->addItems({tr("RS232"), tr("RS485")});
    comboBox_AuxBaudRate_2 = make<QComboBox>(groupBox_AuxPorts, "comboBox_AuxBaudRate_2");
    // This list has 4800 in front, so its indexes are shifted by one against the main port list:
    // index 1 is 9600 here but 19200 there. Do not carry an index from one box to the other;
    // convert by text.
    comboBox_AuxBaudRate_2->addItems({"4800", "9600", "19200", "38400", "57600", "115200"});
    auxForm->addRow(label(groupBox_AuxPorts, "label_AuxPortMode_2", tr("Mode"), 80), comboBox_AuxMode_2);
    auxForm->addRow(label(groupBox_AuxPorts, "label_AuxBaudRate_2", tr("Baud Rate")), comboBox_AuxBaudRate_2);
    portRows->addWidget(groupBox_AuxPorts);
    auto* programming = make<QWidget>(ports, "widget_Programming_2");
    programming->setMaximumHeight(40);
    auto* applyRow = new QHBoxLayout(programming);
    applyRow->setContentsMargins(0, 0, 0, 0);
    applyRow->addStretch();
    // Starts without text, whereas the matching labels on the Setup and Engineering tabs start
    // with the word Progress.
    label_ProgramStatus_3 = make<QLabel>(programming, "label_ProgramStatus_3");
    label_ProgramStatus_3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressBar_ProgramStatus_3 = make<QProgressBar>(programming, "progressBar_ProgramStatus_3");
    progressBar_ProgramStatus_3->setValue(0);
    progressBar_ProgramStatus_3->setMaximumWidth(65);
    pushButton_ApplyChanges_2 = applyButton(programming, "pushButton_ApplyChanges_2");
    applyRow->addWidget(label_ProgramStatus_3);
    applyRow->addWidget(progressBar_ProgramStatus_3);
    applyRow->addWidget(pushButton_ApplyChanges_2);
    portRows->addWidget(programming);
    io->addWidget(ports);
    groupBox_OutputData = make<QGroupBox>(tab, "groupBox_OutputData");
    groupBox_OutputData->setTitle(tr("Output Data"));
    groupBox_OutputData->setMinimumHeight(100);
    auto* output = new QVBoxLayout(groupBox_OutputData);
    // Starts with four rows. The - and + buttons below are plain buttons here, and clicking them
    // changes the table only through a connected slot.
    tableWidget_DataOutput = routingTable(groupBox_OutputData, "tableWidget_DataOutput", 4);
    output->addWidget(tableWidget_DataOutput);
    auto* rowButtons = new QHBoxLayout();
    rowButtons->addStretch();
    toolButton_DeleteRow = make<QToolButton>(groupBox_OutputData, "toolButton_DeleteRow");
    toolButton_DeleteRow->setText(tr("-"));
    toolButton_AddRow = make<QToolButton>(groupBox_OutputData, "toolButton_AddRow");
    toolButton_AddRow->setText(tr("+"));
    rowButtons->addWidget(toolButton_DeleteRow);
    rowButtons->addWidget(toolButton_AddRow);
    output->addLayout(rowButtons);
    io->addWidget(groupBox_OutputData);
    groupBox_InputData = make<QGroupBox>(tab, "groupBox_InputData");
    groupBox_InputData->setTitle(tr("Input Data"));
    auto* input = new QHBoxLayout(groupBox_InputData);
    tableWidget_DataInput = routingTable(groupBox_InputData, "tableWidget_DataInput", 1);
    // The height leaves little room beyond the header and a row of 24 pixels. With the scroll bars
    // off, a second row would be cut off, so raise this limit before adding input rows.
    tableWidget_DataInput->setMaximumHeight(46);
    input->addWidget(tableWidget_DataInput);
    io->addWidget(groupBox_InputData);
    io->addStretch();
    tabWidget->addTab(tab, tr("IO"));

    // Display ----------------------------------------------------------------
    tabDisplay = make<QWidget>(tabWidget, "tabDisplay");
    auto* display = new QGridLayout(tabDisplay);
    auto* displayBox = make<QGroupBox>(tabDisplay, "groupBox_Display");
    displayBox->setTitle(tr("Display Options"));
    auto* displayForm = new QFormLayout(displayBox);
    auto* mainBox = make<QGroupBox>(displayBox, "groupBox_Main");
    mainBox->setTitle(tr("Bathy Main Display"));
    auto* mainRows = new QVBoxLayout(mainBox);
    auto* generalWidget = make<QWidget>(mainBox, "widget_general");
    auto* generalGrid = new QGridLayout(generalWidget);
    label_timeRange = label(generalWidget, "label_timeRange", tr("Time Range"));
    label_timeRange->setFixedWidth(80);
    comboBox_timeRange = make<QComboBox>(generalWidget, "comboBox_timeRange");
    comboBox_timeRange->setFixedWidth(95);
    generalGrid->addWidget(label_timeRange, 0, 0);
    generalGrid->addWidget(comboBox_timeRange, 0, 1);
    QLabel* depthLabel = label(generalWidget, "label_depth", tr("Depth Colour"));
    depthLabel->setFixedWidth(80);
    colourButton_Depth = make<widgets::ColourButton>(generalWidget, "colourButton_Depth");
    colourButton_Depth->setFixedWidth(95);
    colourButton_Depth->setMinimumHeight(20);
    QLabel* altitudeLabel = label(generalWidget, "label_altitude", tr("Altitude Colour"));
    altitudeLabel->setMaximumWidth(80);
    colourButton_Altitude = make<widgets::ColourButton>(generalWidget, "colourButton_Altitude");
    colourButton_Altitude->setMinimumHeight(20);
    generalGrid->addWidget(depthLabel, 1, 0);
    generalGrid->addWidget(colourButton_Depth, 1, 1);
    generalGrid->addWidget(altitudeLabel, 1, 2);
    generalGrid->addWidget(colourButton_Altitude, 1, 3);
    mainRows->addWidget(generalWidget);
    widget_vertical_range = make<QWidget>(mainBox, "widget_vertical_range");
    auto* rangeRow = new QHBoxLayout(widget_vertical_range);
    checkBox_bathy_area = make<QCheckBox>(widget_vertical_range, "checkBox_bathy_area");
    checkBox_bathy_area->setText(tr("Show Seafloor"));
    // The same fixed width of 180 is used for Flip Vertical and for the Local time button, so the
    // second control of all three rows starts at about the same place. Change the three widths
    // together.
    checkBox_bathy_area->setFixedWidth(180);
    QLabel* rangeLabel = label(widget_vertical_range, "label_vertical_range", tr("Vertical Range"));
    rangeLabel->setMaximumWidth(80);
    comboBox_vertical_range = make<QComboBox>(widget_vertical_range, "comboBox_vertical_range");
    rangeRow->addWidget(checkBox_bathy_area);
    rangeRow->addWidget(rangeLabel);
    rangeRow->addWidget(comboBox_vertical_range);
    mainRows->addWidget(widget_vertical_range);
    widget_flip = make<QWidget>(mainBox, "widget_flip");
    auto* flipRow = new QHBoxLayout(widget_flip);
    checkBox_flip_vertical = make<QCheckBox>(widget_flip, "checkBox_flip_vertical");
    checkBox_flip_vertical->setText(tr("Flip Vertical"));
    checkBox_flip_vertical->setFixedWidth(180);
    checkBox_flip_horizontal = make<QCheckBox>(widget_flip, "checkBox_flip_horizontal");
    checkBox_flip_horizontal->setText(tr("Flip Horizontal"));
    flipRow->addWidget(checkBox_flip_vertical);
    flipRow->addWidget(checkBox_flip_horizontal);
    mainRows->addWidget(widget_flip);
    groupBox_time = make<QGroupBox>(mainBox, "groupBox_time");
    groupBox_time->setTitle(tr("Time"));
    auto* timeRow = new QHBoxLayout(groupBox_time);
    // Exclusive with UTC through the shared group box. Neither is checked here, so the choice has
    // to be set from elsewhere before it is read.
    radioButton_local = make<QRadioButton>(groupBox_time, "radioButton_local");
    radioButton_local->setText(tr("Local"));
    radioButton_local->setFixedWidth(180);
    radioButton_utc = make<QRadioButton>(groupBox_time, "radioButton_utc");
    radioButton_utc->setText(tr("UTC"));
    timeRow->addWidget(radioButton_local);
    timeRow->addWidget(radioButton_utc);
    mainRows->addWidget(groupBox_time);
    // addRow with a single widget lets the box span both the label and the field column of the
    // form.
    displayForm->addRow(mainBox);
    auto* toolbarBox = make<QGroupBox>(displayBox, "groupBox_ToolBar");
    toolbarBox->setTitle(tr("Toolbar Display Options"));
    auto* toolbarGrid = new QGridLayout(toolbarBox);
    checkBox_CT = make<QCheckBox>(toolbarBox, "checkBox_CT");
    checkBox_CT->setText(tr("Display Speed of Sound, CT and Density"));
    checkBox_CT->setChecked(true);
    checkBox_CT->setMinimumHeight(32);
    toolbarGrid->addWidget(checkBox_CT, 0, 1);
    displayForm->addRow(toolbarBox);
    display->addWidget(displayBox, 0, 0);
    display->setRowStretch(1, 1);
    tabWidget->addTab(tabDisplay, tr("Display"));

    // Diagnostics ------------------------------------------------------------
    tabDiagnostics = make<QWidget>(tabWidget, "tabDiagnostics");
    auto* diagnostics = new QVBoxLayout(tabDiagnostics);
    auto* inputBox = make<QGroupBox>(tabDiagnostics, "groupBox_DiagInput");
    inputBox->setTitle(tr("Input Data"));
    inputBox->setMinimumHeight(100);
    auto* inputForm = new QFormLayout(inputBox);
    plainTextEdit_RawData = make<QPlainTextEdit>(inputBox, "plainTextEdit_RawData");
    plainTextEdit_RawData->setReadOnly(true);
    plainTextEdit_RawData->setMaximumBlockCount(20);
    plainTextEdit_RawData->setCenterOnScroll(false);
    inputForm->addRow(plainTextEdit_RawData);
    auto* diagRow = new QHBoxLayout();
    pauseDisplayCheckBox = make<QCheckBox>(inputBox, "pauseDisplayCheckBox");
    pauseDisplayCheckBox->setText(tr("Pause"));
    // Reversing the layout direction puts the tick box to the right of the word Pause. This
    // affects only the drawing, not the state of the check box.
    pauseDisplayCheckBox->setLayoutDirection(Qt::RightToLeft);
    clearButton = make<QPushButton>(inputBox, "clearButton");
    clearButton->setText(tr("Clear"));
    clearButton->setMaximumWidth(80);
    diagRow->addWidget(pauseDisplayCheckBox);
    diagRow->addWidget(clearButton);
    // The empty label leaves the left column blank and puts the controls in the field column.
    inputForm->addRow(QString(), diagRow);
    diagnostics->addWidget(inputBox);
    auto* alerts = make<QGroupBox>(tabDiagnostics, "groupBox_Alerts");
    alerts->setTitle(tr("Alerts"));
    alerts->setMinimumHeight(200);
    auto* alertsLayout = new QVBoxLayout(alerts);
    widget_DeviceAlerts = make<gui::DeviceAlertsWidget>(alerts, "widget_DeviceAlerts");
    alertsLayout->addWidget(widget_DeviceAlerts);
    diagnostics->addWidget(alerts);
    diagnostics->addStretch();
    tabWidget->addTab(tabDiagnostics, tr("Diagnostics"));

    // Engineering ------------------------------------------------------------
    tabEngineering = make<QWidget>(tabWidget, "tabEngineering");
    auto* engineering = new QGridLayout(tabEngineering);
    groupBox_Calibration = make<QGroupBox>(tabEngineering, "groupBox_Calibration");
    groupBox_Calibration->setTitle(tr("Calibration Data"));
    auto* calibration = new QVBoxLayout(groupBox_Calibration);
    tableWidget_Calibration = make<QTableWidget>(groupBox_Calibration, "tableWidget_Calibration");
    tableWidget_Calibration->setColumnCount(3);
    tableWidget_Calibration->setRowCount(16);
    tableWidget_Calibration->setHorizontalHeaderLabels({tr("Adc Channel"), tr("Value"), tr("Quality")});
    tableWidget_Calibration->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_Calibration->horizontalHeader()->setStretchLastSection(true);
    // Only the cell in row 0, column 1 receives an item. For the other cells item() returns null,
    // so filling the table means creating items with setItem first.
    tableWidget_Calibration->setItem(0, 1, new QTableWidgetItem());
    calibration->addWidget(tableWidget_Calibration);
    engineering->addWidget(groupBox_Calibration, 0, 0, 1, 2);
    groupBox_V7Calcs = make<QGroupBox>(tabEngineering, "groupBox_V7Calcs");
    groupBox_V7Calcs->setTitle(tr("V7 Bathy Calculations"));
    auto* calcs = new QHBoxLayout(groupBox_V7Calcs);
    checkBox_UseHalvornCalcs = make<QCheckBox>(groupBox_V7Calcs, "checkBox_UseHalvornCalcs");
    checkBox_UseHalvornCalcs->setText(tr("Use Halvorn Calcs (Density, VOS, Depth)"));
    checkBox_UseHalvornTimeStamp = make<QCheckBox>(groupBox_V7Calcs, "checkBox_UseHalvornTimeStamp");
    checkBox_UseHalvornTimeStamp->setText(tr("Use Halvorn Time Stamp"));
    calcs->addWidget(checkBox_UseHalvornCalcs);
    calcs->addWidget(checkBox_UseHalvornTimeStamp);
    engineering->addWidget(groupBox_V7Calcs, 1, 0, 1, 2);
    groupBox_AdvancedSetup = make<QGroupBox>(tabEngineering, "groupBox_AdvancedSetup");
    groupBox_AdvancedSetup->setTitle(tr("Advanced Setup"));
    auto* advanced = new QGridLayout(groupBox_AdvancedSetup);
    checkBox_CTCalMode = make<QCheckBox>(groupBox_AdvancedSetup, "checkBox_CTCalMode");
    checkBox_CTCalMode->setText(tr("CT Cal Mode"));
    checkBox_NoCTSensor = make<QCheckBox>(groupBox_AdvancedSetup, "checkBox_NoCTSensor");
    checkBox_NoCTSensor->setText(tr("No CT Sensor"));
    checkBox_EmulateV3 = make<QCheckBox>(groupBox_AdvancedSetup, "checkBox_EmulateV3");
    checkBox_EmulateV3->setText(tr("Emulate V3"));
    auto* auxRate = new QHBoxLayout();
    auxRate->addWidget(label(groupBox_AdvancedSetup, "label_AuxRate", tr("Aux Rate")));
    spinBox_AuxRate = make<QSpinBox>(groupBox_AdvancedSetup, "spinBox_AuxRate");
    spinBox_AuxRate->setSuffix(tr("ms"));
    // The range has to be set before the value. A new QSpinBox runs from 0 to 99, so setting 1000
    // first would be clamped to 99 and then raised to 100 by this range, losing the intended
    // default. The suffix is display only, and value() returns the plain number.
    spinBox_AuxRate->setRange(100, 10000);
    spinBox_AuxRate->setSingleStep(100);
    spinBox_AuxRate->setValue(1000);
    spinBox_AuxRate->setMaximumWidth(70);
    auxRate->addWidget(spinBox_AuxRate);
    advanced->addWidget(checkBox_CTCalMode, 0, 0);
    advanced->addWidget(checkBox_NoCTSensor, 0, 1);
    advanced->addWidget(checkBox_EmulateV3, 1, 0);
    advanced->addLayout(auxRate, 1, 1);
    // This box spans rows 2 and 3 in the left column, while the right column holds the spike
    // filter in row 2 and the Apply row in row 3. The empty row 4 then takes the spare height.
    engineering->addWidget(groupBox_AdvancedSetup, 2, 0, 2, 1);
    groupBox_SpikeFilter = make<QGroupBox>(tabEngineering, "groupBox_SpikeFilter");
    groupBox_SpikeFilter->setTitle(tr("Spike Filter"));
    auto* spike = new QHBoxLayout(groupBox_SpikeFilter);
    checkBox_SpikeFilter = make<QCheckBox>(groupBox_SpikeFilter, "checkBox_SpikeFilter");
    checkBox_SpikeFilter->setText(tr("Spike Filter On"));
    spinBox_SpikeThreshold = make<QSpinBox>(groupBox_SpikeFilter, "spinBox_SpikeThreshold");
    spinBox_SpikeThreshold->setSuffix(tr("mbar"));
    // Thresholds are held between 10 and 999, with 50 as the starting value. The check box and the
    // threshold are independent here: turning the filter off does not disable the number.
    spinBox_SpikeThreshold->setRange(10, 999);
    spinBox_SpikeThreshold->setValue(50);
    spinBox_SpikeThreshold->setMaximumWidth(70);
    spike->addWidget(checkBox_SpikeFilter);
    spike->addStretch();
    QLabel* thresh = label(groupBox_SpikeFilter, "label_SpikeThreshold", tr("Thresh"));
    thresh->setMaximumWidth(40);
    spike->addWidget(thresh);
    spike->addWidget(spinBox_SpikeThreshold);
    engineering->addWidget(groupBox_SpikeFilter, 2, 1);
    auto* engineeringApply = new QHBoxLayout();
    engineeringApply->addStretch();
    label_ProgramStatus_2 = label(tabEngineering, "label_ProgramStatus_2", tr("Progress"), 45);
    label_ProgramStatus_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressBar_ProgramStatus_2 = make<QProgressBar>(tabEngineering, "progressBar_ProgramStatus_2");
    progressBar_ProgramStatus_2->setValue(0);
    progressBar_ProgramStatus_2->setMaximumSize(100, 21);
    pushButton_ApplyChanges_3 = applyButton(tabEngineering, "pushButton_ApplyChanges_3");
    engineeringApply->addWidget(label_ProgramStatus_2);
    engineeringApply->addWidget(progressBar_ProgramStatus_2);
    engineeringApply->addWidget(pushButton_ApplyChanges_3);
    engineering->addLayout(engineeringApply, 3, 1);
    engineering->setRowStretch(4, 1);
    tabWidget->addTab(tabEngineering, tr("Engineering"));

    QWidget::setTabOrder(plainTextEdit_RawData, pauseDisplayCheckBox);
    QWidget::setTabOrder(pauseDisplayCheckBox, clearButton);
    // Counts the addTab calls in order from 0: General, Bathy, Setup, IO, Display. Index 4
    // therefore opens the panel on Display, and adding or moving a tab ahead of it would change
    // which page appears first.
    tabWidget->setCurrentIndex(4);
    comboBox_ConnPort->setCurrentIndex(-1);
    // Selects 115200 for the serial connection. The two lines after the next statement boundary
    // use index 0, which gives 9600 for the main port and 4800 for the aux port because the lists
    // differ.
    comboBox_SerBaud->setCurrentIndex(4);
    comboBox_MainBaudRate_2->setCurrentIndex(0);
    comboBox_AuxBaudRate_2->setCurrentIndex(0);
    // Looks through the panel's descendants for object names that match slots of the panel written
    // as on_<objectName>_<signal>, and connects them. It has to come last: a widget created or
    // renamed afterwards would be missed. Coming last also means that the default values set above
    // do not trigger those slots. Renaming a widget here breaks its connection without a compile
    // error, so rename the slot with it.
    QMetaObject::connectSlotsByName(panel);
}

} // namespace bathy
