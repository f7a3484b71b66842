#pragma once
// The beam-former modifiers of a head: focus zones along the range, one
// complex coefficient per (channel, beam) and zone with the beams' delay
// steps, packed in the sonar's order. Two forms: the upload image of the
// early heads and the flash sets, one per speed of sound.
//
// Not thread-safe: its owner serialises the calculations.

#include "geometry/LumoraModifierVars.h"
#include "modifiers/ModifierHead.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lmr {

// One 4-byte entry: bits 0-14 of P and Q hold 15-bit two's-complement
// values, bit 15 the delay-step flags.
struct CoefficientEntry {
    uint16_t p = 0;
    uint16_t q = 0;
};

struct ModifierSet {
    uint32_t address = 0x800000;
    std::vector<uint8_t> data;
};

class CLumoraModifiers {
public:
    static constexpr int MaxZones = 32;
    static constexpr int MaxDelayChannels = 96;
    static constexpr int MaxFlashSets = 100;
    static constexpr int WeightedBeams = 256;
    static constexpr size_t UploadImageSize = 2097152;
    static constexpr size_t ZoneDelaysOffset = 0x1FE000;
    static constexpr size_t ZoneDelayBytes = 256;
    static constexpr size_t MaxFileNameLength = 300;

    virtual ~CLumoraModifiers() = default;

    void setHead(const ModifierHead& head) { m_head = head; }
    const ModifierHead& head() const { return m_head; }

    // False when the row has no beam table, a file cannot be read or the
    // image does not fit the upload size.
    bool Calculate(CLumoraModifierVars& set, int row);
    bool CalculateFlashSets(CLumoraModifierVars& set, int row);

    void FindFocusZones(CLumoraModifierVars& set);
    void PrepareFactors(CLumoraModifierVars& set, int row);
    bool ComputeCoefficients(CoefficientEntry* out, const CLumoraModifierVars& set, double focusRange, int row);
    // With delays: the upload variant, which fills the zone's delay tables.
    void MarkDelaySteps(CoefficientEntry* coefficients, const CLumoraModifierVars& set, double focusRange, int row,
                        int8_t* firstBeamDelays, int8_t* centreBeamDelays);
    void MarkDelaySteps(CoefficientEntry* coefficients, const CLumoraModifierVars& set, double focusRange, int row);
    void PackImage(const std::vector<CoefficientEntry>& coefficients, std::vector<uint8_t>& out) const;
    void PackZoneDelays(std::vector<uint8_t>& out) const;
    void SetFiles(bool useFiles, const std::string& beamWeightsFile, const std::string& channelFactorFile);

    int zoneCount() const { return m_zoneCount; }
    int zoneStart(int z) const { return m_zoneStart[static_cast<size_t>(z)]; }
    double focusRange(int z) const { return m_focusRange[static_cast<size_t>(z)]; }
    int8_t firstBeamDelay(int z, int c) const { return m_firstBeamDelay[static_cast<size_t>(z)][static_cast<size_t>(c)]; }
    int8_t centreBeamDelay(int z, int c) const
    {
        return m_centreBeamDelay[static_cast<size_t>(z)][static_cast<size_t>(c)];
    }
    const std::vector<uint8_t>& uploadImage() const { return m_uploadImage; }
    const std::array<ModifierSet, MaxFlashSets>& flashSets() const { return m_sets; }
    std::array<ModifierSet, MaxFlashSets>& flashSets() { return m_sets; }
    // Bytes of the zone table and coefficients.
    size_t packedImageLength() const;

private:
    // The zones the arrays hold: the head's count, at most MaxZones and at
    // most one per channel (the zone table has a word per channel).
    int usableZones() const;
    bool readWeights(std::vector<double>& weights) const;
    bool readChannelFactors(std::vector<std::complex<double>>& factors) const;
    // Cosine and sine of each beam angle of a row, so that each (channel,
    // beam) pair costs only its own phase.
    struct BeamDirection {
        double cosine;
        double sine;
    };
    static std::vector<BeamDirection> beamDirections(const CLumoraModifierVars& set, int row, int beams);
    double elementDistance(const CLumoraModifierVars& set, int channel, const BeamDirection& beam,
                           double focusRange) const;

    ModifierHead m_head;
    std::array<ModifierSet, MaxFlashSets> m_sets;
    std::vector<uint8_t> m_uploadImage;
    int m_zoneCount = 0;
    std::array<int, MaxZones> m_zoneStart{};
    std::array<double, MaxZones> m_focusRange{};
    std::array<std::array<int8_t, MaxDelayChannels>, MaxZones> m_firstBeamDelay{};
    std::array<std::array<int8_t, MaxDelayChannels>, MaxZones> m_centreBeamDelay{};
    bool m_useFiles = false;
    std::string m_beamWeightsFile;
    std::string m_channelFactorFile;
};

} // namespace lmr
