// Send paths of the sonar network.
#include "network/LumoraNetwork.h"

#include "sonar/LmrSonar.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "logger/Log.h"

#include <arpa/inet.h>

namespace lmr {

void CLumoraNetwork::Send(const uint8_t* message, uint32_t length, uint32_t destination, uint32_t secondWord,
                          uint32_t localAddress)
{
    if (!message || length < wire::HeaderSize)
        return;
    // Looked up, never created: a removed sonar may still be answering.
    const auto sonar = findSonar(readU16(message, wire::DeviceIdOffset));
    if (sonar && sonar->linkKind() == LinkKind::SerialLink) {
        sonar->sendOverSerialLink(message, length);
        return;
    }
    const HalConnection connection = m_sonarConnection;
    if (!m_running || !connection)
        return;
    const uint32_t result =
        m_platform.transport->send(connection, destination, secondWord, SonarCommandPort, message, length, localAddress);
    if (!sonar)
        return;
    if (result == hal::Ok)
        sonar->setReachable(1);
    else if (result == hal::ErrNoAdapter && secondWord != 0)
        sonar->setReachable(0);
}

void CLumoraNetwork::SendToHub(const uint8_t* message, uint32_t length, uint32_t destination, uint32_t secondWord)
{
    const HalConnection connection = m_sonarConnection;
    if (!message || !m_running || !connection)
        return;
    m_platform.transport->send(connection, destination, secondWord, HubCommandPort, message, length, 0);
}

uint32_t CLumoraNetwork::SendTo(const std::string& destination, const std::string& second, uint16_t port,
                                const uint8_t* data, uint32_t length)
{
    const HalConnection connection = m_sonarConnection;
    if (!m_running || !connection)
        return 0;
    in_addr first{}, other{};
    if (::inet_pton(AF_INET, destination.c_str(), &first) != 1 || ::inet_pton(AF_INET, second.c_str(), &other) != 1) {
        SYS_LOG(warning) << "Not an IPv4 address: \"" << destination << "\" or \"" << second << "\"";
        return InvalidAddressResult;
    }
    return m_platform.transport->send(connection, first.s_addr, ntohl(other.s_addr), port, data, length, 0);
}

} // namespace lmr
