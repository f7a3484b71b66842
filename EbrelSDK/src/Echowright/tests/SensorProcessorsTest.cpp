// The compass, altimeter and depth sensor processors through the library's
// exported functions: a table of lines per sensor (good sentences, short
// ones, bad checksums, noise before the sentence start), the configuration
// blocks that select and correct what is decoded, and the records' layouts.

#include "ApiHarness.h"
#include "NmeaTestLines.h"

#include "Echowright/DecodedItems.h"
#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace echowrighttest;

// Copies the collected bytes into a zeroed T, so T must be trivially copyable. A wrong size is
// reported but does not stop the function; the copy is therefore held to the smaller of the two
// sizes, and fields that a short record doesn't reach read as zero.
template <typename T>
T recordOf(const Seen& seen)
{
    T record{};
    EXPECT_EQ(seen.data.size(), sizeof(T));
    std::memcpy(&record, seen.data.data(), std::min(sizeof(T), seen.data.size()));
    return record;
}

// Gives the object's raw bytes, padding and pointers included. A pointer inside it goes over as an
// address, so whatever it points to must still be alive when the block is handed to
// ConfigProcessor.
template <typename Config>
std::vector<uint8_t> blockOf(const Config& config)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&config);
    return {bytes, bytes + sizeof(Config)};
}

// Feeds the text (one byte at a time when asked) to a fresh processor of the
// type, configured first with the block when there is one.
std::vector<Seen> decodeWith(uint32_t type, const std::vector<uint8_t>& config, const std::string& text,
                             bool byteByByte = false)
{
    // The collector comes before the processor so that it is destroyed after it and its callback
    // has a live target throughout. Both are new for each call, so no table row sees bytes or
    // settings left by the row before.
    Collector collector;
    ScopedProcessor processor(type, collector.callback());
    EXPECT_EQ(processor.status(), echowright::Ok);
    // An empty block means no ConfigProcessor call at all, which is how the rows without a
    // configuration test the processor's own defaults.
    if (!config.empty()) {
        EXPECT_EQ(ConfigProcessor(processor.handle(), static_cast<uint32_t>(config.size()), config.data()),
                  echowright::Ok);
    }
    // One feed call for each character forces the processor to keep a partial sentence between
    // calls; a decoder that expects a whole line in one chunk passes the other branch and fails
    // this one.
    if (byteByByte) {
        for (char c : text)
            EXPECT_EQ(feed(processor.handle(), std::string(1, c), 1), echowright::Ok);
    } else {
        EXPECT_EQ(feed(processor.handle(), text, 1), echowright::Ok);
    }
    return collector.seen();
}

// The noise has a '*', commas and a complete line end but no '$', so a decoder that takes its
// start from anything other than the start character would trip over it.
const std::string kNoise = std::string("\x01\xFF" "GARBAGE*7F,,\r\n\0", 16);

// The line end follows the body directly, with no '*'. With verification on, a missing checksum
// must be refused just like a wrong one; with it off, the line is decoded.
std::string withoutChecksum(const std::string& body) { return "$" + body + "\r\n"; }

// ---- depth sensor -------------------------------------------------------

Processor::DepthConfig depthConfig(int32_t selection, bool verify, const char* name = "")
{
    // The whole struct is cleared first because blockOf sends its raw bytes: padding would
    // otherwise be indeterminate, and the last byte of the name would not be sure to be NUL.
    Processor::DepthConfig config;
    std::memset(&config, 0, sizeof(config));
    // As the tables below use it: 0 takes no form, 1 the PDQS pressure sentence, 2 the DBS
    // sentence, 3 the PYSI sentence and 4 any of the three. Values outside 0 to 4 are expected to
    // be refused.
    config.messageSelection = selection;
    // Pressure, gravity and density matter to the PDQS form, where the depth is worked out from a
    // pressure. The DBS and PYSI rows expect the depth sent, converted to metres at most.
    config.atmosphericPressureMbar = 1000.0;
    config.localGravity = 9.8042;
    config.density = 1.029;
    config.verifyChecksum = verify;
    // At most size - 1 characters are copied, so the cleared last byte stays as the terminator
    // even for a name that is too long.
    std::strncpy(config.name, name, sizeof(config.name) - 1);
    return config;
}

// One table row. Without a config the processor is never configured; without a depth the row
// expects that no record arrives, which is different from a record with depth 0.
struct DepthCase {
    const char* what;
    std::optional<Processor::DepthConfig> config;
    std::string input;
    std::optional<double> depth;   // nothing: no record
};

TEST(DepthSensorProcessor, DecodesDbsSentencesIntoDepthRecords)
{
    // The metre field wins over the others: 39.4 ft would be 12.00912 m and 6.6 fathoms 12.07008
    // m, both outside the tolerance around 12.0. Without metres the feet or fathoms are converted,
    // so 32.8 ft gives 9.99744 m and 2.0 fathoms 3.6576 m. A '$' in the middle of a sentence drops
    // the unfinished one and starts afresh, hence 8.5 and not 7.
    const DepthCase cases[] = {
        {"metres", std::nullopt, sentence("SDDBS,39.4,f,12.0,M,6.6,F"), 12.0},
        {"feet only", std::nullopt, sentence("SDDBS,32.8,f,,M,,F"), 32.8 * 0.3048},
        {"fathoms only", std::nullopt, sentence("SDDBS,,f,,M,2.0,F"), 2.0 * 1.8288},
        {"noise before the start", std::nullopt, kNoise + sentence("SDDBS,,f,7.5,M,,F"), 7.5},
        {"short: no depth at all", std::nullopt, sentence("SDDBS"), std::nullopt},
        {"short: value without its unit", std::nullopt, sentence("SDDBS,,f,7.5"), std::nullopt},
        {"cut off by the next start", std::nullopt, "$SDDBS,,f,7." + sentence("SDDBS,,f,8.5,M,,F"), 8.5},
        {"negative depth", std::nullopt, sentence("SDDBS,,f,-1.0,M,,F"), std::nullopt},
        {"wrong unit letter", std::nullopt, sentence("SDDBS,,f,1.0,F,,F"), std::nullopt},
        {"bad checksum, not verified", depthConfig(4, false), badChecksum("SDDBS,,f,3.0,M,,F"), 3.0},
        {"no checksum, not verified", depthConfig(4, false), withoutChecksum("SDDBS,,f,3.0,M,,F"), 3.0},
        {"bad checksum, verified", depthConfig(4, true), badChecksum("SDDBS,,f,3.0,M,,F"), std::nullopt},
        {"no checksum, verified", depthConfig(4, true), withoutChecksum("SDDBS,,f,3.0,M,,F"), std::nullopt},
        {"good checksum, verified", depthConfig(4, true), sentence("SDDBS,,f,3.0,M,,F"), 3.0},
        {"DBS selected", depthConfig(2, true), sentence("SDDBS,,f,4.0,M,,F"), 4.0},
        {"DQ selected: DBS is not its format", depthConfig(1, false), sentence("SDDBS,,f,4.0,M,,F"), std::nullopt},
        {"none selected", depthConfig(0, false), sentence("SDDBS,,f,4.0,M,,F"), std::nullopt},
        {"another sensor's sentence", std::nullopt, sentence("SDDBT,,f,4.0,M,,F"), std::nullopt},
    };
    for (const DepthCase& c : cases) {
        // The rows share the same assertion lines, so this text is what tells which row failed.
        SCOPED_TRACE(c.what);
        const auto seen = decodeWith(echowright::DepthProcessorType, c.config ? blockOf(*c.config) : std::vector<uint8_t>{},
                                     c.input);
        // ASSERT rather than EXPECT, because seen[0] is read below and would be out of range if
        // nothing had arrived. A failure here leaves the whole test, so the remaining rows are not
        // run.
        ASSERT_EQ(seen.size(), c.depth ? 1u : 0u);
        if (!c.depth)
            continue;
        EXPECT_EQ(seen[0].type, Processor::DecodedDepthRecord);
        const auto record = recordOf<VQF::DepthDataRecord>(seen[0]);
        EXPECT_EQ(record.tag, 227);
        // The tolerance leaves room for rounding in the feet and fathom conversions while still
        // telling the three unit fields of a sentence apart.
        EXPECT_NEAR(record.depthM, *c.depth, 1e-9);
        EXPECT_EQ(record.valid, 1);
        // None of the rows sets a name, through a config or otherwise, so the record's name must
        // come out as an empty string and not as leftover bytes.
        EXPECT_EQ(record.name[0], 0);
    }
}

