// The record and replay tool bar's file handling without a back end: the
// files an unplayable log set is rebuilt from, the rebuild answered with a
// real click, the refused lists with their boxes, and the stale temporary
// folder cleanup that touches only the folders it listed itself.

#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"

#include "logger/LoggerController.h"

#include "mainwindow/startup/MetaTypes.h"
#include "mainwindow/startup/ProgramMetaTypes.h"
#include "application/settings/AppSettings.h"
#include "application/project/ProjectRecords.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskWork.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "framework/base/tests/ScopedRunMode.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <boost/property_tree/ptree.hpp>

#include <functional>


namespace {

// Waits on the event loop until the condition holds.
template <typename Condition>
bool eventually(Condition condition)
{
    return QTest::qWaitFor(condition, 30000);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A log set of one data file and its configuration, zipped by an independent tool.
void writeLogSet(const QString& path)
{
    QProcess python;
    python.start("python3", {"-c", "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                   "z.writestr('data_A.dat', 'D')\nz.writestr('log_A.cfg', '<halvornLog/>')\nz.close()\n",
                             path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0);
}

QByteArray configurationNaming(const QStringList& firstRecord, const QStringList& secondRecord = {})
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<halvornLog>\n";
    for (const QStringList& record : {firstRecord, secondRecord}) {
        if (record.isEmpty())
            continue;
        xml += "<lumoraDataRecord>";
        for (const QString& name : record)
            xml += "<node><logFileName>" + name.toUtf8() + "</logFileName></node>";
        xml += "</lumoraDataRecord>\n";
    }
    return xml + "</halvornLog>\n";
}

// Answers the next message box with a click on the button of that text, and
// keeps what it showed.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QString button) : m_button(std::move(button))
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(20);
    }
    QString title;
    QString text;
    bool answered = false;
    // Runs right after the click, inside the box's own event loop.
    std::function<void()> afterClick;

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered)
            return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove('&') == m_button) {
                title = box->windowTitle();
                text = box->text();
                answered = true;
                QTest::mouseClick(button, Qt::LeftButton);
                if (afterClick)
                    afterClick();
                return;
            }
        }
    }
    QString m_button;
    QTimer m_timer;
};

class LoggerControlsTest : public ::testing::Test {
protected:
    LoggerControlsTest()
    {
        app::registerMetaTypes();
        settings->dataFolders.logging.logFolder = folder.path().toStdString();
        controller = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
    }
    QTemporaryDir folder;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> controller;
};

TEST_F(LoggerControlsTest, RestoreFilesAreTheDataFileBelowAndTheConfigurationThatNamesItFirst)
{
    const QString root = folder.path();
    writeFile(root + "/a/b/data_A.dat", "D");
    writeFile(root + "/c/second.cfg", configurationNaming({"data_X.dat"}, {"data_A.dat"}));
    writeFile(root + "/c/broken.cfg", "<halvornLog><lumoraDataRecord><node>");
    writeFile(root + "/d/good.cfg", configurationNaming({"data_B.dat", "data_A.dat"}));
    EXPECT_EQ(LoggerControls::findRestoreFiles(root + "/log_A.vqf"),
              (QStringList {root + "/a/b/data_A.dat", root + "/d/good.cfg"}));
    // A name not made by the recorder, and a stamp without its data file, give nothing.
    EXPECT_EQ(LoggerControls::findRestoreFiles(root + "/run1.vqf"), QStringList());
    EXPECT_EQ(LoggerControls::findRestoreFiles(root + "/log_B.vqf"), QStringList());
    // Named only in the second record: not found.
    QFile::remove(root + "/d/good.cfg");
    EXPECT_EQ(LoggerControls::findRestoreFiles(root + "/log_A.vqf"), QStringList());
}

