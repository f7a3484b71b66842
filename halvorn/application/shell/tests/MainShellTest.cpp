// The main window shell as the project files' save object, and the main-window
// queries of device code.

#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    ASSERT_EQ(end.count(), 1);
    EXPECT_TRUE(end.at(0).at(0).toBool());
    EXPECT_EQ(window.getProjectSettings()->environment.sosFixed, 1490.0);
    EXPECT_FALSE(window.projects().isModified(window.projects().defaultFile()));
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
