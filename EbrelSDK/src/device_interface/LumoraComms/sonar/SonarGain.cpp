// The sonar's gain settings: the main gain word in units and percent, the
// percent gain and boost of the current heads, and their read-backs.
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "gain/GainWord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lmr {

namespace {

using C = LmrPingConfig;

constexpr uint8_t FixedGainBaseStatus = 0x22;

} // namespace

// Writes the range and value into the ping configuration as one gain word and returns that word.
// On a current model in production mode a changed gain also goes to the gain coefficients as a
// fixed gain.
uint16_t CLmrSonar::SetMainGain(uint16_t range, uint16_t value)
{
    const auto w = static_cast<uint16_t>(value & 0xFFF);
    const int32_t code = modelCode();
    if (isCurrentModel(code) && productionMode() && m_gainCoefficients) {
        // The comparison reads the stored word, so it has to run before the edit below replaces
        // it. Setting the same gain again then neither marks a fixed gain pending nor wakes the
        // geometry.
        const GainRangeValue now = SplitMainGainWord(m_pingConfiguration.word(C::MainGainWord));
        if (now.range != range || now.value != w) {
            const double base = statusCode() == FixedGainBaseStatus ? 2.0 : 0.0;
            m_gainCoefficients->SetFixedGain(ProductionGainDb(range, w), base);
            m_fixedGainPending = true;
            m_geometry.wake();
        }
    }
    const uint16_t word = IsSerialLinkModel(code) ? SerialLinkMainGainWord(range, value) : MainGainWord(range, value);
    editPingConfig([word](C& p) { p.setU16(C::MainGainWord, word); });
    return word;
}

GainRangeValue CLmrSonar::GetMainGain() const
{
    return SplitMainGainWord(m_pingConfiguration.word(C::MainGainWord));
}

uint16_t CLmrSonar::SetMainGainUnits(uint32_t units)
{
    const GainRangeValue rv = GainUnitsToRangeValue(units);
    return SetMainGain(rv.range, rv.value);
}

uint16_t CLmrSonar::GetMainGainUnits() const
{
    return GainWordToUnits(m_pingConfiguration.word(C::MainGainWord));
}

// The gain coefficients and the rescale curve get the same percentage, so the two stay in step and
// GetPercentGain can read it back from the rescale object alone.
bool CLmrSonar::SetPercentGain(uint16_t percent)
{
    if (!isCurrentModel(modelCode()) || !m_gainCoefficients)
        return false;
    m_gainCoefficients->SetPercentGain(percent);
    m_bmgRescale.SetGainParameter(percent);
    return true;
}

bool CLmrSonar::GetPercentGain(uint16_t& percent) const
{
    // On false the caller's percent keeps its old value.
    if (!isCurrentModel(modelCode()))
        return false;
    percent = m_bmgRescale.GainParameter();
    return true;
}

void CLmrSonar::SetAbsorbGain(uint16_t value)
{
    editPingConfig([value](C& p) { p.setU16(C::AbsorbGain, value & 0xFFF); });
}

void CLmrSonar::SetSpreadGain(uint16_t value)
{
    // Ten bits are kept: 1023 passes unchanged, while 1024 wraps to 0. The absorption gain above
    // keeps twelve.
    editPingConfig([value](C& p) { p.setU16(C::SpreadGain, value & 0x3FF); });
}

uint16_t CLmrSonar::GetAbsorbGain() const
{
    if (isCurrentModel(modelCode()) && m_gainCoefficients)
        return static_cast<uint16_t>(m_gainCoefficients->GetAbsorption());
    return m_geometry.rangeGainReadback().absorptionGain;
}

uint16_t CLmrSonar::GetSpreadGain() const
{
    if (isCurrentModel(modelCode()) && m_gainCoefficients)
        return static_cast<uint16_t>(m_gainCoefficients->GetSpreading());
    return m_geometry.rangeGainReadback().spreadingGain;
}

// No length is passed, so bytes must cover every row of the table, laid end to end. Copying with
// memcpy also accepts a buffer that isn't aligned for the row's element type.
void CLmrSonar::SetGainBoostParams(const uint8_t* bytes)
{
    m_status.gainBoost.edit([bytes](auto& rows) {
        for (size_t r = 0; r < rows.size(); ++r)
            std::memcpy(rows[r].data(), bytes + r * sizeof(rows[r]), sizeof(rows[r]));
    });
}

bool CLmrSonar::PreviewGainBoost(int32_t row, double b1, double b2, double b3, float range, double percent,
                                 double* gain, double* ceiling)
{
    if (!isCurrentModel(modelCode()) || !m_gainCoefficients)
        return false;
    // The configuration holds the speed in tenths, so a word of 15000 gives 1500.0.
    const double speedOfSound = m_pingConfiguration.word(C::SpeedOfSound) / 10.0;
    const uint32_t lines = EndRangeLines(speedOfSound, range);
    const uint32_t q = m_pingConfiguration.linesForQuality(quality());
    // Scales the range to sixteenths of the line count for the quality, held between 4 and 16.
    // With q = 400, 200 lines give 8 and 50 lines give 2, raised to 4. Testing lines >= q first
    // also keeps a q of 0 out of the division.
    const int32_t t = lines >= q ? 16 : static_cast<int32_t>(std::max<uint32_t>(4, lines * 16 / q));
    double g = 0, c = 0;
    m_gainCoefficients->PreviewBoost(b1, b2, b3, t, percent, &g, &c);
    if (gain)
        *gain = g;
    if (ceiling)
        *ceiling = c;
    // A row outside the table, such as -1, gives a preview without storing anything. A valid row
    // keeps the three boosts and leaves its other values as they were.
    if (row >= 0 && static_cast<size_t>(row) < GainBoostTable::Rows)
        m_status.gainBoost.edit([&](auto& rows) {
            rows[row][0] = b1;
            rows[row][1] = b2;
            rows[row][2] = b3;
        });
    return true;
}

bool CLmrSonar::GetBMGRescaleCurve(uint8_t* buffer) const
{
    if (!isCurrentModel(modelCode()) || !buffer)
        return false;
    // The buffer must have room for 256 bytes, as its size can't be checked here.
    m_bmgRescale.CopyCurve(buffer, 256);
    return true;
}

} // namespace lmr
