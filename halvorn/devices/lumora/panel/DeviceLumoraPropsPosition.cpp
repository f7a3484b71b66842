// The Position tab's handlers of the settings panel: mobile or fixed
// platform, the fixed position as latitude/longitude or UTM grid position,
// the GPS, heading and modem sources and the GPS antenna offsets.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/panel/LumoraPanelRules.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/geodesy/UtmGrid.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/NoSignals.h"
#include "charts/records/ChartMarker.h"
#include "devices/chart/views/markers/MarkersPanels.h"
#include "framework/controller/DeviceController.h"
#include "framework/base/DevicePosition.h"
#include "widgets/position/DevicePositionPage.h"
#include "widgets/dialogs/LatLongValidator.h"

#include <QComboBox>
#include <QHideEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace gui {

namespace {

// Stored names carry no such prefix: "GPS - Bow" is kept as "Bow", so finding the entry again
// means putting the prefix back in front.
const QString kGpsPrefix = QStringLiteral("GPS - ");

// Null while no project exists. Callers check for that and fall back to decimal degrees, WGS84 or
// latitude/longitude.
app::CoordSettings* coordSettings()
{
    app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? &project->coordinates : nullptr;
}

int latLongForm()
{
    const app::CoordSettings* coords = coordSettings();
    return coords ? coords->latLongDisplay : app::decimalDegrees;
}

app::CEllipsoid::eEllipsoid ellipsoid()
{
    const app::CoordSettings* coords = coordSettings();
    return coords ? coords->ellipsoid : app::CEllipsoid::WGS84;
}

// The editingFinished handlers compare a field with this function's output to tell whether it was
// edited, so text shown in the latitude and longitude fields has to come from here too.
QString angleText(double degrees)
{
    QString text;
    app::formatAngle(text, degrees, latLongForm());
    return text;
}

// The display names of the GUI device controller's devices, in list order.
QStringList deviceNames()
{
    QStringList names;
    if (DeviceController* controller = DeviceController::instance())
        for (const DeviceBasePtr& device : controller->deviceList().devices())
            names << device->displayName(false);
    return names;
}

// The part after the first "-", trimmed; the whole text when that is empty.
QString sourceName(const DeviceBase& model, const QString& entry)
{
    const QString suffix = model.labelSuffix(entry);
    return suffix.isEmpty() ? entry : suffix;
}

int unitSystem()
{
    return int(AppUnits::instance()->system());
}

} // namespace

void DeviceLumoraProps::addMountingPage()
{
    // Only the three-head group chooses its heads' orientation here.
    constexpr int kThreeHeadGroup = 47;
    m_positionPage = new DevicePositionPage(&m_device->devicePosition(), m_ui->tabWidget,
                                            m_device->deviceType() == kThreeHeadGroup);
    // The cast is unchecked: the Position tab's layout must stay a grid in the form.
    auto* grid = static_cast<QGridLayout*>(m_ui->tabPosition->layout());
    // rowCount() is the first row past the existing ones, so the page lands below them and spans
    // the full width.
    grid->addWidget(m_positionPage, grid->rowCount(), 0, 1, grid->columnCount());
}

// Brings the tab in line with the model. The last three calls are the same handlers that later
// changes use, run by hand here so that loading and updating share one path.
void DeviceLumoraProps::loadPositionTab()
{
    LumoraPanelForm& ui = *m_ui;
    // Once: every settings reload runs this again.
    if (!ui.lineEdit_Lat->validator()) {
        // A line edit does not own its validator, so the panel as parent deletes both. 90 and 180
        // are the largest angles of latitude and longitude.
        ui.lineEdit_Lat->setValidator(new LatLongValidator(90, this));
        ui.lineEdit_Lon->setValidator(new LatLongValidator(180, this));
    }
    // Both lists must be filled before the stored sources are selected, because the selection
    // looks entries up by their text.
    fillHeadingSources();
    fillGpsSources();
    selectStoredSources();
    const bool fixed = m_device->useFixedReference();
    // Set silently, so loading does not write the platform type back to the model. The handler
    // that enables the position fields is bypassed as well, hence the explicit call after it.
    app::setCurrentIndexNoSignals(ui.comboBox_PlatformType, fixed ? 1 : 0);
    setFixedPositionEditable(fixed);
    showFixedPositionUTM();
    onSetUnitSystem(AppUnits::instance()->system());
    onLatLongDisplayChanged(app::ELatLongDisplay(latLongForm()));
    const app::CoordSettings* coords = coordSettings();
    onCoordTypeChanged(coords ? coords->coordType : app::coordLatLong);
}

