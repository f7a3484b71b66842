/*
 * Builds window, controller and controls anew for a test and takes them down in a fixed order.
 * Window, controller and test share one settings object, so a test can change an option midway.
 */
#pragma once
// The real window with the record and replay tool bar installed over a
// logger controller, shown and active, its data folders in a fresh folder,
// under the check of the GUI thread's waits.
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/LoggerControlsInstall.h"

#include "logger/LoggerController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace loggertest {

class LoggerBarInWindow : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        // Qt must know custom types before queued signals or signal spies carry them, so this
        // precedes the window.
        app::registerMetaTypes();
        window = std::make_unique<MainWindow>(nullptr);
        settings = window->getAppSettings();
        settings->dataFolders.screenshots.folder = (dir.path() + "/Screenshots").toStdString();
        settings->dataFolders.screenshots.imageType = 1;
        settings->dataFolders.video.folder = (dir.path() + "/Videos").toStdString();
        settings->dataFolders.video.autoFileName = true;
        settings->dataFolders.logging.logFolder = dir.path().toStdString();
        // The callback reads the member when called, so the controller must not be used after the
        // fixture is gone.
        logger = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        controls = installLoggerControls(*window, logger);
        window->resize(1000, 700);
        window->show();
        // A failed ASSERT here ends SetUp, and the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The controls sit inside the window and go with it, while their controller still exists;
        // the raw pointer dangles from here on.
        window.reset();
        logger.reset();
    }

    // Null for a null action, a missing bar or another kind of widget; callers check before
    // clicking.
    QToolButton* buttonOf(QAction* action) const
    {
        auto* bar = controls->findChild<QToolBar*>();
        return action && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
    }
    // A folder that doesn't exist yet gives an empty list, so this can be polled.
    QStringList filesIn(const QString& sub) const { return QDir(dir.path() + "/" + sub).entryList(QDir::Files); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    apptest::SettingsSandbox sandbox;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<app::AppSettings> settings;
    std::shared_ptr<LoggerController> logger;
    LoggerControls* controls = nullptr;
};

} // namespace loggertest
