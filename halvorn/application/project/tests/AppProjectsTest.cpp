// Project files as the main window uses them, with a stand-in main window and
// scripted answers to the dialogs.

#include "application/project/AppProjects.h"
#include "application/project/DeviceBlocks.h"
#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"
#include "application/testsupport/FileSizeLimit.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <deque>
#include <functional>
#include <future>
#include <istream>
#include <ostream>
#include <vector>

namespace {

using namespace app;
using Answer = ProjectPrompts::SaveAnswer;

struct PromptLog {
    std::deque<Answer> answers;
    std::deque<QString> fileNames;
    QStringList saveFolders;   // the folder each save dialog opened in
    QStringList questions;
    QStringList failures;
    QStringList notifications;
};

class ScriptedPrompts : public ProjectPrompts {
public:
    explicit ScriptedPrompts(PromptLog& log) : m_log(log) {}
    Answer askSaveChanges(const QString& question) override
    {
        m_log.questions << question;
        return take(m_log.answers, Answer::cancel);
    }
    QString askSaveFileName(const QString& folder) override
    {
        m_log.saveFolders << folder;
        return take(m_log.fileNames, QString());
    }
    QString askOpenFileName(const QString&) override { return take(m_log.fileNames, QString()); }
    void showLoadFailed(const QString& text) override { m_log.failures << text; }
    void notify(gui::ENotificationLevel level, const QString& text) override
    {
        m_log.notifications << QString::number(level) + ":" + text;
    }

private:
    template <typename T>
    static T take(std::deque<T>& queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
    PromptLog& m_log;
};

// The main window's part: project settings, devices with labels and binary blocks.
class StandInWindow : public IAppSaveObject {
public:
    ProjectSettings settings;
    std::vector<DeviceBlock> devices;
    QString title = "unset";
    bool binaryReadWhole = false;
    std::string firstBinaryBytes;
    int clears = 0;

    bool saveSettings(ptree& tree) override
    {
        ptree& project = getProjectNode(tree);
        settings.save(project);
        ptree& list = project.add_child("devices", ptree());
        for (const auto& d : devices)
            list.add_child("device", ptree()).put("label", d.label);
        return true;
    }
    void saveBinary(std::ostream& out) override { writeDeviceBlocks(out, devices); }
    void beforeSave() override {}
    bool loadSettings(const ptree& tree) override
    {
        const ptree* project = findProjectNode(tree);
        if (!project)
            return false;
        settings.load(*project);
        devices.clear();
        if (const auto list = project->get_child_optional("devices"))
            for (const auto& d : *list)
                devices.push_back({d.second.get<std::string>("label"), {}});
        return true;
    }
    void loadBinary(std::istream& in) override
    {
        const auto here = in.tellg();
        char head[4] = {};
        in.read(head, 4);
        firstBinaryBytes.assign(head, static_cast<size_t>(in.gcount()));
        in.clear();
        in.seekg(here);
        const auto blocks = readDeviceBlocks(in);
        binaryReadWhole = blocks.has_value() && blocks->size() == devices.size();
        if (binaryReadWhole)
            for (size_t i = 0; i < devices.size(); ++i)
                devices[i].data = (*blocks)[i].data;
    }
    void clearAll() override
    {
        ++clears;
        devices.clear();
        settings.setDefaults();
    }
    void setProjectName(const QString& name) override { title = name; }
};

class AppProjectsTest : public ::testing::Test {
protected:
    // The disk worker's writes end before the folders go.
    void TearDown() override { diskwork::finish(); }

    std::unique_ptr<AppProjects> makeProjects()
    {
        auto projects = std::make_unique<AppProjects>(docs.path() + "/Projects", nullptr,
                                                      std::make_unique<ScriptedPrompts>(log), appData.path());
        projects->setSaveObject(&window);
        return projects;
    }
    QString path(const QString& name) const { return docs.path() + "/" + name; }

