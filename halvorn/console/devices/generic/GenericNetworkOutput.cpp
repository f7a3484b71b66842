#include "console/devices/generic/GenericNetworkOutput.h"

#include "comm/NetworkComm.h"
#include "packet_codec/QMessageParam.h"

#include "logger/Log.h"

#include <string>

namespace console {

namespace {
constexpr uint32_t kOpenFailed = 0x40000009;
} // namespace

GenericNetworkOutput::GenericNetworkOutput() = default;

GenericNetworkOutput::~GenericNetworkOutput() { close(); }

void GenericNetworkOutput::configure(const NetworkOutputSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

NetworkOutputSettings GenericNetworkOutput::settings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

bool GenericNetworkOutput::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

void GenericNetworkOutput::acquire(std::unique_lock<std::mutex>& lock)
{
    m_idle.wait(lock, [this] { return !m_busy; });
    m_busy = true;
}

void GenericNetworkOutput::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
    }
    m_idle.notify_all();
}

uint32_t GenericNetworkOutput::open()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    acquire(lock);
    const NetworkOutputSettings settings = m_settings;
    std::unique_ptr<RuzI4Viz::NetworkRemV4> channel = std::move(m_channel);
    m_open = false;
    lock.unlock();

    uint32_t result = 0;
    try {
        if (!channel)
            channel = std::make_unique<RuzI4Viz::NetworkRemV4>(nullptr, settings.address, settings.mask);
        result = channel->open(std::to_string(settings.address), settings.port);
    } catch (const std::exception& error) {
        SYS_LOG(error) << "Network output: no channel: " << error.what();
        result = kOpenFailed;
    }
    if (result != 0)
        SYS_LOG(warning) << "Network output: cannot open local port " << settings.port << " (status 0x" << std::hex
                         << result << std::dec << ")";

    lock.lock();
    m_channel = std::move(channel);
    m_open = result == 0 && m_channel;
    // The display listens on the port we send from.
    m_destinationPort = settings.port;
    lock.unlock();
    release();
    return result;
}

void GenericNetworkOutput::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    acquire(lock);
    std::unique_ptr<RuzI4Viz::NetworkRemV4> channel = std::move(m_channel);
    m_open = false;
    lock.unlock();
    channel.reset();   // closes the connection
    release();
}

bool GenericNetworkOutput::send(const uint8_t* data, uint32_t length)
{
    if (!data || length == 0)
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_open)
        return false;
    acquire(lock);
    RuzI4Viz::NetworkRemV4* channel = m_open ? m_channel.get() : nullptr;
    RuzI4Viz::QMessageParam message;
    message.port = m_destinationPort;
    lock.unlock();

    bool sent = false;
    if (channel) {
        message.node = 0;
        message.packetType = RuzI4Viz::packet_type::Display;
        message.messageKind = RuzI4Viz::kind::Data;
        message.useCrc = false;
        message.length = length;
        message.data = data;
        sent = channel->send(message);
    }
    release();
    return sent;
}

} // namespace console
