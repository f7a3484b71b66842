#pragma once
// The device type each node of the table is first reserved for.

#include <array>
#include <cstdint>

namespace console {

constexpr int32_t kSharedPoolReservation = 2;
constexpr int32_t kUnclaimedReservation = 1;

std::array<int32_t, 256> initialNodeReservations();

// Types 3, 5, 7 and 10 with an id in 2-9, 15-19, 40-44 or 85-89 sit at the node equal to their id.
bool takesNodeById(int32_t deviceType, uint32_t deviceId);

} // namespace console
