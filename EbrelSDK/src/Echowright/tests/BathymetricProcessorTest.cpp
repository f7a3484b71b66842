// The bathymetric processor: data replies into readings and profile rows,
// the public seawater formulas at their published check values, barometer
// lines, the profile requests and refused configurations.

#include "core/BathymetricProcessor.h"
#include "core/BathyOutputSentences.h"
#include "core/SeawaterFormulas.h"

#include "Echowright/Echowright.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <cstring>

namespace {

using namespace echowright;

// 43,200,000 ms after midnight. Tests that check times give the processor a clock fixed at this
// value.
constexpr uint32_t kNoon = 12u * 3600u * 1000u;

// Copies the bytes because the offset need not be aligned for a double. The caller sees to it that
// at + 8 does not pass the end of p.
void putDouble(std::vector<uint8_t>& p, size_t at, double v) { std::memcpy(p.data() + at, &v, sizeof v); }

// Builds a data reply without its frame. The length must be at least 8, because the header bytes
// up to p[7] are written unconditionally. The measured values go in only if the altitude, taken as
// the last field, still fits; a 9-byte reply therefore carries a header and no values.
std::vector<uint8_t> dataReply(uint8_t mark, size_t length, double mbar, double temperature, double conductivity,
                               double altitude, uint8_t flags = kBathyReplyHasCt | kBathyReplyHasAltitude)
{
    std::vector<uint8_t> p(length, 0);
    p[0] = static_cast<uint8_t>(length);
    p[3] = 0xFF;
    p[5] = kBathyDataReplyType;
    p[6] = 0x80;
    // The node number that the readings are expected to carry, and the one configure() puts in its
    // requests.
    p[7] = 41;
    if (length > kBathyReplyMark)
        p[kBathyReplyMark] = mark;
    if (length >= kBathyReplyAltitude + 8) {
        p[kBathyReplyFlags] = flags;
        // Far from kNoon, so a test can tell the sensor's own time from the program's.
        const uint32_t time = 1234;
        std::memcpy(p.data() + kBathyReplyTime, &time, sizeof time);
        putDouble(p, kBathyReplyPressure, mbar);
        putDouble(p, kBathyReplyTemperature, temperature);
        putDouble(p, kBathyReplyConductivity, conductivity);
        putDouble(p, kBathyReplyAltitude, altitude);
    }
    return p;
}

// Puts "@" and the size as four hex digits before the reply: 75 bytes become "@004B" plus the
// reply, 80 bytes in all. Four digits hold sizes up to 65535.
std::vector<uint8_t> framed(const std::vector<uint8_t>& p)
{
    // One byte more than is copied, for the terminating zero that snprintf writes.
    char head[6];
    std::snprintf(head, sizeof(head), "@%04X", static_cast<unsigned>(p.size()));
    std::vector<uint8_t> out(5 + p.size());
    std::copy(head, head + 5, out.begin());
    std::copy(p.begin(), p.end(), out.begin() + 5);
    return out;
}

// Hands a request to the processor as the back end's pointer form: the header carries the
// payload's size and code, while the size passed to the processor is that of the PointerConfig
// itself. The data is only pointed to, so it must live until the call returns. Without data, T has
// to be given as void, since nullptr offers nothing to deduce it from.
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
    // 42.914 mS/cm at 15 degrees and no pressure is the reference conductivity of the scale, a
    // ratio of 1, which is salinity 35 by definition. The next line enters the ratio 1.888091 at
    // 10000 dbar the same way.
    EXPECT_NEAR(seawater::salinityPss78(42.914, 15.0, 0.0), 35.0, 1e-3);
    EXPECT_NEAR(seawater::salinityPss78(1.888091 * 42.914, 40.0, 10000.0), 40.0, 1e-3);
    EXPECT_NEAR(seawater::densityEos80Surface(35.0, 25.0), 1023.343, 0.001);
    EXPECT_NEAR(seawater::densityEos80Surface(0.0, 5.0), 999.96675, 0.0001);
    EXPECT_NEAR(seawater::mackenzieSoundVelocity(25.0, 35.0, 1000.0), 1550.744, 0.001);
    // Compared exactly: water that does not conduct has salinity 0, not some small remainder of
    // the polynomial.
    EXPECT_EQ(seawater::salinityPss78(0.0, 10.0, 0.0), 0.0);
}

