// The screencast as a user starts it: the Tools menu's "Screencast" item
// serves the window's central widget over RTSP on the chosen address (here
// loopback in the test's own network namespace), ffprobe reads the stream,
// and the settings page's Stop button ends it.
#include "StreamProbe.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/screencast/ScreencastWorker.h"
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/widget/ScreencastIndicator.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Opens the menu bar's Tools menu and clicks the screencast item.
void clickScreencastInTools(MainWindow& window)
{
    QMenuBar* bar = window.fileMenu();
    ASSERT_NE(bar, nullptr);
    QAction* toolsAction = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->menu()->objectName() == "menuTools")
            toolsAction = a;
    ASSERT_NE(toolsAction, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(toolsAction).center());
    QMenu* tools = toolsAction->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, 30000));
    QAction* cast = window.screencastAction();
    ASSERT_TRUE(tools->actions().contains(cast));
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(cast).center());
}

class ScreencastFromWindow : public guitest::GuiWaitCheckedTest {};

TEST_F(ScreencastFromWindow, TheToolsMenuServesTheCentralWidgetUntilThePageStopsIt)
{
    apptest::SettingsSandbox sandbox;
    app::registerMetaTypes();
    screencast::ScreencastWorker::setLibraryPath(QStringLiteral(HALVORN_RTSP_SERVER_LIBRARY));
    MainWindow window(nullptr);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(screencast::ScreencastWorker::libraryLoaded());

    app::ScreencastSettings& cast = window.getAppSettings()->screencast;
    cast.ip = "127.0.0.1";
    cast.customIpSelected = false;
    cast.port = freePort();
    cast.screenWidth = 318;   // a frame width keeps whole words of pixels: 320
    cast.screenHeight = 239;  // and an even height: 240
    cast.format = 1;

    QAction* settingsAction = window.form().actionSettings;
    const qint64 plainIcon = settingsAction->icon().cacheKey();
    clickScreencastInTools(window);
    EXPECT_TRUE(window.screencastAction()->isChecked());
    EXPECT_TRUE(cast.active);
    // The server starts on the worker's thread: a probe that comes before it
    // listens is refused and asks again. A client answered up to PLAY gets
    // its video (ffprobe's own socket time-out ends a probe that does not).
    screencasttest::StreamInfo info;
    for (int attempt = 0; attempt < 50; ++attempt) {
        screencasttest::StreamProbe probe(QStringLiteral("rtsp://127.0.0.1:%1/halvorn").arg(cast.port));
        const bool done = QTest::qWaitFor([&] { return probe.finished(); }, 120000);
        if (!done)
            probe.kill();
        ASSERT_TRUE(done) << "the client got no video";
        info = probe.result();
        if (!info.errors.contains("Connection refused"))
            break;
    }
    EXPECT_TRUE(info.read) << info.errors.toStdString();
    EXPECT_EQ(info.codec, "mjpeg");
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    // While the screen is served the Settings button's icon turns.
    EXPECT_TRUE(window.screencastIndicator()->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsAction->icon().cacheKey() != plainIcon; }, 30000));
    const int firstStep = window.screencastIndicator()->frame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.screencastIndicator()->frame() != firstStep; }, 30000));

    // The settings page shows the running stream and stops it.
    QTest::mouseClick(window.findChild<QToolBar*>("settingsToolBar")->widgetForAction(window.form().actionSettings),
                      Qt::LeftButton);
    settingspage::AppSettingsWidget* page = window.settingsPage();
    ASSERT_NE(page, nullptr);
    auto* tabs = page->findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentWidget(page->findChild<QWidget*>("tabScreencast"));
    auto* button = page->findChild<QPushButton*>("pushButton_screencast");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 30000));
    EXPECT_EQ(button->text(), "Stop");
    EXPECT_FALSE(page->findChild<QGroupBox*>("groupBox_Screencast")->isEnabled());
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    EXPECT_TRUE(window.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/screencast-running-page.png")));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(window.screencastAction()->isChecked());
    EXPECT_FALSE(cast.active);
    EXPECT_EQ(button->text(), "Start");
    EXPECT_FALSE(window.screencastIndicator()->isRunning()) << "the icon holds its last picture";

    // Nothing listens any more.
    screencasttest::StreamProbe after(QStringLiteral("rtsp://127.0.0.1:%1/halvorn").arg(cast.port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.finished(); }, 120000));
    EXPECT_FALSE(after.result().read);
}

} // namespace
