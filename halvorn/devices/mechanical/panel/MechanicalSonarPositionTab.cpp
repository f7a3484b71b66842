/*
 * Keeps a sonar's position settings and the controls of one form page in step. The device's
 * settings are the shared store: an edit is parsed and checked, goes to the device through a
 * setter, and the other notation of the same position is then redrawn from the store, so
 * latitude/longitude and easting/northing describe one place. The constructor only connects
 * signals; refresh() loads the stored values into the controls. Code that fills a control blocks
 * its signals wherever the change would otherwise come back as a user edit and overwrite the
 * setting. Two geo-reference markers can also yield a position, which is stored only when the
 * calculation succeeds.
 */
#include "devices/mechanical/panel/MechanicalSonarPositionTab.h"

#include "devices/mechanical/panel/MarkersFix.h"
#include "devices/mechanical/panel/PositionTexts.h"

#include "devices/chart/views/markers/MarkersPanels.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/scan/ScanTiming.h"
#include "widgets/dialogs/LatLongValidator.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "charts/records/ChartMarker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace devset {

namespace {

// In metres, whatever unit is displayed, and applied to both signs: an offset stays within -500 to
// 500.
constexpr double kOffsetLimit = 500.0;
constexpr int kMessageMs = 3500;

// Longitude is half open, so the meridian at 180 degrees has a single spelling, -180. NaN fails
// the comparisons and therefore counts as out of range.
bool inRange(double latitude, double longitude)
{
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude < 180.0;
}

::CLatLong chartPosition(const app::CLatLong& p) { return ::CLatLong(p.latitude(), p.longitude(), p.altitude()); }

// Non-empty, only digits, '.' and '-', and a number that reads.
bool readNumber(const QString& text, double& value)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// Takes metres and gives text in the display unit with six significant digits and no trailing
// zeros: a converted value of 1640.4199 reads "1640.42", and 2.5 stays "2.5".
QString lengthText(double metres, units::UnitSystem system)
{
    return QString::number(units::convertFromMetric(system, units::length, metres), 'g', 6);
}

// Substrings looked for in a device's display name to decide that it can supply heading.
// selectStoredHeadingSource spells the same words in its prefixes, so a change here has to be made
// there too.
const char* const kHeadingKinds[] = {"Compass", "KA200/500 + AHRS"};

} // namespace

// findChild gives null when neither name nor type matches, and callers use the result directly.
// The page must therefore be fully built before this object is constructed, and the names used
// here must stay equal to the object names in the form.
template <typename T>
T* MechanicalSonarPositionTab::find(const char* name) const
{
    return m_page->findChild<T*>(QString::fromLatin1(name));
}

// The page becomes the QObject parent and so deletes this object with itself, while the device is
// held by shared pointer and stays alive as long as the tab does.
MechanicalSonarPositionTab::MechanicalSonarPositionTab(QWidget* page, std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : QObject(page), m_page(page), m_device(std::move(device))
{
    m_heading = find<QComboBox>("comboBox_UseHeading");
    m_gps = find<QComboBox>("comboBox_UseGPS");
    m_messageTimer.setSingleShot(true);
    connect(&m_messageTimer, &QTimer::timeout, this, &MechanicalSonarPositionTab::onMarkersMsgTimeout);
    bindFixedPosition();
    bindMarkers();
    bindSources();
    bindOffsets();
    connect(find<QComboBox>("comboBox_PlatformType"), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                // The setting has to be stored first, because applyPlatformTypeVisibility reads
                // the platform type from the device and not from the combo box.
                m_device->onSetPositionReference(index);
                applyPlatformTypeVisibility();
                m_page->update();
            });
    // Without a project there is nothing to listen to; coordType(), latLongForm() and ellipsoid()
    // then fall back to fixed defaults.
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &MechanicalSonarPositionTab::onLatLongDisplayChanged);
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
                &MechanicalSonarPositionTab::onCoordTypeChanged);
    }
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &MechanicalSonarPositionTab::onSetUnitSystem);
    connect(m_device.get(), &gui::DeviceBase::deviceLabelChanged, this,
            &MechanicalSonarPositionTab::onDeviceLabelChanged);
}

// This and the next two accessors read the project at each call instead of caching, so a changed
// project setting takes effect at the next redraw. With no project they give latitude/longitude,
// decimal degrees and WGS84.
int MechanicalSonarPositionTab::coordType() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.coordType) : int(app::coordLatLong);
}

int MechanicalSonarPositionTab::latLongForm() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.latLongDisplay) : int(app::decimalDegrees);
}

int MechanicalSonarPositionTab::ellipsoid() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.ellipsoid) : int(app::CEllipsoid::WGS84);
}

units::UnitSystem MechanicalSonarPositionTab::unitSystem() const { return gui::AppUnits::instance()->system(); }

// A fixed position never set reads as 0 in each part, as the fields start.
double MechanicalSonarPositionTab::fixedLatitude() const
{
    const double v = m_device->settings().fixedPosition.latitude();
    return v >= -90.0 && v <= 90.0 ? v : 0.0;
}

