// Opening, losing a peer, reconnecting and closing a pipe.

#include "PipeFixture.h"

#include "common/SystemErrors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <mutex>

namespace pipetest {
namespace {

using PipeLifecycle = PipeFixture;

TEST_F(PipeLifecycle, ServerDropsWritesUntilAClientIsConnected)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Early", 0, log);
    server->write(std::string("early"));

    // The client connects only after the write, and its greeting confirms the accept, so "late" is
    // written to a live connection.
    RawPeer client = connectedRawClient("Early", *log);
    server->write(std::string("late"));
    EXPECT_EQ(client.receive(), bytesOf("late"));
    EXPECT_FALSE(client.readable(QuietPeriod));
    // The single entry of 4 bytes belongs to "late"; the dropped "early" would have shown up as 5.
    EXPECT_EQ(log->sent(), std::vector<uint32_t> { 4 });
}

TEST_F(PipeLifecycle, ClientDropsWritesMadeBeforeItCouldConnect)
{
    auto clientLog = std::make_shared<Recorder>();
    auto client = makePipe(8, clientLog);
    uint32_t error = 0;
    // This first open fails for want of a server. The same pipe object is opened again below, so a
    // failed open must not use it up.
    client->open("Later", 0, 0, error);
    EXPECT_EQ(error, rdx::syserr::FileNotFound);
    client->write(std::string("lost"));

    auto serverLog = std::make_shared<Recorder>();
    auto server = openPipe("Later", 0, serverLog);
    client->open("Later", 0, 0, error);
    ASSERT_EQ(error, 0u);
    client->write(std::string("kept"));

    ASSERT_TRUE(serverLog->waitForReceptions(1));
    EXPECT_EQ(serverLog->receptions().front().bytes, bytesOf("kept"));
    EXPECT_FALSE(serverLog->waitForReceptions(2, QuietPeriod));
    // "lost" and "kept" are both 4 bytes long, so it is the single entry that shows the dropped
    // write was never reported as sent.
    EXPECT_EQ(clientLog->sent(), std::vector<uint32_t> { 4 });
}

TEST_F(PipeLifecycle, ServerServesTheNextClientAfterItsClientLeaves)
{
    auto serverLog = std::make_shared<Recorder>();
    auto firstLog = std::make_shared<Recorder>();
    auto secondLog = std::make_shared<Recorder>();
    auto server = openPipe("Relay", 0, serverLog);
    auto first = openPipe("Relay", 1, firstLog);
    first->write(std::string("first"));
    ASSERT_TRUE(serverLog->waitForReceptions(1));

    // Connects while the first client is still being served.
    auto second = openPipe("Relay", 2, secondLog);
    first->close();
    // The second client may still be waiting in the listen queue. Its message is kept by the
    // socket until the server has dropped the first client and accepted this one.
    second->write(std::string("second"));
    ASSERT_TRUE(serverLog->waitForReceptions(2));
    const Reception fromSecond = serverLog->receptions()[1];
    EXPECT_EQ(fromSecond.id, 0u);
    EXPECT_EQ(fromSecond.bytes, bytesOf("second"));

    server->write(std::string("reply"));
    ASSERT_TRUE(secondLog->waitForReceptions(1));
    EXPECT_EQ(secondLog->receptions().front().id, 2u);
    EXPECT_EQ(secondLog->receptions().front().bytes, bytesOf("reply"));
    EXPECT_EQ(server->getId(), 0);
    EXPECT_TRUE(server->isOpen());
    EXPECT_TRUE(serverLog->errors().empty());
    // The reply went to the client connected at that moment; the first one has received nothing at
    // all.
    EXPECT_TRUE(firstLog->receptions().empty());
}

TEST_F(PipeLifecycle, ClientStaysClosedOnceItsServerHasGone)
{
    auto serverLog = std::make_shared<Recorder>();
    auto clientLog = std::make_shared<Recorder>();
    auto server = openPipe("Gone", 0, serverLog);
    auto client = openPipe("Gone", 4, clientLog);
    client->write(std::string("hi"));
    ASSERT_TRUE(serverLog->waitForReceptions(1));

    server->close();
    // The client learns of the loss on the I/O thread, so its state is polled. Losing the peer is
    // no error: the error log must stay empty.
    EXPECT_TRUE(eventually([&] { return !client->isOpen(); }));
    EXPECT_TRUE(clientLog->errors().empty());

    // The client tried once; a server that appears later gets no visit.
    RawPeer listener;
    // The listener goes up after the client has given up, so a repeated attempt would land in its
    // queue and be accepted.
    ASSERT_EQ(RawPeer::listenAt(socketPath("Gone"), listener), 0);
    EXPECT_FALSE(listener.accept(QuietPeriod));
    EXPECT_FALSE(client->isOpen());
    // A lost peer leaves the identifier in place, whereas an explicit close turns it into -1.
    EXPECT_EQ(client->getId(), 4);
}

TEST_F(PipeLifecycle, ClientReconnectsOnceAndKeepsItsIdentifier)
{
    makePipeDirectory();
    RawPeer listener;
    ASSERT_EQ(RawPeer::listenAt(socketPath("Again"), listener), 0);
    auto log = std::make_shared<Recorder>();
    auto client = openPipe("Again", 7, log);
    auto first = listener.accept();
    ASSERT_TRUE(first);
    // Only the accepted connection ends; the listener stays up, which is what lets the client's
    // single attempt succeed.
    first->close();

    // Nobody calls open again, so this second connection comes from the client itself.
    auto second = listener.accept();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->send(bytesOf("again")));
    ASSERT_TRUE(log->waitForReceptions(1));
    EXPECT_EQ(log->receptions().front().id, 7u);
    EXPECT_EQ(log->receptions().front().bytes, bytesOf("again"));
    EXPECT_EQ(client->getId(), 7);