// Meant to run once per panel: Qt keeps duplicate connections, and a second run would make each
// handler fire twice per change.
void DeviceLumoraProps::connectPositionTab()
{
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceLumoraProps::onSetUnitSystem);
    connect(m_device.get(), &DeviceBase::deviceLabelChanged, this, [this] { onDeviceLabelChanged(); });
    // These settings belong to the project, so there is nothing to connect to without one.
    if (app::CoordSettings* coords = coordSettings()) {
        connect(coords, &app::CoordSettings::latLongDisplayChanged, this, &DeviceLumoraProps::onLatLongDisplayChanged);
        connect(coords, &app::CoordSettings::coordTypeChanged, this, &DeviceLumoraProps::onCoordTypeChanged);
    }
}

// Enables or greys the fixed-position fields of both coordinate forms. Which form is visible is
// decided separately in onCoordTypeChanged. Names are looked up at run time: a widget renamed in
// the form must be renamed here too, and a name that is not found is passed over.
void DeviceLumoraProps::setFixedPositionEditable(bool editable)
{
    for (const char* name :
         {"label_FixedCoord", "label_Lat", "lineEdit_Lat", "label_Lon", "lineEdit_Lon", "comboBox_NS", "comboBox_EW",
          "label_FixedCoord_EN", "label_Easting", "doubleSpinBox_Easting", "label_Northing", "doubleSpinBox_Northing",
          "label_MGRSZone", "lineEdit_MGRSZone", "pushButton_SetFixedCoord"})
        if (auto* widget = control<QWidget>(name))
            widget->setEnabled(editable);
}

// --- fixed position ---

void DeviceLumoraProps::on_pushButton_SetFixedCoord_clicked()
{
    // Created on first use and kept, so the selection signal is connected once and later clicks
    // only bring the same panel up again.
    if (!m_markerSelection) {
        m_markerSelection = new views::MarkerSelectionPanel(this);
        connect(m_markerSelection.data(), &views::MarkerSelectionPanel::markerSelected, this,
                &DeviceLumoraProps::onFixedPlatformMarkerSelected);
    }
    m_markerSelection->show();
    m_markerSelection->raise();
}

void DeviceLumoraProps::onFixedPlatformMarkerSelected(std::shared_ptr<ChartMarker> chartMarker)
{
    if (!chartMarker)
        return;
    const CLatLong marker = chartMarker->getPosition();
    // The marker's height is stored along with its position, whereas a position entered as UTM is
    // stored with height 0.
    m_device->onSetFixedPosition(app::CLatLong(marker.latitude, marker.longitude, marker.height));
    // Both displays read the position back from the model, so they can only be refreshed after the
    // store above.
    onLatLongDisplayChanged(app::ELatLongDisplay(latLongForm()));
    showFixedPositionUTM();
}

// The marker panel must not stay open once the settings panel it reports to is hidden.
void DeviceLumoraProps::hideEvent(QHideEvent* event)
{
    if (m_markerSelection)
        m_markerSelection->hide();
    QWidget::hideEvent(event);
}