TEST(BathymetricProcessor, DataRepliesOfEitherGenerationBecomeReadingsAndOthersAreDropped)
{
    struct Case {
        uint8_t mark;
        size_t length;
        bool reading;
    };
    // Mark and length must agree: the V3 mark goes with 78 bytes and the V7 mark with 75. The
    // swapped pairs, the mark 8 and a reply of only 9 bytes yield no reading, though each still
    // yields the node reply.
    const Case cases[] = {{kBathyV3Mark, 78, true}, {kBathyV7Mark, 75, true}, {kBathyV3Mark, 75, false},
                          {kBathyV7Mark, 78, false}, {8, 78, false}, {kBathyV3Mark, 9, false}};
    for (const Case& c : cases) {
        // A new processor for each case, so no profile or count carries over from the one before.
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
        // No barometer and no configuration were given, so this is the default. It leaves 2013 -
        // 1010 = 1003 mbar of water. In the depth below, 100 turns mbar into pascals and 1000
        // turns g/cm3 into kg/m3; at a density near 1.03 that is about 9.9 m.
        EXPECT_EQ(r.barometricPressureMbar, 1010.0);
        // 1003 mbar of water at the computed density and the configured gravity.
        EXPECT_NEAR(r.depthM, 1003.0 * 100.0 / (r.densityGcm3 * 1000.0 * 9.8042), 1e-9);
        EXPECT_GT(r.salinityPpt, 30.0);
        EXPECT_LT(r.salinityPpt, 40.0);
        EXPECT_NEAR(r.localSosMs, seawater::mackenzieSoundVelocity(10.0, r.salinityPpt, r.depthM), 1e-9);
        // The exact value is 14.55 psi. The row is the whole psi below it, not the nearest one,
        // which would be 15.
        EXPECT_EQ(r.profileProgressPsi, 14.0) << "1003 mbar is 14.5 psi";
    }
}

TEST(BathymetricProcessor, TheConfigurationChoosesTheFormulasAndTheProfileFollowsTheCast)
{
    BathymetricProcessor processor([] { return kNoon; });
    std::vector<DecodedItem> out;
    Processor::BathyConfig config;
    // Each setting differs from what the previous test relied on, so the reading below shows which
    // source was taken for depth, surface pressure, sound speed and time.
    config.applyUnescoDepth = 1;
    config.latitudeDeg = 30;
    config.atmosphericPressureMbar = 1000;
    config.useAutoVos = 0;
    config.manualVos = 1490.0;
    config.applySurfaceTime = 0;
    ASSERT_EQ(configure(processor, BathyRequestConfig, &config, sizeof config, out), Ok);
    // One byte short is refused, and the configuration accepted just before stays in force: the
    // checks below still find its values.
    ASSERT_EQ(configure(processor, BathyRequestConfig, &config, sizeof config - 1, out), ErrBadArgument);

    // The flags leave out the altitude, so the 0.0 in its field must not come out as a valid
    // altitude of zero. The pressure is 100000 mbar above the configured atmosphere, which is 1000
    // dbar, the unit of the depth formula.
    const auto reply = dataReply(kBathyV7Mark, 75, 1000.0 + 100000.0, 4.0, 32.0, 0.0, kBathyReplyHasCt);
    // Takes the reply without its frame and returns the reading directly, bypassing the item list
    // that process() fills.
    const auto reading = processor.takeDataReply(reply.data(), reply.size());
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->depthM, seawater::unescoDepthM(1000.0, 30.0), 1e-9);
    EXPECT_EQ(reading->localSosMs, 1490.0);
    EXPECT_EQ(reading->timeOfDayMs, 1234u) << "the sensor's own time";
    EXPECT_EQ(reading->altitudeValid, 0);
    // 100000 mbar is 1450.4 psi: every row up to it is filled on the way down.
    EXPECT_EQ(reading->profileProgressPsi, 1450.0);
    // Rows 0 to 1450 make 1451 rows. The single reading filled all of them, which is why row 0
    // below has its temperature and the mean density equals the local one, up to rounding.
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
    // The item's bytes are the profile's memory image, so the size check above has to come before
    // this copy.
    std::memcpy(copy.get(), out[0].bytes.data(), sizeof(BathyProfile));
    EXPECT_EQ(copy->rowsInUse(), 1451);
    ASSERT_EQ(configure<void>(processor, BathyRequestClearProfile, nullptr, 0, out), Ok);
    EXPECT_EQ(processor.profile().rowsInUse(), 0);
    // The first row beyond those in use, numbered from 0. Giving it a density makes it count, so
    // the loaded profile has 1452 rows.
    copy->at(BathyProfile::LocalDensity, 1451) = 1.03;
    // The size is 0 although a whole profile is meant: this request goes by its pointer, and a
    // null pointer is what gets it refused below.
    ASSERT_EQ(configure(processor, BathyRequestLoadProfile, copy.get(), 0, out), Ok);
    EXPECT_EQ(processor.profile().rowsInUse(), 1452);
    ASSERT_EQ(configure<void>(processor, BathyRequestLoadProfile, nullptr, 0, out), ErrBadArgument);
}