// The upper bound is exclusive, as in inRange, so a stored 180 reads as 0 while -180 is kept.
double MechanicalSonarPositionTab::fixedLongitude() const
{
    const double v = m_device->settings().fixedPosition.longitude();
    return v >= -180.0 && v < 180.0 ? v : 0.0;
}

// ---- platform type -------------------------------------------------------

void MechanicalSonarPositionTab::showGroupsForMobilePlatform()
{
    if (m_device->settings().positionReference != DeviceMechanicalSonarSettings::eMobile)
        return;
    const int type = coordType();
    auto* fixed = find<QGroupBox>("groupBox_FixedCoords");
    auto* fixedGrid = find<QGroupBox>("groupBox_FixedCoords_EN");
    fixed->setVisible(type != app::coordUtm);
    fixed->setEnabled(type == app::coordLatLong);
    fixedGrid->setVisible(type != app::coordLatLong);
    fixedGrid->setEnabled(type == app::coordUtm);
    find<QGroupBox>("groupBox_Markers")->hide();
    find<QGroupBox>("groupBox_Markers_EN")->hide();
}

// Derives the state of the groups from two inputs, the stored platform type and the project's
// coordinate type, so it has to run after a change to either one.
void MechanicalSonarPositionTab::applyPlatformTypeVisibility()
{
    const int type = coordType();
    auto* fixed = find<QGroupBox>("groupBox_FixedCoords");
    auto* fixedGrid = find<QGroupBox>("groupBox_FixedCoords_EN");
    auto* markers = find<QGroupBox>("groupBox_Markers");
    auto* markersGrid = find<QGroupBox>("groupBox_Markers_EN");
    // Only enabling is decided here. Whether the transponder controls are visible depends on the
    // chosen GPS source and is set in gpsChosen and selectStoredGpsSource, so the user can operate
    // them only when both conditions hold.
    const auto transponder = [this](bool enabled) {
        find<QLabel>("label_Transponder")->setEnabled(enabled);
        find<QComboBox>("comboBox_UseModem")->setEnabled(enabled);
    };
    // Latitude/longitude shows and enables the first group and hides the grid group; UTM does the
    // reverse. With any other coordinate type both groups are visible and neither is enabled.
    const auto byCoordType = [type](QGroupBox* latLong, QGroupBox* grid) {
        latLong->setVisible(type != app::coordUtm);
        latLong->setEnabled(type == app::coordLatLong);
        grid->setVisible(type != app::coordLatLong);
        grid->setEnabled(type == app::coordUtm);
    };
    switch (m_device->settings().positionReference) {
    case DeviceMechanicalSonarSettings::eMobile:
        // A mobile platform leaves visibility as it was and only disables the groups. Going back
        // to fixed or markers runs byCoordType, which enables the right group again.
        for (QGroupBox* box : {fixed, fixedGrid, markers, markersGrid})
            box->setEnabled(false);
        transponder(true);
        break;
    case DeviceMechanicalSonarSettings::eFixed:
        byCoordType(fixed, fixedGrid);
        markers->hide();
        markersGrid->hide();
        transponder(false);
        break;
    case DeviceMechanicalSonarSettings::eMarkers:
        fixed->hide();
        fixedGrid->hide();
        byCoordType(markers, markersGrid);
        transponder(false);
        break;
    }
    // Hiding or showing groups changes the space the page needs, so the enclosing window is told
    // to work out its layout again.
    if (QWidget* panel = m_page->window())
        panel->updateGeometry();
    m_page->update();
}

void MechanicalSonarPositionTab::onCoordTypeChanged() { applyPlatformTypeVisibility(); }

// ---- fixed position ------------------------------------------------------

void MechanicalSonarPositionTab::bindFixedPosition()
{
    auto* lat = find<QLineEdit>("lineEdit_Lat");
    auto* lon = find<QLineEdit>("lineEdit_Lon");
    // Each validator is a child of its field and is deleted with it. Qt holds back editingFinished
    // until the validator accepts the text, so the validators also limit what reaches
    // fixedCoordinateEdited.
    lat->setValidator(new LatLongValidator(90, lat));
    lon->setValidator(new LatLongValidator(180, lon));
    connect(lat, &QLineEdit::editingFinished, this, [this, lat] { fixedCoordinateEdited(lat, true); });
    connect(lon, &QLineEdit::editingFinished, this, [this, lon] { fixedCoordinateEdited(lon, false); });
    connect(find<QComboBox>("comboBox_NS"), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { fixedSignChosen(i, true); });
    connect(find<QComboBox>("comboBox_EW"), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { fixedSignChosen(i, false); });
    for (const char* name : {"doubleSpinBox_Easting", "doubleSpinBox_Northing"})
        connect(find<QDoubleSpinBox>(name), qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this] { fixedGridEdited(); });
    auto* zone = find<QLineEdit>("lineEdit_MGRSZone");
    // The zone is part of the grid position: a valid new zone moves the stored position even
    // though easting and northing keep their numbers. Any other text is replaced by the zone
    // computed from the stored position, and nothing is stored.
    connect(zone, &QLineEdit::editingFinished, this, [this, zone] {
        if (isUtmZoneDesignator(zone->text())) {
            fixedGridEdited();
            return;
        }
        const QSignalBlocker block(zone);
        const CUTMZone own = getUTMZone(chartPosition(m_device->settings().fixedPosition), true);
        zone->setText(QString::fromStdString(own.toString()));
    });
    for (const char* name : {"pushButton_SetFixedCoord", "pushButton_SetFixedCoord_EN"})
        connect(find<QPushButton>(name), &QPushButton::clicked, this, [this] { showMarkerSelection(); });
}

