// The disk work runs off the posting thread in the order posted; each task's
// follow-up comes back to the posting thread, in the same order, through its
// event loop or, at the latest, when finish() has joined the worker; finish()
// handles no other event of the thread; after it a post starts a new worker.
#include "application/threading/DiskWork.h"
#include "application/threading/DiskAnswer.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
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

// A follow-up that posts more work while finish() runs the follow-ups: that
// work and its own follow-up run too before finish() returns.
TEST(DiskWork, WorkPostedByAFollowUpDuringFinishIsRunToo)
{
    std::vector<int> order;
    app::diskwork::post([&] { order.push_back(1); },
                        [&] {
                            order.push_back(2);
                            app::diskwork::post([&] { order.push_back(3); }, [&] { order.push_back(4); });
                        });
    app::diskwork::finish();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// An answer comes back to the asking thread with what the work made, and
// what it owns ends there; it is dropped when its receiver has gone, and
// kept for none when no receiver is named.
TEST(DiskWork, AnAnswerComesBackHereUnlessItsReceiverHasGone)
{
    struct Made {
        std::unique_ptr<QObject> object;   // made on the worker, handed here
        std::thread::id madeOn;
    };
    QThread* const here = QThread::currentThread();
    const auto make = [here] {
        Made made {std::make_unique<QObject>(), std::this_thread::get_id()};
        made.object->moveToThread(here);
        return made;
    };
    QObject receiver;
    auto gone = std::make_unique<QObject>();
    std::vector<int> answered;
    bool ownedHere = false;
    bool madeElsewhere = false;
    app::diskwork::ask<Made>(&receiver, make, [&](Made made) {
        answered.push_back(1);
        ownedHere = made.object->thread() == QThread::currentThread();
        madeElsewhere = made.madeOn != std::this_thread::get_id();
    });
    app::diskwork::ask<Made>(gone.get(), make, [&](Made) { answered.push_back(2); });
    app::diskwork::ask<int>(nullptr, [] { return 3; }, [&](int value) { answered.push_back(value); });
    gone.reset();
    app::diskwork::finish();
    EXPECT_EQ(answered, (std::vector<int>{1, 3}));
    EXPECT_TRUE(ownedHere);
    EXPECT_TRUE(madeElsewhere);
}

} // namespace