TEST(DepthSensorProcessor, DecodesThePressureAndDepthFormsAsSelected)
{
    // 1013.0 mbar at the surface, sea water 1.029 g/cm3 as a float, gravity 9.81.
    Processor::DepthConfig dq = depthConfig(1, true);
    dq.atmosphericPressureMbar = 1013.0;
    // The float's rounding moves 1.029 by about 4e-8, which shifts a depth near 10 m by about 4e-7
    // m. That is far more than the 1e-9 tolerance, so the expected values must be built from
    // dq.density and not from a plain 1.029.
    dq.density = static_cast<double>(1.029f);
    dq.localGravity = 9.81;
    // Density times 1000 is kg/m3, times gravity is pascals per metre, and 100 Pa make one mbar:
    // 1.029 * 1000 * 9.81 / 100 is about 100.945. A reading of 1139.5 mbar is 126.5 above the
    // surface's 1013.0, so the depth is about 1.253 m.
    const double perMetre = dq.density * 1000.0 * 9.81 / 100.0;   // mbar per metre
    // A copy of dq with one field changed, so the surface pressure and perMetre apply to its rows
    // too. If dq is altered below this point, the copies don't follow.
    Processor::DepthConfig automatic = dq;
    automatic.messageSelection = 4;
    Processor::DepthConfig noGravity = dq;
    // Zero gravity makes the divisor zero. The configuration itself is still accepted, as
    // decodeWith expects Ok for it; it is the sentence that must give no record, instead of an
    // infinite depth.
    noGravity.localGravity = 0.0;
    // The second PDQS field does not enter the depth. A pressure equal to the surface's gives a
    // valid record at 0.0, whereas an empty or negative pressure gives none. The first PYSI field
    // is the depth itself, and a negative one is refused. A selected form shuts out the others
    // even when their sentences are well formed.
    const DepthCase cases[] = {
        {"DQ: pressure above the surface's", dq, sentence("PDQS,1139.5,12.5"), 126.5 / perMetre},
        {"DQ: at the surface", dq, sentence("PDQS,1013.0,12.5"), 0.0},
        {"DQ under Auto", automatic, sentence("PDQS,2013.0,4.0"), 1000.0 / perMetre},
        {"DQ: no pressure", dq, sentence("PDQS,,12.5"), std::nullopt},
        {"DQ: negative pressure", dq, sentence("PDQS,-5.0,12.5"), std::nullopt},
        {"DQ: no gravity to work with", noGravity, sentence("PDQS,2013.0,4.0"), std::nullopt},
        {"DQ: bad checksum, verified", dq, badChecksum("PDQS,2013.0,4.0"), std::nullopt},
        {"DQ selected: YSI is not its format", dq, sentence("PYSI,7.25,11.0"), std::nullopt},
        {"YSI selected", depthConfig(3, true), sentence("PYSI,7.25,11.0"), 7.25},
        {"YSI under Auto", depthConfig(4, true), sentence("PYSI,0.5,11.0"), 0.5},
        {"YSI: negative depth", depthConfig(3, true), sentence("PYSI,-0.5,11.0"), std::nullopt},
        {"YSI selected: DQ is not its format", depthConfig(3, true), sentence("PDQS,2013.0,4.0"), std::nullopt},
        {"YSI selected: DBS is not its format", depthConfig(3, true), sentence("SDDBS,,f,4.0,M,,F"), std::nullopt},
        {"none selected", depthConfig(0, true), sentence("PYSI,7.25,11.0"), std::nullopt},
        {"another maker's sentence", automatic, sentence("PDQX,2013.0,4.0"), std::nullopt},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The config is dereferenced without a check, which holds because every row of this table
        // sets one. A row with nullopt added here would be undefined behaviour; such rows belong
        // in the DBS table.
        const auto seen = decodeWith(echowright::DepthProcessorType, blockOf(*c.config), c.input);
        ASSERT_EQ(seen.size(), c.depth ? 1u : 0u);
        if (!c.depth)
            continue;
        const auto record = recordOf<VQF::DepthDataRecord>(seen[0]);
        EXPECT_NEAR(record.depthM, *c.depth, 1e-9);
        EXPECT_EQ(record.valid, 1);
    }
}

TEST(DepthSensorProcessor, TheConfiguredNameIsInEveryRecordAndSentencesMaySpanChunks)
{
    // Two sentences arrive byte by byte under one configuration. The name is looked for in the
    // second record as well as the first, which shows that it is kept and not used up by the first
    // sentence.
    const auto config = depthConfig(4, true, "Keel gauge");
    const auto seen = decodeWith(echowright::DepthProcessorType, blockOf(config),
                                 sentence("SDDBS,,f,5.25,M,,F") + sentence("SDDBS,,f,5.5,M,,F"), true);
    ASSERT_EQ(seen.size(), 2u);
    const auto record = recordOf<VQF::DepthDataRecord>(seen[1]);
    EXPECT_STREQ(record.name, "Keel gauge");
    EXPECT_DOUBLE_EQ(record.depthM, 5.5);
    // The record as bytes: tag at 0, depth at 16, valid at 64, name at 69.
    double depth = 0;
    // The fields are read at fixed offsets and not through the struct, because recordOf would go
    // on agreeing with itself if the struct's layout changed. 5.25 and 5.5 are exact in binary, so
    // rounding plays no part.
    std::memcpy(&depth, seen[0].data.data() + 16, sizeof(depth));
    EXPECT_DOUBLE_EQ(depth, 5.25);
    EXPECT_EQ(seen[0].data[0], 227);
    EXPECT_EQ(seen[0].data[64], 1);
    // The string is read from byte 69 up to the first NUL, so this also relies on the record's
    // name being terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen[0].data.data()) + 69), "Keel gauge");
}

