#pragma once
// The binary MTData2 message of Xsens attitude sensors, as it arrives amid
// a compass's text lines: 0xFA, 0xFF (bus id), 0x36 (message id), a length
// byte (0 to 254; 255, the extended length, is refused), that many bytes of
// data items and a checksum byte that makes the sum of every byte after
// 0xFA a multiple of 256. Each data item is a big-endian 16-bit data id, a
// size byte and that many bytes; items whose id is not read are skipped.
// The attitude comes from the Euler angles item (id 0x2030 in east-north-up
// axes, 0x2034 in north-east-down; three big-endian 32-bit floats: roll,
// pitch, yaw in degrees): heading = yaw (north-east-down) or 90 - yaw
// (east-north-up, where the pitch is also negated), turned into 0 to 360.
// A message without that item, or with an item running past the data,
// gives nothing.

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