TEST_F(LoggerControlsTest, AnEmptyLogSetIsRebuiltFromItsFilesAndPlayed)
{
    const QString root = folder.path();
    const QString logSet = root + "/log_A.vqf";
    writeFile(logSet, "");
    writeFile(root + "/x/y/data_A.dat", QByteArray(5000, 'd'));
    writeFile(root + "/z/log_A.cfg", configurationNaming({"data_A.dat"}));

    LoggerControls controls(controller);
    QSignalSpy added(&controls, &LoggerControls::addReplayControls);
    QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
    BoxAnswerer answer("Restore All");
    controls.onReplayFiles({logSet});
    ASSERT_TRUE(eventually([&] { return replayed.size() == 1; }));
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.title, "Restore Logfile?");
    EXPECT_TRUE(answer.text.contains(root + "/x/y/data_A.dat"));
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(replayed.at(0).at(0).value<std::vector<std::string>>(),
              (std::vector<std::string> {(root + "/x/y/data_A.dat").toStdString(), (root + "/z/log_A.cfg").toStdString()}));
    // The log set was rebuilt with the files under their paths relative to it; the sources stay.
    QProcess unzip;
    unzip.start("unzip", {"-Z1", logSet});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList {"x/y/data_A.dat", "z/log_A.cfg"}));
    EXPECT_TRUE(QFileInfo::exists(root + "/x/y/data_A.dat"));
}

// In developer mode a log set cannot be converted to SEG-Y while one
// replays: Convert is off from the replay's opening to its close.
TEST_F(LoggerControlsTest, ConvertIsOffWhileALogSetReplaysInDeveloperMode)
{
    devicestest::ScopedRunMode developer(app::RunMode::developer, true);
    const QString logSet = folder.path() + "/log_A.vqf";
    writeLogSet(logSet);
    LoggerControls controls(controller);
    QAction* convert = controls.findChild<QAction*>(QStringLiteral("actionConvert_VQF_SEG_Y"));
    ASSERT_NE(convert, nullptr);
    ASSERT_TRUE(convert->isEnabled());
    QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
    controls.onReplayFiles({logSet});
    ASSERT_TRUE(eventually([&] { return replayed.size() == 1; }));
    ASSERT_NE(controls.replayControls(), nullptr);
    EXPECT_FALSE(convert->isEnabled());
    controls.onCloseReplay();
    EXPECT_TRUE(convert->isEnabled());
}

// Runs `action` once, just before the first queued call reaches `target`.
class BeforeFirstQueuedCall : public QObject {
public:
    BeforeFirstQueuedCall(QObject* target, std::function<void()> action) : m_action(std::move(action))
    {
        target->installEventFilter(this);
    }
    bool ran = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && !ran) {
            ran = true;
            m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

TEST_F(LoggerControlsTest, TheFilesToRebuildFromAreFoundBeforeTheExtractionsResultReachesTheWindow)
{
    // The configuration is taken away just as the extraction's result arrives
    // and put back once the user has answered: only a search made on the
    // extraction's thread, before, can have found it.
    const QString root = folder.path();
    const QString logSet = root + "/log_A.vqf";
    const QString configuration = root + "/z/log_A.cfg";
    writeFile(logSet, "");
    writeFile(root + "/x/data_A.dat", QByteArray(5000, 'd'));
    writeFile(configuration, configurationNaming({"data_A.dat"}));

    LoggerControls controls(controller);
    QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
    BeforeFirstQueuedCall away(&controls, [&] { ASSERT_TRUE(QFile::rename(configuration, configuration + ".away")); });
    BoxAnswerer answer("Restore All");
    answer.afterClick = [&] { ASSERT_TRUE(QFile::rename(configuration + ".away", configuration)); };
    controls.onReplayFiles({logSet});
    ASSERT_TRUE(eventually([&] { return replayed.size() == 1; }));
    EXPECT_TRUE(away.ran);
    EXPECT_EQ(answer.title, "Restore Logfile?");
    EXPECT_EQ(replayed.at(0).at(0).value<std::vector<std::string>>(),
              (std::vector<std::string> {(root + "/x/data_A.dat").toStdString(), configuration.toStdString()}));
}

TEST_F(LoggerControlsTest, ADamagedLogSetIsKeptAsideAndOnlyTheRebuildsEndStartsThePlay)
{
    const QString root = folder.path();
    // A bare data file whose log set was never made, and a damaged log set.
    writeFile(root + "/B/data_B.dat", QByteArray(3000, 'b'));
    writeFile(root + "/B/B.cfg", configurationNaming({"data_B.dat"}));
    const QString damaged = root + "/log_C.vqf";
    writeFile(damaged, "not a zip archive");
    writeFile(root + "/C/data_C.dat", QByteArray(4000, 'c'));
    writeFile(root + "/C/C.cfg", configurationNaming({"data_C.dat"}));

    LoggerControls controls(controller);
    QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
    std::vector<int> playedAtUnrelatedEnd;
    BoxAnswerer answer("Restore All");
    answer.afterClick = [&] {
        // Another archive ends before the rebuilds have: the play waits for them.
        QMetaObject::invokeMethod(
            &controls,
            [&] {
                controls.onArchivingComplete((root + "/elsewhere/log_9.vqf").toStdString(), true);
                playedAtUnrelatedEnd.push_back(replayed.size());
            },
            Qt::QueuedConnection);
    };
    controls.onReplayFiles({root + "/B/data_B.dat", damaged});
    EXPECT_FALSE(QFileInfo::exists(root + "/B/log_B.vqf"));   // nothing made by choosing the file
    ASSERT_TRUE(eventually([&] { return replayed.size() == 1; }));
    EXPECT_EQ(playedAtUnrelatedEnd, std::vector<int> {0});
    EXPECT_EQ(replayed.at(0).at(0).value<std::vector<std::string>>(),
              (std::vector<std::string> {(root + "/B/B.cfg").toStdString(), (root + "/B/data_B.dat").toStdString(),
                                         (root + "/C/data_C.dat").toStdString(), (root + "/C/C.cfg").toStdString()}));
    // The bare data file plays as it lies, with its description: no set is made of it.
    EXPECT_FALSE(QFileInfo::exists(root + "/B/log_B.vqf"));
    // The damaged set is kept byte for byte beside the rebuilt one.
    QFile kept(damaged + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a zip archive"));
    for (const auto& [set, entries] : {std::pair<QString, QStringList> {damaged, {"C/C.cfg", "C/data_C.dat"}}}) {
        QProcess unzip;
        unzip.start("unzip", {"-Z1", set});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(unzip.exitCode(), 0) << set.toStdString();
        EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), entries);
    }
}