    // Opens a project as the window does at its start; the read and the
    // apply come back from the disk worker.
    static void load(AppProjects& projects, const QString& file)
    {
        projects.loadProject(file);
        diskwork::finish();
    }
    // The unsaved-changes check's answer, once it has come back.
    static bool modified(AppProjects& projects, const QString& file)
    {
        std::optional<bool> answer;
        projects.checkModified(file, [&](bool changed) { answer = changed; });
        diskwork::finish();
        EXPECT_TRUE(answer.has_value()) << "no answer came back";
        return answer.value_or(false);
    }

    // Writes a project with the window's current state through a separate instance.
    void saveAs(const QString& file)
    {
        auto writer = makeProjects();
        log.fileNames.push_back(file);
        writer->onSaveAs();
        diskwork::finish();   // on the disk, for the other instances
    }

    apptest::SettingsSandbox sandbox;
    QTemporaryDir docs;
    QTemporaryDir appData;
    PromptLog log;
    StandInWindow window;
};

TEST_F(AppProjectsTest, FirstStartUsesTheDefaultFile)
{
    auto projects = makeProjects();
    EXPECT_EQ(projects->currentFile(), appData.path() + "/default.nrp");
    EXPECT_TRUE(projects->isDefaultProject());
    EXPECT_TRUE(projects->recentFiles().isEmpty());
    projects->loadProjectFile();
    diskwork::finish();
    EXPECT_EQ(window.title, "");
}

// The program's data folder is made on the disk worker: with the worker held
// the projects are made and the default project saved, and nothing is on the
// disk; once it runs, the folder is made first and the save lands in it.
TEST_F(AppProjectsTest, TheDataFolderIsMadeOnTheDiskWorkerBeforeTheFirstSaveIntoIt)
{
    const QString folder = appData.path() + "/not/yet";
    std::unique_ptr<AppProjects> projects;
    {
        apptest::HeldDiskWorker held;
        projects = std::make_unique<AppProjects>(docs.path() + "/Projects", nullptr,
                                                 std::make_unique<ScriptedPrompts>(log), folder);
        projects->setSaveObject(&window);
        window.settings.environment.onSetLatitude(12.0);
        projects->saveToDefaultProject();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(folder)) << "made on the GUI thread";
    }
    diskwork::finish();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(projects->defaultFile(), folder + "/default.nrp");
    const ProjectFileData stored = readProjectFile(projects->defaultFile().toStdString());
    EXPECT_EQ(stored.tree.get<double>("project.application.environment.latitude", 0.0), 12.0);
    EXPECT_TRUE(log.notifications.isEmpty()) << log.notifications.join("|").toStdString();
}

// The save dialog's folder is made on the disk worker when the projects are
// made, not on the GUI thread before the dialog opens.
TEST_F(AppProjectsTest, TheSaveDialogsFolderIsMadeOnTheDiskWorker)
{
    const QString projectsFolder = docs.path() + "/Projects";
    std::unique_ptr<AppProjects> projects;
    {
        apptest::HeldDiskWorker held;
        projects = makeProjects();
        log.fileNames.push_back(path("chosen.nrp"));
        projects->onSaveAs();
        EXPECT_EQ(log.saveFolders, QStringList {projectsFolder});
        EXPECT_FALSE(QFileInfo::exists(projectsFolder)) << "made on the GUI thread";
    }
    diskwork::finish();
    EXPECT_TRUE(QFileInfo(projectsFolder).isDir());
    EXPECT_TRUE(QFileInfo(path("chosen.nrp")).isFile());
    EXPECT_EQ(projects->currentFile(), path("chosen.nrp"));
}

// A folder that cannot be made is logged by the worker, and the save into it
// is reported as failed, as before.
TEST_F(AppProjectsTest, ADataFolderThatCannotBeMadeFailsTheSaveIntoIt)
{
    QFile blocker(appData.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto projects = std::make_unique<AppProjects>(docs.path() + "/Projects", nullptr,
                                                  std::make_unique<ScriptedPrompts>(log), blocker.fileName());
    projects->setSaveObject(&window);
    projects->saveToDefaultProject();
    diskwork::finish();
    EXPECT_FALSE(QFileInfo::exists(projects->defaultFile()));
    EXPECT_TRUE(log.notifications.join("|").contains("Save Failed")) << log.notifications.join("|").toStdString();
}

TEST_F(AppProjectsTest, SavingTheDefaultAsksForANameAndCancelWritesNothing)
{
    auto projects = makeProjects();
    projects->onSave();   // no scripted name: the dialog is cancelled
    EXPECT_TRUE(projects->isDefaultProject());
    EXPECT_TRUE(QDir(docs.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(projects->defaultFile()));
}

TEST_F(AppProjectsTest, BinaryTailFollowsTheMarkerAndReachesLoadBinary)
{
    window.devices = {{"sonar [binary] front", {0xDE, 0xAD, 0xBE, 0xEF}}, {"gps", {1}}};
    auto projects = makeProjects();
    log.fileNames.push_back(path("dive.nrp"));
    projects->onSave();
    EXPECT_EQ(projects->currentFile(), path("dive.nrp"));
    EXPECT_EQ(window.title, "dive.nrp");

    diskwork::finish();
    QFile file(path("dive.nrp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const int marker = bytes.indexOf("[binary]\r\n");
    ASSERT_GT(marker, 0);
    EXPECT_EQ(bytes.indexOf("[binary]"), marker);   // the label's copy is escaped in the XML
    EXPECT_EQ(bytes.mid(marker + 10, 4), QByteArray("\x02\x00\x00\x00", 4));

    window.devices.clear();
    window.settings.environment.onSetDensity(2.0);
    load(*projects, path("dive.nrp"));
    EXPECT_TRUE(log.failures.isEmpty()) << log.failures.join("|").toStdString();
    ASSERT_EQ(window.devices.size(), 2u);
    EXPECT_EQ(window.devices[0].label, "sonar [binary] front");
    EXPECT_TRUE(window.binaryReadWhole);
    EXPECT_EQ(window.firstBinaryBytes, std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(window.devices[0].data, (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(window.settings.environment.density, 1.029);
}

TEST_F(AppProjectsTest, HostileBinaryCountDoesNotBreakLoading)
{
    window.devices = {{"sonar", {}}};
    saveAs(path("hostile.nrp"));
    QFile file(path("hostile.nrp"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    const int tail = bytes.indexOf("[binary]\r\n") + 10;
    file.seek(tail);
    file.write(QByteArray("\xff\xff\xff\xff", 4));
    file.close();

    auto projects = makeProjects();
    window.devices.clear();
    load(*projects, path("hostile.nrp"));
    EXPECT_EQ(window.devices.size(), 1u);
    EXPECT_FALSE(window.binaryReadWhole);
    EXPECT_EQ(projects->currentFile(), path("hostile.nrp"));
}

TEST_F(AppProjectsTest, MissingRecentProjectIsReportedAndForgotten)
{
    saveAs(path("a.nrp"));
    saveAs(path("b.nrp"));
    auto projects = makeProjects();
    ASSERT_TRUE(projects->recentFiles().contains(path("a.nrp")));
    QFile::remove(path("a.nrp"));
    projects->onLoadProject(path("a.nrp"));
    diskwork::finish();
    ASSERT_EQ(log.failures.size(), 1);
    EXPECT_EQ(log.failures[0], "Unable to load project. No file was found at: " + path("a.nrp"));
    EXPECT_FALSE(projects->recentFiles().contains(path("a.nrp")));
}

// Whether each recent file is still there is asked of the disk worker; the
// list drops a missing one once the answer is back.
TEST_F(AppProjectsTest, AMissingRecentFileLeavesTheListWhenTheDiskWorkerAnswers)
{
    saveAs(path("a.nrp"));
    saveAs(path("b.nrp"));
    diskwork::finish();
    QFile::remove(path("a.nrp"));
    std::promise<void> release;
    diskwork::post([held = release.get_future().share()] { held.wait(); });
    auto projects = makeProjects();   // the worker is held: nothing here waits for it
    QSignalSpy changed(projects.get(), &AppProjects::recentProjectsChanged);
    release.set_value();
    diskwork::finish();
    EXPECT_FALSE(projects->recentFiles().contains(path("a.nrp")));
    EXPECT_TRUE(projects->recentFiles().contains(path("b.nrp")));
    ASSERT_GT(changed.count(), 0) << "the answer comes back as a change of the list";
    EXPECT_EQ(changed.last().at(0).toStringList(), projects->recentFiles());
}

TEST_F(AppProjectsTest, MalformedFileLeavesTheStateAndIsReported)
{
    saveAs(path("good.nrp"));
    auto projects = makeProjects();
    QFile bad(path("bad.nrp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<project><application></project>");
    bad.close();
    window.devices = {{"kept", {}}};
    load(*projects, path("bad.nrp"));
    EXPECT_EQ(projects->currentFile(), path("good.nrp"));
    ASSERT_EQ(log.failures.size(), 1);
    EXPECT_EQ(log.failures[0], "There was an error loading the project file:\n" + path("bad.nrp"));
    EXPECT_EQ(window.devices.size(), 1u);
}

TEST_F(AppProjectsTest, RecentListHoldsTheFiveNewestWithoutDuplicates)
{
    auto projects = makeProjects();
    QSignalSpy changed(projects.get(), &AppProjects::recentProjectsChanged);
    for (int i = 1; i <= 6; ++i)
        saveAs(path(QString("p%1.nrp").arg(i)));
    for (int i = 1; i <= 6; ++i)
        projects->loadProject(path(QString("p%1.nrp").arg(i)));
    projects->loadProject(path("p5.nrp"));
    diskwork::finish();   // the reads come back in the order asked
    EXPECT_EQ(projects->recentFiles(),
              (QStringList{path("p5.nrp"), path("p6.nrp"), path("p4.nrp"), path("p3.nrp"), path("p2.nrp")}));
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(changed.last().at(0).toStringList(), projects->recentFiles());
}

TEST_F(AppProjectsTest, ModifiedCheckComparesThroughXmlText)
{
    window.settings.environment.onSetSosFixed(1500.0);
    saveAs(path("m.nrp"));
    auto projects = makeProjects();
    load(*projects, path("m.nrp"));
    EXPECT_FALSE(modified(*projects, path("m.nrp")));
    window.settings.environment.onSetSosFixed(1500.5);
    EXPECT_TRUE(modified(*projects, path("m.nrp")));
    EXPECT_TRUE(modified(*projects, path("gone.nrp")));
}

TEST_F(AppProjectsTest, OpeningAnotherProjectAsksToSaveChangesAndCancelStops)
{
    saveAs(path("one.nrp"));
    saveAs(path("two.nrp"));
    auto projects = makeProjects();
    load(*projects, path("one.nrp"));
    window.settings.environment.onSetLatitude(1.0);
    log.answers.push_back(Answer::cancel);
    projects->onLoadProject(path("two.nrp"));
    diskwork::finish();
    EXPECT_EQ(projects->currentFile(), path("one.nrp"));
    ASSERT_EQ(log.questions.size(), 1);
    EXPECT_EQ(log.questions[0], "Do you want to save your changes to \"one.nrp\"?");

    log.answers.push_back(Answer::save);
    projects->onLoadProject(path("two.nrp"));
    diskwork::finish();   // the switch goes on once the file is written
    EXPECT_EQ(projects->currentFile(), path("two.nrp"));
    EXPECT_TRUE(log.notifications.contains("0:Saved: " + path("one.nrp")));
    const ProjectFileData one = readProjectFile(path("one.nrp").toStdString());
    EXPECT_EQ(one.tree.get<double>("project.application.environment.latitude", 0.0), 1.0);
}

TEST_F(AppProjectsTest, FailedSaveIsReportedAndReturnsFalse)
{
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto projects = makeProjects();
    log.fileNames.push_back(path("blocker/inside.nrp"));
    projects->onSaveAs();
    diskwork::finish();   // told once the write has failed
    EXPECT_TRUE(log.notifications.contains("2:Save Failed: " + path("blocker/inside.nrp")))
        << log.notifications.join("|").toStdString();
}

// A save that the disk takes only part of (it fills, or the file may grow no
// further) is reported and leaves the earlier project whole.
TEST_F(AppProjectsTest, ASaveTheDiskTakesOnlyPartOfKeepsTheEarlierProject)
{
    saveAs(path("one.nrp"));
    QFile file(path("one.nrp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    ASSERT_GT(earlier.size(), 200);
    auto projects = makeProjects();
    load(*projects, path("one.nrp"));
    window.settings.environment.onSetLatitude(1.0);
    {
        apptest::FileSizeLimit limit(static_cast<rlim_t>(earlier.size() / 2));
        ASSERT_TRUE(limit.applied());
        projects->onSave();
        diskwork::finish();
    }
    EXPECT_TRUE(log.notifications.contains("2:Save Failed: " + path("one.nrp")))
        << log.notifications.join("|").toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
}

TEST_F(AppProjectsTest, CloseWithCopyFromDefaultReplacesTheFileOnSave)
{
    window.settings.environment.onSetDensity(1.5);
    auto projects = makeProjects();
    projects->saveToDefaultProject();
    window.settings.environment.onSetDensity(1.7);
    saveAs(path("named.nrp"));
    load(*projects, path("named.nrp"));

    log.answers.push_back(Answer::cancel);
    EXPECT_EQ(projects->closeProject(true, true, {}), AppProjects::CloseStep::stays);
    log.answers.push_back(Answer::save);
    std::optional<bool> written;
    EXPECT_EQ(projects->closeProject(true, true, [&](bool whole) { written = whole; }),
              AppProjects::CloseStep::waits);
    EXPECT_EQ(projects->directory(), docs.path() + "/");
    diskwork::finish();
    EXPECT_EQ(written, std::optional<bool>(true));
    QFile named(path("named.nrp"));
    QFile fallback(projects->defaultFile());
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fallback.open(QIODevice::ReadOnly));
    EXPECT_EQ(named.readAll(), fallback.readAll());
}

// A save hands the file's bytes to the disk worker and returns, and so do an
// open and the unsaved-changes check: they ask the worker for the file and go
// on once its answer is back. The worker runs in order, so they see the saves
// handed over before them; of two saves of one file the later is what
// reaches the disk.
TEST_F(AppProjectsTest, ASaveIsSeenByTheReadsAfterItAndTheLaterOfTwoReachesTheDisk)
{
    auto projects = makeProjects();
    std::promise<void> release;
    struct Releaser {
        std::promise<void>& promise;
        bool done = false;
        void operator()() { if (!done) { done = true; promise.set_value(); } }
        ~Releaser() { (*this)(); }
    } releaser {release};
    diskwork::post([held = release.get_future().share()] { held.wait(); });   // the worker held busy

    window.devices = {{"first", {1}}};
    window.settings.environment.onSetLatitude(10.0);
    projects->saveToDefaultProject();
    window.devices = {{"second", {2, 3}}};
    window.settings.environment.onSetLatitude(20.0);
    projects->saveToDefaultProject();
    EXPECT_FALSE(QFile::exists(projects->defaultFile())) << "the worker was held: nothing is on the disk yet";
    std::optional<bool> changed;
    projects->checkModified(projects->defaultFile(), [&](bool answer) { changed = answer; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(changed.has_value()) << "answered without the worker";

    // An open while the worker is held returns with nothing applied; its
    // answer, after the check's, brings the later save's project.
    window.devices.clear();
    window.settings.environment.onSetLatitude(-1.0);
    bool opened = false;
    projects->loadProject(projects->defaultFile(), [&] {
        opened = true;
        EXPECT_EQ(changed, std::optional<bool>(true)) << "the check answers first, against the state it found";
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(window.devices.empty()) << "applied without the worker";

    releaser();
    diskwork::finish();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(log.failures.isEmpty()) << log.failures.join("|").toStdString();
    ASSERT_EQ(window.devices.size(), 1u);
    EXPECT_EQ(window.devices[0].label, "second");
    EXPECT_EQ(window.devices[0].data, (std::vector<std::uint8_t>{2, 3}));
    EXPECT_EQ(window.settings.environment.latitude, 20.0);
    const ProjectFileData stored = readProjectFile(projects->defaultFile().toStdString());
    EXPECT_EQ(stored.tree.get<double>("project.application.environment.latitude", 0.0), 20.0);
    ASSERT_NE(stored.binaryOffset, 0);
    EXPECT_FALSE(modified(*projects, projects->defaultFile()));
    EXPECT_TRUE(log.notifications.isEmpty()) << log.notifications.join("|").toStdString();
}

// A close asked for while the worker is held waits for the check's answer
// and decides nothing before it; a close that comes while a project switch
// waits for its save is checked once the switch is done, against the
// project the switch left in use.
TEST_F(AppProjectsTest, ACloseIsDecidedFromTheChecksAnswerAndAfterASwitch)
{
    saveAs(path("one.nrp"));
    saveAs(path("two.nrp"));
    auto projects = makeProjects();
    load(*projects, path("one.nrp"));

    {
        std::promise<void> release;
        diskwork::post([held = release.get_future().share()] { held.wait(); });
        std::vector<bool> decided;
        bool writing = false;
        EXPECT_EQ(projects->closeProject(true, false, [&](bool closes) { decided.push_back(closes); },
                                         [&] { writing = true; }),
                  AppProjects::CloseStep::waits);
        QCoreApplication::processEvents();
        EXPECT_TRUE(decided.empty()) << "decided without the worker";
        release.set_value();
        diskwork::finish();
        EXPECT_EQ(decided, std::vector<bool>({true})) << "nothing changed: the close goes on";
        EXPECT_FALSE(writing);
        EXPECT_TRUE(log.questions.isEmpty());
    }

    // Changes, then a switch to two.nrp whose save is held, then a close.
    window.settings.environment.onSetLatitude(3.0);
    std::promise<void> release;
    log.answers.push_back(Answer::save);
    projects->onLoadProject(path("two.nrp"));
    diskwork::post([held = release.get_future().share()] { held.wait(); });
    std::vector<bool> decided;
    bool writing = false;
    EXPECT_EQ(projects->closeProject(true, false, [&](bool closes) { decided.push_back(closes); },
                                     [&] { writing = true; }),
              AppProjects::CloseStep::waits);
    // The switch's read and the close's check come back; the switch asks and
    // hands its save over, and the close waits for it.
    release.set_value();
    diskwork::finish();
    EXPECT_EQ(projects->currentFile(), path("two.nrp"));
    EXPECT_EQ(log.questions.size(), 1) << log.questions.join("|").toStdString();
    EXPECT_EQ(decided, std::vector<bool>({true})) << "two.nrp as it was opened: nothing to save";
    EXPECT_FALSE(writing);
    const ProjectFileData one = readProjectFile(path("one.nrp").toStdString());
    EXPECT_EQ(one.tree.get<double>("project.application.environment.latitude", 0.0), 3.0);
}

// A directory where the project's file should be: every write of it fails,
// whoever runs the test, until it is taken away.
struct WriteFault {
    explicit WriteFault(const QString& file) : file(file)
    {
        QFile::remove(file);
        EXPECT_TRUE(QDir().mkpath(file));
    }
    void clear() { EXPECT_TRUE(QDir().rmdir(file)); }
    QString file;
};

// A new project or another project asked for with unsaved changes goes ahead
// only once they are on the disk: after a failed write the project in use
// stays as it was, and asking again after the fault has gone saves and
// switches. A second request while the write is on its way starts nothing.
TEST_F(AppProjectsTest, ASwitchWhoseSaveFailsKeepsTheProjectInUse)
{
    struct Case {
        const char* name;
        std::function<void(AppProjects&)> ask;
        QString after;   // the project in use once the switch went ahead; empty: the default one
    };
    const std::vector<Case> cases {
        {"new project", [](AppProjects& p) { p.onNewProject(); }, QString()},
        {"open another", [this](AppProjects& p) { p.onLoadProject(path("two.nrp")); }, path("two.nrp")},
    };
    saveAs(path("two.nrp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = PromptLog();
        window.settings.environment.onSetLatitude(0.0);
        saveAs(path("one.nrp"));
        auto projects = makeProjects();
        load(*projects, path("one.nrp"));
        window.clears = 0;
        QSignalSpy fresh(projects.get(), &AppProjects::newProject);
        window.settings.environment.onSetLatitude(7.0);

        WriteFault fault(path("one.nrp"));
        log.answers.push_back(Answer::save);
        c.ask(*projects);
        diskwork::finish();
        EXPECT_EQ(projects->currentFile(), path("one.nrp"));
        EXPECT_EQ(window.clears, 0);
        EXPECT_EQ(fresh.count(), 0);
        EXPECT_EQ(window.settings.environment.latitude, 7.0);
        EXPECT_TRUE(log.notifications.contains("2:Save Failed: " + path("one.nrp")))
            << log.notifications.join("|").toStdString();

        fault.clear();
        std::promise<void> release;
        diskwork::post([held = release.get_future().share()] { held.wait(); });
        log.answers.push_back(Answer::save);
        log.answers.push_back(Answer::save);
        c.ask(*projects);
        c.ask(*projects);
        EXPECT_EQ(projects->currentFile(), path("one.nrp")) << "switched before the file was written";
        release.set_value();
        diskwork::finish();
        EXPECT_EQ(log.questions.size(), 2) << "a request during the write asked again";
        EXPECT_EQ(projects->currentFile(), c.after.isEmpty() ? projects->defaultFile() : c.after);
        EXPECT_EQ(fresh.count(), c.after.isEmpty() ? 1 : 0);
        const ProjectFileData one = readProjectFile(path("one.nrp").toStdString());
        EXPECT_EQ(one.tree.get<double>("project.application.environment.latitude", 0.0), 7.0);
    }
}

// The user asks for one project switch, then for another while the changes
// of the project in use are on their way to the disk: the save is made once,
// and the switch asked for last is the one that goes ahead.
TEST_F(AppProjectsTest, ASwitchAskedForDuringTheSaveOfAnEarlierOneGoesAheadInItsPlace)
{
    struct Case {
        const char* name;
        std::function<void(AppProjects&)> first;
        std::function<void(AppProjects&)> second;
        QString after;   // empty: the default project
        int clears;
    };
    const auto newProject = [](AppProjects& p) { p.onNewProject(); };
    const auto openTwo = [this](AppProjects& p) { p.onLoadProject(path("two.nrp")); };
    const std::vector<Case> cases {
        {"new, then open another", newProject, openTwo, path("two.nrp"), 0},
        {"open another, then new", openTwo, newProject, QString(), 1},
    };
    window.devices = {{"two", {}}};
    saveAs(path("two.nrp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = PromptLog();
        window.devices = {{"one", {}}};
        window.settings.environment.onSetLatitude(0.0);
        saveAs(path("one.nrp"));
        auto projects = makeProjects();
        load(*projects, path("one.nrp"));
        window.clears = 0;
        window.settings.environment.onSetLatitude(4.0);

        std::promise<void> release;
        diskwork::post([held = release.get_future().share()] { held.wait(); });
        log.answers.push_back(Answer::save);
        c.first(*projects);
        c.second(*projects);
        release.set_value();
        diskwork::finish();
        EXPECT_EQ(log.questions.size(), 1) << log.questions.join("|").toStdString();
        EXPECT_EQ(projects->currentFile(), c.after.isEmpty() ? projects->defaultFile() : c.after);
        EXPECT_EQ(window.clears, c.clears);
        ASSERT_EQ(window.devices.size(), c.clears ? 0u : 1u);
        if (!c.clears) {
            EXPECT_EQ(window.devices[0].label, "two");
        }
        const ProjectFileData one = readProjectFile(path("one.nrp").toStdString());
        EXPECT_EQ(one.tree.get<double>("project.application.environment.latitude", 0.0), 4.0);
    }
}

// The close of a named project, saved as it is or with the default project's
// copy: a failed write is told and the close is not to go on; once the fault
// has gone a later close writes the file and may go on.
TEST_F(AppProjectsTest, ACloseWhoseWriteFailsIsToldAndALaterCloseWrites)
{
    for (const bool copyFromDefault : {false, true}) {
        SCOPED_TRACE(copyFromDefault ? "copy from the default project" : "the project as it is");
        log = PromptLog();
        window.settings.environment.onSetLatitude(0.0);
        saveAs(path("one.nrp"));
        auto projects = makeProjects();
        load(*projects, path("one.nrp"));
        window.settings.environment.onSetLatitude(5.0);
        projects->saveToDefaultProject();
        diskwork::finish();

        WriteFault fault(path("one.nrp"));
        std::vector<bool> written;
        const auto note = [&](bool whole) { written.push_back(whole); };
        log.answers.push_back(Answer::save);
        EXPECT_EQ(projects->closeProject(true, copyFromDefault, note), AppProjects::CloseStep::waits);
        EXPECT_TRUE(written.empty()) << "known before the worker ran";
        diskwork::finish();
        EXPECT_EQ(written, std::vector<bool>({false}));
        EXPECT_TRUE(log.notifications.contains("2:Save Failed: " + path("one.nrp")))
            << log.notifications.join("|").toStdString();

        fault.clear();
        log.answers.push_back(Answer::save);
        EXPECT_EQ(projects->closeProject(true, copyFromDefault, note), AppProjects::CloseStep::waits);
        diskwork::finish();
        EXPECT_EQ(written, std::vector<bool>({false, true}));
        const ProjectFileData one = readProjectFile(path("one.nrp").toStdString());
        EXPECT_EQ(one.tree.get<double>("project.application.environment.latitude", 0.0), 5.0);
    }
}

TEST_F(AppProjectsTest, NewProjectClearsAndReturnsToTheDefault)
{
    saveAs(path("n.nrp"));
    auto projects = makeProjects();
    load(*projects, path("n.nrp"));
    QSignalSpy fresh(projects.get(), &AppProjects::newProject);
    projects->onNewProject(false);
    EXPECT_TRUE(projects->isDefaultProject());
    EXPECT_EQ(window.clears, 1);
    EXPECT_EQ(window.title, "");
    EXPECT_EQ(fresh.count(), 1);
}

TEST_F(AppProjectsTest, StateIsKeptInTheSettingsStoreBetweenRuns)
{
    saveAs(path("kept.nrp"));
    {
        auto projects = makeProjects();
        load(*projects, path("kept.nrp"));
    }
    auto restarted = makeProjects();
    EXPECT_EQ(restarted->currentFile(), path("kept.nrp"));
    EXPECT_EQ(restarted->recentFiles().value(0), path("kept.nrp"));
}

} // namespace
