// Every generic command as it leaves the library, byte for byte against the
// layouts written out by hand.
#include "NetworkFixture.h"

#include <functional>

namespace lmr::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The eight bytes that open the expected datagrams of this fixture's sonar; payload starts at byte
// 8.
Bytes header(uint8_t type, uint8_t destination)
{
    // 0x34, 0x12 is the id 0x1234 given to GetSonar in SetUp, low byte first. Byte 1 is the link
    // version: LinkVersionAndHostAddressReachTheWire sets it to 2 and finds it there. Byte 6 is
    // the destination.
    return {type, 0x01, 0x34, 0x12, 0x00, 0x00, destination, 0x01};
}

// Joins header and payload parts so that a table row reads in wire order. The left side is taken
// by value, so a chain of + grows a copy and leaves the operands as they were.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes zeros(size_t n) { return Bytes(n, 0); }

// One row of the table: the call to make on the sonar and the single datagram it must produce. The
// name goes into the failure messages, since the rows share one test.
struct GoldenCase {
    const char* name;
    std::function<void(CLmrSonar&)> command;
    Bytes expected;
};

// Gives the tests a sonar with id 0x1234 on an Ethernet link that sends to the alternative address
// 127.0.0.1.
class LmrGoldenCommands : public NetworkFixture {
protected:
    std::shared_ptr<CLmrSonar> sonar;

    // The base class must come first, as it provides the network and the transport used here. The
    // 3 is the value that later tests pass to setSoftwareMode when they expect production commands
    // to go out.
    void SetUp() override
    {
        NetworkFixture::SetUp();
        startWithHandler(3);
        sonar = network->GetSonar(0x1234);
        sonar->setLinkKind(LinkKind::Ethernet);
        sonar->UseAltIPAddress(127, 0, 0, 1, 255, 255, 255, 0);
        sonar->TxToAltIPAddress(1);
        // Forgets whatever the set-up itself sent, so that a test counts its own datagrams from
        // zero.
        transport().clearSent();
    }

    // Gives up the test's share of the sonar before the base class tears down; as a member it
    // would otherwise be held until the fixture object is destroyed, which comes after TearDown.
    void TearDown() override
    {
        sonar.reset();
        NetworkFixture::TearDown();
    }

    // Runs one row and checks bytes, port and addresses. A failed ASSERT returns from this helper
    // alone, so the caller's loop goes on and the remaining rows are still checked.
    void expectSent(const GoldenCase& c)
    {
        transport().clearSent();
        c.command(*sonar);
        const auto sent = transport().sent();
        // Checked before sent[0] is read: a command that sends nothing would leave the list empty.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].bytes, c.expected) << c.name;
        EXPECT_EQ(sent[0].port, 52901u) << c.name;
        EXPECT_EQ(sent[0].destination, 0x0100007Fu) << c.name;   // 127.0.0.1 in network order
        EXPECT_EQ(sent[0].secondWord, 0x00FFFFFFu) << c.name;    // the alternative mask
    }
};