TEST(BathymetricProcessor, ExtremeRepliesGiveFiniteReadingsOrNone)
{
    // Pressures from 1e6 psi upwards lie beyond the profile (and 2.2e11 mbar
    // beyond an int of psi); temperatures and conductivities of no sea
    // overflow the formulas, though every value the sensor sent is finite.
    struct Case {
        const char* what;
        double mbar, temperature, conductivity;
        bool reading;
        // The row expected in profileProgressPsi. It is read only where a reading is expected, so
        // the zeros in the refused cases mean nothing.
        double row;
    } const cases[] = {
        {"a pressure past the last row", 1e6, 10.0, 40.0, true, BathyProfile::kRows - 1},
        {"a pressure past an int of psi", 3e11, 10.0, 40.0, true, BathyProfile::kRows - 1},
        {"a pressure past what a depth can hold", 1e307, 10.0, 40.0, false, 0},
        {"a temperature past the density formula", 2013.0, 1e100, 40.0, false, 0},
        {"a conductivity past the salinity formula", 2013.0, 10.0, 1e300, false, 0},
        {"a cold that turns the sound speed negative infinite", 2013.0, -1e200, 0.0, false, 0},
    };
    // Sample sizes: 1e6 mbar is about 14504 psi and is held at the last row; 3e11 mbar is about
    // 4.4e9 psi, above the 2147483647 of a 32-bit int, so the limit has to apply before the
    // conversion. 1e307 mbar would be 1e309 pascals, more than a double can hold, and gives no
    // reading.
    for (const Case& c : cases) {
        BathymetricProcessor processor([] { return kNoon; });
        const auto reply = dataReply(kBathyV3Mark, 78, c.mbar, c.temperature, c.conductivity, 1.0);
        const auto reading = processor.takeDataReply(reply.data(), reply.size());
        ASSERT_EQ(bool(reading), c.reading) << c.what;
        if (!reading) {
            // A refusal is counted once and must come before the profile is touched. Rows filled
            // from an infinite value would spoil the means of later readings.
            EXPECT_EQ(processor.counts().refused, 1u) << c.what;
            EXPECT_EQ(processor.profile().rowsInUse(), 0) << c.what << ": the profile is left as it was";
            continue;
        }
        EXPECT_EQ(reading->profileProgressPsi, c.row) << c.what;
        // Held at the last row, the reading fills the table from row 0 to its end.
        EXPECT_EQ(processor.profile().rowsInUse(), BathyProfile::kRows) << c.what;
        for (double value : {reading->depthM, reading->salinityPpt, reading->densityGcm3, reading->localSosMs,
                             reading->meanSosMs, reading->meanDensityGcm3})
            EXPECT_TRUE(std::isfinite(value)) << c.what;
    }
}

