// The bathymetric processor: data replies into readings and profile rows,
// the public seawater formulas at their published check values, barometer
// lines, the profile requests and refused configurations.

#include "core/BathymetricProcessor.h"
#include "core/SeawaterFormulas.h"

#include "Echowright/Echowright.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace echowright;

constexpr uint32_t kNoon = 12u * 3600u * 1000u;

void putDouble(std::vector<uint8_t>& p, size_t at, double v) { std::memcpy(p.data() + at, &v, sizeof v); }

std::vector<uint8_t> dataReply(uint8_t mark, size_t length, double mbar, double temperature, double conductivity,
                               double altitude, uint8_t flags = kBathyReplyHasCt | kBathyReplyHasAltitude)
{
    std::vector<uint8_t> p(length, 0);
    p[0] = static_cast<uint8_t>(length);
    p[3] = 0xFF;
    p[5] = kBathyDataReplyType;
    p[6] = 0x80;
    p[7] = 41;
    if (length > kBathyReplyMark)
        p[kBathyReplyMark] = mark;
    if (length >= kBathyReplyAltitude + 8) {
        p[kBathyReplyFlags] = flags;
        const uint32_t time = 1234;
        std::memcpy(p.data() + kBathyReplyTime, &time, sizeof time);
        putDouble(p, kBathyReplyPressure, mbar);
        putDouble(p, kBathyReplyTemperature, temperature);
        putDouble(p, kBathyReplyConductivity, conductivity);
        putDouble(p, kBathyReplyAltitude, altitude);
    }
    return p;
}

std::vector<uint8_t> framed(const std::vector<uint8_t>& p)
{
    char head[6];
    std::snprintf(head, sizeof(head), "@%04X", static_cast<unsigned>(p.size()));
    std::vector<uint8_t> out(head, head + 5);
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

template <typename T>
uint32_t configure(BathymetricProcessor& processor, uint8_t code, const T* data, uint16_t size,
                   std::vector<DecodedItem>& out)
{
    PointerConfig request{{size, code, 41}, data};
    return processor.configure(sizeof(request), &request, out);
}

TEST(SeawaterFormulas, MeetThePublishedCheckValues)
{
    EXPECT_NEAR(seawater::unescoDepthM(10000.0, 30.0), 9712.653, 0.001);
    EXPECT_NEAR(seawater::salinityPss78(42.914, 15.0, 0.0), 35.0, 1e-3);
    EXPECT_NEAR(seawater::salinityPss78(1.888091 * 42.914, 40.0, 10000.0), 40.0, 1e-3);
    EXPECT_NEAR(seawater::densityEos80Surface(35.0, 25.0), 1023.343, 0.001);
    EXPECT_NEAR(seawater::densityEos80Surface(0.0, 5.0), 999.96675, 0.0001);
    EXPECT_NEAR(seawater::mackenzieSoundVelocity(25.0, 35.0, 1000.0), 1550.744, 0.001);
    EXPECT_EQ(seawater::salinityPss78(0.0, 10.0, 0.0), 0.0);
}

TEST(BathymetricProcessor, DataRepliesOfEitherGenerationBecomeReadingsAndOthersAreDropped)
{
    struct Case {
        uint8_t mark;
        size_t length;
        bool reading;
    };
    const Case cases[] = {{kBathyV3Mark, 78, true}, {kBathyV7Mark, 75, true}, {kBathyV3Mark, 75, false},
                          {kBathyV7Mark, 78, false}, {8, 78, false}, {kBathyV3Mark, 9, false}};
    for (const Case& c : cases) {
        BathymetricProcessor processor([] { return kNoon; });
        std::vector<DecodedItem> out;
        const auto bytes = framed(dataReply(c.mark, c.length, 2013.0, 10.0, 40.0, 5.5));
        processor.process(bytes.data(), bytes.size(), 0, out);
        ASSERT_FALSE(out.empty()) << c.length;
        EXPECT_EQ(out[0].type, Processor::DecodedNodeReply) << "the reply itself is a sign of life";
        ASSERT_EQ(out.size(), c.reading ? 2u : 1u) << int(c.mark) << " " << c.length;
        if (!c.reading)
            continue;
        ASSERT_EQ(out[1].type, Processor::DecodedBathyRecord);
        ASSERT_EQ(out[1].bytes.size(), sizeof(VQF::DuskfinBathyRec));
        VQF::DuskfinBathyRec r;
        std::memcpy(&r, out[1].bytes.data(), sizeof r);
        EXPECT_EQ(r.nodeId, 41);
        EXPECT_EQ(r.depthValid, 1);
        EXPECT_EQ(r.altitudeValid, 1);
        EXPECT_EQ(r.altitudeM, 5.5);
        EXPECT_EQ(r.timeOfDayMs, kNoon) << "stamped with the program's surface time by default";
        EXPECT_EQ(r.barometricPressureMbar, 1010.0);
        // 1003 mbar of water at the computed density and the configured gravity.
        EXPECT_NEAR(r.depthM, 1003.0 * 100.0 / (r.densityGcm3 * 1000.0 * 9.8042), 1e-9);
        EXPECT_GT(r.salinityPpt, 30.0);
        EXPECT_LT(r.salinityPpt, 40.0);
        EXPECT_NEAR(r.localSosMs, seawater::mackenzieSoundVelocity(10.0, r.salinityPpt, r.depthM), 1e-9);
        EXPECT_EQ(r.profileProgressPsi, 14.0) << "1003 mbar is 14.5 psi";
    }
}

TEST(BathymetricProcessor, TheConfigurationChoosesTheFormulasAndTheProfileFollowsTheCast)
{
    BathymetricProcessor processor([] { return kNoon; });
    std::vector<DecodedItem> out;
    Processor::BathyConfig config;
    config.applyUnescoDepth = 1;
    config.latitudeDeg = 30;
    config.atmosphericPressureMbar = 1000;
    config.useAutoVos = 0;
    config.manualVos = 1490.0;
    config.applySurfaceTime = 0;
    ASSERT_EQ(configure(processor, BathyRequestConfig, &config, sizeof config, out), Ok);
    ASSERT_EQ(configure(processor, BathyRequestConfig, &config, sizeof config - 1, out), ErrBadArgument);

    const auto reply = dataReply(kBathyV7Mark, 75, 1000.0 + 100000.0, 4.0, 32.0, 0.0, kBathyReplyHasCt);
    const auto reading = processor.takeDataReply(reply.data(), reply.size());
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->depthM, seawater::unescoDepthM(1000.0, 30.0), 1e-9);
    EXPECT_EQ(reading->localSosMs, 1490.0);
    EXPECT_EQ(reading->timeOfDayMs, 1234u) << "the sensor's own time";
    EXPECT_EQ(reading->altitudeValid, 0);
    // 100000 mbar is 1450.4 psi: every row up to it is filled on the way down.
    EXPECT_EQ(reading->profileProgressPsi, 1450.0);
    EXPECT_EQ(processor.profile().rowsInUse(), 1451);
    EXPECT_EQ(processor.profile().at(BathyProfile::Temperature, 0), 4.0);
    EXPECT_NEAR(reading->meanDensityGcm3, reading->densityGcm3, 1e-12);

    // A query answers with a copy; clearing empties it, loading replaces it.
    out.clear();
    ASSERT_EQ(configure<void>(processor, BathyRequestQueryProfile, nullptr, 0, out), Ok);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].type, Processor::DecodedBathyProfile);
    ASSERT_EQ(out[0].bytes.size(), sizeof(BathyProfile));
    auto copy = std::make_unique<BathyProfile>();
    std::memcpy(copy.get(), out[0].bytes.data(), sizeof(BathyProfile));
    EXPECT_EQ(copy->rowsInUse(), 1451);
    ASSERT_EQ(configure<void>(processor, BathyRequestClearProfile, nullptr, 0, out), Ok);
    EXPECT_EQ(processor.profile().rowsInUse(), 0);
    copy->at(BathyProfile::LocalDensity, 1451) = 1.03;
    ASSERT_EQ(configure(processor, BathyRequestLoadProfile, copy.get(), 0, out), Ok);
    EXPECT_EQ(processor.profile().rowsInUse(), 1452);
    ASSERT_EQ(configure<void>(processor, BathyRequestLoadProfile, nullptr, 0, out), ErrBadArgument);
}