// The panel is created at the first request and reused afterwards, so its signal is connected once
// per panel. As a child of the page it may lie beneath sibling widgets, hence raise().
void MechanicalSonarPositionTab::showMarkerSelection()
{
    if (!m_markerSelection) {
        m_markerSelection = new views::MarkerSelectionPanel(m_page);
        connect(m_markerSelection.data(), &views::MarkerSelectionPanel::markerSelected, this,
                &MechanicalSonarPositionTab::onFixedPlatformMarkerSelected);
    }
    m_markerSelection->show();
    m_markerSelection->raise();
}

views::MarkerSelectionPanel* MechanicalSonarPositionTab::markerSelection() const { return m_markerSelection.data(); }

void MechanicalSonarPositionTab::hideMarkerSelection()
{
    if (m_markerSelection)
        m_markerSelection->hide();
}

// Takes over the marker's height along with its latitude and longitude, then redraws both
// notations, since neither was the source of this change. A null marker leaves the stored position
// alone.
void MechanicalSonarPositionTab::onFixedPlatformMarkerSelected(std::shared_ptr<ChartMarker> marker)
{
    if (!marker)
        return;
    const CLatLong at = marker->getPosition();
    m_device->onSetFixedPosition(app::CLatLong(at.latitude, at.longitude, at.height));
    onLatLongDisplayChanged();
    showFixedEastingNorthing();
}

// Redraws the latitude/longitude texts on the page from the device: the fixed position, both
// markers and the marker result. It also serves as the general redraw after the fixed position
// changes, not only when the display form does.
void MechanicalSonarPositionTab::onLatLongDisplayChanged()
{
    const int form = latLongForm();
    const double lat = fixedLatitude();
    const double lon = fixedLongitude();
    QString latText;
    QString lonText;
    app::formatAngle(latText, std::fabs(lat), form);
    app::formatAngle(lonText, std::fabs(lon), form);
    auto* latField = find<QLineEdit>("lineEdit_Lat");
    auto* lonField = find<QLineEdit>("lineEdit_Lon");
    auto* ns = find<QComboBox>("comboBox_NS");
    auto* ew = find<QComboBox>("comboBox_EW");
    // Without the blockers on the two combo boxes, setting the hemisphere would call
    // fixedSignChosen and store a value while the page is only being drawn.
    const QSignalBlocker b1(latField), b2(lonField), b3(ns), b4(ew);
    latField->setText(latText);
    lonField->setText(lonText);
    // The size goes into the field and the sign into the combo box: -33.5 shows as 33.5 with index
    // 1, and zero takes index 0.
    ns->setCurrentIndex(lat < 0.0 ? 1 : 0);
    ew->setCurrentIndex(lon < 0.0 ? 1 : 0);
    for (std::size_t m = 0; m < 2; ++m)
        showMarkerLatLong(m);
    showMarkersResult();
}

// The field shows the size of the angle; the N/S or E/W choice beside it
// gives the sign, so a value typed while "S" is shown stays south.
void MechanicalSonarPositionTab::fixedCoordinateEdited(QLineEdit* field, bool latitude)
{
    const double stored = latitude ? fixedLatitude() : fixedLongitude();
    // The field shows the stored angle rounded to the display form: a field
    // left as shown keeps the stored position and its hemisphere.
    if (field->displayText() == angleText(std::fabs(stored), latLongForm()))
        return;
    double v = 0.0;
    // A negative number is refused because the sign belongs to the combo box; accepting it would
    // give the hemisphere two sources.
    if (!parseLatLongString(v, field->displayText()) || v < 0.0) {
        const QSignalBlocker block(field);
        field->setText(angleText(stored, latLongForm()));
        return;
    }
    // The same angle written another way, for example with extra zeros, is no change and must not
    // trigger a store.
    if (v == std::fabs(stored))
        return;
    // Index 1 is the negative hemisphere: 33.5 typed beside it is stored as -33.5.
    const bool negative = find<QComboBox>(latitude ? "comboBox_NS" : "comboBox_EW")->currentIndex() == 1;
    if (latitude)
        m_device->onSetFixedLatitude(negative ? -v : v);
    else
        m_device->onSetFixedLongitude(negative ? -v : v);
    showFixedEastingNorthing();
    // Rewrites the typed text in the project's display form and sets the hemisphere from the value
    // now stored.
    onLatLongDisplayChanged();
}

