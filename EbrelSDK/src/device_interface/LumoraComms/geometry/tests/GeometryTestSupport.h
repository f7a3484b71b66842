/*
 * Lets the geometry run without a sonar: one fake keeps what would go out to the device, another
 * supplies the modifier image, and small helpers build configurations and decode recorded
 * messages. The recorder locks around its list because the geometry may send from a worker thread
 * while the test reads. Configurations and constants share one scale of 1 cm per range line, so
 * tests can read line counts as centimetres.
 */
#pragma once
// Fakes for the geometry's owner and modifier calculator.

#include "config/LmrPingConfig.h"
#include "geometry/OTFMutex.h"

#include <mutex>
#include <vector>

namespace lmr::test {

// Keeps every message the geometry sends.
class RecordingOwner : public ILmrDevice {
public:
    void Send(const uint8_t* message, uint32_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copies the bytes, so the record does not depend on the sender's buffer after the call.
        m_sent.emplace_back(message, message + length);
    }
    std::vector<std::vector<uint8_t>> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent.size();
    }
    // Gives an empty vector when nothing was sent, so check the size before reading bytes.
    std::vector<uint8_t> last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent.empty() ? std::vector<uint8_t>{} : m_sent.back();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_sent;
};

// Hands out a fixed image (or fails when it is empty).
class FixedImageCalculator : public IModifierImageCalculator {
public:
    explicit FixedImageCalculator(std::vector<uint8_t> image) : m_image(std::move(image)) {}
    bool calculateModifierImage(const CLumoraModifierVars& set, int row, std::vector<uint8_t>& image) override
    {
        // Counted before the outcome is known, so failed calculations are included.
        ++calls;
        lastRow = row;
        lastSpacing = set.spacingMode;
        image = m_image;
        return !m_image.empty();
    }
    int calls = 0;
    int lastRow = -1;
    int16_t lastSpacing = 0;

private:
    std::vector<uint8_t> m_image;
};

inline std::vector<uint8_t> patternImage(size_t length)
{
    std::vector<uint8_t> image(length);
    // i * 7 alone repeats after 256 bytes and would make all 1024-byte blocks equal. Adding the
    // block number makes neighbours differ: block 0 starts with 0, block 1 with 1.
    for (size_t i = 0; i < length; ++i)
        image[i] = static_cast<uint8_t>((i * 7 + i / 1024) & 0xFF);
    return image;
}

// A ping configuration of a profiler at 1 cm per range line (1500 m/s at
// 75 kHz): absorption, spreading and transmit length switch the range
// tables on.
inline LmrPingConfig profilerConfig(uint16_t rangeLines, uint16_t absorption = 100, uint16_t spreading = 20,
                                    uint8_t transmitLength = 4)
{
    LmrPingConfig c;
    c.setU16(LmrPingConfig::EndRange, rangeLines);
    c.setU16(LmrPingConfig::AbsorbGain, absorption);
    c.setU16(LmrPingConfig::SpreadGain, spreading);
    c.setU16(LmrPingConfig::TxLengthWord, transmitLength);
    c.setU16(LmrPingConfig::SpeedOfSound, 15000);
    return c;
}

constexpr double ProfilerSampleRate = 75000.0;
// Sound travels out and back, so a line is 1500 / (2 * 75000) = 0.01 m.
constexpr double MetresPerLine = 0.01;

inline uint16_t readU16(const std::vector<uint8_t>& m, size_t offset)
{
    // Low byte first; offset + 1 must lie within the message.
    return static_cast<uint16_t>(m[offset] | (m[offset + 1] << 8));
}

inline uint32_t readU32(const std::vector<uint8_t>& m, size_t offset)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return static_cast<uint32_t>(m[offset]) | (static_cast<uint32_t>(m[offset + 1]) << 8) |
           (static_cast<uint32_t>(m[offset + 2]) << 16) | (static_cast<uint32_t>(m[offset + 3]) << 24);
}

} // namespace lmr::test
