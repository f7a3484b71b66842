// Position sources: the GPS named as source, the USBL unit of the acoustic
// positioning system, or the fixed position; the processing configuration
// that names them.
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/mechanical/navigation/SourceMatching.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cstring>

namespace gui {

namespace {

using Settings = devset::DeviceSubBottomProfilerSettings;

// Decides which position becomes the profiler's fix and passes it on through processGPSRec with
// the mounting offsets from gpsOffsets(). The fixed-position setters store their value and go
// through setReferencePosition, while incoming GPS records and positioning messages must first
// match the reference mode and the chosen source. GPS records are forwarded as they came; other
// positions get their grid coordinates from fixOf. The helper here bounds its read by the slot
// size, since a name that fills the slot need not end in a null.
std::string recordName(const char* text, std::size_t slot) { return std::string(text, strnlen(text, slot)); }

// A fix of the position, with its grid position in its own zone on the ellipsoid.
VQF::GpsDataRecord fixOf(const app::CLatLong& position, int ellipsoid)
{
    VQF::GpsDataRecord record;
    record.latitudeDeg = position.latitude();
    record.longitudeDeg = position.longitude();
    record.heightM = position.altitude();
    // The chart functions take the global CLatLong, a different type from app::CLatLong, so the
    // position is copied over.
    const ::CLatLong fix(position.latitude(), position.longitude(), position.altitude());
    const CUTMZone zone = getUTMZone(fix, true);
    const CUTMEastingNorthing grid = latLongToUTM(fix, ellipsoid, zone);
    record.easting = grid.easting;
    record.northing = grid.northing;
    record.gridHeight = grid.height;
    record.gridLetter = 'E';
    return record;
}

} // namespace

int DeviceSubBottomProfiler::coordinateEllipsoid() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    // Without a project the grid is computed on WGS84.
    return project ? int(project->coordinates.ellipsoid) : int(app::CEllipsoid::WGS84);
}

void DeviceSubBottomProfiler::onDeviceLabelChanged(QString label, QString oldLabel)
{
    // With no former label there is nothing the stored source name could be following.
    if (oldLabel.isEmpty())
        return;
    // Only a rename that affects the chosen source yields a value; the configuration block carries
    // that name, so it is sent again.
    if (const auto renamed = mechsonar::followRelabel(m_settings.gpsSource, label.toStdString(), oldLabel.toStdString())) {
        m_settings.gpsSource = *renamed;
        sendSonarConfig();
    }
}

app::CLatLong DeviceSubBottomProfiler::referencePosition() const
{
    // Latitude 91 and longitude 181 lie outside the valid ranges and stand for no fixed position.
    return m_settings.positionReference == Settings::eFixed ? m_settings.fixedPosition : app::CLatLong(91.0, 181.0, 0.0);
}

void DeviceSubBottomProfiler::setReferencePosition(const app::CLatLong& position, bool force)
{
    // The reference fix is refreshed even when the next test returns without emitting.
    m_referenceFix = fixOf(position, coordinateEllipsoid());
    if (m_settings.positionReference != Settings::eFixed && !force)
        return;
    // The record is emitted either way; the flag makes onConnectedToNode emit it again, with
    // force, once the head is connected.
    m_positionPending = !maySend();
    emit processGPSRec(m_referenceFix, gpsOffsets());
}

void DeviceSubBottomProfiler::onSetPositionReference(int reference)
{
    // Any value other than eFixed becomes eGps. Changing to GPS emits nothing here; the next
    // accepted record brings the position.
    m_settings.positionReference = reference == Settings::eFixed ? Settings::eFixed : Settings::eGps;
    if (m_settings.positionReference == Settings::eFixed)
        setReferencePosition(m_settings.fixedPosition, false);
}

void DeviceSubBottomProfiler::takeFixedReference()
{
    // Setting any part of the fixed position also switches the reference to fixed, so later GPS
    // records are ignored.
    m_settings.positionReference = Settings::eFixed;
    setReferencePosition(m_settings.fixedPosition, false);
}

void DeviceSubBottomProfiler::onSetFixedLatitude(double latitude)
{
    const app::CLatLong& fixed = m_settings.fixedPosition;
    // The new value is complete before the assignment overwrites what the reference reads.
    // Latitude 60 on (58, 10, 0) gives (60, 10, 0).
    m_settings.fixedPosition = app::CLatLong(latitude, fixed.longitude(), fixed.altitude());
    takeFixedReference();
}

void DeviceSubBottomProfiler::onSetFixedLongitude(double longitude)
{
    const app::CLatLong& fixed = m_settings.fixedPosition;
    m_settings.fixedPosition = app::CLatLong(fixed.latitude(), longitude, fixed.altitude());
    takeFixedReference();
}

void DeviceSubBottomProfiler::onSetFixedPosition(app::CLatLong position)
{
    m_settings.fixedPosition = position;
    takeFixedReference();
}

// Recomputes the grid position with the current ellipsoid; it is emitted only while the reference
// is fixed.
void DeviceSubBottomProfiler::onCoordTypeChanged(int) { setReferencePosition(referencePosition(), false); }

void DeviceSubBottomProfiler::onProcessGPSRecord(mechsonar::GpsRecord wrapped)
{
    const VQF::GpsDataRecord& record = wrapped.record;
    const std::string name = mechsonar::gpsRecordName(recordName(record.sourceName, sizeof(record.sourceName)));
    if (m_settings.positionReference == Settings::eFixed || m_settings.gpsSource != name)
        return;
    // Kept for lastGpsPosition(), and only for records that passed the filter above.
    m_lastGpsPosition.set(record.latitudeDeg, record.longitudeDeg, record.heightM);
    emit processGPSRec(record, gpsOffsets());
}

void DeviceSubBottomProfiler::onProcessNavDataMsg(mechsonar::ZeRavQXNavDataMsg message)
{
    // A fixed position is not overridden by the positioning system's fixes either.
    if (m_settings.positionReference == Settings::eFixed)
        return;
    if (m_settings.gpsSource != "ZephalNav" && m_settings.gpsSource != "ZephalNav 200")
        return;
    // Exactly 0, 0 counts as no fix; a position on the equator with another longitude still
    // passes.
    if (message.unitId() != m_settings.modemSource || (message.longitude() == 0.0 && message.latitude() == 0.0))
        return;
    const app::CLatLong fix(message.latitude(), message.longitude(), message.height());
    m_lastGpsPosition.set(fix.latitude(), fix.longitude(), fix.altitude());
    // The message gives only latitude, longitude and height here, so fixOf adds easting and
    // northing.
    emit processGPSRec(fixOf(fix, coordinateEllipsoid()), gpsOffsets());
}

} // namespace gui