// Keeps the size and replaces the sign: with -33.5 stored, index 0 stores 33.5 and index 1 stores
// -33.5 again. Any other index, such as -1 for no selection, keeps the stored value. The angle
// fields need no redraw because they show only the size.
void MechanicalSonarPositionTab::fixedSignChosen(int index, bool latitude)
{
    const double size = std::fabs(latitude ? fixedLatitude() : fixedLongitude());
    double value = latitude ? fixedLatitude() : fixedLongitude();
    if (index == 0)
        value = size;
    else if (index == 1)
        value = -size;
    if (latitude)
        m_device->onSetFixedLatitude(value);
    else
        m_device->onSetFixedLongitude(value);
    showFixedEastingNorthing();
}

// Easting, northing and zone are read together, as none of them fixes a place alone. If they give
// no position, the stored one stays. The grid carries no height, so the stored altitude is passed
// on. Only the latitude/longitude side is redrawn, which leaves the grid fields as the user typed
// them.
void MechanicalSonarPositionTab::fixedGridEdited()
{
    const auto p = gui::positionOfGrid(find<QDoubleSpinBox>("doubleSpinBox_Easting")->value(),
                                  find<QDoubleSpinBox>("doubleSpinBox_Northing")->value(),
                                  find<QLineEdit>("lineEdit_MGRSZone")->text(), ellipsoid());
    if (!p)
        return;
    m_device->onSetFixedPosition(app::CLatLong(p->first, p->second, m_device->settings().fixedPosition.altitude()));
    onLatLongDisplayChanged();
}

void MechanicalSonarPositionTab::showFixedEastingNorthing()
{
    const gui::GridPosition grid = gui::gridOfPosition(fixedLatitude(), fixedLongitude(), ellipsoid());
    auto* easting = find<QDoubleSpinBox>("doubleSpinBox_Easting");
    auto* northing = find<QDoubleSpinBox>("doubleSpinBox_Northing");
    auto* zoneField = find<QLineEdit>("lineEdit_MGRSZone");
    // The blockers keep the three fields consistent. Otherwise setting the easting would at once
    // call fixedGridEdited and store the new easting combined with the old northing and zone.
    const QSignalBlocker b1(easting), b2(northing), b3(zoneField);
    // A position without a valid grid leaves the two numbers as they were; the zone text is
    // written either way.
    if (grid.valid) {
        easting->setValue(grid.easting);
        northing->setValue(grid.northing);
    }
    zoneField->setText(grid.zone);
}

// ---- geo-reference markers -----------------------------------------------

void MechanicalSonarPositionTab::bindMarkers()
{
    const struct {
        const char* name;
        std::size_t marker;
        bool latitude;
    } fields[] = {{"lineEdit_MarkerA_Latitude", 0, true},
                  {"lineEdit_MarkerA_Longitude", 0, false},
                  {"lineEdit_MarkerB_Latitude", 1, true},
                  {"lineEdit_MarkerB_Longitude", 1, false}};
    for (const auto& f : fields) {
        auto* field = find<QLineEdit>(f.name);
        field->setValidator(new LatLongValidator(f.latitude ? 90 : 180, field));
        const std::size_t marker = f.marker;
        const bool latitude = f.latitude;
        // The modified flag is set by typing and cleared by setText, so merely tabbing through a
        // field that was filled from the device stores nothing.
        connect(field, &QLineEdit::editingFinished, this, [this, field, marker, latitude] {
            if (field->isModified())
                markerCoordinateEdited(field, marker, latitude);
        });
        // Return stores the coordinate and recalculates in one step. Qt emits returnPressed before
        // editingFinished, so clearing the flag at the end makes the second signal do nothing;
        // otherwise it would store the marker again and re-enable the update buttons that a
        // successful calculation has just disabled.
        connect(field, &QLineEdit::returnPressed, this, [this, field, marker, latitude] {
            if (!field->isModified())
                return;
            markerCoordinateEdited(field, marker, latitude);
            updateFromMarkers();
            field->setModified(false);
        });
    }
    const struct {
        const char* name;
        std::size_t marker;
    } grids[] = {{"doubleSpinBox_MarkerA_Easting", 0},
                 {"doubleSpinBox_MarkerA_Northing", 0},
                 {"doubleSpinBox_MarkerB_Easting", 1},
                 {"doubleSpinBox_MarkerB_Northing", 1}};
    for (const auto& g : grids) {
        auto* box = find<QDoubleSpinBox>(g.name);
        // Holds valueChanged back until the entry is finished, so the half-typed numbers on the
        // way to a full easting are not stored as marker positions.
        box->setKeyboardTracking(false);
        const std::size_t marker = g.marker;
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this, marker] { markerGridEdited(marker); });
    }
    auto* zone = find<QLineEdit>("lineEdit_MGRSZone_Markers");
    connect(zone, &QLineEdit::editingFinished, this, [this, zone] {
        if (zone->isModified())
            markersZoneEdited();
    });
    // Same order as for the coordinate fields: store, calculate, then clear the flag so that the
    // following editingFinished is ignored.
    connect(zone, &QLineEdit::returnPressed, this, [this, zone] {
        if (!zone->isModified())
            return;
        markersZoneEdited();
        updateFromMarkers();
        zone->setModified(false);
    });
    for (const char* name : {"pushButton_UpdateFixedPosition", "pushButton_UpdateFixedPosition_EN"})
        connect(find<QPushButton>(name), &QPushButton::clicked, this, &MechanicalSonarPositionTab::updateFromMarkers);
}

