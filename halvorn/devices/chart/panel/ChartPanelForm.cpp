/*
 * Builds the chart panel's settings form in code: a tab widget with six pages of group boxes,
 * fields and buttons, named and set to starting values where Qt's own defaults would not do. Small
 * helpers create, translate and name the widgets; setupUi calls them page by page, keeps many of
 * the widgets in members and finally fixes the keyboard order. The widgets belong to their Qt
 * parents, so deleting the panel deletes them and leaves the members dangling. No signals are
 * connected and no stored settings are read here, so the form shows built-in defaults until code
 * using it fills it in.
 */
#include "devices/chart/panel/ChartPanelForm.h"

#include "widgets/ColourButton.h"
#include "widgets/TreeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gui {

namespace {

// Translations are looked up under this fixed context name. If the name no longer matches the one
// in the translation files, nothing is found and Qt returns the source text unchanged.
QString tr(const char* text) { return QCoreApplication::translate("DeviceChartProps", text); }

// Hands back the same pointer with its own type, so a widget or layout can be created, named and
// assigned in one expression. Object names are what findChild and style sheets go by, so renaming
// one can break a lookup that the compiler does not check.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Takes the untranslated source text and translates it here; passing text that has already been
// through tr would look it up twice. The parent owns the label, so callers may drop the pointer. A
// helper called plain "label" would be hidden inside setupUi by the member of that name.
QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(tr(text), parent), name);
}

// For buttons with translated text only. Those showing just an icon, or a fixed sign such as "->"
// or "...", are created directly in setupUi and skip the translation.
QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    return named(new QPushButton(tr(text), parent), name);
}

QCheckBox* check(QWidget* parent, const char* name, const char* text)
{
    return named(new QCheckBox(tr(text), parent), name);
}

// Builds a coordinate field with two decimals. The range has to be set before the value: a new
// QDoubleSpinBox ends at 99.99, so a start of 500000 set first would be cut to that. With keyboard
// tracking off, valueChanged waits until Enter is pressed or the field loses focus; otherwise
// typing 5300000 would report 5, 53, 530 and so on.
QDoubleSpinBox* gridSpin(QWidget* parent, const char* name, double minimum, double maximum, double value)
{
    auto* spin = named(new QDoubleSpinBox(parent), name);
    spin->setDecimals(2);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setKeyboardTracking(false);
    return spin;
}

// Wraps a translated text as rich text, which Qt breaks over several lines in a tooltip where
// plain text would stay on one. The tags are added after translation, so they are not part of the
// lookup key. The text itself is not escaped: an ampersand or angle bracket in it is read as
// markup.
QString html(const char* text)
{
    return QStringLiteral("<html><head/><body><p>") + tr(text) + QStringLiteral("</p></body></html>");
}

} // namespace

