/*
 * Turns a model code into a full set of head parameters. The model selects a clock factor,
 * divider, pitch, aperture and beam count; setClockChain derives the rates from them, and
 * recomputeDerived then derives wavelength, memory layout and speed-of-sound limits. That order
 * matters, because the wavelength comes from the carrier. Serial heads skip both steps and take
 * fixed figures. Later frequency changes run the same two steps again for the heads whose clock
 * divider changes.
 */
#include "head/LmrHeadParameters.h"
#include "LumoraComms/ModelGroups.h"

#include <cmath>

namespace lmr {

namespace {

constexpr double MasterClock = 1.25e8;
constexpr double FactorLow = 0.4166666666666667;    // 52083333.333 Hz out of the master clock
constexpr double FactorHigh = 0.8101851851851852;
constexpr double FactorLegacyB = 5.0 / 14.0;        // 44642857.143 Hz
constexpr double SerialMasterClock = 33333333.0;
constexpr double SerialFactor = 0.3488372093023256;

} // namespace

LmrHeadParameters::LmrHeadParameters()
{
    configure(0);
}

int LmrHeadParameters::configure(int t)
{
    // Choices are collected in locals first, so an unknown model can return without having touched
    // a member.
    Group group;
    double factor = FactorLow;
    double divider = 18;
    double pitch = 0.0011;
    double aperture = 120;
    int beams = 256;

    switch (t) {
    case models::R100: case models::R110:
        group = Group::LegacyA;
        break;
    case models::R035: case models::R020: case models::Globule: case models::Oem:
        group = Group::LegacyB;
        factor = FactorLegacyB;
        pitch = 0.0012;
        aperture = 130;
        break;
    case models::R111: case models::R112:
        group = Group::LegacyB;
        break;
    case models::R120:
        group = Group::LegacyB;
        aperture = 130;
        break;
    case models::R165:
        group = Group::Newer;
        aperture = 130;
        // Both clock modes reach the same ADC rate, 52083333.3 / 18 = 101273148.1 / 35 = 2893518.5
        // Hz. The mode is read here, so it has to be set before this call or be followed by
        // setLowFrequency.
        if (m_clockMode != 1) {
            factor = FactorHigh;
            divider = 35;
        }
        break;
    case models::R260: case models::R270: case models::R210:
        group = Group::Newer;
        factor = FactorHigh;
        divider = 35;
        beams = 512;
        break;
    case models::R160: case models::R130: case models::R190Demo:
        group = Group::Newer;
        break;
    case models::R030:
        group = Group::Newer;
        factor = FactorLegacyB;
        break;
    case models::R140: case models::R150: case models::Zephal: case models::ZephalR200:
        group = Group::Serial;
        break;
    default:
        return 0;
    }

    m_headType = t;
    m_group = group;

    // The ADC runs at the undivided clock output here, 11627906.9 Hz, and the carrier is a
    // sixteenth of it. Returning early leaves the memory and flash members as they were.
    if (group == Group::Serial) {
        m_beams = 128;
        m_channels = 32;
        m_decimation = 128;
        m_masterClock = SerialMasterClock;
        m_clockFactor = SerialFactor;
        m_clockOutput = SerialMasterClock * SerialFactor;
        m_adcRate = m_clockOutput;
        m_carrier = 726744.1787790698;
        m_sampleRate = m_adcRate / m_decimation;
        m_elementPitch = 0.0014;
        m_aperture = 90;
        m_wavelength = 0.00206400002064;
        m_rangeResolution = 0.00825600008256;
        m_firstSos = 1400.0;
        m_lastSos = 1588.8;
        return 1;
    }

    m_beams = beams;
    m_channels = 96;
    // Configuring puts the decimation back to 32, undoing an earlier setDecimation. Decimation and
    // master clock must both be stored before setClockChain, which reads them.
    m_decimation = 32;
    m_masterClock = MasterClock;
    m_elementPitch = pitch;
    m_aperture = aperture;
    setClockChain(factor, divider);
    recomputeDerived();
    return 1;
}

// For factor 0.41667 and divider 18: clock output 52083333.3 Hz, ADC rate 2893518.5 Hz, carrier a
// quarter of that, 723379.6 Hz, and at decimation 32 a sample rate of 90422.5 Hz.
void LmrHeadParameters::setClockChain(double clockFactor, double divider)
{
    m_clockFactor = clockFactor;
    m_clockOutput = clockFactor * m_masterClock;
    m_adcRate = m_clockOutput / divider;
    m_carrier = m_adcRate * 0.25;
    m_sampleRate = m_adcRate / m_decimation;
}

void LmrHeadParameters::recomputeDerived()
{
    m_wavelength = 1500.0 / m_carrier;
    // An ADC sample spans a quarter of a carrier period, and the path is travelled twice, hence
    // the half: 32 * 0.0020736 * 0.25 * 0.5 = 0.0082944 m.
    m_rangeResolution = m_decimation * m_wavelength * 0.25 * 0.5;

    const bool legacy = m_group == Group::LegacyA || m_group == Group::LegacyB;
    m_memoryAddressBits = legacy ? 20 : 24;
    m_memoryWordBits = 32;
    m_memoryBanks = legacy ? 2 : 1;
    // Legacy heads get 2^20 * 32 * 2 / 8 = 8388608 bytes, newer ones 67108864. The 64-bit one
    // keeps the product from overflowing an int.
    m_coefficientMemoryBytes = (int64_t{1} << m_memoryAddressBits) * m_memoryWordBits * m_memoryBanks / 8;
    m_flashAddressBits = 25;
    m_flashWordBits = 16;
    m_flashBanks = legacy ? 2 : 1;
    m_flashBytes = (int64_t{1} << m_flashAddressBits) * m_flashWordBits * m_flashBanks / 8;

    m_bytesPerSet = int64_t{m_beams} * m_channels * 4;
    // The division rounds down to whole zones: 2097152 / 98304 = 21 for a legacy head with 256
    // beams. The image is then 21 * 98304 + 384 = 2064768 bytes, which fits the flash stride of
    // 2097152.
    m_zoneCount = static_cast<int>((m_coefficientMemoryBytes / 4) / m_bytesPerSet);
    m_imageLength = m_zoneCount * m_bytesPerSet + int64_t{m_channels} * 4;

    if (m_group == Group::LegacyA)
        m_flashBase = int64_t{1} << 23;
    else if (m_group == Group::LegacyB)
        m_flashBase = int64_t{1} << 24;
    else
        m_flashBase = int64_t{1} << 25;
    m_flashStride = legacy ? (int64_t{1} << 21) : 0;
    // A stride of 0 means no sets in flash and must not reach the division. LegacyA gets
    // (134217728 - 8388608) / 2097152 = 60 sets, LegacyB 56.
    m_flashSets = m_flashStride == 0 ? 0 : static_cast<int>((m_flashBytes - m_flashBase) / m_flashStride);

    // The sets are 3.2 apart and centred around 1496: 60 sets run from 1400.0 to 1588.8, 56 from
    // 1406.4 to 1582.4. Newer heads have no sets, so the formula would put the last below the
    // first; they take fixed limits instead.
    m_firstSos = 1496.0 - m_flashSets * 0.5 * 3.2;
    m_lastSos = (m_flashSets * 0.5 - 1) * 3.2 + 1496.0;
    if (m_group == Group::Newer) {
        m_firstSos = 1400.0;
        m_lastSos = 1588.8;
    }
}

void LmrHeadParameters::setLowFrequency(bool lowFrequency)
{
    switch (m_headType) {
    case models::R165:
    case models::R160:
        m_aperture = m_headType == models::R165 ? 130 : 120;
        if (m_clockMode == 1)
            setClockChain(FactorLow, lowFrequency ? 30 : 18);
        else
            setClockChain(FactorHigh, lowFrequency ? 58 : 35);
        recomputeDerived();
        break;
    case models::R260: case models::R270: case models::R210:
        m_aperture = 120;
        // The larger divider gives the lower carrier: 35 gives 723379.6 Hz, 21 gives 1205632.7 Hz.
        setClockChain(FactorHigh, lowFrequency ? 35 : 21);
        recomputeDerived();
        break;
    case models::ZephalR200:
        // This head switches beams and aperture but keeps its carrier, so nothing is derived
        // again.
        m_beams = lowFrequency ? 128 : 80;
        m_aperture = lowFrequency ? 90 : 40;
        m_adcRate = m_masterClock * SerialFactor;
        break;
    default:
        break;
    }
}

// Stores the aperture as well as returning it. A row outside 0 to 3 changes nothing and returns
// the current one; the flag counts just for row 0 of ZephalR200.
double LmrHeadParameters::apertureForRow(int row, bool flag)
{
    if (row < 0 || row > 3)
        return m_aperture;
    if (row == 0)
        m_aperture = m_headType == models::ZephalR200 ? (flag ? 90 : 80) : 120;
    else if (m_headType == models::ZephalR200)
        m_aperture = 40;
    else
        m_aperture = row == 2 ? 65 : 60;
    return m_aperture;
}

void LmrHeadParameters::setDecimation(int decimation)
{
    const int t = m_headType;
    // Membership goes by ranges of model codes, so the numeric order of the codes decides which
    // heads take a decimation.
    const bool takes = (t >= models::R165 && t <= models::R130) || (t >= models::Zephal && t <= models::R210) ||
                       t == models::ZephalR200;
    // A decimation of 0 would make the sample rate infinite.
    if (!takes || decimation <= 0)
        return;
    m_decimation = decimation;
    m_sampleRate = m_adcRate / decimation;
}

int LmrHeadParameters::carrierHz() const { return static_cast<int>(std::lround(m_carrier)); }
int LmrHeadParameters::apertureDegrees() const { return static_cast<int>(std::lround(m_aperture)); }
// Adding a half before floor rounds to the nearest tenth, so a product slightly under 15888 still
// gives 15888 for 1588.8.
int LmrHeadParameters::firstSpeedOfSoundTenths() const { return static_cast<int>(std::floor(m_firstSos * 10 + 0.5)); }
int LmrHeadParameters::lastSpeedOfSoundTenths() const { return static_cast<int>(std::floor(m_lastSos * 10 + 0.5)); }

} // namespace lmr
