#pragma once
// One spatial pointer of a feature (an FSPT entry) and one edge vector record.

#include "charts/geometry/GeoPoint.h"

#include <cstdint>
#include <vector>

struct S57SpatialRef {
    uint32_t RCID = 0;
    uint32_t RCNM = 0;
    // bits 0-27 point count, 28-29 USAG, 30 mask, 31 reverse
    uint32_t packed = 0;

    static uint32_t pack(uint32_t count, uint32_t usag, uint32_t mask, uint32_t ornt)
    {
        return (count > 0x0FFFFFFFu ? 0x0FFFFFFFu : count) | ((usag < 4 ? usag : 0u) << 28) |
               (mask == 1 ? 1u << 30 : 0u) | (ornt == 2 ? 1u << 31 : 0u);
    }
    uint32_t count() const { return packed & 0x0FFFFFFFu; }
    uint32_t usage() const { return (packed >> 28) & 3u; }
    bool isMasked() const { return (packed >> 30) & 1u; }
    bool isReversed() const { return (packed >> 31) & 1u; }
};

struct S57Edge {
    uint32_t beginNode = 0;
    uint32_t endNode = 0;
    uint32_t third = 0;
    uint32_t fourth = 0;
    std::vector<GeoPoint> points;

    uint32_t pointCount() const { return static_cast<uint32_t>(points.size()) + (beginNode != 0 ? 2 : 0); }
};
