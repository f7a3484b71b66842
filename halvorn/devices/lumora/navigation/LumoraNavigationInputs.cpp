/*
 * Filters GPS, compass, navigation-unit and vehicle records by the chosen source names and passes
 * the accepted ones on through the hooks. A navigation unit's fix or a user's fixed position is
 * first turned into a GPS record with UTM coordinates, then leaves by the same publishing step as
 * a receiver's record, together with the current antenna offsets. A vehicle's attitude is repacked
 * as a compass record and takes the ordinary compass path. The two source names are the shared
 * state: incoming records are compared with them, and relabelling a device rewrites them.
 */
#include "devices/lumora/navigation/LumoraNavigationInputs.h"

#include "devices/lumora/navigation/NavigationMessages.h"
#include "devices/lumora/navigation/UtmGrid.h"

#include "application/cmdline/RunModes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui::lumora {

namespace {

constexpr std::uint32_t kHeadingValid = 0x1;
constexpr std::uint32_t kAttitudeValid = 0x2 | 0x4;
constexpr std::uint32_t kAttitudeInSonarFrame = 0x80;
constexpr std::uint32_t kMountedDown = 1u << 22;
constexpr std::uint32_t kMountedUp = 1u << 25;
constexpr std::size_t kNameCompared = 16;

template <std::size_t N>
std::string recordName(const char (&name)[N])
{
    // strnlen stops at N, so a name that fills the whole array without a terminator is still read
    // within bounds.
    return std::string(name, strnlen(name, N));
}

template <std::size_t N>
void setRecordName(char (&name)[N], const std::string& text)
{
    // Zeroing first pads short names. At most 16 characters are copied, so the 17-character
    // "Vehicle Data Port" is stored as "Vehicle Data Por".
    std::memset(name, 0, N);
    std::memcpy(name, text.data(), std::min(text.size(), std::min(N, kNameCompared)));
}

bool sameSource(const std::string& a, const std::string& b)
{
    // Cutting both sides to 16 characters lets a name shortened in a record match the full name
    // held as the heading source.
    return a.substr(0, kNameCompared) == b.substr(0, kNameCompared);
}

bool isR140Family(int type) { return type == 15 || type == 56 || type == 65; }

} // namespace

double snapMountingTilt(double tilt, std::uint32_t flags)
{
    // The down bit wins if both mounting bits are set.
    const double target = (flags & kMountedDown) ? 90.0 : (flags & kMountedUp) ? -90.0 : 0.0;
    // For a vertical mounting the tolerance is at least 0.27 degrees: with the down bit set, 89.8
    // is kept and 89.5 becomes 90. With neither bit set the tolerance is a fraction of the tilt
    // itself, so any tilt other than 0 becomes 0.
    const double tolerance = target != 0.0 ? 0.003 * std::max(std::fabs(tilt), 90.0) : 0.003 * std::fabs(tilt);
    return std::fabs(tilt - target) <= tolerance ? tilt : target;
}

LumoraNavigationInputs::LumoraNavigationInputs(Hooks hooks) : m_hooks(std::move(hooks))
{
    // These two hooks are called without a test later on, so they must be filled here; the others
    // are tested before each call.
    if (!m_hooks.minifiedMode)
        m_hooks.minifiedMode = [] { return app::isMinifiedMode(); };
    if (!m_hooks.outlandMode)
        m_hooks.outlandMode = [] { return app::getOutlandMode(); };
    m_fixedRecord.gridLetter = 'E';
}

void LumoraNavigationInputs::onSetGpsOffsetX(double metres)
{
    // The hook receives all three offsets whichever one changed. No GPS record is sent here; the
    // next one published carries the new value.
    m_offsets.x = static_cast<float>(metres);
    if (m_hooks.gpsOffsetChanged)
        m_hooks.gpsOffsetChanged(m_offsets.x, m_offsets.y, m_offsets.z);
}

void LumoraNavigationInputs::onSetGpsOffsetY(double metres)
{
    m_offsets.y = static_cast<float>(metres);
    if (m_hooks.gpsOffsetChanged)
        m_hooks.gpsOffsetChanged(m_offsets.x, m_offsets.y, m_offsets.z);
}

