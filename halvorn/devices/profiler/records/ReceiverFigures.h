#pragma once
// The digital profiler receiver's figures derived from its transmitter
// settings: the matched filter's band and length, and the sample rate, MAC
// taps and MAC time that the head's 64 MHz clock divider gives for the
// channel's MAC-block count.

#include <QString>

#include <cstdint>
#include <optional>

namespace sbp {

struct TransmitterSettings {
    std::uint32_t hfFrequency = 1;   // Hz, 1 to 2,000,000
    std::uint8_t lfStart = 1;        // 1 to 15
    std::uint8_t lfEnd = 1;
    std::uint8_t lfIncrement = 1;
    std::uint8_t lfLength = 1;       // 1 to 255
};

struct ReceiverSampling {
    // The rate the filter asks for and the clock divider that gives the
    // sample rate from it; after the tap cap, those of the capped taps.
    std::uint32_t wantedRate = 0;   // Hz
    std::uint16_t divider = 0;
    std::uint32_t sampleRate = 0;   // Hz
    std::uint32_t macBlocks = 0;
    std::uint32_t taps = 0;         // per MAC block, at most 512
    QString sampleRateText() const { return QString::number(sampleRate) + QStringLiteral(" Hz"); }
    std::uint32_t macTaps() const { return taps * macBlocks; }
    double macTimeMicroseconds() const;
    QString macTimeText() const { return QString::number(macTimeMicroseconds(), 'g', 6) + QStringLiteral(" us"); }
};

struct ReceiverFigures {
    std::uint32_t filterStart = 0;   // Hz
    std::uint32_t filterEnd = 0;     // Hz
    std::uint32_t frequencySum = 0;
    std::uint32_t filterLength = 0;  // microseconds
    // Nothing for a filter length of 0 or a MAC-block count of 0: there is no rate to derive.
    std::optional<ReceiverSampling> sampling;
};

// `channel` 0 or 1; the second channel's block count is used when it is not 0.
ReceiverFigures receiverFigures(const TransmitterSettings& tx, std::uint32_t macBlocksChannel1,
                                std::uint32_t macBlocksChannel2, int channel);

} // namespace sbp