void DeviceLumoraProps::showFixedPositionUTM()
{
    LumoraPanelForm& ui = *m_ui;
    // Without the blockers, setting the easting would run applyFixedPositionUTM with the new
    // easting and the old northing, and store a position that is neither the old nor the new one.
    const QSignalBlocker easting(ui.doubleSpinBox_Easting);
    const QSignalBlocker northing(ui.doubleSpinBox_Northing);
    const QSignalBlocker zoneText(ui.lineEdit_MGRSZone);
    const app::CLatLong position = m_device->fixedPosition();
    // With no position set the three fields keep what they show.
    if (!position.isSet())
        return;
    // The zone the position lies in, Norway's and Svalbard's included, as the
    // other position pages and the chart give it.
    const int zone = app::utmZoneAt(position.latitude(), position.longitude());
    // The equator counts as north. At 33.9 south, 18.4 east the zone is 34 and the southern flag
    // is true, which in UTM means a northing counted from 10,000,000 m at the equator.
    const app::UtmPosition grid =
        app::latLongToUtm(position.latitude(), position.longitude(), zone, position.latitude() < 0.0, ellipsoid());
    ui.doubleSpinBox_Easting->setValue(grid.easting);
    ui.doubleSpinBox_Northing->setValue(grid.northing);
    ui.lineEdit_MGRSZone->setText(lumora_panel::utmZoneText(zone, position.latitude()));
}

// Turns the three UTM fields into a stored position. They are read together because an easting or
// northing has no meaning without the zone, so a change in one of them converts all.
void DeviceLumoraProps::applyFixedPositionUTM()
{
    LumoraPanelForm& ui = *m_ui;
    const std::optional<lumora_panel::UtmZoneText> zone = lumora_panel::parseUtmZoneText(ui.lineEdit_MGRSZone->text());
    const app::UtmPosition grid {ui.doubleSpinBox_Easting->value(), ui.doubleSpinBox_Northing->value()};
    if (!zone || !app::isValidUtm(grid))
        return;   // nothing valid to convert: the stored position stays
    double latitude = 0.0;
    double longitude = 0.0;
    // The hemisphere comes from the band letter, not from the stored position: band V is north,
    // band H is south. The ellipsoid must be the one showFixedPositionUTM uses, or the values
    // would drift on a round trip.
    app::utmToLatLong(grid, zone->zone, lumora_panel::isSouthernBand(zone->band), ellipsoid(), latitude, longitude);
    app::CLatLong position;
    // A result the position type refuses is dropped, and the model keeps its previous position.
    if (!position.set(latitude, longitude, 0.0))
        return;
    m_device->onSetFixedPosition(position);
    // Only the latitude/longitude side is refreshed directly, so the box being typed in is
    // normally left alone. If the new position lies in another hemisphere, the combo's handler
    // rewrites the UTM fields too.
    onLatLongDisplayChanged(app::ELatLongDisplay(latLongForm()));
}

// Refreshes the latitude/longitude fields from the model. The argument is unused, since angleText
// reads the form from the settings; that lets other methods call this as a plain refresh after a
// store.
void DeviceLumoraProps::onLatLongDisplayChanged(app::ELatLongDisplay)
{
    LumoraPanelForm& ui = *m_ui;
    const app::CLatLong position = m_device->fixedPosition();
    // An unset position shows as 0 north, 0 east.
    const double latitude = position.isSet() ? position.latitude() : 0.0;
    const double longitude = position.isSet() ? position.longitude() : 0.0;
    {
        const QSignalBlocker lat(ui.lineEdit_Lat);
        const QSignalBlocker lon(ui.lineEdit_Lon);
        // The fields hold magnitudes and the combos hold the sign: a latitude of -33.9 appears as
        // 33.9 with index 1 in the north/south combo.
        ui.lineEdit_Lat->setText(angleText(std::fabs(latitude)));
        ui.lineEdit_Lon->setText(angleText(std::fabs(longitude)));
        // Signals on: the hemisphere handlers store the same value again.
        ui.comboBox_NS->setCurrentIndex(latitude < 0.0 ? 1 : 0);
        // Both angles were copied before the first combo changed, so a store made by the
        // north/south handler cannot alter what is shown here.
        ui.comboBox_EW->setCurrentIndex(longitude < 0.0 ? 1 : 0);
    }
}

