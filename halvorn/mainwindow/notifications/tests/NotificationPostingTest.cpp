// Posting from many threads while the receiving handler comes and goes: every
// notification posted while a handler is registered reaches it, and none is
// posted to a handler that is already gone.

#include "mainwindow/notifications/NotificationHandler.h"

#include "support/Eventually.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class NotificationPosting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "notification_posting";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "minimal");
        if (!QCoreApplication::instance())
            s_app = new QApplication(argc, argv);
    }
    static QApplication* s_app;
};
QApplication* NotificationPosting::s_app = nullptr;

TEST_F(NotificationPosting, EveryWorkerMessageReachesTheHandler)
{
    gui::NotificationHandler handler;
    std::vector<int> perLevel(3, 0);
    int total = 0;
    QObject::connect(&handler, &gui::NotificationHandler::showMessage,
                     [&](gui::ENotificationLevel level, QString, int) {
                         ++perLevel.at(static_cast<size_t>(level));
                         ++total;
                     });
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([w] {
            for (int n = 0; n < 300; ++n)
                gui::postNotification(static_cast<gui::ENotificationLevel>((w + n) % 3), QString::number(n), n % 101);
        });
    for (auto& worker : workers)
        worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(total, 1200);
    EXPECT_EQ(perLevel, (std::vector<int>{400, 400, 400}));
}

TEST_F(NotificationPosting, AHandlerMayGoWhileWorkersPost)
{
    // Stopped and joined however the test ends.
    struct Workers {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        ~Workers()
        {
            stop = true;
            for (auto& thread : threads)
                thread.join();
        }
    } workers;
    for (int w = 0; w < 3; ++w)
        workers.threads.emplace_back([&workers] {
            while (!workers.stop.load())
                gui::postNotification(gui::warning, "busy", -1);
        });
    for (int round = 0; round < 50; ++round) {
        int received = 0;
        auto handler = std::make_unique<gui::NotificationHandler>();
        QObject::connect(handler.get(), &gui::NotificationHandler::showMessage, [&received] { ++received; });
        ASSERT_TRUE(testsupport::eventually([&] {
            QCoreApplication::sendPostedEvents();
            return received > 0;
        })) << "round " << round;
        handler.reset();   // events still queued for it go with it
    }
    workers.stop = true;
    for (auto& thread : workers.threads)
        thread.join();
    workers.threads.clear();
    // Without a handler and without an active window, what is posted now is dropped.
    QCoreApplication::sendPostedEvents();
}

} // namespace
