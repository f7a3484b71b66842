/*
 * Assembles the settings panel: a tab widget with ten pages, some built here and the rest by the
 * page forms it includes. setupUi creates each page, lets its builder fill it and adds it as a
 * tab, then calls retranslateUi for the wording and finally sets the starting selections. Builders
 * give controls object names and leave texts and combo box entries empty; retranslateUi looks the
 * controls up by name and fills them in. The order of the tabs, of the combo box entries and of
 * the stacked pages carries meaning, since titles, texts and selections are assigned by index.
 */
#include "devices/mechanical/panel/MechanicalSonarPanelForm.h"

#include "devices/mechanical/panel/LowerPagesForm.h"
#include "devices/mechanical/panel/PositionPageForm.h"
#include "devices/mechanical/panel/SetupPageForm.h"

#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace devset {

namespace {

// Names the widget so that retranslateUi and other users of the panel can find it; the parent
// takes ownership.
template <typename T>
T* make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A width of 0 leaves the minimum to Qt. Callers pass 90 or 80 on one label of a form or grid,
// which is enough to set the width of the whole label column.
QLabel* label(QWidget* parent, const char* name, int minimumWidth = 0)
{
    auto* l = make<QLabel>(parent, name);
    if (minimumWidth)
        l->setMinimumWidth(minimumWidth);
    return l;
}

// The range comes first because a spin box limits its value to it; Qt's default maximum of 99
// would cut larger values down.
QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* s = make<QSpinBox>(parent, name);
    s->setRange(minimum, maximum);
    return s;
}

// Starts disabled, and nothing in the form enables it: the code that uses the panel has to do so
// when there is something to apply.
QPushButton* applyButton(QWidget* parent, const char* name)
{
    auto* b = make<QPushButton>(parent, name);
    b->setFixedWidth(80);
    b->setEnabled(false);
    return b;
}

// The row a Setup or IO page ends with: spacer, status label, progress bar, Apply.
QHBoxLayout* programmingRow(QWidget* page, const char* labelName, const char* barName, const char* apply)
{
    // The layout has no parent yet, while its widgets already belong to the page; the caller must
    // install the layout, or the widgets are never arranged.
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* status = label(page, labelName);
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(status);
    auto* bar = make<QProgressBar>(page, barName);
    bar->setMaximumWidth(65);
    // A new progress bar has no value at all until one is set; this makes it start at 0 percent.
    bar->setValue(0);
    row->addWidget(bar);
    row->addWidget(applyButton(page, apply));
    return row;
}