TEST(BathymetricProcessor, AProfileOfNoNumbersIsNotLoadedAndOneThatWouldOverflowItsMeansRefusesTheReading)
{
    BathymetricProcessor processor([] { return kNoon; });
    std::vector<DecodedItem> out;
    auto profile = std::make_unique<BathyProfile>();
    profile->at(BathyProfile::LocalDensity, 0) = 1.03;
    // A single value that is not a number, in a row without a density, is enough to refuse the
    // whole profile, and nothing of it is taken over.
    profile->at(BathyProfile::MeanSos, 3) = std::nan("");
    EXPECT_EQ(configure(processor, BathyRequestLoadProfile, profile.get(), 0, out), ErrBadArgument);
    EXPECT_EQ(processor.profile().rowsInUse(), 0);

    profile->at(BathyProfile::MeanSos, 3) = 0.0;
    // Each value is finite, so the load is accepted, but two of them add up to 3.4e308, beyond the
    // largest double of about 1.8e308. The trouble shows only when a reading forms its running
    // means.
    profile->at(BathyProfile::LocalDensity, 0) = 1.7e308;
    profile->at(BathyProfile::LocalDensity, 1) = 1.7e308;
    ASSERT_EQ(configure(processor, BathyRequestLoadProfile, profile.get(), 0, out), Ok);
    ASSERT_EQ(processor.profile().rowsInUse(), 2);
    // 250 mbar of water is row 3: its running sum would pass the largest double.
    const auto reply = dataReply(kBathyV3Mark, 78, 1010.0 + 250.0, 10.0, 40.0, 1.0);
    // 250 mbar is 3.6 psi, hence row 3. Accepting the reading would have filled rows 2 and 3, so a
    // count that is still 2 shows that the means are checked before anything is stored.
    EXPECT_FALSE(processor.takeDataReply(reply.data(), reply.size()));
    EXPECT_EQ(processor.profile().rowsInUse(), 2) << "the refused reading filled no row";
}

TEST(BathymetricProcessor, BarometerLinesGiveSamplesThatTheAutomaticPressureUses)
{
    BathymetricProcessor processor([] { return kNoon; });
    std::vector<DecodedItem> out;
    // Four cases in one call: a number between a label and a unit, an empty line, a line without a
    // number, and a bare number ended by a newline alone. Two samples and one refusal result, so
    // the empty line counts as neither.
    const std::string lines = "B 1002.5 hPa\r\n\r\nno number\r\n1013.25\n";
    processor.process(reinterpret_cast<const uint8_t*>(lines.data()), lines.size(),
                      BathymetricProcessor::kBarometerStringKind, out);
    ASSERT_EQ(out.size(), 2u);
    double first = 0.0;
    // The pressure is the first double of the record.
    std::memcpy(&first, out[0].bytes.data(), sizeof first);
    EXPECT_EQ(first, 1002.5);
    EXPECT_EQ(out[1].bytes.size(), sizeof(VQF::BarometerDataRecord));
    EXPECT_EQ(processor.counts().refused, 1u);

    // Both switches are turned on only after the samples have arrived. The reading still uses
    // 1013.25, so the latest sample is kept even while the automatic pressure is off.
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
    // 5000 digits and no line end. Without a limit they would wait in the buffer for an end that
    // may never come.
    processor.process(reinterpret_cast<const uint8_t*>(noise.data()), noise.size(),
                      BathymetricProcessor::kBarometerStringKind, out);
    EXPECT_GT(processor.counts().refused, 1000u);
}

TEST(BathymetricProcessor, UserBlocksRebootsAndNodeChangesGoOnToTheSensor)
{
    BathymetricProcessor processor;
    std::vector<DecodedItem> out;
    // Requests meant for the sensor come back as port write items for the caller to send. The list
    // is not cleared between the three calls, so the items add up in order.
    const std::vector<uint8_t> block(219, 0xAB);
    ASSERT_EQ(configure(processor, BathyRequestUserBlock, block.data(), 219, out), Ok);
    ASSERT_EQ(configure<void>(processor, BathyRequestReboot, nullptr, 0, out), Ok);
    const uint16_t node = 43;
    ASSERT_EQ(configure(processor, BathyRequestNodeChange, &node, sizeof node, out), Ok);
    ASSERT_EQ(out.size(), 3u);
    for (const DecodedItem& item : out)
        EXPECT_EQ(item.type, Processor::DecodedPortWrite);
    // 5 bytes of frame, 8 of header and 219 of data, 232 in all. The checks below index the same
    // layout: 5 + 5 is the type byte in the header, 5 + 8 the first data byte, which holds the low
    // byte of node 43.
    EXPECT_EQ(out[0].bytes.size(), 5u + 8u + 219u);
    EXPECT_EQ(out[0].bytes[5 + 5], BathyRequestUserBlock);
    EXPECT_EQ(out[1].bytes[5 + 5], BathyRequestReboot);
    EXPECT_EQ(out[2].bytes[5 + 5], BathyRequestNodeChange);
    EXPECT_EQ(out[2].bytes[5 + 8], 43);
}

