// Roll correction of detection records through the delivery: the flags the
// host sees and the beams the survey output no longer gets.
#include "detection/DetectionReception.h"
#include "wire/ByteOrder.h"

#include "sonarsim/DetectionRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace lmr::detection {
namespace {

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
    void forwardToSurvey(const uint8_t* r, uint32_t n, const survey::ConvertedTime&) override
    {
        surveyed.assign(r, r + record::sizeFor(n));
    }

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