void DeviceLumoraProps::onCoordTypeChanged(app::ECoordType coordType)
{
    // Other coordinate types leave the fields as they are, because the tab has only these two
    // forms.
    if (coordType != app::coordLatLong && coordType != app::coordUtm)
        return;
    const bool latLong = coordType == app::coordLatLong;
    for (const char* name :
         {"label_FixedCoord", "label_Lat", "lineEdit_Lat", "label_Lon", "lineEdit_Lon", "comboBox_NS", "comboBox_EW"})
        control<QWidget>(name)->setVisible(latLong);
    for (const char* name : {"label_FixedCoord_EN", "label_Easting", "doubleSpinBox_Easting", "label_Northing",
                             "doubleSpinBox_Northing", "label_MGRSZone", "lineEdit_MGRSZone"})
        control<QWidget>(name)->setVisible(!latLong);
}

void DeviceLumoraProps::on_comboBox_PlatformType_currentIndexChanged(int index)
{
    // Index 1 is the fixed platform and 0 the mobile one, the same mapping loadPositionTab uses to
    // select the entry.
    m_device->onSetUseFixedReference(index == 1);
    setFixedPositionEditable(index == 1);
}

// A typed value without a sign takes the hemisphere shown beside it; a
// typed minus sign means south (west), which the hemisphere combo then shows.
void DeviceLumoraProps::on_lineEdit_Lat_editingFinished()
{
    // An unset position counts as 0, matching what onLatLongDisplayChanged puts in the field.
    const double stored = m_device->fixedPosition().isSet() ? m_device->fixedPosition().latitude() : 0.0;
    // The field shows the stored angle rounded to the display form: a field
    // left as shown keeps the stored position and its hemisphere.
    if (m_ui->lineEdit_Lat->text() == angleText(std::fabs(stored)))
        return;
    double typed = 0.0;
    if (!parseLatLongString(typed, m_ui->lineEdit_Lat->text(), latLongForm())) {
        // Text that does not parse is replaced by the stored angle, and the model is not touched.
        m_ui->lineEdit_Lat->setText(angleText(std::fabs(stored)));
        return;
    }
    // With south selected, 33.9 becomes -33.9. With north selected, a typed -33.9 stays -33.9, and
    // the refresh below moves the combo to south.
    const double latitude = lumora_panel::signedCoordinate(typed, m_ui->comboBox_NS->currentIndex());
    if (latitude == stored)
        return;
    // Stored first, because both refreshes that follow read the model.
    m_device->onSetFixedLatitude(latitude);
    showFixedPositionUTM();
    onLatLongDisplayChanged(app::ELatLongDisplay(latLongForm()));
}

void DeviceLumoraProps::on_lineEdit_Lon_editingFinished()
{
    const double stored = m_device->fixedPosition().isSet() ? m_device->fixedPosition().longitude() : 0.0;
    // The field shows the stored angle rounded to the display form: a field
    // left as shown keeps the stored position and its hemisphere.
    if (m_ui->lineEdit_Lon->text() == angleText(std::fabs(stored)))
        return;
    double typed = 0.0;
    if (!parseLatLongString(typed, m_ui->lineEdit_Lon->text(), latLongForm())) {
        m_ui->lineEdit_Lon->setText(angleText(std::fabs(stored)));
        return;
    }
    // Here index 1 means west: 70.5 typed beside it becomes -70.5.
    const double longitude = lumora_panel::signedCoordinate(typed, m_ui->comboBox_EW->currentIndex());
    if (longitude == stored)
        return;
    m_device->onSetFixedLongitude(longitude);
    showFixedPositionUTM();
    onLatLongDisplayChanged(app::ELatLongDisplay(latLongForm()));
}

// Runs on the operator's choice and also when onLatLongDisplayChanged moves the combo. A stored
// 59.9 becomes -59.9 on index 1. The latitude field needs no refresh, as it shows only the
// magnitude.
void DeviceLumoraProps::on_comboBox_NS_currentIndexChanged(int index)
{
    const double stored = m_device->fixedPosition().isSet() ? m_device->fixedPosition().latitude() : 0.0;
    m_device->onSetFixedLatitude(lumora_panel::coordinateForHemisphere(stored, index));
    showFixedPositionUTM();
}

