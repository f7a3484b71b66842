// NMEA sentences through the processor: each family's record or item, and every kind
// of malformed input refused without stopping the stream.

#include "NmeaTestLines.h"

#include "core/NmeaFields.h"
#include "core/NavigationProcessor.h"
#include "core/NmeaProcessor.h"
#include "core/NmeaRecords.h"

#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace echowright;
using echowrighttest::badChecksum;
using echowrighttest::bytesOf;
using echowrighttest::sentence;

// Sends NMEA text through an NmeaProcessor and checks the type, size and contents of the items,
// then the date and number helpers beneath it and the NavigationProcessor that stores its records.
// Each item's bytes are copied into a zeroed struct of the expected type, so a short item fails
// the size check and leaves zeros at the end. The processor keeps unfinished lines, the last date
// and its counts between calls. Tests therefore either rely on the order of their sentences or
// take a new processor for each case.
template <typename T>
T itemAs(const DecodedItem& item)
{
    EXPECT_EQ(item.bytes.size(), sizeof(T));
    T out{};
    std::memcpy(&out, item.bytes.data(), std::min(sizeof(T), item.bytes.size()));
    return out;
}

// Returns only the items this text produced, while the processor's state carries over to the next
// call. The kind is passed through and shows up again in the prefix of items that have one.
std::vector<DecodedItem> decode(NmeaProcessor& processor, const std::string& text, uint32_t kind = 0)
{
    std::vector<DecodedItem> items;
    const auto bytes = bytesOf(text);
    processor.process(bytes.data(), bytes.size(), kind, items);
    return items;
}

struct FamilyCase {
    const char* body;
    Processor::EProcessorDecodedType type;
    // The item's whole size in bytes, written as a number so that a change in a record's layout
    // fails here.
    size_t size;
};

TEST(NmeaFamilies, EachKnownSentenceGivesItsRecordOrItem)
{
    const FamilyCase cases[] = {
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", Processor::DecodedGpsRecord, 336},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", Processor::DecodedGpsRecord, 336},
        {"GNGLL,4916.45,N,12311.12,W,225444,A", Processor::DecodedGpsRecord, 336},
        {"HEHDT,271.5,T", Processor::DecodedHeadingRecord, 112},
        {"HCHDG,98.3,0.0,E,12.6,W", Processor::DecodedHeadingRecord, 112},
        {"HCHDM,98.3,M", Processor::DecodedHeadingRecord, 112},
        {"INTHS,45.0,A", Processor::DecodedHeadingRecord, 112},
        {"SDDBT,12.3,f,3.7,M,2.0,F", Processor::DecodedAltimeterRecord, 72},
        {"SDDPT,3.7,-0.5,100", Processor::DecodedAltimeterRecord, 72},
        {"YXMTW,11.5,C", Processor::DecodedEnvironment, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        NmeaProcessor processor;
        // The address and the kind 6 below are recognisable values, looked for again in the item's
        // prefix.
        processor.setAddress(42);
        const auto items = decode(processor, sentence(c.body), 6);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].type, c.type);
        // Also guards the reads below, which take the prefix and byte 7 straight from the item.
        ASSERT_EQ(items[0].bytes.size(), c.size);
        if (c.type != Processor::DecodedEnvironment)
            continue;
        // Items other than the sensor data records carry the prefix.
        ItemPrefix prefix;
        std::memcpy(&prefix, items[0].bytes.data(), sizeof(prefix));
        EXPECT_EQ(prefix.size, c.size);
        EXPECT_EQ(prefix.decodedType, c.type);
        EXPECT_EQ(prefix.stringKind, 6);
        // Read from the raw bytes, not the struct, to pin the position of the node number itself.
        EXPECT_EQ(items[0].bytes[7], 42) << "node at byte 7";
        // The talker is the first two letters of the address, YX for YXMTW. Giving the length 2
        // means no terminator is needed.
        EXPECT_EQ(std::string(prefix.talker, 2), std::string(c.body, 2));
    }
}

