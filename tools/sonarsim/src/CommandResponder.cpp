#include "DeviceMemory.h"

#include "sonarsim/HubMessages.h"

#include <algorithm>

namespace sonarsim {

Bytes DeviceMemory::readFlash(uint32_t address, std::size_t length) const
{
    Bytes out(length, 0xFF);
    for (std::size_t i = 0; i < length; ++i) {
        const uint64_t a = uint64_t(address) + i;
        const auto page = m_pages.find(static_cast<uint32_t>(a / kPage));
        if (page != m_pages.end())
            out[i] = page->second[a % kPage];
    }
    return out;
}

void DeviceMemory::writeFlash(uint32_t address, const uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const uint64_t a = uint64_t(address) + i;
        auto [page, fresh] = m_pages.try_emplace(static_cast<uint32_t>(a / kPage));
        if (fresh)
            page->second.fill(0xFF);
        page->second[a % kPage] = data[i];
    }
}

void DeviceMemory::setInfoBlock(uint32_t index, const Bytes& data)
{
    Bytes block(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), kFlashBlockDataSize)));
    m_infoBlocks[index] = std::move(block);
}

std::array<uint8_t, kFlashBlockDataSize> DeviceMemory::infoBlock(uint32_t index) const
{
    std::array<uint8_t, kFlashBlockDataSize> out {};
    const auto it = m_infoBlocks.find(index);
    if (it != m_infoBlocks.end())
        std::copy(it->second.begin(), it->second.end(), out.begin());
    if (index == 3) {
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<uint8_t>(marker >> (8 * i));
    }
    return out;
}

namespace {

template <typename Answer>
Answer addressed(const DeviceIdentity& device, uint8_t commandDestination)
{
    Answer a;
    a.header.linkVersion = device.linkVersion;
    a.header.deviceId = device.id;
    a.header.destination = node::Host;
    switch (commandDestination) {
    case node::Node2:
    case node::Node4:
    case node::Node8:
    case node::Node16:
        a.header.source = commandDestination;
        break;
    default:
        a.header.source = node::Node2;
    }
    return a;
}

} // namespace

CommandOutcome answerCommand(const Bytes& command, const DeviceIdentity& device, DeviceMemory& memory)
{
    CommandOutcome outcome;
    const auto header = readHeader(command);
    if (!header)
        return outcome;
    const uint8_t destination = header->destination;

    if (const auto write = decodeFlashWrite(command)) {
        const uint32_t page = write->address & ~uint32_t(1023);
        const bool failed = (memory.ackStatus & 0x7FFF) != 0;
        if (!failed)
            memory.writeFlash(page, write->data.data(), write->data.size());
        auto ack = addressed<Ack>(device, destination);
        ack.echo = write->address;
        ack.status = memory.ackStatus;
        outcome.replies.push_back(encode(ack));
        if (write->readBack()) {
            auto block = addressed<FlashBlock>(device, destination);
            block.word8 = page;
            const Bytes stored = memory.readFlash(page, kFlashBlockDataSize);
            std::copy(stored.begin(), stored.end(), block.data.begin());
            outcome.replies.push_back(encode(block));
        }
    } else if (const auto read = decodeFlashRead(command)) {
        auto block = addressed<FlashBlock>(device, destination);
        block.word8 = read->address;
        const Bytes stored = memory.readFlash(read->address, kFlashBlockDataSize);
        std::copy(stored.begin(), stored.end(), block.data.begin());
        outcome.replies.push_back(encode(block));
    } else if (const auto info = decodeFlashInfoRequest(command)) {
        auto block = addressed<FlashBlock>(device, destination);
        block.word8 = info->index;
        block.data = memory.infoBlock(info->index);
        outcome.replies.push_back(encode(block));
    } else if (const auto marker = decodeImageValidMarker(command)) {
        memory.marker = marker->value;
    } else if (const auto reboot = decodeReboot(command)) {
        const auto kind = reboot->kind();
        if (kind == RebootCommand::Kind::Restart || kind == RebootCommand::Kind::RestartIntoBootLoader) {
            ++memory.reboots;
            outcome.restarted = true;
        }
    } else if (const auto serial = device.hub ? decodeHubSerialCommand(command) : std::nullopt) {
        auto ack = addressed<HubSerialAck>(device, destination);
        ack.port = serial->port;
        ack.sequence = serial->sequence;
        outcome.replies.push_back(encode(ack));
    }
    return outcome;
}

} // namespace sonarsim
