#pragma once
// A bus client that unregisters itself, whatever way the test ends, so that
// no callback outlives the log it writes to.

#include "console/ClientApi.h"
#include "console/IClient.h"

namespace consoletest {

class BusClient {
public:
    BusClient(uint16_t node, const console::ClientCallback& callback)
        : m_node(node), m_status(console::registerClient(node, callback, &m_client)) {}
    ~BusClient()
    {
        if (m_client)
            console::unregisterClient(m_client, m_node);
    }
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    // The registration's status word; 0 when the client is registered.
    uint32_t status() const { return m_status; }
    console::IClient* get() const { return m_client; }

private:
    uint16_t m_node;
    console::IClient* m_client = nullptr;
    uint32_t m_status;
};

} // namespace consoletest