// Needs a panel that has no layout yet, as Qt does not install a second layout on the same widget.
// Each container is made before its contents, and the keyboard order comes last because it needs
// the finished widgets. The members point at this form's widgets only once this has run.
void ChartPanelForm::setupUi(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("DeviceChartProps"));
    panel->resize(625, 589);
    panel->setWindowTitle(tr("Form"));
    auto* top = named(new QVBoxLayout(panel), "verticalLayout");
    top->setSpacing(2);
    top->setContentsMargins(0, 0, 0, 0);
    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    top->addWidget(tabWidget);

    // The pages are created without a parent; addTab below hands them to the tab widget, which
    // then owns them. A page left out of those calls would stay a separate widget that nobody
    // deletes.
    tabChart = named(new QWidget, "tabChart");
    tabDisplay = named(new QWidget, "tabDisplay");
    tab = named(new QWidget, "tab");
    tabSurveyLanes = named(new QWidget, "tabSurveyLanes");
    tabGoogleMaps = named(new QWidget, "tabGoogleMaps");
    tabNauticalChart = named(new QWidget, "tabNauticalChart");
    // The order of these calls sets the page indices, from 0 for "Chart" to 5 for "S-57 Chart".
    // Inserting a page in the middle shifts the ones after it, which matters to code that picks a
    // page by number. The member named tab is the "Devices" page.
    tabWidget->addTab(tabChart, tr("Chart"));
    tabWidget->addTab(tabDisplay, tr("Display"));
    tabWidget->addTab(tab, tr("Devices"));
    tabWidget->addTab(tabSurveyLanes, tr("Survey Lanes"));
    tabWidget->addTab(tabGoogleMaps, tr("Google Maps"));
    tabWidget->addTab(tabNauticalChart, tr("S-57 Chart"));

    // "Chart"
    auto* chartLayout = named(new QVBoxLayout(tabChart), "verticalLayout_Chart");
    groupBox_ChartSettings =
        named(new QGroupBox(tr("Raster Charts (Drag-and-Drop to change draw order)"), tabChart), "groupBox_ChartSettings");
    auto* rasters = named(new QGridLayout(groupBox_ChartSettings), "gridLayout_Rasters");
    treeWidget_RasterCharts = named(new widgets::TreeWidget(groupBox_ChartSettings), "treeWidget_RasterCharts");
    treeWidget_RasterCharts->setHeaderLabel(tr("Header"));
    treeWidget_RasterCharts->header()->hide();
    treeWidget_RasterCharts->setColumnCount(1);
    treeWidget_RasterCharts->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget_RasterCharts->setDragEnabled(true);
    treeWidget_RasterCharts->viewport()->setAcceptDrops(true);
    treeWidget_RasterCharts->setDropIndicatorShown(true);
    // InternalMove limits dragging to moving rows within this tree, so nothing is copied or taken
    // in from outside. It comes last of the drag settings because setDragDropMode sets the drag
    // and drop flags itself and would override different values given earlier.
    treeWidget_RasterCharts->setDragDropMode(QAbstractItemView::InternalMove);
    // With this policy a right click shows no menu by itself; it only emits
    // customContextMenuRequested, and a slot has to be connected to that signal for a menu to
    // appear.
    treeWidget_RasterCharts->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree spans columns 0 to 5 of the top row. The controls below it use columns 0 to 4 of
    // rows 1 and 2.
    rasters->addWidget(treeWidget_RasterCharts, 0, 0, 1, 6);
    pushButton_EditRasterData = button(groupBox_ChartSettings, "pushButton_EditRasterData", "Edit");
    pushButton_EditRasterData->setToolTip(html("Edit previously imported raster data."));
    pushButton_RemoveRasterChart = button(groupBox_ChartSettings, "pushButton_RemoveRasterChart", "Remove");
    pushButton_SaveChart = button(groupBox_ChartSettings, "pushButton_SaveChart", " Save");
    pushButton_SaveChart->setIcon(QIcon(QStringLiteral(":/icons/appbar.save.png")));
    pushButton_ImportWorldFile = button(groupBox_ChartSettings, "pushButton_ImportWorldFile", "Add World File (ESRI)");
    pushButton_ImportWorldFile->setToolTip(
        html("Import a chart defined using the ESRI world file format, created with a UTM projection."));
    pushButton_ImportRasterData = button(groupBox_ChartSettings, "pushButton_ImportRasterData", "Add Raster Chart");
    // Put together by hand because html() takes a single text. The two sentences are translated
    // separately, with the line breaks between them kept out of both lookup keys.
    pushButton_ImportRasterData->setToolTip(
        QStringLiteral("<html><head/><body><p>") + tr("Import a chart image created with a Mercator projection.") +
        QStringLiteral("<br/><br/>") +
        tr("If you have previously imported raster data for this project then this link can be used to edit the "
           "existing data.") +
        QStringLiteral("</p></body></html>"));
    label_Transparency = makeLabel(groupBox_ChartSettings, "label_Transparency", "Transparency");
    doubleSpinBox_Transparency = named(new QDoubleSpinBox(groupBox_ChartSettings), "doubleSpinBox_Transparency");
    doubleSpinBox_Transparency->setRange(0.0, 1.0);
    // A step of 0.01 matches the two decimals, so each arrow click changes the shown figure, with
    // 100 steps from 0.00 to 1.00. Keyboard tracking stays on here, unlike in the coordinate
    // fields, so typing 0.75 reports 0.70 on the way.
    doubleSpinBox_Transparency->setSingleStep(0.01);
    doubleSpinBox_Transparency->setDecimals(2);
    doubleSpinBox_Transparency->setToolTip(html("Sets the transparency level of the selected chart."));
    checkBox_GreyScale = check(groupBox_ChartSettings, "checkBox_GreyScale", "Greyscale");
    pushButton_ChartFocus = named(new QPushButton(groupBox_ChartSettings), "pushButton_ChartFocus");
    // One icon holds two pictures, and Qt draws the second whenever the button is disabled.
    // Calling setEnabled is therefore enough to switch between them; no code has to change the
    // icon.
    QIcon eye;
    eye.addFile(QStringLiteral(":/icons/eye.png"), QSize(), QIcon::Normal);
    eye.addFile(QStringLiteral(":/icons/eye_off.png"), QSize(), QIcon::Disabled);
    pushButton_ChartFocus->setIcon(eye);
    pushButton_ChartFocus->setIconSize(QSize(24, 16));
    pushButton_ChartFocus->setToolTip(html("Focus camera on selected chart."));
    checkBox_ShowChartRaster = check(groupBox_ChartSettings, "checkBox_ShowChartRaster", "Show Raster Chart(s)");
    checkBox_ShowChartRaster->setChecked(true);
    rasters->addWidget(pushButton_EditRasterData, 1, 0);
    rasters->addWidget(pushButton_RemoveRasterChart, 1, 1);
    rasters->addWidget(pushButton_SaveChart, 1, 2);
    rasters->addWidget(pushButton_ImportWorldFile, 1, 3);
    rasters->addWidget(pushButton_ImportRasterData, 1, 4);
    rasters->addWidget(label_Transparency, 2, 0);
    rasters->addWidget(doubleSpinBox_Transparency, 2, 1);
    rasters->addWidget(checkBox_GreyScale, 2, 2);
    rasters->addWidget(pushButton_ChartFocus, 2, 3);
    rasters->addWidget(checkBox_ShowChartRaster, 2, 4);
    chartLayout->addWidget(groupBox_ChartSettings);

    // Only the on-off switch, the test button and the key are on this page. Terrain type, quota
    // and disk cache have a page of their own further down.
    groupBox_GoogleMaps = named(new QGroupBox(tr("Google Maps"), tabChart), "groupBox_GoogleMaps");
    auto* maps = named(new QGridLayout(groupBox_GoogleMaps), "gridLayout_GoogleMaps");
    checkBox_EnableGoogleMaps = check(groupBox_GoogleMaps, "checkBox_EnableGoogleMaps", "Enable Google Maps");
    pushButton_TestGoogleMaps = button(groupBox_GoogleMaps, "pushButton_TestGoogleMaps", "Test");
    label_GoogleAPIKey = makeLabel(groupBox_GoogleMaps, "label_GoogleAPIKey", "Custom API Key");
    lineEdit_GoogleAPIKey = named(new QLineEdit(groupBox_GoogleMaps), "lineEdit_GoogleAPIKey");
    maps->addWidget(checkBox_EnableGoogleMaps, 0, 0);
    maps->addWidget(pushButton_TestGoogleMaps, 0, 1);
    maps->addWidget(label_GoogleAPIKey, 1, 0);
    maps->addWidget(lineEdit_GoogleAPIKey, 1, 1);
    chartLayout->addWidget(groupBox_GoogleMaps);

    groupBox_Display = named(new QGroupBox(tr("Display"), tabChart), "groupBox_Display");
    auto* display = named(new QVBoxLayout(groupBox_Display), "verticalLayout_Display");
    groupBox_ChartOrigin = named(new QGroupBox(tr("Draw Origin"), groupBox_Display), "groupBox_ChartOrigin");
    auto* origin = named(new QGridLayout(groupBox_ChartOrigin), "gridLayout_Origin");
    // Short name for the parent shared by the origin fields. They give the origin in two forms,
    // latitude and longitude in rows 0 and 1 and UTM grid values in rows 2 and 3. This method does
    // not link the two, so code that sets one form has to see to the other.
    QWidget* o = groupBox_ChartOrigin;
    label_LatDecDegrees = makeLabel(o, "label_LatDecDegrees", "Latitude");
    lineEdit_Latitude = named(new QLineEdit(o), "lineEdit_Latitude");
    comboBox_NS = named(new QComboBox(o), "comboBox_NS");
    // These letters are not translated, so both text and index can be relied on: 0 is north and 1
    // is south. The same holds for E and W below.
    comboBox_NS->addItems({QStringLiteral("N"), QStringLiteral("S")});
    label_LongDecDegrees = makeLabel(o, "label_LongDecDegrees", "Longitude");
    lineEdit_Longitude = named(new QLineEdit(o), "lineEdit_Longitude");
    comboBox_EW = named(new QComboBox(o), "comboBox_EW");
    comboBox_EW->addItems({QStringLiteral("E"), QStringLiteral("W")});
    const QString settingsTip = html("Change coordinate display settings.");
    pushButton_CoordDisplaySettings = named(new QPushButton(o), "pushButton_CoordDisplaySettings");
    pushButton_CoordDisplaySettings->setIcon(QIcon(QStringLiteral(":/icons/appbar.settings.png")));
    pushButton_CoordDisplaySettings->setToolTip(settingsTip);
    label_Easting = makeLabel(o, "label_Easting", "Easting");
    // The start value is the middle of the range: (166640 + 833360) / 2 = 500000. Values outside
    // the range are clamped by the spin box, whether typed or set by code.
    doubleSpinBox_Easting = gridSpin(o, "doubleSpinBox_Easting", 166640, 833360, 500000);
    label_MGRSZone = makeLabel(o, "label_MGRSZone", "UTM Zone");
    label_MGRSZone->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spinBox_UTMZone = named(new QSpinBox(o), "spinBox_UTMZone");
    // UTM numbers its zones 1 to 60, each six degrees of longitude wide, counted eastward from 180
    // degrees west. Zone 31, for example, starts at -180 + 30 * 6 = 0 degrees.
    spinBox_UTMZone->setRange(1, 60);
    spinBox_UTMZone->setValue(1);
    // Without this, typing 31 would first report zone 3, and anything connected to the value would
    // act on the wrong zone for a moment.
    spinBox_UTMZone->setKeyboardTracking(false);
    lineEdit_MGRSZone = named(new QLineEdit(QStringLiteral("N"), o), "lineEdit_MGRSZone");
    // Disabled, so the letter is for display and changes only from code. The field is still listed
    // in the keyboard order at the end, but Qt passes over it while it is disabled.
    lineEdit_MGRSZone->setEnabled(false);
    label_Northing = makeLabel(o, "label_Northing", "Northing");
    doubleSpinBox_Northing = gridSpin(o, "doubleSpinBox_Northing", 0, 10000000, 0);
    label_UTMHemisphere = makeLabel(o, "label_UTMHemisphere", "Hemisphere");
    label_UTMHemisphere->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    comboBox_UTMZoneHemisphere = named(new QComboBox(o), "comboBox_UTMZoneHemisphere");
    // Unlike the N and S box above, these texts are translated. The index, 0 for north and 1 for
    // south, is what stays the same in every language, so read that and not the text.
    comboBox_UTMZoneHemisphere->addItems({tr("North"), tr("South")});
    pushButton_CoordDisplaySettings_2 = named(new QPushButton(o), "pushButton_CoordDisplaySettings_2");
    pushButton_CoordDisplaySettings_2->setIcon(QIcon(QStringLiteral(":/icons/appbar.settings.png")));
    pushButton_CoordDisplaySettings_2->setToolTip(settingsTip);
    origin->addWidget(label_LatDecDegrees, 0, 0);
    origin->addWidget(lineEdit_Latitude, 0, 1);
    origin->addWidget(comboBox_NS, 0, 2);
    origin->addWidget(label_LongDecDegrees, 1, 0);
    origin->addWidget(lineEdit_Longitude, 1, 1);
    origin->addWidget(comboBox_EW, 1, 2);
    // Each of the two settings buttons spans the two rows it belongs to: this one rows 0 and 1 in
    // column 3, the other rows 2 and 3 in column 5. The second sits further right because the grid
    // rows fill columns 0 to 4, the hemisphere box taking both 3 and 4.
    origin->addWidget(pushButton_CoordDisplaySettings, 0, 3, 2, 1);
    origin->addWidget(label_Easting, 2, 0);
    origin->addWidget(doubleSpinBox_Easting, 2, 1);
    origin->addWidget(label_MGRSZone, 2, 2);
    origin->addWidget(spinBox_UTMZone, 2, 3);
    origin->addWidget(lineEdit_MGRSZone, 2, 4);
    origin->addWidget(label_Northing, 3, 0);
    origin->addWidget(doubleSpinBox_Northing, 3, 1);
    origin->addWidget(label_UTMHemisphere, 3, 2);
    origin->addWidget(comboBox_UTMZoneHemisphere, 3, 3, 1, 2);
    origin->addWidget(pushButton_CoordDisplaySettings_2, 2, 5, 2, 1);
    display->addWidget(groupBox_ChartOrigin);
    // Row layouts are made without a parent and get one from addLayout. Their widgets are already
    // children of the group box that the outer layout manages; a different parent here would make
    // Qt move them.
    auto* projectionRow = named(new QHBoxLayout, "horizontalLayout_Projection");
    label = named(new QLabel(tr("Map Projection"), groupBox_Display), "label");
    comboBox_MapProjection = named(new QComboBox(groupBox_Display), "comboBox_MapProjection");
    // Translated texts again, so the choice is best read by index: 0 for Mercator, 1 for the UTM
    // zone.
    comboBox_MapProjection->addItems({tr("Mercator"), tr("UTM Zone")});
    checkBox_UpdateOriginFromGPS = check(groupBox_Display, "checkBox_UpdateOriginFromGPS", "Update Origin From GPS");
    projectionRow->addWidget(label);
    projectionRow->addWidget(comboBox_MapProjection);
    projectionRow->addWidget(checkBox_UpdateOriginFromGPS);
    display->addLayout(projectionRow);
    chartLayout->addWidget(groupBox_Display);
    auto* nameRow = named(new QHBoxLayout, "horizontalLayout_Name");
    label_Name = makeLabel(tabChart, "label_Name", "Name");
    lineEdit_Name = named(new QLineEdit(tabChart), "lineEdit_Name");
    nameRow->addWidget(label_Name);
    nameRow->addWidget(lineEdit_Name);
    chartLayout->addLayout(nameRow);
    // Takes up the spare height so that the groups stay together at the top when the panel grows.
    // The other five pages end the same way.
    chartLayout->addStretch();

    // "Display"
    auto* displayTab = named(new QVBoxLayout(tabDisplay), "verticalLayout_DisplayTab");
    // The group boxes on this page and the following ones are held in local variables only. Later
    // code can reach them through their object names or their children, not through members.
    auto* options = named(new QGroupBox(tr("Display Options"), tabDisplay), "groupBox_Chart");
    auto* optionsForm = named(new QFormLayout(options), "formLayout_Chart");
    comboBox_FocusedDevice = named(new QComboBox(options), "comboBox_FocusedDevice");
    // No devices are added to the box here; it stays empty until code using the form fills it. The
    // label is made with makeLabel because addRow with a plain string would create one without an
    // object name.
    optionsForm->addRow(makeLabel(options, "label_FocusedDevice", "Focused Device"), comboBox_FocusedDevice);
    checkBox_ShowChartMarkers = named(new QCheckBox(options), "checkBox_ShowChartMarkers");
    checkBox_ShowChartMarkers->setChecked(true);
    optionsForm->addRow(makeLabel(options, "label_ShowChartMarkers", "Show Markers"), checkBox_ShowChartMarkers);
    widget_DefaultTextColour = named(new widgets::ColourButton(options), "widget_DefaultTextColour");
    optionsForm->addRow(makeLabel(options, "label_3", "Device Text Colour"), widget_DefaultTextColour);
    displayTab->addWidget(options);
    auto* gridOptions = named(new QGroupBox(tr("Grid Options"), tabDisplay), "groupBox_GridOptions");
    auto* gridForm = named(new QFormLayout(gridOptions), "formLayout_Grid");
    checkBox_GridLinesOn = named(new QCheckBox(gridOptions), "checkBox_GridLinesOn");
    gridForm->addRow(makeLabel(gridOptions, "label_GridLinesOn", "Show Grid Lines"), checkBox_GridLinesOn);
    spinBox_GridLines = named(new QSpinBox(gridOptions), "spinBox_GridLines");
    spinBox_GridLines->setRange(3, 11);
    // Steps of 2 from 5 keep the arrows on odd numbers: 3, 5, 7, 9, 11. Changing the start value
    // to an even number would put the arrows on even ones.
    spinBox_GridLines->setSingleStep(2);
    spinBox_GridLines->setValue(5);
    spinBox_GridLines->setKeyboardTracking(false);
    gridForm->addRow(makeLabel(gridOptions, "label_NumGridLines", "Number of Grid Lines"), spinBox_GridLines);
    widget_GridLinesColour = named(new widgets::ColourButton(gridOptions), "widget_GridLinesColour");
    gridForm->addRow(makeLabel(gridOptions, "label_GridLinesColour", "Grid Lines Colour"), widget_GridLinesColour);
    checkBox_ShowGridScale = named(new QCheckBox(gridOptions), "checkBox_ShowGridScale");
    checkBox_ShowGridScale->setChecked(true);
    gridForm->addRow(makeLabel(gridOptions, "label_showGridScale", "Show Scale"), checkBox_ShowGridScale);
    widget_ScaleColour = named(new widgets::ColourButton(gridOptions), "widget_ScaleColour");
    gridForm->addRow(makeLabel(gridOptions, "label_ScaleColour", "Scale Colour"), widget_ScaleColour);
    displayTab->addWidget(gridOptions);
    auto* markersTable = named(new QGroupBox(tr("Markers Table"), tabDisplay), "groupBox_MarkersTable");
    auto* markersLayout = named(new QVBoxLayout(markersTable), "verticalLayout_MarkersTable");
    checkBox_ShowMarkersTable = check(markersTable, "checkBox_ShowMarkersTable", "Show Markers Table");
    checkBox_TableShowID = check(markersTable, "checkBox_TableShowID", "Show ID Column");
    checkBox_TableShowTime = check(markersTable, "checkBox_TableShowTime", "Show Time Column");
    checkBox_TableShowDepth = check(markersTable, "checkBox_TableShowDepth", "Show Depth Column");
    // The list copies the pointers, so it has to come after all four boxes are created. Its order
    // is their order on the page.
    for (QCheckBox* box : {checkBox_ShowMarkersTable, checkBox_TableShowID, checkBox_TableShowTime, checkBox_TableShowDepth})
        markersLayout->addWidget(box);
    displayTab->addWidget(markersTable);
    displayTab->addStretch();

    // "Devices"
    auto* devicesTab = named(new QVBoxLayout(tab), "verticalLayout_Devices");
    auto* devices = named(new QGroupBox(tab), "groupBox");
    auto* devicesGrid = named(new QGridLayout(devices), "gridLayout_Devices");
    devicesGrid->addWidget(makeLabel(devices, "label_AvailableDevices", "Available Devices:"), 0, 0);
    devicesGrid->addWidget(makeLabel(devices, "label_ChartDevices", "Chart Devices:"), 0, 2);
    listWidget_AvailableDevices = named(new QListWidget(devices), "listWidget_AvailableDevices");
    listWidget_AvailableDevices->setMinimumHeight(80);
    listWidget_ChartDevices = named(new QListWidget(devices), "listWidget_ChartDevices");
    listWidget_ChartDevices->setMinimumHeight(80);
    // The stretches above and below keep the two buttons at mid-height between the lists. The
    // arrows rely on the columns used here: available devices on the left in column 0, the chart's
    // devices on the right in column 2. Swapping the lists would make the arrows point the wrong
    // way.
    auto* moves = named(new QVBoxLayout, "verticalLayout_Moves");
    pushButton_AddDevice = named(new QPushButton(QStringLiteral("->"), devices), "pushButton_AddDevice");
    pushButton_RemoveDevice = named(new QPushButton(QStringLiteral("<-"), devices), "pushButton_RemoveDevice");
    moves->addStretch();
    moves->addWidget(pushButton_AddDevice);
    moves->addWidget(pushButton_RemoveDevice);
    moves->addStretch();
    devicesGrid->addWidget(listWidget_AvailableDevices, 1, 0);
    devicesGrid->addLayout(moves, 1, 1);
    devicesGrid->addWidget(listWidget_ChartDevices, 1, 2);
    // For this row and the next, both label and check box are kept in members, so a row can be
    // hidden or disabled as a whole.
    label_LumoraMosaicing = makeLabel(devices, "label_LumoraMosaicing", "Lumora Mosaicing");
    checkBox_LumoraMosaicing = named(new QCheckBox(devices), "checkBox_LumoraMosaicing");
    label_CalderwynMosaicing =
        makeLabel(devices, "label_CalderwynMosaicing", "Automatically Import Calderwyn Snapshots");
    checkBox_CalderwynMosaicing = named(new QCheckBox(devices), "checkBox_CalderwynMosaicing");
    devicesGrid->addWidget(label_LumoraMosaicing, 2, 0);
    devicesGrid->addWidget(checkBox_LumoraMosaicing, 2, 1);
    devicesGrid->addWidget(label_CalderwynMosaicing, 3, 0);
    devicesGrid->addWidget(checkBox_CalderwynMosaicing, 3, 1);
    devicesTab->addWidget(devices);
    devicesTab->addStretch();

    // "Survey Lanes"
    auto* lanesTab = named(new QVBoxLayout(tabSurveyLanes), "verticalLayout_Lanes");
    auto* lanes = named(new QGroupBox(tr("Settings"), tabSurveyLanes), "groupBox_SurveyLanes");
    auto* lanesGrid = named(new QGridLayout(lanes), "gridLayout_Lanes");
    checkBox_EnableLanesMatrix = check(lanes, "checkBox_EnableLanesMatrix", "Enable Lanes Matrix");
    checkBox_editPoints = check(lanes, "checkBox_editPoints", "Edit Points on Display");
    // Starts disabled, and nothing in this method enables it. Code using the form has to do so
    // before points can be edited.
    checkBox_editPoints->setEnabled(false);
    spinBox_StartPt = named(new QSpinBox(lanes), "spinBox_StartPt");
    // No start value is needed: a new spin box holds 0, and setting the range lifts that to the
    // minimum, 1. The lane count below does need one, since it would otherwise begin at its
    // minimum of 2 and not at 4.
    spinBox_StartPt->setRange(1, 4);
    spinBox_LaneNo = named(new QSpinBox(lanes), "spinBox_LaneNo");
    spinBox_LaneNo->setRange(2, 12);
    spinBox_LaneNo->setValue(4);
    pushButton_ToggleDir = button(lanes, "pushButton_ToggleDir", "Toggle Direction");
    pushButton_CentreLanes = button(lanes, "pushButton_CentreLanes", "Centre on Origin");
    widget_LanesColour = named(new widgets::ColourButton(lanes), "widget_LanesColour");
    tableWidget_matrixCoordinates = named(new QTableWidget(lanes), "tableWidget_matrixCoordinates");
    tableWidget_matrixCoordinates->setColumnCount(2);
    tableWidget_matrixCoordinates->setAlternatingRowColors(true);
    // The scroll bars are off because the table is meant to be shown whole. AdjustToContents below
    // makes its size hint follow the rows and columns, so the layout can give it the room; with
    // only one of the two settings, rows could end up cut off with no bar to reach them.
    tableWidget_matrixCoordinates->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_matrixCoordinates->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_matrixCoordinates->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tableWidget_matrixCoordinates->setFrameShape(QFrame::NoFrame);
    // The default section size of the vertical header is the row height. It also applies to rows
    // added later, and none are added here.
    tableWidget_matrixCoordinates->verticalHeader()->setDefaultSectionSize(24);
    lanesGrid->addWidget(checkBox_EnableLanesMatrix, 0, 0, 1, 2);
    lanesGrid->addWidget(checkBox_editPoints, 1, 0, 1, 2);
    lanesGrid->addWidget(makeLabel(lanes, "label_StartPt", "Start Point"), 2, 0);
    lanesGrid->addWidget(spinBox_StartPt, 2, 1);
    lanesGrid->addWidget(makeLabel(lanes, "label_LaneNo", "Number Of Lanes"), 3, 0);
    lanesGrid->addWidget(spinBox_LaneNo, 3, 1);
    lanesGrid->addWidget(pushButton_ToggleDir, 4, 0);
    lanesGrid->addWidget(pushButton_CentreLanes, 4, 1);
    lanesGrid->addWidget(makeLabel(lanes, "label_lanesColour", "Lane Colour"), 5, 0);
    lanesGrid->addWidget(widget_LanesColour, 5, 1);
    lanesGrid->addWidget(tableWidget_matrixCoordinates, 6, 0, 1, 2);
    lanesTab->addWidget(lanes);
    lanesTab->addStretch();

    // "Google Maps"
    auto* mapsTab = named(new QVBoxLayout(tabGoogleMaps), "verticalLayout_GoogleMaps");
    auto* mapSettings = named(new QGroupBox(tr("Google Maps Settings"), tabGoogleMaps), "groupBox_GoogleMapsSettings");
    auto* mapForm = named(new QFormLayout(mapSettings), "formLayout_GoogleMaps");
    comboBox_GoogleTerrainType = named(new QComboBox(mapSettings), "comboBox_GoogleTerrainType");
    // The position in this list identifies the terrain type, 0 to 3, as the texts change with the
    // language. Reordering the entries changes what a given index means.
    comboBox_GoogleTerrainType->addItems({tr("Roadmap"), tr("Satellite"), tr("Terrain"), tr("Hybrid")});
    mapForm->addRow(makeLabel(mapSettings, "label_GoogleTerrainType", "Terrain Type"), comboBox_GoogleTerrainType);
    // The compiler joins the two literals before html() sees them, so the translation key is the
    // whole sentence, including the space at the end of the first part. The result is shared by
    // the label and the field, which gives both the same tooltip.
    const QString quotaTip = html("When using Vellmora's API key for accessing Google Maps you are limited to a set "
                                  "number of Google Maps requests per day.");
    label_DailyQuotaRemaining = makeLabel(mapSettings, "label_DailyQuotaRemaining", "Daily Quota Remaining");
    label_DailyQuotaRemaining->setToolTip(quotaTip);
    lineEdit_GoogleDailyQuota = named(new QLineEdit(mapSettings), "lineEdit_GoogleDailyQuota");
    lineEdit_GoogleDailyQuota->setEnabled(false);
    lineEdit_GoogleDailyQuota->setToolTip(quotaTip);
    mapForm->addRow(label_DailyQuotaRemaining, lineEdit_GoogleDailyQuota);
    mapsTab->addWidget(mapSettings);
    auto* caching = named(new QGroupBox(tr("Google Maps Cache Settings"), tabGoogleMaps), "groupBox_GoogleMapsCaching");
    auto* cacheGrid = named(new QGridLayout(caching), "gridLayout_Caching");
    checkBox_GoogleDiskCachingOn = named(new QCheckBox(caching), "checkBox_GoogleDiskCachingOn");
    checkBox_GoogleDiskCachingOn->setChecked(true);
    lineEdit_GoogleCacheFolder = named(new QLineEdit(caching), "lineEdit_GoogleCacheFolder");
    // Read-only and not disabled, so the path can still be selected and copied. It cannot be typed
    // over.
    lineEdit_GoogleCacheFolder->setReadOnly(true);
    // The limit applies to setText as well as to typing: a longer path set from code is cut to
    // 2048 characters.
    lineEdit_GoogleCacheFolder->setMaxLength(2048);
    pushButton_OpenGoogleCacheFolder = named(new QPushButton(caching), "pushButton_OpenGoogleCacheFolder");
    pushButton_OpenGoogleCacheFolder->setIcon(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")));
    pushButton_GoogleCacheFolder = named(new QPushButton(QStringLiteral("..."), caching), "pushButton_GoogleCacheFolder");
    // In a dialog, push buttons are auto-default, so Enter pressed in a field may trigger one of
    // them. This button is taken out of that.
    pushButton_GoogleCacheFolder->setAutoDefault(false);
    spinBox_GoogleCacheLimit = named(new QSpinBox(caching), "spinBox_GoogleCacheLimit");
    spinBox_GoogleCacheLimit->setSuffix(tr(" bytes"));
    spinBox_GoogleCacheLimit->setGroupSeparatorShown(true);
    // The values are bytes: 50 * 1048576 = 52428800 is the least and 1024 * 1048576 = 1073741824
    // the most, with a start at half of that. A QSpinBox holds an int, so 2147483648 would no
    // longer fit. The range must come before the value, because a new spin box stops at 99.
    spinBox_GoogleCacheLimit->setRange(52428800, 1073741824);
    spinBox_GoogleCacheLimit->setSingleStep(1024);
    spinBox_GoogleCacheLimit->setValue(536870912);
    // Partly typed numbers can be valid limits themselves: 600000000 passes through 60000000,
    // which is in range. With tracking off only the finished number is reported.
    spinBox_GoogleCacheLimit->setKeyboardTracking(false);
    lineEdit_GoogleCacheSize = named(new QLineEdit(caching), "lineEdit_GoogleCacheSize");
    lineEdit_GoogleCacheSize->setEnabled(false);
    pushButton_GoogleClearCache = button(caching, "pushButton_GoogleClearCache", "Clear Cache");
    pushButton_DownloadLocation = button(caching, "pushButton_DownloadLocation", "Force Cache Current View");
    pushButton_DownloadLocation->setToolTip(
        html("Makes sure the currently visible map is downloaded to your cache folder"));
    pushButton_RefreshMapView = button(caching, "pushButton_RefreshMapView", "Refresh View");
    // Two paragraphs, translated separately and joined here. The second contains quote entities
    // that belong to its lookup key, and it names the "Clear Cache" button, so its translation
    // should use the same words as that button's.
    pushButton_RefreshMapView->setToolTip(
        QStringLiteral("<html><head/><body><p>") +
        tr("Refreshes the visible map, allowing you to flush out any failed map downloads and try again.") +
        QStringLiteral("</p><p>") +
        tr("To ensure you have the most recent map data you will need to select &quot;Clear Cache&quot; first.") +
        QStringLiteral("</p></body></html>"));
    cacheGrid->addWidget(makeLabel(caching, "label_GoogleDiskCachingOn", "Enable Disk Caching"), 0, 0);
    cacheGrid->addWidget(checkBox_GoogleDiskCachingOn, 0, 1);
    cacheGrid->addWidget(makeLabel(caching, "label_GoogleCacheFolder", "Cache Folder"), 1, 0);
    cacheGrid->addWidget(lineEdit_GoogleCacheFolder, 1, 1);
    cacheGrid->addWidget(pushButton_OpenGoogleCacheFolder, 1, 2);
    cacheGrid->addWidget(pushButton_GoogleCacheFolder, 1, 3);
    cacheGrid->addWidget(makeLabel(caching, "label_GoogleCacheLimit", "Cache Limit"), 2, 0);
    cacheGrid->addWidget(spinBox_GoogleCacheLimit, 2, 1);
    // Created without makeLabel, so this text is not translated. The leading spaces and the arrow
    // set it below the cache limit in the row above.
    cacheGrid->addWidget(named(new QLabel(QStringLiteral("    \u2937...cache size"), caching), "label_GoogleCacheSize"), 3, 0);
    cacheGrid->addWidget(lineEdit_GoogleCacheSize, 3, 1);
    // Spans columns 2 and 3, which the two small folder buttons share in row 1. The refresh button
    // in row 4 does the same, so the right edges line up.
    cacheGrid->addWidget(pushButton_GoogleClearCache, 3, 2, 1, 2);
    cacheGrid->addWidget(pushButton_DownloadLocation, 4, 1);
    cacheGrid->addWidget(pushButton_RefreshMapView, 4, 2, 1, 2);
    mapsTab->addWidget(caching);
    mapsTab->addStretch();

    // "S-57 Chart"
    auto* nauticalTab = named(new QVBoxLayout(tabNauticalChart), "verticalLayout_S57");
    auto* files = named(new QGroupBox(tr("Files"), tabNauticalChart), "groupBox_S57Files");
    auto* filesRow = named(new QHBoxLayout(files), "horizontalLayout_S57");
    filesRow->addWidget(makeLabel(files, "label_CatalogFile", "Catalog File"));
    lineEdit_CatalogFile = named(new QLineEdit(files), "lineEdit_CatalogFile");
    // Disabled, so the file name is display only and has to be set from code.
    lineEdit_CatalogFile->setEnabled(false);
    pushButton_ImportCatalogFile = button(files, "pushButton_ImportCatalogFile", "Import...");
    filesRow->addWidget(lineEdit_CatalogFile);
    filesRow->addWidget(pushButton_ImportCatalogFile);
    nauticalTab->addWidget(files);
    nauticalTab->addStretch();

    // setTabOrder moves its second widget to directly after the first, so the links must be made
    // from front to back. This one ties the start of the list to the check box before it.
    QWidget::setTabOrder(checkBox_EnableGoogleMaps, pushButton_TestGoogleMaps);
    // Copies the member pointers, so it has to stay below the creation of every widget named in
    // it. A new field is put into the keyboard order by adding it at the right place here.
    QWidget* order[] = {pushButton_TestGoogleMaps, lineEdit_GoogleAPIKey, lineEdit_Latitude, lineEdit_Longitude,
                        pushButton_CoordDisplaySettings, doubleSpinBox_Easting, doubleSpinBox_Northing,
                        spinBox_UTMZone, lineEdit_MGRSZone, comboBox_UTMZoneHemisphere,
                        pushButton_CoordDisplaySettings_2, checkBox_ShowChartMarkers, checkBox_GridLinesOn,
                        spinBox_GridLines, checkBox_ShowGridScale, checkBox_ShowMarkersTable, checkBox_TableShowID,
                        checkBox_TableShowTime, checkBox_TableShowDepth, checkBox_EnableLanesMatrix,
                        tableWidget_matrixCoordinates, checkBox_editPoints, spinBox_LaneNo,
                        comboBox_GoogleTerrainType, lineEdit_GoogleDailyQuota, checkBox_GoogleDiskCachingOn,
                        lineEdit_GoogleCacheFolder, pushButton_OpenGoogleCacheFolder, pushButton_GoogleCacheFolder,
                        spinBox_GoogleCacheLimit, lineEdit_GoogleCacheSize, pushButton_GoogleClearCache,
                        pushButton_DownloadLocation, pushButton_RefreshMapView, lineEdit_CatalogFile,
                        pushButton_ImportCatalogFile};
    // Starts at 1 because each pass links an entry to the one before it: the first puts the key
    // field after the test button, the next puts the latitude after the key field.
    for (std::size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    tabWidget->setCurrentIndex(0);
}

} // namespace gui