TEST(DepthSensorProcessor, RefusesConfigurationsItCannotUse)
{
    Collector collector;
    ScopedProcessor processor(echowright::DepthProcessorType, collector.callback());
    ASSERT_EQ(processor.status(), echowright::Ok);
    // 5 and -1 lie just outside the accepted range of 0 to 4, one on each side.
    auto config = depthConfig(5, false);
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(config), &config), echowright::ErrBadArgument);
    config = depthConfig(-1, false);
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(config), &config), echowright::ErrBadArgument);
    // A name filling its whole slot is cut before the record's text ends.
    config = depthConfig(4, false);
    // Overwrites the terminator that depthConfig left, so the name has no NUL anywhere in its
    // slot. The block must still be accepted, and the record must carry 23 characters followed by
    // a terminator.
    std::memset(config.name, 'N', sizeof(config.name));
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(config), &config), echowright::Ok);
    // The same processor got two refused blocks before this one, so the test also shows that a
    // refusal does not stop it from being configured and used afterwards.
    EXPECT_EQ(feed(processor.handle(), sentence("SDDBS,,f,1.0,M,,F"), 1), echowright::Ok);
    const auto seen = collector.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::string(recordOf<VQF::DepthDataRecord>(seen[0]).name), std::string(23, 'N'));
}

// ---- compass --------------------------------------------------------------

Processor::CompassConfig compassConfig(int32_t headingType, bool headingIsTrue, double variation, bool verify,
                                       const char* name = "")
{
    Processor::CompassConfig config;
    // Cleared for the same reasons as the depth block: its bytes are sent raw, padding included,
    // and the name needs its NUL.
    std::memset(&config, 0, sizeof(config));
    config.headingIsTrue = headingIsTrue;
    // In degrees, and added to a magnetic heading: 98.5 with -12.5 gives 86.0. It has no effect
    // when headingIsTrue is set or when the sentence itself gives a true heading.
    config.variation = variation;
    // 14 takes any heading form and 0 none; the numbers between pick a single one, such as 4 for
    // HDT. 15, one past the end, is refused.
    config.headingMsgType = headingType;
    // 15 takes any pitch and roll form. This list is numbered separately from the heading's, where
    // 15 is not allowed, so the two values must not be mixed up. Tests that need one particular
    // attitude form overwrite the field afterwards.
    config.attitudeMsgType = 15;
    config.verifyChecksum = verify;
    std::strncpy(config.name, name, sizeof(config.name) - 1);
    return config;
}

// Laid out like DepthCase: no config means the processor's defaults, and no heading means that no
// record may arrive.
struct CompassCase {
    const char* what;
    std::optional<Processor::CompassConfig> config;
    std::string input;
    std::optional<double> heading;
};

TEST(CompassProcessor, DecodesHeadingSentencesIntoCompassRecords)
{
    // The HDG row adds up as 98.0 - 2.0 for the westerly deviation + 1.0 for the configured
    // variation = 97.0; the 12.6 W inside the sentence is left out. Results are brought back into
    // the circle: 355 + 10 = 365 becomes 5, and 5 - 10 = -5 becomes 355. A heading received as 361
    // is refused and not wrapped. Without a configuration the checksum is not verified.
    const CompassCase cases[] = {
        {"true heading", std::nullopt, sentence("HEHDT,271.5,T"), 271.5},
        {"magnetic heading, no variation", std::nullopt, sentence("HCHDM,98.3,M"), 98.3},
        {"magnetic heading corrected by the variation", compassConfig(14, false, -12.5, false),
         sentence("HCHDM,98.5,M"), 86.0},
        {"sensor already true: no variation", compassConfig(14, true, -12.5, false), sentence("HCHDM,98.5,M"), 98.5},
        {"HDG: sensor heading with its deviation", compassConfig(14, false, 1.0, false),
         sentence("HCHDG,98.0,2.0,W,12.6,W"), 97.0},
        {"wraps past north", compassConfig(14, false, 10.0, false), sentence("HCHDM,355.0,M"), 5.0},
        {"wraps below zero", compassConfig(14, false, -10.0, false), sentence("HCHDM,5.0,M"), 355.0},
        {"true heading is not corrected", compassConfig(14, false, 10.0, false), sentence("HEHDT,20.0,T"), 20.0},
        {"noise before the start", std::nullopt, kNoise + sentence("HEHDT,1.5,T"), 1.5},
        {"short: no unit letter", std::nullopt, sentence("HCHDM,98.3"), std::nullopt},
        {"short: nothing", std::nullopt, sentence("HEHDT"), std::nullopt},
        {"heading out of range", std::nullopt, sentence("HEHDT,361.0,T"), std::nullopt},
        {"bad checksum, not verified", std::nullopt, badChecksum("HEHDT,10.0,T"), 10.0},
        {"bad checksum, verified", compassConfig(14, false, 0, true), badChecksum("HEHDT,10.0,T"), std::nullopt},
        {"no checksum, verified", compassConfig(14, false, 0, true), withoutChecksum("HEHDT,10.0,T"), std::nullopt},
        {"HDT selected", compassConfig(4, false, 0, false), sentence("HEHDT,10.0,T"), 10.0},
        {"HDT selected, HDM sent", compassConfig(4, false, 0, false), sentence("HCHDM,10.0,M"), std::nullopt},
        {"none selected", compassConfig(0, false, 0, false), sentence("HEHDT,10.0,T"), std::nullopt},
        {"a sentence that is no compass heading", std::nullopt, sentence("INTHS,45.0,A"), std::nullopt},
    };
    for (const CompassCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto seen = decodeWith(echowright::CompassProcessorType,
                                     c.config ? blockOf(*c.config) : std::vector<uint8_t>{}, c.input);
        ASSERT_EQ(seen.size(), c.heading ? 1u : 0u);
        if (!c.heading)
            continue;
        EXPECT_EQ(seen[0].type, Processor::DecodedCompassRecord);
        const auto record = recordOf<VQF::CompassDataRecord>(seen[0]);
        EXPECT_NEAR(record.heading, *c.heading, 1e-9);
        // The flags are compared as a whole, so a heading sentence must not set the pitch and roll
        // bits although the attitude selection is on automatic.
        EXPECT_EQ(record.statusFlags, VQF::CompassDataRecord::HeadingValid);
    }
}