// From top to bottom: the name, the sonar's own data, the connection and the internal attitude
// sensor. The connection group swaps its lower part through a stacked widget, according to the
// kind of port.
void buildGeneral(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* nameRow = new QGridLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(label(page, "label_Name", 90), 0, 0);
    nameRow->addWidget(make<QLineEdit>(page, "lineEdit_Name"), 0, 1);
    v->addLayout(nameRow);

    auto* sonar = make<QGroupBox>(page, "groupBox_MechanicalSonar");
    auto* g = new QGridLayout(sonar);
    g->addWidget(label(sonar, "label_DevNode", 90), 0, 0);
    auto* node = spin(sonar, "spinBox_DeviceNode", 0, 9);
    // Disabled and without arrows, the node number reads as plain information until other code
    // enables it.
    node->setEnabled(false);
    node->setButtonSymbols(QAbstractSpinBox::NoButtons);
    g->addWidget(node, 0, 1);
    g->addWidget(applyButton(sonar, "pushButton_ApplyChanges_4"), 0, 2);
    g->addWidget(label(sonar, "label_Status"), 1, 0);
    auto* status = make<QLineEdit>(sonar, "lineEdit_Status");
    // The text shown at first, "Offline", comes from retranslateUi.
    status->setEnabled(false);
    status->setReadOnly(true);
    // Spans columns 1 and 2, to line up with the node field and its Apply button above.
    g->addWidget(status, 1, 1, 1, 2);
    auto* firmwareLabel = label(sonar, "label_FirmwareVersionSonar");
    firmwareLabel->setEnabled(false);
    g->addWidget(firmwareLabel, 2, 0);
    auto* firmwareRow = new QHBoxLayout;
    auto* firmware = make<QLineEdit>(sonar, "lineEdit_FirmwareVersionSonar");
    firmware->setEnabled(false);
    firmware->setReadOnly(true);
    firmwareRow->addWidget(firmware);
    firmwareRow->addWidget(make<QPushButton>(sonar, "pushButton_UpdateFirmware"));
    g->addLayout(firmwareRow, 2, 1, 1, 2);
    v->addWidget(sonar);

    auto* connection = make<QGroupBox>(page, "groupBox_Connection");
    auto* f = new QFormLayout(connection);
    f->addRow(label(connection, "label_DevPort", 90), make<QComboBox>(connection, "comboBox_ConnPort"));
    // Pages are chosen by index in the order they are added: 0 Ethernet, 1 serial, 2 ArcNet.
    // Inserting a page elsewhere than at the end would shift these numbers.
    auto* stack = make<QStackedWidget>(connection, "stackedWidget_Port");
    auto* ethernet = make<QWidget>(stack, "page_Ethernet");
    auto* ef = new QFormLayout(ethernet);
    ef->setContentsMargins(0, 0, 0, 0);
    // Label and address field are enabled or disabled together, so a greyed field never stands
    // beside an active label. Of the three rows, only the sonar's own address starts enabled.
    const auto ipRow = [&](const char* labelName, const char* widgetName, bool enabled) {
        auto* l = label(ethernet, labelName, 90);
        auto* w = new widgets::IpAddressWidget(ethernet);
        w->setObjectName(QString::fromLatin1(widgetName));
        l->setEnabled(enabled);
        w->setEnabled(enabled);
        ef->addRow(l, w);
    };
    ipRow("label_RemoteIP", "widget_RemoteIP", false);
    ipRow("label_DevIP", "widget_DeviceIP", true);
    ipRow("label_SubnetMask", "widget_SubnetIP", false);
    auto* surfaceLabel = label(ethernet, "label_SurfaceIP");
    auto* surface = make<QLineEdit>(ethernet, "lineEdit_SurfaceIPAddress");
    surfaceLabel->setEnabled(false);
    surface->setEnabled(false);
    ef->addRow(surfaceLabel, surface);
    stack->addWidget(ethernet);
    auto* serial = make<QWidget>(stack, "page_Serial");
    auto* sf = new QFormLayout(serial);
    sf->setContentsMargins(0, 0, 0, 0);
    sf->addRow(label(serial, "label_SerPort", 90), make<QComboBox>(serial, "comboBox_SerPort"));
    auto* baud = make<QComboBox>(serial, "comboBox_SerBaud");
    // Five empty entries, to be filled with the baud rates by retranslateUi; it writes no more
    // texts than there are entries.
    for (int i = 0; i < 5; ++i)
        baud->addItem(QString());
    sf->addRow(label(serial, "label_SerBaud"), baud);
    stack->addWidget(serial);
    // ArcNet has no settings to show, but its empty page keeps index 2 valid.
    stack->addWidget(make<QWidget>(stack, "page_ArcNet"));
    // With a single argument addRow lets the stack span both form columns, so the pages' own label
    // columns start at the left edge.
    f->addRow(stack);
    v->addWidget(connection);

    auto* attitude = make<QGroupBox>(page, "groupBox_Attitude");
    auto* ag = new QGridLayout(attitude);
    ag->setContentsMargins(9, 9, 9, 9);
    ag->addWidget(label(attitude, "label_Status_2", 90), 0, 0);
    auto* attitudeStatus = make<QLineEdit>(attitude, "lineEdit_Status_2");
    attitudeStatus->setEnabled(false);
    attitudeStatus->setReadOnly(true);
    ag->addWidget(attitudeStatus, 0, 1);
    v->addWidget(attitude);
    v->addStretch();
}

