#pragma once
// Where the beams of each transducer sector lie. Sectors: 0 the whole fan,
// 1 the left half (negative angles), 2 the centre, 3 the right half. On the
// sector heads at the high frequency, sector 0 is built from the two half
// fans of rows 1 and 3 (the split fan). Angles in radians unless named.

#include <cstdint>
#include <vector>

namespace lmr::sector {

constexpr uint8_t WholeFan = 0;
constexpr uint8_t LeftHalf = 1;
constexpr uint8_t Centre = 2;
constexpr uint8_t RightHalf = 3;
constexpr uint8_t NoSector = 4;
// Equal spacing in sine.
constexpr int16_t EqualSine = 0;

struct RowSpan {
    int row;
    int16_t mode;
    double start;
    double end;
};

// The rows a sector selection lays out on a sector head.
std::vector<RowSpan> transducerSectorRows(int32_t model, uint8_t sector, bool lowFrequency);

// The sector of a fan from x to y (degrees, x the lower edge); wholeSector: keep the centre
// sector only while it is both selected and the row in use.
uint8_t sectorHandle(double x, double y, bool wholeSector, uint8_t storedSector, uint8_t currentRow);

// Whether row 0 is the split fan of rows 1 and 3.
bool isSplitSector(int32_t model, bool lowFrequency, int32_t autoRangeFrequencyMode, uint8_t currentHeadSelection);

// A beam fan asked for in degrees: row 0 takes it (clamped to half the
// aperture); the sector rows that the fan fits take it too.
struct BeamSpacingPlan {
    RowSpan row0;
    uint8_t sector = NoSector;   // NoSector: the stored sector stays
    std::vector<RowSpan> sectorRows;
};
BeamSpacingPlan beamSpacingPlan(int apertureDegrees, int16_t mode, double firstDegrees, double secondDegrees);

// Models whose beam tables are uploaded when the fan changes.
bool beamSpacingMarksTables(int32_t model);

} // namespace lmr::sector
