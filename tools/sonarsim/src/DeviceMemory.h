#pragma once
// What a simulated device remembers between commands: its flash, its
// information blocks, the image-valid marker and how it acknowledges.

#include "sonarsim/DeviceMessages.h"

#include <map>

namespace sonarsim {

class DeviceMemory {
public:
    Bytes readFlash(uint32_t address, std::size_t length) const;
    void writeFlash(uint32_t address, const uint8_t* data, std::size_t length);

    void setInfoBlock(uint32_t index, const Bytes& data);
    std::array<uint8_t, kFlashBlockDataSize> infoBlock(uint32_t index) const;

    uint32_t marker = 0;
    uint16_t ackStatus = 0;
    unsigned reboots = 0;

private:
    static constexpr uint32_t kPage = 1024;
    std::map<uint32_t, std::array<uint8_t, kPage>> m_pages;   // erased pages are absent
    std::map<uint32_t, Bytes> m_infoBlocks;
};

struct DeviceIdentity {
    uint16_t id = 0;
    uint8_t linkVersion = 1;
    bool hub = false;
};

// The datagrams a device sends back for one command, and whether the
// command restarted it. Commands that expect no answer give none.
struct CommandOutcome {
    std::vector<Bytes> replies;
    bool restarted = false;
};
CommandOutcome answerCommand(const Bytes& command, const DeviceIdentity& device, DeviceMemory& memory);

} // namespace sonarsim