// Replaces one part of the marker's position and carries the other part and the altitude over from
// the stored one. Unlike the fixed position, a marker has no hemisphere choice, so the sign is
// typed: -33.5 is stored as it stands. Text that does not parse is replaced by the stored values.
void MechanicalSonarPositionTab::markerCoordinateEdited(QLineEdit* field, std::size_t marker, bool latitude)
{
    const app::CLatLong stored = m_device->geoRefMarkers().at(marker).position;
    double v = 0.0;
    if (!parseLatLongString(v, field->displayText())) {
        const QSignalBlocker block(field);
        showMarkerLatLong(marker);
        return;
    }
    m_device->setGeoRefMarkerPosition(marker, latitude ? app::CLatLong(v, stored.longitude(), stored.altitude())
                                                       : app::CLatLong(stored.latitude(), v, stored.altitude()));
    showMarkerEastingNorthing(marker);
}

// Works out one marker from its own easting and northing and the zone field that both markers
// share. An invalid zone, a grid value the zone does not accept or a result outside the
// latitude/longitude range leaves the stored marker untouched.
void MechanicalSonarPositionTab::markerGridEdited(std::size_t marker)
{
    // Upper-casing lets a zone be typed in small letters, so "31u" is read as "31U".
    const CUTMZone zone(find<QLineEdit>("lineEdit_MGRSZone_Markers")->text().toUpper().toStdString(), false);
    const char* easting = marker == 0 ? "doubleSpinBox_MarkerA_Easting" : "doubleSpinBox_MarkerB_Easting";
    const char* northing = marker == 0 ? "doubleSpinBox_MarkerA_Northing" : "doubleSpinBox_MarkerB_Northing";
    CUTMEastingNorthing grid;
    if (!zone.isValid() ||
        !grid.setEastingNorthingZone(find<QDoubleSpinBox>(easting)->value(), find<QDoubleSpinBox>(northing)->value(), zone))
        return;
    const ::CLatLong p = utmToLatLong(grid, ellipsoid());
    if (!inRange(p.latitude, p.longitude))
        return;
    m_device->setGeoRefMarkerPosition(marker, app::CLatLong(p.latitude, p.longitude, 0.0));
    showMarkerLatLong(marker);
    // A moved marker makes the last calculated position out of date, so the update buttons become
    // available again.
    enableUpdate(true);
}

void MechanicalSonarPositionTab::markersZoneEdited()
{
    auto* zone = find<QLineEdit>("lineEdit_MGRSZone_Markers");
    if (isUtmZoneDesignator(zone->text())) {
        // Both markers are read in the shared zone, so a new zone moves both. Unusable text is
        // instead replaced by the zone of the first marker's stored position.
        markerGridEdited(0);
        markerGridEdited(1);
        return;
    }
    const QSignalBlocker block(zone);
    const CUTMZone own = getUTMZone(chartPosition(m_device->geoRefMarkers().at(0).position), true);
    zone->setText(QString::fromStdString(own.toString()));
}

// Writes signed angles, because there is no separate hemisphere control here. Latitude and
// longitude are judged separately, so one part can show its value while the other shows 0. setText
// also clears the modified flag, so the editingFinished handlers ignore the fields until the user
// types again.
void MechanicalSonarPositionTab::showMarkerLatLong(std::size_t marker)
{
    const app::CLatLong p = m_device->geoRefMarkers().at(marker).position;
    auto* lat = find<QLineEdit>(marker == 0 ? "lineEdit_MarkerA_Latitude" : "lineEdit_MarkerB_Latitude");
    auto* lon = find<QLineEdit>(marker == 0 ? "lineEdit_MarkerA_Longitude" : "lineEdit_MarkerB_Longitude");
    const QSignalBlocker b1(lat), b2(lon);
    // A part never set shows 0, as the fields start.
    const int form = latLongForm();
    const bool latSet = p.latitude() >= -90.0 && p.latitude() <= 90.0;
    const bool lonSet = p.longitude() >= -180.0 && p.longitude() < 180.0;
    lat->setText(latSet ? angleText(p.latitude(), form) : QStringLiteral("0"));
    lon->setText(lonSet ? angleText(p.longitude(), form) : QStringLiteral("0"));
}