// An attitude sensor's status sentence becomes a record with its status word
// and attitude whatever the heading selection; its information sentence the
// "ahrs_info" text line.
TEST(CompassProcessor, AnAttitudeSensorsStatusAndInformationSentences)
{
    // When taken is false the loop stops before reading the remaining values, so the zeros in
    // those rows are only filler.
    struct StatusCase {
        const char* what;
        std::string input;
        bool taken;
        uint32_t status;
        double heading, pitch, roll, q0;
    };
    // The word is one to eight hex digits in either case, so "a0" is 0xA0 and nine digits are
    // refused. After it come three angles, and optionally four quaternion parts, which makes four
    // or eight fields; five are refused. Empty angles count as 0, but an empty word is refused. An
    // angle or quaternion part outside its range refuses the whole sentence, not just that field.
    const StatusCase cases[] = {
        {"attitude", sentence("PHVAS,00820007,12.50,-3.25,4.00"), true, 0x820007, 12.5, -3.25, 4.0, 0.0},
        {"calibration turn", sentence("PHVAS,00800080,0,0,0,0.707107,0,0,0.707107"), true, 0x800080, 0, 0, 0, 0.707107},
        {"acknowledgement, empty attitude", sentence("PHVAS,200000,,,"), true, 0x200000, 0, 0, 0, 0},
        {"lower-case word", sentence("PHVAS,a0,1,2,3"), true, 0xA0, 1, 2, 3, 0},
        {"nine digits", sentence("PHVAS,123456789,1,2,3"), false, 0, 0, 0, 0, 0},
        {"word not hex", sentence("PHVAS,12G4,1,2,3"), false, 0, 0, 0, 0, 0},
        {"no word", sentence("PHVAS,,1,2,3"), false, 0, 0, 0, 0, 0},
        {"heading out of range", sentence("PHVAS,1,361,0,0"), false, 0, 0, 0, 0, 0},
        {"pitch out of range", sentence("PHVAS,1,0,-180.5,0"), false, 0, 0, 0, 0, 0},
        {"quaternion out of range", sentence("PHVAS,80,0,0,0,1.5,0,0,0"), false, 0, 0, 0, 0, 0},
        {"five fields", sentence("PHVAS,1,0,0,0,1"), false, 0, 0, 0, 0, 0},
        {"bad checksum, not verified", badChecksum("PHVAS,1,10,0,0"), true, 1, 10, 0, 0, 0},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The heading selection "none" does not stop the sensor's own form.
        const auto seen = decodeWith(echowright::CompassProcessorType, blockOf(compassConfig(0, false, 5.0, false)), c.input);
        ASSERT_EQ(seen.size(), c.taken ? 1u : 0u);
        if (!c.taken)
            continue;
        ASSERT_EQ(seen[0].type, Processor::DecodedCompassRecord);
        const auto record = recordOf<VQF::CompassDataRecord>(seen[0]);
        // For this sentence the record carries the sensor's own word unchanged, not the heading
        // and attitude bits that the other forms set. Code that reads statusFlags has to know
        // which kind of sentence it came from.
        EXPECT_EQ(record.statusFlags, c.status);
        EXPECT_DOUBLE_EQ(record.heading, c.heading) << "no variation on the sensor's own attitude";
        EXPECT_DOUBLE_EQ(record.pitch, c.pitch);
        EXPECT_DOUBLE_EQ(record.roll, c.roll);
        EXPECT_DOUBLE_EQ(record.attitudeQuaternion[0], c.q0);
    }
    // The last row of the table accepts this very line with verification off, so the setting is
    // the one thing that can make it disappear here.
    const auto verified = decodeWith(echowright::CompassProcessorType, blockOf(compassConfig(14, false, 0, true)),
                                     badChecksum("PHVAS,1,10,0,0"));
    EXPECT_TRUE(verified.empty()) << "a bad checksum once verified";

    // The four fields are passed on as text behind the new leading word. With one field missing,
    // as in the last check of this test, nothing is sent.
    const auto info = decodeWith(echowright::CompassProcessorType, {}, sentence("PHVAI,Wrenlet,SN1,2.1.0,511"));
    ASSERT_EQ(info.size(), 1u);
    ASSERT_EQ(info[0].type, Processor::DecodedText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info[0].data.data())), "ahrs_info,Wrenlet,SN1,2.1.0,511");
    EXPECT_EQ(info[0].data.back(), 0) << "NUL-terminated";
    EXPECT_EQ(decodeWith(echowright::CompassProcessorType, {}, sentence("PHVAI,Wrenlet,SN1,2.1.0")).size(), 0u);
}

// An MTData2 message of these data items, its checksum off by `checksumError`.
std::string mtData2Items(const std::vector<uint8_t>& items, int checksumError = 0)
{
    // Preamble, bus identifier, message identifier and data length. The length is a single byte,
    // so the items must stay below 256 bytes; the longest used here are 34.
    std::string message = {char(0xFA), char(0xFF), char(0x36), char(items.size())};
    message.append(items.begin(), items.end());
    unsigned sum = 0;
    // The sum starts at index 1 because the preamble is not part of the checksum.
    for (size_t i = 1; i < message.size(); ++i)
        sum += static_cast<uint8_t>(message[i]);
    // The last byte brings the sum of everything after the preamble to 0 modulo 256. For the items
    // 10 20 02 00 07 the sum is 0x173, so the byte is 0x100 - 0x73 = 0x8D. The final mask turns
    // 0x100 into 0 when the low byte of the sum is already 0.
    message.push_back(char((0x100 - (sum & 0xFF) + checksumError) & 0xFF));
    return message;
}

void appendBigEndian(std::vector<uint8_t>& to, uint32_t value, int bytes)
{
    // Writes the highest byte first: 0x2030 with two bytes gives 20 30. The counter must be
    // signed, since the loop ends when it falls below 0. Bytes may be 1 to 4; more would shift a
    // 32-bit value too far.
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(uint8_t(value >> (8 * i)));
}

// The 34-byte data of a sensor's usual message: packet counter, fine sample
// time, the Euler angles under `angleId` and the status word.
std::string mtData2(uint16_t angleId, float roll, float pitch, float yaw, int checksumError = 0)
{
    // Each item is a two-byte identifier, a length byte and that many data bytes. Here are a
    // 2-byte counter and a 4-byte time, 12 bytes in total; the angles add 15 and the status 7,
    // which makes 34.
    std::vector<uint8_t> items = {0x10, 0x20, 2, 0x01, 0x02, 0x10, 0x60, 4, 0, 1, 2, 3};
    appendBigEndian(items, angleId, 2);
    items.push_back(12);
    // The order on the wire is roll, pitch, yaw. Under 0x2030, the east-north-up frame, yaw runs
    // anticlockwise from east, so a yaw of 30 is expected as heading 90 - 30 = 60, and pitch 2.5
    // as -2.5. Under 0x2034, north-east-down, the angles are expected unchanged.
    for (const float value : {roll, pitch, yaw}) {
        uint32_t bits;
        // memcpy takes the float's bit pattern without breaking the aliasing rules, and
        // appendBigEndian then puts it in wire order whatever the host's byte order is.
        std::memcpy(&bits, &value, sizeof bits);
        appendBigEndian(items, bits, 4);
    }
    const std::vector<uint8_t> status = {0xE0, 0x20, 4, 0, 0, 0, 3};
    items.insert(items.end(), status.begin(), status.end());
    // The test that feeds these messages checks the length of the text entry that comes with them
    // against 34 data bytes, so an item added or dropped here must be matched there.
    EXPECT_EQ(items.size(), 34u);
    return mtData2Items(items, checksumError);
}

// A 34-byte message of an acceleration and the quaternion under `id`.
std::string mtData2Quaternion(uint16_t id, std::initializer_list<float> q)
{
    std::vector<uint8_t> items = {0x40, 0x20, 12};
    // The acceleration is three zero floats; it is there to show that the decoder steps over an
    // item to reach the quaternion. The sizes add up to 3 + 12 + 3 + 16 = 34.
    items.resize(items.size() + 12, 0);
    appendBigEndian(items, id, 2);
    items.push_back(16);
    // The scalar part comes first, and q must hold exactly four values or the size check below
    // fails. {0, 0, 0, 1} is a half turn about the vertical: heading 180 in the north-east-down
    // frame, but 90 - 180 = -90, so 270, in the east-north-up one.
    for (const float value : q) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        appendBigEndian(items, bits, 4);
    }
    EXPECT_EQ(items.size(), 34u);
    return mtData2Items(items);
}

