#include "hub/HubSerialPort.h"

#include <gtest/gtest.h>

#include <string>

namespace lmr {
namespace {

// Feeds text with consecutive stamps from `firstStamp`; returns the lines.
std::vector<AssembledLine> feed(CHubSerialPort& port, const std::string& text, uint64_t firstStamp = 100)
{
    std::vector<AssembledLine> lines;
    uint64_t stamp = firstStamp;
    for (char c : text)
        if (auto line = port.add(static_cast<uint8_t>(c), stamp++))
            lines.push_back(*line);
    return lines;
}

std::string text(const AssembledLine& line) { return {line.bytes.begin(), line.bytes.end()}; }

TEST(HubSerialPort, FirstLineEndOnlySynchronisesThenLinesFollow)
{
    CHubSerialPort port;
    const auto lines = feed(port, "AB\r\nCD\r\nEF\r\n", 1000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text(lines[0]), "AB\r\nCD\r\n");
    EXPECT_EQ(lines[0].time, 1000u);   // stamp of A
    EXPECT_EQ(text(lines[1]), "EF\r\n");
    EXPECT_EQ(lines[1].time, 1008u);   // stamp of E
    EXPECT_TRUE(port.synchronised());
    EXPECT_EQ(port.fill(), 0u);
}

TEST(HubSerialPort, LoneCarriageReturnOrLineFeedEndsNothing)
{
    CHubSerialPort port;
    feed(port, "\r\n");
    EXPECT_TRUE(feed(port, "a\rb\nc\n\r").empty());
    const auto lines = feed(port, "\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text(lines[0]), "\r\na\rb\nc\n\r\r\n");
}

TEST(HubSerialPort, FullBufferWithoutLineIsDroppedAndLosesSynchronisation)
{
    CHubSerialPort port;
    feed(port, "\r\n");
    ASSERT_TRUE(port.synchronised());
    EXPECT_TRUE(feed(port, std::string(CHubSerialPort::BufferSize - 2, 'x')).empty());
    EXPECT_EQ(port.fill(), 0u);
    EXPECT_FALSE(port.synchronised());
    EXPECT_TRUE(feed(port, "ab\r\n").empty());   // synchronises again
    const auto lines = feed(port, "cd\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text(lines[0]), "ab\r\ncd\r\n");
}

TEST(HubSerialPort, LineThatEndsOnTheLastByteOfTheBufferIsKept)
{
    CHubSerialPort port;
    feed(port, "\r\n");
    const std::string body(CHubSerialPort::BufferSize - 4, 'y');
    const auto lines = feed(port, body + "\r\n");   // 1022 + 2 = 1024 bytes
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].bytes.size(), CHubSerialPort::BufferSize);
    EXPECT_TRUE(port.synchronised());
}

} // namespace
} // namespace lmr
