// STEP import from the vehicle's panel: the real converter turns a cube into
// a model file beside it, which the panel then imports; converters that fail,
// never end or cannot be started show why, and the window stays responsive.
#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/step/StepConversionWindow.h"

#include "application/project/Notification.h"
#include "application/threading/DiskWork.h"
#include "support/Eventually.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Drives the import as a user would. A test first puts a converter into the surroundings, then
// calls makeVehicle and clickConvert, and follows the outcome through the window's conversionEnded
// signal, its list of lines and the folders recorded in opened.
class StepImport : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(folder.isValid());
        // Records the folder instead of showing it on the desktop, so tests can check which
        // folders were opened and how often.
        surroundings.openFolder = [this](const QUrl& url) { opened.push_back(url); };
    }

    // A converter of our own: a shell script with the given body.
    QString stub(const char* name, const QString& body)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        // Closing writes out what is buffered before the script is run; Linux may also refuse to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    void makeVehicle()
    {
        vehicle = std::make_shared<DeviceVehicle>(DeviceCatalogue().findType(DeviceVehicle::kTypeVehicle), surroundings);
        DeviceVehicleProps::Dialogs dialogs;
        // Replaces the file dialog, which would wait for a user. It reads chosen when it is
        // called, so one panel can be given a STEP file first and a model file later.
        dialogs.openFile = [this](QWidget*, const QString&, const QString&, const QString&, QString*) { return chosen; };
        panel = std::make_unique<DeviceVehicleProps>(vehicle, nullptr, dialogs);
    }

    // The conversion window must exist as soon as the click returns. The assertion leaves only
    // this helper, not the calling test.
    void clickConvert(const QString& stepFile)
    {
        chosen = stepFile;
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("pushButton_convertModel")), Qt::LeftButton);
        ASSERT_NE(vehicle->conversionWindow(), nullptr);
    }

    // The converter's end is reported through the event loop, so events are processed on each try.
    // It is satisfied by any signal already in the spy; waiting for a second ending needs a check
    // on the count instead.
    bool ends(QSignalSpy& spy)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return spy.count() > 0;
        });
    }

    // Reads the window's list afresh on each call, and needs a window, so it is used only after
    // clickConvert.
    QStringList lines() const
    {
        QStringList texts;
        QListWidget* list = vehicle->conversionWindow()->list();
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Members are destroyed from the last to the first: the panel goes before the fixture's hold
    // on the vehicle, and the folder list and temporary folder outlast both.
    QTemporaryDir folder;
    VehicleSurroundings surroundings;
    std::vector<QUrl> opened;
    QString chosen;
    std::shared_ptr<DeviceVehicle> vehicle;
    std::unique_ptr<DeviceVehicleProps> panel;
};