// One group with the check boxes in column 0 and the lockout and bins rows in column 1. The grid's
// row numbers have gaps, and rows 1 and 4 hold nothing.
void buildConfiguration(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* main = make<QGroupBox>(page, "groupBox_Main");
    auto* g = new QGridLayout(main);
    g->addWidget(make<QCheckBox>(main, "checkBox_8Bit"), 0, 0);
    auto* lockoutRow = new QHBoxLayout;
    lockoutRow->setSpacing(6);
    lockoutRow->addWidget(label(main, "label_Lockout"));
    auto* lockout = make<QDoubleSpinBox>(main, "doubleSpinBox_Lockout");
    // One decimal is what makes the 0.1 step visible; with none, a step would round back to the
    // old value.
    lockout->setDecimals(1);
    lockout->setSingleStep(0.1);
    lockout->setMinimumWidth(130);
    lockoutRow->addWidget(lockout);
    g->addLayout(lockoutRow, 0, 1);
    g->addWidget(make<QCheckBox>(main, "checkBox_Invert"), 2, 0);
    auto* binsRow = new QHBoxLayout;
    auto* binsLabel = label(main, "label_Bins");
    binsLabel->setMaximumWidth(38);
    binsRow->addWidget(binsLabel);
    // The maximum differs for the two fields, and a larger count would be shown as that maximum.
    // The first pair names its type so that the list's element type can be deduced.
    for (const auto& [name, maximum] : {std::pair<const char*, int>{"spinBox_RequestedBins", 1000000},
                                        {"spinBox_ActualBins", 100000000}}) {
        auto* bins = spin(main, name, 0, maximum);
        bins->setEnabled(false);
        bins->setButtonSymbols(QAbstractSpinBox::NoButtons);
        binsRow->addWidget(bins);
    }
    g->addLayout(binsRow, 2, 1);
    g->addWidget(make<QCheckBox>(main, "checkBox_Detects"), 3, 0);
    g->addWidget(make<QCheckBox>(main, "checkBox_ScreenLock"), 5, 0);
    g->addWidget(make<QCheckBox>(main, "checkBox_Flyback"), 6, 0);
    v->addWidget(main);
    v->addStretch();
}

// The main port and aux port groups and the programming row sit inside one frame.
void buildIO(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* frame = make<QFrame>(page, "frame_IO");
    frame->setFrameShape(QFrame::StyledPanel);
    auto* fv = new QVBoxLayout(frame);
    auto* mainPort = make<QGroupBox>(frame, "groupBox_MainPort");
    mainPort->setMaximumHeight(85);
    auto* mf = new QFormLayout(mainPort);
    mf->setVerticalSpacing(6);
    auto* mode = make<QComboBox>(mainPort, "comboBox_MainPortMode");
    // Three entries for the three modes, matching the list in retranslateUi; the aux mode box
    // below is made the same way.
    for (int i = 0; i < 3; ++i)
        mode->addItem(QString());
    mf->addRow(label(mainPort, "label_MainPortMode", 80), mode);
    auto* mainBaud = make<QComboBox>(mainPort, "comboBox_MainBaudRate");
    for (int i = 0; i < 5; ++i)
        mainBaud->addItem(QString());
    mf->addRow(label(mainPort, "label_MainBaudRate"), mainBaud);
    fv->addWidget(mainPort);

    auto* aux = make<QGroupBox>(frame, "groupBox_AuxPorts");
    auto* ag = new QGridLayout(aux);
    ag->addWidget(make<QCheckBox>(aux, "checkBox_SonarAuxEnabled"), 2, 0);
    // Places a label and its field in one grid row, and returns the label so that the caller can
    // go on to change it.
    const auto auxRow = [&](int row, const char* labelName, QWidget* field) {
        auto* l = label(aux, labelName, 80);
        l->setMaximumHeight(80);
        ag->addWidget(l, row, 0);
        ag->addWidget(field, row, 1);
        return l;
    };
    auto* auxMode = make<QComboBox>(aux, "comboBox_AuxMode");
    for (int i = 0; i < 3; ++i)
        auxMode->addItem(QString());
    auxRow(3, "label_AuxPortMode", auxMode);
    auto* auxBaud = make<QComboBox>(aux, "comboBox_AuxBaudRate");
    // Six entries here against five for the main port, because the aux list also has 4800.
    for (int i = 0; i < 6; ++i)
        auxBaud->addItem(QString());
    auxRow(4, "label_AuxBaudRate", auxBaud);
    auto* processor = make<QComboBox>(aux, "comboBox_Processor");
    processor->addItem(QString());
    processor->addItem(QString());
    processor->setEnabled(false);
    // The returned label is disabled along with its combo box.
    auxRow(5, "label_Processor", processor)->setEnabled(false);
    auto* rate = spin(aux, "spinBox_AuxRate", 100, 10000);
    rate->setSingleStep(100);
    // Works because spin has already widened the range to 100 to 10000. With a step of 100 the
    // arrows go from 1000 to 1100 or 900.
    rate->setValue(1000);
    auxRow(9, "label_AuxRate", rate);
    fv->addWidget(aux);
    auto* programming = make<QWidget>(frame, "widget_Programming_2");
    programming->setMaximumHeight(40);
    // The row's widgets are created as children of this container, which setLayout then gives the
    // row to. That keeps the whole row in one widget, limited to 40 pixels in height.
    auto* row = programmingRow(programming, "label_ProgramStatus_3", "progressBar_ProgramStatus_3",
                               "pushButton_ApplyChanges_2");
    row->setContentsMargins(0, 0, 0, 0);
    programming->setLayout(row);
    fv->addWidget(programming);
    v->addWidget(frame);
    v->addStretch();
}

} // namespace

