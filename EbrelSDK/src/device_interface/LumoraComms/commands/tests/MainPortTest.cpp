// The main port of a serial-link sonar: when it opens, closes or only keeps
// its configuration, and its second try after the port list changed.
#include "commands/MainPort.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

// Stands in for the real port. An open is recorded even when it is told to fail, so the tests can
// count attempts as well as successes.
class RecordingPort : public ISerialMainPort {
public:
    bool open(uint8_t a, uint8_t b, uint32_t c, const std::string& name, uint16_t portNumber) override
    {
        opens.push_back({a, b, c, name, portNumber});
        return opensSucceed;
    }
    void close() override { ++closes; }

    struct Open {
        uint8_t a, b;
        uint32_t c;
        std::string name;
        uint16_t portNumber;
    };
    bool opensSucceed = true;
    std::vector<Open> opens;
    int closes = 0;
};

const std::vector<AvailablePort> TwoPorts{{"/dev/ttyUSB0", 3}, {"/dev/ttyUSB1", 4}};

class LmrMainPort : public ::testing::Test {
protected:
    // Declared before mainPort, which works through a pointer to it, so it is built first and
    // destroyed last.
    RecordingPort port;
    MainPort mainPort{&port};
};

TEST_F(LmrMainPort, WithoutPortsOnlyStoresTheConfiguration)
{
    // With an empty list and no open port there is nothing to try, and that counts as success.
    EXPECT_TRUE(mainPort.configure(1, 2, 115200, "/dev/ttyUSB1", {}));
    EXPECT_TRUE(port.opens.empty());
    EXPECT_EQ(port.closes, 0);
    const MainPortSettings s = mainPort.settings();
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.b, 2);
    EXPECT_EQ(s.c, 115200u);
    EXPECT_EQ(s.name, "/dev/ttyUSB1");
    EXPECT_FALSE(mainPort.isOpen());
}

TEST_F(LmrMainPort, ListedNameOpensWithTheListedPortNumber)
{
    EXPECT_TRUE(mainPort.configure(1, 0, 57600, "/dev/ttyUSB1", TwoPorts));
    ASSERT_EQ(port.opens.size(), 1u);
    EXPECT_EQ(port.opens[0].name, "/dev/ttyUSB1");
    // The number comes from the list entry that has the same name; the caller never passes one.
    EXPECT_EQ(port.opens[0].portNumber, 4);
    EXPECT_EQ(port.opens[0].c, 57600u);
    EXPECT_TRUE(mainPort.isOpen());
}

TEST_F(LmrMainPort, FailedOpenKeepsTheConfigurationAndTriesAgainWhenReapplied)
{
    port.opensSucceed = false;
    // The result reports the failed open, but the name and the other values are stored all the
    // same, which is what makes the later retry possible.
    EXPECT_FALSE(mainPort.configure(0, 1, 9600, "/dev/ttyUSB0", TwoPorts));
    EXPECT_FALSE(mainPort.isOpen());
    EXPECT_EQ(mainPort.settings().name, "/dev/ttyUSB0");

    port.opensSucceed = true;
    // True here means that a port was opened. It uses the stored values, as b = 1 below shows,
    // with the port number looked up again in the new list.
    EXPECT_TRUE(mainPort.reapply(TwoPorts));
    ASSERT_EQ(port.opens.size(), 2u);
    EXPECT_EQ(port.opens[1].portNumber, 3);
    EXPECT_EQ(port.opens[1].b, 1);
    // Open now: a further change of the list leaves it alone.
    EXPECT_FALSE(mainPort.reapply(TwoPorts));
    EXPECT_EQ(port.opens.size(), 2u);
}

TEST_F(LmrMainPort, NameNotListedClosesAndReportsSuccess)
{
    ASSERT_TRUE(mainPort.configure(0, 0, 9600, "/dev/ttyUSB0", TwoPorts));
    // An unlisted name and an empty one are treated alike. The close count of 2 shows that the
    // second call closes again although the port is already closed. The stored name stays that of
    // the first call.
    for (const std::string name : {"/dev/ttyACM7", ""}) {
        EXPECT_TRUE(mainPort.configure(0, 0, 9600, name, TwoPorts)) << name;
        EXPECT_FALSE(mainPort.isOpen());
    }
    EXPECT_EQ(port.closes, 2);
    EXPECT_EQ(port.opens.size(), 1u);
    EXPECT_EQ(mainPort.settings().name, "/dev/ttyUSB0");
}

TEST_F(LmrMainPort, OpenPortIsClosedEvenWhenTheListEmptied)
{
    ASSERT_TRUE(mainPort.configure(0, 0, 9600, "/dev/ttyUSB0", TwoPorts));
    // Even an unchanged name does not keep the port open once the list no longer holds it. The
    // empty list is harmless only while the port is closed.
    EXPECT_TRUE(mainPort.configure(0, 0, 9600, "/dev/ttyUSB0", {}));
    EXPECT_EQ(port.closes, 1);
    EXPECT_FALSE(mainPort.isOpen());
}

TEST_F(LmrMainPort, SameNameKeepsTheFirstSettingsAndLongNamesAreCut)
{
    ASSERT_TRUE(mainPort.configure(1, 1, 9600, "/dev/ttyUSB0", {}));
    // The name decides whether anything is stored: with the same name the new rate of 19200 is
    // dropped and 9600 stays.
    ASSERT_TRUE(mainPort.configure(2, 2, 19200, "/dev/ttyUSB0", {}));
    EXPECT_EQ(mainPort.settings().c, 9600u);

    // Longer than MaxNameLength, so only its first part is kept. As it is a new name, the other
    // values are replaced with it.
    const std::string longName(300, 'x');
    ASSERT_TRUE(mainPort.configure(3, 3, 38400, longName, {}));
    EXPECT_EQ(mainPort.settings().name, longName.substr(0, MainPort::MaxNameLength));
    EXPECT_EQ(mainPort.settings().c, 38400u);
}

TEST_F(LmrMainPort, NothingStoredMeansNothingToReapply)
{
    // False because no name has been stored yet, even though the list offers ports.
    EXPECT_FALSE(mainPort.reapply(TwoPorts));
    EXPECT_TRUE(port.opens.empty());
}

} // namespace
} // namespace lmr