TEST(BathymetricProcessor, BarometerLinesGiveSamplesThatTheAutomaticPressureUses)
{
    BathymetricProcessor processor([] { return kNoon; });
    std::vector<DecodedItem> out;
    const std::string lines = "B 1002.5 hPa\r\n\r\nno number\r\n1013.25\n";
    processor.process(reinterpret_cast<const uint8_t*>(lines.data()), lines.size(),
                      BathymetricProcessor::kBarometerStringKind, out);
    ASSERT_EQ(out.size(), 2u);
    double first = 0.0;
    std::memcpy(&first, out[0].bytes.data(), sizeof first);
    EXPECT_EQ(first, 1002.5);
    EXPECT_EQ(out[1].bytes.size(), sizeof(VQF::BarometerDataRecord));
    EXPECT_EQ(processor.counts().refused, 1u);

    Processor::BathyConfig config;
    config.useAutoBaro = 1;
    configure(processor, BathyRequestConfig, &config, sizeof config, out);
    Processor::BarometerConfig baro;
    baro.enabled = 1;
    configure(processor, BathyRequestBarometer, &baro, sizeof baro, out);
    const auto reply = dataReply(kBathyV3Mark, 78, 2013.25, 10.0, 40.0, 1.0);
    const auto reading = processor.takeDataReply(reply.data(), reply.size());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->barometricPressureMbar, 1013.25);

    // An endless line is cut, not kept.
    const std::string noise(5000, '7');
    processor.process(reinterpret_cast<const uint8_t*>(noise.data()), noise.size(),
                      BathymetricProcessor::kBarometerStringKind, out);
    EXPECT_GT(processor.counts().refused, 1000u);
}

TEST(BathymetricProcessor, UserBlocksRebootsAndNodeChangesGoOnToTheSensor)
{
    BathymetricProcessor processor;
    std::vector<DecodedItem> out;
    const std::vector<uint8_t> block(219, 0xAB);
    ASSERT_EQ(configure(processor, BathyRequestUserBlock, block.data(), 219, out), Ok);
    ASSERT_EQ(configure<void>(processor, BathyRequestReboot, nullptr, 0, out), Ok);
    const uint16_t node = 43;
    ASSERT_EQ(configure(processor, BathyRequestNodeChange, &node, sizeof node, out), Ok);
    ASSERT_EQ(out.size(), 3u);
    for (const DecodedItem& item : out)
        EXPECT_EQ(item.type, Processor::DecodedPortWrite);
    EXPECT_EQ(out[0].bytes.size(), 5u + 8u + 219u);
    EXPECT_EQ(out[0].bytes[5 + 5], BathyRequestUserBlock);
    EXPECT_EQ(out[1].bytes[5 + 5], BathyRequestReboot);
    EXPECT_EQ(out[2].bytes[5 + 5], BathyRequestNodeChange);
    EXPECT_EQ(out[2].bytes[5 + 8], 43);
}

} // namespace
