/*
 * Shows the tracked units of one positioning device as table rows with name, location, range,
 * bearing, depth and a status button. Position messages fill m_positions and the row's labels;
 * compass and GPS records change the shared heading and reference, from which ranges and bearings
 * are worked out again. Diver status records go through setUnitStatus, which stamps the last ping,
 * colours the row and restarts the unit's lost-ping timer, while a one-second timer redraws the
 * buttons and makes them blink. Units are numbered 0 to 16 and sit in row unit + 1, below the
 * header row.
 */
#include "devices/positioning/views/ZephalNavUnitTable.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/resources/PositioningResources.h"
#include "devices/positioning/views/PositioningFamily.h"
#include "devices/positioning/views/UnitTableConfiguration.h"

#include "framework/base/DeviceFactory.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/NoSignals.h"
#include "application/widgets/ShowIfChanged.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace views {

namespace {

constexpr double kTableRadiansPerDegree = 0.017453292519943295;
const QColor kRed(252, 0, 0);
const QColor kOrange(255, 140, 0);
const QColor kGreen(0, 143, 0);

QString twoDecimals(double v) { return QString::number(v, 'f', 2); }
QString twoDigits(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The bracketed part of a header text replaced.
QString withBracket(const QString& text, const QString& inside)
{
    // Takes the first opening and the last closing bracket, so "Range (m)" with "ft" becomes
    // "Range (ft)". A text with no bracket pair comes back unchanged.
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return text;
    return text.left(open) + '(' + inside + ')' + text.mid(close + 1);
}

bool tableImperial() { return gui::AppUnits::instance()->system() == units::imperial; }

// Callers pass metres and convert only here, on the way to a label: 10 m reads 32.81 under the
// imperial system and is unchanged otherwise.
double toShown(double metres) { return tableImperial() ? units::convertFromMetric(units::imperial, units::length, metres) : metres; }

// (x cos a - y sin a, y cos a + x sin a) with a in degrees.
void rotateOffset(double x, double y, double angle, double& outX, double& outY)
{
    // A positive angle turns counter-clockwise with x to the right and y up. The callers pass
    // minus the heading to turn the device's own axes into east and north: heading 90 and offset
    // (0, 10), straight ahead, gives (10, 0), which is 10 m east.
    const double a = angle * kTableRadiansPerDegree;
    outX = x * std::cos(a) - y * std::sin(a);
    outY = y * std::cos(a) + x * std::sin(a);
}

} // namespace

// The order matters: initTable fills the table buildForm made, and updateHeaderUnits rewrites the
// header labels initTable put in it.
ZephalNavUnitTable::ZephalNavUnitTable(QWidget* parent) : ViewWidget(parent), m_clock([] { return QDateTime::currentDateTime(); })
{
    positioning::ensureResources();
    buildForm();
    initTable();
    updateHeaderUnits();
    // Latitude and longitude both zero stand for no reference yet; onProcessNavDataMsg and
    // recomputeRangesAndBearings test for exactly that.
    m_reference.set(0.0, 0.0, 0.0);
    connect(&m_statusTimer, &QTimer::timeout, this, &ZephalNavUnitTable::onStatusTimer);
    m_statusTimer.start(1000);
    m_blink = true;
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            [this](units::UnitSystem s) { onSetUnitSystem(s); });
}

ZephalNavUnitTable::~ZephalNavUnitTable()
{
    // The dialog has no parent, so it would outlive this view. It is disconnected first, so that
    // closing it cannot call back into a view being destroyed.
    if (m_dialog) {
        disconnect(m_dialog, nullptr, this, nullptr);
        m_dialog->close();
    }
}

void ZephalNavUnitTable::buildForm()
{
    setObjectName(QStringLiteral("ZephalNavUnitTable"));
    setWindowTitle(QStringLiteral("Form"));
    resize(380, 60);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(0, 0);
    setMaximumSize(380, 60);
    setAutoFillBackground(false);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 2, 0, 0);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setMinimumSectionSize(10);
    m_table->horizontalHeader()->setDefaultSectionSize(60);
    m_table->verticalHeader()->setMinimumSectionSize(20);
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_layout->addWidget(m_table);
    // The form's Config button and its row are not used: the header row opens the dialog.
    auto* configuration = new QHBoxLayout();
    configuration->setObjectName(QStringLiteral("configurationLayout"));
    configuration->setSpacing(6);
    configuration->addItem(new QSpacerItem(320, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* button = new QPushButton(tr("Config"), this);
    button->setObjectName(QStringLiteral("pushButton_Configuration"));
    button->setMinimumSize(50, 24);
    configuration->addWidget(button);
    m_layout->addLayout(configuration);
    QMetaObject::connectSlotsByName(this);
    button->deleteLater();
    configuration->deleteLater();
}

void ZephalNavUnitTable::initTable()
{
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item { selection-background-color: rgba(0, 0, 0, 15%)}"));
    m_table->setRowCount(kRows);
    m_table->setColumnCount(kColumns);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &ZephalNavUnitTable::onTableDblClicked);
    const char* headers[kColumns] = {"", "Name", "Location", "Range\n(m)", "Bearing\n(\u00BA)", "Depth\n(m)", "OK"};
    // The real headers are hidden and row 0 stands in for them, which is why units start at row 1
    // and a double-click on row 0 opens the configuration.
    for (int c = 0; c < kColumns; ++c) {
        auto* label = new QLabel(tr(headers[c]));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        if (c > 0)
            label->setToolTip(tr("Double-click to configure"));
        m_table->setCellWidget(0, c, label);
    }
}

