// Heading and position sources, the position references and the hand
// controller.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/navigation/SourceMatching.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cstring>
#include <mutex>

namespace gui {

namespace {

// Guards g_markersMaker, which is shared by all models.
std::mutex g_markersMutex;
DeviceMechanicalSonar::GeoRefMarkersMaker g_markersMaker;

// The name field has a fixed width and may fill it without a terminating zero; strnlen stops at
// the slot's end, where a plain string constructor would read on.
std::string recordName(const char* text, std::size_t slot) { return std::string(text, strnlen(text, slot)); }

// The grid position of a fix on the ellipsoid, in the fix's own zone.
void putGridPosition(VQF::GpsDataRecord& record, const app::CLatLong& position, int ellipsoid)
{
    // The geodesy functions take the global CLatLong, not the app one, hence the conversion.
    const ::CLatLong fix(position.latitude(), position.longitude(), position.altitude());
    const CUTMZone zone = getUTMZone(fix, true);
    const CUTMEastingNorthing grid = latLongToUTM(fix, ellipsoid, zone);
    record.easting = grid.easting;
    record.northing = grid.northing;
    record.gridHeight = grid.height;
}

} // namespace

// Without an open project the ellipsoid falls back to WGS84, so a grid position can still be
// worked out.
int DeviceMechanicalSonar::coordinateEllipsoid() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.ellipsoid) : int(app::CEllipsoid::WGS84);
}

void DeviceMechanicalSonar::onSetHeadingSource(std::string source)
{
    m_settings.headingSource = source;
    sendSonarConfig();
    if (source == "None")
        emit updated();
}

// The source is a reference into m_settings, so the assignment changes the stored setting. The
// configuration is sent only if the name really followed the rename; when both sources carry the
// renamed label, it goes out twice.
void DeviceMechanicalSonar::noteRelabelledSource(std::string& source, const QString& label, const QString& oldLabel)
{
    if (const auto renamed = mechsonar::followRelabel(source, label.toStdString(), oldLabel.toStdString())) {
        source = *renamed;
        sendSonarConfig();
    }
}

void DeviceMechanicalSonar::onDeviceLabelChanged(QString label, QString oldLabel)
{
    // With no old label there is no name that a source could have followed.
    if (oldLabel.isEmpty())
        return;
    noteRelabelledSource(m_settings.gpsSource, label, oldLabel);
    noteRelabelledSource(m_settings.headingSource, label, oldLabel);
}

app::CLatLong DeviceMechanicalSonar::getReferencePosition() const
{
    switch (m_settings.positionReference) {
    case devset::DeviceMechanicalSonarSettings::eFixed: return m_settings.fixedPosition;
    case devset::DeviceMechanicalSonarSettings::eMarkers: return m_settings.markersFixedPosition;
    // Latitude 91 and longitude 181 lie just past the limits of 90 and 180, so a reference other
    // than fixed or markers yields a point that is no place on Earth.
    default: return app::CLatLong(91.0, 181.0, 0.0);
    }
}

// Falls back to 0, 0, 0 both when no lookup is installed and when the lookup finds no origin for
// this model.
app::CLatLong DeviceMechanicalSonar::getChartOrigin() const
{
    if (const auto origin = mechanicalSonarSurroundings().chartOriginOf)
        if (const auto found = origin(this))
            return *found;
    return app::CLatLong(0.0, 0.0, 0.0);
}

// Rebuilds the stored record from a position and passes it on as if a receiver had sent it. The
// record is replaced even when nothing is emitted; the signal needs a fixed or markers reference,
// or force.
void DeviceMechanicalSonar::setGpsPosition(const app::CLatLong& position, bool force)
{
    m_gpsRecord = VQF::GpsDataRecord();
    m_gpsRecord.latitudeDeg = position.latitude();
    m_gpsRecord.longitudeDeg = position.longitude();
    m_gpsRecord.heightM = position.altitude();
    putGridPosition(m_gpsRecord, position, coordinateEllipsoid());
    const auto reference = m_settings.positionReference;
    const bool referenced = reference == devset::DeviceMechanicalSonarSettings::eFixed ||
                            reference == devset::DeviceMechanicalSonarSettings::eMarkers;
    if (!referenced && !force)
        return;
    // For an active head that is not alive the position is also marked pending, and
    // onConnectedToNode then sends the reference position once more. The signal below goes out
    // either way.
    m_positionPending = !getStatus().isAlive() && !isPassive();
    emit processGPSRec(m_gpsRecord, gpsOffsets());
}

