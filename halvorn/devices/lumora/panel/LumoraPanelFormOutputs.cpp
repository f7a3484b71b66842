// The IO, Display and Diagnostics tabs of the sonar settings panel's form.
#include "devices/lumora/panel/LumoraPanelForm.h"
#include "devices/lumora/panel/LumoraPanelFormParts.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "devices/lumora/render/overlays/DistanceMarkerSettingsWidget.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/RemV4Widget.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace gui {

using namespace panel_form;

// Fills the page from top to bottom in two groups: the port selection with its configuration box,
// then the output data with the nested $PKRVTR and UDP boxes. Widgets are created with their group
// as parent and then placed in a layout, so Qt owns them and the members are just shortcuts. Start
// indexes are set at the end, once the lists have their entries.
void LumoraPanelForm::setupIo()
{
    QWidget* page = tabSerialPorts;
    // The cast is unchecked: the page must already carry a QVBoxLayout. A page without a layout
    // would give a null pointer here, and the first addWidget would crash; another layout type
    // would be undefined behaviour.
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());

    QGroupBox* ports = group(page, "groupBox_SonarPorts", "Sonar Ports");
    auto* portsForm = new QFormLayout(ports);
    portsForm->setObjectName(QStringLiteral("formLayout_13"));
    portsForm->setVerticalSpacing(4);
    formMargins(portsForm, 3, 3);
    // container hands back two things, the widget as its result and that widget's layout through
    // this pointer. The controls then take the widget as parent and go into the layout.
    QHBoxLayout* selectionBox = nullptr;
    QWidget* selection = container(ports, "widget_PortSelection", "horizontalLayout_11", &selectionBox);
    // No entries are passed here, unlike for the mode and baud rate lists, so the port numbers
    // have to be added by the code that uses the form.
    comboBox_SonarPortNumber = combo(selection, "comboBox_SonarPortNumber");
    comboBox_SonarPortNumber->setEditable(false);
    comboBox_SonarPortNumber->setFixedWidth(80);
    selectionBox->addWidget(comboBox_SonarPortNumber);
    selectionBox->addWidget(check(selection, "checkBox_SonarPortEnabled", "Enabled"));
    selectionBox->addStretch();
    portsForm->addRow(label(ports, "label_SonarPortNumber", "Port", 90), selection);

    QGroupBox* configuration = named(new QGroupBox(ports), "groupBox_PortConfiguration");
    configuration->setFlat(false);
    configuration->setCheckable(false);
    // The box is given no title, and the negative top margin pulls it up over the space a title
    // would use. Both values are in em, so they follow the font size. The selector also matches
    // any group box later nested inside this one.
    configuration->setStyleSheet(QStringLiteral("QGroupBox { padding-top: 1em; margin-top: -1em; }"));
    auto* grid = new QGridLayout(configuration);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    formMargins(grid, 6, 6);
    grid->addWidget(label(configuration, "label_Mode", "Mode", 80), 0, 0);
    comboBox_Mode = combo(configuration, "comboBox_Mode", {"RS232", "RS485"});
    comboBox_Mode->setEditable(false);
    grid->addWidget(comboBox_Mode, 0, 1);
    grid->addWidget(label(configuration, "label_BaudRate", "Baud Rate"), 1, 0);
    // The entries are texts in rising order, so an index is a position and not a rate: index 0 is
    // "300", index 5 is "9600" and index 11 is "115200". Inserting a rate in the middle shifts the
    // indexes after it, which matters to code that stores or sets an index.
    comboBox_BaudRate = combo(configuration, "comboBox_BaudRate",
                              {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400",
                               "57600", "115200", "230400"});
    grid->addWidget(comboBox_BaudRate, 1, 1);
    QLabel* reroute = label(configuration, "label_RouteToPort", "Reroute to Port");
    reroute->setMaximumWidth(80);
    grid->addWidget(reroute, 2, 0);
    grid->addWidget(combo(configuration, "comboBox_RouteToPort", {"COM1", "COM2"}), 2, 1);
    // The radio button has no text because the label and list in the same grid row describe it.
    // Together with the one in row 3 it forms an either-or choice: send the port's data on to
    // another port, or decode it as the selected device type.
    auto* routeRadio = named(new QRadioButton(configuration), "radioButton_RouteToPort");
    routeRadio->setMaximumWidth(18);
    grid->addWidget(routeRadio, 2, 2);
    grid->addWidget(label(configuration, "label_Processor", "Device Type", 80), 3, 0);
    QComboBox* processor = combo(configuration, "comboBox_Processor", {"Compass", "Altimeter"});
    processor->setEditable(false);
    grid->addWidget(processor, 3, 1);
    auto* decodeRadio = named(new QRadioButton(configuration), "radioButton_DecodeToDevice");
    decodeRadio->setMaximumWidth(16);
    grid->addWidget(decodeRadio, 3, 2);
    // A QButtonGroup is a plain QObject and not a widget, so it is parented to the widget that
    // holds the tabs, which therefore must be set before this runs. The group does not own its
    // buttons. They are added without ids, so Qt assigns negative ones from -2 downwards, and code
    // should compare button pointers or names instead of counting from 0.
    buttonGroup = new QButtonGroup(tabWidget->parentWidget());
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    buttonGroup->setExclusive(true);
    buttonGroup->addButton(routeRadio);
    buttonGroup->addButton(decodeRadio);
    QHBoxLayout* flagsBox = nullptr;
    QWidget* flags = container(configuration, "widget_SerialPortFlags", "horizontalLayout_10", &flagsBox);
    flagsBox->setContentsMargins(0, 3, 0, 0);
    flagsBox->addWidget(check(flags, "checkBox_EnableTimestamps", "Timestamps"));
    // Row 4, column 1, one row high and two columns wide: the flags start under the lists and also
    // use the narrow radio button column.
    grid->addWidget(flags, 4, 1, 1, 2);
    portsForm->addRow(configuration);
    pageBox->addWidget(ports);

    QGroupBox* output = group(page, "groupBox_OutputData", "Output Data");
    output->setMinimumHeight(100);
    auto* outputBox = new QVBoxLayout(output);
    outputBox->setObjectName(QStringLiteral("verticalLayout"));
    formMargins(outputBox, 6, 6);
    remv4table_widget = named(new widgets::RemV4Widget(output), "remv4table_widget");
    remv4table_widget->setMinimumHeight(67);
    outputBox->addWidget(remv4table_widget);

    // This box and the UDP box are children of the output group, not of the page, so hiding or
    // disabling the group takes them along.
    QGroupBox* pkrvtr = group(output, "groupBox_PKRVTR_settings", "$PKRVTR Output String Settings");
    auto* pkrvtrGrid = new QGridLayout(pkrvtr);
    pkrvtrGrid->setObjectName(QStringLiteral("gridLayout_9"));
    formMargins(pkrvtrGrid, 6, 6);
    pkrvtrGrid->addWidget(label(pkrvtr, "label_PKRVTR_Frequency", "Frequency", 80), 0, 0);
    pkrvtrGrid->addWidget(combo(pkrvtr, "comboBox_PKRVTR_Frequency"), 0, 1);
    // The spacer makes column 2 the one that takes up extra width, which keeps the lists beside
    // their labels when the panel grows. The info button of the next row shares that column.
    pkrvtrGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    pkrvtrGrid->addWidget(label(pkrvtr, "label_outputFrame", "Frame"), 1, 0);
    pkrvtrGrid->addWidget(combo(pkrvtr, "comboBox_PKRVTR_Frame"), 1, 1);
    // The struct has no base class, so tr is a free function here and not QObject::tr. The two
    // paragraphs explain the two frames, Local and Gate, and the last argument is the button's own
    // text.
    pkrvtrGrid->addWidget(
        infoButton(pkrvtr, "toolButton_Frame",
                   paragraphs({bold("Local") + tr(": x and y refer to the frame centered on the device with no offset "
                                                  "and rotation."),
                               bold("Gate") + tr(": x and y refer to the frame specified by using offset and rotation "
                                                 "parameters as entered in Position tab.")}),
                   QStringLiteral("...")),
        1, 2);
    outputBox->addWidget(pkrvtr);

    QGroupBox* udp = group(output, "groupBox_UDPSettings", "UDP Output Settings (offline)");
    udp->setMinimumHeight(40);
    // Changes only the vertical policy and passes the current horizontal one back in, because
    // setSizePolicy replaces both. With Fixed the box keeps its hinted height when the page is
    // stretched.
    udp->setSizePolicy(udp->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    auto* udpForm = new QFormLayout(udp);
    udpForm->setObjectName(QStringLiteral("formLayout_11"));
    udpForm->setHorizontalSpacing(6);
    udpForm->setVerticalSpacing(6);
    // Reads the left margin back so that the style's value survives while the other three sides
    // are set.
    udpForm->setContentsMargins(udpForm->contentsMargins().left(), 6, 4, 6);
    auto* udpFrame = named(new QFrame(udp), "frame_UDP");
    udpFrame->setFrameShape(QFrame::NoFrame);
    auto* udpBox = new QHBoxLayout(udpFrame);
    udpBox->setObjectName(QStringLiteral("horizontalLayout_35"));
    udpBox->setContentsMargins(0, 0, 0, 0);
    udpBox->addWidget(fixedLabel(udpFrame, "label_HostIP", "Hostname", 62));
    widget_HostIP = named(new widgets::IpAddressWidget(udpFrame), "widget_HostIP");
    udpBox->addWidget(widget_HostIP);
    udpBox->addSpacing(6);
    QLabel* portLabel = label(udpFrame, "label_UDPPort", "Port");
    portLabel->setMaximumWidth(25);
    udpBox->addWidget(portLabel);
    // The port is for display: the field is disabled as well as read-only. At 42 by 22 pixels
    // there is no room for scroll bars, which would cover the number, so both are switched off.
    auto* udpPort = named(new QPlainTextEdit(tr("52905"), udpFrame), "plainTextEdit_UDPPort");
    udpPort->setEnabled(false);
    udpPort->setReadOnly(true);
    udpPort->setMaximumSize(42, 22);
    udpPort->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    udpPort->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    udpBox->addWidget(udpPort);
    udpForm->addRow(udpFrame);
    comboBox_ImgCompressType =
        combo(udp, "comboBox_ImgCompressType", {"ZLib Compressed", "Raw Data (Uncompressed)", "H.264 Compressed"});
    udpForm->addRow(fixedLabel(udp, "label_ImgCompressType", "Image Data", 62), comboBox_ImgCompressType);
    outputBox->addWidget(udp);
    // Expands vertically to take up height that the boxes above do not need, so they stay together
    // at the top of the group.
    outputBox->addItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pageBox->addWidget(output);

    // Indexes refer to the order of the lists above: 0 selects "300" and 1 selects "Raw Data
    // (Uncompressed)". Reordering either list changes the start value without any error.
    comboBox_BaudRate->setCurrentIndex(0);
    comboBox_ImgCompressType->setCurrentIndex(1);
}

