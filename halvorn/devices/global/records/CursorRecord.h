#pragma once
// The cursor record the global device sends: ranges and bearings of the
// clicked point and its position, and the 83 bytes it becomes on the way to
// the serial port (little-endian, every field written explicitly).

#include <QMetaType>
#include <QVector3D>

#include <array>
#include <cstdint>

namespace gui {

struct GenericCursorRec {
    std::uint8_t valid = 0;
    std::uint32_t originRange = 0;     // times 10
    std::uint32_t originBearing = 0;   // degrees times 10, clockwise from the y axis
    std::uint32_t pressRange = 0;
    std::uint32_t pressBearing = 0;
    std::uint8_t geoPresent = 0;
    std::uint8_t latLongForm = 0;
    double latitude = 0;
    double longitude = 0;
    double height = 0;
    double easting = 0;
    double northing = 0;
    std::int32_t zone = 0;

    static constexpr std::size_t kEncodedSize = 83;
    std::array<std::uint8_t, kEncodedSize> encode() const;
};

// (rel1 press point, rel2 release point, geo the release's geographic point or rel2 again).
GenericCursorRec cursorRecordFrom(const QVector3D& rel1, const QVector3D& rel2, const QVector3D& geo, bool latLongForm);

} // namespace gui

Q_DECLARE_METATYPE(gui::GenericCursorRec)
