// The screenshot and video buttons of the record and replay tool bar in the
// real window, clicked with the mouse: each click goes through the logger
// controller to the window's capture handler, and what it makes is read back.
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/LoggerControlsInstall.h"

#include "logger/LoggerController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/capture/ScreenshotHandler.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "mainwindow/logging/tests/LoggerBarInWindow.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using CaptureFromLoggerBar = loggertest::LoggerBarInWindow;

// Actions are compared by pointer: the bar, the menu and the window must share the same QAction
// objects, so that checked and enabled state can't drift apart between them.
TEST_F(CaptureFromLoggerBar, TheToolBarAndMenuHoldTheWindowsCaptureActionsInTheirPlaces)
{
    ASSERT_NE(controls->screenshotAction(), nullptr);
    EXPECT_EQ(controls->screenshotAction(), window->findChild<QAction*>(QStringLiteral("actionScreenshot")));
    auto* bar = controls->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions(), (QList<QAction*>{controls->recordAction(), controls->screenshotAction(),
                                               controls->videoAction(), controls->openAction()}));
    // A menu made just for this test; it has to live until its title is compared with the window's
    // own Logging menu below.
    std::unique_ptr<QMenu> menu(controls->createLoggingMenu());
    // Only the first four entries are fixed here; what follows them in the menu is left open.
    EXPECT_EQ(menu->actions().mid(0, 4), (QList<QAction*>{controls->recordAction(), controls->screenshotAction(),
                                                          controls->printAction(), controls->videoAction()}));

    // The controls sit in the header's logger area, shown with the window, and
    // the window's Tools menu holds the Logging menu first, then the screencast.
    auto* area = window->findChild<QWidget*>(QStringLiteral("widget_Logger"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(controls->parentWidget(), area);
    EXPECT_TRUE(controls->isVisible());
    auto* tools = window->findChild<QMenu*>(QStringLiteral("menuTools"));
    ASSERT_NE(tools, nullptr);
    const QList<QAction*> entries = tools->actions();
    // Guards front() and back(), which are undefined on an empty list, and makes sure they are two
    // different entries.
    ASSERT_GE(entries.size(), 2);
    ASSERT_NE(entries.front()->menu(), nullptr);
    EXPECT_EQ(entries.front()->menu()->title(), menu->title());
    EXPECT_EQ(entries.back(), window->screencastAction());

    // Each capture action shows its picture; Screenshot and Video change theirs when on.
    auto drawn = [](QAction* action, QIcon::State state) {
        // QIcon has no comparison of its own, so the icon is rendered to an image whose pixels can
        // be counted and compared.
        return action->icon().pixmap(QSize(28, 28), QIcon::Normal, state).toImage();
    };
    // Counts the pixels that are more than half opaque, so faint smoothed edges don't count; an
    // empty image gives 0.
    auto opaquePixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 128;
        return n;
    };
    for (QAction* action : {controls->screenshotAction(), controls->videoAction(), controls->printAction()}) {
        ASSERT_NE(action, nullptr);
        // A blank or missing icon yields 0; more than 20 of the 784 pixels in a 28 by 28 picture
        // shows that something was drawn.
        EXPECT_GT(opaquePixels(drawn(action, QIcon::Off)), 20) << action->objectName().toStdString();
    }
    for (QAction* action : {controls->screenshotAction(), controls->videoAction()})
        EXPECT_NE(drawn(action, QIcon::Off), drawn(action, QIcon::On)) << action->objectName().toStdString();
    // QPixmap::save() does not create folders, so the path is made first. The picture is for
    // looking at; neither result is checked.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    bar->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/logger-bar-capture-icons.png"));
}

// Counts the controller's signal to show the route taken, then polls the folder for the result,
// since the file may appear some time after the click.
TEST_F(CaptureFromLoggerBar, AScreenshotClickGoesThroughTheControllerToAnImageFile)
{
    QSignalSpy asked(logger.get(), &LoggerController::saveScreenshot);
    QToolButton* button = buttonOf(controls->screenshotAction());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1);
    // The file's name isn't known beforehand, so the test waits for the first entry in the folder
    // and takes its name from there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filesIn("Screenshots").size() == 1; }, 60000));
    const QString path = dir.path() + "/Screenshots/" + filesIn("Screenshots").front();
    QImage back;
    // A file can be listed before it is completely written, so loading is retried until the image
    // decodes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.load(path); }, 60000));
    EXPECT_EQ(back.size(), window->centralWidget()->size());
    // The window's shortcut takes the same road, once.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    // The spy keeps counting from the click, so 2 means the shortcut fired exactly once; 3 would
    // mean it was handled twice.
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filesIn("Screenshots").size() == 2; }, 60000));
}

