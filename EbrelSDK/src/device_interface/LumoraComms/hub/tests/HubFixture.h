#pragma once
// A started network on the recording transport with hubs that send to
// loopback.

#include "../../tests/NetworkFixture.h"

#include "hub/HubMessages.h"
#include "hub/LmrHub.h"
#include "wire/ByteOrder.h"

#include <algorithm>

namespace lmr::test {

constexpr uint32_t LoopbackNetworkOrder = 0x0100007F;

class HubFixture : public NetworkFixture {
protected:
    std::shared_ptr<CLmrHub> loopbackHub(uint16_t id)
    {
        auto hub = network->GetHub(id);
        hub->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
        hub->TxToAltIPAddress(1);
        return hub;
    }

    std::vector<SentDatagram> sentOfType(uint8_t type) const
    {
        std::vector<SentDatagram> out;
        for (auto& d : fakes.transport->sent())
            if (!d.bytes.empty() && d.bytes[0] == type)
                out.push_back(d);
        return out;
    }

    static std::vector<uint8_t> hubStatus(uint16_t id, uint32_t state, uint8_t linkVersion = 2, size_t length = 64)
    {
        auto m = message(hubwire::StatusType, id, length);
        m[1] = linkVersion;
        if (length >= hubwire::StatusMinimumLength)
            writeU32(m.data(), hubwire::StatusStateOffset, state);
        return m;
    }

    struct Entry {
        uint8_t port;
        uint8_t data;
        uint64_t stamp;
    };
    // A serial-data message; `claimed` replaces the entry count when given.
    static std::vector<uint8_t> serialData(uint16_t id, const std::vector<Entry>& entries, int claimed = -1)
    {
        auto m = message(hubwire::SerialDataType, id, 16 + 8 * entries.size());
        writeU16(m.data(), 10, static_cast<uint16_t>(claimed >= 0 ? claimed : static_cast<int>(entries.size())));
        for (size_t i = 0; i < entries.size(); ++i) {
            uint8_t* e = m.data() + 16 + 8 * i;
            e[0] = entries[i].port;
            e[1] = entries[i].data;
            writeU32(e, 2, static_cast<uint32_t>(entries[i].stamp));
            writeU16(e, 6, static_cast<uint16_t>(entries[i].stamp >> 32));
        }
        return m;
    }

    static std::vector<Entry> textOnPort(uint8_t port, const std::string& text, uint64_t firstStamp)
    {
        std::vector<Entry> entries;
        for (char c : text)
            entries.push_back({port, static_cast<uint8_t>(c), firstStamp++});
        return entries;
    }
};

} // namespace lmr::test
