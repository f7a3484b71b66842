/*
 * Builds a command handler that spoils chosen flash writes of one sonar: it stores altered data
 * and answers the write itself. The handler counts the matching writes, and for those inside the
 * configured window it changes some bytes, writes them to the simulator's flash and replies with
 * an ack, plus the altered block if a read-back was asked for. In other cases it returns false and
 * leaves the replies untouched.
 */
#include "sonarsim/FlashFaults.h"

#include <algorithm>
#include <atomic>

namespace sonarsim {

namespace {

uint8_t linkVersionOf(const SonarSimulator& simulator, uint16_t id)
{
    for (const auto& sonar : simulator.config().sonars) {
        if (sonar.id == id)
            return sonar.linkVersion;
    }
    // A device that is not in the configuration gets link version 1.
    return 1;
}

uint8_t answeringNode(uint8_t destination)
{
    switch (destination) {
    case node::Node2:
    case node::Node4:
    case node::Node8:
    case node::Node16:
        return destination;
    default:
        return node::Node2;
    }
}

} // namespace

SonarSimulator::CommandHandler corruptFlashReadBack(SonarSimulator& simulator, ReadBackCorruption corruption)
{
    // The count is held by shared pointer so that copies of the handler go on counting together.
    // The simulator is captured by reference and must outlive the handler.
    auto count = std::make_shared<std::atomic<unsigned>>(0);
    return [&simulator, corruption, count](const ReceivedMessage& command, std::vector<Bytes>& replies) {
        if (command.channel != Channel::Sonar || command.deviceId() != corruption.deviceId)
            return false;
        const auto write = decodeFlashWrite(command.bytes);
        if (!write)
            return false;
        // Only decodable flash writes to this device get here, so other traffic does not shift the
        // window. With firstWrite 3 and writes 2, the third and fourth are changed; writes 0 means
        // no end.
        const unsigned n = ++*count;
        const bool changed =
            n >= corruption.firstWrite && (corruption.writes == 0 || n < corruption.firstWrite + corruption.writes);
        if (!changed)
            return false;

        // Rounds down to a 1024-byte page: 0x1234 becomes 0x1000. The ack still echoes the address
        // as it was sent.
        const uint32_t page = write->address & ~uint32_t(1023);
        Bytes stored(write->data.begin(), write->data.end());
        // Steps of 97 spread the changes over the block: offsets 0, 97, 194 and so on, wrapping at
        // the end. XOR with a nonzero value alters the byte whatever it held, for example 0x00 to
        // 0xA5.
        for (unsigned i = 0; i < corruption.changedBytes && i < stored.size(); ++i)
            stored[(i * 97) % stored.size()] ^= 0xA5;
        simulator.writeFlash(corruption.deviceId, page, stored);

        const uint8_t version = linkVersionOf(simulator, corruption.deviceId);
        const uint8_t source = answeringNode(write->header.destination);
        Ack ack;
        ack.header.linkVersion = version;
        ack.header.deviceId = corruption.deviceId;
        ack.header.destination = node::Host;
        ack.header.source = source;
        ack.echo = write->address;
        replies.push_back(encode(ack));
        if (write->readBack()) {
            FlashBlock block;
            block.header = ack.header;
            block.header.type = type::FlashBlock;
            block.word8 = page;
            std::copy(stored.begin(), stored.end(), block.data.begin());
            replies.push_back(encode(block));
        }
        return true;
    };
}

} // namespace sonarsim
