/*
 * Keeps a table of the project's markers in step with the project, follows the position of one
 * chosen unit on the chart, and works out range and bearing from that unit to the selected marker.
 * Devices reach it through the chart: each device type has a registered binder that connects the
 * device's signals to the panel's slots, so binders must be registered before their devices are
 * added. Fixes, marker clicks, unit choices and unit-system changes all lead to
 * updateRangeBearing. Row 0 of the table is the heading, so marker rows start at 1. Layout is
 * recomputed whenever the markers or the visible columns change.
 */
#include "devices/chart/views/TargetInfoPanel.h"

#include "devices/chart/views/TargetInfoModel.h"
#include "devices/chart/views/markers/MarkerCellDelegate.h"
#include "devices/chart/views/markers/MarkerCells.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "application/units/AppUnits.h"
#include "application/units/Units.h"
#include "application/widgets/ShowIfChanged.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartMarker.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"

#include <boost/property_tree/ptree.hpp>

#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>

#include <cmath>
#include <cstring>
#include <map>

namespace views {

namespace {

constexpr int kHeadingHeight = 30;
constexpr int kRowHeight = 40;
// The heading and six markers just fit: 30 + 6 * 40 = 270. A seventh marker makes the table
// scroll.
constexpr int kTableMaxHeight = 270;
constexpr int kHoverMs = 500;
// Degrees in one radian, 180 / pi.
constexpr double kDegrees = 57.29577951308232;

// A static inside a function is built on first use, so a binder can be registered during static
// initialisation whatever the order of the source files.
std::map<int, ChartUnitSourceBinder>& unitBinders()
{
    static std::map<int, ChartUnitSourceBinder> binders;
    return binders;
}

// The names matter beyond styling: connectSlotsByName at the end of buildForm finds the unit box
// by its object name, so renaming it there would silently cut off its change slot.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Exactly (0, 0) stands for "no position yet", the value positions start with and are reset to.
// Both parts must be zero, so latitude 0 with longitude 12 still counts as a position.
bool isNoPosition(const CLatLong& p) { return p.latitude == 0.0 && p.longitude == 0.0; }

// Read from the project on each call and not cached, so a changed setting holds from the next
// update. Without a project, positions are shown as latitude and longitude.
int coordType()
{
    const app::ProjectSettings* project = chartProject();
    return project ? project->coordinates.coordType : app::coordLatLong;
}

int ellipsoid()
{
    const app::ProjectSettings* project = chartProject();
    return project ? project->coordinates.ellipsoid : 9;
}

// The enlarged picture is a child of the main window where there is one, because a child of this
// small panel would be clipped to the panel's edges.
QWidget* popupParent(QWidget* fallback)
{
    if (QWidget* window = app::mainWindow())
        return window;
    return fallback->window();
}

} // namespace

// Registering a type id again replaces its binder. Devices already on the chart are not offered to
// the new one.
void registerChartUnitSource(int typeId, ChartUnitSourceBinder binder) { unitBinders()[typeId] = std::move(binder); }

// buildForm has to come first, since the calls after it use the model and widgets it creates. The
// project's signals are connected only if a project exists at this moment.
TargetInfoPanel::TargetInfoPanel(QWidget* parent) : ViewWidget(parent)
{
    setProperty("controlsOwnVisibility", true);
    buildForm();
    hide();
    updateDepthHeaderUnit();
    m_unitPositions.fill(CLatLong(0.0, 0.0, 0.0));
    m_hoverTimer.setSingleShot(true);
    connect(&m_hoverTimer, &QTimer::timeout, this, &TargetInfoPanel::onHoverTimeout);
    if (app::ProjectSettings* project = chartProject()) {
        connect(project, &app::ProjectSettings::chartMarkersUpdated, this, &TargetInfoPanel::onChartMarkersUpdated);
        connect(project, &app::ProjectSettings::chartMarkersCleared, this, &TargetInfoPanel::onChartMarkersUpdated);
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
                &TargetInfoPanel::onCoordTypeChanged);
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &TargetInfoPanel::onCoordTypeChanged);
    }
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &TargetInfoPanel::onUnitSystemChanged);
    refreshMarkerTable();
}

