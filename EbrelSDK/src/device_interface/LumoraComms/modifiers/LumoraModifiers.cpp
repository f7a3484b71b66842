#include "modifiers/LumoraModifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace lmr {

namespace {

constexpr double TwoPi = 2.0 * M_PI;
constexpr double ZoneSpeedOfSound = 1500.0;
constexpr double PhaseStepPerZone = 0.28;
constexpr double FarFocus = 1e9;
constexpr double CoefficientScale = 16383.0;
constexpr uint16_t ValueMask = 0x7FFF;
constexpr uint16_t FlagBit = 0x8000;
constexpr size_t EntryBytes = 4;
constexpr int DelayBankChannels = 32;
constexpr int DelayBanks = 3;

void putWord(std::vector<uint8_t>& out, size_t at, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    out[at] = b0;
    out[at + 1] = b1;
    out[at + 2] = b2;
    out[at + 3] = b3;
}

// Parses a whole line as one number; false leaves the value alone.
bool parseNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return false;
    value = v;
    return true;
}

} // namespace

int CLumoraModifiers::usableZones() const
{
    return std::max(0, std::min({m_head.zoneCount, MaxZones, std::max(m_head.channels, 0)}));
}

size_t CLumoraModifiers::packedImageLength() const
{
    const size_t perZone = static_cast<size_t>(std::max(m_head.beams, 0)) * std::max(m_head.channels, 0) * EntryBytes;
    return static_cast<size_t>(std::max(m_head.channels, 0)) * EntryBytes + static_cast<size_t>(usableZones()) * perZone;
}

void CLumoraModifiers::SetFiles(bool useFiles, const std::string& beamWeightsFile, const std::string& channelFactorFile)
{
    m_useFiles = useFiles;
    m_beamWeightsFile = beamWeightsFile.substr(0, MaxFileNameLength);
    m_channelFactorFile = channelFactorFile.substr(0, MaxFileNameLength);
}

void CLumoraModifiers::FindFocusZones(CLumoraModifierVars& set)
{
    const int m = m_zoneCount;
    const double n = m_head.channels;
    const double p = m_head.pitch;
    const double f = m_head.carrier;
    m_zoneStart.fill(0);
    m_focusRange.fill(0.0);
    if (m <= 0 || n < 2 || p <= 0 || f <= 0 || m_head.sampleRate <= 0)
        return;
    const double e = (n - 1) * p / 2;
    const double c = ZoneSpeedOfSound / m_head.sampleRate * 0.5;
    const double w = ZoneSpeedOfSound / f;
    const double span = (n - 1) * p;
    const int64_t samples = 2 * static_cast<int64_t>(std::trunc(span * span / w / c));
    int k = 0;
    int64_t z = 0;
    for (int64_t j = 0; j < samples && k < m; ++j) {
        const double r = c * static_cast<double>(j) + c / 2;
        const double g = std::sqrt(r * r + e * e);
        const double d = std::log(g + e) * r * r / 2 + e * g / 2 - r * e - std::log(r) * r * r / 2;
        const double phase = d * (2.0 / ZoneSpeedOfSound) / (2 * e) * TwoPi * f;
        const int64_t l = static_cast<int64_t>(std::floor(phase / PhaseStepPerZone + 0.5));
        if (l <= m && l != 0 && l != z) {
            m_zoneStart[static_cast<size_t>(k)] = static_cast<int>(j);
            m_focusRange[static_cast<size_t>(k)] = r;
            ++k;
            z = l;
        }
    }
    if (k >= 1)
        m_focusRange[static_cast<size_t>(k - 1)] = FarFocus;
    set.focusZoneCount = m_zoneCount;
}

void CLumoraModifiers::PrepareFactors(CLumoraModifierVars& set, int row)
{
    const size_t entries = static_cast<size_t>(std::max(m_head.beams, 0)) * std::max(m_head.channels, 0);
    set.elementWeights.resize(entries);
    if (!set.hasTable(row))
        return;
    set.arrayCentre = (m_head.channels - 1) / 2.0;
    set.wavelength = set.speedOfSound / m_head.carrier;
    std::fill(set.elementWeights.begin(), set.elementWeights.end(), std::complex<double>(1.0, 0.0));
}

