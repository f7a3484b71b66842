// The disk work runs off the posting thread in the order posted; each task's
// follow-up comes back to the posting thread, in the same order, through its
// event loop or, at the latest, when finish() has joined the worker; finish()
// handles no other event of the thread; after it a post starts a new worker.
#include "application/threading/DiskWork.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(DiskWork, TasksRunInOrderOffThisThreadAndTheirFollowUpsComeBackHere)
{
    const auto here = std::this_thread::get_id();
    std::vector<int> ran;        // the worker's until finish() has joined it
    std::vector<int> followed;   // this thread's
    bool offThisThread = true;   // the worker's until finish()
    bool followedHere = true;
    for (int i = 0; i < 50; ++i)
        app::diskwork::post(
            [&, i] {
                offThisThread = offThisThread && std::this_thread::get_id() != here;
                ran.push_back(i);
            },
            [&, i] {
                followedHere = followedHere && std::this_thread::get_id() == here;
                followed.push_back(i);
            });
    // Through the event loop, while the worker goes on.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            QCoreApplication::processEvents();
            return !followed.empty();
        },
        60s, 1ms));

    // No other event of this thread is handled by finish().
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    app::diskwork::finish();
    EXPECT_FALSE(timerFired);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(followed, expected);
    EXPECT_TRUE(offThisThread);
    EXPECT_TRUE(followedHere);
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            QCoreApplication::processEvents();
            return timerFired;
        },
        60s, 1ms));

    // Once finished, a post starts a new worker; finishing twice is harmless.
    bool again = false;
    app::diskwork::post([&] { again = true; });
    app::diskwork::finish();
    app::diskwork::finish();
    EXPECT_TRUE(again);
}

} // namespace