void DeviceLumoraProps::on_comboBox_EW_currentIndexChanged(int index)
{
    // The angle is taken from the model rather than the field, so the rounding of the displayed
    // text does not get into the stored longitude.
    const double stored = m_device->fixedPosition().isSet() ? m_device->fixedPosition().longitude() : 0.0;
    m_device->onSetFixedLongitude(lumora_panel::coordinateForHemisphere(stored, index));
    showFixedPositionUTM();
}

void DeviceLumoraProps::on_doubleSpinBox_Easting_valueChanged(double)
{
    // The new value is ignored here because the conversion reads all the UTM fields itself.
    applyFixedPositionUTM();
}

void DeviceLumoraProps::on_doubleSpinBox_Northing_valueChanged(double)
{
    applyFixedPositionUTM();
}

void DeviceLumoraProps::on_lineEdit_MGRSZone_editingFinished()
{
    if (lumora_panel::parseUtmZoneText(m_ui->lineEdit_MGRSZone->text())) {
        applyFixedPositionUTM();
        return;
    }
    // A zone text that does not parse is replaced by the stored position's zone. With no position
    // set that is the zone of 0, 0, which is zone 31.
    const app::CLatLong position = m_device->fixedPosition();
    const double latitude = position.isSet() ? position.latitude() : 0.0;
    const double longitude = position.isSet() ? position.longitude() : 0.0;
    app::setTextNoSignals(m_ui->lineEdit_MGRSZone,
                          lumora_panel::utmZoneText(app::utmZoneAt(latitude, longitude), latitude));
}

// --- sources ---

void DeviceLumoraProps::fillGpsSources()
{
    QComboBox* combo = m_ui->comboBox_UseGPS;
    // Clearing and refilling moves the current index. Unblocked, that would run the selection
    // handler and overwrite the stored source with "None".
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems({QStringLiteral("None"), QStringLiteral("Default")});
    for (const QString& name : deviceNames())
        if (name.contains(QLatin1String("GPS")) || name.contains(QLatin1String("ZephalNav")))
            combo->addItem(name);
}

void DeviceLumoraProps::fillHeadingSources()
{
    QComboBox* combo = m_ui->comboBox_UseHeading;
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(QStringLiteral("None"));
    const QStringList names = deviceNames();
    // In this mode a device named "Vehicle" is listed as "Vehicle Data Port", a name
    // selectStoredSources looks up without a prefix.
    const bool outland = app::getOutlandMode();
    for (const QString& name : names) {
        if (name.contains(QLatin1String("Compass")) || name.contains(QLatin1String("SeaBotix")))
            combo->addItem(name);
        else if (outland && name.contains(QLatin1String("Vehicle")))
            combo->addItem(name + QStringLiteral(" Data Port"));
    }
    // A second pass, so GPS devices follow the compasses and vehicles whatever their place in the
    // device list.
    for (const QString& name : names)
        if (name.contains(QLatin1String("GPS")))
            combo->addItem(name);
}