// The popup belongs to the main window and would outlive the panel, so it is closed here. The
// binders' connections are cut by their stored handles, because a connection to a plain functor
// does not end with the panel.
TargetInfoPanel::~TargetInfoPanel()
{
    m_hoverTimer.stop();
    closePopup();
    for (UnitDevice& unit : m_units)
        for (const QMetaObject::Connection& c : unit.connections)
            disconnect(c);
}

// Creates the widgets and the model and names them. Sizes set here for the table and the panel are
// starting values, which updateLayout replaces with fixed ones.
void TargetInfoPanel::buildForm()
{
    setObjectName(QStringLiteral("TargetInfoPanel"));
    setWindowTitle(tr("Form"));
    resize(256, 124);
    setMinimumHeight(124);
    setMaximumWidth(256);
    setAutoFillBackground(false);
    auto* grid = named(new QGridLayout(this), "gridLayout");
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* unitGrid = named(new QGridLayout, "gridLayout_2");
    unitGrid->setVerticalSpacing(0);
    unitGrid->setContentsMargins(0, 0, 0, 0);
    auto* unitLabel = named(new QLabel(tr("Unit"), this), "label_Unit");
    unitLabel->setMinimumWidth(23);
    unitLabel->setMaximumSize(25, 20);
    m_unitSelection = named(new QComboBox(this), "comboBox_UnitSelection");
    m_unitSelection->setMinimumWidth(75);
    m_unitSelection->setMaximumSize(85, 20);
    auto* coordLabel = named(new QLabel(tr("Coord"), this), "label_UnitLocation");
    coordLabel->setMinimumWidth(32);
    coordLabel->setMaximumSize(36, 20);
    m_unitLocation = named(new QLineEdit(this), "lineEdit_UnitLocation");
    m_unitLocation->setReadOnly(true);
    m_unitLocation->setMaxLength(512);
    m_unitLocation->setMinimumWidth(60);
    m_unitLocation->setMaximumHeight(20);
    m_unitLocation2 = named(new QLineEdit(this), "lineEdit_UnitLocation2");
    m_unitLocation2->setMinimumWidth(60);
    m_unitLocation2->setMaximumHeight(20);
    unitGrid->addWidget(unitLabel, 0, 0);
    unitGrid->addWidget(m_unitSelection, 0, 1);
    unitGrid->addWidget(coordLabel, 0, 2);
    unitGrid->addWidget(m_unitLocation, 0, 3);
    unitGrid->addWidget(m_unitLocation2, 1, 3);
    grid->addLayout(unitGrid, 0, 0);

    auto* rangeRow = named(new QHBoxLayout, "horizontalLayout_4");
    rangeRow->setSpacing(3);
    QFont small;
    small.setPointSize(10);
    auto* rangeLabel = named(new QLabel(tr("Target Rng"), this), "label_TargetRange");
    rangeLabel->setMaximumSize(68, 20);
    m_targetRange = named(new QDoubleSpinBox(this), "doubleSpinBox_TargetRange");
    m_targetRange->setFixedSize(62, 20);
    m_targetRange->setFont(small);
    m_targetRange->setAlignment(Qt::AlignCenter);
    m_targetRange->setReadOnly(true);
    m_targetRange->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_targetRange->setDecimals(1);
    // A larger range is held at 99999 by the spin box. The limit applies to the number shown, so
    // in feet it is reached at a shorter distance than in metres.
    m_targetRange->setMaximum(99999);
    m_targetRange->setSuffix(QStringLiteral("m"));
    auto* bearingLabel = named(new QLabel(tr("Target Brg"), this), "label_TargetBearing");
    bearingLabel->setMaximumSize(72, 20);
    m_targetBearing = named(new QDoubleSpinBox(this), "doubleSpinBox_TargetBearing");
    m_targetBearing->setMaximumSize(48, 20);
    m_targetBearing->setFont(small);
    m_targetBearing->setAlignment(Qt::AlignCenter);
    m_targetBearing->setReadOnly(true);
    m_targetBearing->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_targetBearing->setDecimals(1);
    m_targetBearing->setRange(-360, 360);
    m_targetBearing->setSuffix(QStringLiteral("°"));
    rangeRow->addWidget(rangeLabel);
    rangeRow->addWidget(m_targetRange);
    rangeRow->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    rangeRow->addWidget(bearingLabel);
    rangeRow->addWidget(m_targetBearing);
    rangeRow->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addLayout(rangeRow, 1, 0);

    m_table = named(new QTableView(this), "tableWidget");
    m_model = new TargetInfoModel(this);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new MarkerCellDelegate(m_table));
    m_table->setMinimumHeight(70);
    m_table->setMaximumHeight(kTableMaxHeight);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model supplies its own heading as row 0, so both Qt headers are hidden and serve only to
    // hold the section sizes.
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setMinimumSectionSize(10);
    m_table->horizontalHeader()->setDefaultSectionSize(45);
    m_table->verticalHeader()->setMinimumSectionSize(20);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item { selection-background-color: rgba(0, 0, 0, 15%)}"));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events arrive only while a button is pressed and resting on a picture
    // would go unnoticed. The filter sits on the viewport because that is the widget that receives
    // the table's mouse events.
    m_table->setMouseTracking(true);
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& index) { onTableClicked(index.row(), index.column()); });
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { onTableDblClicked(index.row(), index.column()); });
    grid->addWidget(m_table, 2, 0);
    // Connects on_comboBox_UnitSelection_currentIndexChanged to the unit box. It must run after
    // the box has its name and is a child of this panel.
    QMetaObject::connectSlotsByName(this);
}