// The rows run in table order on one sonar, so a row that changes the configuration can affect
// those after it.
TEST_F(LmrGoldenCommands, EveryGenericCommand)
{
    // The pattern i * 7 modulo 256 takes 256 different values before it repeats, so data shifted
    // by a few bytes does not match. Byte 37, for example, holds 259 - 256 = 3.
    Bytes flashData(1024);
    for (size_t i = 0; i < flashData.size(); ++i)
        flashData[i] = static_cast<uint8_t>(i * 7);

    // Multi-byte values go out low byte first. The flash write to 0x7C0400 + 17 is expected as 00
    // 04 7C 00: the address is rounded down to its 1024-byte block. The word after it is 1 for a
    // verified write and 2 for the unverified last block. ProgramDeviceID puts 1 in payload byte
    // 12 when its second argument is 0, and 0 when it is 5. The production test's second value
    // 0x22 travels with its top bit set, as 0x80000022. The second argument of SendSerialConfig
    // becomes the header's destination byte.
    const GoldenCase cases[] = {
        {"stay alive", [](CLmrSonar& s) { s.SendStayAlive(); }, header(0x20, 2)},
        {"write to flash", [&](CLmrSonar& s) { s.WriteToFlash(0x7C0400 + 17, true, flashData.data()); },
         header(0x22, 2) + Bytes{0x00, 0x04, 0x7C, 0x00, 0x01, 0x00, 0x00, 0x00} + flashData},
        {"write last flash block unverified",
         [&](CLmrSonar& s) { s.WriteToFlash(0x1000, false, flashData.data(), true); },
         header(0x22, 2) + Bytes{0x00, 0x10, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00} + flashData},
        {"read from flash", [](CLmrSonar& s) { s.ReadFromFlash(0x00123456); },
         header(0x23, 2) + Bytes{0x56, 0x34, 0x12, 0x00}},
        {"program device id", [](CLmrSonar& s) { s.ProgramDeviceID(0x0042, 0); },
         header(0x24, 2) + Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"program device id with flag", [](CLmrSonar& s) { s.ProgramDeviceID(0x0042, 5); },
         header(0x24, 2) + Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"alternative address", [](CLmrSonar& s) { s.SetAltIPAddress(10, 1, 2, 3, 255, 255, 255, 128, 0, 0); },
         header(0x24, 2) + Bytes{2, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 10, 128, 255, 255, 255} + zeros(8) + zeros(120)},
        {"alternative address with words",
         [](CLmrSonar& s) { s.SetAltIPAddress(1, 2, 3, 4, 5, 6, 7, 8, 0x11223344, 0x55667788); },
         header(0x24, 2) + Bytes{2, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 8, 7, 6, 5, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77,
                                 0x66, 0x55} +
             zeros(120)},
        {"read flash info block", [](CLmrSonar& s) { s.ReadFlashInfoBlock(3); },
         header(0x25, 2) + Bytes{3, 0, 0, 0}},
        {"reboot", [](CLmrSonar& s) { s.Reboot(0); }, header(0x2B, 2) + Bytes{1, 0, 0, 0}},
        {"reboot into boot loader", [](CLmrSonar& s) { s.Reboot(1); }, header(0x2B, 2) + Bytes{9, 0, 0, 0}},
        {"inhibit reboot", [](CLmrSonar& s) { s.InhibitReboot(); }, header(0x2B, 2) + Bytes{2, 0, 0, 0}},
        {"request test result", [](CLmrSonar& s) { s.RequestTestResult(); }, header(0x2C, 2) + zeros(4)},
        {"production test", [](CLmrSonar& s) { s.CommandProductionTest(true, 0x11, 0x22); },
         header(0x2D, 2) + Bytes{0x11, 0, 0, 0, 0x22, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"production test without values", [](CLmrSonar& s) { s.CommandProductionTest(false, 0, 0); },
         header(0x2D, 2) + zeros(16)},
        {"power-on self-test", [](CLmrSonar& s) { s.CommandPOST(); }, header(0x2E, 2) + zeros(4)},
        {"abort production test", [](CLmrSonar& s) { s.AbortProductionTest(); }, header(0x2F, 2) + zeros(4)},
        {"retry request", [](CLmrSonar& s) { s.RequestRetry(1, 0x0100, 5, false); },
         header(0x30, 2) + Bytes{1, 0, 0x00, 0x01, 5, 0, 0, 0}},
        {"network configuration", [](CLmrSonar& s) { s.SendNetworkConfig(); },
         header(0x31, 2) + Bytes{15, 15, 0, 0, 0x16, 0x05, 0x50, 0xC3, 0, 0, 0x00, 0x01, 0x10, 0x27}},
        {"empty MDIO list", [](CLmrSonar& s) { s.SendMDIO(); }, header(0x32, 2) + Bytes{2, 0}},
        {"MDIO list", [](CLmrSonar& s) {
             // Seven words make 14 bytes. The length word in front counts itself too, so the
             // payload begins with 16; the empty list of the row before gives 2.
             const uint16_t words[] = {83, 16, 0x1234, 83, 17, 0x0501, 85};
             s.editConfiguration([&](DeviceConfiguration& c) { return c.mdio.append(words, 7); });
             s.SendMDIO();
             // Empties the list again, so that the rows that follow start from the configuration
             // this one found.
             s.editConfiguration([](DeviceConfiguration& c) { c.mdio.clear(); });
         },
         header(0x32, 2) + Bytes{16, 0, 83, 0, 16, 0, 0x34, 0x12, 83, 0, 17, 0, 0x01, 0x05, 85, 0}},
        {"diagnostic request", [](CLmrSonar& s) { s.RequestDiagnosticInfo(); }, header(0x36, 2) + zeros(4)},
        {"offline configuration", [](CLmrSonar& s) {
             s.editConfiguration([](DeviceConfiguration& c) { c.offline.setFlags(3); });
             s.SendOfflineConfig();
         },
         header(0x37, 2) + Bytes{3}},
        {"reset maximum temperatures", [](CLmrSonar& s) { s.SendResetMaxTemps(); },
         header(0x38, 2) + Bytes{0xFF, 0xFF}},
        {"serial configuration of port 0", [](CLmrSonar& s) { s.SendSerialConfig(0, 2); },
         header(0xB6, 2) + Bytes{0, 0x16, 0x05, 0x50, 0xC3, 0, 1, 0x10, 0x27, 0, 0x80, 0x25, 0, 0}},
        {"serial configuration of port 1", [](CLmrSonar& s) { s.SendSerialConfig(1, 4); },
         header(0xB6, 4) + Bytes{1, 0x16, 0x05, 0x50, 0xC3, 0, 1, 0x10, 0x27, 0, 0x80, 0x25, 0, 0}},
    };
    for (const auto& c : cases)
        expectSent(c);
}

// With head type 29 these four commands carry 30 in the destination byte, where the golden table,
// which sets no head type, expects 2.
TEST_F(LmrGoldenCommands, AllNodeCommandsAddressEveryNodeOfNetworkModels)
{
    sonar->SetHeadType(29);
    const std::pair<std::function<void(CLmrSonar&)>, uint8_t> cases[] = {
        {[](CLmrSonar& s) { s.RequestDiagnosticInfo(); }, 0x36},
        {[](CLmrSonar& s) { s.RequestTestResult(); }, 0x2C},
        {[](CLmrSonar& s) { s.AbortProductionTest(); }, 0x2F},
        {[](CLmrSonar& s) { s.CommandProductionTest(false, 0, 0); }, 0x2D}};
    for (const auto& [command, type] : cases) {
        transport().clearSent();
        command(*sonar);
        const auto sent = transport().sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[0], type);
        EXPECT_EQ(sent[0].bytes[6], 30);
    }
    // The same sonar changes model: the destination must follow the current head type and fall
    // back to 2.
    sonar->SetHeadType(39);   // a serial-link model
    transport().clearSent();
    sonar->RequestDiagnosticInfo();
    ASSERT_EQ(transport().sent().size(), 1u);
    EXPECT_EQ(transport().sent()[0].bytes[6], 2);
}