void LumoraNavigationInputs::onSetGpsOffsetZ(double metres)
{
    m_offsets.z = static_cast<float>(metres);
    if (m_hooks.gpsOffsetChanged)
        m_hooks.gpsOffsetChanged(m_offsets.x, m_offsets.y, m_offsets.z);
}

void LumoraNavigationInputs::publishGps(const VQF::GpsDataRecord& record)
{
    if (m_hooks.processGPSRec)
        m_hooks.processGPSRec(record, m_offsets);
}

void LumoraNavigationInputs::onSetGPSRecord(const VQF::GpsDataRecord& record)
{
    // A fixed reference shuts out the receiver's heading as well as its position.
    if (m_useFixed)
        return;
    std::string origin = recordName(record.sourceName);
    if (origin.empty())
        origin = "GPS";
    // While the source is still the default, the first record to arrive settles it: after one from
    // "GPS", records under other names no longer pass as positions until the source is changed.
    if (m_gpsSource == kDefaultGps)
        m_gpsSource = origin;
    if (m_gpsSource == origin)
        publishGps(record);
    // Heading is matched separately from position, so one receiver can supply the heading while
    // another supplies the fix. The record built here goes straight to the hook and marks only its
    // heading as valid.
    if (m_headingSource == origin && (record.flags & VQF::GpsDataRecord::HeadingValid) && m_hooks.processCompassRec) {
        VQF::CompassDataRecord heading;
        heading.heading = record.headingDeg;
        heading.statusFlags = kHeadingValid;
        m_hooks.processCompassRec(heading);
    }
}

void LumoraNavigationInputs::onSetCompassRecord(VQF::CompassDataRecord record)
{
    if (!m_hooks.minifiedMode()) {
        const std::string source = recordName(record.sourceName);
        const std::string name1 = source.empty() ? "Compass" : source;
        // An unnamed record answers to either of these two names, so a heading source set to one
        // or the other accepts it.
        const std::string name2 = source.empty() ? "KA200/500 + AHRS" : source;
        const bool used = sameSource(m_headingSource, name1) || sameSource(m_headingSource, name2);
        if (used && (record.statusFlags & kHeadingValid) && m_hooks.processCompassRec)
            m_hooks.processCompassRec(record);
    } else {
        // Attitude not flagged as already in the sonar's frame has both signs turned for these
        // device types. The record is taken by value, so the caller's copy keeps its signs.
        if (m_hooks.deviceTypeId && isR140Family(m_hooks.deviceTypeId()) && !(record.statusFlags & kAttitudeInSonarFrame)) {
            record.roll = -record.roll;
            record.pitch = -record.pitch;
        }
        if (m_hooks.mountingTilt && m_hooks.setMountingTilt) {
            const double tilt = m_hooks.mountingTilt();
            const double snapped = snapMountingTilt(tilt, record.statusFlags);
            // An accepted tilt comes back unchanged, so this exact comparison holds and the setter
            // is not called again for every compass record.
            if (snapped != tilt)
                m_hooks.setMountingTilt(snapped);
        }
        if (m_hooks.processCompassRec)
            m_hooks.processCompassRec(record);
    }
    if (m_hooks.updated)
        m_hooks.updated();
}

VQF::GpsDataRecord LumoraNavigationInputs::gridRecord(const app::CLatLong& position) const
{
    VQF::GpsDataRecord record;
    record.latitudeDeg = position.latitude();
    record.longitudeDeg = position.longitude();
    record.heightM = position.altitude();
    const UtmPosition grid = latLongToUTM(position, m_hooks.ellipsoid ? m_hooks.ellipsoid() : app::CEllipsoid::WGS84);
    record.easting = grid.easting;
    record.northing = grid.northing;
    record.gridHeight = grid.zone;   // the zone value travels in this slot
    record.gridLetter = 'E';
    // The chart and the scene move the sonar only by a fix whose latitude and
    // longitude are marked valid, as a receiver's are: a fixed position and a
    // navigation unit's fix are both.
    record.flags = VQF::GpsDataRecord::PositionValid;
    return record;
}