bool TargetInfoPanel::acceptsDevice(const ViewDevicePtr& device)
{
    return device && device->deviceType() == gui::TypeChart;
}

// Adding the chart already shown changes nothing more, so signals are not connected twice. For a
// new chart the old one's signals are cut first, then the devices already on it are taken in as if
// just added. The column flags are read after that, so the final updateLayout is the one that
// applies them.
void TargetInfoPanel::addDevice(const ViewDevicePtr& device)
{
    auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(gui::modelOf(device));
    if (!chart || !acceptsDevice(device))
        return;
    if (!m_devices.contains(device))
        m_devices.append(device);
    if (m_chart == chart)
        return;
    if (m_chart)
        disconnect(m_chart.get(), nullptr, this, nullptr);
    m_chart = chart;
    gui::DeviceChart* c = chart.get();
    connect(c, &gui::DeviceChart::deviceAddedToChart, this, &TargetInfoPanel::onDeviceAddedToChart);
    connect(c, &gui::DeviceChart::deviceRemovedFromChart, this, &TargetInfoPanel::onDeviceRemovedFromChart);
    connect(c, &gui::DeviceChart::setShowTableTime, this, &TargetInfoPanel::onSetShowTableTime);
    connect(c, &gui::DeviceChart::setShowTableDepth, this, &TargetInfoPanel::onSetShowTableDepth);
    connect(c, &gui::DeviceChart::setShowTableID, this, &TargetInfoPanel::onSetShowTableID);
    for (const gui::DeviceBasePtr& onChart : chart->chartDevices())
        onDeviceAddedToChart(onChart);
    m_showTime = chart->settings.markersTableShowTime;
    m_showDepth = chart->settings.markersTableShowDepth;
    m_showId = chart->settings.markersTableShowId;
    updateLayout();
    m_model->refreshAll();
}

// The type written here is the same string registerTargetInfoPanel registers the widget under,
// which ties a saved layout to its factory.
void TargetInfoPanel::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void TargetInfoPanel::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

int TargetInfoPanel::selectedRow() const { return m_model->selectedRow(); }