TEST_F(LoggerControlsTest, AJumpToTheEndOfAReplayOfOneFrameAsksForTheFirstFrame)
{
    ReplayControls bar(controller, {(folder.path() + "/data_A.dat").toStdString()});
    QSignalSpy frames(&bar, &ReplayControls::playFrame);
    bar.onSetFileNames({(folder.path() + "/data_A.dat").toStdString()});
    bar.onLoadStatus(1, 100, 1);
    auto* nextFile = bar.findChild<QAction*>("actionNextFile");
    ASSERT_NE(nextFile, nullptr);
    nextFile->trigger();
    bar.onLoadStatus(5, 100, 1);
    nextFile->trigger();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.at(0).at(0).toInt(), 0);
    EXPECT_EQ(frames.at(1).at(0).toInt(), 3);
    EXPECT_EQ(ReplayControls::frameBeforeLast(0), 0);
}

TEST_F(LoggerControlsTest, RecordsToolTipShowsTheRecordingsStatisticsAndTheSchedulersControl)
{
    LoggerControls controls(controller);
    QAction* record = controls.recordAction();
    controls.onRecordStatus("C:/logs/log_1.vqf", 10, 1572864, 3221225472LL, 12.5, 5400);
    EXPECT_EQ(record->toolTip(), "Record Log File");

    emit controller->recordLogFile(true);
    EXPECT_TRUE(record->isChecked());
    EXPECT_FALSE(controls.openAction()->isEnabled());
    controls.onRecordStatus("C:/logs/log_1.vqf", 10, 1572864, 3221225472LL, 12.5, 5400);
    EXPECT_EQ(record->toolTip(), "Record Log File\n\nFile: log_1.vqf\nSize: 1.50MB, Records: 10\n"
                                 "Disk: 3072.00MB(12.50%) free\nTime: 1.50h remaining\n");
    controls.onRecordStatus("log_2.vqf", 1, 0, 1048576, 1.0, 0);
    EXPECT_TRUE(record->toolTip().startsWith("Record Log File\n\nFile: log_2.vqf\n")) << record->toolTip().toStdString();

    // The scheduler takes the button over.
    emit controller->recordButtonEnabled(false);
    EXPECT_FALSE(record->isEnabled());
    EXPECT_EQ(record->toolTip(), "Recording is under control of scheduler.\nDisable scheduler for manual control");
    controls.onRecordStatus("/r/log_3.vqf", 2, 0, 0, 0.0, 0);
    EXPECT_TRUE(record->toolTip().startsWith("Recording log file under control of scheduler.\nDisable scheduler for "
                                             "manual control\n\nFile: log_3.vqf\n"))
        << record->toolTip().toStdString();
    // The same state again changes nothing, not even the tool tip.
    emit controller->recordLogFile(true);
    EXPECT_TRUE(record->toolTip().contains("File: log_3.vqf"));
    emit controller->recordLogFile(false);
    EXPECT_FALSE(record->isChecked());
    EXPECT_TRUE(controls.openAction()->isEnabled());
}

