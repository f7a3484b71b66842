// How the records of the vehicle's chosen sources become its state.

#include "devices/vehicle/model/DeviceVehicle.h"

#include "framework/base/DeviceStatus.h"

#include "application/project/ProjectSettings.h"

#include <cmath>
#include <cstring>

namespace gui {

namespace {

using vehicle::matches16;
using vehicle::nameOrDefault;
using vehicle::recordName;

constexpr int kRecordsPropertyDepth = 85;
// Both bits must be set before compass pitch and roll change sign; one of them alone leaves the
// readings as they came.
constexpr std::uint32_t kFlipAttitude = (1u << 23) | (1u << 24);
constexpr std::uint16_t kLogSetRecorderNode = 242;

// Taking the array by reference keeps N, the full size of the slot, so recordName gets the bound
// of the field along with its pointer.
template <std::size_t N>
std::string nameOf(const char (&slot)[N])
{
    return recordName(slot, N);
}

// Six significant digits for the diagnostics text, so 123.456789 is shown as 123.457; the stored
// state is not rounded by this.
QString number(double value) { return QString::number(value, 'g', 6); }

} // namespace

// Takes an untyped record, which must hold at least sizeof(VLBVControlsRecord) readable bytes;
// null is ignored. Presence bits are added for fields whose chosen source is the data port,
// because processVehicleData skips a field whose bit is clear. Bits already set stay set.
void DeviceVehicle::processGenericData(const void* record)
{
    if (!record)
        return;
    VQF::VLBVControlsRecord copy;
    // Copying the bytes instead of casting the pointer needs no particular alignment, and the bits
    // added below leave the caller's record untouched.
    std::memcpy(&copy, record, sizeof copy);
    if (m_settings.headingSource == kDataPort)
        copy.presence |= VQF::VLBVControlsRecord::HeadingPresent;
    if (m_settings.pitchRollSource == kDataPort)
        copy.presence |= VQF::VLBVControlsRecord::AttitudePresent;
    // Depth and altitude share one presence bit, so either source on the data port is enough to
    // set it.
    if (m_settings.depthSource == kDataPort || m_settings.altitudeSource == kDataPort)
        copy.presence |= VQF::VLBVControlsRecord::DepthPresent;
    processVehicleData(copy, true);
}

void DeviceVehicle::onProcessSeabotixVlbvRecord(VQF::VLBVControlsRecord vLBVRecord)
{
    if (isPassive())
        return;
    processVehicleData(vLBVRecord, true);
}

// Vehicle, compass, GPS, depth and sonar records meet here. With fromVehicle true, heading and
// attitude count only if their chosen source is the vehicle; with false, the caller has already
// matched the source. m_current starts as the whole record, loses the presence bits of fields
// turned down, and is emitted last, after the state has been updated. A disabled device ignores
// the record.
void DeviceVehicle::processVehicleData(VQF::VLBVControlsRecord record, bool fromVehicle)
{
    if (!getStatus().isEnabled())
        return;
    getStatus().onDataReceived(true, record.presence != 0);
    m_current = record;
    bool rotationChanged = false;

    // A field no float can hold is taken as not present.
    if (record.presence & VQF::VLBVControlsRecord::HeadingPresent) {
        if ((!fromVehicle || vehicle::isVehicleSource(m_settings.headingSource)) &&
            vehicle::fitsFloat(record.heading)) {
            emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Heading value = ") + number(record.heading));
            m_heading = static_cast<float>(record.heading);
            rotationChanged = true;
        } else {
            // Only the copy that is sent out loses the bit; m_heading keeps its last accepted
            // value.
            m_current.presence &= ~VQF::VLBVControlsRecord::HeadingPresent;
        }
    }
    if (record.presence & VQF::VLBVControlsRecord::AttitudePresent) {
        if ((!fromVehicle || vehicle::isVehicleSource(m_settings.pitchRollSource)) &&
            vehicle::fitsFloat(record.pitch) && vehicle::fitsFloat(record.roll)) {
            emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Pitch & Roll = ") + number(record.pitch) +
                                          QLatin1Char(',') + number(record.roll));
            m_pitch = static_cast<float>(record.pitch);
            m_roll = static_cast<float>(record.roll);
            rotationChanged = true;
        } else {
            m_current.presence &= ~VQF::VLBVControlsRecord::AttitudePresent;
        }
    }
    if (record.presence & VQF::VLBVControlsRecord::DepthPresent) {
        bool depthApplied = false;
        // Unlike heading and attitude, depth must have a vehicle source even when fromVehicle is
        // false. A depth that runDepthPath has already stored and announced for some other source
        // is therefore not announced again here.
        if (vehicle::isVehicleSource(m_settings.depthSource) && vehicle::fitsFloat(record.depth)) {
            emit showDepthGauge(true);
            emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Depth value = ") + number(record.depth));
            m_depth = static_cast<float>(record.depth);
            emit processSRCDepth(m_depth);
            emit propertyChanged(kRecordsPropertyDepth, static_cast<double>(m_depth));
            depthApplied = true;
        }
        // The altitude is passed on as an altimeter reading named after the data port, so it goes
        // through the same source match, spike filter and correction as an altimeter's own record.
        // Zero or a negative value counts as no altitude.
        if (vehicle::isVehicleSource(m_settings.altitudeSource) && record.altitude > 0.0) {
            VQF::AltimeterDataRecord reading;
            reading.altitudeM = record.altitude;
            reading.valid = 1;
            std::strncpy(reading.sourceName, kDataPort, sizeof reading.sourceName - 1);
            onProcessAltimeterRecord(reading);
        } else if (!depthApplied && fromVehicle) {
            // The bit stays if an altitude was handed on, or if another handler built the record,
            // so that its depth still goes out in m_current.
            m_current.presence &= ~VQF::VLBVControlsRecord::DepthPresent;
        }
    }
    if (rotationChanged) {
        // The matrix is rebuilt from identity, otherwise each record would add its turn to the
        // last one. Each rotate multiplies on the right, so a point is rolled first, then pitched,
        // then turned to the heading; changing the order changes the result. A heading-only record
        // reuses the stored pitch and roll.
        m_rotation.setToIdentity();
        m_rotation.rotate(-m_heading, 0, 1, 0);
        m_rotation.rotate(-m_pitch, 1, 0, 0);
        m_rotation.rotate(m_roll, 0, 0, 1);
    }
    emit processSeabotixVlbvRecord(m_current);
}

