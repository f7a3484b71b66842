// The logger attached to a node exchange: messages logged through the
// exchange, node records collected when logging stops, and a snapshot that
// holds only the named sections of the settings store.

#include "logging/ExchangeLogger.h"
#include "logging/RegistryLoggerStore.h"

#include "framework/ConExchange.h"
#include "framework/ConNode.h"
#include "settings/RegistryCtrl.h"
#include "settings/RegistryStore.h"

#include "support/ChildProgram.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace navlog;
using testsupport::ChildProgram;
using testsupport::TempDir;

namespace {

// A node whose two records can be told apart by their fill and traced back to it: the length
// stands in the first two bytes and the node id in byte 10.
class RecordNode : public zephalnav::ConNode {
public:
    void getInfoRecord(std::array<uint8_t, zephalnav::NodeInfoRecordSize>& out) const override
    {
        out.fill(0x11);
        out[0] = 26, out[1] = 0, out[10] = nodeId();
    }
    void getSetupRecord(std::array<uint8_t, zephalnav::NodeSetupRecordSize>& out) const override
    {
        out.fill(0x22);
        // Low byte first, so 9 and 1 give 9 + 1 * 256 = 265.
        out[0] = 9, out[1] = 1, out[10] = nodeId();
    }
};

// Keeps what it is written and the log states it hears.
class ListeningNode : public RecordNode {
public:
    // Copies the bytes, because the message only points at them and the test looks at them later.
    void write(const zephalnav::ConMsg& msg) override { written.emplace_back(msg.data, msg.data + msg.size); }
    void logStateChanged(int state) override
    {
        // The base handling still runs after the state is noted, so listening does not replace
        // what a node does on a state change.
        states.push_back(state);
        RecordNode::logStateChanged(state);
    }
    std::vector<std::vector<uint8_t>> written;
    std::vector<int> states;
};

// An exchange that keeps remote exchanges, as the network layer's does.
class ExchangeWithRemotes : public zephalnav::BasicConExchange {
public:
    std::size_t remoteExchangeCount() const override { return remotes.size(); }
    zephalnav::BasicConExchange* remoteExchangeAt(std::size_t i) const override
    {
        return i < remotes.size() ? remotes[i] : nullptr;
    }
    // Not owned: the test's own exchanges, which have to live as long as this one uses them.
    std::vector<zephalnav::BasicConExchange*> remotes;
};

// Runs the Python reader on the file and returns its output lines. A reader that fails or takes
// longer than 60 seconds marks the test as failed, but the lines it did print are still returned.
std::vector<std::string> readExchangeLog(const std::string& path)
{
    ChildProgram reader(NAV_PYTHON3, {V4LOG_READER, path});
    const auto status = reader.finish(std::chrono::seconds(60));
    EXPECT_TRUE(status && *status == 0) << reader.err();
    return testsupport::linesOf(reader.out());
}

// Turns pairs of hex digits into bytes, so "0901" becomes 9 and 1. A single digit left at the end
// is dropped, and a pair that does not start with a hex digit makes stoi throw.
std::string unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

TEST(ExchangeLogger, LogsThroughTheExchangeWithOnlyTheNamedSectionsInTheSnapshot)
{
    TempDir dir;
    auto store = std::make_shared<zephalnav::RegistryStore>(dir.file("settings.ini"));
    zephalnav::RegistryCtrl ctrl(store);
    ASSERT_TRUE(ctrl.writeString("Log", "LogPath", dir.path()));
    ASSERT_TRUE(ctrl.writeInteger("System", "VOSMin", 1400));
    // Lies in a section the snapshot must not contain; the searches for it below have to come up
    // empty.
    ASSERT_TRUE(ctrl.writeString("Credentials", "Password", "hunter2"));

    RegistryLoggerStore settings(ctrl);
    V4Logger logger(&settings);
    // Reads the settings, so "LogPath" has to be in the store before this call.
    logger.loaded();
    EXPECT_EQ(logger.settings().logPath, dir.path());

    zephalnav::BasicConExchange exchange;
    ExchangeLogger attached(logger, exchange);
    RecordNode node;
    node.setNodeId(40);
    node.setConnection(&exchange);
    node.setActive(true);

    ASSERT_TRUE(logger.setFileName("exchange.V4LOG"));
    ASSERT_TRUE(logger.startLogging());
    std::vector<uint8_t> msg(20, 0x44);
    // Length 20 in the first two bytes and sender 40 in byte 10, the id of the node above.
    msg[0] = 20, msg[1] = 0, msg[10] = 40;
    exchange.logMsg(zephalnav::ConMsg{msg.data(), msg.size()});
    // The node records are collected during the stop, so the node is deactivated only afterwards.
    logger.stopLogging();
    node.setActive(false);

    const auto lines = readExchangeLog(dir.file("exchange.V4LOG"));
    std::string snapshot, nodes;
    size_t records = 0;
    for (const auto& line : lines) {
        if (line.rfind("snapshot ", 0) == 0)
            snapshot = unhex(line.substr(9));
        if (line.rfind("node ", 0) == 0)
            nodes = line.substr(5);
        if (line.rfind("record ", 0) == 0)
            ++records;
    }
    EXPECT_EQ(records, 1u);
    EXPECT_EQ(snapshot.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(snapshot.find("[HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\Log]"), std::string::npos);
    // 1400 is 5 * 256 + 7 * 16 + 8, hence 578 in hex, padded to eight digits.
    EXPECT_NE(snapshot.find("\"VOSMin\"=dword:00000578"), std::string::npos);
    EXPECT_EQ(snapshot.find("hunter2"), std::string::npos);
    EXPECT_EQ(snapshot.find("Credentials"), std::string::npos);
    // The node's setup record, then its info record.
    EXPECT_EQ(nodes.substr(0, 4), "0901");
    // Two hex digits a byte with a blank between the records: 530 + 1 + 52 = 583 characters.
    EXPECT_EQ(nodes.size(), size_t(2 * 265 + 1 + 2 * 26));
    // Settings saved when logging started.
    EXPECT_EQ(ctrl.readInteger("Log", "Version", 0), 32);
}

// A sonar image of 129,552 bytes, whose length field reads 64016, logged
// through the exchange: the log holds it whole and reads back.
TEST(ExchangeLogger, ALongSonarMessageIsLoggedWhole)
{
    TempDir dir;
    auto store = std::make_shared<zephalnav::RegistryStore>(dir.file("settings.ini"));
    zephalnav::RegistryCtrl ctrl(store);
    ASSERT_TRUE(ctrl.writeString("Log", "LogPath", dir.path()));
    RegistryLoggerStore settings(ctrl);
    V4Logger logger(&settings);
    logger.loaded();
    zephalnav::BasicConExchange exchange;
    ExchangeLogger attached(logger, exchange);

    ASSERT_TRUE(logger.setFileName("sonar.V4LOG"));
    ASSERT_TRUE(logger.startLogging());
    // 129,552 is 65,536 + 64,016, so a 16-bit length field keeps only 64,016 of it.
    std::vector<uint8_t> image(129552);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + 3);
    // 64016 is 250 * 256 + 16, which makes byte 0 16 and byte 1 250. Byte 10 names channel 100,
    // one of those on which such a length is taken as wrapped.
    image[0] = uint8_t(64016 & 0xFF), image[1] = uint8_t(64016 >> 8), image[10] = 100;
    exchange.logMsg(zephalnav::ConMsg{image.data(), image.size()});
    logger.stopLogging();

    std::vector<std::string> records;
    for (const auto& line : readExchangeLog(dir.file("sonar.V4LOG")))
        if (line.rfind("record ", 0) == 0)
            records.push_back(unhex(line.substr(7)));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], std::string(image.begin(), image.end()));
}