TEST_F(LoggerControlsTest, RecordingToEcdDuringAReplayIsRefusedWithItsWarning)
{
    LoggerControls controls(controller);
    QSignalSpy starts(controller.get(), &LoggerController::recordLogStart);
    controls.onReplayFiles({folder.path() + "/a.ecd"});
    ASSERT_NE(controls.replayControls(), nullptr);
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::ecdFiles;
    {
        BoxAnswerer answer("OK");
        controls.recordAction()->trigger();
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.title, "Warning");
        EXPECT_EQ(answer.text, "Recording to ECD format during playback is unsupported.");
    }
    EXPECT_FALSE(controls.recordAction()->isChecked());
    EXPECT_FALSE(controls.openAction()->isEnabled());
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(controls.replayControls()->isEnabled());

    // A log set recording goes ahead and holds the replay's controls meanwhile.
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    controls.recordAction()->trigger();
    EXPECT_EQ(starts.size(), 1);
    EXPECT_FALSE(controls.replayControls()->isEnabled());
    controls.recordAction()->trigger();
    EXPECT_TRUE(controls.replayControls()->isEnabled());
}

TEST_F(LoggerControlsTest, RefusedListsShowTheirBoxAndStartNothing)
{
    LoggerControls controls(controller);
    QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
    {
        BoxAnswerer answer("OK");
        controls.onReplayFiles({folder.path() + "/a.ecd", folder.path() + "/log_1.vqf"});
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.title, "ERROR");
        EXPECT_EQ(answer.text, "Cannot open both .ecd files and .vqf files in the same playback list.");
    }
    controls.onArchivingLog((folder.path() + "/log_1.vqf").toStdString());
    controls.onArchivingLog((folder.path() + "/log_2.vqf").toStdString());
    struct Row {
        QStringList files;
        QString title;
        QString text;
    };
    const Row rows[] = {
        {{folder.path() + "/log_1.vqf"}, "ERROR",
         "The file selected is currently being archived:\n" + folder.path() + "/log_1.vqf"},
        {{folder.path() + "/log_1.vqf", folder.path() + "/log_2.vqf", folder.path() + "/b.ecd"}, "WARNING",
         "The following files are currently being archived:\n" + folder.path() + "/log_1.vqf\n" + folder.path() +
             "/log_2.vqf"},
        {{folder.path() + "/log_1.vqf", folder.path() + "/log_2.vqf", folder.path() + "/log_3.vqf"}, "ERROR",
         "The following files are currently being archived:\n" + folder.path() + "/log_1.vqf\n" + folder.path() +
             "/log_2.vqf"},
    };
    for (const auto& row : rows) {
        BoxAnswerer answer("OK");
        controls.onReplayFiles(row.files);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.title, row.title);
        EXPECT_EQ(answer.text, row.text);
    }
    EXPECT_TRUE(replayed.isEmpty());
    EXPECT_EQ(controls.replayControls(), nullptr);
}

