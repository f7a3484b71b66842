// A sonar's beams and sectors as its setters leave them: the rows after a
// head-type change, the sector and beam-spacing requests, the beam counts,
// and the digitisation gates with what they change and when they return.
#include "NetworkFixture.h"

#include "sector/SectorLayout.h"
#include "wire/ByteOrder.h"

#include <cmath>

namespace lmr::test {
namespace {

constexpr double Deg = M_PI / 180.0;
constexpr uint16_t Id = 0x0456;

class LmrSonarSectors : public NetworkFixture {
protected:
    std::shared_ptr<CLmrSonar> sonar;

    void TearDown() override
    {
        sonar.reset();
        NetworkFixture::TearDown();
    }

    void ready(int32_t model)
    {
        sonar = readySonar(Id, model, 5);
        transport().clearSent();
    }

    void expectRow(int row, double startDegrees, double endDegrees, const std::string& label)
    {
        int16_t mode = 0;
        double start = 0;
        double end = 0;
        ASSERT_TRUE(sonar->geometry().getBeamInfo(row, mode, start, end)) << label;
        EXPECT_NEAR(start, startDegrees * Deg, 1e-9) << label << " row " << row;
        EXPECT_NEAR(end, endDegrees * Deg, 1e-9) << label << " row " << row;
    }