void TargetInfoPanel::refreshMarkerTable()
{
    const app::ProjectSettings* project = chartProject();
    static const MarkerListModel::Markers none;
    m_model->sync(project ? project->chartMarkers() : none);
    // The popup's marker is held weakly. If it has been destroyed or has no marker row any more,
    // the popup would show a picture of something not in the table, so it is closed.
    if (m_popup) {
        const std::shared_ptr<ChartMarker> hovered = m_hoverMarker.lock();
        if (!hovered || m_model->rowOf(hovered.get()) < 1)
            closePopup();
    }
    updateLayout();
}

// The selection is carried over by row number, not by marker. With row 5 selected and only 4 rows
// left after the update, it is cleared to -1; with row 3 selected, row 3 stays selected.
void TargetInfoPanel::onChartMarkersUpdated()
{
    const int selected = m_model->selectedRow();
    refreshMarkerTable();
    if (selected > 0) {
        if (selected < m_model->rowCount())
            m_model->setSelectedRow(selected, palette().color(QPalette::Highlight));
        else
            m_model->setSelectedRow(-1, QColor());
    }
}

// Gives the table and the panel a fixed size that follows the number of rows and the visible
// columns. Must run after the model has its rows, as the heights are computed from rowCount.
void TargetInfoPanel::updateLayout()
{
    const int rows = m_model->rowCount();
    m_table->verticalHeader()->resizeSection(0, kHeadingHeight);
    // The row count includes the heading, so three markers give 30 + (4 - 1) * 40 = 150.
    int height = kHeadingHeight + (rows - 1) * kRowHeight;

    m_table->setColumnHidden(TargetInfoModel::TimeColumn, !m_showTime);
    m_table->setColumnHidden(TargetInfoModel::DepthColumn, !m_showDepth);
    m_table->setColumnHidden(TargetInfoModel::IdColumn, !m_showId);
    const bool narrow = !m_showTime && !m_showDepth;
    // In the order of the Column enum. With time and depth hidden the total is the same with or
    // without the ID column: 24 + 69 + 76 + 42 = 211 and 93 + 76 + 42 = 211. Showing either one
    // narrows the first three columns to make room.
    int widths[TargetInfoModel::Columns] = {narrow ? 24 : 18, narrow ? (m_showId ? 69 : 93) : 65, narrow ? 76 : 68,
                                            36, 36, 42};
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int width = 0;
    // Without a scroll bar its width is shared between comment and coordinates; with one, it is
    // added to the table instead. Either way the panel keeps about the same width: for a bar of
    // 16, two columns grow by 8 or the table by 16.
    if (height <= kTableMaxHeight) {
        widths[TargetInfoModel::CommentColumn] += extent / 2;
        widths[TargetInfoModel::CoordinatesColumn] += extent / 2;
    } else {
        height = kTableMaxHeight;
        width = extent;
    }
    for (int c = 0; c < TargetInfoModel::Columns; ++c) {
        m_table->setColumnWidth(c, widths[c]);
        if (!m_table->isColumnHidden(c))
            width += widths[c];
    }
    // Fitted to the room the cell gives its text, so no line is drawn cut short.
    m_model->setCommentWidth(MarkerCellDelegate::textWidth(m_table, widths[TargetInfoModel::CommentColumn]));
    m_table->setFixedSize(width, height + 2);
    setFixedSize(width, 2 * m_unitSelection->sizeHint().height() + m_targetRange->height() + height + 8);
    updateGeometry();
    emit sizeChanged(size());
    update();
}

void TargetInfoPanel::updateDepthHeaderUnit()
{
    m_model->setDepthUnit(gui::AppUnits::unitSuffixFor(gui::AppUnits::instance()->system(), units::length));
}

// The range is computed again from the positions, not converted from the rounded number on
// display.
void TargetInfoPanel::onUnitSystemChanged()
{
    updateDepthHeaderUnit();
    updateRangeBearing();
}

// Also runs when only the way latitude and longitude are written changes. Both the table and the
// unit's fields show such texts.
void TargetInfoPanel::onCoordTypeChanged()
{
    m_model->refreshAll();
    updateUnitLocation();
}

