// Roll correction of detection records: the beam a fan angle falls on, the
// span an angle span covers once the roll is taken off, and what the span
// does to a record (markers, cleared beams), also through the delivery.
#include "detection/DetectionReception.h"
#include "detection/RollCorrection.h"
#include "wire/ByteOrder.h"

#include "sonarsim/DetectionRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lmr::detection {
namespace {

constexpr double Degree = 3.14159265358979323846 / 180.0;
constexpr double WireDegree = 0.017453292;   // the roll's conversion

std::vector<uint8_t> fullRecord(uint32_t beams)
{
    std::vector<uint8_t> r(record::sizeFor(beams), 0);
    for (uint32_t i = 0; i < beams; ++i) {
        uint8_t* e = r.data() + record::HeaderSize + 8 * size_t{i};
        writeU32(e, 0, 100 + i);
        writeU16(e, 4, static_cast<uint16_t>(200 + i));
        e[6] = 9;
    }
    return r;
}

struct Beam {
    uint32_t position;
    uint16_t intensity;
    uint8_t marker;
};

Beam beamOf(const std::vector<uint8_t>& r, uint32_t i)
{
    const uint8_t* e = r.data() + record::HeaderSize + 8 * size_t{i};
    return {readU32(e, 0), readU16(e, 4), e[7]};
}

TEST(RollAngleFan, MapsAnglesToTheBeamWhoseIntervalHoldsThem)
{
    const auto angles = rollAngleTable(256);
    ASSERT_EQ(angles.size(), 256u);
    EXPECT_NEAR(angles.front(), -65 * Degree, 1e-6);
    EXPECT_NEAR(angles.back(), 65 * Degree, 1e-6);
    const CMapSectorHandleAngleToBeamIndex map(angles.data(), 256);
    const struct {
        const char* name;
        double angle;
        int beam;
    } cases[] = {
        {"zero", 0.0, 128},
        {"between beams 10 and 11", (angles[10] + angles[11]) / 2, 10},
        {"on a lower beam", angles[40], 40},
        {"between beams 200 and 201", (angles[200] + angles[201]) / 2, 201},
        {"below the fan", angles.front() - 0.01, -1},
        {"above the fan", angles.back() + 0.01, -1},
        {"-30 degrees", -30 * Degree, 93},
        {"+30 degrees", 30 * Degree, 162},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.Map(c.angle), c.beam) << c.name;
}

TEST(RollAngleFan, TooFewBeamsForAFan)
{
    EXPECT_TRUE(rollAngleTable(0).empty());
    EXPECT_TRUE(rollAngleTable(1).empty());
    const CMapSectorHandleAngleToBeamIndex empty(nullptr, 0);
    EXPECT_EQ(empty.Map(-0.1), -1);
    EXPECT_EQ(empty.Map(0.1), 0);
}

struct RollCase {
    const char* name;
    float start, end, rollDegrees;
    BeamSpan span;
    int result;
    // Markers expected (beam -> marker); every other beam unmarked.
    std::vector<std::pair<uint32_t, uint8_t>> markers;
    // Beams kept by Apply: [keepFirst, keepLast]; none when keepFirst > keepLast.
    int keepFirst, keepLast;
};

TEST(RollCompensation, SpansMarkersAndClearedBeamsOfA256BeamRecord)
{
    const RollCase cases[] = {
        {"level, inside the fan", -30, 30, 0, {93, 162}, 1, {{93, 1}, {162, 2}}, 93, 162},
        {"rolled to starboard, start leaves the fan", -60, 60, 10, {56, -1}, 0, {{56, 1}, {255, 2}}, 56, 255},
        {"rolled to port, end leaves the fan", -60, 60, -10, {-1, 199}, 0, {{0, 1}, {199, 2}}, 0, 199},
        {"wider than the fan", -70, 70, 0, {-1, -1}, 0, {}, 1, 0},
    };
    const auto angles = rollAngleTable(256);
    const CMapSectorHandleAngleToBeamIndex map(angles.data(), 256);
    const CActiveRollCompensationStrategy active(&map);
    const CDMGDataRollCompensationStrategy strategy(&active);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double roll = c.rollDegrees * WireDegree;
        EXPECT_EQ(active.span(c.start, c.end, roll), c.span);

        auto marked = fullRecord(256);
        EXPECT_EQ(strategy.MarkWithRoll(c.start, c.end, roll, marked.data(), 256), c.result);
        auto applied = fullRecord(256);
        EXPECT_EQ(strategy.Apply(c.start, c.end, roll, applied.data(), 256), c.result);

        for (uint32_t i = 0; i < 256; ++i) {
            uint8_t marker = 0;
            for (const auto& [beam, m] : c.markers)
                if (beam == i)
                    marker = m;
            const Beam m = beamOf(marked, i);
            EXPECT_EQ(m.marker, marker) << "beam " << i;
            EXPECT_EQ(m.position, 100 + i) << "marking clears nothing, beam " << i;
            const Beam a = beamOf(applied, i);
            EXPECT_EQ(a.marker, marker) << "beam " << i;
            const bool kept = static_cast<int>(i) >= c.keepFirst && static_cast<int>(i) <= c.keepLast;
            EXPECT_EQ(a.position, kept ? 100 + i : 0u) << "beam " << i;
            EXPECT_EQ(a.intensity, kept ? 200 + i : 0u) << "beam " << i;
            EXPECT_EQ(applied[record::HeaderSize + 8 * size_t{i} + 6], 9) << "byte 6 stays, beam " << i;
        }
    }
}