void DeviceMechanicalSonar::onSetPositionReference(int reference)
{
    const auto r = static_cast<devset::DeviceMechanicalSonarSettings::EPositionReference>(reference);
    // The markers are switched only on a real change, but a fixed or markers position is sent
    // again even if the same reference is chosen twice.
    if (r != m_settings.positionReference) {
        m_settings.positionReference = r;
        emit enableGeoRefMarkers(r == devset::DeviceMechanicalSonarSettings::eMarkers);
    }
    if (r == devset::DeviceMechanicalSonarSettings::eFixed || r == devset::DeviceMechanicalSonarSettings::eMarkers)
        setGpsPosition(getReferencePosition(), false);
}

// Editing any part of the fixed position also selects the fixed reference. The three
// fixed-position setters end here, after storing their value, because getReferencePosition reads
// it back from the settings.
void DeviceMechanicalSonar::takeFixedReference()
{
    if (m_settings.positionReference != devset::DeviceMechanicalSonarSettings::eFixed) {
        m_settings.positionReference = devset::DeviceMechanicalSonarSettings::eFixed;
        emit enableGeoRefMarkers(false);
    }
    setGpsPosition(getReferencePosition(), false);
}

void DeviceMechanicalSonar::onSetFixedLatitude(double latitude)
{
    const app::CLatLong& fixed = m_settings.fixedPosition;
    // The reference names the very object being assigned; this works because the new position is
    // fully built from the old longitude and altitude before it replaces them.
    m_settings.fixedPosition = app::CLatLong(latitude, fixed.longitude(), fixed.altitude());
    takeFixedReference();
}

void DeviceMechanicalSonar::onSetFixedLongitude(double longitude)
{
    const app::CLatLong& fixed = m_settings.fixedPosition;
    m_settings.fixedPosition = app::CLatLong(fixed.latitude(), longitude, fixed.altitude());
    takeFixedReference();
}

// Sends one fix for the whole change, whereas the latitude and longitude setters send one each:
// going from 10, 20 to 11, 21 through them passes 11, 20.
void DeviceMechanicalSonar::onSetFixedPosition(app::CLatLong position)
{
    m_settings.fixedPosition = position;
    takeFixedReference();
}

void DeviceMechanicalSonar::onSetMarkersFixedPosition(app::CLatLong position)
{
    // Stored before the reference is switched and read back, so the fix sent below already holds
    // the new position.
    m_settings.markersFixedPosition = position;
    if (m_settings.positionReference != devset::DeviceMechanicalSonarSettings::eMarkers) {
        m_settings.positionReference = devset::DeviceMechanicalSonarSettings::eMarkers;
        emit enableGeoRefMarkers(true);
    }
    setGpsPosition(getReferencePosition(), false);
}

// An empty maker is allowed and makes createGeoRefMarkers return null.
void DeviceMechanicalSonar::setGeoRefMarkersMaker(GeoRefMarkersMaker make)
{
    std::lock_guard<std::mutex> lock(g_markersMutex);
    g_markersMaker = std::move(make);
}

std::unique_ptr<opengl::GeoRefMarkers> DeviceMechanicalSonar::createGeoRefMarkers()
{
    GeoRefMarkersMaker make;
    {
        // The maker is copied under the lock and called after its release, so a maker that itself
        // sets a new maker does not deadlock.
        std::lock_guard<std::mutex> lock(g_markersMutex);
        make = g_markersMaker;
    }
    // shared_from_this needs the model to be owned by a shared_ptr already, so this must not be
    // called from its constructor.
    return make ? make(shared_from_this()) : nullptr;
}

void DeviceMechanicalSonar::setGeoRefMarkerOffset(std::size_t index, double x, double y)
{
    // An index past the last marker is ignored without a signal, here and in the two setters
    // below.
    if (index >= m_settings.markers.size())
        return;
    m_settings.markers[index].offsetX = x;
    m_settings.markers[index].offsetY = y;
    emit geoRefMarkersUpdated();
}

void DeviceMechanicalSonar::setGeoRefMarkerActive(std::size_t index, bool active)
{
    if (index >= m_settings.markers.size())
        return;
    m_settings.markers[index].active = active;
    emit geoRefMarkersUpdated();
}

void DeviceMechanicalSonar::setGeoRefMarkerPosition(std::size_t index, const app::CLatLong& position)
{
    if (index >= m_settings.markers.size())
        return;
    m_settings.markers[index].position = position;
    emit geoRefMarkersUpdated();
}

// Runs the reference position through setGpsPosition again so that its easting and northing are
// worked out anew with the project's current ellipsoid. The new type itself is not needed.
void DeviceMechanicalSonar::onCoordTypeChanged(int) { setGpsPosition(getReferencePosition(), false); }

void DeviceMechanicalSonar::onProcessCompassRecord(mechsonar::CompassRecord wrapped)
{
    const VQF::CompassDataRecord& record = wrapped.record;
    const std::string source = recordName(record.sourceName, sizeof(record.sourceName));
    if (!mechsonar::compassRecordMatches(m_settings.headingSource, source))
        return;
    // A record without a valid heading leaves m_lastHeading at the last good value.
    if (!(record.statusFlags & VQF::CompassDataRecord::HeadingValid))
        return;
    m_lastHeading = record.heading;
    emit processCompassRec(record);
}