bool CLumoraModifiers::readWeights(std::vector<double>& weights) const
{
    std::ifstream file(m_beamWeightsFile);
    if (!file)
        return false;
    std::string line;
    for (size_t k = 0; k < weights.size() && std::getline(file, line); ++k)
        parseNumber(line, weights[k]);
    return true;
}

// One "real,imaginary" line per channel; a line that does not parse leaves
// its channel at (1, 0). The factor applies to every beam of its channel.
bool CLumoraModifiers::readChannelFactors(std::vector<std::complex<double>>& factors) const
{
    std::ifstream file(m_channelFactorFile);
    if (!file)
        return false;
    std::string line;
    for (size_t i = 0; i < factors.size() && std::getline(file, line); ++i) {
        const size_t comma = line.find(',');
        double re = 0, im = 0;
        if (comma != std::string::npos && parseNumber(line.substr(0, comma), re) &&
            parseNumber(line.substr(comma + 1), im))
            factors[i] = {re, im};
    }
    return true;
}

std::vector<CLumoraModifiers::BeamDirection> CLumoraModifiers::beamDirections(const CLumoraModifierVars& set, int row,
                                                                             int beams)
{
    std::vector<BeamDirection> directions(static_cast<size_t>(beams));
    const auto& angles = set.table[static_cast<size_t>(row)];
    for (size_t k = 0; k < directions.size(); ++k)
        directions[k] = {std::cos(angles[k]), std::sin(angles[k])};
    return directions;
}

double CLumoraModifiers::elementDistance(const CLumoraModifierVars& set, int channel, const BeamDirection& beam,
                                         double x) const
{
    const double y = (channel - set.arrayCentre) * m_head.pitch;
    const double X = x * beam.cosine;
    const double Y = x * beam.sine - y;
    return std::sqrt(X * X + Y * Y);
}

bool CLumoraModifiers::ComputeCoefficients(CoefficientEntry* out, const CLumoraModifierVars& set, double x, int row)
{
    const int beams = m_head.beams;
    const int channels = m_head.channels;
    if (!set.hasTable(row) || set.count(row) < beams || set.wavelength <= 0)
        return false;
    // Beams past the weighted ones keep the weight 1.
    std::vector<double> weights(static_cast<size_t>(std::max(beams, WeightedBeams)), 1.0);
    std::vector<std::complex<double>> channelFactors(static_cast<size_t>(channels), {1.0, 0.0});
    bool fromFile = false;
    if (m_useFiles) {
        if (!readWeights(weights) || !readChannelFactors(channelFactors))
            return false;
        fromFile = true;
    }
    const bool tableFactors = set.elementWeights.size() >= static_cast<size_t>(beams) * channels;
    const auto directions = beamDirections(set, row, beams);
    for (int i = 0; i < channels; ++i) {
        for (int k = 0; k < beams; ++k) {
            const double d = elementDistance(set, i, directions[static_cast<size_t>(k)], x);
            const double phi = (d - x) * TwoPi / set.wavelength;
            std::complex<double> factor = fromFile ? channelFactors[static_cast<size_t>(i)]
                                          : tableFactors ? set.elementWeights[static_cast<size_t>(i) * beams + k]
                                                         : std::complex<double>(1.0, 0.0);
            const double a = factor.real(), b = factor.imag();
            const double w = weights[static_cast<size_t>(k)];
            const double s = std::sin(phi), c = std::cos(phi);
            CoefficientEntry& e = out[static_cast<size_t>(i) * beams + k];
            e.p = static_cast<uint16_t>(static_cast<int32_t>(std::trunc((a * s - b * c) * CoefficientScale * w)) & ValueMask);
            e.q = static_cast<uint16_t>(static_cast<int32_t>(std::trunc((b * s + a * c) * CoefficientScale * w)) & ValueMask);
        }
    }
    return true;
}

