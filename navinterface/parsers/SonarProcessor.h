#pragma once
// Checks and dissects one sonar head-data node message (the scan line of a
// mechanical scanning sonar). Every position it reports lies inside the
// bytes handed in.

#include <cstddef>
#include <cstdint>

namespace zephalnav {

class BasicSonarProcessor {
public:
    virtual ~BasicSonarProcessor() = default;
    virtual bool nextItem(std::size_t& position, std::size_t& remaining) { return false; }
    // The message is changed in place (bearing and sector limits limited).
    virtual bool decode(uint8_t* msg, std::size_t size);

    bool Valid = false;
    uint8_t Channel = 0;
    uint16_t PayloadLength = 0;
    uint8_t PayloadKind = 0;
    uint8_t RangeUnit = 0;
    uint16_t RangeValue = 0;
    double RangeInMetres = 0;
    std::size_t SampleCount = 0;
    bool EightBit = false;
    std::size_t HeadBlockPos = 0, FirstSamplePos = 0, AfterSamplesPos = 0;
    long TrailingBytes = 0;

protected:
    void reset();
    bool m_limit4096 = false;
    const uint8_t* m_msg = nullptr;
    std::size_t m_size = 0;
};

class SonarProcessor : public BasicSonarProcessor {
public:
    SonarProcessor() { m_limit4096 = true; }
    bool decode(uint8_t* msg, std::size_t size) override;
    bool nextItem(std::size_t& position, std::size_t& remaining) override;
};

} // namespace zephalnav
