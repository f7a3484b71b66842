#pragma once
// A started console thread with the GUI client on it, over a fresh back end.

#include "console/tests/FreshController.h"

#include "gui/Client.h"
#include "gui/ClientNode.h"
#include "gui/ConsoleThread.h"

#include "application/threading/DiskWork.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <memory>

namespace guitest {

class ClientFixture : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        thread.start();
        client = std::make_unique<gui::Client>(gui::kGuiClientNode, &thread);
    }
    void TearDown() override
    {
        // What the disk worker still holds, and what follows it here (a
        // project read applied to the window, which reaches the client), runs
        // while the client is still whole.
        app::diskwork::finish();
        thread.quit();
        thread.wait();
        client.reset();
        FreshController::TearDown();
        // The disk worker's writes end before the test's members go: some
        // (the serial port map) take variables out of the environment, which
        // the worker reads meanwhile (the time zone of a file's date).
        app::diskwork::finish();
    }

    // Runs `work` on the console thread and waits for it.
    template <typename Work>
    void onConsole(Work work)
    {
        QMetaObject::invokeMethod(client.get(), work, Qt::BlockingQueuedConnection);
    }
    void addNode(rdx::UInt16 id, const gui::ClientNodePtr& node)
    {
        if (node && node->thread() != &thread)
            node->moveToThread(&thread);
        onConsole([&] { client->onAddNode(id, node); });
    }
    // Removes the node as the device controller asks; the client hands it to
    // the GUI thread, whose loop (this test's thread) takes it at once, as the
    // window's does.
    void removeNode(const gui::ClientNodePtr& node)
    {
        onConsole([&] { client->onRemoveNode(node); });
        QCoreApplication::sendPostedEvents();
    }

    // Links a node from `makeNode` on the console thread, as the client does,
    // and removes it there as the device controller's request arrives, while
    // `ask(round)` keeps its model sending to it from this (the GUI) thread;
    // `rounds` times. Fails when a removed node does not end.
    template <typename MakeNode, typename Ask>
    void removeWhileModelAsks(MakeNode makeNode, Ask ask, int rounds = 400)
    {
        int asked = 0;
        for (int round = 0; round < rounds; ++round) {
            std::atomic<bool> ended { false };
            {
                gui::ClientNodePtr node = gui::shareNode(makeNode());
                ASSERT_TRUE(node);
                QObject::connect(node.get(), &QObject::destroyed, [&ended] { ended = true; });
                addNode(7, node);
                QMetaObject::invokeMethod(client.get(), [this, node] { client->onRemoveNode(node); },
                                          Qt::QueuedConnection);
            }
            QElapsedTimer clock;
            clock.start();
            while (!ended.load() && clock.elapsed() < 30000) {
                ask(round);
                ++asked;
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(ended.load()) << "round " << round << ": the removed node did not end";
        }
        EXPECT_GT(asked, 0);
    }

    gui::ConsoleThread thread;
    std::unique_ptr<gui::Client> client;
};

} // namespace guitest
