#pragma once
// Run-state values sent to the back end as property 2 of node 255.

#include <cstdint>

namespace gui::runstate {
constexpr std::uint32_t Stop = 1;
constexpr std::uint32_t Standard = 2;
constexpr std::uint32_t PauseLive = 3;
constexpr std::uint32_t ResumeLive = 4;
constexpr std::uint32_t Reset = 5;
constexpr std::uint32_t SurfaceDisplay = 6;
constexpr std::uint32_t DiverDisplay = 7;
constexpr std::uint32_t SimulatorNavigation = 9;
constexpr std::uint32_t CombinedSonarTest = 10;
constexpr std::uint32_t RemoteSlave = 11;
constexpr std::uint32_t DisplayBroadcast = 12;
constexpr std::uint32_t kProperty = 2;
} // namespace gui::runstate