    std::vector<SentDatagram> sentOfType(uint8_t type) const
    {
        std::vector<SentDatagram> out;
        for (const auto& d : fakes.transport->sent())
            if (!d.bytes.empty() && d.bytes[0] == type)
                out.push_back(d);
        return out;
    }
};

TEST_F(LmrSonarSectors, SectorHeadStartsOnTheSplitFanWithEveryRowLaidOut)
{
    ready(29);
    EXPECT_FALSE(sonar->lowFrequency());
    EXPECT_EQ(sonar->transducerSector(), 0);
    EXPECT_TRUE(sonar->IsSplitSector());
    EXPECT_FALSE(sonar->modifiersValid());
    EXPECT_EQ(sonar->GetLumoraAperture(), 120);
    expectRow(0, -60, 60, "head type");
    expectRow(1, -60, 0, "head type");
    expectRow(2, -32.5, 32.5, "head type");
    expectRow(3, 0, 60, "head type");

    const size_t left = static_cast<size_t>(sonar->geometry().getBeamAngles(nullptr, 0, 1, false));
    const size_t right = static_cast<size_t>(sonar->geometry().getBeamAngles(nullptr, 0, 3, false));
    ASSERT_GT(left, 0u);
    ASSERT_GT(right, 0u);
    std::vector<float> angles(left + right);
    ASSERT_EQ(sonar->GetRowBeamAngles(angles.data(), angles.size(), 0), left + right);
    EXPECT_NEAR(angles.front(), -60 * Deg, 1e-5);   // row 1 first
    EXPECT_NEAR(angles.back(), 60 * Deg, 1e-5);     // row 3 last
    EXPECT_LE(angles[left - 1], 0.0f);
    EXPECT_GE(angles[left], 0.0f);
}

TEST_F(LmrSonarSectors, HeadTypeClampsTheGainsOfCurrentModelsOnlyWhenItChanges)
{
    startWithHandler(5);
    sonar = network->GetSonar(Id);
    const auto setGains = [this](uint16_t spreading, uint16_t absorption) {
        sonar->editPingConfig([=](LmrPingConfig& p) {
            p.setU16(LmrPingConfig::SpreadGain, spreading);
            p.setU16(LmrPingConfig::AbsorbGain, absorption);
        });
    };
    setGains(250, 0);
    EXPECT_EQ(sonar->SetHeadType(30), 1u);
    EXPECT_EQ(sonar->pingConfig().u16(LmrPingConfig::SpreadGain), 50);
    EXPECT_EQ(sonar->pingConfig().u16(LmrPingConfig::AbsorbGain), 70);

    setGains(250, 0);
    EXPECT_EQ(sonar->SetHeadType(30), 0u);   // unchanged: not even the clamps
    EXPECT_EQ(sonar->pingConfig().u16(LmrPingConfig::SpreadGain), 250);

    EXPECT_EQ(sonar->SetHeadType(31), 1u);   // serial-link head: no clamps
    EXPECT_EQ(sonar->pingConfig().u16(LmrPingConfig::AbsorbGain), 0);
    EXPECT_EQ(sonar->minimumRangeLines(), 32);
    EXPECT_EQ(sonar->SetHeadType(3), 1u);
    EXPECT_EQ(sonar->minimumRangeLines(), 128);
}

TEST_F(LmrSonarSectors, TransducerSectorsOfTheWideHeadByFrequency)
{
    ready(49);
    struct Case {
        int32_t frequencyMode;   // 1: low frequency, 2: high
        uint8_t sector;
        std::vector<std::array<double, 3>> rows;   // row, start, end
        int aperture;
    };
    const Case cases[] = {
        {1, 0, {{0, -45, 45}}, 90},
        {2, 0, {{1, -40, 0}, {3, 0, 40}}, 80},
        {1, 2, {{2, -20, 20}}, 40},
        {2, 3, {{3, 0, 40}}, 40},
    };
    for (const Case& c : cases) {
        sonar->ConfigureAutoRangeFrequency(c.frequencyMode, 0, 30.0);
        sonar->ConfigureTransducerSector(c.sector);
        const std::string label = "mode " + std::to_string(c.frequencyMode) + " sector " + std::to_string(c.sector);
        EXPECT_EQ(sonar->lowFrequency(), c.frequencyMode == 1) << label;
        EXPECT_EQ(sonar->transducerSector(), c.sector) << label;
        for (const auto& r : c.rows)
            expectRow(static_cast<int>(r[0]), r[1], r[2], label);
        EXPECT_EQ(sonar->headParameters().apertureDegrees(), c.aperture) << label;
    }
}

TEST_F(LmrSonarSectors, BeamSpacingRequestsPickTheirSector)
{
    ready(29);
    struct Case {
        float a, b;
        uint8_t sector;            // the stored sector afterwards
        std::array<double, 2> row0;
        int row;                   // the sector row that took the fan (-1: none)
        std::array<double, 2> spacing;   // what the query reports
    };
    const Case cases[] = {
        {-70, 70, 0, {-60, 60}, -1, {-60, 60}},   // fits no sector: the split fan stays
        {-30, 30, 2, {-30, 30}, 2, {-30, 30}},
        {0, 45, 3, {0, 45}, 3, {0, 45}},
        {-45, 0, 1, {-45, 0}, 1, {-45, 0}},
        {40, -50, 0, {-50, 40}, -1, {-50, 40}},   // whole fan split over rows 1 and 3
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.a) + ".." + std::to_string(c.b);
        sonar->SetBeamSpacing(0, c.a, c.b);
        EXPECT_EQ(sonar->transducerSector(), c.sector) << label;
        expectRow(0, c.row0[0], c.row0[1], label);
        if (c.row >= 0)
            expectRow(c.row, c.row0[0], c.row0[1], label);
        const CLmrSonar::BeamSpacing spacing = sonar->GetBeamSpacing();
        EXPECT_NEAR(spacing.first, c.spacing[0] * Deg, 1e-6) << label;
        EXPECT_NEAR(spacing.last, c.spacing[1] * Deg, 1e-6) << label;
    }
    expectRow(1, -50, 0, "split");
    expectRow(3, 0, 40, "split");
}

TEST_F(LmrSonarSectors, BeamCountsFollowTheSplitFan)
{
    startWithHandler(5);
    struct Case {
        uint16_t id;
        int32_t model;
        int32_t count;
        int perHalf;
    };
    for (const Case c : {Case{0x0501, 29, 100, 100}, Case{0x0502, 49, 100, 80}}) {
        auto s = network->GetSonar(c.id);
        s->SetHeadType(c.model);
        if (c.model == 49) {
            s->ConfigureAutoRangeFrequency(2, 0, 30.0);
            s->ConfigureTransducerSector(0);
        }
        ASSERT_TRUE(s->IsSplitSector()) << c.model;
        s->SetLumoraBeams(c.count);
        EXPECT_EQ(s->geometry().getBeamAngles(nullptr, 0, 1, true), c.perHalf) << c.model;
        EXPECT_EQ(s->geometry().getBeamAngles(nullptr, 0, 3, true), c.perHalf) << c.model;
        EXPECT_EQ(s->GetRowBeamAngles(nullptr, 0, 0), static_cast<size_t>(2 * c.perHalf)) << c.model;
    }
}

TEST_F(LmrSonarSectors, SingleRowHeadTakesItsCountOnRowZeroAndIgnoresSillyCounts)
{
    ready(28);
    sonar->SetLumoraBeams(128);
    EXPECT_EQ(sonar->geometry().getBeamAngles(nullptr, 0, 0, true), 128);
    for (int32_t silly : {0, -5, COTFMutex::MaxBeams + 1}) {
        sonar->SetLumoraBeams(silly);
        EXPECT_EQ(sonar->geometry().getBeamAngles(nullptr, 0, 0, true), 128) << silly;
    }
}

TEST_F(LmrSonarSectors, GatesGoOutChangeTheTransmitMarkAndReturnAfterARestart)
{
    ready(28);
    sonar->SetLumoraBeams(4);
    sonar->SetTXSourceLevel(1);
    const CLumoraGainVars pending = sonar->geometry().pendingRecord();
    ASSERT_GT(pending.sampleRate, 0.0);
    const double metresPerSample = pending.speedOfSound * 0.5 / pending.sampleRate;
    const auto sample = [&](double metres) { return static_cast<uint16_t>(std::lround(metres / metresPerSample)); };

    struct Case {
        double nearMetres, farMetres;
        uint8_t mark;
    };
    for (const Case c : {Case{3, 40, 11}, Case{3, 50, 29}, Case{1, 20, 7}}) {
        const std::vector<sector::GatePair> gates{{sample(c.nearMetres + 1), sample(c.farMetres - 1)},
                                                  {sample(c.nearMetres), sample(c.farMetres)},
                                                  {sample(c.nearMetres + 2), sample(c.farMetres - 2)},
                                                  {sample(c.nearMetres + 1), sample(c.farMetres - 3)}};
        transport().clearSent();
        EXPECT_EQ(sonar->SetDigitisationGates(gates.data(), gates.size()), 1u);
        const auto sent = sentOfType(0x3A);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].bytes.size(), 1034u);
        EXPECT_EQ(readU16(sent[0].bytes.data(), 14), gates[1].start);
        EXPECT_EQ(readU16(sent[0].bytes.data(), 16), gates[1].end);
        const CLumoraGainVars record = sonar->geometry().pendingRecord();
        EXPECT_EQ(record.gateStart, gates[1].start);
        EXPECT_EQ(record.gateEnd, gates[1].end);
        EXPECT_EQ(record.transmitMark, c.mark) << c.nearMetres << ".." << c.farMetres;
    }
    sonar->SetTXSourceLevel(-6);
    EXPECT_EQ(sonar->geometry().pendingRecord().transmitMark, 11);
    EXPECT_EQ(sonar->GetTXSourceLevel(), -6);

    EXPECT_EQ(sonar->gatesPreparedFor(), Id);
    const auto kept = sonar->digitisationGatesMessage();
    transport().clearSent();
    sonar->ResendConfiguration();
    const auto again = sentOfType(0x3A);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(std::equal(kept.begin() + 8, kept.end(), again[0].bytes.begin() + 8));
}