TEST(ExchangeLogger, TheTimerListsTickRunsTheAutomaticStart)
{
    TempDir dir;
    auto store = std::make_shared<zephalnav::RegistryStore>(dir.file("settings.ini"));
    zephalnav::RegistryCtrl ctrl(store);
    ASSERT_TRUE(ctrl.writeString("Log", "LogPath", dir.path()));
    ASSERT_TRUE(ctrl.writeBool("Log", "AutoLogOn", true));
    RegistryLoggerStore settings(ctrl);
    V4Logger logger(&settings);
    logger.loaded();
    zephalnav::BasicConExchange exchange;
    zephalnav::TimerList timers;
    {
        // The inner scope ends the attachment before the timer list is counted: its destruction
        // has to take the tick's entry out again, or the list would keep calling into an object
        // that is gone.
        ExchangeLogger attached(logger, exchange);
        attached.setTimerList(&timers);
        EXPECT_FALSE(logger.isLogging());
        // One tick is enough to start. The folder holds no numbered log yet, so the name gets
        // number 1.
        timers.tick();
        EXPECT_TRUE(logger.isLogging());
        EXPECT_EQ(logger.fileName(), "AutoLog1.V4LOG");
        logger.stopLogging();
    }
    EXPECT_EQ(timers.size(), 0u);
    EXPECT_FALSE(readExchangeLog(dir.file("AutoLog1.V4LOG")).empty());
}

