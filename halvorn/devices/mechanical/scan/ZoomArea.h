#pragma once
// The acoustic-zoom request for a rectangle drawn in the scan: the window of
// bins the rectangle spans within the range, and the sector of head steps
// it covers, limited to the scanned sector.

#include "devices/mechanical/scan/ScanGeometry.h"

#include "devicesettings/HeadParameters.h"

#include <cstdint>

namespace mechsonar {

struct ZoomAreaInput {
    Rect area;          // as drawn (metres)
    Rect scanRect;      // the rectangle the scan covers
    std::uint16_t rangeDm = 0;
    double startBearing = 0.0;
    double endBearing = 0.0;
    HeadMounting mounting;
    std::uint16_t numBins = 0;
};

// The request with every field but the factor (kept from `previous`) rewritten.
devset::ZoomParamsInfo computeZoomParams(const ZoomAreaInput& input, const devset::ZoomParamsInfo& previous);

// Metres of the zoom window's first and last bins; 0 without bins.
double zoomStartRange(const devset::ZoomParamsInfo& zoom, std::uint16_t numBins, std::uint16_t rangeDm);
double zoomEndRange(const devset::ZoomParamsInfo& zoom, std::uint16_t numBins, std::uint16_t rangeDm);

} // namespace mechsonar
