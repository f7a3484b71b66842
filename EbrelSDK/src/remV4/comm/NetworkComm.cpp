#include "comm/NetworkComm.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

namespace RuzI4Viz {

namespace {
bool parseDecimal(const std::string& text, uint32_t& out)
{
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}
} // namespace

NetworkComm::NetworkComm(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress)
    : NetworkComm(receiver, peerAddress, secondAddress, CodecKind::None)
{
}

NetworkComm::NetworkComm(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress, CodecKind codec)
    : BaseComm(receiver, codec)
{
    m_address = peerAddress;
    m_secondAddress = secondAddress;
}

uint32_t NetworkComm::open(const std::string& peerAddress, uint32_t localPort)
{
    uint32_t address = 0;
    if (!parseDecimal(peerAddress, address) || localPort > 0xFFFF)
        return ErrInvalidPeerAddress;
    m_address = address;
    close();
    HalConnection connection = nullptr;
    const uint32_t status =
        HAL_OpenSocketConnection(m_hal, "", localPort, receiveCallback(), nullptr, nullptr, &connection);
    if (status != hal::Ok)
        return status;
    m_connection = connection;
    HAL_Start(m_hal);
    m_localPort = static_cast<uint16_t>(localPort);
    return hal::Ok;
}

bool NetworkComm::sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t)
{
    HalConnection connection = m_connection.load();
    if (!connection)
        return false;
    return HAL_NetworkSend(m_hal, connection, m_address, m_secondAddress, port, data, length, 0) == hal::Ok;
}

void NetworkComm::restrictSenders(uint32_t address, uint32_t mask)
{
    const uint32_t hostMask = ntohl(mask);
    const uint32_t network = ntohl(address) & hostMask;
    m_senderFilter = (uint64_t(network) << 32) | hostMask;
}

void NetworkComm::onReceive(uint32_t source, const uint8_t* bytes, uint32_t length)
{
    if (m_adapterNetworks.load()) {
        // The list is asked again at most twice a second, not per datagram.
        m_adapters.refresh();
        const auto& adapters = m_adapters.adapters();
        const auto onNetwork = [source](const rdx::Ipv4Adapter& a) { return a.contains(source); };
        if (std::none_of(adapters.begin(), adapters.end(), onNetwork))
            return;
    } else {
        const uint64_t filter = m_senderFilter.load();
        const uint32_t mask = static_cast<uint32_t>(filter), network = static_cast<uint32_t>(filter >> 32);
        if ((source & mask) != network)
            return;
    }
    if (m_remV4)
        m_factory->codec().decode(bytes, length);
    else
        onPacket(source, 0, bytes, length);
}

HalfDuplexNetworkRemV4::HalfDuplexNetworkRemV4(IReceiveData* receiver, uint32_t peerAddress,
                                               uint32_t secondAddress, uint32_t tokenKind, bool master,
                                               HalfDuplexProtocol::Clock clock)
    : NetworkRemV4(receiver, peerAddress, secondAddress)
{
    useHalfDuplex(tokenKind, master, std::move(clock));
}

} // namespace RuzI4Viz