TEST_F(StepImport, TheRealConverterMakesACubeThatThePanelImports)
{
    // The program and the cube's path are string literals defined by the build.
    surroundings.stepConverter = QStringLiteral(MESHFORGE_PROGRAM);
    makeVehicle();
    const QString step = folder.filePath(QStringLiteral("cube.stp"));
    // The converter writes its model beside its input, so it works on a copy in the temporary
    // folder and leaves the original's folder alone.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CUBE_STEP_FILE), step));
    clickConvert(step);
    // The spy needs the window, which exists only after the click. No events are processed in
    // between, so an ending delivered by the event loop is not missed.
    QSignalSpy ended(vehicle->conversionWindow(), &StepConversionWindow::conversionEnded);
    ASSERT_TRUE(ends(ended));
    EXPECT_TRUE(ended.at(0).at(0).toBool()) << lines().join('\n').toStdString();
    EXPECT_EQ(lines().first(), QStringLiteral("Processing '") + step + QStringLiteral("'"));
    EXPECT_EQ(lines().last(), QStringLiteral("...complete"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(vehicle->conversionWindow()->windowTitle(), QStringLiteral("STEP file conversion... "));

    // The model is not added by itself: the user imports the file the converter wrote.
    EXPECT_TRUE(vehicle->models().empty());
    // The same dialog replacement now answers with the written model.
    chosen = folder.filePath(QStringLiteral("cube.vlm"));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("pushButton_importModel")), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    ASSERT_EQ(vehicle->models().size(), 1u);
    // A cube has 6 faces of 2 triangles with 3 indices each, 36 in all.
    EXPECT_EQ(vehicle->models()[0]->indices.size(), 36u);
    auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Models"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("cube"));
}

TEST_F(StepImport, AFailureShowsItsExitCodeAndOutputAndOpensNothing)
{
    // The message goes to the error stream, so finding it in the list below proves that this
    // stream is shown as well.
    surroundings.stepConverter = stub("failing", QStringLiteral("echo 'no solid in file' >&2\nexit 1"));
    makeVehicle();
    clickConvert(folder.filePath(QStringLiteral("broken.stp")));
    QSignalSpy ended(vehicle->conversionWindow(), &StepConversionWindow::conversionEnded);
    ASSERT_TRUE(ends(ended));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_TRUE(lines().contains(QStringLiteral("no solid in file"))) << lines().join('|').toStdString();
    EXPECT_EQ(lines().last(), QStringLiteral("...failed with exit code 1"));
    EXPECT_FALSE(lines().contains(QStringLiteral("...complete")));
    EXPECT_TRUE(opened.empty());
}

TEST_F(StepImport, AConverterThatNeverEndsIsCancelledWhileTheWindowSpins)
{
    // With exec the sleep takes the shell's place, so ending the converter's process ends the
    // sleep too and leaves no child behind.
    surroundings.stepConverter = stub("hanging", QStringLiteral("echo started\nexec sleep 3600"));
    makeVehicle();
    clickConvert(folder.filePath(QStringLiteral("big.stp")));
    StepConversionWindow* window = vehicle->conversionWindow();
    QSignalSpy ended(window, &StepConversionWindow::conversionEnded);
    // The GUI goes on: the converter's first words arrive and the title spins.
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        // Both must hold on the same try. The line stays in the list, while frame 1 is shown only
        // briefly but comes round again every ten frames.
        return lines().contains(QStringLiteral("started")) &&
               window->windowTitle().endsWith(StepConversionWindow::spinnerFrame(1));
    }));
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(ends(ended));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_EQ(lines().last(), QStringLiteral("...cancelled"));
    EXPECT_TRUE(opened.empty());
    // The window takes the next conversion, its list cleared.
    vehicle->convertStepFile(folder.filePath(QStringLiteral("other.stp")));
    // Only the new conversion's opening line is there: the earlier lines are gone, and no events
    // have been processed that could bring output.
    EXPECT_EQ(lines().size(), 1);
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        // The spy still holds the first ending, so ends() would return at once; the second one
        // shows only in the count.
        return ended.count() == 2;
    }));
}

// The gated script takes the STEP file's path as its second argument and polls until a file of
// that name plus ".go" appears. The test thereby decides which conversion ends first, without
// relying on timing.
TEST_F(StepImport, ASecondConversionWhileOneRunsClearsTheListAndBothRunToTheirEnds)
{
    // Each converter says which file it has and ends once the test lets it.
    surroundings.stepConverter =
        stub("gated", QStringLiteral("echo \"converting $2\"\nwhile [ ! -e \"$2.go\" ]; do sleep 0.02; done\necho \"done $2\""));
    makeVehicle();
    const QString first = folder.filePath(QStringLiteral("hull.stp"));
    // The second file lies in a folder of its own, so the folder opened afterwards tells which
    // conversion has ended.
    const QString second = folder.filePath(QStringLiteral("sub") + QStringLiteral("/arm.stp"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("sub"))));
    const auto shows = [&](const QString& text) {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return lines().contains(text);
        });
    };
    const auto release = [](const QString& stepFile) {
        QFile go(stepFile + QStringLiteral(".go"));
        // Opening for writing creates the empty file, and its existence is all the script looks
        // for.
        return go.open(QIODevice::WriteOnly);
    };
    clickConvert(first);
    StepConversionWindow* window = vehicle->conversionWindow();
    QSignalSpy ended(window, &StepConversionWindow::conversionEnded);
    // The first converter says nothing more until it is released, so none of its output can turn
    // up late in the list cleared below.
    ASSERT_TRUE(shows(QStringLiteral("converting ") + first));

    clickConvert(second);
    EXPECT_EQ(vehicle->conversionWindow(), window) << "one window for both";
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Processing '") + second + QStringLiteral("'")});
    ASSERT_TRUE(shows(QStringLiteral("converting ") + second));

    // The second ends first; the first still runs and the title still spins.
    ASSERT_TRUE(release(second));
    // The first converter is still held at its gate, so this ending can only be the second's.
    ASSERT_TRUE(ends(ended));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(second).absolutePath()));
    EXPECT_TRUE(window->running());
    EXPECT_TRUE(window->cancelButton()->isEnabled());
    // Any title other than the resting one will do, as the frame shown at that moment is not
    // known.
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return window->windowTitle() != QStringLiteral("STEP file conversion... ");
    })) << "spins on";

    ASSERT_TRUE(release(first));
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return ended.count() == 2;
    }));
    EXPECT_TRUE(ended.at(1).at(0).toBool());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(folder.path()));
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("STEP file conversion... "));
    // The list was cleared before either conversion ended, so it holds the closing line of both.
    EXPECT_EQ(lines().filter(QStringLiteral("...complete")).size(), 2) << lines().join('|').toStdString();
    EXPECT_EQ(lines().last(), QStringLiteral("...complete"));
}

