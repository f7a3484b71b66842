// Notifications on a private X server: posted from the GUI thread or a worker,
// whichever window is active, they reach the main window's message line;
// icons, progress, hover and the stored timeout as a user meets them.
// Screenshots are kept under test-artefacts.

#include "mainwindow/notifications/NotificationHandler.h"
#include "mainwindow/notifications/NotificationWidget.h"

#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

void keepScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mainwindow-notifications");
    QDir().mkpath(folder);
    // Rendered from the widget itself: the X server's copy may lag behind.
    const QImage image = widget.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
}

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); }

// The main window's part: handler and message line in the status bar.
class Window {
public:
    Window()
    {
        window.setWindowTitle("Halvorn");
        handler = new gui::NotificationHandler(&window);
        widget = new NotificationWidget(&window);
        QObject::connect(handler, &gui::NotificationHandler::showMessage, widget, &NotificationWidget::onSetMessage);
        QObject::connect(handler, &gui::NotificationHandler::showStandingMessage, widget,
                         &NotificationWidget::onSetStandingMessage);
        window.statusBar()->addWidget(widget, 1);
        window.setCentralWidget(new QLabel("views"));
        window.resize(800, 300);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window, 30000);
    }
    QString text() const { return widget->findChild<QLabel*>("label_Message")->text(); }
    QToolButton* icon() const { return widget->findChild<QToolButton*>("toolButton_Icon"); }
    QProgressBar* bar() const { return widget->findChild<QProgressBar*>("progressBar"); }

    apptest::SettingsSandbox sandbox;
    QMainWindow window;
    gui::NotificationHandler* handler = nullptr;
    NotificationWidget* widget = nullptr;
};

class Notifications : public guitest::GuiWaitCheckedTest {};

TEST_F(Notifications, PostedFromAWorkerWhileAModalDialogIsActiveTheyAreShown)
{
    Window main;
    ASSERT_TRUE(main.show());
    QDialog dialog(&main.window);
    dialog.setWindowTitle("Settings");
    dialog.resize(300, 150);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 30000));
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &dialog; }));

    std::thread worker([] { gui::postNotification(gui::error, "Video recording failed.", -1); });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return main.text() == "Video recording failed."; }));
    EXPECT_TRUE(main.icon()->isVisible());
    EXPECT_FALSE(main.bar()->isVisible());
    keepScreenshot(main.window, "error-while-dialog-active");
    dialog.reject();

    // Another top-level window is active: the message still reaches the main window.
    QWidget other;
    other.setWindowTitle("Other");
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
    gui::postNotification(gui::information, "Saved", -1);
    ASSERT_TRUE(waitFor([&] { return main.text() == "Saved"; }));
}

TEST_F(Notifications, ManyWorkersPostingAtOnceLoseNothingButTheOlderMessages)
{
    Window main;
    ASSERT_TRUE(main.show());
    int shown = 0;
    QObject::connect(main.handler, &gui::NotificationHandler::showMessage, [&shown] { ++shown; });
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([i] {
            for (int n = 0; n < 25; ++n)
                gui::postNotification(gui::warning, QString("worker %1 message %2").arg(i).arg(n), n * 4);
        });
    for (auto& worker : workers)
        worker.join();
    ASSERT_TRUE(waitFor([&] { return shown == 100; }));
    EXPECT_TRUE(main.text().startsWith("worker "));
    EXPECT_TRUE(main.text().endsWith(" message 24"));
    EXPECT_EQ(main.bar()->value(), 96);
}

TEST_F(Notifications, AfterTheHandlerIsGoneTheActiveWindowReceivesThem)
{
    struct Catcher : QObject {
        QStringList texts;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != gui::NotificationEvent::eventType())
                return false;
            texts << static_cast<gui::NotificationEvent*>(event)->text;
            return true;
        }
    } catcher;
    {
        Window main;
        ASSERT_TRUE(main.show());
    }
    QWidget window;
    window.installEventFilter(&catcher);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    std::thread worker([] { gui::postNotification(gui::information, "after", -1); });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return catcher.texts == QStringList{"after"}; }));
}