void ZephalNavUnitTable::updateHeaderUnits()
{
    const QString suffix = gui::AppUnits::unitSuffixFor(gui::AppUnits::instance()->system(), units::length);
    for (int c : {5, 3})
        if (auto* label = qobject_cast<QLabel*>(m_table->cellWidget(0, c)))
            label->setText(withBracket(label->text(), suffix));
}

bool ZephalNavUnitTable::acceptsDevice(const ViewDevicePtr& device)
{
    return device && device->deviceType() == gui::DeviceZephalNav::kTypeId;
}

void ZephalNavUnitTable::addDevice(const ViewDevicePtr& device)
{
    // A device of another type is ignored. Rows are made before the signals are connected, so the
    // first message already finds the row of each selected unit.
    auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(gui::modelOf(device));
    if (!nav)
        return;
    m_device = nav;
    if (!m_devices.contains(device))
        m_devices.append(device);
    updateUnitRows();
    gui::DeviceZephalNav* d = nav.get();
    using T = ZephalNavUnitTable;
    using M = gui::DeviceZephalNav;
    connect(d, &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(d, &M::processNavDataMsg, this, &T::onProcessNavDataMsg);
    connect(d, &M::processNavCompassRec, this, &T::onProcessNavCompassRec);
    connect(d, &M::processNavGPSRec, this, &T::onProcessNavGPSRec);
    connect(d, &M::processNavDiverRec, this, &T::onProcessNavDiverRec);
    connect(d, &M::processNavPingID, this, &T::onProcessNavPingID);
    connect(d, &M::setNavConfig, this, &T::onSetNavConfig);
    connect(d, &M::guiConfigUpdated, this, &T::onGuiConfigUpdated);
    connect(d, &M::setUnitSubColour, this, &T::onSetUnitSubColour);
    connect(d, &M::setUnitSubName, this, &T::onSetUnitSubName);
    connect(d, &M::informNavTMO, this, &T::onInformedNavTMO);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &T::onUnitSystemChanged);
    // The replay's clock, for the ping times of a replayed device.
    if (QObject* replay = gui::positioningReplaySource()) {
        // The replay source is known only as a QObject, hence the string form of connect, which is
        // checked at run time. UniqueConnection keeps a second addDevice call from doubling these
        // links.
        connect(replay, SIGNAL(replayDateTime(QDateTime)), this, SLOT(onReplaySetDateTime(QDateTime)),
                Qt::UniqueConnection);
        connect(replay, SIGNAL(replayStop(bool)), this, SLOT(onReplayStop(bool)), Qt::UniqueConnection);
    }
    if (const auto project = app::ProjectSettings::instance()) {
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this, &T::onCoordTypeChanged);
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this, &T::onLatLongDisplayChanged);
    }
}

void ZephalNavUnitTable::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void ZephalNavUnitTable::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

ViewDevicePtr ZephalNavUnitTable::getDevice() const { return m_device; }

bool ZephalNavUnitTable::passive() const { return m_device && m_device->isPassive(); }
bool ZephalNavUnitTable::northUp() const { return m_device && m_device->guiConfig().northUp; }