// The other makers' heading and attitude forms: the heading selection takes
// the heading, the pitch and roll selection the attitude, and the status bits
// say which the record carries.
TEST(CompassProcessor, DecodesTheMakersHeadingAndAttitudeForms)
{
    struct FormCase {
        const char* what;
        // Two independent selections, and their numbers don't always match for one form: PSMCD is
        // 7 for the heading but 8 for the attitude, and RND is 12 and 13.
        int32_t headingType, attitudeType;
        bool verify;
        double variation;
        std::string input;
        // 1 stands for the heading and 6 for pitch with roll, so 7 is a record with both. An angle
        // that is not carried is expected as 0.
        uint32_t flags;   // 0: refused
        double heading, pitch, roll;
    };
    // Single-letter tags with a number each. The heading, pitch and roll come from C, P and R; the
    // further tags are accepted without changing those three. A repeated or unknown tag refuses
    // the line.
    const std::string tcm2 = "C328.3P-2.4R0.6X12.5Y-3.0Z40.1T22.5E00A";
    // A fixed-column line in hundredths of a degree: " 0150" is a roll of 1.50 and "-0075" a pitch
    // of -0.75, with a space standing for plus. One missing character is enough to have it
    // refused.
    const std::string tss1 = ":00FFE2 -0012H 0150 -0075";
    // Field order and signs differ from form to form. PSXN, PSMCS and PSMCD send roll before
    // pitch, while PRDID sends pitch, roll, heading. PHTRO sends unsigned angles with a sense
    // letter: M is bow up and positive, P bow down and negative, T positive roll and B negative. A
    // magnetic heading still gets the variation, so 328.3 + 40 = 368.3 becomes 8.3. Pitch without
    // roll refuses the whole line, and a lone CR or LF ends one.
    const FormCase cases[] = {
        {"TCM2, both automatic", 14, 15, false, 0, sentence(tcm2), 7, 328.3, -2.4, 0.6},
        {"TCM2 heading, pitch and roll only, both selected, verified", 1, 1, true, 0, sentence("C328.3P-2.4R0.6"), 7, 328.3, -2.4, 0.6},
        {"TCM2 heading only", 1, 0, false, 0, sentence(tcm2), 1, 328.3, 0, 0},
        {"TCM2 attitude only", 0, 1, false, 0, sentence(tcm2), 6, 0, -2.4, 0.6},
        {"TCM2 magnetic heading with the variation", 14, 15, false, 40.0, sentence(tcm2), 7, 8.3, -2.4, 0.6},
        {"TCM2 bad checksum, not verified", 14, 15, false, 0, badChecksum(tcm2), 7, 328.3, -2.4, 0.6},
        {"TCM2 bad checksum, verified", 14, 15, true, 0, badChecksum(tcm2), 0, 0, 0, 0},
        {"TCM2 without checksum, verified", 14, 15, true, 0, "$" + tcm2 + "\r\n", 0, 0, 0, 0},
        {"TCM2 without checksum, not verified", 14, 15, false, 0, "$" + tcm2 + "\r\n", 7, 328.3, -2.4, 0.6},
        {"TCM2 without heading", 14, 15, false, 0, sentence("CP-2.4R0.6"), 0, 0, 0, 0},
        {"TCM2 tag twice", 14, 15, false, 0, sentence("C1.0P2.0P3.0R0"), 0, 0, 0, 0},
        {"TCM2 unknown tag", 14, 15, false, 0, sentence("C1.0Q2.0"), 0, 0, 0, 0},
        {"TCM2 heading out of range", 14, 15, false, 0, sentence("C360.5P0R0"), 0, 0, 0, 0},
        {"DigiLog heading and attitude", 2, 2, false, 0, "H123.4P-1.2R0.5\r\n", 7, 123.4, -1.2, 0.5},
        {"DigiLog heading only", 2, 2, false, 0, "H123.4\r\n", 1, 123.4, 0, 0},
        {"DigiLog pitch without roll", 2, 2, false, 0, "H123.4P1.0\r\n", 0, 0, 0, 0},
        {"DigiLog not selected", 3, 1, false, 0, "H123.4P-1.2R0.5\r\n", 0, 0, 0, 0},
        {"MicroTilt", 0, 9, false, 0, "P-1.25R3.5\r\n", 6, 0, -1.25, 3.5},
        {"MicroTilt not selected", 14, 2, false, 0, "P-1.25R3.5\r\n", 0, 0, 0, 0},
        {"MicroTilt roll out of range", 14, 15, false, 0, "P0R180.5\r\n", 0, 0, 0, 0},
        {"TOGS", 10, 10, false, 0, "AH45.0AP1.0AR-2.0\r\n", 7, 45.0, 1.0, -2.0},
        {"TOGS malformed number", 10, 10, false, 0, "AH4.5.0\r\n", 0, 0, 0, 0},
        {"PSXN roll, pitch, heading", 6, 6, true, 0, sentence("PSXN,23,1.50,-0.75,181.20,0.05"), 7, 181.2, -0.75, 1.5},
        {"PSXN heading only", 6, 6, false, 0, sentence("PSXN,23,,,181.20,"), 1, 181.2, 0, 0},
        {"PSXN quality report", 14, 15, false, 0, sentence("PSXN,20,0,0,0,0"), 0, 0, 0, 0},
        {"PSXN short", 14, 15, false, 0, sentence("PSXN,23,1.50,-0.75"), 0, 0, 0, 0},
        {"TSS1", 0, 11, false, 0, tss1 + "\r\n", 6, 0, -0.75, 1.5},
        {"TSS1 automatic, settling", 14, 15, false, 0, ":00FFE2  0012h-0150  0075\r\n", 6, 0, 0.75, -1.5},
        {"TSS1 unknown status letter", 14, 15, false, 0, ":00FFE2 -0012X 0150 -0075\r\n", 0, 0, 0, 0},
        {"TSS1 a character short", 14, 15, false, 0, ":00FFE2 -0012H 0150 -007\r\n", 0, 0, 0, 0},
        {"TSS1 not selected", 14, 12, false, 0, tss1 + "\r\n", 0, 0, 0, 0},
        {"noise line, then a DigiLog line, split", 2, 2, false, 0, "xyz\rH10.0\n", 1, 10.0, 0, 0},
        {"POSII", 8, 3, true, 0, sentence("POSII,181.5,-2.25,3.5"), 7, 181.5, -2.25, 3.5},
        {"POSII heading only", 8, 3, false, 0, sentence("POSII,181.5,,"), 1, 181.5, 0, 0},
        {"POSII a field short", 14, 15, false, 0, sentence("POSII,181.5,-2.25"), 0, 0, 0, 0},
        {"POSII pitch without roll", 14, 15, false, 0, sentence("POSII,181.5,-2.25,"), 0, 0, 0, 0},
        {"TRO bow up, port down", 0, 4, true, 0, sentence("PHTRO,2.50,M,1.25,B"), 6, 0, 2.5, -1.25},
        {"TRO bow down, port up", 14, 15, false, 0, sentence("PHTRO,2.50,P,1.25,T"), 6, 0, -2.5, 1.25},
        {"TRO unknown sense letter", 14, 15, false, 0, sentence("PHTRO,2.50,X,1.25,T"), 0, 0, 0, 0},
        {"TRO signed angle", 14, 15, false, 0, sentence("PHTRO,-2.50,M,1.25,T"), 0, 0, 0, 0},
        {"TRO not selected", 14, 5, false, 0, sentence("PHTRO,2.50,M,1.25,B"), 0, 0, 0, 0},
        {"TRH", 0, 5, true, 0, sentence("PHTRH,0.75,P,4.00,T,-0.12"), 6, 0, -0.75, 4.0},
        {"TRH heave beyond 100 m", 0, 5, false, 0, sentence("PHTRH,0.75,P,4.00,T,150.0"), 0, 0, 0, 0},
        {"PSMCS roll, pitch, heave", 0, 7, true, 0, sentence("PSMCS,1.50,-0.50,0.10"), 6, 0, -0.5, 1.5},
        {"PSMCS without attitude", 14, 15, false, 0, sentence("PSMCS,,,0.10"), 0, 0, 0, 0},
        {"PSMCD with its heading", 7, 8, true, 0, sentence("PSMCD,1.50,-0.50,0.10,270.25"), 7, 270.25, -0.5, 1.5},
        {"PSMCD heading selected, attitude not", 7, 7, false, 0, sentence("PSMCD,1.50,-0.50,0.10,270.25"), 1, 270.25, 0, 0},
        {"HCC", 9, 0, true, 0, sentence("HCC,93.5"), 1, 93.5, 0, 0},
        {"HCC magnetic heading with the variation", 9, 0, false, -10.0, sentence("HCC,5.0"), 1, 355.0, 0, 0},
        {"HCC bad checksum, verified", 9, 0, true, 0, badChecksum("HCC,93.5"), 0, 0, 0, 0},
        {"HCC two fields", 9, 0, false, 0, sentence("HCC,93.5,M"), 0, 0, 0, 0},
        {"HCC out of range", 9, 0, false, 0, sentence("HCC,400"), 0, 0, 0, 0},
        {"RND", 12, 13, true, 0, sentence("GPRND,45.0,1.0,-1.0"), 7, 45.0, 1.0, -1.0},
        {"RND attitude not selected", 12, 14, false, 0, sentence("GPRND,45.0,1.0,-1.0"), 1, 45.0, 0, 0},
        {"DID pitch, roll, heading", 13, 14, true, 0, sentence("PRDID,-1.20,0.80,300.10"), 7, 300.1, -1.2, 0.8},
        {"DID a field too many", 13, 14, false, 0, sentence("PRDID,-1.20,0.80,300.10,0"), 0, 0, 0, 0},
        {"DID overlong field", 14, 15, false, 0, sentence("PRDID," + std::string(65, '1') + ",0,0"), 0, 0, 0, 0},
        {"MTData2 east-north-up, with counter, time and status", 11, 12, false, 0, mtData2(0x2030, 4.0, 2.5, 30.0), 7, 60.0, -2.5, 4.0},
        {"MTData2 north-east-down", 14, 15, false, 0, mtData2(0x2034, -1.5, 2.0, 200.0), 7, 200.0, 2.0, -1.5},
        {"MTData2 amid text lines, split", 11, 2, false, 0, "H10.0\r\n" + mtData2(0x2034, 0, 0, 10.0) + "H20.0\r\n", 1, 10.0, 0, 0},
        {"MTData2 heading only selected", 11, 0, false, 0, mtData2(0x2034, 1.0, 2.0, 10.0), 1, 10.0, 0, 0},
        {"MTData2 bad checksum", 14, 15, false, 0, mtData2(0x2034, 1.0, 2.0, 10.0, 1), 0, 0, 0, 0},
        {"MTData2 double precision angles", 14, 15, false, 0, mtData2(0x2033, 1.0, 2.0, 10.0), 0, 0, 0, 0},
        {"MTData2 item running past the data", 14, 15, false, 0, mtData2Items({0x20, 0x34, 12, 0, 0, 0}), 0, 0, 0, 0},
        {"MTData2 without angles", 14, 15, false, 0, mtData2Items({0x10, 0x20, 2, 0, 7}), 0, 0, 0, 0},
        {"MTData2 yaw out of range", 14, 15, false, 0, mtData2(0x2034, 0, 0, 1000.0), 0, 0, 0, 0},
        {"MTData2 quaternion, north-east-down", 11, 12, false, 0, mtData2Quaternion(0x2014, {0, 0, 0, 1}), 7, 180.0, 0, 0},
        {"MTData2 quaternion, heading only selected", 11, 0, false, 0, mtData2Quaternion(0x2010, {0, 0, 0, 1}), 1, 270.0, 0, 0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto config = compassConfig(c.headingType, false, c.variation, c.verify);
        // compassConfig sets the attitude selection to automatic, so the row's own value has to be
        // put in afterwards, before the block is copied.
        config.attitudeMsgType = c.attitudeType;
        // Fed byte by byte, so the binary messages too have to be put together across calls,
        // between text lines in one of the rows.
        auto seen = decodeWith(echowright::CompassProcessorType, blockOf(config), c.input, true);
        // A whole MTData2 message also comes as its line, ahead of its record.
        const bool binary = c.input.find(char(0xFA)) != std::string::npos;
        // The text entry is looked for only in rows that contain the binary preamble byte; in any
        // other row an unexpected text stays in the list and fails the type or count check below.
        if (binary && !seen.empty() && seen[0].type == Processor::DecodedText) {
            // 34 data bytes, 4 bytes of header and 1 of checksum, then a closing NUL: 40 in total.
            // A text entry for one of the shorter messages in the table would fail this check.
            EXPECT_EQ(seen[0].data.size(), 34u + 5u + 1u);
            EXPECT_EQ(seen[0].data[2], 0x36);
            EXPECT_EQ(seen[0].data.back(), 0);
            // Removed so that the count and seen[0] below refer to the compass record alone. A
            // message whose angles are refused may leave the text as its only output, and the list
            // is then empty, as flags 0 asks.
            seen.erase(seen.begin());
        }
        ASSERT_EQ(seen.size(), c.flags ? 1u : 0u);
        if (!c.flags)
            continue;
        ASSERT_EQ(seen[0].type, Processor::DecodedCompassRecord);
        const auto record = recordOf<VQF::CompassDataRecord>(seen[0]);
        // An exact comparison: a form that has both heading and attitude must not report the half
        // that was not selected.
        EXPECT_EQ(record.statusFlags, c.flags);
        EXPECT_NEAR(record.heading, c.heading, 1e-9);
        EXPECT_NEAR(record.pitch, c.pitch, 1e-9);
        EXPECT_NEAR(record.roll, c.roll, 1e-9);
    }
}

TEST(CompassProcessor, AnAttitudeSensorsRawSampleBecomesARawRecord)
{
    const auto seen = decodeWith(echowright::CompassProcessorType, {},
                                 sentence("PHVAR,0.125,-0.25,9.75,210.5,-40.25,380.0,0,1.5,-2.0"));
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].type, Processor::DecodedAhrsRawRecord);
    // Checked before the copies because they read up to the last byte: six floats from 12 to 36,
    // then three doubles from 40 to 64.
    ASSERT_EQ(seen[0].data.size(), 64u);
    float floats[6];
    std::memcpy(floats, seen[0].data.data() + 12, sizeof floats);
    // These values are exact in a float, so plain equality is right here; a value such as 0.1
    // would bring the parser's rounding into the test.
    const float expected[] = {0.125f, -0.25f, 9.75f, 210.5f, -40.25f, 380.0f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(floats[i], expected[i]) << i;
    double offsets[3];
    std::memcpy(offsets, seen[0].data.data() + 40, sizeof offsets);
    EXPECT_EQ(offsets[0], 0.0);
    EXPECT_EQ(offsets[1], 1.5);
    EXPECT_EQ(offsets[2], -2.0);

    // Each line differs from the accepted sentence in one place only, and sentence() gives it a
    // right checksum, so the refusal can only come from that one field or from the field count.
    const char* refused[] = {
        "PHVAR,0.125,-0.25,9.75,210.5,-40.25,380.0,0,1.5",           // eight fields
        "PHVAR,1000.5,-0.25,9.75,210.5,-40.25,380.0,0,1.5,-2.0",     // gravity out of range
        "PHVAR,0.125,-0.25,9.75,210.5,-40.25,2e6,0,1.5,-2.0",        // field out of range
        "PHVAR,0.125,-0.25,9.75,210.5,-40.25,380.0,0,361,-2.0",      // offset out of range
        "PHVAR,0.125,-0.25,9.75,21x,-40.25,380.0,0,1.5,-2.0",        // not a number
    };
    for (const char* body : refused) {
        SCOPED_TRACE(body);
        EXPECT_TRUE(decodeWith(echowright::CompassProcessorType, {}, sentence(body)).empty());
    }
}