class NotificationWidgetInAWindow : public guitest::GuiWaitCheckedTest {};

TEST_F(NotificationWidgetInAWindow, IconsAndProgressFollowTheMessages)
{
    Window main;
    ASSERT_TRUE(main.show());
    EXPECT_FALSE(main.icon()->isVisible());
    EXPECT_FALSE(main.bar()->isVisible());
    EXPECT_EQ(main.widget->countdown().isSingleShot(), true);

    struct Step {
        gui::ENotificationLevel level;
        const char* message;
        int progress;
        bool barShown;
        int barValue;
        bool iconShown;
    };
    const Step steps[] = {
        {gui::information, "Saved", -1, false, 0, false},
        {gui::information, "Exporting", 40, true, 40, false},
        {gui::information, "Exported", -1, false, 0, false},
        {gui::error, "Save Failed: /tmp/x.nrp", -1, false, 0, true},
        {gui::information, "Saved: /tmp/y.nrp", -1, false, 0, true},   // the error icon stays
        {gui::warning, "Disk almost full", 100, true, 100, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        gui::postNotification(step.level, step.message, step.progress);
        ASSERT_TRUE(waitFor([&] { return main.text() == step.message; }));
        EXPECT_EQ(main.widget->findChild<QLabel*>("label_Message")->toolTip(), step.message);
        EXPECT_EQ(main.bar()->isVisible(), step.barShown);
        if (step.barShown) {
            EXPECT_EQ(main.bar()->value(), step.barValue);
        }
        EXPECT_EQ(main.icon()->isVisible(), step.iconShown);
        EXPECT_TRUE(main.widget->countdown().isActive());
        EXPECT_EQ(main.widget->countdown().interval(), 5000);
    }
    keepScreenshot(main.window, "warning-with-progress");

    // Clearing leaves the line itself in place.
    main.widget->onTimeout();
    EXPECT_EQ(main.text(), "");
    EXPECT_FALSE(main.icon()->isVisible());
    EXPECT_FALSE(main.bar()->isVisible());
    EXPECT_TRUE(main.widget->isVisible());
    EXPECT_FALSE(main.widget->countdown().isActive());

    // The close action does the same.
    gui::postNotification(gui::error, "again", -1);
    ASSERT_TRUE(waitFor([&] { return main.text() == "again"; }));
    main.widget->findChild<QAction*>("actionClose")->trigger();
    EXPECT_EQ(main.text(), "");

    // A hidden line shows itself for a message.
    main.widget->hide();
    gui::postNotification(gui::information, "<a href=\"https://www.vellmora.example\">help</a>", -1);
    ASSERT_TRUE(waitFor([&] { return main.widget->isVisible(); }));
    auto* label = main.widget->findChild<QLabel*>("label_Message");
    EXPECT_TRUE(label->openExternalLinks());
    EXPECT_EQ(label->textFormat(), Qt::AutoText);
}

TEST_F(NotificationWidgetInAWindow, ProgressThatEndsBeforeTheWindowShowsLeavesNoBar)
{
    Window main;
    // As the layout's loading reports itself while the window is built.
    main.handler->onMessage(gui::information, "Loading layout", 40);
    main.handler->onMessage(gui::information, "Layout loaded", -1);
    ASSERT_TRUE(main.show());
    EXPECT_EQ(main.text(), "Layout loaded");
    EXPECT_FALSE(main.bar()->isVisible());

    // A bar still running when the window shows stays.
    main.window.hide();
    main.handler->onMessage(gui::information, "Exporting", 60);
    ASSERT_TRUE(main.show());
    EXPECT_TRUE(main.bar()->isVisible());
    EXPECT_EQ(main.bar()->value(), 60);
}

TEST_F(NotificationWidgetInAWindow, TheMouseOnTheLineHoldsTheMessage)
{
    Window main;
    ASSERT_TRUE(main.show());
    gui::postNotification(gui::information, "Recording started", -1);
    ASSERT_TRUE(waitFor([&] { return main.text() == "Recording started"; }));
    ASSERT_TRUE(main.widget->countdown().isActive());
    auto* label = main.widget->findChild<QLabel*>("label_Message");
    QTest::mouseMove(label, label->rect().center());
    ASSERT_TRUE(waitFor([&] { return !main.widget->countdown().isActive(); }));
    EXPECT_EQ(main.text(), "Recording started");
    QWidget* central = main.window.centralWidget();
    QTest::mouseMove(central, central->rect().center());
    ASSERT_TRUE(waitFor([&] { return main.widget->countdown().isActive(); }));
    EXPECT_EQ(main.widget->countdown().interval(), 5000);
    EXPECT_EQ(main.text(), "Recording started");
}

TEST_F(NotificationWidgetInAWindow, StoredTimeoutClearsTheMessageAndIsWrittenBack)
{
    apptest::SettingsSandbox sandbox;
    {
        NotificationWidget fresh;
        EXPECT_EQ(fresh.timeout(), 5000);
    }
    app::diskwork::finish();   // the store is written by the disk worker
    EXPECT_EQ(QSettings().value("notifications/timeout").toInt(), 5000);

    QSettings().setValue("notifications/timeout", 1000);
    NotificationWidget widget;
    EXPECT_EQ(widget.timeout(), 1000);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 30000));
    widget.onSetMessage(gui::information, "Saved", -1);
    EXPECT_EQ(widget.countdown().interval(), 1000);
    auto* label = widget.findChild<QLabel*>("label_Message");
    EXPECT_EQ(label->text(), "Saved");
    ASSERT_TRUE(waitFor([&] { return label->text().isEmpty(); }));

    // A store that holds no usable number keeps the default.
    QSettings().setValue("notifications/timeout", "soon");
    NotificationWidget damaged;
    EXPECT_EQ(damaged.timeout(), 5000);
}

} // namespace

