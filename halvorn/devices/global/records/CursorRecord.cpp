/*
 * Turns a press point, a release point and a geographic point into a record of ranges and bearings
 * in tenths, and packs that record into a fixed byte layout.
 */
#include "devices/global/records/CursorRecord.h"

#include <cmath>
#include <cstring>

namespace gui {

namespace {

struct Polar {
    double range;
    double bearing;
};

Polar polarOf(float x, float y)
{
    // x comes first, so the angle runs clockwise from the y axis: (1, 0) gives 90, and (-1, 0)
    // gives -90, which becomes 270.
    double bearing = std::atan2(double(x), double(y)) * 180.0 / M_PI;
    if (bearing < 0)
        bearing += 360.0;
    return {std::sqrt(double(x) * x + double(y) * y), bearing};
}

std::uint32_t tenths(double value)
{
    const double scaled = value * 10.0;
    // Written as a negation so that NaN gives 0 as well as negatives. Other values are cut, not
    // rounded (12.39 gives 123), and capped at the largest 32-bit number.
    if (!(scaled >= 0))
        return 0;
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(scaled);
}

// The tolerance is 0.3 percent of the larger value: 100 and 100.2 are equal, 100 and 101 are not.
bool nearlyEqual(float a, float b) { return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * 0.003f; }

template <typename T>
void put(std::uint8_t*& at, T value)
{
    std::memcpy(at, &value, sizeof(value));   // the host is little-endian, as the record
    at += sizeof(value);
}

} // namespace

GenericCursorRec cursorRecordFrom(const QVector3D& rel1, const QVector3D& rel2, const QVector3D& geo, bool latLongForm)
{
    GenericCursorRec record;
    record.valid = 1;
    const Polar origin = polarOf(rel2.x(), rel2.y());
    // The vector from press to release, so this pair describes the drag.
    const Polar press = polarOf(rel2.x() - rel1.x(), rel2.y() - rel1.y());
    record.originRange = tenths(origin.range);
    record.originBearing = tenths(origin.bearing);
    record.pressRange = tenths(press.range);
    record.pressBearing = tenths(press.bearing);
    const bool sameAsRelease = nearlyEqual(rel2.x(), geo.x()) && nearlyEqual(rel2.y(), geo.y());
    record.geoPresent = sameAsRelease ? 0 : 1;
    record.latLongForm = latLongForm ? 1 : 0;
    if (record.geoPresent) {
        if (latLongForm) {
            const double lat = geo.y();
            const double lon = geo.x();
            if (lat >= -90 && lat <= 90 && lon >= -180 && lon < 180) {
                record.latitude = lat;
                record.longitude = lon;
            }
        } else if (std::isfinite(geo.x()) && std::isfinite(geo.y())) {
            record.easting = geo.x();
            record.northing = geo.y();
        }
    }
    return record;
}

std::array<std::uint8_t, GenericCursorRec::kEncodedSize> GenericCursorRec::encode() const
{
    // Fields are packed without padding in this order, which is the layout. They take 1 + 16 + 2 +
    // 40 + 4 = 63 bytes, leaving 20 zeros.
    std::array<std::uint8_t, kEncodedSize> bytes {};
    std::uint8_t* at = bytes.data();
    put(at, valid);
    put(at, originRange);
    put(at, originBearing);
    put(at, pressRange);
    put(at, pressBearing);
    put(at, geoPresent);
    put(at, latLongForm);
    put(at, latitude);
    put(at, longitude);
    put(at, height);
    put(at, easting);
    put(at, northing);
    put(at, zone);   // the remaining bytes of the grid position stay zero
    return bytes;
}

} // namespace gui
