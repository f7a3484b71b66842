#pragma once
// The processing configuration as the hub is sent it. The configuration holds
// texts and a set, which never leave the process as objects: it travels as
// this little-endian block, its members in their own order, the unit
// selection as a 32-bit mask (bit n for unit n), each source name in a
// 24-byte NUL-terminated slot and each source port as its 60-byte entry.
//
//   offset  size  member
//        0     4  unit mask
//        4     4  float32 speed of sound in use (m/s)
//        8     4  float32 range (m)
//       12     4  float32 ping rate (s)
//       16     1  offline (positioning paused)
//       17     1  speed-of-sound mode (0 fixed, 2 external, 3 environmental)
//       18     8  float64 fixed speed of sound (m/s)
//       26    12  float32 transducer x, y, z offsets (m)
//       38     8  float64 transducer rotation offset (degrees)
//       46     1  fixed platform
//       47    24  float64 fixed latitude, longitude (degrees), height (m)
//       71     1  position filter on
//       72     1  attitude sensor used
//       73     1  USBL receivers used
//       74     3  output flags: force relative, ship relative, north up
//       77    96  heading, attitude, GPS and speed-of-sound source names
//      173    51  the fixed processing parameters, in their order
//      224     5  the two unnamed members (32 bits, 8 bits)
//      229   240  the four source-port entries

#include "application/records/DeviceRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace positioning {

constexpr std::size_t kNavConfigWireSize = 469;
constexpr std::size_t kNavSourceNameSize = 24;

namespace navwire {
constexpr std::size_t UnitMask = 0;
constexpr std::size_t Vos = 4;
constexpr std::size_t Range = 8;
constexpr std::size_t PingRate = 12;
constexpr std::size_t Offline = 16;
constexpr std::size_t SosMode = 17;
constexpr std::size_t FixedVos = 18;
constexpr std::size_t Offsets = 26;
constexpr std::size_t RotationOffset = 38;
constexpr std::size_t IsFixed = 46;
constexpr std::size_t FixedPosition = 47;
constexpr std::size_t PositionFilter = 71;
constexpr std::size_t AttitudeEnabled = 72;
constexpr std::size_t UsblEnabled = 73;
constexpr std::size_t OutputFlags = 74;
constexpr std::size_t SourceNames = 77;
constexpr std::size_t FixedParameters = 173;
constexpr std::size_t Spare = 224;
constexpr std::size_t Ports = 229;
} // namespace navwire

using NavConfigWire = std::array<std::uint8_t, kNavConfigWireSize>;

NavConfigWire navConfigWire(const Processor::NavConfig& config);

} // namespace positioning
