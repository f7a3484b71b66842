/*
 * Builds the GPS panel's four tabs in code and puts the texts on them. setupUi creates the widgets
 * under their parents, keeps them in the form's members and lays them out; combo boxes with fixed
 * choices first get empty items, which retranslateUi then fills by position. setupUi calls
 * retranslateUi once the widgets exist, and sets the starting choices last. No signal is connected
 * and no device value is read here. The parent widgets own what is made, so the form's pointers
 * last only as long as the panel.
 */
#include "devices/gps/panel/GpsPropsForm.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gpspanel {

namespace {

// A free function has no class context of its own, so the translation context is named here. It
// must stay the same as the context in the translation files, or the texts appear untranslated.
QString tr(const char* text) { return QCoreApplication::translate("DeviceGpsProps", text); }

// Creates a child widget and names it. The parent deletes it, so callers keep a plain pointer and
// must not delete it themselves. The object names follow the panel's on_<name>_<signal> slots, the
// pattern that Qt's connectSlotsByName looks for; renaming a widget here breaks that match.
template <typename W>
W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Makes a combo box with a fixed number of blank items, so that an index can be selected before
// the texts are known. A visible count of 0 keeps Qt's own limit for the opened list.
QComboBox* combo(QWidget* parent, const char* name, int items, int visible)
{
    auto* box = make<QComboBox>(parent, name);
    for (int i = 0; i < items; ++i)
        box->addItem(QString());
    if (visible > 0)
        box->setMaxVisibleItems(visible);
    return box;
}

// Writes texts over existing items and adds none. QComboBox ignores a position it does not have,
// so a list longer than the count given to combo() loses its end, and a shorter one leaves blank
// items. Change both places together. The selected index stays as it is.
void setItems(QComboBox* box, std::initializer_list<const char*> texts)
{
    int i = 0;
    for (const char* t : texts)
        box->setItemText(i++, tr(t));
}

// Adds a tab with a blank title and hands back its layout; the page itself goes out through
// pageWidget. Tabs are numbered in the order of these calls, and retranslateUi sets the titles by
// those numbers.
QVBoxLayout* page(QTabWidget* tabs, QWidget*& pageWidget, const char* name)
{
    pageWidget = make<QWidget>(tabs, name);
    auto* layout = new QVBoxLayout(pageWidget);
    tabs->addTab(pageWidget, QString());
    return layout;
}

// The stretching spacer takes the spare height, so the groups stay at the top of the page. It has
// to be the last item added.
void endPage(QVBoxLayout* layout) { layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding)); }

} // namespace

