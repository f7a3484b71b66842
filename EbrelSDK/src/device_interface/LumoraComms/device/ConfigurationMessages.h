#pragma once
// The configuration messages a device keeps prebuilt and the host edits in
// place before sending: network, serial port, offline and MDIO.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lmr {

constexpr uint32_t DefaultSerialRateCode = 0xC3500516;   // 9600 baud
constexpr uint16_t ConfigFixedValue = 10000;

class NetworkConfigMessage {
public:
    static constexpr size_t Length = 22;
    static constexpr size_t Gap1 = 8, Gap2 = 9, AdvertiseGigabit = 10, RateAdaption = 11, RateCode = 12,
                            InterPacketGap = 16, Routing = 18, Fixed = 20;
    static constexpr uint16_t RoutingEnable = 0x0100;

    NetworkConfigMessage();
    // Everything but the two inter-frame gaps returns to its default.
    void resetToDefaults();

    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    uint8_t byteAt(size_t offset) const { return m_bytes[offset]; }
    void setByte(size_t offset, uint8_t value) { m_bytes[offset] = value; }
    uint16_t word(size_t offset) const;
    void setWord(size_t offset, uint16_t value);
    uint32_t rateCode() const;
    void setRateCode(uint32_t code);

private:
    std::array<uint8_t, Length> m_bytes{};
};

class SerialConfigMessage {
public:
    static constexpr size_t Length = 22;
    static constexpr size_t Port = 8, RateCode = 9, ModeFlags = 13, TimeStampFlags = 14, Fixed = 15, Zero = 17,
                            Baud = 18;

    explicit SerialConfigMessage(uint8_t port);
    void resetToDefaults();

    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    uint8_t port() const { return m_bytes[Port]; }
    uint8_t modeFlags() const { return m_bytes[ModeFlags]; }
    void setModeFlags(uint8_t value) { m_bytes[ModeFlags] = value; }
    uint8_t timeStampFlags() const { return m_bytes[TimeStampFlags]; }
    void setTimeStampFlags(uint8_t value) { m_bytes[TimeStampFlags] = value; }
    uint32_t rateCode() const;
    void setRateCode(uint32_t code);
    uint16_t fixedValue() const;
    void setFixedValue(uint16_t value);
    uint32_t baudRate() const;
    void setBaudRate(uint32_t baud);

private:
    std::array<uint8_t, Length> m_bytes{};
};

class OfflineConfigMessage {
public:
    static constexpr size_t Length = 9;
    static constexpr uint8_t VelocimeterBit = 0x01;
    static constexpr uint8_t VgaPowerUpBit = 0x02;

    OfflineConfigMessage();
    uint8_t flags() const { return m_bytes[8]; }
    void setFlags(uint8_t flags) { m_bytes[8] = flags; }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }

private:
    std::array<uint8_t, Length> m_bytes{};
};

class MdioMessage {
public:
    static constexpr size_t EntryAreaBytes = 2048;
    static constexpr size_t LengthOffset = 8;

    MdioMessage();
    void clear();
    // False, and nothing appended, when the entry would not fit.
    bool append(const uint16_t* words, size_t count);
    // Bytes of the length word and the entries (2 when empty).
    uint16_t listLength() const;
    size_t messageLength() const { return 8 + listLength(); }
    uint16_t entryWord(size_t index) const;
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }

private:
    std::array<uint8_t, 8 + 2 + EntryAreaBytes> m_bytes{};
};

// Fills the 8-byte header of a message the library builds.
void writeHostHeader(uint8_t* message, uint8_t type);

} // namespace lmr