// One record can serve twice: as the position if its name is the GPS source, and as the heading if
// it is also the heading source. The two checks are independent, so a fixed position can still
// turn with a receiver's heading.
void DeviceMechanicalSonar::onProcessGPSRecord(mechsonar::GpsRecord wrapped)
{
    const VQF::GpsDataRecord& record = wrapped.record;
    const std::string name = mechsonar::gpsRecordName(recordName(record.sourceName, sizeof(record.sourceName)));
    const auto reference = m_settings.positionReference;
    const bool referenced = reference == devset::DeviceMechanicalSonarSettings::eFixed ||
                            reference == devset::DeviceMechanicalSonarSettings::eMarkers;
    // With a fixed or markers reference the receiver must not move the sonar, so its position is
    // left out.
    if (!referenced && m_settings.gpsSource == name) {
        m_lastPosition.set(record.latitudeDeg, record.longitudeDeg, record.heightM);
        emit processGPSRec(record, gpsOffsets());
    }
    if (m_settings.headingSource == name && (record.flags & VQF::GpsDataRecord::HeadingValid)) {
        m_lastHeading = record.headingDeg;
        // The heading is wrapped in a compass record, so listeners get it by the same signal as a
        // real compass. Only the heading and its valid flag are filled in.
        VQF::CompassDataRecord heading;
        heading.heading = record.headingDeg;
        heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
        emit processCompassRec(heading);
    }
}

void DeviceMechanicalSonar::onProcessNavDataMsg(mechsonar::ZeRavQXNavDataMsg message)
{
    if (m_settings.gpsSource != "ZephalNav" && m_settings.gpsSource != "ZephalNav 200")
        return;
    // Fixes for other units are dropped, and 0, 0 counts as no fix. A zero in just one of the two
    // is accepted, so points on the equator or the prime meridian pass.
    if (message.unitId() != m_settings.modemSource || (message.longitude() == 0.0 && message.latitude() == 0.0))
        return;
    const app::CLatLong fix(message.latitude(), message.longitude(), message.height());
    VQF::GpsDataRecord record;
    record.latitudeDeg = fix.latitude();
    record.longitudeDeg = fix.longitude();
    record.heightM = fix.altitude();
    // The message brings only latitude, longitude and height, so the grid position has to be
    // worked out before the record goes on.
    putGridPosition(record, fix, coordinateEllipsoid());
    m_lastPosition.set(fix.latitude(), fix.longitude(), fix.altitude());
    emit processGPSRec(record, gpsOffsets());
}

void DeviceMechanicalSonar::onProcessRatDataMsg(mechsonar::RatDataMsg reply)
{
    const auto focus = mechanicalSonarSurroundings().focusedDeviceID;
    const std::optional<std::uint32_t> focused = focus ? focus() : std::nullopt;
    // Only the model whose device has the focus obeys the controller; with no focus lookup or no
    // focused device the reply is dropped.
    if (!focused || *focused != getDeviceID())
        return;
    if (const auto key = mechsonar::buttonKey(reply.buttons()))
        announce(*key, true);
    std::array<std::int16_t, 5> knobs{};
    for (int i = 0; i < 5; ++i)
        knobs[static_cast<std::size_t>(i)] = reply.knob(i);
    // The sign picks the key and the size goes with it: -3 announces KeyGainDown with 3. Widening
    // to int first keeps even -32768 representable.
    if (knobs[0] != 0)
        announce(knobs[0] > 0 ? KeyGainUp : KeyGainDown, std::abs(int(knobs[0])));
    // The second knob moves the limits only while they are set by hand. Negative limits are raised
    // to 0 first, since the cast to unsigned would turn -1 into a huge number.
    if (knobs[1] != 0 && !m_dynamicRange.automatic()) {
        const auto limits = mechsonar::dynamicRangeStep(static_cast<unsigned>(std::max(0, m_dynamicRange.minimum())),
                                                        static_cast<unsigned>(std::max(0, m_dynamicRange.maximum())),
                                                        knobs[1]);
        m_dynamicRange.addSamples(int(limits[0]), int(limits[1]), false);
        announce(KeyRemoteDynamicLimits, QVariantList{QVariant(limits[0]), QVariant(limits[1])});
    }
    // The gain knob has been dealt with above; zeroed, it shows no turn to knobKeys and is not
    // announced a second time.
    knobs[0] = 0;
    for (const mechsonar::RemoteKey& key : mechsonar::knobKeys(knobs))
        announce(key.key, key.value);
}

} // namespace gui
