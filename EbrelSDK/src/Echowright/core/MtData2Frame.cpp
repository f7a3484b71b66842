/*
 * Separates binary attitude messages from the text around them and decodes a message into an
 * attitude line. MtData2Splitter gathers a message byte by byte, across calls if need be, and
 * judges only its header and length; decodeMtData2 takes a whole message, tests the checksum and
 * walks the items. Either kind of attitude item is reduced to roll, pitch and yaw in degrees, and
 * lineOf does the range checks and the change of axes for both.
 */
#include "core/MtData2Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace echowright {

namespace {

constexpr uint8_t kBusId = 0xFF;
constexpr uint8_t kMessageId = 0x36;
constexpr uint8_t kExtendedLength = 0xFF;
constexpr size_t kHeaderSize = 4;
constexpr uint16_t kEulerGroup = 0x2030;
constexpr uint16_t kQuaternionGroup = 0x2010;
constexpr uint16_t kGroupMask = 0xFFF0;
constexpr uint16_t kFormatMask = 0x000F;   // coordinates (bits 2-3) and precision (bits 0-1)
constexpr uint16_t kEastNorthUpFloat = 0x0;
constexpr uint16_t kNorthEastDownFloat = 0x4;
constexpr uint8_t kEulerSize = 12;
constexpr uint8_t kQuaternionSize = 16;
constexpr double kUnitTolerance = 0.05;
constexpr double kDegreesPerRadian = 180.0 / M_PI;

float bigEndianFloat(const uint8_t* at)
{
    const uint32_t bits = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The first fmod may leave a negative angle, the added turn makes it positive and the second fmod
// brings it below 360: -30 becomes 330 and 360 becomes 0.
double turn(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }

struct Angles {
    double roll, pitch, yaw;
};

std::optional<AttitudeLine> lineOf(const Angles& a, bool northEastDown)
{
    if (!std::isfinite(a.roll) || !std::isfinite(a.pitch) || !std::isfinite(a.yaw) || std::fabs(a.roll) > 180.0 ||
        std::fabs(a.pitch) > 180.0 || std::fabs(a.yaw) > 360.0)
        return std::nullopt;
    AttitudeLine line;
    line.form = AttitudeForm::MtData2;
    // East-north-up yaw counts counterclockwise from east, a heading clockwise from north: yaw 0
    // gives 90, and yaw 120 gives -30, turned to 330.
    line.heading = turn(northEastDown ? a.yaw : 90.0 - a.yaw);
    line.pitch = northEastDown ? a.pitch : -a.pitch;
    line.roll = a.roll;
    return line;
}

Angles eulerOf(const uint8_t* at) { return {bigEndianFloat(at), bigEndianFloat(at + 4), bigEndianFloat(at + 8)}; }

std::optional<Angles> quaternionAngles(const uint8_t* at)
{
    const double q0 = bigEndianFloat(at), q1 = bigEndianFloat(at + 4), q2 = bigEndianFloat(at + 8),
                 q3 = bigEndianFloat(at + 12);
    const double norm = std::sqrt(q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3);
    // A NaN norm would slip through the tolerance comparison, so finiteness is tested separately.
    if (!std::isfinite(norm) || std::fabs(norm - 1.0) > kUnitTolerance)
        return std::nullopt;
    // A quaternion slightly longer than 1 can push this beyond 1, where asin gives NaN: q0 = q2 =
    // 0.74 has length 1.047 and yields 1.095.
    const double sinPitch = std::clamp(2.0 * (q0 * q2 - q3 * q1), -1.0, 1.0);
    return Angles{std::atan2(2.0 * (q0 * q1 + q2 * q3), 1.0 - 2.0 * (q1 * q1 + q2 * q2)) * kDegreesPerRadian,
                  std::asin(sinPitch) * kDegreesPerRadian,
                  std::atan2(2.0 * (q0 * q3 + q1 * q2), 1.0 - 2.0 * (q2 * q2 + q3 * q3)) * kDegreesPerRadian};
}

} // namespace

std::optional<AttitudeLine> decodeMtData2(const uint8_t* message, size_t size)
{
    // The size is tested before any byte is read, and it must equal header, data and checksum
    // together, which bounds the later reads of the data.
    if (!message || size < kHeaderSize + 1 || message[0] != kMtPreamble || message[1] != kBusId ||
        message[2] != kMessageId || message[3] == kExtendedLength || size != kHeaderSize + message[3] + 1u)
        return std::nullopt;
    // The sum starts at the bus id and includes the checksum. For FF 36 00 CB it is 0x200, whose
    // low byte is 0.
    unsigned sum = 0;
    for (size_t i = 1; i < size; ++i)
        sum += message[i];
    if ((sum & 0xFF) != 0)
        return std::nullopt;
    const uint8_t* data = message + kHeaderSize;
    const size_t length = message[3];
    std::optional<AttitudeLine> fromEuler;
    std::optional<AttitudeLine> fromQuaternion;
    for (size_t at = 0; at < length;) {
        // at never exceeds length here, so the unsigned subtraction cannot wrap.
        if (length - at < 3)
            return std::nullopt;
        const uint16_t id = uint16_t(data[at] << 8 | data[at + 1]);
        const uint8_t itemSize = data[at + 2];
        at += 3;
        if (itemSize > length - at)
            return std::nullopt;
        const uint16_t format = id & kFormatMask;
        const bool floats = format == kEastNorthUpFloat || format == kNorthEastDownFloat;
        const bool northEastDown = format == kNorthEastDownFloat;
        const uint16_t group = id & kGroupMask;
        // 0x2034 splits into group 0x2030 and format 4. A bad angle item rejects the whole message
        // even when the other item is good, and a later item of the same kind replaces an earlier
        // one.
        if (floats && group == kEulerGroup && itemSize == kEulerSize) {
            fromEuler = lineOf(eulerOf(data + at), northEastDown);
            if (!fromEuler)
                return std::nullopt;
        } else if (floats && group == kQuaternionGroup && itemSize == kQuaternionSize) {
            const auto angles = quaternionAngles(data + at);
            fromQuaternion = angles ? lineOf(*angles, northEastDown) : std::nullopt;
            if (!fromQuaternion)
                return std::nullopt;
        }
        at += itemSize;
    }
    return fromEuler ? fromEuler : fromQuaternion;
}

void MtData2Splitter::feed(const uint8_t* bytes, size_t length,
                           const std::function<void(const uint8_t*, size_t)>& onText,
                           const std::function<void(const uint8_t*, size_t)>& onMessage,
                           const std::function<void()>& onDropped)
{
    size_t textFrom = 0;
    size_t i = 0;
    while (i < length) {
        const uint8_t byte = bytes[i];
        if (m_message.empty()) {
            if (byte == kMtPreamble) {
                if (i > textFrom)
                    onText(bytes + textFrom, i - textFrom);
                m_message.push_back(byte);
                textFrom = i + 1;
            }
            ++i;
            continue;
        }
        const size_t at = m_message.size();
        const bool headerBroken = (at == 1 && byte != kBusId) || (at == 2 && byte != kMessageId) ||
                                  (at == 3 && byte == kExtendedLength);
        // The breaking byte may itself be a preamble and open a new message. The header bytes
        // gathered before it are discarded, not passed on as text.
        if (headerBroken) {
            // The byte is looked at again outside a message.
            m_message.clear();
            onDropped();
            textFrom = i;
            continue;
        }
        m_message.push_back(byte);
        // With a length byte of 15 the message is complete at 4 + 15 + 1 = 20 bytes. The pointer
        // handed out is good only during the call, as the buffer is cleared next.
        if (m_message.size() >= kHeaderSize && m_message.size() == kHeaderSize + m_message[3] + 1u) {
            onMessage(m_message.data(), m_message.size());
            m_message.clear();
        }
        ++i;
        textFrom = i;
    }
    // Text is never held back for the next call; only an unfinished message is.
    if (m_message.empty() && length > textFrom)
        onText(bytes + textFrom, length - textFrom);
}

} // namespace echowright
