// Data flow between the two ends of a pipe: identifiers, message
// boundaries, coalesced writes and messages longer than the read buffer.

#include "PipeFixture.h"

#include <string>
#include <vector>

namespace pipetest {
namespace {

using PipeExchange = PipeFixture;

TEST_F(PipeExchange, ServerAndClientExchangeBothWaysTaggedWithTheirIdentifiers)
{
    auto serverLog = std::make_shared<Recorder>();
    auto clientLog = std::make_shared<Recorder>();
    auto server = openPipe("\\\\.\\pipe\\Echo", 0, serverLog);
    auto client = openPipe("\\\\.\\pipe\\Echo", 42, clientLog);

    client->write(std::string("hello server"));
    ASSERT_TRUE(serverLog->waitForReceptions(1));
    server->write(bytesOf("hello client!"));
    ASSERT_TRUE(clientLog->waitForReceptions(1));

    const Reception atServer = serverLog->receptions().front();
    EXPECT_EQ(atServer.id, 0u);
    EXPECT_EQ(atServer.bytes, bytesOf("hello server"));
    EXPECT_EQ(atServer.bufferSize, 4096u);
    const Reception atClient = clientLog->receptions().front();
    EXPECT_EQ(atClient.id, 42u);
    EXPECT_EQ(atClient.bytes, bytesOf("hello client!"));
    EXPECT_EQ(atClient.bufferSize, 4096u);

    // The peer can have the message before the sender's own notification has run, so the sent
    // counts need a wait of their own.
    ASSERT_TRUE(clientLog->waitForSent(1));
    ASSERT_TRUE(serverLog->waitForSent(1));
    // The sent callback reports bytes: "hello server" has 12 and "hello client!" has 13.
    EXPECT_EQ(clientLog->sent(), std::vector<uint32_t> { 12 });
    EXPECT_EQ(serverLog->sent(), std::vector<uint32_t> { 13 });
    EXPECT_TRUE(serverLog->errors().empty());
    EXPECT_TRUE(clientLog->errors().empty());
    EXPECT_EQ(server->getId(), 0);
    EXPECT_EQ(client->getId(), 42);
}

TEST_F(PipeExchange, EveryMessageKeepsItsBoundariesBothWays)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Boundaries", 0, log);
    RawPeer client;
    ASSERT_EQ(RawPeer::connectTo(socketPath("Boundaries"), client), 0);

