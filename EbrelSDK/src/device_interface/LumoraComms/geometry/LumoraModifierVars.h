#pragma once
// A beam-table set: the beam angles of the four frequency rows with their
// limits and spacing, and the geometry the modifier calculation adds to it.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace lmr {

class CLumoraModifierVars {
public:
    static constexpr int Rows = 4;
    static constexpr int16_t NoSpacing = -1;

    CLumoraModifierVars() = default;
    virtual ~CLumoraModifierVars() = default;
    // A copy takes every scalar, the limits, changed flags and angles of all
    // rows, but not the element weights, which belong to one calculation.
    CLumoraModifierVars(const CLumoraModifierVars& other) { assignFrom(other); }
    CLumoraModifierVars& operator=(const CLumoraModifierVars& other)
    {
        if (this != &other)
            assignFrom(other);
        return *this;
    }

    static bool validRow(int row) { return row >= 0 && row < Rows; }
    bool hasTable(int row) const { return validRow(row) && !table[static_cast<size_t>(row)].empty(); }
    int count(int row) const { return validRow(row) ? static_cast<int>(table[static_cast<size_t>(row)].size()) : 0; }
    // Resizes a row's table; a count of 0 frees it.
    void resizeRow(int row, int beams);

    int32_t focusZoneCount = 2;
    double arrayCentre = 0.0;
    double wavelength = 0.0;
    std::array<double, Rows> startAngle{};
    std::array<double, Rows> endAngle{};
    std::array<uint8_t, Rows> changed{};
    std::array<std::vector<double>, Rows> table;   // one angle in radians per beam
    int16_t spacingMode = NoSpacing;
    int32_t speedOfSoundChanged = 0;
    std::vector<std::complex<double>> elementWeights;   // beams x channels
    double speedOfSound = 1500.0;
    int32_t speedOfSound10 = 15000;

private:
    void assignFrom(const CLumoraModifierVars& other);
};

// Recomputes the angles of a row from its beam count, limits and the set's
// spacing mode; a row without a table is left alone.
void computeRowAngles(CLumoraModifierVars& set, int row, int32_t headType);

} // namespace lmr