// A standing message (a recording's status, told every second) takes the
// line when it is free or cleared, but leaves a message still within its
// time where it is; the first standing one after that time takes the line.
TEST_F(Notifications, AStandingMessageLeavesAnotherItsTime)
{
    {
        QSettings store;
        store.setValue("notifications/timeout", 600);
    }
    Window main;
    ASSERT_TRUE(main.show());
    const auto shown = [&](const QString& text) { return waitFor([&] { return main.text() == text; }); };
    gui::postStandingNotification(gui::information, "Recording: 1MB");
    ASSERT_TRUE(shown("Recording: 1MB"));
    gui::postStandingNotification(gui::information, "Recording: 2MB");
    ASSERT_TRUE(shown("Recording: 2MB"));
    gui::postNotification(gui::information, "Screenshot saved: a.png", -1);
    ASSERT_TRUE(shown("Screenshot saved: a.png"));
    gui::postStandingNotification(gui::information, "Recording: 3MB");
    QCoreApplication::processEvents();
    EXPECT_EQ(main.text(), "Screenshot saved: a.png");
    keepScreenshot(main.window, "standing-waits");
    // After the message's time the next standing one is shown.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] {
        gui::postStandingNotification(gui::information, "Recording: 4MB");
        QCoreApplication::processEvents();
        return main.text() == "Recording: 4MB";
    }));
    EXPECT_GE(clock.elapsed(), 500);
    // An empty message only clears the line: nothing waits for it.
    gui::postNotification(gui::information, QString(), -1);
    ASSERT_TRUE(shown(QString()));
    gui::postStandingNotification(gui::information, "Recording: 5MB");
    EXPECT_TRUE(shown("Recording: 5MB"));
}