    const std::vector<std::string> texts { "a", "bb", "ccc" };
    for (const auto& text : texts)
        ASSERT_TRUE(client.send(bytesOf(text)));
    // No writes are merged on this side: the bare socket sends three messages, and the pipe must
    // make exactly three receptions of them.
    ASSERT_TRUE(log->waitForReceptions(texts.size()));
    const auto receptions = log->receptions();
    ASSERT_EQ(receptions.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(receptions[i].bytes, bytesOf(texts[i]));

    // Waiting for each sent notification keeps "two" from being staged behind "one"; writes that
    // overlap may leave as a single message.
    server->write(std::string("one"));
    ASSERT_TRUE(log->waitForSent(1));
    server->write(std::string("two"));
    ASSERT_TRUE(log->waitForSent(2));
    EXPECT_EQ(client.receive(), bytesOf("one"));
    EXPECT_EQ(client.receive(), bytesOf("two"));
}

enum class Side { Server, Client };

// GoogleTest finds this overload by its name and uses it to print the parameter in place of raw
// bytes.
void PrintTo(Side side, std::ostream* out)
{
    *out << (side == Side::Server ? "server" : "client");
}

class PipeCoalescing : public PipeFixture, public ::testing::WithParamInterface<Side> {};

// Runs once per side. The pipe under test is the server or the client, and a bare socket at the
// other end decides when data is drained.
TEST_P(PipeCoalescing, WritesMadeWhileOneIsInFlightLeaveAsOneMessage)
{
    auto log = std::make_shared<Recorder>();
    std::shared_ptr<rdx::AsyncPipe> pipe;
    RawPeer listener;
    RawPeer peer;
    if (GetParam() == Side::Server) {
        pipe = openPipe("Coalesce", 0, log);
        // The greeting inside this helper proves that the server has accepted the client; without
        // it the bulk write could be dropped as unconnected.
        peer = connectedRawClient("Coalesce", *log);
    } else {
        makePipeDirectory();
        ASSERT_EQ(RawPeer::listenAt(socketPath("Coalesce"), listener), 0);
        pipe = openPipe("Coalesce", 5, log);
        // The pipe's connection already waits in the listener's queue, so accepting after the open
        // is early enough.
        auto accepted = listener.accept();
        ASSERT_TRUE(accepted);
        peer = std::move(*accepted);
    }

    // Far more than the socket buffers hold: with the peer not reading,
    // this write stays in flight once its first part is on the wire.
    const auto bulk = patternedBytes(2u << 20, 3);
    pipe->write(bulk);
    // Once the peer has something to read, the bulk write has begun. The three short writes that
    // follow must then gather behind it.
    ASSERT_TRUE(peer.readable(Patience));
    pipe->write(std::string(10, 'A'));
    pipe->write(std::string(10, 'B'));
    pipe->write(std::string(10, 'C'));

    std::vector<uint8_t> drained;
    // The bulk arrives in steps of at most 65536 bytes, so 2 MiB (2097152 bytes) takes at least 32
    // messages. The loop stops on the exact total, leaving the gathered writes for the check
    // below.
    while (drained.size() < bulk.size()) {
        const auto message = peer.receive();
        ASSERT_TRUE(message && !message->empty()) << "after " << drained.size() << " bytes";
        EXPECT_LE(message->size(), 65536u);
        drained.insert(drained.end(), message->begin(), message->end());
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 2 MiB buffers.
    EXPECT_TRUE(drained == bulk);
    EXPECT_EQ(peer.receive(), bytesOf(std::string(10, 'A') + std::string(10, 'B') + std::string(10, 'C')));

    ASSERT_TRUE(log->waitForSent(2));
    // One notification per gathered write, not per step on the wire: 2097152 for the bulk, then 10
    // + 10 + 10 = 30.
    EXPECT_EQ(log->sent(), (std::vector<uint32_t> { static_cast<uint32_t>(bulk.size()), 30 }));
    EXPECT_TRUE(log->errors().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSides, PipeCoalescing, ::testing::Values(Side::Server, Side::Client),
                         [](const auto& info) { return info.param == Side::Server ? "Server" : "Client"; });

TEST_F(PipeExchange, ServerTakesAFullBufferButEndsReadingOnALongerMessage)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Long", 0, log);
    RawPeer client = connectedRawClient("Long", *log);

    const auto exact = patternedBytes(4096, 1);
    ASSERT_TRUE(client.send(exact));
    ASSERT_TRUE(log->waitForReceptions(2));
    // Index 0 is the greeting, so the 4096-byte message is the second reception.
    EXPECT_TRUE(log->receptions()[1].bytes == exact);

    // One byte more than the 4096-byte read buffer. The message sent after it must stay
    // undelivered, as the wait for a third reception shows further down.
    ASSERT_TRUE(client.send(patternedBytes(4097, 2)));
    ASSERT_TRUE(client.send(bytesOf("after")));
    ASSERT_TRUE(log->waitForErrors(1));
    EXPECT_EQ(log->errors(), std::vector<uint32_t> { 234 });

    // Reading has ended, but the connection still carries writes.
    server->write(std::string("still writing"));
    EXPECT_EQ(client.receive(), bytesOf("still writing"));
    EXPECT_FALSE(log->waitForReceptions(3, QuietPeriod));
    EXPECT_EQ(log->errors().size(), 1u);
}

TEST_F(PipeExchange, ClientReadsALongMessageInTurnsOfAtMost4096Bytes)
{
    makePipeDirectory();
    RawPeer listener;
    ASSERT_EQ(RawPeer::listenAt(socketPath("Long"), listener), 0);
    auto log = std::make_shared<Recorder>();
    auto client = openPipe("Long", 3, log);
    auto server = listener.accept();
    ASSERT_TRUE(server);

    const auto message = patternedBytes(10000, 9);
    ASSERT_TRUE(server->send(message));
    // Waits for a byte total and not for a number of callbacks, because the number of turns is
    // what the test is about to check.
    ASSERT_TRUE(log->waitForReceivedBytes(message.size()));

    const auto receptions = log->receptions();
    std::vector<std::size_t> sizes;
    for (const auto& reception : receptions) {
        sizes.push_back(reception.bytes.size());
        EXPECT_EQ(reception.id, 3u);
        EXPECT_EQ(reception.bufferSize, 4096u);
    }
    // 10000 bytes split as 4096 + 4096 + 1808.
    EXPECT_EQ(sizes, (std::vector<std::size_t> { 4096, 4096, 1808 }));
    EXPECT_TRUE(log->receivedBytes() == message);

    // A fresh message must arrive as a reception of its own, which shows that no rest of the long
    // one is left over.
    ASSERT_TRUE(server->send(bytesOf("next")));
    ASSERT_TRUE(log->waitForReceptions(receptions.size() + 1));
    EXPECT_EQ(log->receptions().back().bytes, bytesOf("next"));
    EXPECT_TRUE(log->errors().empty());
}

} // namespace
} // namespace pipetest