// Meant for one call on a panel that has no layout yet, since Qt does not replace a widget's
// existing layout. A second call would also create a second set of widgets and point the members
// at it.
void GpsPropsForm::setupUi(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("DeviceGpsProps"));
    panel->resize(465, 540);
    panel->setMinimumHeight(400);
    auto* top = new QVBoxLayout(panel);
    // Without margins the tabs reach the panel's edges; the pages bring margins of their own.
    top->setContentsMargins(0, 0, 0, 0);
    tabWidget = make<QTabWidget>(panel, "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    top->addWidget(tabWidget);

    // General
    QVBoxLayout* general = page(tabWidget, tabGeneral, "tabGeneral");
    groupBox_Connection = make<QGroupBox>(tabGeneral, "groupBox_Connection");
    groupBox_Connection->setMinimumHeight(80);
    auto* connection = new QFormLayout(groupBox_Connection);
    label_DevPort = make<QLabel>(groupBox_Connection, "label_DevPort");
    label_DevPort->setMinimumWidth(90);
    // Four blank items for the four port names in retranslateUi. Up to 20 rows show without
    // scrolling, which leaves room for a longer port list.
    comboBox_ConnPort = combo(groupBox_Connection, "comboBox_ConnPort", 4, 20);
    label_BaudRate = make<QLabel>(groupBox_Connection, "label_BaudRate");
    comboBox_BaudRate = combo(groupBox_Connection, "comboBox_BaudRate", 14, 0);
    connection->addRow(label_DevPort, comboBox_ConnPort);
    connection->addRow(label_BaudRate, comboBox_BaudRate);
    general->addWidget(groupBox_Connection);
    groupBox_FixInfo = make<QGroupBox>(tabGeneral, "groupBox_FixInfo");
    groupBox_FixInfo->setMinimumHeight(130);
    auto* fix = new QGridLayout(groupBox_FixInfo);
    gpsFixText = make<QPlainTextEdit>(groupBox_FixInfo, "gpsFixText");
    // The height is fixed, so a longer fix text scrolls inside the box and does not push the type
    // and name rows about.
    gpsFixText->setFixedHeight(100);
    gpsFixText->setReadOnly(true);
    label_Type = make<QLabel>(groupBox_FixInfo, "label_Type");
    comboBox_Type = combo(groupBox_FixInfo, "comboBox_Type", 3, 0);
    label_Name = make<QLabel>(groupBox_FixInfo, "label_Name");
    label_Name->setMinimumWidth(90);
    lineEdit_Name = make<QLineEdit>(groupBox_FixInfo, "lineEdit_Name");
    // The limit holds for text set by code as well as for typing: QLineEdit cuts both at 16
    // characters.
    lineEdit_Name->setMaxLength(16);
    // Spans both columns, above the label and field pairs in rows 1 and 2.
    fix->addWidget(gpsFixText, 0, 0, 1, 2);
    fix->addWidget(label_Type, 1, 0);
    fix->addWidget(comboBox_Type, 1, 1);
    fix->addWidget(label_Name, 2, 0);
    fix->addWidget(lineEdit_Name, 2, 1);
    general->addWidget(groupBox_FixInfo);
    endPage(general);

    // Configuration
    QVBoxLayout* configuration = page(tabWidget, tabConfiguration, "tabConfiguration");
    groupBox_CfgMsgSelect = make<QGroupBox>(tabConfiguration, "groupBox_CfgMsgSelect");
    auto* select = new QFormLayout(groupBox_CfgMsgSelect);
    label_CfgPosition = make<QLabel>(groupBox_CfgMsgSelect, "label_CfgPosition");
    label_CfgPosition->setMinimumWidth(90);
    // Nine choices with five shown at a time, so the opened list scrolls to reach the rest.
    comboBox_PositionSel = combo(groupBox_CfgMsgSelect, "comboBox_PositionSel", 9, 5);
    label_CfgCogSog = make<QLabel>(groupBox_CfgMsgSelect, "label_CfgCogSog");
    comboBox_CogSogSel = combo(groupBox_CfgMsgSelect, "comboBox_CogSogSel", 4, 5);
    label_CfgHeading = make<QLabel>(groupBox_CfgMsgSelect, "label_CfgHeading");
    comboBox_GPSHeadingSel = combo(groupBox_CfgMsgSelect, "comboBox_GPSHeadingSel", 4, 5);
    label_CfgSatInfo = make<QLabel>(groupBox_CfgMsgSelect, "label_CfgSatInfo");
    comboBox_SatInfoSel = combo(groupBox_CfgMsgSelect, "comboBox_SatInfoSel", 3, 5);
    label_CfgSysTime = make<QLabel>(groupBox_CfgMsgSelect, "label_CfgSysTime");
    comboBox_SysTimeSel = combo(groupBox_CfgMsgSelect, "comboBox_SysTimeSel", 6, 5);
    frame_FixedPos = make<QFrame>(groupBox_CfgMsgSelect, "frame_FixedPos");
    label_CfgVerifyChecksum = make<QLabel>(groupBox_CfgMsgSelect, "label_CfgVerifyChecksum");
    checkBox_GPSVerifyChecksum = make<QCheckBox>(groupBox_CfgMsgSelect, "checkBox_GPSVerifyChecksum");
    frame_UsblOffset = make<QFrame>(groupBox_CfgMsgSelect, "frame_UsblOffset");
    select->addRow(label_CfgPosition, comboBox_PositionSel);
    select->addRow(label_CfgCogSog, comboBox_CogSogSel);
    select->addRow(label_CfgHeading, comboBox_GPSHeadingSel);
    select->addRow(label_CfgSatInfo, comboBox_SatInfoSel);
    select->addRow(label_CfgSysTime, comboBox_SysTimeSel);
    // The empty label keeps the frame in the field column, in line with the combo boxes above.
    select->addRow(QString(), frame_FixedPos);
    select->addRow(label_CfgVerifyChecksum, checkBox_GPSVerifyChecksum);
    select->addRow(QString(), frame_UsblOffset);
    configuration->addWidget(groupBox_CfgMsgSelect);
    groupBox_CfgCoordinates = make<QGroupBox>(tabConfiguration, "groupBox_CfgCoordinates");
    auto* coordinates = new QFormLayout(groupBox_CfgCoordinates);
    label_CfgFormat = make<QLabel>(groupBox_CfgCoordinates, "label_CfgFormat");
    label_CfgFormat->setMinimumWidth(90);
    // A form row takes one field widget, so the two radio buttons sit in a holder. Sharing that
    // parent also makes them exclude each other, as Qt groups radio buttons by parent.
    auto* format = new QWidget(groupBox_CfgCoordinates);
    auto* formatRow = new QHBoxLayout(format);
    formatRow->setContentsMargins(0, 0, 0, 0);
    radioButton_LL = make<QRadioButton>(format, "radioButton_LL");
    radioButton_EN = make<QRadioButton>(format, "radioButton_EN");
    // Checking one button is enough, because the other is then unchecked by the group.
    radioButton_EN->setChecked(true);
    formatRow->addWidget(radioButton_LL);
    formatRow->addWidget(radioButton_EN);
    label_CfgProjection = make<QLabel>(groupBox_CfgCoordinates, "label_CfgProjection");
    comboBox_Projection = combo(groupBox_CfgCoordinates, "comboBox_Projection", 2, 2);
    // Holds the box to its two projections: QComboBox takes no items beyond this count.
    comboBox_Projection->setMaxCount(2);
    label_CfgEllipsoid = make<QLabel>(groupBox_CfgCoordinates, "label_CfgEllipsoid");
    comboBox_Ellipsoid = combo(groupBox_CfgCoordinates, "comboBox_Ellipsoid", 10, 5);
    // The blank items already exist, so index 9, the last of ten, can be selected before it has a
    // text.
    comboBox_Ellipsoid->setCurrentIndex(9);
    coordinates->addRow(label_CfgFormat, format);
    coordinates->addRow(label_CfgProjection, comboBox_Projection);
    coordinates->addRow(label_CfgEllipsoid, comboBox_Ellipsoid);
    configuration->addWidget(groupBox_CfgCoordinates);
    endPage(configuration);

    // Display
    QVBoxLayout* display = page(tabWidget, tabDisplay, "tabDisplay");
    groupBox_Display = make<QGroupBox>(tabDisplay, "groupBox_Display");
    auto* views = new QGridLayout(groupBox_Display);
    checkBox_ShowSatellite = make<QCheckBox>(groupBox_Display, "checkBox_ShowSatellite");
    checkBox_ShowHeading = make<QCheckBox>(groupBox_Display, "checkBox_ShowHeading");
    checkBox_ShowStatus = make<QCheckBox>(groupBox_Display, "checkBox_ShowStatus");
    views->addWidget(checkBox_ShowSatellite, 0, 0);
    views->addWidget(checkBox_ShowHeading, 0, 1);
    views->addWidget(checkBox_ShowStatus, 1, 0);
    display->addWidget(groupBox_Display);
    groupBox_Chart = make<QGroupBox>(tabDisplay, "groupBox_Chart");
    groupBox_Chart->setMinimumHeight(400);
    auto* chart = new QGridLayout(groupBox_Chart);
    // Puts the tick box to the right of its text. It is used in the loop below, once the chart and
    // vessel boxes have been made.
    auto rightToLeft = [](QCheckBox* box) { box->setLayoutDirection(Qt::RightToLeft); };
    checkBox_ShowCoordinates = make<QCheckBox>(groupBox_Chart, "checkBox_ShowCoordinates");
    checkBox_ShowName = make<QCheckBox>(groupBox_Chart, "checkBox_ShowName");
    label_DisplayType = make<QLabel>(groupBox_Chart, "label_DisplayType");
    label_DisplayType->setMaximumWidth(90);
    comboBox_DisplayType = combo(groupBox_Chart, "comboBox_DisplayType", 4, 0);
    label_Size = make<QLabel>(groupBox_Chart, "label_Size");
    label_Size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spinBox_DisplaySize = make<QSpinBox>(groupBox_Chart, "spinBox_DisplaySize");
    // The range comes before the value, as a spin box pulls any value into its current range. A
    // stored size outside 3 to 25 would be shown as the nearer end.
    spinBox_DisplaySize->setRange(3, 25);
    spinBox_DisplaySize->setValue(5);
    label_Icon = make<QLabel>(groupBox_Chart, "label_Icon");
    label_Icon->setMaximumWidth(90);
    // Made without items, unlike the other combo boxes, and retranslateUi gives it none. Its list
    // has to be filled from outside the form.
    comboBox_DisplayIcon = make<QComboBox>(groupBox_Chart, "comboBox_DisplayIcon");
    lineEdit_CustomIcon = make<QLineEdit>(groupBox_Chart, "lineEdit_CustomIcon");
    // Shows a path but takes no typing; the browse button beside it is the way to choose a file.
    lineEdit_CustomIcon->setEnabled(false);
    lineEdit_CustomIcon->setReadOnly(true);
    pushButton_CustomIconBrowse = make<QPushButton>(groupBox_Chart, "pushButton_CustomIconBrowse");
    pushButton_CustomIconBrowse->setFixedWidth(30);
    pushButton_CustomIconBrowse->setMaximumHeight(22);
    label_Colour = make<QLabel>(groupBox_Chart, "label_Colour");
    widget_DrawColour = make<widgets::ColourButton>(groupBox_Chart, "widget_DrawColour");
    widget_DrawColour->setMinimumHeight(20);
    label_NoOfTrailPoints = make<QLabel>(groupBox_Chart, "label_NoOfTrailPoints");
    label_NoOfTrailPoints->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spinBox_NoOfTrailPoints = make<QSpinBox>(groupBox_Chart, "spinBox_NoOfTrailPoints");
    // A new spin box stands at 0, so setting this range lifts it to 20 at once.
    spinBox_NoOfTrailPoints->setRange(20, 500);
    label_TextColour = make<QLabel>(groupBox_Chart, "label_TextColour");
    label_TextColour->setMaximumWidth(90);
    widget_TextColour = make<widgets::ColourButton>(groupBox_Chart, "widget_TextColour");
    checkBox_ShowTrail = make<QCheckBox>(groupBox_Chart, "checkBox_ShowTrail");
    label_TrailColour = make<QLabel>(groupBox_Chart, "label_TrailColour");
    label_TrailColour->setMaximumWidth(90);
    widget_TrailColour = make<widgets::ColourButton>(groupBox_Chart, "widget_TrailColour");
    checkBox_ShowTrailLinks = make<QCheckBox>(groupBox_Chart, "checkBox_ShowTrailLinks");
    // The row numbers give the order only: rows 0, 1, 3 and 6 hold nothing. Columns 0 and 1 carry
    // the label and field pairs, columns 2 and 3 the size, trail and browse controls.
    chart->addWidget(checkBox_ShowCoordinates, 2, 0, 1, 2);
    chart->addWidget(checkBox_ShowName, 2, 3);
    chart->addWidget(label_DisplayType, 4, 0);
    chart->addWidget(comboBox_DisplayType, 4, 1);
    chart->addWidget(label_Size, 4, 2);
    chart->addWidget(spinBox_DisplaySize, 4, 3);
    chart->addWidget(label_Icon, 5, 0);
    chart->addWidget(comboBox_DisplayIcon, 5, 1);
    chart->addWidget(lineEdit_CustomIcon, 7, 1, 1, 2);
    chart->addWidget(pushButton_CustomIconBrowse, 7, 3);
    chart->addWidget(label_Colour, 8, 0);
    chart->addWidget(widget_DrawColour, 8, 1);
    chart->addWidget(label_NoOfTrailPoints, 8, 2);
    chart->addWidget(spinBox_NoOfTrailPoints, 8, 3);
    chart->addWidget(label_TextColour, 9, 0);
    chart->addWidget(widget_TextColour, 9, 1);
    chart->addWidget(checkBox_ShowTrail, 9, 2, 1, 2);
    chart->addWidget(label_TrailColour, 10, 0);
    chart->addWidget(widget_TrailColour, 10, 1);
    chart->addWidget(checkBox_ShowTrailLinks, 10, 2, 1, 2);
    // Takes up spare height between the colour rows and the vessel group in row 12.
    chart->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 11, 0);
    // The vessel group lies inside the chart group, so hiding or disabling the chart group affects
    // it too.
    groupBox_VesselSetup = make<QGroupBox>(groupBox_Chart, "groupBox_VesselSetup");
    auto* vessel = new QGridLayout(groupBox_VesselSetup);
    checkBox_ShowOverlay = make<QCheckBox>(groupBox_VesselSetup, "checkBox_ShowOverlay");
    checkBox_ShowOverlay->setMinimumWidth(70);
    checkBox_ShowOverlay->setMaximumWidth(100);
    checkBox_ShowFilled = make<QCheckBox>(groupBox_VesselSetup, "checkBox_ShowFilled");
    checkBox_ShowFilled->setMinimumWidth(70);
    checkBox_ShowFilled->setMaximumWidth(100);
    checkBox_RotateUsingUSBLHdg = make<QCheckBox>(groupBox_VesselSetup, "checkBox_RotateUsingUSBLHdg");
    checkBox_RotateUsingUSBLHdg->setMinimumWidth(120);
    vessel->addWidget(checkBox_ShowOverlay, 0, 0);
    vessel->addWidget(checkBox_ShowFilled, 0, 1);
    vessel->addWidget(checkBox_RotateUsingUSBLHdg, 0, 2);
    frame = make<QFrame>(groupBox_VesselSetup, "frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumSize(100, 100);
    auto* dims = new QGridLayout(frame);
    label_Length = make<QLabel>(frame, "label_Length");
    lineEdit_VesselLength = make<QLineEdit>(frame, "lineEdit_VesselLength");
    label_Beam = make<QLabel>(frame, "label_Beam");
    lineEdit_VesselBeam = make<QLineEdit>(frame, "lineEdit_VesselBeam");
    label_BowAngle = make<QLabel>(frame, "label_BowAngle");
    lineEdit_VesselBowAngle = make<QLineEdit>(frame, "lineEdit_VesselBowAngle");
    label_Antenna = make<QLabel>(frame, "label_Antenna");
    label_X = make<QLabel>(frame, "label_X");
    lineEdit_AntennaX = make<QLineEdit>(frame, "lineEdit_AntennaX");
    lineEdit_AntennaX->setMaximumWidth(60);
    label_Y = make<QLabel>(frame, "label_Y");
    lineEdit_AntennaY = make<QLineEdit>(frame, "lineEdit_AntennaY");
    lineEdit_AntennaY->setMaximumWidth(60);
    dims->addWidget(label_Length, 3, 0);
    // Spans columns 1 to 5, because the antenna row below splits the same width into X and Y
    // labels and edits.
    dims->addWidget(lineEdit_VesselLength, 3, 1, 1, 5);
    dims->addWidget(label_Beam, 4, 0);
    dims->addWidget(lineEdit_VesselBeam, 4, 1, 1, 5);
    dims->addWidget(label_BowAngle, 5, 0);
    dims->addWidget(lineEdit_VesselBowAngle, 5, 1, 1, 5);
    dims->addWidget(label_Antenna, 6, 0);
    dims->addWidget(label_X, 6, 1);
    dims->addWidget(lineEdit_AntennaX, 6, 2);
    dims->addWidget(label_Y, 6, 3);
    dims->addWidget(lineEdit_AntennaY, 6, 4);
    vessel->addWidget(frame, 1, 0, 1, 2);
    graphicsView_Vessel = make<QGraphicsView>(groupBox_VesselSetup, "graphicsView_Vessel");
    // A fixed size with both scroll bars off keeps the drawing area constant, so a plan scaled to
    // it does not shift when the scene grows. Whatever lies outside the view is cut off and cannot
    // be scrolled to.
    graphicsView_Vessel->setFixedSize(120, 120);
    graphicsView_Vessel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    graphicsView_Vessel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    graphicsView_Vessel->setRenderHint(QPainter::Antialiasing);
    vessel->addWidget(graphicsView_Vessel, 1, 2);
    // Crosses the four chart columns, giving the dimensions and the plan the full width.
    chart->addWidget(groupBox_VesselSetup, 12, 0, 1, 4);
    // The list reads the member pointers at this moment, so the loop must stay after the last of
    // these boxes is created.
    for (QCheckBox* box : {checkBox_ShowCoordinates, checkBox_ShowName, checkBox_ShowTrail, checkBox_ShowTrailLinks,
                           checkBox_ShowOverlay, checkBox_ShowFilled, checkBox_RotateUsingUSBLHdg})
        rightToLeft(box);
    display->addWidget(groupBox_Chart);
    endPage(display);

    // Diagnostics
    QVBoxLayout* diagnostics = page(tabWidget, tabDiagnostics, "tabDiagnostics");
    groupBox_DiagInput = make<QGroupBox>(tabDiagnostics, "groupBox_DiagInput");
    groupBox_DiagInput->setMinimumHeight(100);
    auto* input = new QGridLayout(groupBox_DiagInput);
    plainTextEdit_RawGPS = make<QPlainTextEdit>(groupBox_DiagInput, "plainTextEdit_RawGPS");
    plainTextEdit_RawGPS->setReadOnly(true);
    plainTextEdit_RawGPS->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Keeps the newest 20 lines: when a line is appended beyond that, Qt drops the oldest. A
    // steady stream of receiver text therefore cannot grow the widget without limit.
    plainTextEdit_RawGPS->setMaximumBlockCount(20);
    pauseDisplayCheckBox = make<QCheckBox>(groupBox_DiagInput, "pauseDisplayCheckBox");
    pauseDisplayCheckBox->setLayoutDirection(Qt::RightToLeft);
    clearButton = make<QPushButton>(groupBox_DiagInput, "clearButton");
    clearButton->setMaximumWidth(80);
    input->addWidget(plainTextEdit_RawGPS, 0, 0, 1, 2);
    input->addWidget(pauseDisplayCheckBox, 1, 0);
    input->addWidget(clearButton, 1, 1);
    diagnostics->addWidget(groupBox_DiagInput);
    groupBox_Alerts = make<QGroupBox>(tabDiagnostics, "groupBox_Alerts");
    groupBox_Alerts->setFixedHeight(200);
    auto* alerts = new QVBoxLayout(groupBox_Alerts);
    // Narrow margins leave the alert list more of the group's fixed height.
    alerts->setContentsMargins(4, 4, 4, 4);
    widget_DeviceAlerts = make<gui::DeviceAlertsWidget>(groupBox_Alerts, "widget_DeviceAlerts");
    widget_DeviceAlerts->setMaximumHeight(250);
    alerts->addWidget(widget_DeviceAlerts);
    diagnostics->addWidget(groupBox_Alerts);
    endPage(diagnostics);

    // Has to follow the last widget, since it writes through the form's pointers on all four tabs.
    retranslateUi(panel);
    comboBox_ConnPort->setCurrentIndex(0);
    // Counted from 0, index 10 is "115200" in the list that retranslateUi sets. Adding a rate
    // before it would move the starting choice to another rate.
    comboBox_BaudRate->setCurrentIndex(10);
    comboBox_SatInfoSel->setCurrentIndex(0);
    // Index 9 is "WGS 84", the last ellipsoid in the list.
    comboBox_Ellipsoid->setCurrentIndex(9);
}

