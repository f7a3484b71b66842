// The record and replay tool bar's file handling without a back end: the
// files an unplayable log set is rebuilt from, the rebuild answered with a
// real click, the refused lists with their boxes, and the stale temporary
// folder cleanup that touches only the folders it listed itself.

#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"

#include "logger/LoggerController.h"

#include "application/instance/MetaTypes.h"
#include "application/instance/ProgramMetaTypes.h"
#include "application/settings/AppSettings.h"
#include "application/project/ProjectRecords.h"
#include "devices/base/tests/ScopedRunMode.h"

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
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

#include <boost/property_tree/ptree.hpp>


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

TEST_F(LoggerControlsTest, TheStaleFolderCleanupRemovesOnlyTheFoldersItListed)
{
    const QString listed = folder.path() + "/listed";
    const QString unlisted = folder.path() + "/unlisted";
    writeFile(listed + "/sub/data.dat", "x");
    writeFile(unlisted + "/keep.dat", "x");
    {
        QSettings store;
        store.setValue("vqf/temp_dirs", QStringList {listed, folder.path() + "/gone"});
    }
    LoggerControls::removeStaleTempDirs();
    EXPECT_FALSE(QFileInfo::exists(listed));
    EXPECT_TRUE(QFileInfo::exists(unlisted + "/keep.dat"));
    EXPECT_TRUE(QFileInfo::exists(folder.path()));
    EXPECT_FALSE(QSettings().contains("vqf/temp_dirs"));
}

TEST_F(LoggerControlsTest, ExtractionFoldersAreListedWhileInUseAndGoWithTheControls)
{
    const QString logSet = folder.path() + "/log_A.vqf";
    QProcess python;
    python.start("python3", {"-c", "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                   "z.writestr('data_A.dat', 'D')\nz.writestr('log_A.cfg', '<halvornLog/>')\nz.close()\n",
                             logSet});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0);
    QStringList listed;
    {
        LoggerControls controls(controller);
        QSignalSpy replayed(controller.get(), &LoggerController::replayFilenames);
        controls.onReplayFiles({logSet});
        ASSERT_TRUE(eventually([&] { return replayed.size() == 1; }));
        listed = QSettings().value("vqf/temp_dirs").toStringList();
        ASSERT_EQ(listed.size(), 1);
        for (const std::string& file : replayed.at(0).at(0).value<std::vector<std::string>>())
            EXPECT_TRUE(QString::fromStdString(file).startsWith(listed.front() + "/")) << file;
        // The same log set again: played from the earlier extraction, no second folder.
        controls.onReplayFiles({logSet});
        ASSERT_EQ(replayed.size(), 2);
        EXPECT_EQ(replayed.at(1).at(0).value<std::vector<std::string>>(),
                  replayed.at(0).at(0).value<std::vector<std::string>>());
        EXPECT_EQ(QSettings().value("vqf/temp_dirs").toStringList().size(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(listed.front()));
    EXPECT_FALSE(QSettings().contains("vqf/temp_dirs"));
    EXPECT_TRUE(QFileInfo::exists(logSet));
}

TEST_F(LoggerControlsTest, ConversionAsksForAnOutputPerDataFileAndReportsTheExportersEnd)
{
    LoggerControls controls(controller);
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
