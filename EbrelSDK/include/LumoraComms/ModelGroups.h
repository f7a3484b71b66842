#pragma once
// The sonar models by name and by the groups whose rules differ, for the
// library and its hosts alike.

#include <cstdint>

namespace lmr {

// The model codes a device reports in its status, by the model's short name.
namespace models {
constexpr int32_t R100 = 0;
constexpr int32_t R110 = 1;
constexpr int32_t R035 = 2;
constexpr int32_t R020 = 3;
constexpr int32_t R111 = 4;
constexpr int32_t Globule = 5;
constexpr int32_t Oem = 6;
constexpr int32_t R112 = 7;
constexpr int32_t R165 = 28;
constexpr int32_t R260 = 29;
constexpr int32_t R160 = 30;
constexpr int32_t R140 = 31;
constexpr int32_t R150 = 32;
constexpr int32_t R130 = 33;
constexpr int32_t R030 = 37;
constexpr int32_t R190Demo = 38;
constexpr int32_t Zephal = 39;
constexpr int32_t R270 = 40;
constexpr int32_t R210 = 41;
constexpr int32_t ZephalR200 = 49;
constexpr int32_t R120 = 208;
} // namespace models

// The current heads: gain curves, rescale curve and beam tables uploaded,
// configurations paced, sent to every node.
constexpr bool isCurrentModel(int32_t code)
{
    return code == models::R165 || code == models::R260 || code == models::R160 ||
           (code >= models::R130 && code <= models::R190Demo) || code == models::R270 || code == models::R210;
}

// The profilers: range gain tables and modifiers uploaded, image timing.
constexpr bool isProfilerModel(int32_t code)
{
    return code == models::R020 || code == models::Globule || code == models::Oem || code == models::R120;
}

// Heads that ping one of several transducer sectors.
constexpr bool isSectorModel(int32_t code)
{
    return code == models::R260 || code == models::R270 || code == models::R210 || code == models::ZephalR200;
}

// The heads on a serial link rather than the network.
constexpr bool isSerialLinkModel(int32_t code)
{
    return code == models::R140 || code == models::R150 || code == models::Zephal || code == models::ZephalR200;
}

// The heads with a low and a high frequency.
constexpr bool isDualFrequencyModel(int32_t code)
{
    return code == models::R165 || code == models::R260 || code == models::R160 || code == models::R270 ||
           code == models::R210 || code == models::ZephalR200;
}

} // namespace lmr