    client->write(std::string("back"));
    EXPECT_EQ(second->receive(), bytesOf("back"));
    EXPECT_TRUE(log->errors().empty());
}

TEST_F(PipeLifecycle, ExplicitCloseOfAClientEndsItForGood)
{
    makePipeDirectory();
    RawPeer listener;
    ASSERT_EQ(RawPeer::listenAt(socketPath("Final"), listener), 0);
    auto log = std::make_shared<Recorder>();
    auto client = openPipe("Final", 6, log);
    auto server = listener.accept();
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->send(bytesOf("before")));
    ASSERT_TRUE(log->waitForReceptions(1));
    // Left unread on purpose to race with close. It may or may not be delivered, so the test does
    // not check for it and only fixes the callback count afterwards.
    ASSERT_TRUE(server->send(bytesOf("racing")));

    client->close();
    // Taken after close has returned. From here on the count must not move, neither through the
    // racing message nor through the later write.
    const std::size_t seen = log->callbackCount();
    EXPECT_FALSE(client->isOpen());
    EXPECT_EQ(client->getId(), -1);
    EXPECT_TRUE(server->waitForHangUp());
    // A listener is still there to be found, so the absence of a connection is due to the close
    // and not to a missing server.
    EXPECT_FALSE(listener.accept(QuietPeriod)) << "an explicit close must not reconnect";
    client->write(std::string("after"));
    // The condition is polled for the whole quiet period and must never come true.
    EXPECT_FALSE(eventually([&] { return log->callbackCount() != seen; }, QuietPeriod));
}

TEST_F(PipeLifecycle, ExplicitCloseOfTheServerRemovesItsSocket)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Shut", 0, log);
    RawPeer client = connectedRawClient("Shut", *log);
    ASSERT_TRUE(client.send(bytesOf("racing")));

    server->close();
    const std::size_t seen = log->callbackCount();
    EXPECT_FALSE(server->isOpen());
    EXPECT_EQ(server->getId(), -1);
    EXPECT_TRUE(client.waitForHangUp());
    struct stat info {};
    EXPECT_NE(::lstat(socketPath("Shut").c_str(), &info), 0);
    RawPeer late;
    // ENOENT, and not ECONNREFUSED, shows that the file itself is gone; a socket file without a
    // listener would refuse the connection.
    EXPECT_EQ(RawPeer::connectTo(socketPath("Shut"), late), ENOENT);
    server->write(std::string("after"));
    EXPECT_FALSE(eventually([&] { return log->callbackCount() != seen; }, QuietPeriod));
}