int ZephalNavUnitTable::ellipsoid() const
{
    // With no project the ellipsoid falls back to WGS84, and coordType likewise to latitude and
    // longitude.
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

app::ECoordType ZephalNavUnitTable::coordType() const
{
    const auto project = app::ProjectSettings::instance();
    return project ? project->coordinates.coordType : app::coordLatLong;
}

// ---- Rows.

void ZephalNavUnitTable::updateUnitRows()
{
    // The selection is rebuilt from nothing on each call. Ids above 16 are dropped, and a repeated
    // id counts once: {3, 3, 20} gives one unit and rows = 2, the header included.
    m_selected.fill(false);
    int rows = 1;
    if (m_device)
        for (std::uint16_t unit : m_device->settings().unitIds)
            if (unit <= 16 && !m_selected[unit]) {
                m_selected[unit] = true;
                ++rows;
            }
    for (int unit = 0; unit < 17; ++unit) {
        if (m_selected[static_cast<std::size_t>(unit)]) {
            const auto id = static_cast<std::uint16_t>(unit);
            if (!m_rows.count(id)) {
                // What the unit reported before it was selected (a diver's
                // distress above all) shows at once. Making the row is no
                // ping: the time of the unit's last one stays as it was.
                const auto ping = m_lastPing.find(id);
                const std::optional<QDateTime> lastPing =
                    ping == m_lastPing.end() ? std::nullopt : std::optional<QDateTime>(ping->second);
                createUnitRow(unit, Position{}, 0.0, 0.0, 0.0, unitStatus(unit));
                if (lastPing)
                    m_lastPing[id] = *lastPing;
                else
                    m_lastPing.erase(id);
            }
            m_table->showRow(unit + 1);
        } else {
            // The row is only hidden, but its lost-ping timer is stopped and dropped; the next
            // setUnitStatus for the unit makes a new one.
            m_table->hideRow(unit + 1);
            const auto timer = m_lostTimers.find(static_cast<std::uint16_t>(unit));
            if (timer != m_lostTimers.end()) {
                timer->second->stop();
                m_lostTimers.erase(timer);
            }
        }
    }
    applyTableLayout(rows);
}

void ZephalNavUnitTable::createUnitRow(int unit, const Position& position, double range, double bearing, double depth,
                                       std::uint32_t status)
{
    const QString shortName = QString::fromStdString(devset::zephalNavUnitName(unit));
    Row row;
    row.shortName = new QLabel(shortName);
    row.shortName->setAlignment(Qt::AlignCenter);
    row.name = new QLineEdit(m_device ? QString::fromStdString(m_device->guiConfig().unitNames[static_cast<std::size_t>(unit)]) : QString());
    row.name->setObjectName(QStringLiteral("QLineEdit"));
    row.name->setAlignment(Qt::AlignCenter);
    row.name->setToolTip(shortName);
    // The placeholder holds the short name for good and serves as the row's identity: unitOfRow
    // and onUnitNameEdited read the unit number from it, since the text itself can be changed by
    // the operator.
    row.name->setPlaceholderText(shortName);
    row.name->setMaxLength(5);
    row.name->setFrame(false);
    if (m_device)
        row.name->setStyleSheet(QStringLiteral("QLineEdit {color: %1}")
                                    .arg(m_device->guiConfig().subColours[static_cast<std::size_t>(unit)].name()));
    connect(row.name, &QLineEdit::editingFinished, this, &ZephalNavUnitTable::onUnitNameEdited);
    const auto label = [&](const QString& text) {
        auto* l = new QLabel(text);
        // setUnitStatus uses the object name as the style sheet selector, so it must be the
        // widget's class name; a cell without a name is left uncoloured.
        l->setObjectName(QStringLiteral("QLabel"));
        l->setAlignment(Qt::AlignCenter);
        l->setToolTip(shortName);
        return l;
    };
    row.location = label(locationText(position));
    row.range = label(twoDecimals(toShown(range)));
    row.bearing = label(twoDecimals(bearing));
    row.depth = label(twoDecimals(toShown(depth)));
    row.statusCell = new QWidget();
    row.statusCell->setObjectName(QStringLiteral("QWidget"));
    auto* cellLayout = new QHBoxLayout(row.statusCell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->setAlignment(Qt::AlignCenter);
    row.status = new QPushButton(row.statusCell);
    cellLayout->addWidget(row.status);
    connect(row.status, &QPushButton::pressed, this, &ZephalNavUnitTable::onStatusButtonPressed);
    row.status->installEventFilter(this);
    const int r = unit + 1;
    m_table->setCellWidget(r, 0, row.shortName);
    m_table->setCellWidget(r, 1, row.name);
    m_table->setCellWidget(r, 2, row.location);
    m_table->setCellWidget(r, 3, row.range);
    m_table->setCellWidget(r, 4, row.bearing);
    m_table->setCellWidget(r, 5, row.depth);
    m_table->setCellWidget(r, 6, row.statusCell);
    // The row has to be in m_rows before setUnitStatus runs, which looks it up there to style the
    // cells and the button.
    m_rows[static_cast<std::uint16_t>(unit)] = row;
    setUnitStatus(unit, status);
}

void ZephalNavUnitTable::applyTableLayout(int rows)
{
    int size = 0;
    if (m_device) {
        const auto& gui = m_device->guiConfig();
        size = gui.unitTableLarge;
        m_table->setColumnHidden(2, !gui.unitTableLocations);
        m_table->setColumnHidden(3, !gui.unitTableRanges);
        m_table->setColumnHidden(4, !gui.unitTableBearings);
        m_table->setColumnHidden(5, !gui.unitTableDepths);
    }
    // Any non-zero size takes the wide columns, while only size 1 also gets the taller rows and
    // larger fonts.
    const bool large = size != 0;
    const int rowHeight = size == 1 ? 42 : 30;
    m_table->setRowHeight(0, rowHeight);
    const int largeWidths[kColumns] = {40, 60, 110, 80, 80, 80, 70};
    const int smallWidths[kColumns] = {20, 40, 80, 50, 50, 50, 40};
    for (int c = 0; c < kColumns; ++c)
        m_table->setColumnWidth(c, large ? largeWidths[c] : smallWidths[c]);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            QWidget* cell = m_table->cellWidget(r, c);
            // Only labels and name edits match here. The status button sits inside a plain QWidget
            // cell, so the loop over m_rows further down sizes it.
            if (qobject_cast<QLabel*>(cell) || qobject_cast<QLineEdit*>(cell)) {
                QFont f = cell->font();
                f.setPixelSize(size == 1 ? 15 : 11);
                cell->setFont(f);
            }
        }
        if (r > 0)
            m_table->setRowHeight(r, rowHeight);
    }
    for (auto& [unit, row] : m_rows) {
        row.status->setFixedSize(size == 1 ? QSize(42, 34) : QSize(32, 24));
        QFont f = row.status->font();
        f.setPointSize(size == 1 ? 9 : 7);
        row.status->setFont(f);
    }
    int width = 2 * m_table->frameWidth() + m_layout->contentsMargins().left() + m_layout->contentsMargins().right();
    // Hidden columns add nothing. With all seven shown in the small widths the sum is 20 + 40 + 80
    // + 50 + 50 + 50 + 40 = 330, plus the frame and margins.
    for (int c = 0; c < kColumns; ++c)
        if (!m_table->isColumnHidden(c))
            width += m_table->columnWidth(c);
    // At most nine rows are shown, header included. Beyond that the table scrolls, and the width
    // grows by the scroll bar so that it does not cover the last column: 12 rows of 30 give a
    // height of 270 plus frame and margins.
    if (rows > 9) {
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        rows = 9;
    }
    const int height = rowHeight * rows + m_layout->contentsMargins().top() + 2 * m_table->frameWidth() +
                       m_layout->contentsMargins().bottom();
    setMinimumSize(0, 0);
    setMaximumSize(16777215, 16777215);
    setFixedSize(width, height);
    updateGeometry();
    emit sizeChanged(QSize(width, height));
}