void MechanicalSonarPositionTab::showMarkerEastingNorthing(std::size_t marker)
{
    const app::CLatLong p = m_device->geoRefMarkers().at(marker).position;
    auto* zoneField = find<QLineEdit>("lineEdit_MGRSZone_Markers");
    if (inRange(p.latitude(), p.longitude())) {
        const ::CLatLong position = chartPosition(p);
        CUTMZone zone = getUTMZone(position, true);
        // There is one zone field for two markers, so the second is projected into the zone shown
        // for the first. Take latitude 50 with the first marker at longitude 5.9 in zone 31 and
        // the second at 6.1, which by itself lies in zone 32: its easting is still given in zone
        // 31, and the two pairs of numbers can be compared.
        if (marker == 1 && isUtmZoneDesignator(zoneField->text()))
            zone = CUTMZone(zoneField->text().toUpper().toStdString(), false);
        const CUTMEastingNorthing grid = latLongToUTM(position, ellipsoid(), zone);
        auto* easting = find<QDoubleSpinBox>(marker == 0 ? "doubleSpinBox_MarkerA_Easting" : "doubleSpinBox_MarkerB_Easting");
        auto* northing =
            find<QDoubleSpinBox>(marker == 0 ? "doubleSpinBox_MarkerA_Northing" : "doubleSpinBox_MarkerB_Northing");
        const QSignalBlocker b1(easting), b2(northing), b3(zoneField);
        if (grid.isValid()) {
            easting->setValue(grid.easting);
            northing->setValue(grid.northing);
        }
        // Only the first marker writes the shared zone. When both are redrawn it has to come
        // first, as refresh() does, or the second is projected into an old zone.
        if (marker == 0)
            zoneField->setText(QString::fromStdString(zone.toString()));
    }
    // Runs even for a marker out of range, so a caller that merely loads values has to disable the
    // buttons again afterwards.
    enableUpdate(true);
}

void MechanicalSonarPositionTab::showMarkersResult()
{
    const app::CLatLong p = m_device->settings().markersFixedPosition;
    auto* grid = find<QLineEdit>("lineEdit_MarkersFixedPosition_EN");
    auto* latLong = find<QLineEdit>("lineEdit_MarkersFixedPosition_LL");
    // A result out of range, such as one not yet calculated, shows as two empty fields rather than
    // as zeros that could pass for a real place.
    if (!inRange(p.latitude(), p.longitude())) {
        grid->clear();
        latLong->clear();
        return;
    }
    const ::CLatLong position = chartPosition(p);
    const CUTMEastingNorthing en = latLongToUTM(position, ellipsoid(), getUTMZone(position, true));
    // Fixed notation with two decimals keeps large northings out of exponent form: 500000 and
    // 5538630.7 read "500000.00E 5538630.70N".
    grid->setText(QStringLiteral("%1E %2N").arg(en.easting, 0, 'f', 2).arg(en.northing, 0, 'f', 2));
    QString latText;
    QString lonText;
    app::formatLatLong(latText, lonText, p, latLongForm());
    latLong->setText(latText + QLatin1Char(' ') + lonText);
}

void MechanicalSonarPositionTab::enableUpdate(bool enable)
{
    find<QPushButton>("pushButton_UpdateFixedPosition")->setEnabled(enable);
    find<QPushButton>("pushButton_UpdateFixedPosition_EN")->setEnabled(enable);
}

void MechanicalSonarPositionTab::showMessage(const QString& text, bool error)
{
    const QString style = error ? QStringLiteral("QLabel { color : yellow; }") : QStringLiteral("QLabel { color : green; }");
    // The text goes to the labels of both marker groups, so it is seen whichever coordinate type
    // is on display.
    for (const char* name : {"label_MarkersMsg", "label_MarkersMsg_EN"}) {
        auto* label = find<QLabel>(name);
        label->setStyleSheet(style);
        label->setText(text);
    }
    // Starting a running timer restarts it, so a new message gets its full 3.5 seconds even if it
    // replaces an earlier one.
    m_messageTimer.start(kMessageMs);
}

void MechanicalSonarPositionTab::onMarkersMsgTimeout()
{
    find<QLabel>("label_MarkersMsg")->clear();
    find<QLabel>("label_MarkersMsg_EN")->clear();
    m_messageTimer.stop();
}

// Turns the two stored markers into one position, with the device's maximum range as a further
// input. Each failing outcome shows its message and returns before anything is stored, so the
// earlier result stays and the buttons remain enabled for another attempt. After success they are
// disabled until a marker is edited.
void MechanicalSonarPositionTab::updateFromMarkers()
{
    const auto& markers = m_device->geoRefMarkers();
    const MarkersFix fix =
        positionFromMarkers(markers.at(0), markers.at(1), mechsonar::getDeviceMaxRange(m_device->typeId(), false));
    switch (fix.outcome) {
    case MarkersFix::InvalidPosition:
        showMessage(tr("ERROR: Marker positions must be at valid locations..."), true);
        return;
    case MarkersFix::TooFarApart:
        showMessage(tr("ERROR: Marker locations are too far apart!"), true);
        return;
    case MarkersFix::NotSeparated:
        showMessage(tr("ERROR: Markers are not physically separated..."), true);
        return;
    case MarkersFix::Found:
        break;
    }
    m_device->onSetMarkersFixedPosition(fix.position);
    showMarkersResult();
    enableUpdate(false);
    showMessage(tr("SUCCESS!"), false);
}

// ---- reference sources ---------------------------------------------------

void MechanicalSonarPositionTab::bindSources()
{
    connect(m_heading, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { headingChosen(m_heading->currentText()); });
    connect(m_gps, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { gpsChosen(m_gps->currentText()); });
    connect(find<QComboBox>("comboBox_UseModem"), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_device->onSetModemSource(i); });
}

