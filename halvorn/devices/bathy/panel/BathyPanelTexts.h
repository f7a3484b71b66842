#pragma once
// The texts the bathymetric panel derives from the sensor's blocks: the run
// time, the board identity labels and the firmware version.

#include <QString>

#include <cstdint>

namespace bathy {

// "200000s (2d7h)"; past a week "1000000s (1w4d)".
QString runTimeText(std::uint32_t seconds);
// The board kind's label ("CPU", "COM", ...; "---" for others).
QString boardLabel(std::uint16_t identity);
// "3 / 12": the identity's revision and variant.
QString boardRevision(std::uint16_t identity);
// "S3 F12[A]": version code, FPGA byte 17 and FPGA byte 8 in hexadecimal without leading zeros.
QString v7FirmwareText(std::uint8_t versionCode, std::uint8_t fpgaByte17, std::uint8_t fpgaByte8);

} // namespace bathy