// The layout goes first because it hands the model the new comment width; the refresh then makes
// the cells be read again with it. The depth and ID switches work the same way.
void TargetInfoPanel::onSetShowTableTime(bool enabled)
{
    m_showTime = enabled;
    updateLayout();
    m_model->refreshAll();
}

void TargetInfoPanel::onSetShowTableDepth(bool enabled)
{
    m_showDepth = enabled;
    updateLayout();
    m_model->refreshAll();
}

void TargetInfoPanel::onSetShowTableID(bool enabled)
{
    m_showId = enabled;
    updateLayout();
    m_model->refreshAll();
}

// Takes in a device once, and only if its type has a binder and that binder returns true. Other
// devices on the chart are passed over and never offered as units.
void TargetInfoPanel::onDeviceAddedToChart(gui::DeviceBasePtr devicePtr)
{
    if (!devicePtr)
        return;
    for (const UnitDevice& unit : m_units)
        if (unit.device == devicePtr)
            return;
    UnitDevice unit;
    unit.device = devicePtr;
    // The binder fills in the source and the list of connections, which are kept with the device
    // so that its removal can undo exactly these.
    const auto binder = unitBinders().find(devicePtr->typeId());
    if (binder == unitBinders().end() || !binder->second(devicePtr, this, unit.source, unit.connections))
        return;
    unit.gps = unit.source.ownPosition;
    m_units.push_back(std::move(unit));
    fillUnitSelection();
    refreshMarkerTable();
}

// The connections are cut before the entry is erased, since the entry holds their handles.
void TargetInfoPanel::onDeviceRemovedFromChart(gui::DeviceBasePtr devicePtr)
{
    for (auto it = m_units.begin(); it != m_units.end(); ++it) {
        if (it->device != devicePtr)
            continue;
        for (const QMetaObject::Connection& c : it->connections)
            disconnect(c);
        m_units.erase(it);
        // Its units are no longer offered; a unit shown from it is no longer shown.
        const QString shown = m_unitSelection->currentText();
        // Refilling falls back to the first item with signals blocked, so the change slot does not
        // run by itself. It is called by hand when the shown text differs, otherwise the removed
        // unit's position would stay on display.
        fillUnitSelection();
        if (m_unitSelection->currentText() != shown)
            on_comboBox_UnitSelection_currentIndexChanged(m_unitSelection->currentIndex());
        return;
    }
}

// Rebuilds the list with positioning units first and own-position receivers after them, then
// selects the earlier text again, or the first item if that text is gone.
void TargetInfoPanel::fillUnitSelection()
{
    const QString remembered = m_unitSelection->currentText();
    // Clearing and adding items changes the current index. Unblocked, each change would run the
    // slot that resets the receiver's position.
    m_unitSelection->blockSignals(true);
    m_unitSelection->clear();
    for (const UnitDevice& unit : m_units) {
        if (unit.gps || !unit.source.selectedUnits)
            continue;
        for (const auto& [id, name] : unit.source.selectedUnits())
            if (id >= 0 && id < kUnits)
                m_unitSelection->addItem(name);
    }
    for (const UnitDevice& unit : m_units)
        if (unit.gps)
            m_unitSelection->addItem(unit.device->displayName(false));
    m_unitSelection->blockSignals(false);
    int current = 0;
    for (int i = 0; i < m_unitSelection->count(); ++i)
        if (m_unitSelection->itemText(i) == remembered)
            current = i;
    // Signals are live again here. The box already stands at 0 after the first item was added, so
    // the slot runs only when the remembered item is further down.
    if (m_unitSelection->count() > 0)
        m_unitSelection->setCurrentIndex(current);
}

// A changed configuration may rename the receiver, and then its old text is no longer found. The
// choice is therefore restored by index, with signals blocked so that the last fix is kept.
void TargetInfoPanel::onGPSConfigUpdated()
{
    const int index = m_unitSelection->currentIndex();
    fillUnitSelection();
    m_unitSelection->blockSignals(true);
    m_unitSelection->setCurrentIndex(index);
    m_unitSelection->blockSignals(false);
}

