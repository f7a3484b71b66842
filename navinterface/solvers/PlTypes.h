#pragma once
// Observation and unknown kinds of the least-squares solvers.

#include <cstdint>

namespace zephalnav {

enum TPLTypes : uint8_t {
    plnull = 0, plrange = 1, pldeltarng = 2, plcoordX = 3, plcoordY = 4, plcoordZ = 5,
    plVelX = 6, plVelY = 7, plVelZ = 8, plAccX = 9,
};

} // namespace zephalnav
