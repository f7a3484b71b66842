#include "udp/SonarSocketInterface.h"

#include "udp/UdpAsyncReceiveSockImp.h"
#include "udp/UdpAsyncTransmitSockImp.h"

#include <cstdio>

namespace rdx {

namespace {
std::string codeText(uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", code);
    return text;
}
} // namespace

SocketSetupError::SocketSetupError(uint32_t code)
    : std::runtime_error("socket set-up failed: " + codeText(code))
    , m_code(code)
{
}

SonarSocketInterface::SonarSocketInterface(HalReceiveCallback onReceive, HalNotifyCallback onSent,
                                           HalNotifyCallback onError)
    : m_onReceive(std::move(onReceive))
    , m_onSent(std::move(onSent))
    , m_onError(std::move(onError))
{
}

std::shared_ptr<SonarSocketInterface> SonarSocketInterface::create(std::shared_ptr<IoService> service,
                                                                   const std::string& addressText, uint16_t port,
                                                                   HalReceiveCallback onReceive,
                                                                   HalNotifyCallback onSent, HalNotifyCallback onError)
{
    std::shared_ptr<SonarSocketInterface> connection(
        new SonarSocketInterface(std::move(onReceive), std::move(onSent), std::move(onError)));
    std::weak_ptr<DataIoInterface> owner = connection;
    connection->m_receiver = std::make_shared<UdpAsyncReceiveSockImp>(service, owner);
    connection->m_transmitter = std::make_shared<UdpAsyncTransmitSockImp>(service, owner);
    if (const uint32_t result = connection->m_receiver->open(addressText, port))
        throw SocketSetupError(result);
    connection->m_transmitter->setSharedPortSource(
        [receiver = std::weak_ptr<UdpAsyncReceiveSockImp>(connection->m_receiver)](uint16_t sharedPort) {
            const auto held = receiver.lock();
            return held ? held->duplicateIfBoundToAnyOn(sharedPort) : -1;
        });
    // A shortfall is logged; the connection works with what was granted.
    connection->m_receiver->setBufferSize(UdpSocketInterface::KernelBufferBytes);
    return connection;
}

SonarSocketInterface::~SonarSocketInterface()
{
    close();
}

void SonarSocketInterface::close()
{
    m_gate.close();
    if (m_receiver)
        m_receiver->close();
    if (m_transmitter)
        m_transmitter->close();
}

void SonarSocketInterface::start()
{
    m_receiver->start();
}

uint32_t SonarSocketInterface::send(uint32_t destination, uint32_t reserved, uint32_t port, const uint8_t* data,
                                    uint32_t length, uint32_t localAddress)
{
    return m_transmitter->send(destination, reserved, port, data, length, localAddress);
}

void SonarSocketInterface::onReceiveBatch(const ReceivedDatagram* datagrams, std::size_t count)
{
    // One pass for the whole batch: close() from another thread waits for
    // it, and a callback that closes this connection ends the batch.
    const DeliveryGate::Pass pass = m_gate.enter();
    if (!pass || !m_onReceive)
        return;
    for (std::size_t i = 0; i < count && !m_gate.closed(); ++i)
        if (!m_paused)
            m_onReceive(datagrams[i].sender, *datagrams[i].buffer, datagrams[i].length);
}

void SonarSocketInterface::onSent(uint32_t length)
{
    const DeliveryGate::Pass pass = m_gate.enter();
    if (pass && m_onSent)
        m_onSent(length);
}

void SonarSocketInterface::onError(uint32_t code)
{
    const DeliveryGate::Pass pass = m_gate.enter();
    if (pass && m_onError)
        m_onError(code);
}

} // namespace rdx