TEST_F(LoggerControlsTest, TheStaleFolderCleanupRemovesOnlyItsOwnListedFolders)
{
    // A folder the program made for an extraction, left behind by a run that ended early.
    QTemporaryDir stale(QDir::tempPath() + "/halvorn-replay-XXXXXX");
    ASSERT_TRUE(stale.isValid());
    stale.setAutoRemove(false);
    writeFile(stale.path() + "/sub/data.dat", "x");
    QTemporaryDir unlisted(QDir::tempPath() + "/halvorn-replay-XXXXXX");
    ASSERT_TRUE(unlisted.isValid());
    writeFile(unlisted.path() + "/keep.dat", "x");
    // Listed too, by an edited settings file: a folder of the user's that is
    // named like ours but lies elsewhere, the user's own folder, and a link in
    // the temporary folder that is named like ours.
    const QString lookalike = folder.path() + "/halvorn-replay-AbC123";
    writeFile(lookalike + "/keep.dat", "x");
    writeFile(folder.path() + "/mine.dat", "x");
    QTemporaryDir linkHolder(QDir::tempPath() + "/halvorn-link-XXXXXX");
    const QString link = QDir::tempPath() + "/halvorn-replay-" + QFileInfo(linkHolder.path()).fileName().right(6);
    ASSERT_TRUE(QFile::link(folder.path(), link));
    {
        app::diskwork::finish();   // an earlier list still on its way would replace this one
        QSettings store;
        store.setValue("vqf/temp_dirs",
                       QStringList {stale.path(), lookalike, folder.path(), link, folder.path() + "/gone"});
    }
    LoggerControls::removeStaleTempDirs();
    app::diskwork::finish();   // the list is written on the disk worker
    EXPECT_FALSE(QFileInfo::exists(stale.path()));
    EXPECT_TRUE(QFileInfo::exists(unlisted.path() + "/keep.dat"));
    EXPECT_TRUE(QFileInfo::exists(lookalike + "/keep.dat"));
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "/mine.dat"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // What is not ours is dropped from the list, never tried again.
    EXPECT_FALSE(QSettings().contains("vqf/temp_dirs"));
    QFile::remove(link);
}

TEST_F(LoggerControlsTest, ExtractionFoldersAreListedWhileInUseAndGoWithTheControls)
{
    const QString logSet = folder.path() + "/log_A.vqf";
    ASSERT_NO_FATAL_FAILURE(writeLogSet(logSet));
    QStringList listed;
    {
        LoggerControls controls(controller);
        QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
        controls.onReplayFiles({logSet});
        ASSERT_TRUE(eventually([&] { return replayed.size() == 1; }));
        app::diskwork::finish();
        listed = QSettings().value("vqf/temp_dirs").toStringList();
        ASSERT_EQ(listed.size(), 1);
        for (const std::string& file : replayed.at(0).at(0).value<std::vector<std::string>>())
            EXPECT_TRUE(QString::fromStdString(file).startsWith(listed.front() + "/")) << file;
        // The same log set again: played from the earlier extraction, no second folder.
        controls.onReplayFiles({logSet});
        ASSERT_EQ(replayed.size(), 2);
        EXPECT_EQ(replayed.at(1).at(0).value<std::vector<std::string>>(),
                  replayed.at(0).at(0).value<std::vector<std::string>>());
        app::diskwork::finish();
        EXPECT_EQ(QSettings().value("vqf/temp_dirs").toStringList().size(), 1);
    }
    app::diskwork::finish();
    EXPECT_FALSE(QFileInfo::exists(listed.front()));
    EXPECT_FALSE(QSettings().contains("vqf/temp_dirs"));
    EXPECT_TRUE(QFileInfo::exists(logSet));
}

// The stale folders go on the disk worker: with the worker held, the controls
// are made and a log set is extracted and played while the GUI thread turns;
// the stale folder goes once the worker runs, and the folder listed in the
// meantime stays listed.
TEST_F(LoggerControlsTest, StaleFoldersAreRemovedBehindTheDiskWorkerWhileTheWindowGoesOn)
{
    QTemporaryDir stale(QDir::tempPath() + "/halvorn-replay-XXXXXX");
    ASSERT_TRUE(stale.isValid());
    stale.setAutoRemove(false);
    writeFile(stale.path() + "/sub/data.dat", "x");
    const QString logSet = folder.path() + "/log_A.vqf";
    ASSERT_NO_FATAL_FAILURE(writeLogSet(logSet));
    app::diskwork::finish();
    QSettings().setValue("vqf/temp_dirs", QStringList {stale.path()});

    apptest::HeldDiskWorker held;
    QStringList listed;
    {
        LoggerControls controls(controller);
        QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
        controls.onReplayFiles({logSet});
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(1);
        ASSERT_TRUE(eventually([&] { return replayed.size() == 1 && ticks >= 5; }));
        EXPECT_TRUE(QFileInfo::exists(stale.path() + "/sub/data.dat")) << "removed on the GUI thread";
        listed = app::store::value("vqf/temp_dirs").toStringList();
        ASSERT_EQ(listed.size(), 2);
        EXPECT_EQ(listed.front(), stale.path());

        held.release();
        app::diskwork::finish();
        EXPECT_FALSE(QFileInfo::exists(stale.path()));
        EXPECT_EQ(QSettings().value("vqf/temp_dirs").toStringList(), QStringList {listed.back()})
            << "the folder in use stays listed";
        EXPECT_TRUE(QFileInfo::exists(listed.back()));
    }
    app::diskwork::finish();
    EXPECT_FALSE(QFileInfo::exists(listed.back()));
    EXPECT_FALSE(QSettings().contains("vqf/temp_dirs"));
}

