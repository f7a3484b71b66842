// The sonar's tunnelled serial links: their periodic jobs, the serial data
// the sonar sends, the local ports and the serial-port settings.
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "network/LumoraNetwork.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "LumoraComms/LmrTypes.h"
#include "logger/Log.h"

#include <algorithm>

namespace lmr {

namespace {

constexpr uint8_t SerialDataAck0 = 0x39;
constexpr uint8_t SerialDataAck1 = 0xB7;
constexpr uint8_t PortMarker = 2;
constexpr uint8_t TaggedPortMarker = 4;
constexpr uint32_t SerialAckLength = 10;

// Models whose port-1 data may come as 'H' messages from node 4.
bool sendsTaggedPort1Data(int32_t code) { return isDualFrequencyModel(code) && code != models::ZephalR200; }

// Guards the index into m_serialLinks, which holds two links; a negative number would become a
// huge index once cast to size_t.
bool validLink(int32_t link) { return link == 0 || link == 1; }

} // namespace

// Rebuilds and sends the pending piece of each link that has a retry waiting. Links without one
// are skipped.
void CLmrSonar::ResendSerialData()
{
    for (int index = 0; index < 2; ++index) {
        auto& link = m_serialLinks[static_cast<size_t>(index)];
        if (!link.hasPendingRetry())
            continue;
        std::array<uint8_t, LumoraSerialLink::DataOffset + LumoraSerialLink::MaxPiece> message{};
        // Port 1's prefix is loaded atomically once, so the whole header is copied from one prefix
        // even if the pointer is changed meanwhile.
        const uint8_t* prefix = index == 0 ? m_port0Message : m_port1Message.load();
        std::copy(prefix, prefix + wire::HeaderSize, message.begin());
        message[7] = 1;
        const int32_t length = link.buildRetryPacket(message.data());
        // Only link 1 can be tagged; its retries then go out under marker 4 instead of 2.
        const bool tagged = index == 1 && m_settings.taggedMode;
        CLmrDevice::Send(message.data(), static_cast<uint32_t>(length), tagged ? TaggedPortMarker : PortMarker);
    }
}

void CLmrSonar::FlushSerialLinks()
{
    for (auto& link : m_serialLinks) {
        // Ports that InitComPort merely released are closed here, before the link is flushed.
        link.closeReleased();
        link.flush();
    }
}

void CLmrSonar::ResetSerialLink() { m_serialLine.reset(); }

// Acknowledges serial data on version 2 links, works out which link it belongs to, and passes it
// to that link. Data the link doesn't forward to a local port goes to the host's handler.
void CLmrSonar::OnSerialData(const uint8_t* message, uint32_t count)
{
    if (deviceState() != ReadyState)
        return;
    size_t link = message[wire::TypeOffset] == 'H' ? 0 : 1;
    const int version = linkVersion();
    bool accepted = true;
    std::vector<uint8_t> retyped;
    const uint8_t* data = message;
    if (version == 2) {
        // Ten bytes are needed because the acknowledgment below reads message[9].
        if (count < SerialAckLength)
            return;
        // Only data carrying this sonar's ID is acknowledged. Other data still reaches the link,
        // but marked as not accepted, and is never forwarded or reported.
        if (readU16(message, wire::DeviceIdOffset) == GetDeviceID()) {
            // The reply returns the message's type in byte 8 and its byte 9 unchanged, so the
            // sender can match it. It is built before any retyping below, so it names the link the
            // data arrived under.
            const uint8_t ack[SerialAckLength] = {
                link == 0 ? SerialDataAck0 : SerialDataAck1, 0, 0, 0, 0, 0, message[7], 1, message[0], message[9]};
            CLmrDevice::Send(ack, SerialAckLength, message[7]);
        } else {
            accepted = false;
        }
        const uint32_t tagMinimum = (message[8] & 4) ? 11 : 12;
        // An 'H' message with marker 4 is really port 1 data on these models. It needs at least 11
        // bytes when bit 2 of byte 8 is set, and 12 otherwise.
        if (sendsTaggedPort1Data(modelCode()) && message[0] == 'H' && message[7] == TaggedPortMarker &&
            count >= tagMinimum) {
            // Written on each such message, so the mode also goes off again if the node version is
            // 0x2015 or lower.
            m_settings.taggedMode = m_status.nodeVersion > 0x2015;
            // The received buffer is const, so the type is changed in a copy. The copy is declared
            // outside this block because data points into it until the report at the end.
            retyped.assign(message, message + count);
            retyped[0] = 0xB5;
            data = retyped.data();
            link = 1;
        }
    }
    auto& target = m_serialLinks[link];
    target.onReceive(count, data, accepted, version, m_status.serialDataSpread != 0);
    if (accepted && !target.forwardToPort())
        Report(handler::SerialPortData, static_cast<int32_t>(count), data, count);
}

// Opens and starts the HAL on first use and keeps the handle. The lock is held throughout, so two
// callers can't each open one. A failure stores nothing, and the next call tries again.
HalHandle CLmrSonar::localPortHal()
{
    std::lock_guard lock(m_localPortHalMutex);
    if (m_localPortHal)
        return m_localPortHal;
    HalHandle hal = nullptr;
    if (HAL_Open(&hal) != hal::Ok)
        return nullptr;
    if (HAL_Start(hal) != hal::Ok) {
        // Opening succeeded but starting did not, so the handle is given back here.
        HAL_Close(&hal);
        return nullptr;
    }
    m_localPortHal = hal;
    return hal;
}

void CLmrSonar::closeLocalPorts()
{
    // The links' ports were opened through this handle, so they are closed before it is let go.
    for (auto& link : m_serialLinks)
        link.closeConnection();
    HalHandle hal = nullptr;
    {
        std::lock_guard lock(m_localPortHalMutex);
        // Taking the handle out under the lock gives exactly one caller the job of closing it, and
        // the close itself runs without the lock.
        std::swap(hal, m_localPortHal);
    }
    // LumoraHal's instance is shared by the whole process: let go of, not stopped.
    if (hal)
        HAL_Close(&hal);
}

// Attaches a local port to a link, or detaches it when the port number is 0 or less. The route and
// forward options are on only for the value 1.
bool CLmrSonar::InitComPort(int32_t portNumber, uint32_t baud, uint16_t route, uint16_t forward, int32_t link)
{
    if (!validLink(link))
        return false;
    auto& target = m_serialLinks[static_cast<size_t>(link)];
    // The host's handler may be the caller: a port is let go of here and
    // closed by the network worker's next flush of the links.
    if (portNumber <= 0) {
        target.releaseConnection();
        return true;
    }
    HalHandle hal = localPortHal();
    if (!hal)
        return false;
    // The callback captures this, so the connection must be closed before the sonar is destroyed.
    return target.openConnection(
        hal, "COM" + std::to_string(portNumber), baud, portNumber, route == 1, forward == 1,
        [this](uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count) {
            onLocalPortData(id, buffer.data(), std::min<uint32_t>(count, static_cast<uint32_t>(buffer.size())));
        },
        [](uint32_t) {}, [](uint32_t) {});
}

// The first link that holds this port number takes the data: it goes either to the host's handler
// or in pieces into the link's queue. Data from a port no link holds is ignored.
void CLmrSonar::onLocalPortData(uint32_t portNumber, const uint8_t* bytes, uint32_t count)
{
    for (auto& link : m_serialLinks) {
        if (link.portNumber() != static_cast<int32_t>(portNumber))
            continue;
        if (link.routeToHandler()) {
            // Only bytes that name this sonar reach the host.
            auto* net = network();
            // Four bytes are needed before the device ID can be read.
            if (net && count >= 4 && readU16(bytes, wire::DeviceIdOffset) == GetDeviceID())
                net->CallHandler(handler::BridgedComPortBytes, static_cast<int32_t>(count), bytes, count);
            return;
        }
        for (uint32_t offset = 0; offset < count; offset += LumoraSerialLink::MaxPiece) {
            const uint32_t piece = std::min(LumoraSerialLink::MaxPiece, count - offset);
            // A negative result ends the loop. Pieces queued before it stay queued, and the rest
            // of the buffer is dropped.
            if (link.queue(piece, bytes + offset) < 0) {
                SYS_LOG(warning) << "Sonar " << GetDeviceID() << ": serial link ring full, "
                                 << (count - offset) << " bytes of port " << portNumber << " dropped";
                return;
            }
        }
        return;
    }
}

// Queues the bytes in pieces of at most MaxPiece and returns the sequence of the last one: 2 *
// MaxPiece + 1 bytes make three pieces, the last of one byte. An empty send returns 0. After -1,
// earlier pieces may already be queued.
int32_t CLmrSonar::SendRS232(int32_t link, uint32_t length, const uint8_t* bytes)
{
    if (!validLink(link) || (length > 0 && !bytes))
        return -1;
    auto& target = m_serialLinks[static_cast<size_t>(link)];
    int32_t sequence = 0;
    for (uint32_t offset = 0; offset < length; offset += LumoraSerialLink::MaxPiece) {
        sequence = target.queue(std::min(LumoraSerialLink::MaxPiece, length - offset), bytes + offset);
        if (sequence < 0)
            return -1;
    }
    return sequence;
}

int32_t CLmrSonar::WriteToComPort(const uint8_t* bytes, uint16_t length, int32_t link)
{
    if (!validLink(link))
        return -1;
    return m_serialLinks[static_cast<size_t>(link)].send(bytes, length);
}

int32_t CLmrSonar::rs232TxRetryCount(int32_t link) const
{
    // An invalid link reports 0, which looks the same as a link without retries.
    return validLink(link) ? m_serialLinks[static_cast<size_t>(link)].txRetryCount() : 0;
}

int32_t CLmrSonar::rs232RxRetryCount(int32_t link) const
{
    return validLink(link) ? m_serialLinks[static_cast<size_t>(link)].rxDuplicateCount() : 0;
}

void CLmrSonar::sendOverSerialLink(const uint8_t* message, uint32_t length) { m_serialLine.send(message, length); }

} // namespace lmr
