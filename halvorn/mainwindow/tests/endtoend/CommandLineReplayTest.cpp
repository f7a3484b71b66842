// A recording named on the command line reaches the back end when the
// window's first turn of its event loop comes before the console thread has
// attached the recorder nodes, as it can on a loaded machine: the console
// thread is held here until the window has had that turn.
// The back end's headers first: they use names that Qt's keywords would take.
#include "WindowSession.h"

#include "ECDLogData/EcdOutputFile.h"
#include "RecorderTestSupport.h"

#include "application/cmdline/RunModes.h"
#include "framework/controller/tests/ShellWiring.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace endtoend {
namespace commandlinereplay {
namespace {

constexpr std::uint32_t kFrames = 3;

class CommandLineReplay : public WindowSession {
protected:
    void beforeWindow() override
    {
        ASSERT_TRUE(folder.isValid());
        recording = folder.filePath(QStringLiteral("named.ecd")).toStdString();
        {
            ecd::EcdOutputFile writer(recording, {}, false, 100);
            for (std::uint32_t k = 0; k < kFrames; ++k)
                ASSERT_TRUE(writer.writeSonarFrame(rectest::makeFrame(k)));
        }
        app::runmodes_detail::setFilesToOpen({QString::fromStdString(recording)});
        // The console thread waits here until released: what the window and its
        // services queue for it (the recorder nodes' attachment) waits behind it.
        QMetaObject::invokeMethod(client.get(), [this] { held.wait(); }, Qt::QueuedConnection);
    }
    void TearDown() override
    {
        release();
        app::takeFilesToOpen();
        WindowSession::TearDown();
    }
    void release()
    {
        if (!released) {
            released = true;
            gate.set_value();
        }
    }

    QTemporaryDir folder;
    std::string recording;
    std::promise<void> gate;
    std::shared_future<void> held {gate.get_future().share()};
    bool released = false;
};

TEST_F(CommandLineReplay, TheNamedRecordingReachesTheBackEndThoughTheConsoleThreadCameLate)
{
    const auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_TRUE(logger);
    uint listed = 0;
    // Cut at the test's end: the window, and reports of its replay, outlive this frame until TearDown.
    const QMetaObject::Connection reports =
        QObject::connect(logger.get(), &LoggerController::replayLoadStatus, [&listed](uint records, uint progress, uint) {
            if (progress == 100)
                listed = records;
        });
    // The window's first turns: whatever the window queued for its own thread
    // at its start (the files' hand-over among it) runs before this marker.
    bool turned = false;
    QMetaObject::invokeMethod(window.get(), [&turned] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(devicestest::processUntil([&] { return turned; }));
    QCoreApplication::processEvents();

    release();
    client->setRunMode(gui::runstate::Standard);
    EXPECT_TRUE(devicestest::processUntil([&] { return listed == kFrames; }, std::chrono::seconds(60)))
        << "the back end listed " << listed << " frames of " << recording;
    QObject::disconnect(reports);
}

} // namespace
} // namespace commandlinereplay
} // namespace endtoend