namespace {

// A logger whose settings live in a settings file of a temporary folder,
// which is also its "LogPath".
struct LoggerInTempDir {
    // The members are built in the order they are declared, each from the ones before it, and go
    // in reverse, so the logger is destroyed first and the folder last. The path is written before
    // loaded(), which reads it.
    LoggerInTempDir()
        : store(std::make_shared<zephalnav::RegistryStore>(dir.file("settings.ini"))), ctrl(store), settings(ctrl),
          logger(&settings)
    {
        EXPECT_TRUE(ctrl.writeString("Log", "LogPath", dir.path()));
        logger.loaded();
    }
    TempDir dir;
    std::shared_ptr<zephalnav::RegistryStore> store;
    zephalnav::RegistryCtrl ctrl;
    RegistryLoggerStore settings;
    V4Logger logger;
};

// The ids byte 10 of the logged setup records carry, in file order.
std::vector<int> loggedNodeIds(const std::vector<std::string>& lines)
{
    std::vector<int> ids;
    for (const auto& line : lines)
        if (line.rfind("node ", 0) == 0)
            ids.push_back(std::stoi(line.substr(5 + 2 * 10, 2), nullptr, 16));
    // Skips the five characters of "node " and the 20 digits of bytes 0 to 9, then reads two
    // digits: "28" gives 40.
    return ids;
}

} // namespace

TEST(ExchangeLogger, StoppingAlsoTakesTheRecordsOfTheFirstNodeOfEachRemoteExchange)
{
    LoggerInTempDir setup;
    V4Logger& logger = setup.logger;
    ExchangeWithRemotes exchange;
    zephalnav::BasicConExchange remoteA, remoteB;
    exchange.remotes = {&remoteA, &remoteB};
    ExchangeLogger attached(logger, exchange);
    RecordNode local, awayA, awayB, socketA, socketB;
    // Each remote exchange has one node with an id of its own and one under 255. Id 254 sits right
    // beside 255, so a check that excluded one id too many would lose it.
    const struct { RecordNode* node; zephalnav::BasicConExchange* on; zephalnav::NodeId id; } nodes[] = {
        {&local, &exchange, 40}, {&awayA, &remoteA, 60}, {&socketA, &remoteA, 255},
        {&awayB, &remoteB, 254}, {&socketB, &remoteB, 255}};
    for (const auto& n : nodes) {
        n.node->setNodeId(n.id);
        n.node->setConnection(n.on);
        n.node->setActive(true);
    }
    ASSERT_TRUE(logger.setFileName("remote.V4LOG"));
    ASSERT_TRUE(logger.startLogging());
    // No message was logged in between; the node records are collected at the stop all the same.
    logger.stopLogging();
    for (const auto& n : nodes)
        n.node->setActive(false);
    // Local channel 40, then remote node 60 and 254; never the socket nodes under 255.
    EXPECT_EQ(loggedNodeIds(readExchangeLog(setup.dir.file("remote.V4LOG"))), (std::vector<int>{40, 60, 254}));
}

TEST(ExchangeLogger, LogStateFourSendsEachStoredPairInfoFirstToItsNode)
{
    LoggerInTempDir setup;
    V4Logger& logger = setup.logger;
    zephalnav::BasicConExchange exchange;
    ExchangeLogger attached(logger, exchange);
    ListeningNode first, second, other;
    const struct { ListeningNode* node; zephalnav::NodeId id; } nodes[] = {{&first, 40}, {&second, 41}, {&other, 42}};
    for (const auto& n : nodes) {
        n.node->setNodeId(n.id);
        n.node->setConnection(&exchange);
        n.node->setActive(true);
    }
    ASSERT_TRUE(logger.setFileName("replay.V4LOG"));
    ASSERT_TRUE(logger.startLogging());
    // Starting and stopping serves only to fill the logger's stored records, which the replay then
    // hands back.
    logger.stopLogging();
    // Node 42 forgets its records: nothing is stored for it.
    const std::array<uint8_t, zephalnav::NodeSetupRecordSize> none{};
    // Overwrites just the setup record with zeros and leaves the info record alone. The node must
    // then get neither, so a pair is sent whole or not at all.
    logger.setNodeSetup(42, none.data(), none.size());
    // Drops whatever the nodes were sent so far, so that the counts below cover the replay alone.
    for (const auto& n : nodes)
        n.node->written.clear();

    logger.announceReplayStart();
    for (const auto& n : nodes) {
        SCOPED_TRACE(int(n.id));
        // The state itself reaches node 42 too; only the sending of records depends on what is
        // stored.
        EXPECT_EQ(n.node->states.back(), 4);
    }
    for (ListeningNode* n : {&first, &second}) {
        // Fatal on purpose, since the lines after it index both entries.
        ASSERT_EQ(n->written.size(), 2u);
        EXPECT_EQ(n->written[0].size(), zephalnav::NodeInfoRecordSize);
        EXPECT_EQ(n->written[0][10], n->nodeId());
        EXPECT_EQ(n->written[1].size(), zephalnav::NodeSetupRecordSize);
        EXPECT_EQ(n->written[1][10], n->nodeId());
    }
    EXPECT_TRUE(other.written.empty());
    for (const auto& n : nodes)
        n.node->setActive(false);
}