QLabel* ZephalNavUnitTable::cellLabel(int unit, int column) const
{
    const auto found = m_rows.find(static_cast<std::uint16_t>(unit));
    if (found == m_rows.end())
        return nullptr;
    switch (column) {
    case 0: return found->second.shortName;
    case 2: return found->second.location;
    case 3: return found->second.range;
    case 4: return found->second.bearing;
    case 5: return found->second.depth;
    default: return nullptr;
    }
}

QLineEdit* ZephalNavUnitTable::nameEdit(int unit) const
{
    const auto found = m_rows.find(static_cast<std::uint16_t>(unit));
    return found == m_rows.end() ? nullptr : found->second.name;
}

QPushButton* ZephalNavUnitTable::statusButton(int unit) const
{
    const auto found = m_rows.find(static_cast<std::uint16_t>(unit));
    return found == m_rows.end() ? nullptr : found->second.status;
}

QTimer* ZephalNavUnitTable::lostPingTimer(int unit) const
{
    const auto found = m_lostTimers.find(static_cast<std::uint16_t>(unit));
    return found == m_lostTimers.end() ? nullptr : found->second.get();
}

std::uint32_t ZephalNavUnitTable::unitStatus(int unit) const
{
    const auto found = m_status.find(static_cast<std::uint16_t>(unit));
    return found == m_status.end() ? 0 : found->second;
}

// ---- Positions, ranges and bearings.

QString ZephalNavUnitTable::locationText(const Position& p) const
{
    // An exact zero pair means no position has been stored, the state a row starts in. A relative
    // position of exactly zero reads the same way.
    if (p.first == 0.0 && p.second == 0.0)
        return QStringLiteral("N/A");
    if (p.third != kRelativeMark) {
        switch (coordType()) {
        case app::coordOff:
        case app::coordLatLong: {
            QString lat, lon;
            const auto project = app::ProjectSettings::instance();
            app::formatLatLong(lat, lon, app::CLatLong(p.first, p.second, p.third),
                               project ? project->coordinates.latLongDisplay : app::decimalDegrees);
            return lat + '\n' + lon;
        }
        case app::coordUtm: {
            // The zone comes from the reference, not from the unit, so all units share one grid
            // even when some lie across a zone border.
            const CLatLong reference = positioning::toChartLatLong(m_reference);
            const CUTMEastingNorthing grid = latLongToUTM(CLatLong(p.first, p.second, p.third), ellipsoid(),
                                                          getUTMZone(reference, true));
            return twoDecimals(grid.easting) + '\n' + twoDecimals(grid.northing);
        }
        default:
            return QString();
        }
    }
    const QString suffix = tableImperial() ? QStringLiteral("ft") : QStringLiteral("m");
    // A relative position is stored as {y, x, mark}, in the order of latitude and longitude, so
    // second is shown as x and first as y.
    return QStringLiteral("x: %1%3\ny: %2%3").arg(twoDecimals(toShown(p.second)), twoDecimals(toShown(p.first)), suffix);
}

