// Sentence and text decoders: GPS, compass and attitude, auxiliary
// sensors, CTD, the sonar head-data check and the range helpers.
#include "parsers/AuxProcessor.h"
#include "parsers/CompassProcessor.h"
#include "parsers/CtdProcessor.h"
#include "parsers/GpsProcessor.h"
#include "parsers/RangeHelpers.h"
#include "parsers/SonarProcessor.h"
#include "parsers/TextFields.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

using namespace zephalnav;

namespace {
constexpr double Today = 46000.0;   // a fixed "current date" for the parser's clock
// The clock stands at three quarters of a day, 18:00, so a time wrongly taken from it would differ
// from the times in the sentences.
double fixedClock() { return Today + 0.75; }
} // namespace

TEST(GpsProcessor, GllGivesPositionAndTimeOnTheCurrentDate)
{
    GpsProcessor gps(&fixedClock);
    gps.processSentence("$GPGLL,4916.45,N,12311.12,W,225444,A");
    const TGPSDataRec& r = gps.record();
    // In these flags the two low bits stand for the position and 0x20 for the time, so 0x23 means
    // that both were taken.
    EXPECT_EQ(r.Flags, 0x23);
    // The fields hold degrees and minutes: 4916.45 is 49 + 16.45 / 60 = 49.27417. The W makes the
    // longitude negative.
    EXPECT_NEAR(r.Latitude, 49.274166666, 1e-8);
    EXPECT_NEAR(r.Longitude, -123.185333333, 1e-8);
    EXPECT_EQ(r.PosSource, 1);
    EXPECT_EQ(r.TimeSource, 1);
    EXPECT_NEAR(r.FixTime, Today + (22 * 3600 + 54 * 60 + 44) / 86400.0, 1e-9);
}