// The box stores only names, so the id is found by comparing texts; of two units with the same
// name the first wins. Returns -1 for a receiver of the own position or an empty box.
int TargetInfoPanel::selectedUnitId() const
{
    const QString current = m_unitSelection->currentText();
    for (const UnitDevice& unit : m_units) {
        if (unit.gps || !unit.source.selectedUnits)
            continue;
        for (const auto& [id, name] : unit.source.selectedUnits())
            if (id >= 0 && id < kUnits && name == current)
                return id;
    }
    return -1;
}

// An id of -1 leads to the receiver's position, which is (0, 0) until a fix arrives from the
// receiver chosen.
CLatLong TargetInfoPanel::unitPosition() const
{
    const int id = selectedUnitId();
    return id >= 0 ? m_unitPositions[static_cast<std::size_t>(id)] : m_gpsPosition;
}

// Fixes are stored for every unit, selected or not, so choosing another unit shows its last
// position at once. An id outside 0 to 16 is not stored, as it would index past the array.
void TargetInfoPanel::onNavUnitFix(int unitId, bool replied, double latitude, double longitude, double depth)
{
    if (!replied)
        return;
    if (unitId >= 0 && unitId < kUnits)
        m_unitPositions[static_cast<std::size_t>(unitId)] = CLatLong(latitude, longitude, depth);
    updateUnitLocation();
    updateRangeBearing();
}

void TargetInfoPanel::onProcessGpsRec(VQF::GpsDataRecord gpsRec)
{
    // The name is a fixed-size field. strnlen stops at its end, so a name that fills the field
    // without a terminator is not read beyond it.
    const QString name = QString::fromLatin1(gpsRec.sourceName, static_cast<int>(strnlen(gpsRec.sourceName,
                                                                                          sizeof gpsRec.sourceName)));
    // There is one stored position for all receivers, so only records from the one shown in the
    // box may set it. The display name needs only to contain the source name.
    if (!m_unitSelection->currentText().contains(name))
        return;
    m_gpsPosition = CLatLong(gpsRec.latitudeDeg, gpsRec.longitudeDeg, gpsRec.heightM);
    updateUnitLocation();
    updateRangeBearing();
}

// The stored receiver position may come from the receiver shown before, so it is dropped and the
// fields stay empty until the new one sends a fix. Positioning units have their own entries and
// need no reset.
void TargetInfoPanel::on_comboBox_UnitSelection_currentIndexChanged(int)
{
    m_gpsPosition = CLatLong(0.0, 0.0, 0.0);
    updateUnitLocation();
    updateRangeBearing();
}

// Each position of the unit comes here: the fields are set only when their texts change.
void TargetInfoPanel::updateUnitLocation()
{
    const CLatLong p = unitPosition();
    QString first;
    QString second;
    if (p.isValid() && !isNoPosition(p)) {
        if (coordType() == app::coordLatLong) {
            QString lat, lon;
            app::formatLatLong(lat, lon, app::CLatLong(p.latitude, p.longitude, p.height));
            first = lat + QStringLiteral(",");
            second = lon;
        } else if (coordType() == app::coordUtm) {
            // The zone comes from the position itself. If the conversion fails, both texts stay
            // empty and the fields are cleared.
            const CUTMEastingNorthing grid = latLongToUTM(p, ellipsoid(), getUTMZone(p, true));
            if (grid.isValid()) {
                first = QString::number(grid.easting, 'f', 2) + QStringLiteral(",");
                second = QString::number(grid.northing, 'f', 2);
            }
        }
    }
    app::setTextIfChanged(m_unitLocation, first);
    app::setTextIfChanged(m_unitLocation2, second);
}