TEST(NmeaFamilies, FixesBecomeGpsRecordsWithSignedDegreesAndTheirFlags)
{
    using Gps = VQF::GpsDataRecord;
    // Shared on purpose: the first fix is checked before a date is known, and later ones after the
    // RMC has supplied it.
    NmeaProcessor processor;
    const auto gga = itemAs<Gps>(
        decode(processor, sentence("GPGGA,123519.50,4807.038,S,01131.000,W,2,08,0.9,545.4,M,46.9,M,,")).at(0));
    // The field is degrees and minutes run together: 4807.038 is 48 degrees and 7.038 minutes,
    // about 48.1173, and S makes it negative. Longitude works alike, with W negative.
    EXPECT_NEAR(gga.latitudeDeg, -(48 + 7.038 / 60), 1e-9);
    EXPECT_NEAR(gga.longitudeDeg, -(11 + 31.0 / 60), 1e-9);
    EXPECT_DOUBLE_EQ(gga.heightM, 545.4);
    EXPECT_EQ(gga.satellitesUsed, 8);
    EXPECT_EQ(gga.flags, Gps::PositionValid) << "no date yet: no time";
    EXPECT_EQ(gga.gridLetter, 'E');

    const auto rmc = itemAs<Gps>(
        decode(processor, sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")).at(0));
    // RMC is the sentence here with a date, 230394, so its time is complete and the time flag is
    // set.
    EXPECT_EQ(rmc.flags, Gps::PositionValid | Gps::SpeedValid | Gps::CourseValid | Gps::TimeValid);
    EXPECT_DOUBLE_EQ(rmc.speedKnots, 22.4);
    EXPECT_DOUBLE_EQ(rmc.courseDeg, 84.4);
    EXPECT_EQ(rmc.fixTime, 764426119) << "1994-03-23 12:35:19 UTC";

    // The date of the RMC dates the fixes after it.
    const auto later = itemAs<Gps>(
        decode(processor, sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")).at(0));
    EXPECT_EQ(later.flags, Gps::PositionValid | Gps::TimeValid);
    // One second after the RMC's time. The GGA has only 123520, so the day must come from the RMC
    // before it.
    EXPECT_EQ(later.fixTime, 764426120);

    // A GPS without a fix sends empty fields, and a void fix is no position.
    const auto empty = itemAs<Gps>(decode(processor, sentence("GPGGA,,,,,,0,00,,,M,,M,,")).at(0));
    // Empty fields are accepted and not refused: a record still comes out. Its time flag is off
    // although the date is known, because the time field is empty.
    EXPECT_EQ(empty.flags, 0u);
    const auto voidFix =
        itemAs<Gps>(decode(processor, sentence("GPGLL,4916.45,N,12311.12,W,,V")).at(0));
    EXPECT_EQ(voidFix.flags & Gps::PositionValid, 0u);
    // The coordinates of a void fix are not passed on: the field stays zero although the sentence
    // holds 4916.45.
    EXPECT_EQ(voidFix.latitudeDeg, 0.0);
}

TEST(NmeaFamilies, HeadingsDepthsTemperatureAndTextValues)
{
    using Compass = VQF::CompassDataRecord;
    NmeaProcessor processor;
    // Magnetic 98.3, deviation 1.5 east, variation 12.6 west: 87.2 true.
    const auto hdg = itemAs<Compass>(decode(processor, sentence("HCHDG,98.3,1.5,E,12.6,W")).at(0));
    // Deviation and variation are added when east and subtracted when west: 98.3 + 1.5 - 12.6.
    EXPECT_NEAR(hdg.heading, 87.2, 1e-9);
    EXPECT_EQ(hdg.statusFlags, Compass::HeadingValid);
    const auto hdt = itemAs<Compass>(decode(processor, sentence("HEHDT,359.5,T")).at(0));
    EXPECT_DOUBLE_EQ(hdt.heading, 359.5);

    // Feet only: converted to metres.
    const auto dbt = itemAs<VQF::AltimeterDataRecord>(decode(processor, sentence("SDDBT,10.0,f,,M,,F")).at(0));
    // 10 feet times 0.3048. The metres field is empty, so the value has to come from the feet.
    EXPECT_NEAR(dbt.altitudeM, 3.048, 1e-9);
    EXPECT_EQ(dbt.valid, 1);
    const auto dpt = itemAs<VQF::AltimeterDataRecord>(decode(processor, sentence("SDDPT,3.7,-0.5,")).at(0));
    // Both values are the depth as sent. The offset of -0.5 changes neither of them.
    EXPECT_DOUBLE_EQ(dpt.altitudeM, 3.7);
    EXPECT_DOUBLE_EQ(dpt.rangeM, 3.7);

    const auto mtw = itemAs<EnvironmentItem>(decode(processor, sentence("YXMTW,-1.25,C")).at(0));
    EXPECT_DOUBLE_EQ(mtw.waterTemperatureC, -1.25);

    const auto text = decode(processor, sentence("GPTXT,01,01,02,ANTENNA OK"));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].type, Processor::DecodedText);
    // The text starts at the item's first byte and the last byte is zero, so it can be read as a C
    // string. The three numbers before it in the sentence are not part of it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text[0].bytes.data())), "ANTENNA OK");
    EXPECT_EQ(text[0].bytes.back(), 0);
}

TEST(NmeaFamilies, DatesCountFromTheEpochAcrossLeapYears)
{
    // Dates are passed as one decimal number, year, month and day, and the result is in seconds
    // from the start of 1970.
    EXPECT_EQ(secondsAtDate(19700101), 0);
    EXPECT_EQ(secondsAtDate(20000229), 951782400);
    // Exactly 86400 more than the line above, so 29 February 2000 counts as a day although the
    // year is divisible by 100.
    EXPECT_EQ(secondsAtDate(20000301), 951868800);
    // Days before 1970 come out negative and do not wrap.
    EXPECT_EQ(secondsAtDate(19691231), -86400);
}

TEST(NmeaRefusal, MalformedLinesAreRefusedAndTheStreamGoesOn)
{
    // Follows each bad line in the same chunk. Its arrival shows that the processor found the next
    // start again.
    const std::string good = sentence("HEHDT,90.0,T");
    const std::string refused[] = {
        badChecksum("HEHDT,271.5,T"),
        "$HEHDT,271.5,T\r\n",                                     // no checksum
        "$HEHDT,271.5,T*G1\r\n",                                  // checksum not hex
        sentence("HEHDT," + std::string(65, '1') + ",T"),         // overlong field
        sentence("GPXYZ,1,2,3"),                                  // unknown sentence
        sentence("HEHDT,27x.5,T"),                                // not a number
        sentence("HEHDT,400.0,T"),                                // heading out of range
        sentence("GPGGA,123519,4867.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),   // 67 minutes
        sentence("GPGGA,123519,4807.038,Q,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),   // no hemisphere
        sentence("GPGGA,123519,4807.038,N,,,1,08,0.9,545.4,M,46.9,M,,"),             // half a position
        sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,320394,003.1,W"), // day 32
        sentence("INTHS,45.0,V"),                                 // heading marked not valid
        sentence("YXMTW,11.5,F"),
        sentence("G,1"),                                          // address too short
        "$" + std::string(200, 'A') + "\r\n",                     // overlong line
        "$HEHDT,9",                                               // cut short by the next start
    };
    for (const auto& line : refused) {
        // Shortened because one of the lines is over 200 characters long.
        SCOPED_TRACE(line.substr(0, 60));
        NmeaProcessor processor;
        const auto items = decode(processor, line + good);
        ASSERT_EQ(items.size(), 1u) << "only the good sentence after it";
        EXPECT_DOUBLE_EQ(itemAs<VQF::CompassDataRecord>(items[0]).heading, 90.0);
        // Each bad line counts once, the overlong ones too: what remains of such a line is not
        // counted again.
        EXPECT_EQ(processor.counts().refused, 1u);
        EXPECT_EQ(processor.counts().items, 1u);
    }
}

TEST(NmeaStream, SentencesSplitAcrossChunksAreJoined)
{
    NmeaProcessor processor;
    const std::string stream = sentence("HEHDT,10.0,T") + "noise" + sentence("SDDPT,3.7,0.0,");
    std::vector<DecodedItem> items;
    // One byte per call puts a chunk boundary at every possible place. The unfinished line has to
    // survive in the processor, and the item list grows across calls.
    for (char c : stream) {
        const uint8_t byte = static_cast<uint8_t>(c);
        processor.process(&byte, 1, 0, items);
    }
    // The word between the sentences has no start sign and yields no item.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, Processor::DecodedHeadingRecord);
    EXPECT_EQ(items[1].type, Processor::DecodedAltimeterRecord);
}

TEST(NmeaFields, StrictNumberReading)
{
    // An empty field reads successfully but counts as not present, which differs from a bad
    // number. A sign and a trailing point are allowed. Exponents, spaces and names such as nan are
    // not.
    struct Case {
        const char* text;
        bool ok;
        bool present;
        double value;
    } cases[] = {{"", true, false, 0},   {"12.5", true, true, 12.5}, {"-3", true, true, -3},
                 {"+7.", true, true, 7}, {"1e3", false, false, 0},   {"1.2.3", false, false, 0},
                 {"-", false, false, 0}, {" 1", false, false, 0},    {"nan", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared anew for each case, so a value from the previous text cannot stand in for one
        // that was not written.
        FieldValue out;
        EXPECT_EQ(readNumber(c.text, out), c.ok);
        EXPECT_EQ(out.present, c.present);
        EXPECT_DOUBLE_EQ(out.value, c.value);
    }
}

TEST(NavigationProcessor, KeepsTheLastCompassAndGpsRecordsAndTheBaud)
{
    NmeaProcessor nmea;
    // Uses records made by the NMEA processor as input, so the two classes are checked against
    // each other's layout. If no item came out, at(0) throws and the test fails there.
    const auto heading = decode(nmea, sentence("HEHDT,12.0,T")).at(0);
    const auto position = decode(nmea, sentence("GPGLL,4916.45,N,12311.12,W,225444,A")).at(0);

    NavigationProcessor navigation;
    std::vector<DecodedItem> out;
    navigation.process(heading.bytes.data(), heading.bytes.size(), HeadingItemKind, out);
    navigation.process(position.bytes.data(), position.bytes.size(), PositionItemKind, out);
    // One byte less than the record's size is enough for a refusal, counted below.
    navigation.process(heading.bytes.data(), heading.bytes.size() - 1, HeadingItemKind, out);   // short: refused
    // The processor keeps the records for its accessors and passes nothing on.
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(navigation.lastHeading());
    EXPECT_DOUBLE_EQ(navigation.lastHeading()->heading, 12.0);
    ASSERT_TRUE(navigation.lastPosition());
    // 12311.12 west is 123 degrees and 11.12 minutes, so about -123.1853.
    EXPECT_NEAR(navigation.lastPosition()->longitudeDeg, -(123 + 11.12 / 60), 1e-9);
    EXPECT_EQ(navigation.counts().refused, 1u);

    const uint32_t baud = 38400;
    // The block holds a pointer to the value, not the value, so the variable must stay alive for
    // the configure call. The size in its header is that of the block itself.
    const PointerConfig config{{sizeof(PointerConfig), ConfigBaud, 3}, &baud};
    EXPECT_EQ(navigation.configure(sizeof(config), &config, out), 0x20000000u);
    EXPECT_EQ(navigation.baud(), 38400u);
}

} // namespace