// A refused write returns false and sends nothing.
TEST_F(LmrGoldenCommands, ProtectedFlashBlocksAreNotWritten)
{
    const Bytes data(1024, 0xAA);
    // The addresses try the blocks at their first byte, their last byte and in between. 0x3E03FF
    // is the last byte of the 1024-byte block at 0x3E0000, and 0x7E0200 lies 512 bytes into the
    // block at 0x7E0000, so comparing with the block starts alone would miss them.
    for (uint32_t address : {0x3E0000u, 0x3E03FFu, 0x7C0000u, 0x7C0005u, 0x7E0200u}) {
        EXPECT_FALSE(sonar->WriteToFlash(address, true, data.data())) << std::hex << address;
    }
    EXPECT_TRUE(transport().sent().empty());
    // The first address after the protected block at 0x7C0000, which shows that the protection
    // ends with the block.
    EXPECT_TRUE(sonar->WriteToFlash(0x7C0400, true, data.data()));
    EXPECT_FALSE(sonar->WriteToFlash(0x1000, true, nullptr));
    EXPECT_EQ(transport().sent().size(), 1u);
}

// The fixture starts with 3, under which the golden table expects these four commands to be sent;
// under 5 they must stay silent.
TEST_F(LmrGoldenCommands, ProductionCommandsNeedProductionMode)
{
    network->setSoftwareMode(5);
    sonar->RequestTestResult();
    sonar->CommandProductionTest(true, 1, 2);
    sonar->CommandPOST();
    sonar->AbortProductionTest();
    EXPECT_TRUE(transport().sent().empty());
}