void ZephalNavUnitTable::updateRangeBearing(int unit, float x, float y)
{
    const auto found = m_rows.find(static_cast<std::uint16_t>(unit));
    if (found == m_rows.end())
        return;
    // x points right and y ahead, so atan2(x, y) is the angle clockwise from ahead. For x = 3 and
    // y = -4 the range is 5 and the bearing 143.13; north up with a heading of 270 makes it
    // 413.13, which wraps to 53.13.
    const float range = std::sqrt(x * x + y * y);
    float bearing = std::atan2(x, y) * 57.29578f;
    if (northUp())
        bearing += static_cast<float>(m_heading);
    // One step each way is enough for sums from -360 to 720; atan2 plus a heading of 0 to 360
    // stays within -180 to 540.
    if (bearing > 360.0f)
        bearing -= 360.0f;
    if (bearing < 0.0f)
        bearing += 360.0f;
    found->second.range->setText(twoDecimals(toShown(range)));
    found->second.bearing->setText(twoDecimals(bearing));
}

void ZephalNavUnitTable::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* m)
{
    // Failed replies, units above 16, unselected units and units without a row are dropped, and
    // the old values stay on the table. The range check comes before the lookup because unit
    // indexes m_selected.
    if (!m || !m->replyOk())
        return;
    const int unit = m->trackedUnit();
    if (unit > 16 || !m_selected[static_cast<std::size_t>(unit)] || !m_rows.count(static_cast<std::uint16_t>(unit)))
        return;
    Position p;
    if (m->hasGeographicPosition()) {
        p = {m->latitude(), m->longitude(), m->depth()};
    } else {
        app::CLatLong reference = m_reference;
        if (m_device && m_device->settings().isFixed)
            reference = m_device->settings().fixedPosition;
        if (reference.latitude() != 0.0 || reference.longitude() != 0.0) {
            double east = 0.0, north = 0.0;
            // Offsets are relative to the device's heading, so they are turned into east and north
            // before being added to the reference. With a heading of 180, an offset of 10 m ahead
            // puts the unit 10 m south.
            rotateOffset(m->offsetX(), m->offsetY(), -m_heading, east, north);
            const CLatLong moved =
                offsetLatLong(positioning::toChartLatLong(reference), east, north, ellipsoid());
            p = {moved.latitude, moved.longitude, m->depth()};
        } else {
            double x = m->offsetX(), y = m->offsetY();
            if (northUp())
                rotateOffset(m->offsetX(), m->offsetY(), -m_heading, x, y);
            // With no reference the offsets themselves are kept under kRelativeMark, turned to
            // north only if north up is on at this moment.
            p = {y, x, kRelativeMark};
        }
    }
    m_positions[static_cast<std::size_t>(unit)] = p;
    Row& row = m_rows[static_cast<std::uint16_t>(unit)];
    row.location->setText(locationText(p));
    row.depth->setText(twoDecimals(toShown(m->depth())));
    // updateRangeBearing adds the heading itself when north up, so it must get the unrotated
    // offsets; turned ones would count the heading twice.
    updateRangeBearing(unit, static_cast<float>(m->offsetX()), static_cast<float>(m->offsetY()));
}

void ZephalNavUnitTable::onProcessNavCompassRec(const VQF::CompassDataRecord* r)
{
    if (!r || !(r->statusFlags & 0x1))
        return;
    // The record may carry its offset already added in, and adding it again would skew the
    // bearings. Heading 80 with offset 5 becomes 85 only while offsetApplied is false.
    m_heading = r->offsetApplied ? r->heading : r->heading + r->headingOffset;
    recomputeRangesAndBearings();
}

void ZephalNavUnitTable::onProcessNavGPSRec(const VQF::GpsDataRecord* r)
{
    if (!r || (r->flags & 0x3) != 0x3)
        return;
    m_reference.set(r->latitudeDeg, r->longitudeDeg, r->heightM);
    recomputeRangesAndBearings();
}

void ZephalNavUnitTable::recomputeRangesAndBearings()
{
    // Runs on each accepted compass or GPS record, so range and bearing follow the device's own
    // movement between a unit's replies. Stored positions and location texts are not touched.
    const CLatLong reference = positioning::toChartLatLong(m_reference);
    if (!reference.isValid() || (reference.latitude == 0.0 && reference.longitude == 0.0))
        return;
    const CUTMZone zone = getUTMZone(reference, true);
    const CUTMEastingNorthing r = latLongToUTM(reference, ellipsoid(), zone);
    const float h = static_cast<float>(m_heading * kTableRadiansPerDegree);
    for (int unit = 0; unit < 17; ++unit) {
        const Position& p = m_positions[static_cast<std::size_t>(unit)];
        // A position kept as offsets (known before the reference) waits for the unit's next fix.
        if (!m_selected[static_cast<std::size_t>(unit)] || p.third == kRelativeMark || (p.first == 0.0 && p.second == 0.0))
            continue;
        // Unit and reference are projected in the same zone, the reference's; eastings from two
        // zones could not be subtracted.
        const CUTMEastingNorthing u = latLongToUTM(CLatLong(p.first, p.second, p.third), ellipsoid(), zone);
        const float dE = static_cast<float>(u.easting - r.easting);
        const float dN = static_cast<float>(u.northing - r.northing);
        // Turns grid east and north back into the device's own axes, the inverse of the turn in
        // onProcessNavDataMsg. Heading 90 and a unit 10 m east give x = 0 and y = 10, bearing 0;
        // with north up updateRangeBearing adds the 90 back.
        updateRangeBearing(unit, dE * std::cos(h) - dN * std::sin(h), dN * std::cos(h) + dE * std::sin(h));
    }
}

