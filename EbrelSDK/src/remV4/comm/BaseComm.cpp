#include "comm/BaseComm.h"

#include "packet_codec/QMessageParam.h"

#include "logger/Log.h"

namespace RuzI4Viz {

BaseComm::BaseComm(IReceiveData* receiver, CodecKind codec)
    : m_receiver(receiver), m_factory(std::make_unique<PacketFactory>(this, codec)), m_remV4(codec != CodecKind::None)
{
    const uint32_t status = HAL_Open(&m_hal);
    if (status != hal::Ok) {
        SYS_LOG(error) << "Transport could not be opened: " << status;
        throw TransportUnavailable("transport could not be opened");
    }
}

BaseComm::~BaseComm()
{
    close();
    HAL_Close(&m_hal);
}

void BaseComm::useHalfDuplex(uint32_t tokenKind, bool master, HalfDuplexProtocol::Clock clock)
{
    m_protocol = std::make_unique<HalfDuplexProtocol>(*m_factory, tokenKind, master, std::move(clock));
}

HalReceiveCallback BaseComm::receiveCallback()
{
    return [this](uint32_t source, const std::vector<uint8_t>& buffer, uint32_t count) {
        if (count > buffer.size())
            return;
        onReceive(source, buffer.data(), count);
    };
}

void BaseComm::close()
{
    // Taken out first so that no send uses it while the transport closes it;
    // the close waits for a running receive callback, so no lock is held.
    HalConnection connection = m_connection.exchange(nullptr);
    if (connection)
        HAL_CloseConnection(m_hal, &connection);
}

bool BaseComm::send(const QMessageParam& message)
{
    if (m_protocol)
        return m_protocol->send(message);
    return m_factory->sendMessage(message);
}

void BaseComm::onPacket(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length)
{
    if (m_protocol && m_protocol->onTokenCheck(messageKind))
        return;
    if (m_receiver)
        m_receiver->onReceiveData(messageKind, word, data, length);
}

} // namespace RuzI4Viz
