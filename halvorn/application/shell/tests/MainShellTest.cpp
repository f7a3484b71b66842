// The main window shell as the project files' save object, and the main-window
// queries of device code.

#include "application/shell/MainShell.h"
#include "application/project/ProjectTree.h"
#include "application/shell/MainWindowAccess.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace app;

class MainShellTest : public ::testing::Test {
protected:
    apptest::SettingsSandbox sandbox;
    QTemporaryDir appData;
};

TEST_F(MainShellTest, TitleShowsTheProjectNameBeforeTheApplication)
{
    MainShell window(nullptr, appData.path());
    const QString application = QCoreApplication::applicationName();
    EXPECT_EQ(window.windowTitle(), application);
    window.setProjectName("survey.nrp");
    EXPECT_EQ(window.windowTitle(), "survey.nrp - " + application);
}

TEST_F(MainShellTest, DefaultProjectRoundTripRestoresTheProjectSettings)
{
    MainShell window(nullptr, appData.path());
    window.getProjectSettings()->environment.onSetSosFixed(1490.0);
    window.projects().saveToDefaultProject();
    diskwork::finish();
    ASSERT_TRUE(QFile::exists(window.projects().defaultFile()));

    window.getProjectSettings()->environment.onSetSosFixed(1400.0);
    QSignalSpy end(&window, &MainShell::projectLoadEnd);
    window.projects().loadDefaultProject();
    diskwork::finish();   // read on the disk worker, applied from its answer
    ASSERT_EQ(end.count(), 1);
    EXPECT_TRUE(end.at(0).at(0).toBool());
    EXPECT_EQ(window.getProjectSettings()->environment.sosFixed, 1490.0);
    std::optional<bool> modified;
    window.projects().checkModified(window.projects().defaultFile(), [&](bool changed) { modified = changed; });
    diskwork::finish();
    EXPECT_EQ(modified, std::optional<bool>(false));
}

// The shell's close waits for the project's write: when it fails (a directory
// where the file goes) the window stays, and once the fault is gone a later
// close writes the project and closes.
TEST_F(MainShellTest, ACloseWhoseProjectWriteFailsKeepsTheWindow)
{
    MainShell window(nullptr, appData.path());
    window.show();
    const QString project = window.projects().defaultFile();
    QFile::remove(project);
    ASSERT_TRUE(QDir().mkpath(project));
    window.getProjectSettings()->environment.onSetSosFixed(1477.0);

    EXPECT_FALSE(window.close());
    diskwork::finish();   // the write has failed
    EXPECT_TRUE(window.isVisible());

    ASSERT_TRUE(QDir().rmdir(project));
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.close()) << "a second request while the write is on its way";
    diskwork::finish();   // written: the follow-up closes
    EXPECT_FALSE(window.isVisible());
    const ProjectFileData stored = readProjectFile(project.toStdString());
    EXPECT_EQ(stored.tree.get<double>("project.application.environment.sos_fixed", 0.0), 1477.0);
}

TEST_F(MainShellTest, MainWindowQueriesReachTheWindow)
{
    EXPECT_EQ(mainWindow(), nullptr);
    setMainWindowBusy();   // no window yet: nothing happens
    {
        MainShell window(nullptr, appData.path());
        EXPECT_EQ(mainWindow(), &window);
        setMainWindowBusy();
        EXPECT_FALSE(window.isEnabled());
        clearMainWindowBusy();
        EXPECT_TRUE(window.isEnabled());
        QSignalSpy replay(&window, &MainShell::openReplayFiles);
        emitOpenReplayFiles();
        EXPECT_EQ(replay.count(), 1);
        EXPECT_FALSE(getMainWindowStateFlag());

        window.getProjectSettings()->coordinates.onSetLatLongDisplay(degreesDecimalMinutes);
        QString text;
        formatAngle(text, 12.5);
        EXPECT_EQ(text, QString("12") + QChar(0x00B0) + "30.0000");
    }
    EXPECT_EQ(mainWindow(), nullptr);
}

} // namespace