void ZephalNavUnitTable::refreshLocations()
{
    for (auto& [unit, row] : m_rows)
        row.location->setText(locationText(m_positions[unit]));
}

void ZephalNavUnitTable::onUnitSystemChanged()
{
    updateHeaderUnits();
    const bool feet = tableImperial();
    for (auto& [unit, row] : m_rows) {
        for (QLabel* label : {row.range, row.depth}) {
            // The new number is worked out from the shown text, not from stored metres: 10.00
            // becomes 32.81 on changing to feet. The cell must still be in the other system when
            // this runs, since a second pass would convert it again.
            const double shown = label->text().toDouble();
            const double converted = feet ? units::convertFromMetric(units::imperial, units::length, shown)
                                          : units::metricFromDisplay(units::imperial, units::length, shown);
            label->setText(twoDecimals(converted));
        }
    }
}

// ---- Status.

void ZephalNavUnitTable::setUnitStatus(int unit, std::uint32_t code)
{
    const auto id = static_cast<std::uint16_t>(unit);
    // Kept even for a unit without a row, so that updateUnitRows can start a later row with this
    // status.
    m_status[id] = code;
    // These codes count as heard from the unit and move its last ping time. PingLost and
    // DistressPingLost leave it alone, so the button can go on counting from the last real ping. A
    // replayed device is stamped with the replay's clock.
    if (code == PingOk || code == DistressCleared || code == DistressAcknowledged || code == DistressSignalled ||
        code == LowBattery)
        m_lastPing[id] = passive() ? m_replayTime : now();
    const auto found = m_rows.find(id);
    if (found != m_rows.end()) {
        updateStatusButton(unit);
        const QColor red(Qt::red);
        const QString background =
            code == DistressSignalled || code == DistressPingLost
                ? QStringLiteral("rgba(%1,%2,%3,%4);").arg(red.red()).arg(red.green()).arg(red.blue()).arg(red.alpha())
                : QStringLiteral("rgba(0, 0, 0, 15%);");
        const QColor sub = m_device ? m_device->guiConfig().subColours[static_cast<std::size_t>(unit)] : Qt::white;
        for (int c = 1; c < kColumns; ++c) {
            QWidget* cell = m_table->cellWidget(unit + 1, c);
            if (!cell || cell->objectName().isEmpty())
                continue;
            // A style sheet is replaced as a whole, so the name cell must have its text colour
            // written again along with the background.
            if (cell->objectName() == QLatin1String("QLineEdit"))
                app::setStyleSheetIfChanged(
                    cell, QStringLiteral("QLineEdit {color: %1;background-color: %2}").arg(sub.name(), background));
            else
                app::setStyleSheetIfChanged(cell,
                                            cell->objectName() + QStringLiteral("{background-color: %1}").arg(background));
        }
    }
    // Each status, good or bad, restarts the unit's countdown; the timer is made on first use and
    // carries the unit number for onStatusLostTimeout.
    auto& timer = m_lostTimers[id];
    if (!timer) {
        timer = std::make_shared<QTimer>();
        timer->setInterval(kLostPingMs);
        timer->setProperty("unit", unit);
        connect(timer.get(), &QTimer::timeout, this, &ZephalNavUnitTable::onStatusLostTimeout);
    }
    timer->start();
}