// Call once on an empty panel. Pages are built and added before retranslateUi runs, because its
// lookups search below the panel, and the starting selections come last.
void MechanicalSonarPanelForm::setupUi(QWidget* panel)
{
    // A name the caller has already given is kept.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("DeviceMechanicalSonarProps"));
    panel->resize(730, 704);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    tabWidget = make<QTabWidget>(panel, "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    verticalLayout->addWidget(tabWidget);
    // Pages are created without a parent; addTab places them under the tab widget, which then owns
    // them. Until then a search from the panel would not find their controls.
    const auto page = [](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    tabGeneral = page("tabGeneral");
    buildGeneral(tabGeneral);
    tabWidget->addTab(tabGeneral, QString());
    tabPosition = page("tabPosition");
    buildPositionPage(tabPosition);
    tabWidget->addTab(tabPosition, QString());
    tabConfiguration = page("tabConfiguration");
    buildConfiguration(tabConfiguration);
    tabWidget->addTab(tabConfiguration, QString());
    // The two setup pages are separate tabs with the same title, so code must tell them apart by
    // pointer or object name, not by text.
    tabSetup = page("tabSetup");
    buildSetupPage(tabSetup);
    tabWidget->addTab(tabSetup, QString());
    tabSetupV5 = page("tabSetupV5");
    buildSetupV5Page(tabSetupV5);
    tabWidget->addTab(tabSetupV5, QString());
    tabIO = page("tabIO");
    buildIO(tabIO);
    tabWidget->addTab(tabIO, QString());
    tabDisplay = page("tabDisplay");
    buildDisplayPage(tabDisplay);
    tabWidget->addTab(tabDisplay, QString());
    tabAttitude = page("tabAttitude");
    buildAttitudePage(tabAttitude);
    tabWidget->addTab(tabAttitude, QString());
    tabDiagnostics = page("tabDiagnostics");
    buildDiagnosticsPage(tabDiagnostics);
    tabWidget->addTab(tabDiagnostics, QString());
    tabEngineering = page("tabEngineering");
    buildEngineeringPage(tabEngineering);
    tabWidget->addTab(tabEngineering, QString());
    // All ten tabs have to be in place here: the lookups in retranslateUi and the lower pages'
    // form use many results without a null check.
    retranslateUi(panel);
    tabWidget->setCurrentIndex(0);
    // Index -1 means no port is selected; the form adds no entries to this box.
    panel->findChild<QComboBox*>("comboBox_ConnPort")->setCurrentIndex(-1);
    panel->findChild<QStackedWidget*>("stackedWidget_Port")->setCurrentIndex(0);
    // Index 4 is "115200", the last of the five rates. The main port starts at index 0, "9600",
    // and the aux port at index 0, "4800".
    panel->findChild<QComboBox*>("comboBox_SerBaud")->setCurrentIndex(4);
    panel->findChild<QComboBox*>("comboBox_MainBaudRate")->setCurrentIndex(0);
    panel->findChild<QComboBox*>("comboBox_AuxBaudRate")->setCurrentIndex(0);
}

// Can be called again when the language changes, after setupUi has set the page pointers. Such a
// call also puts the two status fields back to "Offline" and "N/A", so the current status must be
// written again afterwards.
void MechanicalSonarPanelForm::retranslateUi(QWidget* panel)
{
    panel->setWindowTitle(QObject::tr("Form"));
    // Titles are matched to tabs by position, so this order must follow the addTab calls in
    // setupUi.
    const char* tabs[10] = {"General", "Position", "Sonar", "Setup", "Setup", "IO", "Display", "Attitude",
                            "Diagnostics", "Engineering"};
    // Stops at whichever runs out first, the tabs or the ten titles, so a removed or added tab
    // cannot read past the array.
    for (int i = 0; i < tabWidget->count() && i < 10; ++i)
        tabWidget->setTabText(i, QObject::tr(tabs[i]));
    retranslatePositionPage(tabPosition);
    retranslateLowerPages(panel);
    retranslateSetupPage(tabSetup);
    retranslateSetupV5Page(tabSetupV5);
    // Picks the setter by the kind of widget, and does nothing for a name that is not found or for
    // another kind. Line edits are included for the starting texts of the status fields.
    const auto text = [panel](const char* name, const char* value) {
        if (auto* w = panel->findChild<QWidget*>(QString::fromLatin1(name))) {
            if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(QObject::tr(value));
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(QObject::tr(value));
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                g->setTitle(QObject::tr(value));
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(QObject::tr(value));
        }
    };
    const char* texts[][2] = {
        {"label_Name", "Name"}, {"groupBox_MechanicalSonar", "Sonar"}, {"label_DevNode", "Device Node"},
        {"pushButton_ApplyChanges_4", "Apply"}, {"label_Status", "Status"}, {"lineEdit_Status", "Offline"},
        {"label_FirmwareVersionSonar", "Firmware Version"}, {"pushButton_UpdateFirmware", "Update..."},
        {"groupBox_Connection", "Connection"}, {"label_DevPort", "Port"}, {"label_RemoteIP", "Remote IP Address"},
        {"label_DevIP", "Sonar IP Address"}, {"label_SubnetMask", "Subnet Mask"}, {"label_SurfaceIP", "Surface IP Address"},
        {"label_SerPort", "Serial Port"}, {"label_SerBaud", "Baud Rate"}, {"groupBox_Attitude", "Internal Attitude Sensor"},
        {"label_Status_2", "Status"}, {"lineEdit_Status_2", "N/A"}, {"groupBox_Main", "Main Controls"},
        {"checkBox_8Bit", "8 Bit"}, {"label_Lockout", "Lockout"}, {"checkBox_Invert", "Invert"}, {"label_Bins", "Bins"},
        {"checkBox_Detects", "Detects"}, {"checkBox_ScreenLock", "Screen Lock"},
        {"checkBox_Flyback", "Transducer Flyback"}, {"groupBox_MainPort", "Main Port"}, {"label_MainPortMode", "Mode"},
        {"label_MainBaudRate", "Baud Rate"}, {"groupBox_AuxPorts", "Aux Port"}, {"checkBox_SonarAuxEnabled", "Enabled"},
        {"label_AuxPortMode", "Mode"}, {"label_AuxBaudRate", "Baud Rate"}, {"label_Processor", "Device Type"},
        {"label_AuxRate", "Aux Rate"}, {"pushButton_ApplyChanges_2", "Apply"}};
    for (const auto& t : texts)
        text(t[0], t[1]);
    // Replaces the texts of existing entries and leaves the current selection alone. Values beyond
    // the number of entries are dropped: six texts for a box with five entries would set the first
    // five. The combo box itself must exist.
    const auto items = [panel](const char* name, std::initializer_list<const char*> values) {
        auto* combo = panel->findChild<QComboBox*>(QString::fromLatin1(name));
        int i = 0;
        for (const char* v : values)
            if (i < combo->count())
                combo->setItemText(i++, QObject::tr(v));
    };
    // The order fixes the meaning of each index, and setupUi selects index 4 in this box.
    items("comboBox_SerBaud", {"9600", "19200", "38400", "57600", "115200"});
    items("comboBox_MainPortMode", {"RS232", "RS485", "ArcNet"});
    items("comboBox_MainBaudRate", {"9600", "19200", "38400", "57600", "115200"});
    items("comboBox_AuxMode", {"RS232", "RS485", "ArcNet"});
    // Starts one rate lower than the main port's list, so the same rate has a different index:
    // 9600 is 1 here and 0 there.
    items("comboBox_AuxBaudRate", {"4800", "9600", "19200", "38400", "57600", "115200"});
    items("comboBox_Processor", {"Compass", "Altimeter"});
    // The suffix is display only: 1000 is shown as "1000ms" while value() still returns 1000.
    panel->findChild<QSpinBox*>("spinBox_AuxRate")->setSuffix(QObject::tr("ms"));
    panel->findChild<QSpinBox*>("spinBox_RequestedBins")->setToolTip(QObject::tr("Requested Bins"));
    panel->findChild<QSpinBox*>("spinBox_ActualBins")->setToolTip(QObject::tr("Actual Bins"));
}

} // namespace devset