// Builds the rows in a fixed order: "None", then devices that match a heading kind, then GPS
// devices. selectStoredHeadingSource relies on "None" being row 0. A name that matches both a
// heading kind and "GPS" is listed once, among the heading devices.
void MechanicalSonarPositionTab::fillHeadingList()
{
    QStringList items{QStringLiteral("None")};
    QStringList receivers;
    const auto surroundings = gui::mechanicalSonarSurroundings();
    if (surroundings.listedDevices)
        for (const gui::ListedDevice& listed : surroundings.listedDevices()) {
            const QString name = listed.device->displayName(true);
            if (std::any_of(std::begin(kHeadingKinds), std::end(kHeadingKinds),
                            [&name](const char* kind) { return name.contains(QLatin1String(kind)); }))
                items << name;
            else if (name.contains(QLatin1String("GPS")))
                receivers << name;
        }
    // clear() and addItems() move the current index. Unblocked, that would call headingChosen and
    // replace the stored source with "None" on each refill.
    const QSignalBlocker block(m_heading);
    m_heading->clear();
    m_heading->addItems(items + receivers);
}

void MechanicalSonarPositionTab::fillGpsList()
{
    QStringList items{QStringLiteral("None"), QStringLiteral("Default")};
    const auto surroundings = gui::mechanicalSonarSurroundings();
    if (surroundings.listedDevices)
        for (const gui::ListedDevice& listed : surroundings.listedDevices()) {
            const QString name = listed.device->displayName(true);
            if (name.contains(QLatin1String("GPS")) || name.contains(QLatin1String("ZephalNav")))
                items << name;
        }
    const QSignalBlocker block(m_gps);
    m_gps->clear();
    m_gps->addItems(items);
}

// Stores the suffix if the device finds one in the row's text, otherwise the whole text.
// selectStoredHeadingSource reverses this by putting the kind's prefix back in front.
void MechanicalSonarPositionTab::headingChosen(const QString& text)
{
    const QString suffix = m_device->labelSuffix(text);
    m_device->onSetHeadingSource((suffix.isEmpty() ? text : suffix).toStdString());
}

// Works like headingChosen, except that a ZephalNav row with a suffix is stored as plain
// "ZephalNav". The transponder controls are shown only for such a source.
void MechanicalSonarPositionTab::gpsChosen(const QString& text)
{
    const bool isNav = m_gps->currentText().contains(QLatin1String("ZephalNav"));
    const QString suffix = m_device->labelSuffix(text);
    QString source = suffix.isEmpty() ? text : suffix;
    if (!suffix.isEmpty() && isNav)
        source = QStringLiteral("ZephalNav");
    m_device->onSetGpsSource(source.toStdString());
    find<QLabel>("label_Transponder")->setVisible(isNav);
    find<QComboBox>("comboBox_UseModem")->setVisible(isNav);
}

// Finds the row for the stored source. As the kind may have been dropped when storing, the
// prefixes are tried in turn: "7" is looked up as "Compass - 7", then "GPS - 7", then "KA200/500 +
// AHRS - 7". The list must have just been filled, because an index below 1 is taken to mean that
// nothing has been found yet.
void MechanicalSonarPositionTab::selectStoredHeadingSource()
{
    const QString source = QString::fromStdString(m_device->settings().headingSource);
    // With no source stored, the first row containing this device's own ID is chosen and also
    // stored. If no row does, the list stays on "None" and the setting stays empty.
    if (source.isEmpty()) {
        const QString id = QString::number(m_device->getDeviceID());
        for (int i = 0; i < m_heading->count(); ++i)
            if (m_heading->itemText(i).contains(id)) {
                {
                    const QSignalBlocker block(m_heading);
                    m_heading->setCurrentIndex(i);
                }
                // Called directly because the blocked index change does not reach the slot that
                // would store the choice.
                headingChosen(m_heading->itemText(i));
                break;
            }
        return;
    }
    const auto select = [this, &source](const QString& prefix) {
        const int i = m_heading->findText(prefix + source);
        if (i >= 0) {
            const QSignalBlocker block(m_heading);
            m_heading->setCurrentIndex(i);
        }
    };
    const bool plain = source == QLatin1String("None") || source == QLatin1String("Compass") ||
                       source.startsWith(QLatin1String("Compass ("));
    select(plain ? QString() : QStringLiteral("Compass - "));
    // "None" is row 0 and would look like a failed search to the index tests below, so it has to
    // leave here.
    if (source == QLatin1String("None"))
        return;
    if (m_heading->currentIndex() < 1)
        select(source == QLatin1String("GPS") ? QString() : QStringLiteral("GPS - "));
    if (m_heading->currentIndex() < 1)
        select(source == QLatin1String("KA200/500 + AHRS") ? QString() : QStringLiteral("KA200/500 + AHRS - "));
}

