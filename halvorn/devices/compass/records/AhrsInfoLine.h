#pragma once
// The AHRS's information line ("ahrs_info,<name>,<serial>,<firmware>,<self
// test bits>", comma separated, empty fields kept) and the form in which any
// other input line is shown in the compass's raw text.

#include <QString>

#include <cstdint>
#include <optional>

namespace gui {

struct AhrsInfo {
    QString sensorName;
    QString serialNumber;
    QString firmware;
    // Bits 0-2 accelerometer X-Z, 3-5 gyro X-Z, 6-8 magnetometer X-Z; set: passed.
    std::uint16_t selfTest = 0;
};

// True when the line is the sensor's information line.
bool isAhrsInfoLine(const QString& line);
// The fields of an information line; nothing with fewer than five fields.
// A self-test field that is not a 16-bit decimal number reads 0.
std::optional<AhrsInfo> parseAhrsInfo(const QString& line);
// The line without line feeds, tabs and carriage returns, or the notice
// "< Non-ASCII input string received >" when anything left is not ASCII.
QString rawLineForDisplay(const QString& line);

} // namespace gui