void ZephalNavUnitTable::updateStatusButton(int unit)
{
    const auto found = m_rows.find(static_cast<std::uint16_t>(unit));
    if (found == m_rows.end())
        return;
    QPushButton* button = found->second.status;
    QIcon icon;
    QString text;
    QString lastPing = tr("(no ping received)");
    QString elapsed;
    const auto ping = m_lastPing.find(static_cast<std::uint16_t>(unit));
    // A replayed ping is shown by date and time only: its age against the present clock would mean
    // nothing, so elapsed stays empty.
    if (passive()) {
        if (ping != m_lastPing.end() && ping->second.isValid())
            lastPing = ping->second.toString(Qt::TextDate);
    } else if (ping != m_lastPing.end() && ping->second.isValid()) {
        // 3,725,000 ms gives 1 hour, 2 minutes and 5 seconds: the tip says 01:02:05 ago and the
        // button shows 01h over 02m. Under an hour the button shows minutes and seconds. Hours
        // stop at 99 to keep two digits.
        const qint64 ms = ping->second.msecsTo(now());
        const qint64 seconds = (ms / 1000) % 60, minutes = (ms / 60000) % 60;
        const qint64 hours = std::min<qint64>(ms / 3600000, 99);
        lastPing = ping->second.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" (") + twoDigits(hours) + ':' +
                   twoDigits(minutes) + ':' + twoDigits(seconds) + QStringLiteral(" ago)");
        elapsed = hours < 1 ? twoDigits(minutes) + QStringLiteral("m\n") + twoDigits(seconds) + 's'
                            : twoDigits(hours) + QStringLiteral("h\n") + twoDigits(minutes) + QStringLiteral("m\n");
    }
    QColor colour = Qt::white;
    QString tip;
    // m_blink alternates each second: an unacknowledged distress flashes red and white, and one
    // with its ping lost red and orange. An acknowledged distress stays steady red, so flashing
    // red and white means it still waits for a click.
    switch (unitStatus(unit)) {
    case NoStatus: tip = tr("No Status"); break;
    case PingOk: colour = kGreen, tip = tr("Ping OK"); break;
    case DistressCleared: colour = m_blink ? kGreen : QColor(Qt::white), tip = tr("Distress Cleared"); break;
    case DistressAcknowledged: colour = kRed, tip = tr("Distress Signalled (and acknowledged)"); break;
    case DistressSignalled:
        colour = m_blink ? kRed : QColor(Qt::white), tip = tr("Distress Signalled (click to acknowledge)");
        break;
    case PingLost:
        colour = kOrange, tip = tr("WARNING: Ping Lost at ") + lastPing;
        text = elapsed;
        break;
    case LowBattery:
        colour = kOrange, tip = tr("WARNING: Low Battery");
        if (m_blink)
            icon = m_lowBatteryIcon;
        break;
    case DistressPingLost:
        colour = m_blink ? kRed : kOrange, tip = tr("Distress Signalled, Ping Lost at ") + lastPing;
        text = elapsed;
        break;
    default:
        // A status nothing defines: shown as unknown, never as a good one.
        tip = tr("Unknown Status %1").arg(unitStatus(unit));
        colour = kOrange;
        break;
    }
    // Each status and each blink comes here for every unit: only what changed is set.
    app::setIconIfChanged(button, icon);
    button->setText(text);   // a button keeps the text it shows without redoing anything
    app::setToolTipIfChanged(button, tip);
    // Two digits per channel are needed: kGreen (0, 143, 0) gives #008f00, while unpadded it would
    // give #08f0, which is not the same colour.
    app::setStyleSheetIfChanged(button, QStringLiteral("background-color: #%1%2%3")
                                            .arg(colour.red(), 2, 16, QLatin1Char('0'))
                                            .arg(colour.green(), 2, 16, QLatin1Char('0'))
                                            .arg(colour.blue(), 2, 16, QLatin1Char('0')));
    // Shows an open tip again so its text and colour keep up with status and blink. QToolTip's
    // palette is shared by the whole application, so eventFilter puts it back when the mouse
    // leaves.
    if (button->underMouse()) {
        QPalette palette = QToolTip::palette();
        palette.setBrush(QPalette::ToolTipBase, QBrush(colour));
        QToolTip::setPalette(palette);
        QToolTip::showText(QCursor::pos(), tip, button);
    }
}

void ZephalNavUnitTable::onStatusLostTimeout()
{
    if (passive())
        return;
    auto* timer = qobject_cast<QTimer*>(sender());
    if (!timer)
        return;
    const int unit = timer->property("unit").toInt();
    const std::uint32_t status = unitStatus(unit);
    // Only these two states turn into PingLost. A distress or low battery warning stays as it is,
    // so silence cannot hide it.
    if (status == PingOk || status == DistressCleared)
        setUnitStatus(unit, PingLost);
}

void ZephalNavUnitTable::onInformedNavTMO()
{
    // Losing the hub loses the pings, not a diver's distress: a distressed
    // unit stays red (and acknowledgeable) as distress with the ping lost.
    for (std::uint16_t unit = 0; unit < 17; ++unit) {
        const std::uint32_t status = unitStatus(unit);
        const bool distressed = status == DistressAcknowledged || status == DistressSignalled || status == DistressPingLost;
        // Written straight to m_status for all 17 units, with a row or not: last ping times and
        // countdowns stay untouched, and the buttons follow at the next tick of onStatusTimer,
        // within about a second.
        m_status[unit] = distressed ? DistressPingLost : PingLost;
    }
}

void ZephalNavUnitTable::onProcessNavDiverRec(positioning::USBLDiverStatusRec record)
{
    // Taken offline too: a diver's distress is shown whatever the hub is doing.
    setUnitStatus(record.trackedUnit(), record.status());
}

void ZephalNavUnitTable::onStatusTimer()
{
    m_blink = !m_blink;
    for (auto& [unit, row] : m_rows)
        updateStatusButton(unit);
}

void ZephalNavUnitTable::onStatusButtonPressed()
{
    if (passive() || !m_device)
        return;
    for (int r = 1; r < kRows; ++r) {
        const int unit = unitOfRow(r);
        if (unit < 0)
            continue;
        const auto found = m_rows.find(static_cast<std::uint16_t>(unit));
        // The pressed button is found by comparing sender() with each row's button. Only the
        // acknowledgement is sent from here; this slot does not change the shown status itself.
        if (found != m_rows.end() && found->second.status == sender()) {
            m_device->onSetDiverAlarmAck(static_cast<uchar>(unit));
            return;
        }
    }
}

