// Receive paths of the sonar network: sonar and hub datagrams, serial-link
// messages, and their routing to the device objects.
#include "network/LumoraNetwork.h"

#include "hub/LmrHub.h"
#include "sonar/LmrSonar.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include <algorithm>

namespace lmr {

void CLumoraNetwork::OnSonarData(uint32_t, const std::vector<uint8_t>& buffer, uint32_t count)
{
    if (buffer.empty() || count == 0)
        return;
    const auto length = static_cast<uint32_t>(std::min<size_t>(count, buffer.size()));
    // The records the routing makes for the host reach its handler on this
    // thread once the receive lock is let go of (HeldReports.h).
    std::lock_guard lock(m_receiveMutex);
    const RoutingPass pass;
    if (!m_acceptInput)
        return;
    // Released under the receive lock: deletion waits for the lock, so a
    // routing pass never holds a removed sonar's last reference.
    const SonarView sonars = sonarSnapshot();
    RouteMessage(buffer.data(), length, true, *sonars);
}

void CLumoraNetwork::OnPortData(int32_t portNumber, const uint8_t* message, uint32_t length)
{
    if (!message || length == 0)
        return;
    std::lock_guard lock(m_receiveMutex);
    const RoutingPass pass;
    if (!m_acceptInput)
        return;
    // This runs on the sonar's own serial thread: destroying the sonar here
    // would free the decoder that is calling us.
    const SonarView view = sonarSnapshot();
    const SonarList& sonars = *view;
    if (length < wire::HeaderSize || (message[0] == wire::type::SonarStatus && length < wire::StatusMinimumLength)) {
        ++m_droppedMessages;
        return;
    }
    if (message[0] != wire::type::SonarStatus) {
        RouteMessage(message, length, false, sonars);
        return;
    }
    std::vector<uint8_t> status(message, message + length);
    const uint16_t realId = readU16(status.data(), wire::DeviceIdOffset);
    auto placeholder = std::find_if(sonars.begin(), sonars.end(), [portNumber](const auto& sonar) {
        return sonar->GetDeviceID() > 0xFFEF && sonar->comPortNumber() == portNumber;
    });
    if (placeholder != sonars.end() && !wire::isPlaceholderId(realId)) {
        writeU16(status.data(), wire::StatusRealIdOffset, realId);
        writeU16(status.data(), wire::DeviceIdOffset, (*placeholder)->GetDeviceID());
        CallHandler(handler::PlaceholderResolved, -1, status.data(), status.size());
        writeU16(status.data(), wire::DeviceIdOffset, readU16(status.data(), wire::StatusRealIdOffset));
        (*placeholder)->SetDeviceID(realId);
    }
    RouteMessage(status.data(), length, false, sonars);
}

void CLumoraNetwork::RouteMessage(const uint8_t* message, uint32_t length, bool fromNetwork, const SonarList& sonars)
{
    if (length < wire::HeaderSize) {
        ++m_droppedMessages;
        return;
    }
    if (message[wire::TypeOffset] == wire::type::SonarStatus) {
        if (length < wire::StatusMinimumLength) {
            ++m_droppedMessages;
            return;
        }
        // The status is handed on with the reachability bit added, so it is
        // copied rather than written into the transport's buffer.
        std::vector<uint8_t> status(message, message + length);
        routeStatus(status, fromNetwork, sonars);
    } else {
        deliverToSonars(message, length, fromNetwork, sonars);
    }
    ++m_receivedMessages;
}

void CLumoraNetwork::routeStatus(std::vector<uint8_t>& status, bool fromNetwork, const SonarList& sonars)
{
    const uint16_t id = readU16(status.data(), wire::DeviceIdOffset);
    const uint8_t source = status[wire::SourceOffset];
    if (source == 0 || source == 2) {
        auto sonar = std::find_if(sonars.begin(), sonars.end(),
                                  [id](const auto& s) { return s->GetDeviceID() == id; });
        if (sonar != sonars.end()) {
            const uint16_t word = readU16(status.data(), wire::StatusLinkWordOffset);
            const uint16_t reachable = (*sonar)->reachable() ? wire::StatusReachableBit : 0;
            writeU16(status.data(), wire::StatusLinkWordOffset, static_cast<uint16_t>(word | reachable));
        }
    }
    CallHandler(handler::SonarStatus, -1, status.data(), status.size());
    deliverToSonars(status.data(), static_cast<uint32_t>(status.size()), fromNetwork, sonars);
}

void CLumoraNetwork::deliverToSonars(const uint8_t* message, uint32_t length, bool fromNetwork,
                                     const SonarList& sonars)
{
    const uint16_t id = readU16(message, wire::DeviceIdOffset);
    for (const auto& sonar : sonars) {
        const uint16_t sonarId = sonar->GetDeviceID();
        if (sonarId != id && sonarId != 1)
            continue;
        if (sonar->linkKind() == LinkKind::Unknown)
            sonar->setLinkKind(fromNetwork ? LinkKind::Ethernet : LinkKind::SerialLink);
        const LinkKind kind = sonar->linkKind();
        if ((kind == LinkKind::Ethernet && !fromNetwork) || (kind == LinkKind::SerialLink && fromNetwork)) {
            sonar->ResetSerialLink();
            sonar->setLinkKind(LinkKind::Unknown);
        }
        sonar->OnMessage(length, message);
    }
}

std::function<void()> CLumoraNetwork::decodedPictureNotifier(std::weak_ptr<CLmrSonar> sonar)
{
    // A network that was never started (a fuzz target driving it) decodes
    // on the receive thread, so a replayed input takes the same path.
    if (!m_running)
        return {};
    return m_pictureHandOff.notifierFor(std::move(sonar));
}

void CLumoraNetwork::deliverDecodedPictures(const std::weak_ptr<CLmrSonar>& owner)
{
    std::lock_guard lock(m_receiveMutex);
    const RoutingPass pass;
    if (!m_acceptInput)
        return;
    // Released under the receive lock, as on the receive path.
    const SonarView sonars = sonarSnapshot();
    if (CLmrSonar* sonar = listedSonar(sonars, owner))
        sonar->pingPath().deliverDecodedPictures();
}

CLmrSonar* CLumoraNetwork::listedSonar(const SonarView& sonars, const std::weak_ptr<CLmrSonar>& owner)
{
    const auto found = std::find_if(sonars->begin(), sonars->end(), [&owner](const auto& s) {
        return !owner.owner_before(s) && !s.owner_before(owner);
    });
    return found == sonars->end() ? nullptr : found->get();
}

void CLumoraNetwork::OnHubData(uint32_t, const std::vector<uint8_t>& buffer, uint32_t count)
{
    if (buffer.empty() || count == 0)
        return;
    const auto length = static_cast<uint32_t>(std::min<size_t>(count, buffer.size()));
    std::lock_guard lock(m_receiveMutex);
    const RoutingPass pass;
    HubList hubs;
    if (!m_acceptInput)
        return;
    if (length < wire::HeaderSize) {
        ++m_droppedMessages;
        return;
    }
    const uint8_t* message = buffer.data();
    if (message[wire::TypeOffset] == wire::type::HubMessage)
        CallHubHandler(handler::HubDatagram, -1, message, length);

    hubs = hubSnapshot();
    const uint16_t id = readU16(message, wire::DeviceIdOffset);
    for (const auto& hub : hubs) {
        const uint16_t hubId = hub->GetDeviceID();
        if (hubId == id || hubId == 1)
            hub->OnMessage(length, message);
    }
    // One tick for every hub once 50 ms have passed.
    const int64_t now = m_platform.clock->nowNs();
    if (!hubs.empty() && elapsedMs(m_hubStamp, now) > 50) {
        for (const auto& hub : hubs)
            hub->AgeStatus();
        m_hubStamp = now;
    }
    ++m_receivedMessages;
}

} // namespace lmr