TEST_F(PipeLifecycle, ACallbackMayCloseItsOwnPipe)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("SelfClose", 0, log);
    // The hook holds the pipe weakly, so the log does not keep the pipe alive.
    std::weak_ptr<rdx::AsyncPipe> weak = server;
    log->setReceiveHook([weak] {
        if (auto pipe = weak.lock())
            pipe->close();
    });
    RawPeer client;
    ASSERT_EQ(RawPeer::connectTo(socketPath("SelfClose"), client), 0);
    ASSERT_TRUE(client.send(bytesOf("bye")));
    // The server may already have closed by now; either way this is never read.
    (void)client.send(bytesOf("unread"));

    // The hang-up can only follow from the close made inside the callback. If close waited for
    // that same callback to finish, this would never happen.
    EXPECT_TRUE(client.waitForHangUp());
    EXPECT_FALSE(server->isOpen());
    // "bye" is the one reception; the second message must not come through after the pipe has
    // closed itself.
    EXPECT_EQ(log->receptions().size(), 1u);
}

TEST_F(PipeLifecycle, CloseReturnsOnlyAfterARunningCallbackHasFinished)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Busy", 0, log);
    std::promise<void> callbackEntered;
    std::promise<void> releaseCallback;
    std::shared_future<void> released = releaseCallback.get_future().share();
    std::once_flag firstCall;
    // A promise can be fulfilled only once, so the once_flag guards it in case the hook runs
    // again. The shared future may be waited on any number of times.
    log->setReceiveHook([&callbackEntered, &firstCall, released] {
        std::call_once(firstCall, [&] { callbackEntered.set_value(); });
        released.wait();
    });
    RawPeer client;
    ASSERT_EQ(RawPeer::connectTo(socketPath("Busy"), client), 0);
    ASSERT_TRUE(client.send(bytesOf("slow")));
    // Close must start while the callback is certainly blocked, otherwise the timeout below would
    // prove nothing.
    ASSERT_EQ(callbackEntered.get_future().wait_for(Patience), std::future_status::ready);

    // launch::async forces a thread of its own. A deferred task would not run until waited for,
    // and wait_for would then return deferred instead of timeout.
    auto closing = std::async(std::launch::async, [&] { server->close(); });
    EXPECT_EQ(closing.wait_for(QuietPeriod), std::future_status::timeout);
    // Arrives while close is waiting, and may not cause a callback once close has returned.
    ASSERT_TRUE(client.send(bytesOf("queued meanwhile")));
    releaseCallback.set_value();
    ASSERT_EQ(closing.wait_for(Patience), std::future_status::ready);
    // Counted only after close is done, so the blocked callback is included whether or not
    // anything else got in before.
    const std::size_t seen = log->callbackCount();
    EXPECT_FALSE(eventually([&] { return log->callbackCount() != seen; }, QuietPeriod));
    EXPECT_FALSE(server->isOpen());
}

TEST_F(PipeLifecycle, LineSettingsAndPauseChangeNothing)
{
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Plain", 0, log);
    RawPeer client = connectedRawClient("Plain", *log);

    // The serial-line calls are part of the interface but have no effect on a pipe: the setters
    // return false, and data keeps flowing both ways after setPause(true).
    EXPECT_FALSE(server->setBaudRate(115200));
    EXPECT_FALSE(server->setBaudRate(0));
    EXPECT_FALSE(server->setHardwareControl(1, 1));
    server->setPause(true);

    ASSERT_TRUE(client.send(bytesOf("while paused")));
    ASSERT_TRUE(log->waitForReceptions(2));
    EXPECT_EQ(log->receptions()[1].bytes, bytesOf("while paused"));
    server->write(std::string("out"));
    EXPECT_EQ(client.receive(), bytesOf("out"));
    EXPECT_TRUE(server->isOpen());
    EXPECT_TRUE(log->errors().empty());
}

// An open that fails leaves the pipe closed and drops what is written.
void expectOpenFails(rdx::AsyncPipe& pipe, const std::string& name, uint32_t expected, Recorder& log)
{
    // Starts at 0 while the callers expect a failure code, so open has to store the error itself.
    uint32_t error = 0;
    pipe.open(name, 0, 0, error);
    EXPECT_EQ(error, expected);
    EXPECT_FALSE(pipe.isOpen());
    pipe.write(std::string("nowhere"));
    // Neither a sent nor an error callback may follow the dropped write; the failure is reported
    // through the error argument alone.
    EXPECT_FALSE(eventually([&] { return log.callbackCount() != 0; }, QuietPeriod));
}