// Selects the entries that match the model's stored source names. Where no name is stored yet, a
// fitting entry is chosen and stored. Both lists must have been filled just before, which leaves
// their first entry current.
void DeviceLumoraProps::selectStoredSources()
{
    LumoraPanelForm& ui = *m_ui;
    const QString heading = QString::fromStdString(m_device->headingSource());
    if (heading.isEmpty()) {
        const QString id = QString::number(m_device->getDeviceID());
        for (int i = 0; i < ui.comboBox_UseHeading->count(); ++i)
            if (ui.comboBox_UseHeading->itemText(i).contains(id)) {
                app::setCurrentIndexNoSignals(ui.comboBox_UseHeading, i);
                // The combo was changed silently, so the model has to be told here.
                m_device->onSetHeadingSource(ui.comboBox_UseHeading->itemText(i).toStdString());
                break;
            }
    } else {
        // Needs an exact match. If the entry is not in the list, the selection stays put and the
        // next prefix can be tried.
        const auto select = [&](const QString& prefix) {
            const int index = ui.comboBox_UseHeading->findText(prefix + heading);
            if (index >= 0)
                app::setCurrentIndexNoSignals(ui.comboBox_UseHeading, index);
        };
        // These names are stored whole. Others lost their prefix when stored and get it back for
        // the lookup.
        const bool bare = heading == QLatin1String("None") || heading == QLatin1String("SeaBotix vLBV") ||
                          heading == QLatin1String("Vehicle Data Port") || heading == QLatin1String("Compass") ||
                          heading.startsWith(QLatin1String("Compass ("));
        select(bare ? QString() : QStringLiteral("Compass - "));
        const bool none = heading == QLatin1String("None");
        // Index 0 is "None", so still being there means the lookup failed. A stored "Bow" is tried
        // as "Compass - Bow", then "GPS - Bow", then "KA200/500 + AHRS - Bow".
        if (ui.comboBox_UseHeading->currentIndex() <= 0 && !none)
            select(heading == QLatin1String("GPS") ? QString() : kGpsPrefix);
        if (ui.comboBox_UseHeading->currentIndex() <= 0 && !none)
            select(heading == QLatin1String("KA200/500 + AHRS") ? QString() : QStringLiteral("KA200/500 + AHRS - "));
    }

    const QString gps = QString::fromStdString(m_device->gpsSource());
    if (gps.isEmpty()) {
        for (int i = 0; i < ui.comboBox_UseGPS->count(); ++i)
            if (ui.comboBox_UseGPS->itemText(i).contains(QLatin1String("GPS"))) {
                app::setCurrentIndexNoSignals(ui.comboBox_UseGPS, i);
                // Stored in the short form the lookup below expects: "GPS - Bow" goes to the model
                // as "Bow".
                m_device->onSetGpsSource(sourceName(*m_device, ui.comboBox_UseGPS->itemText(i)).toStdString());
                break;
            }
    } else {
        const bool bare = gps == QLatin1String("None") || gps == QLatin1String("Default") ||
                          gps == QLatin1String("ZephalNav") || gps == QLatin1String("ZephalNav 200") ||
                          gps == QLatin1String("GPS");
        const int index = ui.comboBox_UseGPS->findText((bare ? QString() : kGpsPrefix) + gps);
        if (index >= 0)
            app::setCurrentIndexNoSignals(ui.comboBox_UseGPS, index);
    }
    // The selections above were silent, so the handler that shows or hides the modem box did not
    // run. This must come after them.
    ui.comboBox_UseModem->setVisible(ui.comboBox_UseGPS->currentText().contains(QLatin1String("ZephalNav")));
    app::setCurrentIndexNoSignals(ui.comboBox_UseModem, m_device->modemSource());
}

void DeviceLumoraProps::on_comboBox_UseGPS_currentIndexChanged(const QString& text)
{
    const bool nav = text.contains(QLatin1String("ZephalNav"));
    // "GPS - Bow" gives "Bow", and "Default" has no suffix and is kept whole. An entry with both
    // "ZephalNav" and a suffix is stored as plain "ZephalNav".
    QString source = m_device->labelSuffix(text);
    if (source.isEmpty())
        source = text;
    else if (nav)
        source = QStringLiteral("ZephalNav");
    m_device->onSetGpsSource(source.toStdString());
    m_ui->comboBox_UseModem->setVisible(nav);
    m_device->onNodeAdded();   // attaches to the chosen source's node
}

void DeviceLumoraProps::on_comboBox_UseHeading_currentIndexChanged(const QString& text)
{
    // The source must be stored before onNodeAdded runs, since that call attaches to whatever
    // source is stored.
    m_device->onSetHeadingSource(sourceName(*m_device, text).toStdString());
    m_device->onNodeAdded();
}