TEST(CompassProcessor, TheRecordCarriesTheConfiguredNameAndHeadingAtItsOffsets)
{
    const auto config = compassConfig(14, false, 0, true, "Bow compass");
    const auto seen = decodeWith(echowright::CompassProcessorType, blockOf(config), sentence("HEHDT,123.25,T"), true);
    ASSERT_EQ(seen.size(), 1u);
    // Has to hold before the reads at 84 and 88 below, which would otherwise run past the end of a
    // shorter record. From 88 on there are 24 bytes left for the name.
    ASSERT_EQ(seen[0].data.size(), 112u);
    double heading = 0;
    std::memcpy(&heading, seen[0].data.data(), sizeof(heading));
    EXPECT_DOUBLE_EQ(heading, 123.25);
    uint32_t flags = 0;
    std::memcpy(&flags, seen[0].data.data() + 84, sizeof(flags));
    // Only the heading bit, the same value that the forms table expects for a record without
    // attitude.
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen[0].data.data()) + 88), "Bow compass");
}

TEST(CompassProcessor, RefusesConfigurationsItCannotUse)
{
    Collector collector;
    ScopedProcessor processor(echowright::CompassProcessorType, collector.callback());
    ASSERT_EQ(processor.status(), echowright::Ok);
    // 15 is the automatic value of the attitude selection, but for the heading it is one past the
    // last valid number.
    auto config = compassConfig(15, false, 0, false);
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(config), &config), echowright::ErrBadArgument);
    // The selection is valid here, so the infinite variation alone must cause the refusal. Added
    // to a heading, it could not be brought back into the circle.
    config = compassConfig(14, false, std::numeric_limits<double>::infinity(), false);
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(config), &config), echowright::ErrBadArgument);
    // Flags given as any nonzero byte count as set.
    config = compassConfig(14, false, 5.0, false);
    // The flag is changed in a byte copy because a bool object holding 0x7F would be undefined
    // behaviour to read. What goes to ConfigProcessor is the same bytes a caller in another
    // language could send.
    uint8_t block[sizeof(config)];
    std::memcpy(block, &config, sizeof(config));
    block[offsetof(Processor::CompassConfig, headingIsTrue)] = 0x7F;
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(block), block), echowright::Ok);
    EXPECT_EQ(feed(processor.handle(), sentence("HCHDM,10.0,M"), 1), echowright::Ok);
    const auto seen = collector.seen();
    ASSERT_EQ(seen.size(), 1u);
    // With the flag read as false the variation of 5 would be added and the result would be 15.0,
    // so 10.0 shows that 0x7F counted as true.
    EXPECT_DOUBLE_EQ(recordOf<VQF::CompassDataRecord>(seen[0]).heading, 10.0);
}