// Each entry is {enabled, mode, format}, with the mode first, whereas bathyOutputLine() takes the
// format first. Entries not given stay zero and so disabled. The list must not be longer than the
// entries array.
BathyOutputRouting routingWith(std::initializer_list<std::array<uint32_t, 3>> entries)
{
    BathyOutputRouting routing {};
    // The block has to announce its own size; the routing test sets this to 0 and expects a
    // refusal.
    routing.size = sizeof(routing);
    size_t i = 0;
    for (const auto& e : entries) {
        routing.entries[i].enabled = e[0];
        routing.entries[i].mode = e[1];
        routing.entries[i].format = e[2];
        ++i;
    }
    return routing;
}

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(BathyOutputLines, EachFormatAndModeWritesItsFields)
{
    VQF::DuskfinBathyRec r;
    r.depthM = 152.4;
    // Chosen to round: three decimals give 20.000, while the binary form keeps the exact value.
    // The sound speed 1471.256 likewise becomes 1471.26, and the time 45296789 ms is written as
    // 45296.789 seconds.
    r.altitudeM = 19.9996;
    r.temperatureC = 5.25;
    r.conductivityMsCm = 33.5;
    r.salinityPpt = 34.125;
    r.densityGcm3 = 1.02754;
    r.localSosMs = 1471.256;
    r.meanSosMs = 1480.5;
    r.timeOfDayMs = 45296789;
    r.depthValid = r.altitudeValid = r.conductivityValid = r.salinityValid = r.densityValid = r.sosValid = 1;
    struct Case {
        uint32_t format;
        uint32_t mode;
        const char* line;
    };
    const Case cases[] = {
        {OutputCorvaleProc, OutputAscii, "$CVP 152.400 20.000 5.250 33.500 34.125 1.02754 1471.26\r\n"},
        {OutputCorvaleRaw, OutputCsv, "CVR,16424.75,5.250,33.500\r\n"},
        {OutputDuskfinShort, OutputAscii, "$DFS 152.400 20.000\r\n"},
        {OutputDuskfinLong, OutputCsv, "DFL,152.400,20.000,5.250,33.500,34.125,1.02754,1471.26,1480.50,45296.789\r\n"},
        {OutputUk90Std, OutputAscii, "$UKS 152.400\r\n"},
        {OutputUk90Alt, OutputCsv, "UKA,152.400,20.000\r\n"},
        {OutputMb1000Hb200, OutputAscii, "$MBH 152.400 1471.26\r\n"},
        {OutputAlt1, OutputAscii, "$AL1 20.000\r\n"},
        {OutputAlt2, OutputCsv, "AL2,20.000,152.400\r\n"},
        {OutputUk90Std, OutputHex, "554B5301CDCCCCCCCC0C6340\r\n"},
    };
    for (const Case& c : cases) {
        // The last argument is the raw pressure, which is not part of the record. Among these
        // cases only the CVR line shows it.
        const auto line = bathyOutputLine(c.format, c.mode, r, 16424.75);
        ASSERT_TRUE(line) << c.format;
        EXPECT_EQ(textOf(*line), c.line) << c.format << " " << c.mode;
    }
    const auto binary = bathyOutputLine(OutputDuskfinShort, OutputBinary, r, 0.0);
    ASSERT_TRUE(binary);
    ASSERT_EQ(binary->size(), 4u + 16u) << "tag, count, two little-endian doubles, no line end";
    EXPECT_EQ(textOf({binary->begin(), binary->begin() + 3}), "DFS");
    EXPECT_EQ((*binary)[3], 2);
    double altitude = 0.0;
    // The altitude starts at 12: three tag letters, the count byte and the 8 bytes of the depth
    // come before it. It is compared exactly, since binary output does not round.
    std::memcpy(&altitude, binary->data() + 12, sizeof altitude);
    EXPECT_EQ(altitude, r.altitudeM);

    // A field the reading has no value for is marked, never a made-up number.
    r.altitudeValid = 0;
    // ASCII writes a dash and CSV leaves the field empty, so the fields after a missing one would
    // keep their places in both forms.
    EXPECT_EQ(textOf(*bathyOutputLine(OutputDuskfinShort, OutputAscii, r, 0.0)), "$DFS 152.400 -\r\n");
    EXPECT_EQ(textOf(*bathyOutputLine(OutputDuskfinShort, OutputCsv, r, 0.0)), "DFS,152.400,\r\n");
    // The two constants are the first numbers past the valid formats and modes. Such a number
    // gives no line at all rather than an empty one.
    EXPECT_FALSE(bathyOutputLine(kBathyOutputFormats, OutputAscii, r, 0.0));
    EXPECT_FALSE(bathyOutputLine(OutputAlt1, kBathyOutputModes, r, 0.0));
}