void DeviceLumoraProps::on_comboBox_UseModem_currentIndexChanged(int index)
{
    // The bare index is the setting, and selectStoredSources restores it as such, so reordering
    // the combo's entries would change the meaning of saved values.
    m_device->onSetModemSource(index);
}

void DeviceLumoraProps::onDeviceLabelChanged()
{
    LumoraPanelForm& ui = *m_ui;
    // Selections are kept by position, because the text of the chosen entry may be the very label
    // that changed. They are read before refilling, which resets them.
    const int gps = ui.comboBox_UseGPS->currentIndex();
    const int heading = ui.comboBox_UseHeading->currentIndex();
    fillGpsSources();
    app::setCurrentIndexNoSignals(ui.comboBox_UseGPS, gps);
    fillHeadingSources();
    app::setCurrentIndexNoSignals(ui.comboBox_UseHeading, heading);
}

// --- GPS antenna offsets ---

void DeviceLumoraProps::editGpsOffset(QLineEdit* edit, int axis)
{
    // Read once, so parsing and any rewritten text use the same unit.
    const int system = unitSystem();
    const std::optional<lumora_panel::GpsOffsetEdit> typed = lumora_panel::gpsOffsetFromText(edit->text(), system);
    // Unusable text is replaced by the stored offset.
    if (!typed) {
        const TP3S stored = m_device->gpsOffsets();
        const float metres[] = {stored.x, stored.y, stored.z};
        app::setTextNoSignals(edit, lumora_panel::gpsOffsetText(double(metres[axis]), system));
        return;
    }
    switch (axis) {
    case 0:
        m_device->onSetGpsOffsetX(typed->metres);
        break;
    case 1:
        m_device->onSetGpsOffsetY(typed->metres);
        break;
    default:
        m_device->onSetGpsOffsetZ(typed->metres);
        break;
    }
    // A value beyond the limits was stored as the limit, so the field is rewritten to show what
    // the model now holds.
    if (typed->clamped)
        app::setTextNoSignals(edit, lumora_panel::gpsOffsetText(typed->metres, system));
}

void DeviceLumoraProps::on_lineEdit_GpsX_editingFinished()
{
    editGpsOffset(m_ui->lineEdit_GpsX, 0);
}

void DeviceLumoraProps::on_lineEdit_GpsY_editingFinished()
{
    editGpsOffset(m_ui->lineEdit_GpsY, 1);
}

void DeviceLumoraProps::on_lineEdit_GpsZ_editingFinished()
{
    editGpsOffset(m_ui->lineEdit_GpsZ, 2);
}

void DeviceLumoraProps::onSetUnitSystem(units::UnitSystem system)
{
    LumoraPanelForm& ui = *m_ui;
    QString label = ui.label_GPSOffsets->text();
    // Replacing finds nothing when the label already has the right unit, so the reload in
    // loadPositionTab can call this repeatedly.
    if (system == units::imperial)
        label.replace(QLatin1String("(m)"), QLatin1String("(ft)"));
    else
        label.replace(QLatin1String("(ft)"), QLatin1String("(m)"));
    ui.label_GPSOffsets->setText(label);
    // The texts are made afresh from the stored metres instead of converting the old text, so
    // switching units back and forth adds no rounding error.
    const TP3S offsets = m_device->gpsOffsets();
    app::setTextNoSignals(ui.lineEdit_GpsX, lumora_panel::gpsOffsetText(double(offsets.x), int(system)));
    app::setTextNoSignals(ui.lineEdit_GpsY, lumora_panel::gpsOffsetText(double(offsets.y), int(system)));
    app::setTextNoSignals(ui.lineEdit_GpsZ, lumora_panel::gpsOffsetText(double(offsets.z), int(system)));
    m_device->onSetUnitSystem(uchar(system));
    // The Korrant limits are typed in the display unit: their boxes follow it.
    showKorrantLimits(m_device->korrantSettings().parameters);
}

} // namespace gui
