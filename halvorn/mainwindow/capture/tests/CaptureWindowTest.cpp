// The window's capture actions on a real X server: Ctrl+F writes a screenshot
// of the central widget, Ctrl+P prints it (to a PDF file here), and the Video
// action records it into a file that ffprobe reads back.
#include "FfprobeInfo.h"
#include "PdfPage.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/capture/ScreenshotHandler.h"

#include "application/settings/AppSettings.h"
#include "application/testsupport/AnswerFileDialog.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A whole main window whose capture folders lie in a temporary directory. The window is declared
// after `dir`, so it is destroyed first and the directory is removed only when the window has
// gone.
class CaptureWindow : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(nullptr);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Window shortcuts reach only the active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The window's own settings object, so the changes here and in the tests apply to its next
        // capture.
        settings = window->getAppSettings();
        settings->dataFolders.screenshots.folder = (dir.path() + "/Screenshots").toStdString();
        settings->dataFolders.video.folder = (dir.path() + "/Videos").toStdString();
        // With automatic names a recording starts without a file dialog, which would otherwise
        // wait for an answer.
        settings->dataFolders.video.autoFileName = true;
    }

    // A folder that does not exist yet gives an empty list, so a test can poll before the first
    // capture has made it.
    QStringList filesIn(const QString& sub) const { return QDir(dir.path() + "/" + sub).entryList(QDir::Files); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }

    apptest::SettingsSandbox sandbox;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<app::AppSettings> settings;
};

TEST_F(CaptureWindow, CtrlFSavesTheCentralWidgetAsAnImageFile)
{
    // Type 1 is expected to give the .jpg suffix checked below.
    settings->dataFolders.screenshots.imageType = 1;
    QWidget* central = window->centralWidget();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    // The file is written on the capture thread, after the key click has returned. The 60 seconds
    // are only a limit; the wait ends as soon as the file is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filesIn("Screenshots").size() == 1; }, 60000));
    const QString name = filesIn("Screenshots").front();
    // The whole name has to match, so a numbered form such as "(1)" would fail as well.
    EXPECT_TRUE(QRegExp("screenshot_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.jpg").exactMatch(name)) << name.toStdString();
    const QString path = dir.path() + "/Screenshots/" + name;
    QImage back;
    // A file can be listed before its last byte is written, so loading is repeated until the
    // picture decodes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.load(path); }, 60000));
    EXPECT_EQ(back.size(), central->size());
    // The worker's status names the file once it has been written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->screenshotHandler()->currentImagePath() == path; }, 60000));
}

// With names chosen by the user, the dialog waits for its folder, which the
// disk worker makes: while the worker is held no dialog opens and no folder
// is made.
TEST_F(CaptureWindow, TheSaveDialogOpensOnceTheDiskWorkerHasMadeItsFolder)
{
    settings->dataFolders.screenshots.autoFileName = false;
    settings->dataFolders.screenshots.imageType = 0;
    const QString folder = dir.path() + "/Screenshots";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Chosen"));
    const QString chosen = dir.path() + "/Chosen/shot.png";
    // An open dialog is a top-level widget even when it has a parent, so it can be found without
    // knowing who created it.
    const auto dialogShown = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog*>(top) && top->isVisible())
                return true;
        return false;
    };
    {
        // Holds the disk worker until the end of this block. What is checked inside therefore
        // shows what the GUI thread does by itself.
        apptest::HeldDiskWorker held;
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        // Handles what the key click has queued, so a dialog that did not wait for the folder
        // would be visible by the next line.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialogShown());
        EXPECT_FALSE(QFileInfo::exists(folder)) << "made on the GUI thread";
        // The answer is arranged before the worker is let go, because the dialog can open as soon
        // as the folder is made.
        apptest::answerFileDialog(chosen);
    }
    QImage back;
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.load(chosen); }, 60000));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(back.size(), window->centralWidget()->size());
    // The folder of the chosen file becomes the stored one. The folder made for the dialog
    // remains, but empty.
    EXPECT_EQ(settings->dataFolders.screenshots.folder, (dir.path() + "/Chosen").toStdString());
    EXPECT_TRUE(filesIn("Screenshots").isEmpty());
}

TEST_F(CaptureWindow, AChosenImageSizeGivesAPictureOfThatSize)
{
    settings->dataFolders.screenshots.imageWidth = 640;
    settings->dataFolders.screenshots.imageHeight = 480;
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QImage back;
    // The count is tested first, as `front` may not be called on an empty list; `&&` skips the
    // load until there is a file.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return filesIn("Screenshots").size() == 1 && back.load(dir.path() + "/Screenshots/" + filesIn("Screenshots").front()); },
        60000));
    // The size is exact even if the widget has another shape, since the space left over is part of
    // the picture.
    EXPECT_EQ(back.size(), QSize(640, 480));
}