// Works on the UTM grid, so range and bearing are grid values. Without a valid position for both
// the unit and the marker, both fields show zero and lose the marker's colour.
void TargetInfoPanel::updateRangeBearing()
{
    const CLatLong p = unitPosition();
    const std::shared_ptr<ChartMarker> marker = m_model->markerAt(m_model->selectedRow());
    const CLatLong t = marker ? marker->getPosition() : CLatLong(0.0, 0.0, 0.0);
    if (p.isValid() && t.isValid() && !isNoPosition(p) && !isNoPosition(t)) {
        const CUTMZone zone = getUTMZone(p, true);
        const CUTMEastingNorthing a = latLongToUTM(p, ellipsoid(), zone);
        // The marker is projected in the unit's zone, not its own. Eastings start anew in each
        // zone, so the differences below would mean nothing across a zone boundary.
        const CUTMEastingNorthing b = latLongToUTM(t, ellipsoid(), zone);
        const double dN = b.northing - a.northing;
        const double dE = b.easting - a.easting;
        // With dN = 300 and dE = 400 the range is 500 and the bearing about 53.1 degrees.
        double range = std::sqrt(dN * dN + dE * dE);
        const int system = gui::AppUnits::instance()->system();
        if (system == units::imperial) {
            range = units::convertFromMetric(system, units::length, range);
            m_targetRange->setSuffix(QStringLiteral("ft"));
        } else {
            m_targetRange->setSuffix(QStringLiteral("m"));
        }
        m_targetRange->setValue(range);
        // East goes first, so the angle runs clockwise from grid north. atan2 gives -180 to 180,
        // and negative results are turned by a full circle: dN = 0, dE = -50 gives -90, shown as
        // 270.
        double bearing = std::atan2(dE, dN) * kDegrees;
        if (bearing > 360.0)
            bearing -= 360.0;
        if (bearing < 0.0)
            bearing += 360.0;
        m_targetBearing->setValue(bearing);
        // All markers are set back to zero first, so that only the selected one carries a bearing.
        if (const app::ProjectSettings* project = chartProject())
            for (const std::shared_ptr<ChartMarker>& m : project->chartMarkers())
                m->setBearing(0.0);
        marker->setBearing(bearing);
        const QString sheet = QStringLiteral("QDoubleSpinBox {border-style: outset; border-width: 2px; border-radius: "
                                             "5px; border-color: %1;}")
                                  .arg(colourName(marker->getDrawColour()));
        // This runs on every fix, and setting a style sheet makes Qt restyle the widget, so it is
        // set only when the colour has changed.
        app::setStyleSheetIfChanged(m_targetRange, sheet);
        app::setStyleSheetIfChanged(m_targetBearing, sheet);
        return;
    }
    m_targetRange->setValue(0.0);
    m_targetBearing->setValue(0.0);
    app::setStyleSheetIfChanged(m_targetRange, styleSheet());
    app::setStyleSheetIfChanged(m_targetBearing, styleSheet());
}

// Clicks on the heading are ignored. The row must be selected before updateRangeBearing, which
// reads the marker from the model's selection. The chart is told the table row, so the first
// marker is 1.
void TargetInfoPanel::onTableClicked(int row, int)
{
    if (row <= 0)
        return;
    m_model->setSelectedRow(row, palette().color(QPalette::Highlight));
    if (const std::shared_ptr<ChartMarker> marker = m_model->markerAt(row))
        emit marker->highlight();
    updateRangeBearing();
    if (m_chart)
        emit m_chart->markerSelectionChanged(row);
}

void TargetInfoPanel::onTableDblClicked(int row, int)
{
    if (row <= 0)
        return;
    if (row != m_model->selectedRow())
        m_model->setSelectedRow(row, palette().color(QPalette::Highlight));
    const std::shared_ptr<ChartMarker> marker = m_model->markerAt(m_model->selectedRow());
    if (!marker || !m_chart)
        return;
    ChartSettings& s = m_chart->settings;
    const CLatLong m = marker->getPosition();
    // The offset is the marker's distance from the display origin in degrees: with the origin at
    // (60.0, 5.0) and the marker at (60.5, 5.25) it is (0.5, 0.25).
    s.originOffset.set(m.latitude - s.displayOrigin.latitude, m.longitude - s.displayOrigin.longitude, 0.0);
    m_chart->setFocus(m_chart->typeId(), static_cast<int>(m_chart->getDeviceID()));
}

