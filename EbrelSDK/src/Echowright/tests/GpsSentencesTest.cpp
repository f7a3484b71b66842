// A GPS receiver's sentences through the NMEA processor: the satellite
// information each GPS record carries, and the configuration's choice of the
// sentence each part of a fix comes from.

#include "NmeaTestLines.h"

#include "Echowright/Echowright.h"
#include "Echowright/SensorConfigs.h"
#include "core/NmeaProcessor.h"

#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace echowright;
using echowrighttest::badChecksum;
using echowrighttest::bytesOf;
using echowrighttest::sentence;
using Gps = VQF::GpsDataRecord;

// Feeds lines of NMEA text to an NmeaProcessor and checks the GPS and compass records that come
// out as raw bytes. Text becomes bytes and goes in through process, and the resulting items are
// copied back into record structs for comparison. The processor remembers earlier sentences
// (satellites, fix type, date, a waiting heading), so where a test keeps one processor the order
// of its sentences is part of the test. Table tests build a new processor for each case instead. A
// configuration is applied before the sentences it is meant to govern.
std::vector<DecodedItem> decode(NmeaProcessor& processor, const std::string& text)
{
    std::vector<DecodedItem> items;
    const auto bytes = bytesOf(text);
    processor.process(bytes.data(), bytes.size(), 0, items);
    return items;
}

// Copies the item's bytes into a record, because a byte vector is not an object of that type. The
// copy is bounded by the smaller of the two sizes, so an item of the wrong length fails the
// expectation without the copy overrunning either side. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
Gps gpsOf(const DecodedItem& item)
{
    EXPECT_EQ(item.type, Processor::DecodedGpsRecord);
    EXPECT_EQ(item.bytes.size(), sizeof(Gps));
    Gps record;
    std::memcpy(&record, item.bytes.data(), std::min(sizeof record, item.bytes.size()));
    return record;
}

// The starting block for the selection tests: each part of a fix may come from whichever sentence
// offers it, and checksums are verified. A test then changes only the fields it is about.
Processor::GpsConfig autoConfig()
{
    Processor::GpsConfig config;
    // Has to come before the assignments, which it would otherwise wipe. It also leaves the name
    // an empty string.
    std::memset(&config, 0, sizeof config);
    config.posMsg = Processor::GpsPosAuto;
    config.cogSogMsg = Processor::GpsCogSogAuto;
    config.hdgMsg = Processor::GpsHdgAuto;
    config.satMsg = Processor::GpsSatAuto;
    config.timeMsg = Processor::GpsTimeAuto;
    config.ellipsoid = Processor::EllipsoidWgs84;
    config.verifyChecksum = true;
    return config;
}

// Passes the block with its size and returns the processor's status for the caller to check. Items
// put in the output list are discarded.
uint32_t configure(NmeaProcessor& processor, const Processor::GpsConfig& config)
{
    std::vector<DecodedItem> out;
    return processor.configure(sizeof config, &config, out);
}

// One group of three sentences for 11 satellites: after the count, the number and the total come
// sets of id, elevation, azimuth and signal strength, four here, four in the second and three in
// the third.
const std::string kGsv1 = sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
const std::string kGsv2 = sentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
const std::string kGsv3 = sentence("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00");

