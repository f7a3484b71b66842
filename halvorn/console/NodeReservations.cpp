/*
 * Builds the table of device types that nodes are first reserved for, and tells which devices sit
 * at the node equal to their id instead of being placed by that table.
 */
#include "console/NodeReservations.h"

namespace console {

namespace {

struct Range {
    int first;
    int last;
    int32_t type;
};

// Both ends of a range are included. Together the ranges cover 0 to 255 except 110 to 129, which
// initialNodeReservations fills itself.
constexpr Range kRanges[] = {
    {0, 0, 0},       {1, 1, 1},       {2, 9, 3},       {10, 14, 4},     {15, 19, 5},     {20, 39, 6},
    {40, 44, 7},     {45, 45, 35},    {46, 49, 1},     {50, 50, 43},    {51, 51, 44},    {52, 59, 1},
    {60, 60, 8},     {61, 74, 1},     {75, 75, 9},     {76, 84, 1},     {85, 89, 10},    {90, 90, 11},
    {91, 99, 1},     {100, 109, 12},  {130, 139, 38},  {140, 143, 1},   {144, 144, 42},  {145, 149, 1},
    {150, 155, 13},  {156, 159, 1},   {160, 199, 2},   {200, 215, 1},   {216, 225, 14},  {226, 226, 15},
    {227, 227, 16},  {228, 228, 17},  {229, 229, 18},  {230, 230, 19},  {231, 231, 36},  {232, 232, 37},
    {233, 233, 45},  {234, 238, 1},   {239, 239, 41},  {240, 240, 20},  {241, 241, 21},  {242, 242, 22},
    {243, 243, 23},  {244, 244, 24},  {245, 245, 25},  {246, 246, 26},  {247, 247, 27},  {248, 248, 28},
    {249, 249, 1},   {250, 250, 39},  {251, 251, 40},  {252, 252, 29},  {253, 253, 30},  {254, 254, 31},
    {255, 255, 32},
};

bool inRange(uint32_t value, uint32_t first, uint32_t last) { return value >= first && value <= last; }

} // namespace

std::array<int32_t, 256> initialNodeReservations()
{
    std::array<int32_t, 256> reservations {};
    reservations.fill(kUnclaimedReservation);
    for (const Range& range : kRanges)
        for (int node = range.first; node <= range.last; ++node)
            reservations[node] = range.type;
    // These nodes alternate between two types: 110 gets 33, 111 gets 34, and so on up to 129.
    for (int node = 110; node <= 129; ++node)
        reservations[node] = (node % 2 == 0) ? 33 : 34;
    return reservations;
}

bool takesNodeById(int32_t deviceType, uint32_t deviceId)
{
    // Type and range are tested separately, so type 3 with id 16 takes node 16 although 15 to 19
    // are reserved for type 5. Type 3 with id 12 is placed by reservation.
    if (deviceType != 3 && deviceType != 5 && deviceType != 7 && deviceType != 10)
        return false;
    return inRange(deviceId, 2, 9) || inRange(deviceId, 15, 19) || inRange(deviceId, 40, 44) ||
           inRange(deviceId, 85, 89);
}

} // namespace console