// Heading and attitude go on as two separate records, because the compass may be the chosen source
// of one and not of the other.
void DeviceVehicle::onProcessCompassRecord(VQF::CompassDataRecord compassRecord)
{
    const std::string name = nameOf(compassRecord.sourceName);
    const auto fromSource = [&name](const std::string& source) {
        // A record without a name is accepted under either of two default source names.
        if (name.empty())
            return matches16(source, "Compass") || matches16(source, "KA200/500 + AHRS");
        return matches16(source, name);
    };
    const std::uint32_t flags = compassRecord.statusFlags;
    if (fromSource(m_settings.headingSource) && (flags & VQF::CompassDataRecord::HeadingValid)) {
        VQF::VLBVControlsRecord record;
        record.heading = compassRecord.heading;
        record.presence = VQF::VLBVControlsRecord::HeadingPresent;
        processVehicleData(record, false);
    }
    if (fromSource(m_settings.pitchRollSource) &&
        (flags & (VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid))) {
        const double sign = (flags & kFlipAttitude) == kFlipAttitude ? -1.0 : 1.0;
        VQF::VLBVControlsRecord record;
        if (flags & VQF::CompassDataRecord::PitchValid)
            record.pitch = sign * compassRecord.pitch;
        if (flags & VQF::CompassDataRecord::RollValid)
            record.roll = sign * compassRecord.roll;
        record.presence = VQF::VLBVControlsRecord::AttitudePresent;
        processVehicleData(record, false);
    }
}

// Position and heading are judged separately, each by its own source and valid flag. The source
// name must be exactly equal here, while the compass and altimeter handlers compare through
// matches16.
void DeviceVehicle::onProcessGPSRecord(VQF::GpsDataRecord gpsRecord)
{
    const std::string name = nameOrDefault(nameOf(gpsRecord.sourceName), "GPS");
    if (m_settings.gpsSource == name && (gpsRecord.flags & VQF::GpsDataRecord::LatitudeValid))
        runPositionPath(gpsRecord.latitudeDeg, gpsRecord.longitudeDeg,
                        (gpsRecord.flags & VQF::GpsDataRecord::LongitudeValid) != 0, nullptr,
                        "<< Data Reply, GPS Lat/Lon = ");
    if (m_settings.headingSource == name && (gpsRecord.flags & VQF::GpsDataRecord::HeadingValid)) {
        VQF::VLBVControlsRecord record;
        record.heading = gpsRecord.headingDeg;
        record.presence = VQF::VLBVControlsRecord::HeadingPresent;
        processVehicleData(record, false);
    }
}

