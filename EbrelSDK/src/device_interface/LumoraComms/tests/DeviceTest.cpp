// Device base: names, received generic messages, offline configuration.
#include "NetworkFixture.h"

#include <cstring>

namespace lmr::test {
namespace {

// Starts the network in software mode 5 and holds the sonar with id 0x1234. What the start itself
// sent is cleared, so a test sees just the messages it caused.
class LmrDevice : public NetworkFixture {
protected:
    std::shared_ptr<CLmrSonar> sonar;

    void SetUp() override
    {
        NetworkFixture::SetUp();
        startWithHandler(5);
        sonar = network->GetSonar(0x1234);
        transport().clearSent();
    }
    void TearDown() override
    {
        // The reference to the sonar is dropped before the base class takes the network down.
        sonar.reset();
        NetworkFixture::TearDown();
    }

    std::vector<std::vector<uint8_t>> sentOfType(uint8_t type)
    {
        std::vector<std::vector<uint8_t>> result;
        // The first byte of a datagram is its type.
        for (const auto& d : transport().sent())
            if (d.bytes[0] == type)
                result.push_back(d.bytes);
        return result;
    }
};

TEST_F(LmrDevice, DeviceNameByBufferLength)
{
    CLmrDevice device(network.get());
    // The length includes the closing zero, so 10 leaves nine characters. At 9 the cut falls after
    // the blank in "Unknown ", and that trailing blank is dropped, which gives the same text as 8.
    const std::pair<int32_t, std::string> cases[] = {
        {10, "Unknown L"}, {9, "Unknown"}, {8, "Unknown"}, {5, "Unkn"}, {1, ""}, {64, "Unknown Lumora Device"}};
    for (const auto& [length, expected] : cases) {
        // One byte more than the length is allocated and filled with 'x', to show a write past the
        // end.
        std::vector<char> buffer(static_cast<size_t>(length) + 1, 'x');
        device.GetDeviceName(buffer.data(), length);
        EXPECT_EQ(std::string(buffer.data()), expected) << length;
        EXPECT_EQ(buffer[static_cast<size_t>(length)], 'x') << "wrote past the length " << length;
    }
    char untouched[4] = {'a', 'b', 'c', 0};
    // With length 0 there is no room even for the closing zero, so nothing may be written.
    device.GetDeviceName(untouched, 0);
    EXPECT_STREQ(untouched, "abc");
}

struct OfflineCase {
    uint16_t w16;
    uint16_t w12;
    int expectedFlags;   // -1: nothing sent
};

TEST_F(LmrDevice, OfflineConfigurationThresholdsOnTheFirstStatus)
{
    // The first word sets bit 0 from 1632 on and the second sets bit 1 from 1120 on. 1631 and 1119
    // are the last values below, and with neither bit set no message goes out.
    const OfflineCase cases[] = {{1631, 1119, -1}, {1632, 0, 1}, {0, 1120, 2}, {1632, 1120, 3}, {0xFFFF, 0xFFFF, 3}};
    for (const auto& c : cases) {
        transport().clearSent();
        sonar->SetDeviceID(0x2000);   // a new id makes the next status a first status
        sonar->SetDeviceID(0x1234);
        deliver(deviceStatus(0x1234, c.w16, c.w12));
        const auto offline = sentOfType(0x37);
        if (c.expectedFlags < 0) {
            EXPECT_TRUE(offline.empty()) << c.w16 << "/" << c.w12;
        } else {
            ASSERT_EQ(offline.size(), 1u) << c.w16 << "/" << c.w12;
            // Eight header bytes and the flags.
            EXPECT_EQ(offline[0].size(), 9u);
            EXPECT_EQ(offline[0][8], c.expectedFlags);
        }
    }
}

TEST_F(LmrDevice, OnlyTheFirstStatusSendsTheOfflineConfiguration)
{
    // Both words are one below their thresholds, so this uses up the first status without sending
    // anything.
    deliver(deviceStatus(0x1234, 1631, 1119));
    sonar->CheckOfflineConfig();
    EXPECT_TRUE(sentOfType(0x37).empty());
    deliver(deviceStatus(0x1234, 1632, 1120));   // no longer the first status
    EXPECT_TRUE(sentOfType(0x37).empty());
    // Later statuses still update the stored words, and this check compares those words with the
    // thresholds whenever it is called.
    sonar->CheckOfflineConfig();                  // but the check sees the new words
    ASSERT_EQ(sentOfType(0x37).size(), 1u);
    EXPECT_EQ(sentOfType(0x37)[0][8], 3);
}

TEST_F(LmrDevice, StatusOfAnotherIdIsReportedAndChangesNothing)
{
    auto catchAll = network->GetSonar(1);   // receives every id
    auto m = deviceStatus(0x4444, 1632, 1120, 4);
    // A status code of 0x22 sits in the bits from 9 up. Had the message been stored, statusCode()
    // would return it, so the 0 below shows that it was not.
    writeU16(m.data(), 10, 0x22 << 9);
    deliver(m);
    EXPECT_EQ(recorder().count(handler::DeviceStatus), 1u);
    EXPECT_EQ(catchAll->statusWords(), (std::array<uint16_t, 6>{}));
    EXPECT_EQ(catchAll->statusCode(), 0);
    EXPECT_FALSE(catchAll->firstStatusSeen());
    EXPECT_TRUE(sentOfType(0x37).empty());
}

TEST_F(LmrDevice, StatusFromNode4StoresTheStatusCode)
{
    auto m = deviceStatus(0x1234, 0, 0, 4);
    writeU16(m.data(), 10, 0x22 << 9);
    deliver(m);
    EXPECT_EQ(sonar->statusCode(), 0x22);
    // The whole word is kept as received, 0x22 << 9 = 0x4400, next to the code taken out of it.
    EXPECT_EQ(sonar->statusWords()[1], 0x22 << 9);
}

TEST_F(LmrDevice, AcknowledgmentSignalsOnlyForTheOwnId)
{
    recorder().setMessageCopyLength(16);
    auto own = message('D', 0x1234, 16);
    writeU32(own.data(), 8, 0xCAFE);
    auto other = message('D', 0x9999, 16);
    writeU32(other.data(), 8, 0xBEEF);
    auto catchAll = network->GetSonar(1);

    // Uses up a signal that may be left over, so that the next wait depends on the delivery alone.
    sonar->acknowledgmentEvent().wait(0);
    deliver(other);
    EXPECT_FALSE(sonar->acknowledgmentEvent().wait(0));
    // The sonar that receives every id keeps the message, yet no report is made, because the id is
    // not its own.
    EXPECT_EQ(readU32(catchAll->lastAcknowledgment().data(), 8), 0xBEEFu);   // stored all the same
    EXPECT_EQ(recorder().count(handler::Acknowledgment), 0u);

    deliver(own);
    EXPECT_TRUE(sonar->acknowledgmentEvent().wait(0));
    EXPECT_EQ(readU32(sonar->lastAcknowledgment().data(), 8), 0xCAFEu);
    // Both sonars receive this one, and the one whose id it carries makes the single report.
    EXPECT_EQ(recorder().count(handler::Acknowledgment), 1u);
}

TEST_F(LmrDevice, FlashBlockSignalsTheFlashEvent)
{
    // The block is 16 bytes followed by 1024 of data. The first and last data bytes are marked to
    // show that it is stored to its end.
    auto block = message('E', 0x1234, 1040);
    block[16] = 0x5A;
    block[1039] = 0xA5;
    deliver(block);
    EXPECT_TRUE(sonar->flashBlockEvent().wait(0));
    const auto stored = sonar->lastFlashBlock();
    EXPECT_EQ(stored[16], 0x5A);
    EXPECT_EQ(stored[1039], 0xA5);
}

TEST_F(LmrDevice, ShortAcknowledgmentAndFlashBlockAreDropped)
{
    // The first two are one byte short of the 16 and 1040 accepted in the tests above. A dropped
    // message is counted, but it sets no event and makes no report.
    deliver(message('D', 0x1234, 15));
    deliver(message('E', 0x1234, 1039));
    deliver(message('M', 0x1234, 19));
    EXPECT_FALSE(sonar->acknowledgmentEvent().wait(0));
    EXPECT_FALSE(sonar->flashBlockEvent().wait(0));
    EXPECT_EQ(sonar->droppedMessageCount(), 3u);
    EXPECT_EQ(recorder().count(handler::DeviceStatus), 0u);
}

TEST_F(LmrDevice, ProgressReachesTheHandlerInEveryMode)
{
    // Mode 2 holds back most reports of received messages, so it shows that progress does not
    // depend on the mode.
    network->setSoftwareMode(2);
    sonar->ReportProgress(31, 1, 2, 3, 4, 5);
    const auto progress = recorder().callsOfType(handler::Progress);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].length, 32);
    // The id is in bytes 2 and 3, low byte first. The six arguments follow from byte 8 as 32-bit
    // values, and 8 + 6 x 4 = 32.
    const std::vector<uint8_t> expected{0, 1, 0x34, 0x12, 0, 0, 0, 1, 31, 0, 0, 0, 1, 0, 0, 0,
                                        2, 0, 0,    0,    3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(progress[0].bytes, expected);
}

TEST_F(LmrDevice, AlternativeAddressChangeIgnoresTheFourthOctet)
{
    EXPECT_EQ(sonar->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0), 1);
    // The result says whether the address changed, and a new fourth octet alone gives 0. A caller
    // that acts on the result alone would miss the 9 stored here.
    EXPECT_EQ(sonar->UseAltIPAddress(127, 0, 0, 9, 255, 0, 0, 0), 0);
    uint8_t a[4], m[4];
    sonar->GetAltIPAddress(&a[0], &a[1], &a[2], &a[3], &m[0], &m[1], &m[2], &m[3]);
    EXPECT_EQ(a[3], 9);   // stored all the same
    EXPECT_EQ(m[0], 255);
    // Storing the alternative address does not redirect anything yet; TxToAltIPAddress(1) does.
    EXPECT_EQ(sonar->GetDestinationAddress(), CLmrDevice::DefaultDestination);
    sonar->TxToAltIPAddress(1);
    // The first octet is the lowest byte: 127 is 0x7F at the bottom and 9 is 0x09 at the top.
    EXPECT_EQ(sonar->GetDestinationAddress(), 0x0900007Fu);
}

TEST_F(LmrDevice, StatusAgeStopsAtSixty)
{
    for (int i = 0; i < 70; ++i)
        sonar->AgeStatus();
    EXPECT_EQ(sonar->statusAge(), 60);
}

} // namespace
} // namespace lmr::test
