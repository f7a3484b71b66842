#pragma once
// The sonar's components as its ping configuration and its upload steps
// see them: narrow views over the geometry, the gain objects and the
// beam-table rows.

#include "config/PingConfigurationPeers.h"
#include "transfer/CoefficientUploads.h"

namespace lmr {

class CLmrSonar;
class GainCoefficients;
class COTFMutex;

// What a ping-configuration send asks of the geometry and the gain objects.
class SonarPingPeers final : public PingConfigurationPeers {
public:
    explicit SonarPingPeers(CLmrSonar& sonar) : m_sonar(sonar) {}

    void applyAutomaticGain(uint16_t percent) override;
    void applyGainBoostRow(int row) override;
    void applyGeometry(LmrPingConfig& config) override;
    bool currentModelTablesReady(const LmrPingConfig& config) override;

private:
    CLmrSonar& m_sonar;
};

// The gain curves as the gain-table upload reads them.
class GainTableSource final : public IGainTableSource {
public:
    explicit GainTableSource(GainCoefficients& gain) : m_gain(gain) {}

    uint32_t GetState() const override;
    void SetState(uint32_t state) override;
    bool ComputeCurves(double carrierHz, int32_t clockMode, bool highResolution) override;
    std::vector<uint8_t> PackedTable(int stage) const override;

private:
    GainCoefficients& m_gain;
};

// The current beam-table set's rows as the beam-table upload reads them.
class GeometryBeamRows final : public IBeamRowSource {
public:
    explicit GeometryBeamRows(COTFMutex& geometry) : m_geometry(geometry) {}

    bool rowChanged(uint8_t row) const override;
    std::vector<float> beamTable(uint8_t row) const override;
    void clearRowChanged(uint8_t row) override;

private:
    COTFMutex& m_geometry;
};

} // namespace lmr