void TargetInfoPanel::closePopup()
{
    // Taken first: taking it out of its parent sends events that reach this filter.
    QLabel* popup = m_popup;
    m_popup = nullptr;
    if (!popup)
        return;
    popup->removeEventFilter(this);
    popup->hide();
    popup->setParent(nullptr);
    // Deferred because closePopup is also called from eventFilter while the popup's own event is
    // being delivered; deleting it there would destroy the object in use.
    popup->deleteLater();
}

// Each move restarts the timer, so the picture opens 500 ms after the mouse comes to rest. The
// weak pointer keeps a removed marker from being held alive by a pending hover.
void TargetInfoPanel::startHover(const std::shared_ptr<ChartMarker>& marker)
{
    m_hoverMarker = marker;
    m_hoverTimer.start(kHoverMs);
}

// Watches the table while no popup is open and the popup while one is. Events are only observed
// and go on to the base class.
bool TargetInfoPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && !m_popup) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            const QModelIndex index = m_table->indexAt(move->pos());
            // An index off the cells has column -1 and so gives no marker, which stops a pending
            // hover.
            const std::shared_ptr<ChartMarker> marker =
                index.column() == TargetInfoModel::ImageColumn ? m_model->markerAt(index.row()) : nullptr;
            if (marker)
                startHover(marker);
            else
                m_hoverTimer.stop();
        } else if (event->type() == QEvent::Leave) {
            m_hoverTimer.stop();
        }
    } else if (m_popup && watched == m_popup) {
        if (event->type() == QEvent::MouseMove) {
            // The popup lies under the mouse and gets its moves. Moving closes it and starts the
            // wait again for the same marker, so resting once more reopens it.
            closePopup();
            m_hoverTimer.start(kHoverMs);
        } else if (event->type() == QEvent::Leave) {
            m_hoverTimer.stop();
            closePopup();
        }
    }
    return ViewWidget::eventFilter(watched, event);
}

void TargetInfoPanel::onHoverTimeout()
{
    const std::shared_ptr<ChartMarker> marker = m_hoverMarker.lock();
    // The marker may have been removed during the wait, so it is looked up again before anything
    // is shown.
    if (!marker || m_popup || m_model->rowOf(marker.get()) < 1)
        return;
    const QPixmap icon = markerPixmap(*marker);
    if (icon.isNull())
        return;
    // Twice the height, at most 320 pixels: 100 becomes 200, 200 becomes 320, and 400 is reduced
    // to 320. The width follows in proportion.
    const QPixmap large =
        icon.scaledToHeight(std::min(2 * icon.height(), 320), Qt::SmoothTransformation);
    QWidget* host = popupParent(this);
    auto* popup = new QLabel(host);
    popup->setObjectName(QStringLiteral("markerHoverPopup"));
    // The address is stored as a plain number to tell which marker is shown; it does not keep the
    // marker alive.
    popup->setProperty("marker", QVariant::fromValue(reinterpret_cast<quintptr>(marker.get())));
    popup->setPixmap(large);
    popup->resize(large.size());
    QPoint at = host->mapFromGlobal(QCursor::pos());
    // Moved back inside the host where it would be cut off: at x = 900 with a width of 300 in a
    // host of 1000 it goes to 700. A popup wider than the host starts at 0.
    if (at.x() + popup->width() > host->width())
        at.setX(std::max(host->width() - popup->width(), 0));
    if (at.y() + popup->height() > host->height())
        at.setY(std::max(host->height() - popup->height(), 0));
    popup->move(at);
    popup->setMouseTracking(true);
    popup->installEventFilter(this);
    // Set before show, because a popup appearing under the mouse makes the table's viewport
    // receive a Leave, which the filter must see as belonging to an open popup.
    m_popup = popup;
    popup->show();
    popup->raise();
}

void registerTargetInfoPanel()
{
    gui::registerViewWidget(QString::fromLatin1(TargetInfoPanel::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new TargetInfoPanel(parent); });
}

} // namespace views