TEST(CompassProcessor, TakesItsNodesConfigurationCommandAndRefusesOneWithoutItsBlock)
{
    Collector collector;
    ScopedProcessor processor(echowright::CompassProcessorType, collector.callback());
    ASSERT_EQ(processor.status(), echowright::Ok);
    const auto config = compassConfig(4, true, 0, false);   // HDT only
    // The alternative to sending the block itself: a small command that holds its address.
    // header.size is the size of the block pointed to, while the length given to ConfigProcessor
    // is that of the command.
    echowright::PointerConfig command{};
    command.header.size = sizeof(config);
    command.header.kind = echowright::ConfigCompass;
    command.header.node = 40;
    command.pointer = &config;
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(command), &command), echowright::Ok);
    // The magnetic sentence comes first and must be dropped, since the block selects HDT alone.
    // One record with 20.0 therefore shows that the block behind the pointer was really applied.
    EXPECT_EQ(feed(processor.handle(), sentence("HCHDM,10.0,M") + sentence("HEHDT,20.0,T"), 1), echowright::Ok);
    const auto seen = collector.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(recordOf<VQF::CompassDataRecord>(seen[0]).heading, 20.0);

    // Each refused command is a new copy of the good one with a single change, so the null pointer
    // of the first does not carry over into the one with the short size.
    auto wrong = command;
    wrong.pointer = nullptr;
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(wrong), &wrong), echowright::ErrBadArgument);
    wrong = command;
    wrong.header.size = sizeof(config) - 1;
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(wrong), &wrong), echowright::ErrBadArgument);
}

TEST(CompassProcessor, AnAttitudeSensorsCommandIsRefusedWithAnArgumentNoCommandHasOrAnUnknownCode)
{
    Collector collector;
    ScopedProcessor processor(echowright::CompassProcessorType, collector.callback());
    ASSERT_EQ(processor.status(), echowright::Ok);
    // Longer than either length tried below, so the wrong length of 5 still describes memory that
    // exists.
    const std::uint8_t argument[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    echowright::PointerConfig command{};
    command.header.kind = 42;   // the mounting mode: a 32-bit argument
    command.header.node = 40;
    command.pointer = argument;
    // Same command and same pointer as the accepted call that follows; only the length differs, so
    // the refusal is about the length alone.
    command.header.size = 5;
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(command), &command), echowright::ErrBadArgument);
    command.header.size = 4;
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(command), &command), echowright::Ok);
    // The length of 4 stays in place from the accepted call, so the number alone is new. An
    // unknown number has its own error code, which a caller can tell from a bad argument.
    command.header.kind = 43;   // no command of the sensor's
    EXPECT_EQ(ConfigProcessor(processor.handle(), sizeof(command), &command), echowright::ErrUnknownConfig);
}

// ---- altimeter ------------------------------------------------------------

Processor::AltimeterConfig altimeterConfig(bool verify, const char* name = "")
{
    // Not cleared with memset like the depth and compass blocks, since this type brings its own
    // default values, such as 400 bins, and clearing would wipe them out.
    Processor::AltimeterConfig config;
    config.verifyChecksum = verify;
    std::strncpy(config.name, name, sizeof(config.name) - 1);
    return config;
}