// The fix counts only when one of the two navigation sources is chosen for position and its unit
// is the chosen modem.
void DeviceVehicle::onProcessNavDataMsg(gui::VehicleNavFix fix)
{
    if (m_settings.gpsSource != "ZephalNav" && m_settings.gpsSource != "ZephalNav 200")
        return;
    // Both coordinates exactly zero are taken as no fix; a fix with latitude 0 and longitude 10
    // still passes.
    if (fix.unitId != m_settings.modemSource || (fix.latitude == 0.0 && fix.longitude == 0.0))
        return;
    runPositionPath(fix.latitude, fix.longitude, true, &fix.height, "<< Data Reply, Nav Lat/Lon = ");
}

void DeviceVehicle::runPositionPath(double latitude, double longitude, bool longitudeValid, const double* height,
                                    const char* diagnosticPrefix)
{
    const app::CLatLong& was = m_position.position();
    // A missing longitude or height is filled from the current position: latitude 48.5 without a
    // longitude, for a vehicle at longitude 10.2, gives 48.5, 10.2. These values must be read
    // before setLatLong replaces them.
    const double lng = longitudeValid ? longitude : was.longitude();
    const double alt = height ? *height : was.altitude();
    app::CLatLong next;
    // A position outside the globe is not taken: the vehicle stays where it was.
    if (!next.set(latitude, lng, alt))
        return;
    emit displayDiagnosticsString(QString::fromLatin1(diagnosticPrefix) + number(latitude) + QLatin1Char(',') +
                                  number(lng));
    m_position.setLatLong(next);
    emit processSRCGps(m_position.position());
}

// m_altimeterMk2 decides which of the two altimeter handlers listens, so a reading never runs
// through both. The status hears of an invalid reading too, before it is dropped, and of readings
// from a source that is not chosen.
void DeviceVehicle::onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord)
{
    if (!getStatus().isEnabled() || m_altimeterMk2)
        return;
    getStatus().onDataReceived(true, altimeterRecord.valid != 0);
    if (!altimeterRecord.valid)
        return;
    if (!matches16(m_settings.altitudeSource, nameOrDefault(nameOf(altimeterRecord.sourceName), "Altimeter")))
        return;
    runAltitudePath(altimeterRecord, false);
}

void DeviceVehicle::onProcessAltimeterRecordMk2(VQF::AltimeterDataRecordMk2 altimeterRecordMk2)
{
    const VQF::AltimeterDataRecord& reading = altimeterRecordMk2.reading;
    if (!getStatus().isEnabled() || !m_altimeterMk2)
        return;
    getStatus().onDataReceived(true, reading.valid != 0);
    if (!reading.valid)
        return;
    if (!matches16(m_settings.altitudeSource, nameOrDefault(nameOf(reading.sourceName), "Altimeter MkII")))
        return;
    runAltitudePath(reading, true);
}

// Common end of both altimeter handlers. Both signals go out for each reading that gets here,
// while the diagnostics line appears only on a change.
void DeviceVehicle::runAltitudePath(const VQF::AltimeterDataRecord& reading, bool mk2)
{
    const auto thousandths = [](double value) { return std::floor(value * 1000.0 + 0.5); };
    // Has to be worked out before m_altitude is overwritten. It compares the raw reading with the
    // last altitude in rounded thousandths: 12.3404 and 12.3396 both become 12340, so that pair
    // counts as unchanged.
    const bool changed = thousandths(m_altitude) != thousandths(reading.altitudeM);
    const vehicle::AltitudeSpikeFilter::Result result = m_spikeFilter.apply(reading.altitudeM, m_altitude);
    m_altitude = static_cast<float>(result.altitude);
    // For an Mk2 reading that the spike filter did not accept, the previous corrected altitude is
    // kept; the other altimeter's correction is recomputed each time.
    if (!mk2 || result.accepted)
        m_correctedAltitude = static_cast<float>(vehicle::altitudeCorrection(m_altitude, models()));
    if (changed)
        emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Altitude value = ") + number(m_altitude));
    emit processSRCAltitude(m_altitude);
    emit processAltitudeCorr(m_correctedAltitude);
}

void DeviceVehicle::onProcessDepthRecord(VQF::DepthDataRecord depthRecord)
{
    if (!depthRecord.valid)
        return;
    if (m_settings.depthSource != nameOrDefault(nameOf(depthRecord.name), "Pressure/Depth"))
        return;
    runDepthPath(depthRecord.depthM, true);
}