bool LumoraNavigationInputs::onSetNavDataMsg(const void* message, std::size_t size)
{
    const auto fix = readNavDataMsg(message, size);
    if (!fix)
        return false;
    if (m_gpsSource != "ZephalNav" && m_gpsSource != "ZephalNav 200")
        return true;
    // A fix of exactly 0, 0 is taken as no position, while a zero in just one coordinate is
    // accepted. The message still counts as handled, since false is kept for unreadable ones.
    if (fix->unitId != m_navigationUnit || (fix->longitude == 0.0 && fix->latitude == 0.0))
        return true;
    publishGps(gridRecord(app::CLatLong(fix->latitude, fix->longitude, fix->depth)));
    return true;
}

bool LumoraNavigationInputs::onProcessVLBVRecord(const void* data, std::size_t size)
{
    const auto vehicle = readVLBVRecord(data, size);
    if (!vehicle)
        return false;
    VQF::CompassDataRecord record;
    if (vehicle->flags & 0x1) {
        record.heading = vehicle->heading;
        record.statusFlags |= kHeadingValid;
    }
    if (vehicle->flags & 0x2) {
        record.roll = vehicle->attitude24;
        record.pitch = vehicle->attitude16;
        record.statusFlags |= kAttitudeValid;
    }
    // With neither bit set there is nothing to forward. The name must be filled in before the
    // call, because outside minified mode the record is matched against the heading source by it.
    if (vehicle->flags & 0x3) {
        setRecordName(record.sourceName, m_hooks.outlandMode() ? "Vehicle Data Port" : "SeaBotix vLBV");
        onSetCompassRecord(record);
    }
    return true;
}

void LumoraNavigationInputs::onSetFixedLatitude(double latitude)
{
    m_fixed = app::CLatLong(latitude, m_fixed.longitude(), m_fixed.altitude());
    applyFixedPosition(m_fixed, false);
}

void LumoraNavigationInputs::onSetFixedLongitude(double longitude)
{
    m_fixed = app::CLatLong(m_fixed.latitude(), longitude, m_fixed.altitude());
    applyFixedPosition(m_fixed, false);
}

void LumoraNavigationInputs::onSetFixedPosition(const app::CLatLong& position)
{
    m_fixed = position;
    applyFixedPosition(m_fixed, false);
}

void LumoraNavigationInputs::applyFixedPosition(const app::CLatLong& position, bool announce)
{
    // The record is rebuilt even when it is not published, so the stored one follows the position
    // passed in. Publishing needs either the fixed reference in use or the caller asking for it.
    m_fixedRecord = gridRecord(position);
    if (!m_useFixed && !announce)
        return;
    // Pending means the sonar is neither alive nor passive at this moment; a missing hook counts
    // as no. The position is published either way.
    m_fixedPending = !(m_hooks.isAlive && m_hooks.isAlive()) && !(m_hooks.isPassive && m_hooks.isPassive());
    publishGps(m_fixedRecord);
}

void LumoraNavigationInputs::adoptHeadingSource(const QString& labelSuffix)
{
    if (m_headingSource.empty() || m_headingSource == "None")
        m_headingSource = labelSuffix.toStdString();
}

void LumoraNavigationInputs::onDeviceLabelChanged(const QString& label, const QString& oldLabel,
                                                  const std::function<QString(const QString&)>& suffix)
{
    if (oldLabel.isEmpty())
        return;
    // A source may be held as a label's suffix or as the whole label, so both old forms are
    // checked. The new suffix replaces either one, or the whole new label when it has no suffix.
    const std::string oldSuffix = suffix(oldLabel).toStdString();
    const QString newSuffix = suffix(label);
    const std::string replacement = (newSuffix.isEmpty() ? label : newSuffix).toStdString();
    const std::string old = oldLabel.toStdString();
    if (m_gpsSource == oldSuffix || m_gpsSource == old)
        m_gpsSource = replacement;
    if (m_headingSource == oldSuffix || m_headingSource == old)
        m_headingSource = replacement;
}

} // namespace gui::lumora
