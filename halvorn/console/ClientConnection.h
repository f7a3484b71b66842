#pragma once
// One channel of the message bus and the registry of all 256.

#include "console/IClient.h"
#include "console/ConsoleMessages.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace console {

class ClientConnection {
public:
    ClientConnection();
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    // Control goes to the new client only when no client of this channel holds it.
    IClient* connect(const ClientCallback& callback);
    // Removes and destroys the client; false when it is not registered here.
    bool disconnect(IClient* client);
    // Not `emit`: Qt defines that word away in any file that includes Qt first.
    void deliver(int32_t node, int32_t type, int32_t length, const uint8_t* data);
    std::size_t clientCount() const { return m_count.load(); }

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<IClient>> m_clients;
    std::atomic<std::size_t> m_count { 0 };
    // Made with the channel and never replaced: allocated only to keep
    // boost::signals2 out of this header.
    const std::unique_ptr<ChannelSignal> m_signal;
};

class ChannelRegistry {
public:
    ClientConnection& channel(uint16_t node) { return m_channels[node]; }
    IClient* connect(uint16_t node, const ClientCallback& callback);
    // Destroys the client when it is registered on `node` (or, failing that, on any channel).
    bool disconnect(uint16_t node, IClient* client);
    void send(uint16_t node, uint32_t type, uint32_t length, const uint8_t* data);
    // Emits the broadcast channel with the sender's node as first argument.
    void broadcast(uint16_t node, uint32_t type, uint32_t length, const uint8_t* data);

    void markStarted() { m_started = true; }
    // Nothing is delivered again until the next registration marks the bus started.
    void holdUntilFirstRegistration() { m_started = false; }
    bool started() const { return m_started.load(); }

private:
    std::array<ClientConnection, kNodeCount> m_channels;
    std::atomic<bool> m_started { false };
};

} // namespace console