// Runs one good recording, then a second with an unusable codec, on the same button and spies; the
// counts therefore add up over both.
TEST_F(CaptureFromLoggerBar, VideoClicksStartAndStopTheCaptureAndAFailureUnchecksTheButton)
{
    capture::ScreenshotHandler* handler = window->screenshotHandler();
    QSignalSpy frames(handler, &capture::ScreenshotHandler::writeToVideoFile);
    QSignalSpy started(logger.get(), &LoggerController::startRecordVideo);
    QSignalSpy stopped(logger.get(), &LoggerController::stopRecordVideo);
    QToolButton* button = buttonOf(controls->videoAction());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(started.size(), 1);
    // Waiting for a second frame shows that capturing goes on after the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 2; }, 60000));
    EXPECT_TRUE(handler->recording());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(stopped.size(), 1);
    // Checked without waiting: the recording state has to be off by the time the second click
    // returns.
    EXPECT_FALSE(handler->recording());

    // The fixture's settings object came from the window, so this change applies to the next start
    // without reopening anything.
    settings->dataFolders.video.codecName = "no such codec";
    // The spy exists before the click, so a failure reported during the click itself is counted
    // too.
    QSignalSpy failed(logger.get(), &LoggerController::videoRecordFailed);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 60000));
    EXPECT_FALSE(controls->videoAction()->isChecked());
    EXPECT_FALSE(handler->recording());
    // The failed attempt counts as a start request as well: one from the good recording and one
    // from this click.
    EXPECT_EQ(started.size(), 2);
}

// The texts of every notification posted while it lives.
class NotificationTexts : public QObject {
public:
    // Registration lasts as long as the object, so tests keep it in a block around the part they
    // watch.
    NotificationTexts() { gui::setNotificationReceiver(this); }
    ~NotificationTexts() override { gui::unregisterNotificationReceiver(this); }
    bool event(QEvent* e) override
    {
        // The cast below is valid only for this event type; other events keep QObject's handling.
        if (e->type() != gui::NotificationEvent::eventType())
            return QObject::event(e);
        texts << static_cast<gui::NotificationEvent*>(e)->text;
        return true;
    }
    bool anyStartingWith(const QString& start)
    {
        // Posted events wait in the queue until delivered; flushing those for this object first
        // means a notification posted just before the call isn't missed.
        QCoreApplication::sendPostedEvents(this);
        for (const QString& t : texts)
            if (t.startsWith(start))
                return true;
        return false;
    }
    QStringList texts;
};

TEST_F(CaptureFromLoggerBar, AVideoRecordedOverAnOpenReplayStartsWithoutANotificationAndKeepsTheUsersChoice)
{
    capture::ScreenshotHandler* handler = window->screenshotHandler();
    QToolButton* button = buttonOf(controls->videoAction());
    ASSERT_NE(button, nullptr);
    // Makes one short recording with a fresh spy, so its frame count starts at 0 on each call. A
    // failed ASSERT leaves only the lambda, and the test carries on after it.
    const auto record = [&] {
        QSignalSpy frames(handler, &capture::ScreenshotHandler::writeToVideoFile);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 2; }, 60000));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(handler->recording());
    };

    logger->onReplayFiles({});   // a replay is open
    {
        // The block ends this receiver's registration before the second one below is created.
        NotificationTexts posted;
        record();
        EXPECT_FALSE(posted.anyStartingWith("Recording video")) << posted.texts.join('\n').toStdString();
    }
    EXPECT_FALSE(settings->dataFolders.video.disableAppNotifications) << "the stored choice is not overwritten";
    EXPECT_FALSE(settings->dataFolders.video.replayOpen) << "cleared when the video stops";

    logger->onCloseReplay();
    {
        NotificationTexts posted;
        record();
        // The same steps with the replay closed must post the text; this also proves that its
        // absence above was due to the replay and not to a receiver that hears nothing.
        EXPECT_TRUE(posted.anyStartingWith("Recording video")) << posted.texts.join('\n').toStdString();
    }
}

} // namespace
