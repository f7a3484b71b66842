// Without the RTSP server library the program stays up, tells the user, and
// shows the screencast as off instead of pretending it runs.
#include "mainwindow/MainWindow.h"
#include "mainwindow/screencast/ScreencastWorker.h"
#include "mainwindow/widget/ScreencastIndicator.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Drives a real main window with a library path where no file exists and follows a start request
// from the screencast action to its visible results: the notification, the action's check mark,
// the stored setting and the indicator. Both tries share one window, so the second one starts from
// the state the first refusal left behind.
class ScreencastWithoutLibrary : public guitest::GuiWaitCheckedTest {};

TEST_F(ScreencastWithoutLibrary, StartingIsRefusedAndShownAsOff)
{
    apptest::SettingsSandbox sandbox;
    app::registerMetaTypes();
    QTemporaryDir empty;
    // The path leads into a fresh empty directory, so loading fails even on a machine that has the
    // library. It is set before the window is built, ahead of anything the window may start.
    screencast::ScreencastWorker::setLibraryPath(empty.path() + "/librtsp-server.so");
    MainWindow window(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(screencast::ScreencastWorker::libraryLoaded());

    // Notifications of each level are collected, so the size checks below also catch an extra
    // message or a repeated one.
    std::vector<std::pair<gui::ENotificationLevel, QString>> told;
    QObject::connect(&window, &MainWindow::sendNotification,
                     [&told](gui::ENotificationLevel level, QString text, int) { told.emplace_back(level, text); });
    QAction* action = window.screencastAction();
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The wait keeps the event loop running, so a refusal that arrives later still unchecks the
    // action; it gives up after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !action->isChecked(); }, 30000));
    EXPECT_FALSE(window.getAppSettings()->screencast.active);
    EXPECT_FALSE(window.screencastIndicator()->isRunning()) << "a refused start leaves no sign of a stream";
    // This has to stop the test on a mismatch, because back() on an empty vector is undefined.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().first, gui::warning);
    EXPECT_TRUE(told.back().second.startsWith("Screencast failed")) << told.back().second.toStdString();
    EXPECT_TRUE(window.isVisible());

    // A second try fails the same way.
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !action->isChecked(); }, 30000));
    EXPECT_EQ(told.size(), 2u);
}

} // namespace