TEST(BathymetricProcessor, EveryReadingGoesToTheEnabledDataOutputsOfTheRouting)
{
    BathymetricProcessor processor([] { return kNoon; });
    std::vector<DecodedItem> out;
    const auto reply = framed(dataReply(kBathyV7Mark, 75, 2013.0, 10.0, 40.0, 5.5));
    processor.process(reply.data(), reply.size(), 0, out);
    EXPECT_EQ(out.size(), 2u) << "no routing, no output lines";

    // Covers an enabled output, a disabled one, another enabled one and one with an unknown
    // format. The last is accepted with the block and simply writes nothing, so one bad entry does
    // not stop the others.
    const BathyOutputRouting routing =
        routingWith({{1, OutputAscii, OutputUk90Std}, {0, OutputAscii, OutputAlt1}, {1, OutputCsv, OutputAlt1},
                     {1, OutputAscii, 99}});
    ASSERT_EQ(configure(processor, BathyRequestRouting, &routing, sizeof routing, out), Ok);
    out.clear();
    processor.process(reply.data(), reply.size(), 0, out);
    ASSERT_EQ(out.size(), 4u) << "outputs 1 and 3; 2 is off, 4 has no such format";
    VQF::DuskfinBathyRec r;
    std::memcpy(&r, out[1].bytes.data(), sizeof r);
    // The item type is 500 plus the output's number counted from 1. The disabled second output
    // leaves a gap, so the third is 503 and not 502.
    EXPECT_EQ(out[2].type, 501u);
    EXPECT_EQ(out[2].bytes, *bathyOutputLine(OutputUk90Std, OutputAscii, r, 2013.0));
    EXPECT_EQ(textOf(out[2].bytes).substr(0, 5), "$UKS ");
    EXPECT_EQ(out[3].type, 503u);
    EXPECT_EQ(textOf(out[3].bytes), "AL1,5.500\r\n");

    // A block of another size, or one that does not announce its size, leaves the routing as it was.
    BathyOutputRouting unannounced = routingWith({});
    unannounced.size = 0;
    EXPECT_EQ(configure(processor, BathyRequestRouting, &unannounced, sizeof unannounced, out), ErrBadArgument);
    EXPECT_EQ(configure(processor, BathyRequestRouting, &routing, sizeof routing - 4, out), ErrBadArgument);
    // The same four items as before show that both refused blocks left the accepted routing in
    // force.
    out.clear();
    processor.process(reply.data(), reply.size(), 0, out);
    EXPECT_EQ(out.size(), 4u);
}

TEST(BathymetricProcessor, TheSensorsVersionFromItsNewNodeConfirmsANodeChange)
{
    BathymetricProcessor processor;
    std::vector<DecodedItem> out;
    // A framed version reply of 19 bytes in which the node number stands twice, at 7 and at 18,
    // with the same value.
    const auto version = [](uint8_t node) {
        std::vector<uint8_t> p(19, 0);
        p[0] = 19;
        p[5] = kBathyVersionReplyType;
        p[7] = node;
        p[18] = node;
        return framed(p);
    };
    const auto fromOld = version(41);
    processor.process(fromOld.data(), fromOld.size(), 0, out);
    ASSERT_EQ(out.size(), 1u) << "no node change asked for";

    const uint16_t node = 43;
    ASSERT_EQ(configure(processor, BathyRequestNodeChange, &node, sizeof node, out), Ok);
    // Drops the port write that the node change request has just produced, so that only answers to
    // the version replies are counted.
    out.clear();
    processor.process(fromOld.data(), fromOld.size(), 0, out);
    EXPECT_EQ(out.size(), 1u) << "the old node still answering confirms nothing";
    const auto fromNew = version(43);
    out.clear();
    processor.process(fromNew.data(), fromNew.size(), 0, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].type, Processor::DecodedNodeChange);
    // The new node as a 16-bit number, low byte first, like the one in the request.
    EXPECT_EQ(out[1].bytes, (std::vector<uint8_t> {43, 0}));
    out.clear();
    // The first confirmation ends the pending change, so the same version reply is again no more
    // than a sign of life.
    processor.process(fromNew.data(), fromNew.size(), 0, out);
    EXPECT_EQ(out.size(), 1u) << "confirmed once";
}

} // namespace
