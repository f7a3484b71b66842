#include "comm/SerialComm.h"

namespace RuzI4Viz {

SerialRs232::SerialRs232(IReceiveData* receiver, uint32_t portNumber)
    : SerialRs232(receiver, portNumber, CodecKind::None)
{
}

SerialRs232::SerialRs232(IReceiveData* receiver, uint32_t portNumber, CodecKind codec) : BaseComm(receiver, codec)
{
    m_address = portNumber;
}

uint32_t SerialRs232::open(const std::string& portName, uint32_t baud)
{
    close();
    HalConnection connection = nullptr;
    const uint32_t status = HAL_OpenSerialConnection(
        m_hal, portName.c_str(), baud, static_cast<int32_t>(m_address), m_serialSettings1, m_serialSettings2,
        receiveCallback(), [this](uint32_t value) { onStatus(value); }, nullptr, &connection);
    if (status != hal::Ok)
        return status;
    m_connection = connection;
    HAL_Start(m_hal);
    return hal::Ok;
}

bool SerialRs232::sendRaw(uint32_t, const uint8_t* data, uint32_t length, uint32_t)
{
    // Transport failures on serial lines are not reported to the sender.
    if (HalConnection connection = m_connection.load())
        HAL_SerialSend(m_hal, connection, data, length);
    return true;
}

void SerialRs232::onReceive(uint32_t source, const uint8_t* bytes, uint32_t length)
{
    if (m_remV4)
        m_factory->codec().decode(bytes, length);
    else
        onPacket(source, 0, bytes, length);
}

bool SerialRs232::setHardwareLines(uint32_t lineMask, uint8_t mode)
{
    HalConnection connection = m_connection.load();
    return connection && HAL_SerialHWControl(m_hal, connection, lineMask, mode) == hal::Ok;
}

bool SerialRs232::setup(uint32_t baud)
{
    HalConnection connection = m_connection.load();
    return connection && HAL_SerialSetup(m_hal, connection, baud) == hal::Ok;
}

VellmoraSerialRs485::VellmoraSerialRs485(IReceiveData* receiver, uint32_t portNumber, uint32_t tokenKind,
                                         bool master, HalfDuplexProtocol::Clock clock)
    : VellmoraSerialRs232(receiver, portNumber)
{
    m_serialSettings1 = 0x1000000;
    m_serialSettings2 = 4096;
    useHalfDuplex(tokenKind, master, std::move(clock));
}

} // namespace RuzI4Viz