// Adds one group after another to the page, and the order of the addWidget calls is the order on
// screen. Apart from the Z scale, the distance marker widget and the range line filter level, the
// controls are not kept in members and have to be found by object name.
void LumoraPanelForm::setupDisplay()
{
    QWidget* page = tabDisplay;
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());
    // Sets the bottom margin to 9 and writes the other three back unchanged, since
    // setContentsMargins always takes all four.
    pageBox->setContentsMargins(pageBox->contentsMargins().left(), pageBox->contentsMargins().top(),
                                pageBox->contentsMargins().right(), 9);

    QGroupBox* display = group(page, "groupBox_Display", "Display Options");
    auto* grid = new QGridLayout(display);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setVerticalSpacing(4);
    formMargins(grid, 3, 6);
    QHBoxLayout* optionsBox = nullptr;
    QWidget* options = container(display, "widget_CheckOptions", "horizontalLayout", &optionsBox);
    optionsBox->addWidget(check(options, "checkBox_DrawLabels", "Draw Labels"));
    optionsBox->addWidget(check(options, "checkBox_DrawGrid", "Draw Grid"));
    grid->addWidget(options, 0, 0);
    grid->addWidget(check(display, "checkBox_DrawInvertX", "Flip Horizontal"), 0, 1);
    grid->addWidget(check(display, "checkBox_showFreezeButton", "Show Button to Freeze Display"), 1, 0);
    grid->addWidget(check(display, "checkBox_showDepthAsTextOnly", "Show Depth as Text Only"), 1, 1);
    grid->addWidget(check(display, "checkBox_multiFreqDualDisplay", "High/low frequency dual display"), 2, 0);
    // Created without a parent because addLayout below makes the grid its owner. The spin box and
    // label still need display as parent, since a layout cannot be the parent of a widget.
    auto* blend = new QHBoxLayout();
    blend->setObjectName(QStringLiteral("horizontalLayout_combinedFreq"));
    auto* blendDistance = named(new QDoubleSpinBox(display), "doubleSpinBox_combinedFreqDistance");
    // QDoubleSpinBox stops at 99.99 by default, so without this range larger distances up to 150
    // would be cut down to that.
    blendDistance->setRange(0.0, 150.0);
    blend->addWidget(blendDistance);
    blend->addWidget(label(display, "label_combinedFreqDistance", "Combined display blend distance"));
    grid->addLayout(blend, 2, 1);
    auto* superRes = named(new QFrame(display), "frame_SuperRes");
    superRes->setFrameShape(QFrame::StyledPanel);
    superRes->setFrameShadow(QFrame::Raised);
    auto* superBox = new QHBoxLayout(superRes);
    superBox->setObjectName(QStringLiteral("horizontalLayout_37"));
    formMargins(superBox, 2, 2);
    auto* error = named(new QDoubleSpinBox(superRes), "doubleSpinBox_SuperResolutionError");
    error->setRange(0.0, 15.0);
    error->setSingleStep(0.1);
    superBox->addWidget(error);
    superBox->addWidget(label(superRes, "label_SuperResolutionError", "Super Resolution Error Threshold"));
    superBox->addStretch();
    superBox->addWidget(named(new QCheckBox(superRes), "checkBox_SuperResolutionDiagnostics"));
    superBox->addWidget(label(superRes, "label_SuperResolutionDiagnostics", "Show Diagnostics"));
    // Spans both grid columns, because the threshold and the diagnostics switch need the full
    // width of the group.
    grid->addWidget(superRes, 3, 0, 1, 2);
    pageBox->addWidget(display);

    // Builds a group with a check box in its title and returns it with its form layout, so the
    // caller can add rows and then place the group on the page. Qt disables the contents of a
    // checkable group while it is unchecked, so starting checked leaves the controls usable. The
    // layout name arrives as a variable, hence fromLatin1: QStringLiteral accepts only literals.
    const auto checkableForm = [&](const char* name, const char* title, const char* layoutName) {
        QGroupBox* g = group(page, name, title);
        g->setCheckable(true);
        g->setChecked(true);
        auto* form = new QFormLayout(g);
        form->setObjectName(QString::fromLatin1(layoutName));
        form->setVerticalSpacing(4);
        formMargins(form, 3, 3);
        return std::make_pair(g, form);
    };
    auto [dynamicRange, dynamicForm] = checkableForm("groupBox_DynamicRange", "Auto Dynamic Range", "formLayout");
    dynamicForm->addRow(label(dynamicRange, "label_Contrast", "Contrast", 80),
                        combo(dynamicRange, "comboBox_DynamicRangeContrast", {"Low", "Medium", "High"}));
    dynamicForm->addRow(label(dynamicRange, "label_Sensitivity", "Sensitivity"),
                        combo(dynamicRange, "comboBox_DynamicRangeSensitivity", {"Low", "Medium", "High"}));
    pageBox->addWidget(dynamicRange);

    QGroupBox* visualisation = group(page, "groupBox_Visualisation", "Visualisation");
    auto* visualForm = new QFormLayout(visualisation);
    visualForm->setObjectName(QStringLiteral("formLayout_8"));
    visualForm->setVerticalSpacing(4);
    formMargins(visualForm, 3, 3);
    visualForm->addRow(label(visualisation, "label_Renderer", "Renderer", 80),
                       combo(visualisation, "comboBox_Renderer", {"Default", "Sonar Terrain"}));
    doubleSpinBox_ZScale = named(new QDoubleSpinBox(visualisation), "doubleSpinBox_ZScale");
    // The range comes before the value because setValue clamps to the range in force. The minimum
    // of 0.01 keeps the scale above zero and is also the smallest step that the default two
    // decimals can show. One click up from the start value gives 0.11.
    doubleSpinBox_ZScale->setRange(0.01, 100.0);
    doubleSpinBox_ZScale->setSingleStep(0.1);
    doubleSpinBox_ZScale->setValue(0.01);
    visualForm->addRow(label(visualisation, "label_ZScale", "Z Scale"), doubleSpinBox_ZScale);
    pageBox->addWidget(visualisation);

    auto [filters, filtersForm] = checkableForm("groupBox_DisplayFilters", "Filters", "formLayout_9");
    // One list serves the three filters, so the same index means the same level in each: 0 is
    // "Off" and 4 is "Extreme". The named list keeps its array alive until the end of the method,
    // so it can be passed repeatedly.
    const std::initializer_list<const char*> levels = {"Off", "Short", "Medium", "Long", "Extreme"};
    filtersForm->addRow(label(filters, "label_CfgFilterAvg", "Averaging", 80),
                        combo(filters, "comboBox_FilterAvg", levels));
    filtersForm->addRow(label(filters, "label_CfgFilterPersist", "Persistence"),
                        combo(filters, "comboBox_FilterPersist", levels));
    filtersForm->addRow(label(filters, "label_CfgFilterMovement", "Movement"),
                        combo(filters, "comboBox_FilterMovement", levels));
    pageBox->addWidget(filters);

    widget_distanceMarkerSettings = named(new DistanceMarkerSettingsWidget(page), "widget_distanceMarkerSettings");
    pageBox->addWidget(widget_distanceMarkerSettings);

    // Set up by hand instead of through checkableForm because its content is a single horizontal
    // row and not a form. Here too, unchecking the title disables the filter level.
    QGroupBox* rangeLine = group(page, "groupBox_RangeLineFilter", "Range Line Saturation Filter");
    rangeLine->setCheckable(true);
    rangeLine->setChecked(true);
    rangeLine->setMinimumHeight(20);
    auto* rangeBox = new QHBoxLayout(rangeLine);
    rangeBox->setObjectName(QStringLiteral("horizontalLayout_36"));
    formMargins(rangeBox, 3, 1);
    rangeBox->addWidget(fixedLabel(rangeLine, "label_RangeLineFilterMode", "Filter Level", 80));
    comboBox_RangeLineFilterMode = combo(rangeLine, "comboBox_RangeLineFilterMode", {"Normal", "High"});
    rangeBox->addWidget(comboBox_RangeLineFilterMode);
    pageBox->addWidget(rangeLine);
    // The stretch comes last so that spare height collects below the groups instead of spreading
    // between them.
    pageBox->addStretch();
}

