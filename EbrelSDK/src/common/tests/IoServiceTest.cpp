/*
 * Checks when the service's run() returns and how the worker thread built around such a service
 * treats posted work. The service tests drive run() through one helper that bounds the wait, or
 * from several threads at once for the strand. The worker tests pass results back through promises
 * and atomics, since the posted functions run on another thread. Most waits are bounded by 30
 * seconds, so a hang shows up as a failed expectation.
 */
#include "rdx/IoService.h"
#include "rdx/IosThread.h"
#include "support/Eventually.h"

#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs service.run() on a thread and reports whether it returned within the wait.
bool runReturnsWithin(rdx::IoService& service, std::chrono::milliseconds wait)
{
    auto done = std::async(std::launch::async, [&] { service.run(); });
    if (done.wait_for(wait) == std::future_status::ready)
        return true;
    // The future of std::async blocks in its destructor until run() returns, so the service has to
    // be stopped before leaving here.
    service.stop();
    done.wait();
    return false;
}

} // namespace

TEST(IoService, RunWaitsWhileTheWorkGuardIsHeld)
{
    rdx::IoService service;
    EXPECT_FALSE(runReturnsWithin(service, 100ms));
}

TEST(IoService, StopTwiceIsStopOnceAndRunThenReturnsAtOnceDespitePendingWork)
{
    rdx::IoService service;
    boost::asio::steady_timer pending(service.getIoContext(), 10s);
    bool fired = false;
    pending.async_wait([&](const boost::system::error_code&) { fired = true; });

    service.stop();
    service.stop();
    EXPECT_TRUE(runReturnsWithin(service, 30s));
    // The 10s timer could expire within the 30s allowed above, so this check is what shows that
    // run() did not wait for it.
    EXPECT_FALSE(fired);
}

TEST(IoService, RestartWithoutPendingWorkReturnsAtOnce)
{
    rdx::IoService service;
    service.stop();
    // After a stop and restart nothing holds run() open any more: with no handlers queued it runs
    // out of work and returns, unlike on a fresh service.
    service.restart();
    EXPECT_TRUE(runReturnsWithin(service, 30s));
}

TEST(IoService, RestartWithPendingWorkReturnsAfterItsHandler)
{
    rdx::IoService service;
    service.stop();
    service.restart();
    boost::asio::steady_timer pending(service.getIoContext(), 50ms);
    bool fired = false;
    // An aborted wait also calls the handler, but with an error set; only a real expiry counts as
    // fired.
    pending.async_wait([&](const boost::system::error_code& e) { fired = !e; });
    EXPECT_TRUE(runReturnsWithin(service, 30s));
    EXPECT_TRUE(fired);
}

TEST(IoService, StrandHandlersNeverOverlap)
{
    rdx::IoService service;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    std::atomic<int> done { 0 };
    for (int i = 0; i < 200; ++i)
        boost::asio::post(service.getStrand(), [&] {
            // A previous value other than 0 means another handler is between its fetch_add and
            // fetch_sub. The yield below widens that window.
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            std::this_thread::yield();
            inside.fetch_sub(1);
            // Counting is each handler's last step, so when the 200th stops the service no handler
            // is left to be dropped.
            if (++done == 200)
                service.stop();
        });
    // Four threads run the same service, so only the strand keeps the handlers apart.
    std::vector<std::thread> runners;
    for (int i = 0; i < 4; ++i)
        runners.emplace_back([&] { service.run(); });
    for (auto& t : runners)
        t.join();
    EXPECT_EQ(done.load(), 200);
    EXPECT_FALSE(overlapped.load());
}

TEST(IosThread, RunsPostedFunctionsInOrderOnItsOwnThread)
{
    rdx::IosThread worker;
    std::vector<char> order;
    std::promise<std::thread::id> ranOn;
    worker.post([&] { order.push_back('a'); });
    worker.post([&] { order.push_back('b'); });
    worker.post([&] {
        // The vector needs no lock: only the worker writes it, and set_value happens before the
        // test thread's read through the future.
        order.push_back('c');
        ranOn.set_value(std::this_thread::get_id());
    });
    auto id = ranOn.get_future();
    ASSERT_EQ(id.wait_for(30s), std::future_status::ready);
    EXPECT_NE(id.get(), std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<char> { 'a', 'b', 'c' }));
}

TEST(IosThread, IdleWorkerStaysAliveAndDestructionDropsQueuedWork)
{
    std::atomic<bool> lateRan { false };
    std::atomic<bool> sawTheStop { false };
    {
        rdx::IosThread worker;
        // Once the first function has run, the worker is idle; it must still take later work.
        std::promise<void> firstRan;
        worker.post([&] { firstRan.set_value(); });
        ASSERT_EQ(firstRan.get_future().wait_for(30s), std::future_status::ready);

        // This function holds the worker until the destructor has stopped the
        // service, so the function queued behind it is still waiting then.
        std::promise<void> started;
        boost::asio::io_context& context = worker.getIoContext();
        worker.post([&] {
            started.set_value();
            // Ends early once the destructor's stop is seen; true here proves the function was
            // still running at that moment.
            sawTheStop = testsupport::eventually([&] { return context.stopped(); }, 30s);
        });
        ASSERT_EQ(started.get_future().wait_for(30s), std::future_status::ready);
        worker.post([&] { lateRan = true; });
        // the destructor stops the service: the queued function is dropped
    }
    EXPECT_TRUE(sawTheStop.load());
    EXPECT_FALSE(lateRan.load());
}

TEST(IosThread, DestroyedFromItsOwnWorkerDoesNotDeadlock)
{
    auto* worker = new rdx::IosThread;
    std::promise<void> done;
    worker->post([&] {
        // The destructor runs inside a function of the very thread it would have to join; done is
        // set only if it returns.
        delete worker;
        done.set_value();
    });
    EXPECT_EQ(done.get_future().wait_for(30s), std::future_status::ready);
}
