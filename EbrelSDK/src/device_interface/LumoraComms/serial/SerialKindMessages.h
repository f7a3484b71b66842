#pragma once
// Messages and helpers the model-specific serial sonars share: the
// stay-alive and keep-alive messages, the serial configuration message that
// asks the sonar for a line mode and rate, and the held messages of a
// half-duplex line.

#include <cstdint>
#include <functional>
#include <vector>

namespace rdx {

namespace serialkind {

constexpr uint8_t StayAliveType = 0x20;
constexpr uint8_t KeepAliveType = 0xF2;
constexpr uint8_t SerialConfigType = 0xB6;
constexpr uint8_t TurnType = 'I';
constexpr uint32_t StayAliveLength = 8;
constexpr uint32_t SerialConfigLength = 22;
constexpr uint32_t DefaultRateCode = 0xC3500516;
constexpr uint8_t HalfDuplexModeFlag = 2;   // byte 13 of the serial configuration

extern const uint8_t StayAlive[StayAliveLength];

bool isStayAlive(const uint8_t* message, uint32_t length);
// The first 8 bytes of the message, or of the stay-alive message when there
// is none (or it is shorter), with the keep-alive type.
std::vector<uint8_t> keepAliveFor(const uint8_t* message, uint32_t length);
// The 22-byte serial configuration for sonar port 1.
std::vector<uint8_t> serialConfiguration(bool fullDuplex, uint32_t baud, uint16_t deviceId = 0);

uint16_t readU16(const uint8_t* p);
uint32_t readU32(const uint8_t* p);
void writeU16(uint8_t* p, uint16_t v);
void writeU32(uint8_t* p, uint32_t v);

int64_t steadyNs();

} // namespace serialkind

// Messages held on a half-duplex line until the sonar hands over the turn:
// one per type and length, in the order they first came. Not locked: its
// owner guards it.
class HalfDuplexHold {
public:
    using Send = std::function<void(const uint8_t* message, uint32_t length)>;

    // A message of a type and length already held replaces it in place.
    void hold(const uint8_t* message, uint32_t length);
    // Sends every held message in order, a held one of the given message's
    // type replaced by the given one, then the given one if it was not sent
    // in such a place; empties the hold.
    void release(const uint8_t* given, uint32_t length, const Send& send);
    size_t size() const { return m_held.size(); }

private:
    std::vector<std::vector<uint8_t>> m_held;
};

} // namespace rdx
