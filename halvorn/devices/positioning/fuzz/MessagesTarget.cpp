// Any bytes as one bus message to the positioning system's node (first
// byte, bit 7 clear) or to the acoustic modem's node (bit 7 set); bits 0-3
// pick the message type, the second byte the sender (bit 0: the node's own,
// bit 1: the sound-speed node). The next 24 bytes are the message block
// before its record address (header, record length, kind), the rest the
// record, handed over as an exact-size copy whose length the block carries,
// as the back end sends it. Messages read as plain bytes (sound speed,
// status, sonar image) are the rest itself. Nothing decoded may hold more
// bytes than the record gave.

#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/modem/DeviceZephalModemNode.h"
#include "devices/positioning/node/NavMessageDecoder.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/generic/SensorDataMessage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr rdx::UInt16 kOwnNode = 90;
constexpr std::size_t kBlockPrefix = offsetof(gui::SensorDataMessage, record);

const rdx::UInt32 kTypes[16] = {1, 2, 9, 10, 12, 13, 15, 17, 20, 22, 31, 32, 35, 9, 10, 10};

void checkNav(const positioning::DecodedNavMessage& out, std::size_t recordLength)
{
    using Decoded = positioning::DecodedNavMessage;
    if ((out.kind == Decoded::OutputText && out.text.size() > recordLength) ||
        (out.kind == Decoded::Diagnostics && static_cast<std::size_t>(out.diagnostics.bytes.size()) != recordLength) ||
        (out.kind == Decoded::AliveStatus && static_cast<std::size_t>(out.aliveStatus.packet.size()) != recordLength))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 + kBlockPrefix)
        return 0;
    static const auto modem = [] {
        auto m = std::make_shared<gui::DeviceZephalModem>(gui::DeviceCatalogue().findType(22));
        m->setDeviceID(kOwnNode);
        return m;
    }();
    static gui::DeviceZephalModemNode modemNode(modem, kOwnNode);

    const bool toModem = (data[0] & 0x80) != 0;
    const rdx::UInt32 type = kTypes[data[0] & 15];
    const rdx::UInt32 node = (data[1] & 1) ? kOwnNode : (data[1] & 2) ? 40 : data[1];
    const std::vector<std::uint8_t> record(data + 2 + kBlockPrefix, data + size);
    const std::size_t recordLength = std::min<std::size_t>(record.size(), 0xFFFF);

    // The block's fields before its record pointer, as the input gives them.
    gui::SensorDataMessage block;
    const std::uint8_t* prefix = data + 2;
    std::memcpy(&block.header, prefix, sizeof block.header);
    std::memcpy(&block.recordLength, prefix + offsetof(gui::SensorDataMessage, recordLength), sizeof block.recordLength);
    block.kind = prefix[offsetof(gui::SensorDataMessage, kind)];
    block.header.length = sizeof block;
    block.recordLength = static_cast<std::uint16_t>(recordLength);
    block.record = record.empty() ? nullptr : record.data();

    const bool plain = type == 1 || type == 2 || type == 32;
    const std::vector<char> rest(record.begin(), record.end());
    const char* const value = plain ? rest.data() : reinterpret_cast<const char*>(&block);
    const rdx::UInt32 valueSize = plain ? static_cast<rdx::UInt32>(rest.size()) : sizeof block;
    if (plain && rest.empty())
        return 0;
    if (toModem)
        modemNode.onMessage(node, type, valueSize, value);
    else
        checkNav(positioning::decodeNavMessage(node, type, valueSize, value, kOwnNode), recordLength);
    return 0;
}
