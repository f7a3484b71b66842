#pragma once
// One back-end message on its way to a remote node.

#include <cstdint>
#include <memory>
#include <vector>

namespace RuzI4Viz {

namespace kind {
constexpr uint32_t Generic = 0;
constexpr uint32_t Data = 9;
constexpr uint32_t Reply = 28;
constexpr uint32_t Token = 29;
constexpr uint32_t TargetImage = 32;
constexpr uint32_t Text = 37;   // payload: the characters of a text
constexpr uint32_t Unknown = 255;
} // namespace kind

namespace packet_type {
constexpr uint16_t Display = 0x20;
constexpr uint16_t Image = 0x22;
constexpr uint16_t Config = 0x27;
constexpr uint16_t Node = 0x28;   // '('
} // namespace packet_type

struct QMessageParam {
    uint32_t port = 0;          // destination port on network links, ignored on serial ones
    uint8_t node = 0;
    uint16_t packetType = packet_type::Node;
    uint32_t messageKind = kind::Generic;
    bool useCrc = false;
    uint32_t length = 0;        // payload bytes of the whole message
    const uint8_t* data = nullptr;

    // A copy that owns its payload, for queues that outlive the caller's buffer.
    std::unique_ptr<QMessageParam> ownedCopy() const;

private:
    std::vector<uint8_t> m_owned;
};

} // namespace RuzI4Viz
