// The altimeter-with-attitude unit's altitude and attitude lines, fed to the
// V4 packet processor between its packets, in chunks of any size.

#include "core/V4PacketProcessor.h"

#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace echowright;

// The line with its checksum and line end, computed here from the NMEA rule.
std::string sentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::vector<DecodedItem> feed(const std::string& bytes, size_t chunk = 0)
{
    V4PacketProcessor processor;
    std::vector<DecodedItem> items;
    if (chunk == 0)
        chunk = bytes.size();
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const std::string part = bytes.substr(at, chunk);
        processor.process(reinterpret_cast<const uint8_t*>(part.data()), part.size(), 6, items);
    }
    return items;
}

template <typename T>
T recordOf(const DecodedItem& item)
{
    T record;
    EXPECT_EQ(item.bytes.size(), sizeof record);
    std::memcpy(&record, item.bytes.data(), std::min(sizeof record, item.bytes.size()));
    return record;
}

TEST(KestrelLines, AltitudeAndAttitudeLinesBecomeRecordsInAnyChunking)
{
    const std::string bytes = sentence("PKAHA,A,12.50,11.75,1,43200123") + sentence("PKAHA,B,3.25,3.00,0,0") +
                              sentence("PKAHH,350.5,-4.25,2.5,7");
    for (const size_t chunk : {0u, 1u, 7u}) {
        SCOPED_TRACE(chunk);
        const auto items = feed(bytes, chunk);
        ASSERT_EQ(items.size(), 3u);
        ASSERT_EQ(items[0].type, Processor::DecodedAltimeterRecord);
        const auto a = recordOf<VQF::AltimeterDataRecord>(items[0]);
        EXPECT_EQ(a.channel, 'A');
        EXPECT_DOUBLE_EQ(a.rangeM, 12.5);
        EXPECT_DOUBLE_EQ(a.altitudeM, 11.75);
        EXPECT_EQ(a.valid, 1);
        EXPECT_EQ(a.timeOfDayMs, 43200123u);
        EXPECT_STREQ(a.sourceName, "KA200/500 AHRS");
        const auto b = recordOf<VQF::AltimeterDataRecord>(items[1]);
        EXPECT_EQ(b.channel, 'B');
        EXPECT_EQ(b.valid, 0);
        EXPECT_EQ(b.timeOfDayMs, 0u);
        ASSERT_EQ(items[2].type, Processor::DecodedCompassRecord);
        const auto h = recordOf<VQF::CompassDataRecord>(items[2]);
        EXPECT_DOUBLE_EQ(h.heading, 350.5);
        EXPECT_DOUBLE_EQ(h.pitch, -4.25);
        EXPECT_DOUBLE_EQ(h.roll, 2.5);
        EXPECT_EQ(h.statusFlags, 7u);
    }
}

TEST(KestrelLines, MalformedLinesAreRefusedAndTheFollowingPacketStillArrives)
{
    const std::string bad[] = {
        "$PKAHA,A,12.50,11.75,1,43200123*00\r\n",            // wrong checksum
        "$PKAHA,A,12.50,11.75,1,43200123\r\n",               // no checksum
        sentence("PKAHA,C,12.50,11.75,1,0"),                 // no such channel
        sentence("PKAHA,A,12.50,11.75,1"),                   // a field short
        sentence("PKAHA,A,-1,11.75,1,0"),                    // negative range
        sentence("PKAHA,A,12.5,11.75,2,0"),                  // valid is 0 or 1
        sentence("PKAHA,A,12.5,11.75,1,86400000"),           // past the day
        sentence("PKAHA,A,12.5,11.75,1,1.5"),                // a fraction of a millisecond
        sentence("PKAHA,A,nan,11.75,1,0"),
        sentence("PKAHH,10,200,0,7"),                        // pitch beyond a half turn
        sentence("PKAHH,10,0,0,8"),                          // unknown flag bits
        sentence("PKAHX,10,0,0,7"),                          // another sentence
        sentence("GPGGA,1,2,3"),
        "$PKAHA,A," + std::string(120, '1') + "\r\n",       // overlong
    };
    // A frame after each line: a V4 version packet of node 45.
    const std::string frame = std::string("@0009") + std::string("\x09\x00\xFF\x2D\x04\x01\x80\x2D\x03", 9);
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        const auto items = feed(line + frame);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].type, Processor::DecodedNodeReply);
    }
    // A frame start inside an unfinished line loses only the line.
    const auto cut = feed("$PKAHA,A,12.5" + frame);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].type, Processor::DecodedNodeReply);
}

} // namespace