void MechanicalSonarPositionTab::selectStoredGpsSource()
{
    const QString source = QString::fromStdString(m_device->settings().gpsSource);
    const bool plain = source == QLatin1String("None") || source == QLatin1String("Default") ||
                       source == QLatin1String("ZephalNav") || source == QLatin1String("ZephalNav 200") ||
                       source == QLatin1String("GPS");
    // The listed names are matched whole; anything else is taken for a suffix, so "7" is looked up
    // as "GPS - 7". If there is no such row, the list keeps its current one and the stored setting
    // is not changed.
    const int i = m_gps->findText(plain ? source : QStringLiteral("GPS - ") + source);
    {
        const QSignalBlocker block(m_gps);
        if (i >= 0)
            m_gps->setCurrentIndex(i);
    }
    // The blocked selection did not run gpsChosen, so the visibility of the transponder controls
    // has to be set here as well.
    const bool isNav = m_gps->currentText().contains(QLatin1String("ZephalNav"));
    find<QLabel>("label_Transponder")->setVisible(isNav);
    auto* modem = find<QComboBox>("comboBox_UseModem");
    modem->setVisible(isNav);
    // Showing the stored modem must not send it back through onSetModemSource.
    const QSignalBlocker block(modem);
    modem->setCurrentIndex(int(m_device->settings().modemSource));
}

// Device names are part of the row texts, so both lists are rebuilt. The row numbers are saved
// first, since refilling resets the selection, and are restored with signals blocked so that a
// renamed device does not count as a new choice of source.
void MechanicalSonarPositionTab::onDeviceLabelChanged()
{
    const int gps = m_gps->currentIndex();
    fillGpsList();
    {
        const QSignalBlocker block(m_gps);
        m_gps->setCurrentIndex(gps);
    }
    const int heading = m_heading->currentIndex();
    fillHeadingList();
    const QSignalBlocker block(m_heading);
    m_heading->setCurrentIndex(heading);
}

// ---- GPS offsets ---------------------------------------------------------

void MechanicalSonarPositionTab::bindOffsets()
{
    int axis = 0;
    for (const char* name : {"lineEdit_GpsX", "lineEdit_GpsY", "lineEdit_GpsZ"}) {
        auto* field = find<QLineEdit>(name);
        // The axis is captured by value, so each field keeps its own number (0 for X, 1 for Y, 2
        // for Z) while the loop counts on. offsetEdited and showOffsets use the same order.
        connect(field, &QLineEdit::editingFinished, this, [this, field, axis] { offsetEdited(field, axis); });
        ++axis;
    }
}

// A text that does not read as a number puts the stored offset back; it
// never stores 0 in its place.
void MechanicalSonarPositionTab::offsetEdited(QLineEdit* field, int axis)
{
    const units::UnitSystem system = unitSystem();
    const float stored[3] = {m_device->settings().xOffset, m_device->settings().yOffset, m_device->settings().zOffset};
    double shown = 0.0;
    if (!readNumber(field->text(), shown)) {
        field->setText(lengthText(stored[axis], system));
        return;
    }
    const double metres = units::metricFromDisplay(system, units::length, shown);
    // The limit is applied after the conversion to metres, so it is the same length in every unit
    // system. An entry equal to 600 m is stored as 500.
    const double v = std::clamp(metres, -kOffsetLimit, kOffsetLimit);
    if (axis == 0)
        m_device->onSetGpsOffsetX(v);
    else if (axis == 1)
        m_device->onSetGpsOffsetY(v);
    else
        m_device->onSetGpsOffsetZ(v);
    // Only a limited value is written back, so that the field shows what was stored; an accepted
    // entry stays as typed.
    if (v != metres)
        field->setText(lengthText(v, system));
}

// Exchanges the unit inside the label's present text, then converts the stored metres afresh.
// Starting from the stored values and not from the displayed ones keeps rounding from building up
// over repeated unit changes.
void MechanicalSonarPositionTab::onSetUnitSystem(units::UnitSystem system)
{
    auto* label = find<QLabel>("label_GPSOffsets");
    label->setText(withLengthUnits(label->text(), system));
    showOffsets();
}

void MechanicalSonarPositionTab::showOffsets()
{
    const units::UnitSystem system = unitSystem();
    const float values[3] = {m_device->settings().xOffset, m_device->settings().yOffset, m_device->settings().zOffset};
    int axis = 0;
    for (const char* name : {"lineEdit_GpsX", "lineEdit_GpsY", "lineEdit_GpsZ"}) {
        auto* field = find<QLineEdit>(name);
        const QSignalBlocker block(field);
        field->setText(lengthText(values[axis++], system));
    }
}

// ---- refresh -------------------------------------------------------------

void MechanicalSonarPositionTab::refresh()
{
    fillHeadingList();
    selectStoredHeadingSource();
    fillGpsList();
    selectStoredGpsSource();
    for (std::size_t m = 0; m < 2; ++m) {
        showMarkerLatLong(m);
        showMarkerEastingNorthing(m);
    }
    showMarkersResult();
    showFixedEastingNorthing();
    auto* platform = find<QComboBox>("comboBox_PlatformType");
    {
        // The stored type is only being displayed; blocking keeps it from being sent back to the
        // device, and the visibility is then applied explicitly below.
        const QSignalBlocker block(platform);
        platform->setCurrentIndex(int(m_device->settings().positionReference));
    }
    applyPlatformTypeVisibility();
    onLatLongDisplayChanged();
    onSetUnitSystem(unitSystem());
    // Has to come after the markers are drawn, because showMarkerEastingNorthing enables the
    // buttons. A freshly loaded page has no marker edit waiting to be calculated.
    enableUpdate(false);
}

} // namespace devset