TEST_F(LoggerControlsTest, ConversionAsksForAnOutputPerDataFileAndReportsTheExportersEnd)
{
    LoggerControls controls(controller);
    // A failed export shows no folder.
    QList<QUrl> opened;
    controls.setFolderOpener([&](const QUrl& url) { opened << url; });
    {
        BoxAnswerer answer("OK");
        controls.onConversionFilesReady({});
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.title, "SEG-Y conversion failed!");
        EXPECT_EQ(answer.text, "VQF extraction unable to find log data");
    }
    // A data file the log reader cannot read: the save dialog proposes the set's
    // name, the options are taken from it, and the exporter's reason is shown.
    const QString set = folder.path() + "/log_A.b.vqf";
    const QString data = folder.path() + "/x/data_A.dat";
    writeFile(data, "not a log");
    QString proposed;
    bool fixedRangeShown = false;
    QTimer saver;
    QObject::connect(&saver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !proposed.isEmpty())
            return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* fixed = dialog->findChild<QCheckBox*>("fixedRangeCheckBox");
        fixedRangeShown = fixed && fixed->isChecked();
        proposed = name ? name->text() : QStringLiteral("?");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        if (name && buttons) {
            name->setText(folder.path() + "/out.sgy");
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    saver.start(20);
    BoxAnswerer failure("OK");
    controls.onConversionFilesReady({{set.toStdString(), {data.toStdString()}}});
    ASSERT_TRUE(eventually([&] { return failure.answered; }));
    EXPECT_EQ(proposed, "log_A.sgy");
    EXPECT_TRUE(fixedRangeShown);
    EXPECT_EQ(failure.title, "SEG-Y conversion failed!");
    EXPECT_EQ(failure.text, "Unable to read log file '" + set + "'\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 0);
}

} // namespace

namespace {

QToolButton* keepDevicesButton(ReplayControls& bar)
{
    auto* action = bar.findChild<QAction*>(QStringLiteral("actionKeep_Devices"));
    auto* toolBar = bar.findChild<QToolBar*>();
    return action && toolBar ? qobject_cast<QToolButton*>(toolBar->widgetForAction(action)) : nullptr;
}

boost::property_tree::ptree setupOf(int type, int id)
{
    boost::property_tree::ptree device;
    device.put("type", type);
    device.put("id", id);
    boost::property_tree::ptree tree;
    tree.put_child("devices", boost::property_tree::ptree()).add_child("device", device);
    return tree;
}

} // namespace

TEST_F(LoggerControlsTest, KeepDevicesIsOnTheReplayBarOnlyInEngineeringModeForRecorderFiles)
{
    struct Case {
        bool engineering;
        const char* file;
        bool shown;
    };
    const Case cases[] = {
        {true, "run.ecd", true}, {true, "RUN.ECD", true}, {false, "run.ecd", false}, {true, "notes.txt", false},
    };
    app::DevelopmentSettings development;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.engineering ? " engineering" : " standard"));
        devicestest::ScopedRunMode engineering(app::RunMode::engineering, c.engineering);
        const QString path = folder.path() + "/" + c.file;
        writeFile(path, "");
        LoggerControls controls(controller);
        controls.setDevelopmentSettings(&development);
        controls.onReplayFiles({path});
        ASSERT_NE(controls.replayControls(), nullptr);
        ReplayControls& bar = *controls.replayControls();
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        QToolButton* button = keepDevicesButton(bar);
        EXPECT_EQ(button != nullptr && button->isVisible(), c.shown);
        controls.onCloseReplay();
    }
}

