#pragma once
// Run-length encoding of the two gain curves into tables of increments that
// fit the sonar's 1024 entries, coarsening until they do.

#include "geometry/LumoraGainVars.h"

#include <vector>

namespace lmr {

// DAC codes, quantum 1 first and ten times coarser at each restart.
void encodeTableA(const std::vector<double>& dacCode, std::vector<RangeTableEntry>& table);
// Digital gain in dB, tolerance 1/32 dB first and doubled at each restart.
void encodeTableB(const std::vector<double>& digitalGainDb, std::vector<RangeTableEntry>& table);

} // namespace lmr