TEST(GpsSatellites, FixTypeDilutionAndTheSatellitesInViewTravelInEveryRecord)
{
    // One processor serves the whole test, since the later fix must show what the earlier GSA and
    // GSV sentences left behind.
    NmeaProcessor processor;
    const auto gsa = decode(processor, sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
    ASSERT_EQ(gsa.size(), 1u);
    const Gps status = gpsOf(gsa[0]);
    EXPECT_EQ(status.flags, 0u) << "no fix part";
    EXPECT_EQ(status.fixType, Gps::Fix3D);
    // Counts the filled slots among the sentence's twelve: 04, 05, 09, 12 and 24 make five. The
    // empty ones between them are passed over.
    EXPECT_EQ(status.satellitesUsed, 5);
    EXPECT_DOUBLE_EQ(status.hdop, 1.3);

    // A GSV group gives one record, after its last sentence.
    EXPECT_TRUE(decode(processor, kGsv1 + kGsv2).empty());
    const auto view = decode(processor, kGsv3);
    ASSERT_EQ(view.size(), 1u);
    const Gps inView = gpsOf(view[0]);
    // Eleven satellites fill the slots in the order sent, and the twelfth stays zero.
    const int32_t ids[12] = {3, 4, 6, 13, 14, 16, 18, 19, 22, 24, 27, 0};
    const int32_t snr[12] = {0, 0, 0, 0, 0, 39, 40, 0, 42, 43, 0, 0};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inView.satelliteId[i], ids[i]);
        EXPECT_EQ(inView.satelliteSnr[i], snr[i]);
    }
    // Slot 5 is satellite 16, the second entry of the second sentence (4 + 1), so this shows that
    // the slots run on across the sentences of a group.
    EXPECT_EQ(inView.satelliteElevationDeg[5], 57);
    EXPECT_EQ(inView.satelliteAzimuthDeg[5], 208);

    // A fix carries what the last GGA, GSA and GSV said.
    const Gps fix =
        gpsOf(decode(processor, sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")).at(0));
    // The GGA has a time of day, but no sentence so far has given a date, so the time flag stays
    // off.
    EXPECT_EQ(fix.flags, Gps::PositionValid);
    // The GGA's own count and dilution replace those of the GSA, 8 for 5 and 0.9 for 1.3. The fix
    // type still comes from the GSA and the satellite ids from the GSV group.
    EXPECT_EQ(fix.satellitesUsed, 8);
    EXPECT_DOUBLE_EQ(fix.hdop, 0.9);
    EXPECT_EQ(fix.fixType, Gps::Fix3D);
    EXPECT_EQ(fix.satelliteId[10], 27);

    // The record's bytes: HDOP at 272, the fix type at 280.
    const auto bytes = decode(processor, sentence("GPGSA,A,2,04,05,,,,,,,,,,,2.5,1.75,2.1")).at(0).bytes;
    double hdop = 0;
    int32_t fixType = 0;
    // Reads at fixed offsets instead of through the struct. Test and processor share the struct's
    // header, so a moved field would go unnoticed by the member checks above. The double fills
    // bytes 272 to 279, and the fix type follows at 280.
    std::memcpy(&hdop, bytes.data() + 272, sizeof hdop);
    std::memcpy(&fixType, bytes.data() + 280, sizeof fixType);
    EXPECT_DOUBLE_EQ(hdop, 1.75);
    EXPECT_EQ(fixType, 2);
}

TEST(GpsSatellites, AGroupOutOfTurnOrMalformedIsDropped)
{
    NmeaProcessor processor;
    // The second sentence without the first, then a group cut by a new group.
    EXPECT_TRUE(decode(processor, kGsv2 + kGsv3).empty());
    // The one-sentence group replaces the unfinished group of three and is complete at once, so
    // exactly one record comes out.
    EXPECT_TRUE(decode(processor, kGsv1 + sentence("GPGSV,1,1,01,07,10,100,30")).size() == 1);
    const Gps single = gpsOf(decode(processor, sentence("GPGSV,1,1,01,07,10,100,30")).at(0));
    EXPECT_EQ(single.satelliteId[0], 7);
    // Slot 1 would hold satellite 4 if anything of the abandoned group had remained.
    EXPECT_EQ(single.satelliteId[1], 0);
    const std::string malformed[] = {
        sentence("GPGSV,2,3,11,03,03,111,00"),                 // number past the count
        sentence("GPGSV,1,1,01,07,95,100,30"),                 // elevation above 90
        sentence("GPGSA,A,4,04,05,,,,,,,,,,,2.5,1.3,2.1"),      // fix type 4
        sentence("GPGSA,A,3,04,05"),                           // cut short
    };
    for (const auto& line : malformed) {
        SCOPED_TRACE(line);
        // A processor for each line keeps the refusal count at exactly 1 and keeps state from one
        // line out of the next.
        NmeaProcessor fresh;
        EXPECT_TRUE(decode(fresh, line).empty());
        EXPECT_EQ(fresh.counts().refused, 1u);
    }
}

// One row of the selection table: how to alter the automatic configuration, the sentence to send,
// and what should come out.
struct SelectionCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*choose)(Processor::GpsConfig&);
    const char* body;
    // When false, the sentence must give no item at all, and the flags are not compared.
    bool record;          // a record comes out
    uint8_t flags;        // its fix flags
};

