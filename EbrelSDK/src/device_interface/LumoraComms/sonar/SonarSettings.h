#pragma once
// The host's plain settings of one sonar, and the small facts the receive
// path publishes for the setters. Each is one atomic value: readers on any
// thread take them without a lock, and nothing here calls out.

#include <atomic>
#include <cstdint>

namespace lmr {

struct SonarSettings {
    // Image delivery.
    std::atomic<uint16_t> inhibitImageData{0};
    std::atomic<uint16_t> startBeam{0};
    std::atomic<uint16_t> endBeam{255};
    std::atomic<uint8_t> quality{6};
    std::atomic<uint8_t> saturationEnable{0};
    std::atomic<int32_t> saturationLevelTenths{8};
    std::atomic<int32_t> saturationAttenuationTenths{5};

    // Range and transducer.
    std::atomic<uint16_t> minimumRangeLines{32};
    std::atomic<uint8_t> fixedDecimation{0};
    std::atomic<uint8_t> transducerSector{0};
    std::atomic<int32_t> autoRangeFrequencyMode{0};
    std::atomic<int32_t> autoRangeFrequencyValue{0};
    std::atomic<double> autoRangeThreshold{40.0};
    std::atomic<uint8_t> higherFrameRateLf{0};
    std::atomic<uint8_t> sectorMask28{0};
    std::atomic<uint8_t> simultaneous28{0};
    std::atomic<uint8_t> externalTrigger28{1};

    // Published by the receive path: the row and transducer of the last head.
    std::atomic<uint8_t> currentRow{0};
    std::atomic<uint8_t> currentHeadSelection{1};

    // Serial data of the sonar's ports.
    std::atomic<bool> taggedMode{false};
    // Serial-link heads: images come H.264-coded.
    std::atomic<bool> h264Enabled{false};

    // Published by the status handling: the mode word of the sonar's last
    // status (bits 1-2 keep the transmit off outside production mode).
    std::atomic<uint16_t> statusModeWord{0};
};

} // namespace lmr