// The configuration command: 16-bit data length, command number, node, address of the record.
std::vector<uint8_t> altimeterCommand(const Processor::AltimeterConfig* config)
{
    // The returned bytes hold the address of the record and not a copy, so the caller must keep
    // config alive until ConfigProcessor has returned. A null config is allowed and gives a
    // command with the right length but no record.
    echowright::PointerConfig command{};
    command.header.size = sizeof(Processor::AltimeterConfig);
    command.header.kind = echowright::ConfigAltimeter;
    command.header.node = 15;
    command.pointer = config;
    return blockOf(command);
}

// The config is held as a record here and turned into a command in the loop; none means that the
// processor is left with its defaults.
struct AltimeterCase {
    const char* what;
    std::optional<Processor::AltimeterConfig> config;
    std::string input;
    std::optional<double> altitude;
};

TEST(AltimeterProcessor, DecodesDepthBelowTransducerIntoAltimeterRecords)
{
    // Metres win again: 12.3 ft would be 3.74904 m, not 3.7. One fathom is 1.8288 m. The sentence
    // is recognised with either talker prefix, SD or KA, but DBS belongs to the depth processor
    // and gives nothing here. The unconfigured rows show that the checksum is not verified by
    // default.
    const AltimeterCase cases[] = {
        {"$SDDBT in metres", std::nullopt, sentence("SDDBT,12.3,f,3.7,M,2.0,F"), 3.7},
        {"$KADBT in fathoms only", std::nullopt, sentence("KADBT,,f,,M,1.0,F"), 1.8288},
        {"noise before the start", std::nullopt, kNoise + sentence("KADBT,,f,9.75,M,,F"), 9.75},
        {"short: no value", std::nullopt, sentence("SDDBT,,f,,M"), std::nullopt},
        {"short: cut inside the fields", std::nullopt, "$SDDBT,12.3,f,3" + sentence("SDDBT,,f,4.0,M,,F"), 4.0},
        {"bad checksum, not verified", std::nullopt, badChecksum("SDDBT,,f,3.7,M,,F"), 3.7},
        {"no checksum, not verified", std::nullopt, withoutChecksum("SDDBT,,f,3.7,M,,F"), 3.7},
        {"bad checksum, verified", altimeterConfig(true), badChecksum("SDDBT,,f,3.7,M,,F"), std::nullopt},
        {"no checksum, verified", altimeterConfig(true), withoutChecksum("SDDBT,,f,3.7,M,,F"), std::nullopt},
        {"good checksum, verified", altimeterConfig(true), sentence("SDDBT,,f,3.7,M,,F"), 3.7},
        {"a depth sensor's sentence", std::nullopt, sentence("SDDBS,,f,3.7,M,,F"), std::nullopt},
    };
    for (const AltimeterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The command points into the row of the cases array, which outlives the call. Taking the
        // address of a temporary copy of the config instead would leave the command with a
        // dangling pointer.
        const auto seen = decodeWith(echowright::AltimeterProcessorType,
                                     c.config ? altimeterCommand(&*c.config) : std::vector<uint8_t>{}, c.input);
        ASSERT_EQ(seen.size(), c.altitude ? 1u : 0u);
        if (!c.altitude)
            continue;
        EXPECT_EQ(seen[0].type, Processor::DecodedAltimeterRecord);
        const auto record = recordOf<VQF::AltimeterDataRecord>(seen[0]);
        EXPECT_NEAR(record.altitudeM, *c.altitude, 1e-9);
        // The sentence gives a single distance, and it is expected in both the altitude and the
        // range field.
        EXPECT_NEAR(record.rangeM, *c.altitude, 1e-9);
        EXPECT_EQ(record.valid, 1);
        // Altitude at 0, valid flag at 16, range at 24.
        double atZero = 0, atRange = 0;
        std::memcpy(&atZero, seen[0].data.data(), sizeof(double));
        std::memcpy(&atRange, seen[0].data.data() + 24, sizeof(double));
        // Plain equality is right because both sides are the same eight bytes, read once by offset
        // and once through the struct; a difference would mean that the struct's layout has moved.
        EXPECT_EQ(atZero, record.altitudeM);
        EXPECT_EQ(atRange, record.rangeM);
        EXPECT_EQ(seen[0].data[16], 1);
    }
}

TEST(AltimeterProcessor, TheConfiguredNameIsTheRecordsSourceAndBadCommandsAreRefused)
{
    Collector collector;
    ScopedProcessor processor(echowright::AltimeterProcessorType, collector.callback());
    ASSERT_EQ(processor.status(), echowright::Ok);
    // 21 characters, more than the record can hold: 15 are kept and the sixteenth byte is the
    // terminator. It is a named local because the command stores its address.
    const auto config = altimeterConfig(false, "Altimeter A-Long-Name");
    auto command = altimeterCommand(&config);
    EXPECT_EQ(ConfigProcessor(processor.handle(), static_cast<uint32_t>(command.size()), command.data()),
              echowright::Ok);
    EXPECT_EQ(feed(processor.handle(), sentence("SDDBT,,f,2.0,M,,F"), 1), echowright::Ok);
    const auto seen = collector.seen();
    ASSERT_EQ(seen.size(), 1u);
    // Cut to the record's 16-byte slot.
    EXPECT_EQ(std::string(recordOf<VQF::AltimeterDataRecord>(seen[0]).sourceName), "Altimeter A-Lon");

    // The length in this command is still right, so the null address is the one thing to refuse.
    auto noRecord = altimeterCommand(nullptr);
    EXPECT_EQ(ConfigProcessor(processor.handle(), static_cast<uint32_t>(noRecord.size()), noRecord.data()),
              echowright::ErrBadArgument);
    auto wrongLength = altimeterCommand(&config);
    // The first two bytes are the 16-bit length, low byte first, so this makes it 8 in place of
    // the record's real size while the address stays valid.
    wrongLength[0] = 8;
    wrongLength[1] = 0;
    EXPECT_EQ(ConfigProcessor(processor.handle(), static_cast<uint32_t>(wrongLength.size()), wrongLength.data()),
              echowright::ErrBadArgument);
}

TEST(AltimeterConfig, DefaultsAreTheDevicesOwn)
{
    // Default-constructed on purpose, as altimeterConfig builds on the same values. A changed
    // default shows up here, and it also changes what the altimeter tests send.
    const Processor::AltimeterConfig config;
    EXPECT_EQ(config.mk2.endRange, 100000u);
    EXPECT_EQ(config.mk2.binCount, 400u);
    EXPECT_EQ(config.mk2.uartBaud, 6u);
    EXPECT_EQ(config.mk2.asciiNode, 8u);
    EXPECT_EQ(config.mk2.outputFormat, 3u);
    EXPECT_EQ(config.manualVos, 1475.0);
    // Looks at the second channel and not the first, so a default given to the first element alone
    // would be noticed.
    EXPECT_EQ(config.mk2.channel[1].pulseLength, 10);
    EXPECT_STREQ(config.mk2.dspRevision, "000");
    EXPECT_TRUE(config.mk2.slantCorrection);
}

} // namespace
