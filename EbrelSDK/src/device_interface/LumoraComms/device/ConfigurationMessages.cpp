#include "device/ConfigurationMessages.h"

#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

namespace lmr {

void writeHostHeader(uint8_t* message, uint8_t type)
{
    message[0] = type;
    message[1] = 1;
    message[2] = message[3] = message[4] = message[5] = message[6] = 0;
    message[7] = wire::HostSource;
}

NetworkConfigMessage::NetworkConfigMessage()
{
    writeHostHeader(m_bytes.data(), wire::type::NetworkConfig);
    m_bytes[Gap1] = 15;
    m_bytes[Gap2] = 15;
    resetToDefaults();
}

void NetworkConfigMessage::resetToDefaults()
{
    m_bytes[AdvertiseGigabit] = 0;
    m_bytes[RateAdaption] = 0;
    setRateCode(DefaultSerialRateCode);
    setWord(InterPacketGap, 0);
    setWord(Routing, RoutingEnable);
    setWord(Fixed, ConfigFixedValue);
}

uint16_t NetworkConfigMessage::word(size_t offset) const { return readU16(m_bytes.data(), offset); }
void NetworkConfigMessage::setWord(size_t offset, uint16_t value) { writeU16(m_bytes.data(), offset, value); }
uint32_t NetworkConfigMessage::rateCode() const { return readU32(m_bytes.data(), RateCode); }
void NetworkConfigMessage::setRateCode(uint32_t code) { writeU32(m_bytes.data(), RateCode, code); }

SerialConfigMessage::SerialConfigMessage(uint8_t port)
{
    writeHostHeader(m_bytes.data(), wire::type::SerialConfig);
    m_bytes[Port] = port;
    resetToDefaults();
}

void SerialConfigMessage::resetToDefaults()
{
    setRateCode(DefaultSerialRateCode);
    m_bytes[ModeFlags] = 0;
    m_bytes[TimeStampFlags] = 1;
    setFixedValue(ConfigFixedValue);
    m_bytes[Zero] = 0;
    setBaudRate(9600);
}

uint32_t SerialConfigMessage::rateCode() const { return readU32(m_bytes.data(), RateCode); }
void SerialConfigMessage::setRateCode(uint32_t code) { writeU32(m_bytes.data(), RateCode, code); }
uint16_t SerialConfigMessage::fixedValue() const { return readU16(m_bytes.data(), Fixed); }
void SerialConfigMessage::setFixedValue(uint16_t value) { writeU16(m_bytes.data(), Fixed, value); }
uint32_t SerialConfigMessage::baudRate() const { return readU32(m_bytes.data(), Baud); }
void SerialConfigMessage::setBaudRate(uint32_t baud) { writeU32(m_bytes.data(), Baud, baud); }

OfflineConfigMessage::OfflineConfigMessage()
{
    writeHostHeader(m_bytes.data(), wire::type::OfflineConfig);
}

MdioMessage::MdioMessage()
{
    writeHostHeader(m_bytes.data(), wire::type::Mdio);
    clear();
}

void MdioMessage::clear()
{
    for (size_t i = LengthOffset + 2; i < m_bytes.size(); ++i)
        m_bytes[i] = 0;
    writeU16(m_bytes.data(), LengthOffset, 2);
}

uint16_t MdioMessage::listLength() const { return readU16(m_bytes.data(), LengthOffset); }

bool MdioMessage::append(const uint16_t* words, size_t count)
{
    const size_t used = listLength() - 2u;
    if (used + count * 2 > EntryAreaBytes)
        return false;
    for (size_t i = 0; i < count; ++i)
        writeU16(m_bytes.data(), LengthOffset + 2 + used + i * 2, words[i]);
    writeU16(m_bytes.data(), LengthOffset, static_cast<uint16_t>(listLength() + count * 2));
    return true;
}

uint16_t MdioMessage::entryWord(size_t index) const
{
    return readU16(m_bytes.data(), LengthOffset + 2 + index * 2);
}

} // namespace lmr