// Builds fields that report state and take no input. Only the alerts widget is kept in a member;
// code that shows a temperature or packet count must find its line edit by object name, so
// renaming one here needs the same change there.
void LumoraPanelForm::setupDiagnostics()
{
    QWidget* page = tabDiagnostics;
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());
    // Read-only stops typing but still lets a user select and copy a value such as the MAC
    // address, and code can still call setText.
    const auto diagnosticField = [](QWidget* parent, const char* name) {
        QLineEdit* e = readOnlyField(parent, name);
        e->setReadOnly(true);
        return e;
    };

    QGroupBox* connection = group(page, "groupBox_DiagConnection", "Connection");
    auto* connectionForm = new QFormLayout(connection);
    connectionForm->setObjectName(QStringLiteral("formLayout_5"));
    connectionForm->addRow(label(connection, "label_rzdSonarFirmwareVersion", "Firmware Version"),
                           readOnlyField(connection, "lineEdit_rzdSonarFirmwareVersion"));
    QLineEdit* mac = diagnosticField(connection, "lineEdit_MACAddress");
    mac->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connectionForm->addRow(label(connection, "label_MACAddress", "MAC Address", 80), mac);
    connectionForm->addRow(label(connection, "label_LinkQuality", "Link Quality"),
                           diagnosticField(connection, "lineEdit_LinkQuality"));
    QLineEdit* packets = diagnosticField(connection, "lineEdit_PacketInfo");
    // The tooltip is the only key to the order of the four counts, so the text written to this
    // field must keep to that order.
    packets->setToolTip(tr("Packets Received / Dropped / Resent / Lost"));
    connectionForm->addRow(label(connection, "label_PacketInfo", "Packets"), packets);
    pageBox->addWidget(connection);

    QGroupBox* sonar = group(page, "groupBox_DiagSonar", "Temperature");
    auto* sonarForm = new QFormLayout(sonar);
    sonarForm->setObjectName(QStringLiteral("formLayout_6"));
    // Places a label in the given form row and a line edit with its unit label beside it. The row
    // is explicit: the calls use 0 and 3, so rows 1 and 2 stay empty, and a later addRow would
    // append at row 4. Passing 80 once is enough, as the label column has one width for the whole
    // form, so the row given 0 still lines up.
    const auto temperatureRow = [&](int row, const char* labelName, const char* labelText, const char* fieldName,
                                    const char* unitName, const char* layoutName, int minimumWidth) {
        auto* box = new QHBoxLayout();
        box->setObjectName(QString::fromLatin1(layoutName));
        QLineEdit* field = diagnosticField(sonar, fieldName);
        field->setToolTip(tr("Temperature in percent of limit."));
        box->addWidget(field);
        box->addWidget(label(sonar, unitName, "% Limit"));
        sonarForm->setWidget(row, QFormLayout::LabelRole, label(sonar, labelName, labelText, minimumWidth));
        sonarForm->setLayout(row, QFormLayout::FieldRole, box);
    };
    temperatureRow(0, "label_InternalTemp", "Internal", "lineEdit_InternalTemp", "label_7", "horizontalLayout_4", 80);
    temperatureRow(3, "label_AmplifiersTemp", "Amplifiers", "lineEdit_AmplifiersTemp", "label_8",
                   "horizontalLayout_5", 0);
    pageBox->addWidget(sonar);

    QGroupBox* ssc = group(page, "groupBox_SSC", "SubSea Computer Temperature");
    ssc->setMinimumHeight(100);
    auto* sscForm = new QFormLayout(ssc);
    sscForm->setObjectName(QStringLiteral("formLayout_21"));
    // Works like temperatureRow but appends with addRow, so the order of the calls sets the order
    // of the rows, and there is no unit label or tooltip. The parentless box passes to the form
    // when it is added.
    const auto sscRow = [&](const char* labelName, const char* text, const char* fieldName, const char* layoutName) {
        auto* box = new QHBoxLayout();
        box->setObjectName(QString::fromLatin1(layoutName));
        box->addWidget(readOnlyField(ssc, fieldName));
        sscForm->addRow(label(ssc, labelName, text), box);
    };
    sscRow("label_10", "Internal", "lineEdit_BottomBoardTemp", "horizontalLayout_26");
    sscRow("label_13", "CPU ", "lineEdit_CpuDieTemp", "horizontalLayout_27");
    pageBox->addWidget(ssc);

    QGroupBox* alerts = group(page, "groupBox_Alerts", "Alerts");
    alerts->setMinimumHeight(200);
    auto* alertsBox = new QVBoxLayout(alerts);
    alertsBox->setObjectName(QStringLiteral("verticalLayout_14"));
    alertsBox->setContentsMargins(4, 4, 4, 4);
    widget_DeviceAlerts = named(new DeviceAlertsWidget(alerts), "widget_DeviceAlerts");
    // Lets the alerts grow with the panel while the horizontal policy stays as it was. This page
    // has no closing stretch, which would compete with the alerts for the spare height.
    widget_DeviceAlerts->setSizePolicy(widget_DeviceAlerts->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    alertsBox->addWidget(widget_DeviceAlerts);
    pageBox->addWidget(alerts);
}

} // namespace gui
