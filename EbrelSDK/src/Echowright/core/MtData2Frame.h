#pragma once
// The binary MTData2 message of Xsens attitude sensors, as it arrives amid
// a compass's text lines: 0xFA, 0xFF (bus id), 0x36 (message id), a length
// byte (0 to 254; 255, the extended length, is refused), that many bytes of
// data items and a checksum byte that makes the sum of every byte after
// 0xFA a multiple of 256. Each data item is a big-endian 16-bit data id, a
// size byte and that many bytes; items whose id is not read, and read items
// whose size is not their own, are skipped by their size.
// The attitude comes from one of two items, in east-north-up axes (the id's
// low four bits 0) or north-east-down ones (4), in big-endian 32-bit floats:
// - the Euler angles (0x2030, 0x2034; 12 bytes): roll, pitch, yaw in degrees;
// - the quaternion (0x2010, 0x2014; 16 bytes): q0 (the scalar part), q1, q2,
//   q3 of the sensor's turn, a unit quaternion within 5 %, whose roll, pitch
//   and yaw are atan2(2(q0q1 + q2q3), 1 - 2(q1^2 + q2^2)),
//   asin(2(q0q2 - q3q1)) and atan2(2(q0q3 + q1q2), 1 - 2(q2^2 + q3^2)).
// The Euler angles are taken when the message has both. Heading = yaw
// (north-east-down) or 90 - yaw (east-north-up, where the pitch is also
// negated), turned into 0 to 360. Angles not finite or out of range (roll
// and pitch beyond 180, yaw beyond 360), a quaternion not of unit length, a
// message without either item, or an item running past the data give
// nothing.

#include "core/AttitudeLines.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace echowright {

constexpr uint8_t kMtPreamble = 0xFA;

// One whole message, preamble to checksum.
std::optional<AttitudeLine> decodeMtData2(const uint8_t* message, size_t size);

// Takes MTData2 messages out of a byte stream: the bytes around them go on
// as text, each whole message goes on alone, and a message given up (a
// wrong header byte or checksum) is reported. A byte that breaks a header is
// looked at again as text.
class MtData2Splitter {
public:
    void feed(const uint8_t* bytes, size_t length, const std::function<void(const uint8_t*, size_t)>& onText,
              const std::function<void(const uint8_t*, size_t)>& onMessage, const std::function<void()>& onDropped);

private:
    std::vector<uint8_t> m_message;   // empty: not inside a message
};

} // namespace echowright