TEST_F(LmrSonarSectors, BeamInfoReportsSpanAndCentreOfTheRowInUse)
{
    ready(28);
    uint8_t mode = 9;
    double span = 0;
    double centre = 1;
    sonar->GetBeamInfo(mode, span, centre);
    EXPECT_EQ(mode, 0);   // not set yet
    EXPECT_NEAR(span, 130 * Deg, 1e-9);   // the whole aperture of this head
    EXPECT_NEAR(centre, 0, 1e-9);

    sonar->SetBeamSpacing(1, -10, 50);
    sonar->GetBeamInfo(mode, span, centre);
    EXPECT_EQ(mode, 1);
    EXPECT_NEAR(span, 60 * Deg, 1e-9);
    EXPECT_NEAR(centre, 20 * Deg, 1e-9);
    const std::vector<double> table = sonar->GetBeamAngleTable();
    ASSERT_FALSE(table.empty());
    EXPECT_NEAR(table.front(), -10 * Deg, 1e-9);   // equal tangent starts on the start angle
}

TEST_F(LmrSonarSectors, GatesPreparedForAnotherIdAreNotSentAgain)
{
    ready(28);
    EXPECT_EQ(sonar->SetDigitisationGates(nullptr, 0), 0u);
    EXPECT_TRUE(sentOfType(0x3A).empty());
    sonar->ResendConfiguration();
    EXPECT_TRUE(sentOfType(0x3A).empty());   // never prepared

    const sector::GatePair gate{10, 20};
    sonar->SetDigitisationGates(&gate, 1);
    sonar->SetDeviceID(0x0457);
    transport().clearSent();
    sonar->ResendConfiguration();
    EXPECT_TRUE(sentOfType(0x3A).empty());
}

} // namespace
} // namespace lmr::test