int ZephalNavUnitTable::unitOfRow(int row) const
{
    auto* edit = qobject_cast<QLineEdit*>(m_table->cellWidget(row, 1));
    if (!edit)
        return -1;
    bool ok = false;
    // The short name is read as one leading character followed by the unit number, so a 7 after
    // that character gives unit 7. Anything else, or a row without a name edit such as the header,
    // gives -1.
    const int unit = edit->placeholderText().mid(1).toShort(&ok);
    return ok ? unit : -1;
}

void ZephalNavUnitTable::onUnitNameEdited()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit || !m_device)
        return;
    QString name = edit->text();
    if (name.isEmpty()) {
        // An emptied name falls back to the short name, so an empty one is never sent. The blocker
        // keeps setText from sending the edit's own change signals.
        const QSignalBlocker block(edit);
        edit->setText(edit->placeholderText());
        name = edit->placeholderText();
    }
    edit->setCursorPosition(0);
    edit->clearFocus();
    bool ok = false;
    const int unit = edit->placeholderText().mid(1).toShort(&ok);
    if (ok)
        m_device->onSetSubName(static_cast<uint>(unit), name.toStdString());
}

void ZephalNavUnitTable::onSetUnitSubColour(int unit, QColor colour)
{
    if (QLineEdit* edit = nameEdit(unit))
        edit->setStyleSheet(QStringLiteral("QLineEdit {color: %1}").arg(colour.name()));
}

void ZephalNavUnitTable::onSetUnitSubName(int unit, std::string name)
{
    QLineEdit* edit = nameEdit(unit);
    if (edit && edit->text() != QString::fromStdString(name))
        edit->setText(QString::fromStdString(name));
}

void ZephalNavUnitTable::onReplayStop(bool stop)
{
    if (stop)
        m_replayTime = QDateTime();
}

bool ZephalNavUnitTable::eventFilter(QObject* watched, QEvent* event)
{
    // Undoes the palette updateStatusButton set for the whole application, so other tooltips do
    // not keep the status colour.
    if (event->type() == QEvent::Leave && qobject_cast<QPushButton*>(watched)) {
        QToolTip::hideText();
        QToolTip::setPalette(QPalette());
    }
    return ViewWidget::eventFilter(watched, event);
}

// ---- The configuration dialog.

void ZephalNavUnitTable::onTableDblClicked(int row, int)
{
    if (row == 0)
        openConfiguration();
}

void ZephalNavUnitTable::openConfiguration()
{
    if (m_dialog) {
        m_dialog->activateWindow();
        return;
    }
    // Made without a parent, so the dialog is a window of its own. It deletes itself on close, and
    // the main window's closing and this view's destructor close it too.
    m_dialog = new UnitTableConfiguration(m_device, nullptr);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QObject::destroyed, this, &ZephalNavUnitTable::onTableConfigurationDestroyed);
    // Walks up to the nearest main window that declares a closing() signal. Looking the signal up
    // by name avoids needing the window's class, and a window without it is passed over.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->inherits("QMainWindow") && w->metaObject()->indexOfSignal("closing()") >= 0) {
            connect(w, SIGNAL(closing()), this, SLOT(onMainWindowClosing()));
            break;
        }
    const QPoint mapped = mapToGlobal(QPoint(0, 0));
    // The dialog's corner goes to the view's centre unless it would run off the screen. With the
    // view at x = 1500 and 300 wide, a 400 wide dialog would reach 2050; past a right edge of 1919
    // it moves to 1500 - 200 = 1300. Height works the same way.
    QPoint anchor = mapped + QPoint(width() / 2, height() / 2);
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    if (anchor.x() + m_dialog->width() > available.right())
        anchor.setX(mapped.x() - m_dialog->width() / 2);
    if (anchor.y() + m_dialog->height() > available.bottom())
        anchor.setY(mapped.y() - m_dialog->height() / 2);
    m_dialog->move(anchor);
    m_dialog->show();
}

void ZephalNavUnitTable::onMainWindowClosing()
{
    if (!m_dialog)
        return;
    // close() deletes the dialog later, through WA_DeleteOnClose. Cutting the destroyed link first
    // keeps that late signal from reaching the view after m_dialog has been cleared.
    disconnect(m_dialog, &QObject::destroyed, this, &ZephalNavUnitTable::onTableConfigurationDestroyed);
    m_dialog->close();
    m_dialog = nullptr;
}

void registerZephalNavUnitTable()
{
    // Registered under the same kLayoutType string that saveSettings writes as the type, so the
    // two must stay equal; changing the string would leave layouts saved earlier with a type not
    // registered here.
    gui::registerViewWidget(QString::fromLatin1(ZephalNavUnitTable::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new ZephalNavUnitTable(parent); });
}

} // namespace views
