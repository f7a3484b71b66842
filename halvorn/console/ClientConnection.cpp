#include "console/ClientConnection.h"

#include <boost/signals2/signal.hpp>

#include <algorithm>

namespace console {

class ChannelSignal : public boost::signals2::signal<void(int32_t, int32_t, int32_t, const uint8_t*)> {};

class ClientImp : public IClient {
public:
    explicit ClientImp(bool control) : m_control(control) {}
    ~ClientImp() override { disconnect(); }

    bool hasControl() const override { return m_control; }
    void reconnect(ChannelSignal& signal, const ClientCallback& callback) override;
    void disconnect() override { m_connection.disconnect(); }

private:
    boost::signals2::scoped_connection m_connection;
    const bool m_control;
};

void ClientImp::reconnect(ChannelSignal& signal, const ClientCallback& callback)
{
    m_connection = signal.connect(callback);
}

ClientConnection::ClientConnection() : m_signal(std::make_unique<ChannelSignal>()) {}

ClientConnection::~ClientConnection() = default;

IClient* ClientConnection::connect(const ClientCallback& callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool controlTaken = std::any_of(m_clients.begin(), m_clients.end(),
                                          [](const std::unique_ptr<IClient>& c) { return c->hasControl(); });
    auto client = std::make_unique<ClientImp>(!controlTaken);
    client->reconnect(*m_signal, callback);
    m_clients.push_back(std::move(client));
    m_count = m_clients.size();
    return m_clients.back().get();
}

bool ClientConnection::disconnect(IClient* client)
{
    if (!client)
        return false;
    std::unique_ptr<IClient> removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = std::find_if(m_clients.begin(), m_clients.end(),
                                  [client](const std::unique_ptr<IClient>& c) { return c.get() == client; });
        if (found == m_clients.end())
            return false;
        removed = std::move(*found);
        m_clients.erase(found);
        m_count = m_clients.size();
    }
    // Destroying the client disconnects its callback; a call already under way completes.
    return true;
}

void ClientConnection::deliver(int32_t node, int32_t type, int32_t length, const uint8_t* data)
{
    if (m_count.load() == 0)
        return;
    (*m_signal)(node, type, length, data);
}

IClient* ChannelRegistry::connect(uint16_t node, const ClientCallback& callback)
{
    if (node >= kNodeCount)
        return nullptr;
    return m_channels[node].connect(callback);
}

bool ChannelRegistry::disconnect(uint16_t node, IClient* client)
{
    if (!client)
        return false;
    if (node < kNodeCount && m_channels[node].disconnect(client))
        return true;
    for (ClientConnection& channel : m_channels)
        if (channel.disconnect(client))
            return true;
    return false;
}

void ChannelRegistry::send(uint16_t node, uint32_t type, uint32_t length, const uint8_t* data)
{
    if (node >= kNodeCount)
        return;
    m_channels[node].deliver(node, static_cast<int32_t>(type), static_cast<int32_t>(length), data);
}

void ChannelRegistry::broadcast(uint16_t node, uint32_t type, uint32_t length, const uint8_t* data)
{
    m_channels[kBroadcastNode].deliver(node, static_cast<int32_t>(type), static_cast<int32_t>(length), data);
}

} // namespace console