// The window takes the replay bar into its layout: closed with a replay open,
// it deletes the bar before the record bar, which then finds it gone.
TEST_F(LoggerControlsTest, AReplayBarTheWindowDeletedFirstIsLeftAlone)
{
    const QString path = folder.path() + "/run.ecd";
    writeFile(path, "");
    auto controls = std::make_unique<LoggerControls>(controller);
    auto window = std::make_unique<QWidget>();
    QObject::connect(controls.get(), &LoggerControls::addReplayControls, window.get(),
                     [&](QWidget* bar) { bar->setParent(window.get()); });
    controls->onReplayFiles({path});
    QPointer<ReplayControls> bar = controls->replayControls();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->parent(), window.get());
    window.reset();
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(controls->replayControls(), nullptr);
    controls.reset();
}

// A click on Keep Devices sets the project's flag, which the controller reads
// when the replay moves to a file recorded with another device setup: the
// devices are then configured without being reset. A change made elsewhere
// (the settings page) shows on the button without being sent back.
TEST_F(LoggerControlsTest, KeepDevicesClickedKeepsTheDevicesWhenTheRecordedSetupChanges)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    app::DevelopmentSettings development;
    controller->setKeepDevicesSource([&development] { return development.keepDevicesForPlayback; });
    QSignalSpy flagChanges(&development, &app::DevelopmentSettings::keepDevicesForPlaybackChanged);
    const QString path = folder.path() + "/run.ecd";
    writeFile(path, "");
    LoggerControls controls(controller);
    controls.setDevelopmentSettings(&development);
    controls.onReplayFiles({path});
    ASSERT_NE(controls.replayControls(), nullptr);
    ReplayControls& bar = *controls.replayControls();
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QToolButton* button = keepDevicesButton(bar);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isChecked());

    QSignalSpy resets(controller.get(), &LoggerController::replayResetDevices);
    QSignalSpy applied(controller.get(), &LoggerController::replayConfiguration);
    controller->onReplayConfigurationList({std::make_shared<boost::property_tree::ptree>(setupOf(14, 1)),
                                           std::make_shared<boost::property_tree::ptree>(setupOf(33, 2)),
                                           std::make_shared<boost::property_tree::ptree>(setupOf(14, 1))});
    struct Step {
        bool click;         // click Keep Devices before moving on
        uint file;
        bool keep;          // the flag after the click
        int resets;         // replayResetDevices emitted by the move
        int configurations; // replayConfiguration emitted by the move
    };
    const Step steps[] = {
        {false, 0, false, 1, 1}, {true, 1, true, 0, 1}, {false, 2, true, 0, 1}, {true, 1, false, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.file);
        const int flagsBefore = flagChanges.size();
        if (s.click) {
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(flagChanges.size(), flagsBefore + 1);
            EXPECT_EQ(flagChanges.last().at(0).toBool(), s.keep);
        }
        EXPECT_EQ(development.keepDevicesForPlayback, s.keep);
        EXPECT_EQ(button->isChecked(), s.keep);
        resets.clear();
        applied.clear();
        controller->onReplayFileIndex(s.file);
        EXPECT_EQ(resets.size(), s.resets);
        EXPECT_EQ(applied.size(), s.configurations);
    }

    // The settings page sets the flag and emits the signal itself.
    flagChanges.clear();
    development.keepDevicesForPlayback = true;
    emit development.keepDevicesForPlaybackChanged(true);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(flagChanges.size(), 1);   // only the page's own
    controls.onCloseReplay();
}

// The replay's repeat setting is written at the controller's end by the disk
// worker: the end does not wait for it, and the next controller reads it back.
TEST_F(LoggerControlsTest, TheRepeatSettingIsWrittenByTheDiskWorkerWhenTheControllerGoes)
{
    app::diskwork::finish();
    QSettings().remove("logger/repeat");
    std::promise<void> release;
    app::diskwork::post([held = release.get_future().share()] { held.wait(); });
    controller->onSetRepeat(true);
    controller.reset();
    EXPECT_FALSE(QSettings().contains("logger/repeat")) << "not written on this thread";
    EXPECT_TRUE(app::store::value("logger/repeat").toBool()) << "but read back as set";
    auto next = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
    release.set_value();
    app::diskwork::finish();
    EXPECT_EQ(QSettings().value("logger/repeat").toString(), "true");
    next->onSetRepeat(false);
    next.reset();
    app::diskwork::finish();
    EXPECT_EQ(QSettings().value("logger/repeat").toString(), "false");
}