TEST(RollCompensation, OtherBeamCountsUseAFanOfTheirOwnSize)
{
    for (const uint32_t beams : {512u, 64u}) {
        SCOPED_TRACE(beams);
        const auto angles = rollAngleTable(beams);
        const CMapSectorHandleAngleToBeamIndex map(angles.data(), static_cast<int>(beams));
        const CActiveRollCompensationStrategy active(&map);
        const BeamSpan s = active.span(-30, 30, 0);
        EXPECT_EQ(s.first + s.last, static_cast<int>(beams) - 1) << "a level span is symmetric";
        EXPECT_GT(s.first, 0);
        EXPECT_LT(s.last, static_cast<int>(beams) - 1);
    }
}

// Through the delivery: the host sees the markers and the roll flags, the
// survey output the record with the beams outside the span cleared.
struct RollHost : IDetectionHost {
    void onDetectionToggles(bool, bool) override {}
    void resendConfiguration() override {}
    void sendReRequest(uint32_t) override {}
    void awaitedRecordComplete() override {}
    bool rollInputs(double t, uint16_t id, RollInputs& in) override
    {
        time = t;
        sonarId = id;
        if (!inputs)
            return false;
        in = *inputs;
        return true;
    }
    void report(const uint8_t* r, uint32_t n) override { reported.assign(r, r + record::sizeFor(n)); }
    void forwardToSurvey(const uint8_t* r, uint32_t n) override { surveyed.assign(r, r + record::sizeFor(n)); }

    std::optional<RollInputs> inputs;
    double time = 0;
    uint16_t sonarId = 0;
    std::vector<uint8_t> reported, surveyed;
};

TEST(RollCompensation, DeliveredRecordsCarryTheCorrectionFlags)
{
    const struct {
        const char* name;
        std::optional<IDetectionHost::RollInputs> inputs;
        bool corrected;
        bool spanIncomplete;
    } cases[] = {
        {"no roll correction", std::nullopt, false, false},
        {"span inside the fan", IDetectionHost::RollInputs{0, -30, 30}, true, false},
        {"span leaves the fan", IDetectionHost::RollInputs{10, -60, 60}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RollHost host;
        host.inputs = c.inputs;
        DetectionReception reception(host);
        sonarsim::DetectionRecord in;
        in.sonarId = 0x4321;
        in.sequence = 3;
        in.ringMode = false;
        in.pingTimeMicroseconds = 12500000;
        in.flags = record::RollCorrectedFlag | record::SpanIncompleteFlag;   // whatever the sonar sent
        for (uint32_t i = 0; i < 256; ++i)
            in.beams.push_back({1000 + i, static_cast<uint16_t>(i), 0});
        const auto p = sonarsim::positionsMessage(in);
        const auto r = sonarsim::intensitiesMessage(in);
        reception.onMessage(p.data(), p.size());
        reception.onMessage(r.data(), r.size());
        ASSERT_EQ(host.reported.size(), record::sizeFor(256));
        EXPECT_DOUBLE_EQ(host.time, 12.5);
        EXPECT_EQ(host.sonarId, 0x4321);
        const uint32_t flags = readU32(host.reported.data(), record::FlagsOffset);
        EXPECT_EQ((flags & record::RollCorrectedFlag) != 0, c.corrected);
        if (c.corrected) {
            EXPECT_EQ((flags & record::SpanIncompleteFlag) != 0, c.spanIncomplete);
        }

        uint32_t reportedDetections = 0, surveyedDetections = 0;
        for (uint32_t i = 0; i < 256; ++i) {
            reportedDetections += beamOf(host.reported, i).position != 0;
            surveyedDetections += beamOf(host.surveyed, i).position != 0;
        }
        EXPECT_EQ(reportedDetections, 256u) << "the host sees every beam, with the span's markers";
        EXPECT_EQ(surveyedDetections < 256u, c.corrected);
    }
}

} // namespace
} // namespace lmr::detection