// The last argument set to true makes the request depend on setRetryEnabled; with false the golden
// table sees it sent without that. A serial link refuses even the false form.
TEST_F(LmrGoldenCommands, RetryRequestConditions)
{
    EXPECT_FALSE(sonar->RequestRetry(0, 0, 0, false));    // count 0
    EXPECT_FALSE(sonar->RequestRetry(0, 0, 4, true));     // retries not enabled
    sonar->setRetryEnabled(true);
    EXPECT_TRUE(sonar->RequestRetry(0, 0, 4, true));
    sonar->setLinkKind(LinkKind::SerialLink);
    EXPECT_FALSE(sonar->RequestRetry(0, 0, 4, false));
    sonar->setLinkKind(LinkKind::Ethernet);
    // Of the four requests above, the one accepted is the one sent.
    EXPECT_EQ(transport().sent().size(), 1u);
}

// Model 39 sends the configuration of port 1 in mode 3 but not in mode 5, while model 30 sends it
// in mode 5 as well.
TEST_F(LmrGoldenCommands, SerialPortOneOfSerialLinkModelsOnlyInProduction)
{
    sonar->SetHeadType(39);
    network->setSoftwareMode(5);
    sonar->SendSerialConfig(1, 2);
    EXPECT_TRUE(transport().sent().empty());
    network->setSoftwareMode(3);
    sonar->SendSerialConfig(1, 2);
    EXPECT_EQ(transport().sent().size(), 1u);
    sonar->SetHeadType(30);
    network->setSoftwareMode(5);
    sonar->SendSerialConfig(1, 2);
    ASSERT_EQ(transport().sent().size(), 2u);
    // Byte 8 is the first after the header and holds the port number. The index is 1 because the
    // list was not cleared after the first datagram.
    EXPECT_EQ(transport().sent()[1].bytes[8], 1);
}

TEST_F(LmrGoldenCommands, DeviceWithIdZeroSendsOnlyInProduction)
{
    // Built from the network alone, this device has id 0 and none of the sonar's alternative
    // address, hence the zero id bytes and the default destination below.
    CLmrDevice device(network.get());
    network->setSoftwareMode(1);
    device.SendStayAlive();
    EXPECT_TRUE(transport().sent().empty());
    network->setSoftwareMode(3);
    device.SendStayAlive();
    const auto sent = transport().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (Bytes{0x20, 1, 0, 0, 0, 0, 2, 1}));
    EXPECT_EQ(sent[0].destination, CLmrDevice::DefaultDestination);
}

// The first datagram carries the address from SetLocalAddress, the second the one from
// UseHostIPAddress, which takes precedence. The zero in between must not undo it.
TEST_F(LmrGoldenCommands, LinkVersionAndHostAddressReachTheWire)
{
    sonar->setLinkVersion(2);
    sonar->SetLocalAddress(0x0A000001);
    sonar->SendStayAlive();
    sonar->UseHostIPAddress(0x7F000001);
    sonar->UseHostIPAddress(0);   // ignored
    sonar->SendStayAlive();
    const auto sent = transport().sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes[1], 2);
    EXPECT_EQ(sent[0].localAddress, 0x0A000001u);
    EXPECT_EQ(sent[1].localAddress, 0x7F000001u);
}

} // namespace
} // namespace lmr::test