TEST_F(PipeLifecycle, ClientWithoutServerReportsNotFound)
{
    auto log = std::make_shared<Recorder>();
    // The folder does not exist either, since no server has opened and makePipeDirectory was not
    // called.
    expectOpenFails(*makePipe(3, log), "Nobody", rdx::syserr::FileNotFound, *log);
}

TEST_F(PipeLifecycle, ClientAtTheSocketOfAServerThatDiedReportsNotFound)
{
    makePipeDirectory();
    {
        // The block ends the listening peer's life before the client opens its pipe.
        RawPeer dead;
        ASSERT_EQ(RawPeer::listenAt(socketPath("Dead"), dead), 0);
    }
    auto log = std::make_shared<Recorder>();
    // To the caller a dead server looks the same as a missing one: the result equals that of the
    // test above.
    expectOpenFails(*makePipe(3, log), "Dead", rdx::syserr::FileNotFound, *log);
}

TEST_F(PipeLifecycle, ServerThatCannotMakeItsFolderReportsTheSystemError)
{
    const std::string notAFolder = m_runtime.file("plain-file");
    std::ofstream(notAFolder) << "x";
    // Replaces the fixture's value, so the pipe folder would have to lie beneath a regular file.
    // mkdir then fails with ENOTDIR, which is passed on as the open error.
    testsupport::ScopedEnv xdg("XDG_RUNTIME_DIR", notAFolder);
    auto log = std::make_shared<Recorder>();
    expectOpenFails(*makePipe(0, log), "Server", rdx::syserr::fromErrno(ENOTDIR), *log);
}

TEST_F(PipeLifecycle, ServerLeavesAnotherKindOfFileAtItsPathAlone)
{
    makePipeDirectory();
    // A regular file fails the socket check before any probe or unlink, hence EEXIST and the
    // untouched content below.
    std::ofstream(socketPath("Occupied")) << "keep me";
    auto log = std::make_shared<Recorder>();
    expectOpenFails(*makePipe(0, log), "Occupied", rdx::syserr::fromErrno(EEXIST), *log);
    std::string content;
    std::getline(std::ifstream(socketPath("Occupied")), content);
    EXPECT_EQ(content, "keep me");
}

TEST_F(PipeLifecycle, SecondServerOnALivePipeFailsAndTheFirstKeepsServing)
{
    auto firstLog = std::make_shared<Recorder>();
    auto first = openPipe("Busy", 0, firstLog);
    auto secondLog = std::make_shared<Recorder>();
    // The second server's probe reaches the first one and yields EADDRINUSE. To the first server
    // that probe is a client which comes and goes, so it must get over it and accept the next.
    expectOpenFails(*makePipe(0, secondLog), "Busy", rdx::syserr::fromErrno(EADDRINUSE), *secondLog);

    RawPeer client;
    ASSERT_EQ(RawPeer::connectTo(socketPath("Busy"), client), 0);
    ASSERT_TRUE(client.send(bytesOf("to the first")));
    // Looks through all receptions, because the test makes no claim about the position of this
    // message.
    ASSERT_TRUE(eventually([&] {
        for (const auto& reception : firstLog->receptions())
            if (reception.bytes == bytesOf("to the first"))
                return true;
        return false;
    }));
}

TEST_F(PipeLifecycle, ServerReplacesTheSocketFileOfAServerThatDied)
{
    makePipeDirectory();
    {
        RawPeer dead;
        ASSERT_EQ(RawPeer::listenAt(socketPath("Reborn"), dead), 0);
    }
    // Connecting to the leftover file is refused, so the new server unlinks it and binds its own
    // in its place.
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Reborn", 0, log);
    // A full exchange proves that clients reach the new listener under the same path.
    RawPeer client = connectedRawClient("Reborn", *log);
    EXPECT_EQ(log->receptions().front().bytes, bytesOf("greeting"));
}

} // namespace
} // namespace pipetest
