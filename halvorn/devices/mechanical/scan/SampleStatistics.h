#pragma once
// The sum and the largest value of a run of echo samples, the two numbers a
// scan line's level readings are made of. Every line of every ping passes
// through here, so the bytes are taken sixteen at a time where the processor
// allows it.

#include <cstddef>
#include <cstdint>

namespace mechsonar {

struct SampleStatistics {
    std::uint32_t sum = 0;
    std::uint8_t peak = 0;
};

SampleStatistics sampleStatistics(const std::uint8_t* samples, std::size_t count);

} // namespace mechsonar
