// The second-generation altimeter's processor (type 9) and the first
// generation's end range and detection, through the library's exports. The
// altimeter's lines are framed by the simulator's own writer, so both ends
// of the dialect are checked against each other.
#include "ApiHarness.h"

#include "AltimeterSim.h"

#include "Echowright/SensorConfigs.h"
#include "core/AltimeterDialect.h"
#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace echowrighttest;
using altimetersim::framed;

namespace {

constexpr uint32_t kMk2 = echowright::AltimeterMk2ProcessorType;

// Returns copies in order of arrival, so index 0 is the earliest item and the result stays usable
// after the collector is cleared. Filtering is needed because one feed or command can produce
// items of several types.
std::vector<Seen> ofType(const std::vector<Seen>& seen, uint32_t type)
{
    std::vector<Seen> out;
    for (const Seen& s : seen)
        if (s.type == type)
            out.push_back(s);
    return out;
}

VQF::AltimeterDataRecordMk2 recordOf(const Seen& seen)
{
    VQF::AltimeterDataRecordMk2 record;
    // A non-fatal check, because the fatal kind cannot be used in a function that returns a value.
    // The copy below is therefore limited to the shorter of the two sizes, so a short item fails
    // the test without reading past its end.
    EXPECT_EQ(seen.data.size(), sizeof record);
    std::memcpy(&record, seen.data.data(), std::min(sizeof record, seen.data.size()));
    return record;
}

// Sends one command by pointer. The two sizes differ in meaning: header.size counts the bytes that
// data points to, while ConfigProcessor is given the size of the small block around the pointer.
// For a configuration, header.size is 480 whatever the block measures. Size and data are passed on
// unchecked, so tests can also send pairs that do not fit.
uint32_t command(ProcessorHandle handle, uint8_t kind, uint16_t size, const void* data)
{
    echowright::PointerConfig block;
    block.header.size = size;
    block.header.kind = kind;
    block.header.node = 7;
    block.pointer = data;
    return ConfigProcessor(handle, sizeof block, &block);
}

// Takes the bytes by length instead of up to a NUL, so a stray trailing byte in a written line
// makes the comparison fail.
std::string writtenText(const Seen& seen) { return std::string(seen.data.begin(), seen.data.end()); }

// Gives each test its own processor, so a window, name or pending scan left by one test cannot
// reach another.
class Mk2Processor : public ::testing::Test {
protected:
    Collector collector;
    // Declared after the collector so that it is destroyed first; the callback's target is then
    // still alive while the processor shuts down.
    ScopedProcessor processor{kMk2, collector.callback()};
};

// Inclination and scan lines produce no reading of their own: the processor keeps their values
// until a range line arrives and then puts them into that one record.
TEST_F(Mk2Processor, AReadingTakesTheInclinationAndScanSentBeforeIt)
{
    ASSERT_EQ(processor.status(), echowright::Ok);
    Processor::AltimeterConfig config;
    std::strcpy(config.name, "Keel");
    ASSERT_EQ(command(processor.handle(), 5, sizeof config, &config), echowright::Ok);
    // Drops the configuration line that the command has just written, so only items from the feed
    // are counted.
    collector.clear();

    // The scan announces 6 bins, which takes 12 hex digits. The order inside this single feed
    // matters, as the range line closes the record.
    feed(processor.handle(),
         framed("HVINC,3.25") + framed("HVSCN,500,20500,6,A,00107F80FFA5") + framed("HVALT,12.345,12.300,1,43200123"),
         1);
    auto records = ofType(collector.seen(), Processor::DecodedAltimeterMk2Record);
    ASSERT_EQ(records.size(), 1u);
    const VQF::AltimeterDataRecordMk2 r = recordOf(records[0]);
    // Exact comparison works because the decoded text and the literal round to the same double.
    EXPECT_EQ(r.reading.altitudeM, 12.345);
    EXPECT_EQ(r.reading.rangeM, 12.3);
    EXPECT_EQ(r.reading.valid, 1);
    EXPECT_EQ(r.reading.timeOfDayMs, 43200123u);
    EXPECT_STREQ(r.reading.sourceName, "Keel");
    EXPECT_EQ(r.inclinationDeg, 3.25);
    EXPECT_EQ(r.startMm, 500u);
    EXPECT_EQ(r.endMm, 20500u);
    // Fatal on a mismatch, since comparing the bins makes sense only when all six are there.
    ASSERT_EQ(r.scanLength, 6u);
    const uint8_t expected[] = {0x00, 0x10, 0x7F, 0x80, 0xFF, 0xA5};
    EXPECT_EQ(std::memcmp(r.scan, expected, sizeof expected), 0);

    // The next reading without a scan frame carries none, over the configured window.
    collector.clear();
    // The scan was used up by the first reading, so the end falls back to the configuration sent
    // above, whose default is 100000 mm. The validity flag 0 is passed on in the record; the
    // reading is not suppressed.
    feed(processor.handle(), framed("HVALT,9.000,9.000,0,1"), 1);
    records = ofType(collector.seen(), Processor::DecodedAltimeterMk2Record);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(recordOf(records[0]).scanLength, 0u);
    EXPECT_EQ(recordOf(records[0]).endMm, 100000u);
    EXPECT_EQ(recordOf(records[0]).reading.valid, 0);

    // A reading that names its window carries it.
    collector.clear();
    // The two extra fields are the start and end of the window, and they take precedence over the
    // configured 100000 mm.
    feed(processor.handle(), framed("HVALT,9.000,9.000,1,1,2000,42000"), 1);
    records = ofType(collector.seen(), Processor::DecodedAltimeterMk2Record);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(recordOf(records[0]).startMm, 2000u);
    EXPECT_EQ(recordOf(records[0]).endMm, 42000u);
}

TEST_F(Mk2Processor, Base64ScansDecodeLikeHexOnes)
{
    // "AAECAwQ=" is 00 01 02 03 04.
    feed(processor.handle(), framed("HVSCN,0,1000,5,B,AAECAwQ=") + framed("HVALT,1.0,1.0,1,0"), 1);
    const auto records = ofType(collector.seen(), Processor::DecodedAltimeterMk2Record);
    ASSERT_EQ(records.size(), 1u);
    const auto r = recordOf(records[0]);
    ASSERT_EQ(r.scanLength, 5u);
    for (uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(r.scan[i], i);
}

// Every bad line goes through the same processor, so each one also shows that the line before it
// did not leave the framing stuck.
TEST_F(Mk2Processor, BadFramesAreDroppedAndTheNextGoodLineIsTaken)
{
    std::string corrupt = framed("HVALT,5.0,5.0,1,0");
    // Changes the body after framing: "$HVALT" becomes "$HVXLT" while the checksum still belongs
    // to the old text.
    corrupt[3] = 'X';
    // The 2050 digits match the 1025 announced bins, so the mismatch check cannot be what refuses
    // this frame.
    const std::string tooManyBins = framed("HVSCN,0,1000,1025,A," + std::string(2050, '1'));
    // The largest 32-bit count: adding 1 to it in 32 bits would give 0, so size arithmetic on an
    // unchecked count could wrap.
    const std::string hugeCount = framed("HVSCN,0,1000,4294967295,A,00");
    // Four bins need 8 hex digits and only 4 are given. Read as base64, the same text would give 3
    // bytes, so it fits neither form.
    const std::string shortData = framed("HVSCN,0,1000,4,A,0011");
    // One bin with its two digits is well formed, which leaves the window running from 2000 back
    // to 1000 as the only fault in the line.
    const std::string backwards = framed("HVSCN,2000,1000,1,A,00");
    const std::string cases[] = {
        corrupt,
        tooManyBins,
        hugeCount,
        shortData,
        backwards,
        framed("HVSCN,0,1000,2,B,A$A="),
        framed("HVALT,five,5.0,1,0"),
        framed("HVALT,5.0,5.0,2,0"),
        framed("HVALT,5.0,5.0,1"),
        framed("HVALT,5.0,5.0,1,0,9000,8000"),   // a window that ends before it starts
        framed("HVALT,5.0,5.0,1,0,9000"),
        framed("HVINC,"),
        framed("HVXYZ,1"),
        framed("HVCFG,end=-5"),
        framed("HVCFG,name=" + std::string(100, 'n')),   // far beyond any name a unit keeps
        "$HVALT,5.0,5.0,1,0\r\n",                  // no checksum
        "$" + std::string(5000, 'A') + "\r\n",      // overlong
    };
    for (const std::string& line : cases) {
        // Shortened to 60 characters so that the lines of thousands of characters do not flood a
        // failure message.
        SCOPED_TRACE(line.substr(0, 60));
        collector.clear();
        feed(processor.handle(), line, 1);
        // Only readings and configuration reports are ruled out; other item types are not looked
        // at here.
        EXPECT_TRUE(ofType(collector.seen(), Processor::DecodedAltimeterMk2Record).empty());
        EXPECT_TRUE(ofType(collector.seen(), Processor::DecodedAltimeterConfig).empty());
    }
    // A refused scan frame is not attached to the reading after it.
    collector.clear();
    // Both lines arrive in one feed. The reading must come through with no bins, which shows that
    // the refused scan left nothing behind, and that the overlong line sent last in the loop did
    // not swallow what follows.
    feed(processor.handle(), shortData + framed("HVALT,4.5,4.5,1,0"), 1);
    const auto records = ofType(collector.seen(), Processor::DecodedAltimeterMk2Record);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(recordOf(records[0]).reading.altitudeM, 4.5);
    EXPECT_EQ(recordOf(records[0]).scanLength, 0u);
}

// Commas separate the fields of a report, so a comma inside a value travels as %2C and a space as
// %20: "Bow%2C%20port" decodes to "Bow, port". A report names only some keys, yet the item
// delivered is a complete configuration.
TEST_F(Mk2Processor, PlainLinesPassAsTextAndReportsAsTheWholeConfiguration)
{
    feed(processor.handle(), "ALIVE\r\n" + framed("HVCFG,end=42000,peak=1,fw0=8,name=Bow%2C%20port,c1.thr=-7"), 1);
    const auto texts = ofType(collector.seen(), Processor::DecodedText);
    ASSERT_EQ(texts.size(), 1u);
    // Reading the bytes as a C string relies on the text item including its closing NUL.
    EXPECT_STREQ(reinterpret_cast<const char*>(texts[0].data.data()), "ALIVE");
    const auto reports = ofType(collector.seen(), Processor::DecodedAltimeterConfig);
    ASSERT_EQ(reports.size(), 1u);
    // Must be fatal, because the copy below reads the full size of the struct from this item.
    ASSERT_EQ(reports[0].data.size(), sizeof(Processor::AltimeterConfig));
    Processor::AltimeterConfig reported;
    std::memcpy(&reported, reports[0].data.data(), sizeof reported);
    EXPECT_EQ(reported.mk2.endRange, 42000u);
    EXPECT_TRUE(reported.mk2.peakDetect);
    EXPECT_EQ(reported.mk2.firmwareVersion[0], 8u);
    EXPECT_STREQ(reported.name, "Bow, port");
    EXPECT_EQ(reported.mk2.channel[1].threshold, -7);
    EXPECT_EQ(reported.mk2.binCount, 400u) << "keys left out keep their values";
}

// Encodes a configuration and decodes it into a fresh one. The chosen values differ from the
// defaults (mode 0, speed 1475, baud 6), so a key that was lost on the way cannot pass unnoticed.
TEST(AltimeterDialect, AConfigurationSurvivesItsLineForm)
{
    Processor::AltimeterConfig config;
    config.mode = 1;
    config.manualVos = 1500.25;
    // Contains the characters that the line format gives a meaning to, so each has to be escaped
    // and restored.
    std::strcpy(config.name, "a=b,c*d$e%f g");
    config.mk2.uartBaud = 3;
    config.mk2.channel[0].rssiGainB = -123456;
    config.mk2.channel[1].autoTvg = true;
    // Larger than 2147483647, so decoding it through a signed 32-bit number would fail or change
    // it.
    config.mk2.secondVersion[1] = 4000000000u;
    std::strcpy(config.mk2.serialNumber, "SN-77");
    const std::string line = echowright::altimeter::encodeConfiguration(config);
    // The encoded form is the body of a line only. A raw "$", "*" or line end in it would break
    // the framing added later, and the name above contains the first two.
    EXPECT_EQ(line.find_first_of("$*\r\n"), std::string::npos);
    Processor::AltimeterConfig back;
    ASSERT_TRUE(echowright::altimeter::decodeConfiguration(echowright::altimeter::splitFields(line), back));
    EXPECT_EQ(back.mode, 1u);
    EXPECT_EQ(back.manualVos, 1500.25);
    EXPECT_STREQ(back.name, config.name);
    EXPECT_EQ(back.mk2.uartBaud, 3u);
    EXPECT_EQ(back.mk2.channel[0].rssiGainB, -123456);
    EXPECT_TRUE(back.mk2.channel[1].autoTvg);
    EXPECT_EQ(back.mk2.secondVersion[1], 4000000000u);
    EXPECT_STREQ(back.mk2.serialNumber, "SN-77");
}

// A reported text longer than its 23 bytes is kept cut to whole characters,
// and said to be cut; the rest of the report is taken.
TEST(AltimeterDialect, ALongTextIsCutToWholeCharactersAndTheReportIsTaken)
{
    struct Case {
        const char* reported;   // as on the line
        const char* kept;
        bool cut;
    };
    // The limit counts decoded bytes, not characters on the line. A to W is exactly 23 bytes and
    // fits. A to V is 22, and the two bytes of the last letter would make 24, so the whole letter
    // goes and 22 bytes remain.
    const Case cases[] = {
        {"Altimeter%20MKII", "Altimeter MKII", false},
        {"ABCDEFGHIJKLMNOPQRSTUVW", "ABCDEFGHIJKLMNOPQRSTUVW", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVW", true},
        // "é" is two bytes; the 23rd byte would split it.
        {"ABCDEFGHIJKLMNOPQRSTUV%C3%A9", "ABCDEFGHIJKLMNOPQRSTUV", true},
    };
    for (const Case& c : cases) {
        Processor::AltimeterConfig back;
        // Starts out as the opposite of the expected answer, so the decoder has to write the flag
        // in both cases.
        bool cut = !c.cut;
        // The end key follows the long text, so its value shows that decoding went on after the
        // cut.
        const std::string line = std::string("info=") + c.reported + ",end=4321";
        ASSERT_TRUE(echowright::altimeter::decodeConfiguration(echowright::altimeter::splitFields(line), back, &cut))
            << c.reported;
        EXPECT_STREQ(back.mk2.infoText, c.kept) << c.reported;
        EXPECT_EQ(cut, c.cut) << c.reported;
        EXPECT_EQ(back.mk2.endRange, 4321u) << "the rest of the report is taken";
    }
}

// Checks that each command produces exactly one line and that the number in a command's data
// reaches that line.
TEST(AltimeterCommands, EachCommandWritesItsLine)
{
    Collector collector;
    ScopedProcessor processor(kMk2, collector.callback());
    const uint32_t mm = 50000;
    const uint8_t peak = 1;
    Processor::AltimeterConfig config;
    config.mk2.endRange = 30000;
    // The expected configuration line comes from the library's own encoder, so that case proves
    // only that the command sends it; its content is checked separately after the loop.
    struct Case {
        uint8_t kind;
        uint16_t size;
        const void* data;
        std::string line;
    } cases[] = {
        {6, 0, nullptr, framed("HVCMD,REBOOT")},   {16, 0, nullptr, framed("HVCMD,ONLINE")},
        {17, 0, nullptr, framed("HVCMD,OFFLINE")}, {19, 0, nullptr, framed("HVCMD,QUERY")},
        {56, 0, nullptr, framed("HVCMD,RESTORE")}, {58, 0, nullptr, framed("HVCMD,RESET")},
        {60, 4, &mm, framed("HVRNG,50000")},       {61, 1, &peak, framed("HVPKD,1")},
        {5, sizeof config, &config, echowright::altimeter::configurationLine(config)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        collector.clear();
        ASSERT_EQ(command(processor.handle(), c.kind, c.size, c.data), echowright::Ok);
        const auto writes = ofType(collector.seen(), Processor::DecodedRawWrite);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writtenText(writes[0]), c.line);
    }
    // The commas on both sides make the match cover the whole key and value, so 300000 would not
    // be accepted for 30000.
    EXPECT_NE(echowright::altimeter::configurationLine(config).find(",end=30000,"), std::string::npos);
    // A reading without a scan frame carries the window last sent.
    collector.clear();
    // The last command of the loop sent a configuration with an end of 30000, so finding 50000 in
    // the next reading shows that the most recent command decides the window.
    ASSERT_EQ(command(processor.handle(), 60, 4, &mm), echowright::Ok);
    feed(processor.handle(), framed("HVALT,2.0,2.0,1,0"), 1);
    const auto readings = ofType(collector.seen(), Processor::DecodedAltimeterMk2Record);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(recordOf(readings[0]).endMm, 50000u);
    // Wrong sizes or missing data are refused and write nothing.
    collector.clear();
    // Three ways to be refused: 2 bytes where 4 are needed, the right size with no data, and a
    // configuration one byte short of 480. The final check wants no item of any type.
    EXPECT_EQ(command(processor.handle(), 60, 2, &mm), echowright::ErrBadArgument);
    EXPECT_EQ(command(processor.handle(), 61, 1, nullptr), echowright::ErrBadArgument);
    EXPECT_EQ(command(processor.handle(), 5, 479, &config), echowright::ErrBadArgument);
    EXPECT_TRUE(collector.seen().empty());
}

// Uses the other processor type with the same two commands and expects the same lines as the
// second generation writes.
TEST(AltimeterCommands, TheFirstGenerationTakesEndRangeAndDetectionToo)
{
    Collector collector;
    ScopedProcessor processor(echowright::AltimeterProcessorType, collector.callback());
    const uint32_t mm = 12345;
    // Zero is a real setting here and must be written as "HVPKD,0", not treated as a missing
    // value.
    const uint8_t first = 0;
    ASSERT_EQ(command(processor.handle(), 60, 4, &mm), echowright::Ok);
    ASSERT_EQ(command(processor.handle(), 61, 1, &first), echowright::Ok);
    const auto writes = ofType(collector.seen(), Processor::DecodedRawWrite);
    // The collector is not cleared first, so the count also shows that creating the processor
    // writes nothing.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writtenText(writes[0]), framed("HVRNG,12345"));
    EXPECT_EQ(writtenText(writes[1]), framed("HVPKD,0"));
}

// Command 7's data: the image file's name, then the firmware type.
std::vector<uint8_t> firmwareRequest(const std::string& path, uint8_t type)
{
    // There is no NUL or length between the two parts: the last byte is the type and everything
    // before it is the path, so the size given with the command is what marks where the path ends.
    std::vector<uint8_t> data(path.begin(), path.end());
    data.push_back(type);
    return data;
}

echowright::FirmwareStatusItem statusOf(const Seen& seen)
{
    // Zeroed first, so that a short item leaves zeros in the rest of the struct.
    echowright::FirmwareStatusItem item{};
    EXPECT_EQ(seen.data.size(), sizeof item);
    std::memcpy(&item, seen.data.data(), std::min(sizeof item, seen.data.size()));
    return item;
}

// An image file of `size` bytes in the test's folder; its 16-bit byte sum in `sum`.
std::string writeImage(const std::string& name, size_t size, std::vector<uint8_t>& image, uint16_t& sum)
{
    image.resize(size);
    sum = 0;
    for (size_t i = 0; i < image.size(); ++i) {
        // Gives 3, 10, 17 and so on, reduced to a byte: index 36 gives 255 and index 37 gives 262,
        // stored as 6. All 256 byte values occur, so values that text handling might alter are
        // covered.
        image[i] = static_cast<uint8_t>(i * 7 + 3);
        // Wraps at 65536. The 600-byte image adds up to 75444, which is kept as 9908 and appears
        // on the start line as 26B4.
        sum = static_cast<uint16_t>(sum + image[i]);
    }
    const std::string path = ::testing::TempDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // processor opens it. Binary mode keeps bytes equal to a line feed unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(size));
    return path;
}

// The unit's request names the offset of the first byte it still needs, so it also confirms the
// bytes before that.
std::string requestLine(size_t offset) { return framed("HVFWA," + std::to_string(offset)); }

// Plays the unit's side of a whole transfer. The processor never sends ahead: each request gets
// one line, and the request at the image's full length gets the end line.
TEST(AltimeterFirmware, EachImageLineGoesWhenTheUnitAsksForItThenTheEndLine)
{
    Collector collector;
    ScopedProcessor processor(kMk2, collector.callback());
    std::vector<uint8_t> image;
    uint16_t sum = 0;
    const std::string path = writeImage("altimeter_image.bin", 600, image, sum);
    const std::vector<uint8_t> request = firmwareRequest(path, 4);
    ASSERT_EQ(command(processor.handle(), 7, static_cast<uint16_t>(request.size()), request.data()), echowright::Ok);

    auto writes = ofType(collector.seen(), Processor::DecodedRawWrite);
    ASSERT_EQ(writes.size(), 1u) << "only the start line before the unit asks";
    char start[32];
    // The sum is padded to four hex digits, so a small one still fills its field.
    std::snprintf(start, sizeof start, "HVFWU,4,600,%04X", sum);
    EXPECT_EQ(writtenText(writes[0]), framed(start));
    std::vector<uint8_t> taken;
    // The bytes collected so far serve as the next offset, giving requests for 0, 256 and 512.
    for (size_t k = 0; k < 3; ++k) {   // 256 + 256 + 88 bytes
        collector.clear();
        feed(processor.handle(), requestLine(taken.size()), 1);
        writes = ofType(collector.seen(), Processor::DecodedRawWrite);
        ASSERT_EQ(writes.size(), 1u) << "one line per request";
        const std::string line = writtenText(writes[0]);
        const std::string prefix = "$HVFWD," + std::to_string(taken.size()) + ",";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // Removes the "$" and the five closing characters, frames the body again and expects the
        // identical line.
        ASSERT_EQ(line, framed(line.substr(1, line.size() - 6)));   // its checksum is right
        const std::string hex = line.substr(prefix.size(), line.size() - prefix.size() - 5);
        // 512 digits are 256 bytes, the most that one line carries.
        EXPECT_LE(hex.size(), 512u);
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            taken.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    // Compares the whole image at once, so a gap, an overlap or a missing tail in the three pieces
    // would show.
    EXPECT_EQ(taken, image);
    collector.clear();
    feed(processor.handle(), requestLine(600), 1);
    writes = ofType(collector.seen(), Processor::DecodedRawWrite);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writtenText(writes[0]), framed("HVCMD,FWEND"));
    // Sending the end line is not reported as success; status items come from the unit's own
    // progress lines.
    EXPECT_TRUE(ofType(collector.seen(), Processor::DecodedFirmwareStatus).empty());

    collector.clear();
    // Repeating the last request must not bring a second end line.
    feed(processor.handle(), requestLine(600), 1);
    EXPECT_TRUE(ofType(collector.seen(), Processor::DecodedRawWrite).empty()) << "the transfer is over";
    // Cancelling is accepted without data although the size says 8, and also when no transfer is
    // running; the line goes to the unit either way.
    ASSERT_EQ(command(processor.handle(), 8, 8, nullptr), echowright::Ok);
    const auto cancel = ofType(collector.seen(), Processor::DecodedRawWrite);
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_EQ(writtenText(cancel[0]), framed("HVCMD,FWCANCEL"));
    std::remove(path.c_str());
}

TEST(AltimeterFirmware, ARequestOutOfTurnOrAfterTheTransferStoppedSendsNothing)
{
    // One image file serves all cases, and each case ends with the same request for offset 256, so
    // only what happened before it decides whether a line goes out.
    std::vector<uint8_t> image;
    uint16_t sum = 0;
    const std::string path = writeImage("altimeter_turns.bin", 600, image, sum);
    const std::vector<uint8_t> request = firmwareRequest(path, 4);
    // After offset 0 has been answered, 256 is the next in turn. A request for 512 or an
    // unreadable one is ignored without moving that position, so 256 is still answered. A cancel,
    // or a progress line with state 2 or 3, ends the transfer.
    struct Case {
        const char* name;
        bool start;                       // command 7 first
        std::vector<std::string> before;  // lines from the unit before the request for offset 256
        bool cancel;                      // command 8 before that request
        bool answered;                    // the line at 256 goes out
    } cases[] = {
        {"no transfer", false, {requestLine(0)}, false, false},
        {"skipping ahead is dropped", true, {requestLine(0), requestLine(512)}, false, true},
        {"cancelled", true, {requestLine(0)}, true, false},
        {"unit failed", true, {requestLine(0), framed("HVFWP,42,3,Bad image data")}, false, false},
        {"unit done", true, {requestLine(0), framed("HVFWP,100,2,Programmed")}, false, false},
        {"malformed request", true, {requestLine(0), framed("HVFWA,x")}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collector collector;
        // A new processor for each case, as a transfer left open would otherwise answer for the
        // next one.
        ScopedProcessor processor(kMk2, collector.callback());
        if (c.start) {
            ASSERT_EQ(command(processor.handle(), 7, static_cast<uint16_t>(request.size()), request.data()),
                      echowright::Ok);
        }
        for (const std::string& line : c.before)
            feed(processor.handle(), line, 1);
        if (c.cancel) {
            ASSERT_EQ(command(processor.handle(), 8, 8, nullptr), echowright::Ok);
        }
        // Removes the start line, the first image line and any cancel line, so what remains is the
        // reply to the request below.
        collector.clear();
        feed(processor.handle(), requestLine(256), 1);
        const auto writes = ofType(collector.seen(), Processor::DecodedRawWrite);
        ASSERT_EQ(writes.size(), c.answered ? 1u : 0u);
        if (c.answered) {
            EXPECT_EQ(writtenText(writes[0]).rfind("$HVFWD,256,", 0), 0u) << writtenText(writes[0]);
        }
    }
    std::remove(path.c_str());
}

// A failed start is reported twice: the command returns an error, and a status item with state 3
// carries a text for the user.
TEST(AltimeterFirmware, AnImageThatCannotBeSentIsReportedFailedAndWritesNothing)
{
    Collector collector;
    ScopedProcessor processor(kMk2, collector.callback());
    const std::string empty = ::testing::TempDir() + "/altimeter_empty.bin";
    // Opening and closing the stream creates a file of zero bytes, which can be opened but has
    // nothing to send.
    std::ofstream(empty, std::ios::binary).close();
    // Built by joining a single NUL character so that it stays inside the string. Passed on as a C
    // string, the path would end at "/tmp/a" and name a different file.
    const std::string withNul = std::string("/tmp/a") + '\0' + "b";
    for (const std::string& path : {::testing::TempDir() + "/no_such_image.bin", empty, withNul}) {
        SCOPED_TRACE(path);
        collector.clear();
        const std::vector<uint8_t> request = firmwareRequest(path, 4);
        EXPECT_EQ(command(processor.handle(), 7, static_cast<uint16_t>(request.size()), request.data()),
                  echowright::ErrBadArgument);
        EXPECT_TRUE(ofType(collector.seen(), Processor::DecodedRawWrite).empty());
        const auto statuses = ofType(collector.seen(), Processor::DecodedFirmwareStatus);
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statusOf(statuses[0]).state, 3);
        EXPECT_STREQ(statusOf(statuses[0]).text, "File not readable");
    }
    collector.clear();
    // One byte is the type alone, which leaves an empty path; the command is refused before
    // anything is written.
    const uint8_t typeOnly = 4;
    EXPECT_EQ(command(processor.handle(), 7, 1, &typeOnly), echowright::ErrBadArgument);
    EXPECT_TRUE(ofType(collector.seen(), Processor::DecodedRawWrite).empty());
    std::remove(empty.c_str());
}

// Each row changes one aspect of the line. A percentage above 100, a missing or extra field and a
// state that is not a number are dropped, while an empty text and a negative state are passed on.
// A text of 23 bytes fits with its NUL; one of 24 drops the line, unlike the texts of a
// configuration report, which are cut.
TEST(AltimeterFirmware, ProgressLinesBecomeStatusItemsAndMalformedOnesAreDropped)
{
    struct Case {
        std::string body;
        bool taken;
        uint32_t percent;
        int32_t state;
        std::string text;
    } cases[] = {
        {"HVFWP,42,1,Programming", true, 42, 1, "Programming"},
        {"HVFWP,100,2,Programmed", true, 100, 2, "Programmed"},
        {"HVFWP,7,3,", true, 7, 3, ""},
        {"HVFWP,0,-1,Odd", true, 0, -1, "Odd"},
        {"HVFWP,101,1,Programming", false, 0, 0, ""},
        {"HVFWP,5,1", false, 0, 0, ""},
        {"HVFWP,5,1,a,b", false, 0, 0, ""},
        {"HVFWP,5,x,Programming", false, 0, 0, ""},
        {"HVFWP,5,1," + std::string(24, 'T'), false, 0, 0, ""},
        {"HVFWP,5,1," + std::string(23, 'T'), true, 5, 1, std::string(23, 'T')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Collector collector;
        ScopedProcessor processor(kMk2, collector.callback());
        feed(processor.handle(), framed(c.body), 1);
        const auto statuses = ofType(collector.seen(), Processor::DecodedFirmwareStatus);
        ASSERT_EQ(statuses.size(), c.taken ? 1u : 0u);
        // A dropped line leaves no item, so there is nothing at index 0 to read.
        if (!c.taken)
            continue;
        const echowright::FirmwareStatusItem item = statusOf(statuses[0]);
        EXPECT_EQ(item.percent, c.percent);
        EXPECT_EQ(item.state, c.state);
        // Converting to a string stops at the NUL, so the bytes after the text do not take part in
        // the comparison.
        EXPECT_EQ(std::string(item.text), c.text);
    }
}

} // namespace