// Sets the fixed texts and can run again after a language change, since it creates nothing and
// leaves the selected indexes alone. It does overwrite texts that were changed elsewhere, such as
// port names and unit labels, so these must be set again afterwards.
void GpsPropsForm::retranslateUi(QWidget* panel)
{
    panel->setWindowTitle(tr("Form"));
    // The numbers follow the order of the page() calls in setupUi; a tab inserted there shifts the
    // ones after it.
    tabWidget->setTabText(0, tr("General"));
    tabWidget->setTabText(1, tr("Configuration"));
    tabWidget->setTabText(2, tr("Display"));
    tabWidget->setTabText(3, tr("Diagnostics"));
    groupBox_Connection->setTitle(tr("Connection"));
    label_DevPort->setText(tr("Port"));
    // Overwrites the first four entries whatever they hold, and leaves any further entries as they
    // are.
    setItems(comboBox_ConnPort, {"Tidewell Port A", "Tidewell Port B", "Tidewell Port C", "Tidewell Port D"});
    label_BaudRate->setText(tr("Baud Rate"));
    // The panel's slots for port, baud rate, projection, type and display type receive the shown
    // text, not the index. A changed or translated wording here therefore changes what those slots
    // are given.
    setItems(comboBox_BaudRate, {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600",
                                 "115200", "230400", "460800", "921600"});
    groupBox_FixInfo->setTitle(tr("Fix Info"));
    label_Type->setText(tr("Type"));
    setItems(comboBox_Type, {"Vessel", "Sub", "Beacon"});
    label_Name->setText(tr("Name"));
    groupBox_CfgMsgSelect->setTitle(tr("NMEA Message Selection"));
    label_CfgPosition->setText(tr("Position      "));
    // The slots of the five message lists receive an index, so here the order carries the meaning.
    // Inserting a choice in the middle renumbers those behind it, including "Auto" at the end.
    setItems(comboBox_PositionSel, {"None", "GLL", "RMC", "GGA", "RATTM", "PSIMSSB", "TP-2EC", "HPR300P", "Auto"});
    label_CfgCogSog->setText(tr("Cog/Sog"));
    setItems(comboBox_CogSogSel, {"None", "RMC", "VTG", "Auto"});
    label_CfgHeading->setText(tr("Heading"));
    setItems(comboBox_GPSHeadingSel, {"None", "HDT", "HDG", "Auto"});
    label_CfgSatInfo->setText(tr("Satellite Info"));
    setItems(comboBox_SatInfoSel, {"None", "GSA/GSV", "Auto"});
    label_CfgSysTime->setText(tr("System Time"));
    setItems(comboBox_SysTimeSel, {"None", "GLL", "RMC", "GGA", "ZDA", "Auto"});
    label_CfgVerifyChecksum->setText(tr("Verify Checksum"));
    groupBox_CfgCoordinates->setTitle(tr("Coordinates"));
    label_CfgFormat->setText(tr("Format"));
    radioButton_LL->setText(tr("Lat/Lon"));
    radioButton_EN->setText(tr("E/N"));
    label_CfgProjection->setText(tr("Projection"));
    setItems(comboBox_Projection, {"UTM", "OSGB"});
    label_CfgEllipsoid->setText(tr("Ellipsoid"));
    // The ellipsoid slot also works by index, and setupUi selects the last entry by number, so
    // order and length both matter.
    setItems(comboBox_Ellipsoid, {"Airy", "Austr Nat.", "Bessel 1841", "Bessel 1866", "Bessel 1880", "Everest",
                                  "GRS 80", "International", "Modified Airy", "WGS 84"});
    groupBox_Display->setTitle(tr("Display"));
    checkBox_ShowSatellite->setText(tr("Show Satellite Info"));
    checkBox_ShowHeading->setText(tr("Show Heading / Speed / Time Info"));
    checkBox_ShowStatus->setText(tr("Show Status Info"));
    groupBox_Chart->setTitle(tr("Chart"));
    checkBox_ShowCoordinates->setText(tr("Show Coordinates"));
    checkBox_ShowName->setText(tr("Show Name"));
    label_DisplayType->setText(tr("Display Type"));
    setItems(comboBox_DisplayType, {"Circle", "Square", "Triangle", "Icon"});
    label_Size->setText(tr("Size"));
    label_Icon->setText(tr("Icon"));
    pushButton_CustomIconBrowse->setText(tr("..."));
    label_Colour->setText(tr("Colour"));
    label_NoOfTrailPoints->setText(tr("Number Of Trail Points"));
    label_TextColour->setText(tr("Text Colour"));
    checkBox_ShowTrail->setText(tr("Show Trail"));
    label_TrailColour->setText(tr("Trail Colour"));
    checkBox_ShowTrailLinks->setText(tr("Show Trail Links"));
    groupBox_VesselSetup->setTitle(tr("Vessel Setup"));
    checkBox_ShowOverlay->setText(tr("Show Vessel"));
    checkBox_ShowFilled->setText(tr("Show Filled"));
    checkBox_RotateUsingUSBLHdg->setText(tr("USBL Heading Rotate"));
    // The length, beam and antenna labels name metres whatever unit system is in use, so labels
    // showing another unit fall back to metres when this runs.
    label_Length->setText(tr("Length(m)"));
    label_Beam->setText(tr("Beam(m)"));
    // The degree sign is written as an escape, so the source file itself stays plain ASCII.
    label_BowAngle->setText(tr("Bow Angle(\u00b0)"));
    label_Antenna->setText(tr("Antenna Offsets(m)"));
    label_X->setText(tr("X"));
    label_Y->setText(tr("Y"));
    groupBox_DiagInput->setTitle(tr("Input Data"));
    pauseDisplayCheckBox->setText(tr("Pause"));
    clearButton->setText(tr("Clear"));
    groupBox_Alerts->setTitle(tr("Alerts"));
}

} // namespace gpspanel