TEST_F(StepImport, AConverterThatNeverEndsHitsTheTimeLimit)
{
    surroundings.stepConverter = stub("hanging", QStringLiteral("exec sleep 3600"));
    // Set before the vehicle is made, and short so that the test does not wait long; the sleep of
    // an hour cannot finish first.
    surroundings.stepTimeLimitMs = 300;
    makeVehicle();
    clickConvert(folder.filePath(QStringLiteral("big.stp")));
    QSignalSpy ended(vehicle->conversionWindow(), &StepConversionWindow::conversionEnded);
    ASSERT_TRUE(ends(ended));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    // Only the start of the message is compared, leaving the rest of its wording free.
    EXPECT_TRUE(lines().last().startsWith(QStringLiteral("...failed: the converter did not finish")))
        << lines().last().toStdString();
}

TEST_F(StepImport, AMissingConverterCannotStart)
{
    // Nothing is ever created at this path, so starting the process itself fails and there is no
    // exit code to show.
    surroundings.stepConverter = folder.filePath(QStringLiteral("no-such-converter"));
    makeVehicle();
    clickConvert(folder.filePath(QStringLiteral("cube.stp")));
    QSignalSpy ended(vehicle->conversionWindow(), &StepConversionWindow::conversionEnded);
    ASSERT_TRUE(ends(ended));
    EXPECT_EQ(lines().last(), QStringLiteral("...failed: the converter could not be started"));
    EXPECT_TRUE(opened.empty());
}

// Stands for the program's main window, which announces that it closes.
class ClosingWindow : public QMainWindow {
    Q_OBJECT
signals:
    // No test code connects to this signal, so the window's closing below must come from a
    // connection the program makes itself. As the class is declared in a source file, the moc
    // output has to be included at the end.
    void closing();
};

// Takes the notifications posted for the main window's status.
class NotificationCatcher : public QObject {
public:
    QStringList texts;
    bool event(QEvent* e) override
    {
        // The cast below is valid only for this event type; everything else goes on to QObject.
        if (e->type() != NotificationEvent::eventType())
            return QObject::event(e);
        texts << static_cast<NotificationEvent*>(e)->text;
        return true;
    }
};

TEST_F(StepImport, TheSpinnerIsPostedAsANotificationAndTheWindowClosesWithTheMainWindow)
{
    ClosingWindow main;
    main.show();
    NotificationCatcher catcher;
    // The receiver is a local object, so it is unregistered at the end of the test, before it goes
    // out of scope.
    setNotificationReceiver(&catcher);
    surroundings.stepConverter = stub("hanging", QStringLiteral("exec sleep 3600"));
    makeVehicle();
    clickConvert(folder.filePath(QStringLiteral("big.stp")));
    StepConversionWindow* window = vehicle->conversionWindow();
    QSignalSpy ended(window, &StepConversionWindow::conversionEnded);
    // A spinning title has its frame directly after the dots, where the resting title has a space.
    const QString spun = QStringLiteral("STEP file conversion...") + StepConversionWindow::spinnerFrame(1);
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return catcher.texts.contains(spun);
    })) << catcher.texts.join('|').toStdString();
    EXPECT_TRUE(catcher.texts.first().startsWith(QStringLiteral("STEP file conversion...")));
    ASSERT_TRUE(window->isVisible());

    emit main.closing();
    // Checked without processing events: the window must already be hidden when the signal
    // returns.
    EXPECT_FALSE(window->isVisible()) << "closed with the main window";
    EXPECT_TRUE(window->running()) << "the conversion goes on";
    // Uses click() because the window is hidden by now and cannot take a simulated mouse press in
    // the usual way. Cancelling also ends the sleeping converter before the test finishes.
    window->cancelButton()->click();
    ASSERT_TRUE(ends(ended));
    unregisterNotificationReceiver(&catcher);
}

TEST(StepSpinner, TenBrailleFrames)
{
    const char16_t frames[] = {0x280B, 0x2819, 0x2839, 0x2838, 0x283C, 0x2834, 0x2826, 0x2827, 0x2807, 0x280F};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(StepConversionWindow::spinnerFrame(i), QChar(frames[i]));
    // The index wraps round after ten frames, so a counter that keeps rising can be passed in as
    // it is.
    EXPECT_EQ(StepConversionWindow::spinnerFrame(10), QChar(frames[0]));
}

} // namespace

#include "VehicleStepImportTest.moc"