// A video stopped while its dialog's folder was still being made opens no
// dialog afterwards and records nothing.
TEST_F(CaptureWindow, AVideoStoppedBeforeItsDialogOpenedStartsNothing)
{
    settings->dataFolders.video.autoFileName = false;
    int dialogs = 0;
    QTimer rejecter;
    // Looks for open file dialogs every 20 ms, counts them and rejects them. Timers also run
    // inside a modal dialog's event loop, so an unwanted dialog makes the count wrong instead of
    // blocking the test.
    QObject::connect(&rejecter, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                ++dialogs;
                dialog->reject();
            }
    });
    rejecter.start(20);
    capture::ScreenshotHandler* handler = window->screenshotHandler();
    QAction* video = action("actionVideo");
    {
        apptest::HeldDiskWorker held;
        // The first trigger asks for a recording and the second takes it back, both while the
        // folder cannot be made yet.
        video->trigger();
        video->trigger();
    }
    // The folder is made; what comes back after it finds the request gone.
    app::diskwork::finish();
    // The worker's answer is handled on the GUI thread, so pending events have to run before a
    // count of zero means anything.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    // Shows that the disk work did run: no dialog opened because the request was gone, not because
    // the answer never came.
    EXPECT_TRUE(QFileInfo(dir.path() + "/Videos").isDir());
    EXPECT_FALSE(handler->recording());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CaptureWindow, CtrlPPrintsTheCentralWidget)
{
    const QString pdf = dir.path() + "/print.pdf";
    QString printerDocName;
    // The factory stands in for the printer choice and directs the output to a PDF file. It
    // captures `pdf` by reference and is called during the key click, while that string still
    // exists.
    window->screenshotHandler()->setPrinterFactory([&] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    // The print runs inside the key's handling: the file is complete now.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, and more than 1000 bytes mean that it holds
    // more than a bare header.
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_GT(file.size(), 1000);
}

TEST_F(CaptureWindow, ThePrintFillsThePrintableAreaCentredAndTurnsLandscapeForAWideWidget)
{
    const QString pdf = dir.path() + "/print.pdf";
    // Margins as a printer's unprintable edges, unequal so that a shift shows.
    const QMarginsF margins(25, 15, 25, 15);
    window->screenshotHandler()->setPrinterFactory([&] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(margins, QPageLayout::Millimeter);
        return printer;
    });
    QWidget* central = window->centralWidget();
    // The expected landscape page depends on this: the A4 sheet is then 297 mm wide and 210 mm
    // high.
    ASSERT_GT(central->width(), central->height());
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);

    // A low resolution is enough for positions: 297 mm become 297 / 25.4 * 40 = 467.7 pixels. The
    // page has whole pixels, hence the tolerances in the checks.
    const int dpi = 40;
    const QImage page = capturetest::renderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull()) << "pdftoppm could not draw " << pdf.toStdString();
    const auto px = [dpi](double mm) { return mm / 25.4 * dpi; };
    EXPECT_NEAR(page.width(), px(297), 1.5);
    EXPECT_NEAR(page.height(), px(210), 1.5);
    // The sheet without its margins, 247 x 180 mm, or about 389 x 283.5 pixels with its corner at
    // (39.4, 23.6).
    const QRectF printable(QPointF(px(margins.left()), px(margins.top())),
                           QPointF(px(297 - margins.right()), px(210 - margins.bottom())));
    const QRect ink = capturetest::inkBounds(page);
    ASSERT_FALSE(ink.isEmpty());
    // Scaled to fit, the picture's centre is the printable area's centre.
    EXPECT_NEAR(ink.center().x(), printable.center().x(), 2.0);
    EXPECT_NEAR(ink.center().y(), printable.center().y(), 2.0);
    // And it meets the printable area's edges in the direction it fills.
    const bool fillsWidth = double(central->width()) / central->height() >= printable.width() / printable.height();
    // The printable area's ratio is 247 / 180 = 1.37. A widget of 1000 x 650, for example, has
    // 1.54 and meets the left and right edges; one with a smaller ratio would meet the top and
    // bottom. The other direction keeps blank space.
    if (fillsWidth) {
        EXPECT_NEAR(ink.width(), printable.width(), 2.5);
    } else {
        EXPECT_NEAR(ink.height(), printable.height(), 2.5);
    }
}

TEST_F(CaptureWindow, TheVideoActionRecordsTheCentralWidget)
{
    QWidget* central = window->centralWidget();
    // Taken now, because the central widget no longer exists when the file is probed.
    const QSize size = central->size();
    capture::ScreenshotHandler* handler = window->screenshotHandler();
    QSignalSpy frames(handler, &capture::ScreenshotHandler::writeToVideoFile);
    QAction* video = action("actionVideo");
    ASSERT_NE(video, nullptr);
    video->trigger();
    // Counts the pictures sent to the worker, which shows that the recording keeps running after
    // its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 3; }, 60000));
    EXPECT_TRUE(handler->recording());
    // The default of 10 frames per second gives 1000 / 10 = 100 ms.
    EXPECT_EQ(handler->frameIntervalMs(), 100);
    video->trigger();
    EXPECT_FALSE(handler->recording());
    // Copied before the window goes, since `handler` must not be used after `window.reset()`.
    const QString path = handler->currentVideoPath();
    // Closing the window ends the writer's thread and releases the file.
    window.reset();

    const capturetest::VideoInfo info = capturetest::probeVideo(path);
    ASSERT_TRUE(info.read) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".avi"));
    EXPECT_EQ(info.codec, "mpeg4");
    EXPECT_EQ(QSize(info.width, info.height), size);
    // Only a lower bound: the pictures follow real time, and one that arrives before its slot has
    // passed is not written. The picture that opens the file is there in any case.
    EXPECT_GE(info.frames, 1);
}

TEST_F(CaptureWindow, ARecordingThatCannotOpenUnchecksTheVideoAction)
{
    // A name that matches no codec makes the worker's open fail without needing a damaged folder
    // or disk.
    settings->dataFolders.video.codecName = "no such codec";
    capture::ScreenshotHandler* handler = window->screenshotHandler();
    QSignalSpy failed(handler, &capture::ScreenshotHandler::sendVideoRecordingFailed);
    QAction* video = action("actionVideo");
    video->trigger();
    // The failure is found on the capture thread and comes back later, so the action can be
    // checked for a moment before it is cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 60000));
    EXPECT_FALSE(video->isChecked());
    EXPECT_FALSE(handler->recording());
    // A failed start has to undo everything the action began, including a cursor set for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
