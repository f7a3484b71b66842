// The replay bar's open button in the real window, clicked with the mouse
// twice: each click asks through the program's file chooser, and the answer
// leaves Qt's own settings file (where a file dialog saves its state as it is
// destroyed, synced to the disk) untouched while the program runs.
#include "mainwindow/logging/tests/LoggerBarInWindow.h"
#include "application/widgets/FileChooser.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a shown file dialog asked, and whether Qt's settings file was there.
struct Asked {
    QPointer<QFileDialog> dialog;
    QString title;
    QString folder;
    bool stateFileThere = false;
};

class ReplayOpenDialog : public loggertest::LoggerBarInWindow {
protected:
    void TearDown() override
    {
        filechooser::setKeptBetweenQuestions(true);
        LoggerBarInWindow::TearDown();
    }

    QString logFolder() const { return dir.path(); }
    QString qtStateFile() const { return sandbox.folder() + QStringLiteral("/QtProject.conf"); }

    // Clicks the bar's open button; the dialog it shows is noted and cancelled
    // as a user would, with Escape.
    Asked openReplayFiles()
    {
        Asked asked;
        QPointer<QTimer> watcher = new QTimer;
        watcher->setInterval(20);
        QObject::connect(watcher, &QTimer::timeout, [this, timer = watcher.data(), &asked] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            asked = {dialog, dialog->windowTitle(), dialog->directory().absolutePath(),
                     QFileInfo::exists(qtStateFile())};
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        watcher->start();
        QToolButton* button = buttonOf(controls->openAction());
        EXPECT_NE(button, nullptr);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);   // returns once the dialog is answered
        delete watcher.data();   // none when no dialog was shown
        EXPECT_FALSE(asked.title.isEmpty()) << "no file dialog was shown";
        return asked;
    }
};

TEST_F(ReplayOpenDialog, TwoQuestionsAskTheKeptDialogAndLeaveQtsStateFileAlone)
{
    const Asked first = openReplayFiles();
    const Asked second = openReplayFiles();
    for (const Asked& asked : {first, second}) {
        EXPECT_EQ(asked.title, QStringLiteral("Open Log File(s)"));
        EXPECT_EQ(asked.folder, QDir(logFolder()).absolutePath());
        EXPECT_FALSE(asked.stateFileThere);
    }
    ASSERT_TRUE(first.dialog);   // not destroyed by its answer
    EXPECT_EQ(first.dialog, second.dialog);
    EXPECT_FALSE(second.dialog->isVisible());
    EXPECT_FALSE(QFileInfo::exists(qtStateFile())) << "Qt's file dialog state was saved while the program runs";
}

// The same flow with a dialog destroyed after each answer, as Qt's own static
// functions do: Qt saves the dialog's state into its settings file on the GUI
// thread after each answer. The check reports that write when the disk makes
// it wait; it is taken here so the old behaviour is shown, not failed.
TEST_F(ReplayOpenDialog, ADialogDestroyedAfterEachAnswerWritesQtsStateFileEachTime)
{
    filechooser::setKeptBetweenQuestions(false);   // a dialog kept from before goes now, saving its state
    QFile::remove(qtStateFile());
    const Asked first = openReplayFiles();
    EXPECT_FALSE(first.stateFileThere);
    EXPECT_FALSE(first.dialog);
    ASSERT_TRUE(QFileInfo::exists(qtStateFile()));
    QFile::remove(qtStateFile());
    const Asked second = openReplayFiles();
    EXPECT_FALSE(second.dialog);
    EXPECT_TRUE(QFileInfo::exists(qtStateFile()));
    for (const startup::BlockedWait& wait : guiWaits.takeWaits())
        if (wait.disk) {
            EXPECT_NE(wait.on.find("QtProject.conf"), std::string::npos) << wait.call << " on " << wait.on;
        }
}

} // namespace
