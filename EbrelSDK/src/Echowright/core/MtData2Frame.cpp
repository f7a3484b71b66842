#include "core/MtData2Frame.h"

#include <cmath>
#include <cstring>

namespace echowright {

namespace {

constexpr uint8_t kBusId = 0xFF;
constexpr uint8_t kMessageId = 0x36;
constexpr uint8_t kExtendedLength = 0xFF;
constexpr size_t kHeaderSize = 4;
constexpr uint16_t kEulerGroup = 0x2030;
constexpr uint16_t kGroupMask = 0xFFF0;
constexpr uint16_t kFormatMask = 0x000F;   // coordinates (bits 2-3) and precision (bits 0-1)
constexpr uint16_t kEastNorthUpFloat = 0x0;
constexpr uint16_t kNorthEastDownFloat = 0x4;
constexpr uint8_t kEulerSize = 12;

float bigEndianFloat(const uint8_t* at)
{
    const uint32_t bits = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double turn(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }

} // namespace

std::optional<AttitudeLine> decodeMtData2(const uint8_t* message, size_t size)
{
    if (!message || size < kHeaderSize + 1 || message[0] != kMtPreamble || message[1] != kBusId ||
        message[2] != kMessageId || message[3] == kExtendedLength || size != kHeaderSize + message[3] + 1u)
        return std::nullopt;
    unsigned sum = 0;
    for (size_t i = 1; i < size; ++i)
        sum += message[i];
    if ((sum & 0xFF) != 0)
        return std::nullopt;
    const uint8_t* data = message + kHeaderSize;
    const size_t length = message[3];
    for (size_t at = 0; at < length;) {
        if (length - at < 3)
            return std::nullopt;
        const uint16_t id = uint16_t(data[at] << 8 | data[at + 1]);
        const uint8_t itemSize = data[at + 2];
        at += 3;
        if (itemSize > length - at)
            return std::nullopt;
        const uint16_t format = id & kFormatMask;
        if ((id & kGroupMask) == kEulerGroup && (format == kEastNorthUpFloat || format == kNorthEastDownFloat)) {
            if (itemSize != kEulerSize)
                return std::nullopt;
            const double roll = bigEndianFloat(data + at);
            const double pitch = bigEndianFloat(data + at + 4);
            const double yaw = bigEndianFloat(data + at + 8);
            if (!std::isfinite(roll) || !std::isfinite(pitch) || !std::isfinite(yaw) || std::fabs(roll) > 180.0 ||
                std::fabs(pitch) > 180.0 || std::fabs(yaw) > 360.0)
                return std::nullopt;
            const bool ned = format == kNorthEastDownFloat;
            AttitudeLine line;
            line.form = AttitudeForm::MtData2;
            line.heading = turn(ned ? yaw : 90.0 - yaw);
            line.pitch = ned ? pitch : -pitch;
            line.roll = roll;
            return line;
        }
        at += itemSize;
    }
    return std::nullopt;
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
        if (headerBroken) {
            // The byte is looked at again outside a message.
            m_message.clear();
            onDropped();
            textFrom = i;
            continue;
        }
        m_message.push_back(byte);
        if (m_message.size() >= kHeaderSize && m_message.size() == kHeaderSize + m_message[3] + 1u) {
            onMessage(m_message.data(), m_message.size());
            m_message.clear();
        }
        ++i;
        textFrom = i;
    }
    if (m_message.empty() && length > textFrom)
        onText(bytes + textFrom, length - textFrom);
}

} // namespace echowright