TEST(GpsSelection, EachPartComesOnlyFromTheChosenSentence)
{
    const char* rmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
    const char* gga = "GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    const char* gll = "GPGLL,4916.45,N,12311.12,W,225444,A";
    const char* vtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A";
    // ZDA carries its own date, so it gives a valid time by itself. GLL and GGA carry only a time
    // of day and need a date from an earlier sentence.
    const char* zda = "GPZDA,201530.00,04,07,2002,00,00";
    const auto none = [](Processor::GpsConfig&) {};
    const SelectionCase cases[] = {
        {"auto: RMC", none, rmc, true, Gps::PositionValid | Gps::SpeedValid | Gps::CourseValid | Gps::TimeValid},
        {"auto: VTG", none, vtg, true, Gps::SpeedValid | Gps::CourseValid},
        {"auto: ZDA", none, zda, true, Gps::TimeValid},
        {"position from GGA: RMC keeps motion and time", [](Processor::GpsConfig& c) { c.posMsg = Processor::GpsPosGga; },
         rmc, true, Gps::SpeedValid | Gps::CourseValid | Gps::TimeValid},
        {"position from GGA: GLL gives a record without its position (and no date yet: no time)",
         [](Processor::GpsConfig& c) { c.posMsg = Processor::GpsPosGga; }, gll, true, 0},
        {"position from GLL", [](Processor::GpsConfig& c) { c.posMsg = Processor::GpsPosGll; }, gll, true,
         Gps::PositionValid},
        {"motion from VTG", [](Processor::GpsConfig& c) { c.cogSogMsg = Processor::GpsCogSogVtg; }, rmc, true,
         Gps::PositionValid | Gps::TimeValid},
        {"no motion: VTG gives nothing", [](Processor::GpsConfig& c) { c.cogSogMsg = Processor::GpsCogSogNone; }, vtg,
         false, 0},
        {"time from ZDA", [](Processor::GpsConfig& c) { c.timeMsg = Processor::GpsTimeZda; }, rmc, true,
         Gps::PositionValid | Gps::SpeedValid | Gps::CourseValid},
        {"time from RMC: ZDA gives nothing", [](Processor::GpsConfig& c) { c.timeMsg = Processor::GpsTimeRmc; }, zda,
         false, 0},
        {"GLL only, no satellites: GGA gives nothing",
         [](Processor::GpsConfig& c) {
             // GGA can offer position, time and satellite information. With the first two taken
             // from GLL and the third switched off, nothing is left to report and no record is
             // made.
             c.posMsg = Processor::GpsPosGll;
             c.timeMsg = Processor::GpsTimeGll;
             c.satMsg = Processor::GpsSatNone;
         },
         gga, false, 0},
        {"GLL only, satellites: GGA gives its satellites",
         [](Processor::GpsConfig& c) {
             // Satellite information stays on automatic here, so the same GGA still gives a
             // record, with no fix flag set.
             c.posMsg = Processor::GpsPosGll;
             c.timeMsg = Processor::GpsTimeGll;
         },
         gga, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A date kept from an RMC case would add the time flag to a later GLL or GGA case, so no
        // processor is shared between rows.
        NmeaProcessor processor;
        Processor::GpsConfig config = autoConfig();
        c.choose(config);
        // Stops the test on a refused block, since the checks below would otherwise run against a
        // different configuration from the one the row names.
        ASSERT_EQ(configure(processor, config), Ok);
        const auto items = decode(processor, sentence(c.body));
        ASSERT_EQ(items.size(), c.record ? 1u : 0u);
        // A sentence that is merely not chosen is passed over and not counted as refused, which
        // keeps it distinct from a malformed one.
        EXPECT_EQ(processor.counts().refused, 0u);
        if (c.record) {
            EXPECT_EQ(gpsOf(items[0]).flags, c.flags);
        }
    }
}

TEST(GpsSelection, TheChosenHeadingSatellitesChecksumsAndName)
{
    NmeaProcessor processor;
    Processor::GpsConfig config = autoConfig();
    config.hdgMsg = Processor::GpsHdgHdg;
    config.satMsg = Processor::GpsSatNone;
    config.verifyChecksum = false;
    // 23 characters, longer than a GPS record's name slot but carried whole by a compass record.
    // Both outcomes are checked below.
    std::strcpy(config.name, "Bow antenna of the ship");
    ASSERT_EQ(configure(processor, config), Ok);

    EXPECT_TRUE(decode(processor, sentence("HEHDT,271.5,T")).empty()) << "HDT not chosen";
    const auto hdg = decode(processor, "$HCHDG,98.3,0.0,E,0.0,E\r\n");   // no checksum, not checked
    ASSERT_EQ(hdg.size(), 1u);
    VQF::CompassDataRecord heading;
    std::memcpy(&heading, hdg[0].bytes.data(), sizeof heading);
    EXPECT_DOUBLE_EQ(heading.heading, 98.3);
    EXPECT_STREQ(heading.sourceName, "Bow antenna of the ship");

    // With satellite information off, a GSA has nothing else to give and makes no record.
    EXPECT_TRUE(decode(processor, sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")).empty());
    const Gps fix = gpsOf(decode(processor, sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,")).at(0));
    EXPECT_EQ(fix.satellitesUsed, 0) << "satellite information not chosen";
    // The sentence says 8 satellites and 0.9, yet both fields stay zero, while the fix itself
    // still arrives.
    EXPECT_EQ(fix.hdop, 0.0);
    // Builds the string from exactly 15 characters. The 16th byte is checked separately as the
    // terminator, so the cut name is still a proper C string.
    EXPECT_EQ(std::string(fix.sourceName, 15), "Bow antenna of ") << "cut to the record's 16-byte slot";
    EXPECT_EQ(fix.sourceName[15], 0);

    // Checksums checked again.
    config.verifyChecksum = true;
    // A second configure on the same processor takes effect for the sentences that follow.
    ASSERT_EQ(configure(processor, config), Ok);
    EXPECT_TRUE(decode(processor, "$HCHDG,98.3,0.0,E,0.0,E\r\n" + badChecksum("HCHDG,98.3,0.0,E,0.0,E")).empty());
    // One refusal for the missing checksum and one for the wrong one. The unchosen HDT and GSA
    // above do not appear in the count.
    EXPECT_EQ(processor.counts().refused, 2u);
}

TEST(GpsSelection, ABlockWithAChoiceOutsideItsListIsRefusedAndTheOldOneStays)
{
    NmeaProcessor processor;
    Processor::GpsConfig config = autoConfig();
    // Marks the block that must survive. The bad blocks below are built with automatic time, so if
    // one of them were taken, even in part, the ZDA at the end would give a record.
    config.timeMsg = Processor::GpsTimeNone;
    ASSERT_EQ(configure(processor, config), Ok);
    for (int32_t Processor::GpsConfig::*field : {&Processor::GpsConfig::posMsg, &Processor::GpsConfig::cogSogMsg, &Processor::GpsConfig::hdgMsg,
                        &Processor::GpsConfig::satMsg, &Processor::GpsConfig::timeMsg}) {
        // Starts from a good block for each field, so the one field being tried is the only reason
        // for a refusal.
        Processor::GpsConfig bad = autoConfig();
        // Tries a value below the list and then one above it, so both ends of the range check are
        // covered.
        bad.*field = -1;
        EXPECT_EQ(configure(processor, bad), ErrBadArgument);
        bad.*field = 9;
        EXPECT_EQ(configure(processor, bad), ErrBadArgument);
    }
    // Still no time.
    EXPECT_TRUE(decode(processor, sentence("GPZDA,201530.00,04,07,2002,00,00")).empty());
}

// The receivers that take a GPS's heading from its fixes (the imaging sonar,
// the vehicle, the camera's compass overlay) find it in the first fix after
// the heading sentence, flagged; it is not carried twice.
TEST(GpsSelection, AHeadingRidesOnTheFirstFixAfterItOnly)
{
    const char* gga = "GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    const char* gsa = "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1";
    struct Case {
        const char* what;
        int32_t hdgMsg;
        const char* heading;
        // Says two things at once: the heading sentence gives its own compass record, and the next
        // fix carries the heading.
        bool carried;
        double degrees;
    };
    // In the HDG row the heading is 98.3 + 1.5 east - 12.6 west = 87.2 degrees true.
    const Case cases[] = {
        {"auto: HDT", Processor::GpsHdgAuto, "GPHDT,123.4,T", true, 123.4},
        {"auto: HDG, magnetic with deviation and variation", Processor::GpsHdgAuto, "HCHDG,98.3,1.5,E,12.6,W", true,
         87.2},
        {"HDT chosen", Processor::GpsHdgHdt, "GPHDT,271.5,T", true, 271.5},
        {"HDG chosen: an HDT is not taken", Processor::GpsHdgHdg, "GPHDT,271.5,T", false, 0.0},
        {"no heading chosen", Processor::GpsHdgNone, "GPHDT,271.5,T", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NmeaProcessor processor;
        Processor::GpsConfig config = autoConfig();
        config.hdgMsg = c.hdgMsg;
        ASSERT_EQ(configure(processor, config), Ok);
        EXPECT_EQ(decode(processor, sentence(c.heading)).size(), c.carried ? 1u : 0u) << "its compass record";
        // A satellite record is no fix: it leaves the heading for the fix.
        const auto satellites = decode(processor, sentence(gsa));
        ASSERT_EQ(satellites.size(), 1u);
        // The GSA record must neither show the waiting heading nor use it up, or the fix after it
        // would arrive without one.
        EXPECT_EQ(gpsOf(satellites[0]).flags & Gps::HeadingValid, 0u);
        const Gps first = gpsOf(decode(processor, sentence(gga)).at(0));
        EXPECT_EQ((first.flags & Gps::HeadingValid) != 0, c.carried);
        EXPECT_EQ(first.flags & Gps::PositionValid, Gps::PositionValid);
        EXPECT_NEAR(first.headingDeg, c.degrees, 1e-9);
        // The same GGA again: the first fix consumed the heading, so both the flag and the value
        // are back to zero.
        const Gps second = gpsOf(decode(processor, sentence(gga)).at(0));
        EXPECT_EQ(second.flags & Gps::HeadingValid, 0u) << "carried once";
        EXPECT_EQ(second.headingDeg, 0.0);
    }
}

} // namespace