void CLumoraModifiers::MarkDelaySteps(CoefficientEntry* coefficients, const CLumoraModifierVars& set, double x,
                                      int row, int8_t* firstBeamDelays, int8_t* centreBeamDelays)
{
    const int beams = m_head.beams;
    const int channels = m_head.channels;
    if (!set.hasTable(row) || set.count(row) < beams || set.wavelength <= 0 || m_head.sampleRate <= 0)
        return;
    const bool upload = firstBeamDelays && centreBeamDelays;
    const double cyclesPerSample = set.speedOfSound / m_head.sampleRate / set.wavelength;
    const int centre = beams / 2;
    const auto directions = beamDirections(set, row, beams);
    for (int i = 0; i < channels; ++i) {
        const bool lowerHalf = i < channels / 2;
        for (const bool upward : {true, false}) {
            int64_t h = 0;
            const int first = upward ? centre : centre - 1;
            const int step = upward ? 1 : -1;
            for (int k = first; k >= 0 && k < beams; k += step) {
                const double t = elementDistance(set, i, directions[static_cast<size_t>(k)], x);
                const int64_t s =
                    static_cast<int64_t>(std::trunc(std::fabs(x - t) / set.wavelength / (cyclesPerSample * 0.5)));
                CoefficientEntry& e = coefficients[static_cast<size_t>(i) * beams + k];
                const bool stepHere = s != h && (s % 2) != 0;
                if (upload) {
                    const double theta = set.table[static_cast<size_t>(row)][static_cast<size_t>(k)];
                    const bool positive = theta > 0;
                    const int sign = positive == lowerHalf ? -1 : 1;
                    const bool flagP = positive == lowerHalf;
                    const auto delay =
                        static_cast<int8_t>(static_cast<int64_t>(std::trunc((static_cast<double>(s) * 0.5 + 0.5) * sign)));
                    if (k == centre) {
                        if (i < MaxDelayChannels)
                            centreBeamDelays[i] = delay;
                    } else if (k == centre - 1) {
                        if (i < MaxDelayChannels)
                            firstBeamDelays[i] = delay;
                    } else if (stepHere) {
                        e.q |= FlagBit;
                        if (flagP)
                            e.p |= FlagBit;
                    }
                } else if (stepHere) {
                    e.q |= FlagBit;
                    if (!lowerHalf != upward)
                        e.p |= FlagBit;
                }
                h = s;
            }
        }
    }
}

void CLumoraModifiers::MarkDelaySteps(CoefficientEntry* coefficients, const CLumoraModifierVars& set, double x, int row)
{
    MarkDelaySteps(coefficients, set, x, row, nullptr, nullptr);
}

void CLumoraModifiers::PackImage(const std::vector<CoefficientEntry>& coefficients, std::vector<uint8_t>& out) const
{
    const int beams = m_head.beams;
    const int channels = m_head.channels;
    const int zones = m_zoneCount;
    out.assign(packedImageLength(), 0);
    const size_t perZone = static_cast<size_t>(beams) * channels;
    if (coefficients.size() < perZone * zones)
        return;
    for (int k = 0; k < channels; ++k) {
        const size_t at = EntryBytes * static_cast<size_t>(k);
        if (k < zones - 1) {
            const int next = m_zoneStart[static_cast<size_t>(k + 1)];
            putWord(out, at, 0, 0, static_cast<uint8_t>(next >> 8), static_cast<uint8_t>(next));
        } else if (k == zones - 1) {
            putWord(out, at, 0, 0, 0xFF, 0xFF);
        }
    }
    size_t at = EntryBytes * static_cast<size_t>(channels);
    const int half = channels / 2;
    auto packBeam = [&](const CoefficientEntry* zone, int k) {
        for (const bool imaginary : {false, true}) {
            for (int q = 0; q < half; ++q) {
                const CoefficientEntry& odd = zone[static_cast<size_t>(2 * q + 1) * beams + k];
                const CoefficientEntry& even = zone[static_cast<size_t>(2 * q) * beams + k];
                const uint16_t a = imaginary ? odd.q : odd.p;
                const uint16_t b = imaginary ? even.q : even.p;
                putWord(out, at, static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a), static_cast<uint8_t>(b >> 8),
                        static_cast<uint8_t>(b));
                at += EntryBytes;
            }
        }
    };
    for (int z = 0; z < zones; ++z) {
        const CoefficientEntry* zone = coefficients.data() + perZone * z;
        for (int k = beams / 2 - 1; k >= 0; --k)
            packBeam(zone, k);
        for (int k = beams / 2; k < beams; ++k)
            packBeam(zone, k);
    }
}