// Stores and announces the depth itself, since processVehicleData applies one only for a vehicle
// source. The call at the end adds the status update and the general record signal. The property
// change is sent from here only for a depth record, not for a bathy one.
void DeviceVehicle::runDepthPath(double depth, bool fromDepthRecord)
{
    if (!vehicle::fitsFloat(depth))
        return;
    emit showDepthGauge(true);
    VQF::VLBVControlsRecord record;
    record.depth = depth;
    record.presence = VQF::VLBVControlsRecord::DepthPresent;
    m_depth = static_cast<float>(depth);
    emit processSRCDepth(m_depth);
    if (fromDepthRecord)
        emit propertyChanged(kRecordsPropertyDepth, depth);
    processVehicleData(record, false);
}

// Finds the listed bathy device by display name and node, skipping node 255, and stops at the
// first match. Depth and altitude are then taken independently, each only if this device is its
// chosen source and the value is flagged valid.
void DeviceVehicle::onProcessBathyRecord(VQF::DuskfinBathyRec bathyRecord)
{
    for (const VehicleSurroundings::ListedDevice& listed : listedDevices()) {
        if (!listed.device || listed.nodeId == 255)
            continue;
        if (!listed.device->displayName(false).contains(QLatin1String("Bathy")) ||
            listed.nodeId != static_cast<std::uint16_t>(bathyRecord.nodeId))
            continue;
        if (sourceNamesDevice(m_settings.depthSource, listed.device) && bathyRecord.depthValid)
            runDepthPath(bathyRecord.depthM, false);
        if (sourceNamesDevice(m_settings.altitudeSource, listed.device) && bathyRecord.altitudeValid) {
            // The altitude passes the spike filter but not altitudeCorrection, so both signals
            // carry the same value.
            m_altitude = static_cast<float>(m_spikeFilter.apply(bathyRecord.altitudeM, m_altitude).altitude);
            emit processSRCAltitude(m_altitude);
            emit processAltitudeCorr(m_altitude);
        }
        return;
    }
}

// Frames without the 0x02 sensor flag are ignored. The status carries its reading to each listed
// sonar of this kind; the node is not compared with the frame.
void DeviceVehicle::onProcessLumoraStatus(gui::VehicleSonarStatus status)
{
    if (!(status.sensorFlags & 0x02))
        return;
    for (const VehicleSurroundings::ListedDevice& listed : listedDevices()) {
        if (!listed.device || listed.nodeId == 255 ||
            !listed.device->displayName(false).contains(QLatin1String("ZephalLumora")))
            continue;
        // Set before the source check, so it records that such a sonar reported even when depth
        // comes from elsewhere.
        m_integratedDepthSeen = true;
        if (!sourceNamesDevice(m_settings.depthSource, listed.device))
            continue;
        emit showDepthGauge(true);
        // These values stand when there is neither an environment callback nor a project; the
        // callback goes before the project's settings.
        double pressure = 1013.25;
        double density = 1.025;
        double gravity = 9.80665;
        if (m_surroundings.environment) {
            m_surroundings.environment(pressure, density, gravity);
        } else if (const app::ProjectSettings* project = app::ProjectSettings::instance()) {
            pressure = project->environment.atmosphericPressure;
            density = project->environment.density;
            gravity = project->environment.localGravity;
        }
        const std::optional<double> depth =
            vehicle::pressureSensorDepth(status.pressureReading, pressure, density, gravity);
        if (!depth)
            continue;
        VQF::VLBVControlsRecord record;
        record.depth = *depth;
        record.presence = VQF::VLBVControlsRecord::DepthPresent;
        processVehicleData(record, false);
    }
}

// Works out the field of view from the frame and sends it once, for the first listed sonar whose
// node fits and whose label suffix is the chosen source.
void DeviceVehicle::onProcessLumoraParams(gui::VehicleSonarFields fields)
{
    const vehicle::FovGeometry fov = vehicle::fovGeometry(fields);
    // A log set's frames come from the recorder's node, and the sonars of its
    // recorded configuration hold nodes that were never bound: any sonar with
    // a node will do there.
    const bool fromLogSet = fields.nodeId == kLogSetRecorderNode;
    for (const VehicleSurroundings::ListedDevice& listed : listedDevices()) {
        if (!listed.device)
            continue;
        // For a log set, only sonars without a node are skipped. For live frames, node 255 is
        // skipped and the node must equal the frame's.
        if (fromLogSet ? !listed.hasNode : listed.nodeId == 255 || listed.nodeId != fields.nodeId)
            continue;
        if (listed.device->labelSuffix(listed.device->displayName(false)).toStdString() != m_settings.lumoraSource)
            continue;
        emit setLumoraParams(fov.range, fov.startAngle, fov.endAngle, fov.verticalAperture, fov.tilt);
        return;
    }
}

} // namespace gui