TEST(GpsProcessor, SentenceRulesTable)
{
    struct Row { const char* sentence; uint8_t flags; };
    // A void status, or a fix quality of 0 or empty, discards the whole sentence. A zero or
    // unreadable latitude costs just the position bits, so the time bit stays. Lower case is
    // accepted for GGA but not for HDT, and PASHR counts only with its last two fields present.
    const Row rows[] = {
        {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", 0},
        {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", 0},
        {"$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,", 0},
        {"$GPGGA,123519,0000.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 0x60},
        {"$gpgga,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 0x63},
        {"$gphdt,123.4,T", 0},
        {"$GPHDT,123.4,T", 0x10},
        {"$PASHR,123519,10.0,T,1.0,2.0,0.1,0.1,0.1,0.2", 0},
        {"$PASHR,123519,10.0,T,1.0,2.0,0.1,0.1,0.1,0.2,1,0", 0x80},
        {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", 0x0C},
        {"$GPGLL,49A6.45,N,12311.12,W,225444,A", 0x20},
        {"$GP", 0},
    };
    for (const Row& r : rows) {
        // A new processor for each row keeps the flags of one sentence from showing up in the
        // next.
        GpsProcessor gps(&fixedClock);
        gps.processSentence(r.sentence);
        EXPECT_EQ(gps.record().Flags, r.flags) << r.sentence;
    }
}

TEST(GpsProcessor, RmcDatesCountFromTheYear2000)
{
    GpsProcessor gps(&fixedClock);
    gps.processSentence("$GPRMC,123519.50,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    const TGPSDataRec& r = gps.record();
    EXPECT_EQ(r.Flags & 0x2F, 0x2F);
    // The two-digit year is added to 2000, so 94 becomes 2094, and the fraction of the seconds is
    // kept.
    EXPECT_NEAR(r.FixTime, dateValue(2094, 3, 23) + (12 * 3600 + 35 * 60 + 19.5) / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.Speed, 22.4);
    EXPECT_DOUBLE_EQ(r.Course, 84.4);
}

TEST(GpsProcessor, AFiveCharacterTimeGetsALeadingZero)
{
    GpsProcessor gps(&fixedClock);
    double t = 0;
    // The text 12351 is read as 012351, or 01:23:51. With no date passed in, the day comes from
    // the clock.
    ASSERT_TRUE(gps.convertTime("12351", nullptr, t));
    EXPECT_NEAR(t, Today + (1 * 3600 + 23 * 60 + 51) / 86400.0, 1e-9);
}

TEST(GpsProcessor, AZdaWithDayZeroSetsNoTimeFlag)
{
    GpsProcessor gps(&fixedClock);
    gps.processSentence("$GPZDA,201530.00,00,07,2025,00,00");
    EXPECT_EQ(gps.record().Flags, 0);
    // With an invalid date the fix time is the clock's full value, time of day included, and not
    // the sentence's time.
    EXPECT_DOUBLE_EQ(gps.record().FixTime, fixedClock());
    gps.processSentence("$GPZDA,201530.00,04,07,2025,00,00");
    EXPECT_EQ(gps.record().Flags, 0x20);
    EXPECT_EQ(gps.record().TimeSource, 4);
    // A day that the month does not have is refused like day zero, and the flag set by the valid
    // sentence before it is cleared.
    gps.processSentence("$GPZDA,201530.00,30,02,2025,00,00");
    EXPECT_EQ(gps.record().Flags, 0);
}

TEST(CompassProcessor, HeadingSentencesTable)
{
    struct Row { const char* text; double heading; uint8_t flags; };
    // Variation is subtracted for W and added for E, then wrapped: 101.1 - 7.1 = 94, and 355 + 7 =
    // 362 becomes 2. A negative heading is refused, and PSXN angles are in radians, so 1.0 reads
    // as about 57.3 degrees.
    const Row rows[] = {
        {"$HCHDG,101.1,,,7.1,W*3C\r\n", 94.0, 0x01},
        {"$HCHDG,355.0,,,7.0,E\r\n", 2.0, 0x01},
        {"$HEHDT,-1.0,T\r\n", 0.0, 0x00},
        {"$HEHDT,271.5,T\r\n", 271.5, 0x01},
        {"$PSXN,10,0,0.01,0.02,1.0\r\n", 57.295779513082320877, 0x07},
        {"$ASHDT,200.0,T\r\n", 0.0, 0x00},
    };
    for (const Row& r : rows) {
        CompassProcessor c;
        c.processText(r.text, true, 0);
        EXPECT_NEAR(c.record().Heading, r.heading, 1e-9) << r.text;
        EXPECT_EQ(c.record().Flags, r.flags) << r.text;
    }
}

TEST(CompassProcessor, KeyLetterTexts)
{
    CompassProcessor c;
    // Without a decimal point the numbers count in tenths, so H1234 is 123.4 and P-56 is -5.6. The
    // next text contains a point and its numbers are taken as they stand, so R2 is 2 and not 0.2.
    c.processText("H1234P-56R78\r\n", true, 0);
    EXPECT_NEAR(c.record().Heading, 123.4, 1e-9);
    EXPECT_NEAR(c.record().Pitch, -5.6, 1e-9);
    EXPECT_NEAR(c.record().Roll, 7.8, 1e-9);
    EXPECT_EQ(c.record().Flags, 0x07);
    c.processText("H12.5P-1R2\r\n", true, 0);
    EXPECT_NEAR(c.record().Heading, 12.5, 1e-9);
    EXPECT_NEAR(c.record().Roll, 2, 1e-9);
    c.processText("$C328.4P-2.3R1.0T22.5*3F\r\n", true, 0);
    EXPECT_NEAR(c.record().Heading, 328.4, 1e-9);
    EXPECT_NEAR(c.record().Temperature, 22.5, 1e-9);
    EXPECT_EQ(c.record().Flags, 0x0F);
    c.processText("$C328.4P-2.3\r\n", true, 0);   // no '*': only the flags are cleared
    EXPECT_EQ(c.record().Flags, 0);
    EXPECT_NEAR(c.record().Heading, 328.4, 1e-9);
}

TEST(CompassProcessor, Tss1NeedsExactly27Characters)
{
    CompassProcessor c;
    // One space is missing here, which makes 26 characters with the line end, and the text is
    // ignored. With the second space it has 27, and the numbers are read as hundredths: -0012 is
    // -0.12.
    c.processText(":00FF00 -0012 0150 -0234\r\n", true, 0);
    EXPECT_EQ(c.record().Flags, 0);
    c.processText(":00FF00 -0012  0150 -0234\r\n", true, 0);
    ASSERT_EQ(c.record().Flags, 0x26);
    EXPECT_NEAR(c.record().Heave, -0.12, 1e-12);
    EXPECT_NEAR(c.record().Roll, 1.5, 1e-12);
    EXPECT_NEAR(c.record().Pitch, -2.34, 1e-12);
}

TEST(CompassProcessor, MtData2EulerYawMinusTenGivesHeading100)
{
    // The length byte 15 covers the two identifier bytes, the size byte 12 and the 12 data bytes,
    // which are three floats.
    std::vector<uint8_t> m = {0xFA, 0xFF, 0x36, 15, 0x20, 0x30, 12};
    // Appends a float with its highest byte first, whatever the byte order of the machine running
    // the test.
    auto be = [&m](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int s = 24; s >= 0; s -= 8)
            m.push_back(static_cast<uint8_t>(bits >> s));
    };
    be(1.5f);
    be(2.5f);
    be(-10.0f);
    m.push_back(0);   // checksum, not checked
    CompassProcessor c;
    c.processText(std::string(m.begin(), m.end()), true, 0);
    // Heading is 90 minus the yaw: 90 - (-10) = 100. The pitch changes its sign as well, while the
    // roll is taken over unchanged.
    EXPECT_NEAR(c.record().Heading, 100.0, 1e-9);
    EXPECT_NEAR(c.record().Roll, 1.5, 1e-6);
    EXPECT_NEAR(c.record().Pitch, -2.5, 1e-6);
    EXPECT_EQ(c.record().Flags, 0x07);
    // A length byte beyond the bytes present reads nothing past them.
    m[3] = 250;
    // Dropping six bytes leaves 14 of 20 while the length byte claims 250, so a decoder that
    // trusted it would read beyond the string. The flags of the earlier good message must be
    // cleared too.
    c.processText(std::string(m.begin(), m.end() - 6), true, 0);
    EXPECT_EQ(c.record().Flags, 0);
}

TEST(CompassProcessor, PosiiHandsItsDepthToTheHandler)
{
    std::string text = "$PPOSII,1,12.5,0,270.0,0,1.5,0,-2*";
    // The checksum is the exclusive or of the characters between '$' and '*', computed here
    // separately so that the library's own function is checked against it.
    uint8_t x = 0;
    for (std::size_t i = 1; i + 1 < text.size(); ++i)   // after '$', before '*'
        x ^= static_cast<uint8_t>(text[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", x);
    text += std::string(hex) + "\r\n";
    ASSERT_EQ(CompassProcessor::checksum(text), hex);
    CompassProcessor c;
    double depth = -1;
    c.setDepthHandler([&](double d) { depth = d; });
    c.processText(text, true, 0);
    EXPECT_DOUBLE_EQ(depth, 12.5);
    EXPECT_DOUBLE_EQ(c.record().Heading, 270.0);
    EXPECT_DOUBLE_EQ(c.record().Pitch, -2);
    EXPECT_DOUBLE_EQ(c.record().Roll, 1.5);
    // This is the last checksum digit, just before the line end; flipping its low bit always gives
    // a different character. The depth is reset to -1 to show that the handler is not called
    // again.
    text[text.size() - 3] ^= 1;   // a wrong checksum ends the text
    depth = -1;
    c.processText(text, true, 0);
    EXPECT_EQ(depth, -1);
}

TEST(AuxProcessor, SounderAndDepthTexts)
{
    struct Row { const char* text; double sounder; double depth; uint8_t flags; };
    // The metre field is preferred over feet, so DBT gives 12.3 and not 40.2. When feet are all
    // there is they are converted: 10 × 0.3048 = 3.048. A bare number with M counts as a sounder
    // range, not a depth.
    const Row rows[] = {
        {"$SDDBT,40.2,f,12.3,M,6.7,F\r\n", 12.3, 0, 0x02},
        {"12.5M\r\n", 12.5, 0, 0x02},
        {"$SDDBS,,,10.0,F\r\n", 0, 3.048, 0x01},
        {"$SDDBS,7.5,M\r\n", 0, 7.5, 0x01},
    };
    for (const Row& r : rows) {
        // The path names no file, so the CTD decoder starts without coefficients and the test does
        // not depend on what is installed.
        AuxProcessor aux(std::make_unique<CtdProcessor>("/nonexistent/ZuvUda.txt"));
        aux.processText(r.text, 0);
        EXPECT_EQ(aux.record().Flags, r.flags) << r.text;
        EXPECT_NEAR(aux.record().SounderRange, r.sounder, 1e-9) << r.text;
        EXPECT_NEAR(aux.record().Depth, r.depth, 1e-8) << r.text;
    }
}

TEST(AuxProcessor, KeyLetterHeadingAndRejectedCharacters)
{
    AuxProcessor aux(std::make_unique<CtdProcessor>("/nonexistent/ZuvUda.txt"));
    aux.processText("H1234P56R78\r\n", 0);
    EXPECT_NEAR(aux.record().Heading, 123.4, 1e-9);
    EXPECT_NEAR(aux.record().Pitch, 5.6, 1e-9);
    EXPECT_NEAR(aux.record().Roll, 7.8, 1e-9);
    aux.processText("H1\t2\r\n", 0);   // a tab: the whole text is ignored
    EXPECT_NEAR(aux.record().Heading, 123.4, 1e-9);
    EXPECT_EQ(aux.record().Text, "H1234P56R78\r\n");
    // A declared character count beyond the payload reads only what is there.
    const uint8_t payload[] = {200, 0, 'L', '1', '2', '3', '4', '5'};
    aux.processMessage(payload, sizeof payload, 1.0);
    EXPECT_EQ(aux.record().Text, "L12345");
}

TEST(CtdProcessor, PracticalSalinityOfTheStandardSeawaterIs35)
{
    // A conductivity ratio of 1 at 15 degrees and zero pressure is the defining point of the
    // practical salinity scale, where the result must be 35.
    EXPECT_NEAR(pss78Salinity(42.914 / 42.914, 15.0, 0.0), 35.000, 1e-3);
    const double v = unesco83SoundVelocity(35, 15, 0);
    EXPECT_GT(v, 1500);
    EXPECT_LT(v, 1510);
    EXPECT_NEAR(eos80Density(35, 15, 0), 1025.97, 0.02);
}

TEST(CtdProcessor, ConductivityOf42914MilliSiemensPerCmAt15DegreesAtTheSurfaceGivesSalinity35)
{
    testsupport::TempDir dir;
    {
        // Pressure 0; conductivity 42.914 mS/cm and temperature 15 degrees
        // whatever the counts.
        std::ofstream f(dir.file("ZuvUda.txt"));
        // After the title line come nine numbers. The fourth and eighth are the constant terms of
        // conductivity and temperature; the others are zero, so the counts passed in below have no
        // influence.
        f << "standard seawater\n0\n0\n0\n42.914\n0\n0\n0\n15\n0\n";
    }
    CtdProcessor ctd(dir.file("ZuvUda.txt"));
    ctd.processRawLine("7", "8", "9");
    EXPECT_DOUBLE_EQ(ctd.Conductivity, 42.914);
    EXPECT_DOUBLE_EQ(ctd.Temperature, 15.0);
    EXPECT_NEAR(ctd.SeaPressure, 0.0, 1e-12);
    EXPECT_NEAR(ctd.Salinity, 35.000, 5e-4);
}

TEST(CtdProcessor, CoefficientFileAndDensityProfile)
{
    testsupport::TempDir dir;
    {
        std::ofstream f(dir.file("ZuvUda.txt"));
        // A file that opens counts as having coefficients even when its numbers are missing. They
        // act as zeros, so the readings and the salinity come out as 0.
        f << "title only\n";
    }
    CtdProcessor blank(dir.file("ZuvUda.txt"));
    EXPECT_TRUE(blank.HasCoefficients);
    blank.processRawLine("100", "200", "300");
    EXPECT_EQ(blank.Pressure, 0);
    EXPECT_EQ(blank.Conductivity, 0);
    EXPECT_EQ(blank.Salinity, 0);
    CtdProcessor missing(dir.file("none.txt"));
    EXPECT_FALSE(missing.HasCoefficients);

    // Pressure = x / 10 bar: counts 3 and 36 give sea pressures 0.3 and 3.6 bar.
    {
        std::ofstream f(dir.file("p.txt"));
        f << "pressure only\n0\n1\n0\n0\n0\n0\n0\n15\n0\n";
    }
    CtdProcessor ctd(dir.file("p.txt"));
    ctd.processRawLine("3", "0", "0");
    ASSERT_NE(ctd.DensityProfile[1], 0);
    // The first reading also fills entry 0, so the profile has a value at its very top.
    EXPECT_EQ(ctd.DensityProfile[0], ctd.DensityProfile[1]);
    ctd.processRawLine("36", "0", "0");
    EXPECT_EQ(ctd.ProfileIndex, 4);
    // The jump from 0.3 to 3.6 bar passes several entries without a reading. The reading writes
    // entry 5, one above the index, and the skipped entries 2 to 4 are filled as well, leaving no
    // zero density in between.
    EXPECT_NE(ctd.DensityProfile[5], 0);
    for (int k = 2; k <= 4; ++k)
        EXPECT_NE(ctd.DensityProfile[k], 0) << k;
    const double entry0 = ctd.DensityProfile[0];
    ctd.processRawLine("36", "0", "0");
    // Repeating the same pressure must leave the entry at the top as it was.
    EXPECT_EQ(ctd.DensityProfile[0], entry0);
    ctd.setPressurePsi(14.5037681);
    EXPECT_DOUBLE_EQ(ctd.Pressure, 1.0);
}

TEST(SonarProcessor, HeadDataChecksAgainstTheBytesPresent)
{
    // Builds 46 header bytes, 300 samples and 10 spare bytes. The payload length goes to offset 15
    // and the sample count to 44, so a test can make either disagree with the real size.
    auto message = [](uint16_t payloadLength, uint16_t d) {
        std::vector<uint8_t> m(46 + 300 + 10, 0);
        m[0] = static_cast<uint8_t>(m.size());
        m[1] = static_cast<uint8_t>(m.size() >> 8);
        m[12] = 2;
        m[15] = static_cast<uint8_t>(payloadLength);
        m[16] = static_cast<uint8_t>(payloadLength >> 8);
        m[17] = 2;
        m[20] = 1;
        m[22] = 0x64;
        m[23] = 0x40;
        m[42] = static_cast<uint8_t>(6500 & 0xFF);
        m[43] = static_cast<uint8_t>(6500 >> 8);
        m[44] = static_cast<uint8_t>(d);
        m[45] = static_cast<uint8_t>(d >> 8);
        return m;
    };
    SonarProcessor sonar;
    // The payload is counted from offset 15, so it holds 46 - 15 = 31 header bytes plus the
    // samples: 331 for 300. With 330 the last sample does not fit and the message is refused.
    auto ok = message(331, 300);
    ASSERT_TRUE(sonar.decode(ok.data(), ok.size()));
    EXPECT_EQ(sonar.SampleCount, 300u);
    // The ten spare bytes are not counted as trailing, because the number follows from the payload
    // length and not from the size of the buffer.
    EXPECT_EQ(sonar.TrailingBytes, 0);
    EXPECT_NEAR(sonar.RangeInMetres, 3.048, 1e-6);
    // The decoder writes the limited value back into the caller's buffer, 6500 becoming 6399, so
    // the message must be writable and is changed by the call.
    EXPECT_EQ(ok[42] | (ok[43] << 8), 6399);
    auto shortPayload = message(330, 300);
    EXPECT_FALSE(sonar.decode(shortPayload.data(), shortPayload.size()));
    auto big = message(6000, 5000);
    EXPECT_FALSE(sonar.decode(big.data(), big.size()));
    // A payload length beyond the bytes handed in is refused.
    auto over = message(900, 300);
    EXPECT_FALSE(sonar.decode(over.data(), over.size()));
}

TEST(RangeHelpers, LimitsAndRanges)
{
    // The limits come first and the value last.
    EXPECT_EQ(LimitWord(10, 20, 5), 10);
    EXPECT_EQ(LimitWord(10, 20, 25), 20);
    EXPECT_EQ(LimitInt(-5, 5, -9), -5);
    EXPECT_DOUBLE_EQ(LimitFloat(0, 1, 1.5), 1);
    // The limits may be given in either order: 3 lies between 5 and 1.
    EXPECT_TRUE(InRangeFloat(5, 1, 3));
    // A first limit above the second means a range that runs through zero, so 6000 to 400 contains
    // 100 but not 3000. The end value 400 itself counts as inside.
    EXPECT_TRUE(InRangeCircular(6000, 400, 100));
    EXPECT_FALSE(InRangeCircular(6000, 400, 3000));
    EXPECT_TRUE(InRangeCircular(100, 400, 400));
}