void CLumoraModifiers::PackZoneDelays(std::vector<uint8_t>& out) const
{
    out.assign(ZoneDelayBytes * static_cast<size_t>(m_zoneCount), 0);
    for (int z = 0; z < m_zoneCount; ++z) {
        const auto& first = m_firstBeamDelay[static_cast<size_t>(z)];
        const auto& centre = m_centreBeamDelay[static_cast<size_t>(z)];
        const size_t base = ZoneDelayBytes * static_cast<size_t>(z);
        for (int c = 0; c < DelayBankChannels; ++c) {
            putWord(out, base + EntryBytes * c, 0, static_cast<uint8_t>(first[c + 64]), static_cast<uint8_t>(first[c + 32]),
                    static_cast<uint8_t>(first[c]));
            putWord(out, base + EntryBytes * (c + DelayBankChannels), 0, static_cast<uint8_t>(centre[c + 64]),
                    static_cast<uint8_t>(centre[c + 32]), static_cast<uint8_t>(centre[c]));
        }
    }
    static_assert(DelayBanks * DelayBankChannels == MaxDelayChannels, "three banks of 32 channels");
}

bool CLumoraModifiers::Calculate(CLumoraModifierVars& set, int row)
{
    m_zoneCount = usableZones();
    set.focusZoneCount = m_zoneCount;
    if (!set.hasTable(row) || set.count(row) < m_head.beams || m_head.beams < 2 || m_head.carrier <= 0)
        return false;
    if (packedImageLength() > ZoneDelaysOffset)
        return false;
    FindFocusZones(set);
    PrepareFactors(set, row);
    const size_t perZone = static_cast<size_t>(m_head.beams) * m_head.channels;
    std::vector<CoefficientEntry> coefficients(perZone * m_zoneCount);
    for (auto& d : m_firstBeamDelay)
        d.fill(0);
    for (auto& d : m_centreBeamDelay)
        d.fill(0);
    for (int z = 0; z < m_zoneCount; ++z) {
        CoefficientEntry* zone = coefficients.data() + perZone * z;
        if (!ComputeCoefficients(zone, set, m_focusRange[static_cast<size_t>(z)], row))
            return false;
        MarkDelaySteps(zone, set, m_focusRange[static_cast<size_t>(z)], row, m_firstBeamDelay[static_cast<size_t>(z)].data(),
                       m_centreBeamDelay[static_cast<size_t>(z)].data());
    }
    std::vector<uint8_t> packed, delays;
    PackImage(coefficients, packed);
    PackZoneDelays(delays);
    m_uploadImage.assign(UploadImageSize, 0);
    std::copy(packed.begin(), packed.end(), m_uploadImage.begin());
    std::copy(delays.begin(), delays.end(), m_uploadImage.begin() + ZoneDelaysOffset);
    return true;
}

bool CLumoraModifiers::CalculateFlashSets(CLumoraModifierVars& set, int row)
{
    m_zoneCount = usableZones();
    set.focusZoneCount = m_zoneCount;
    if (!set.hasTable(row) || set.count(row) < m_head.beams || m_head.beams < 2 || m_head.carrier <= 0)
        return false;
    FindFocusZones(set);
    const size_t perZone = static_cast<size_t>(m_head.beams) * m_head.channels;
    std::vector<CoefficientEntry> coefficients(perZone * m_zoneCount);
    const int sets = std::min(m_head.flashSets, MaxFlashSets);
    for (int i = 0; i < sets; ++i) {
        const double v = m_head.firstSpeedOfSound + 3.2 * i;
        set.speedOfSound = v;
        set.speedOfSound10 = static_cast<int32_t>(std::floor(10 * v + 0.5));
        PrepareFactors(set, row);
        for (int z = 0; z < m_zoneCount; ++z) {
            CoefficientEntry* zone = coefficients.data() + perZone * z;
            if (!ComputeCoefficients(zone, set, m_focusRange[static_cast<size_t>(z)], row))
                return false;
            MarkDelaySteps(zone, set, m_focusRange[static_cast<size_t>(z)], row);
        }
        ModifierSet& target = m_sets[static_cast<size_t>(i)];
        PackImage(coefficients, target.data);
        target.address = static_cast<uint32_t>(m_head.flashBase + m_head.flashStride * i);
    }
    return true;
}

} // namespace lmr
