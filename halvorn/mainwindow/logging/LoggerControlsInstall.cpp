#include "mainwindow/logging/LoggerControlsInstall.h"

#include "mainwindow/logging/LoggerControls.h"

#include "logger/LoggerController.h"
#include "mainwindow/MainWindow.h"
#include "application/project/ProjectSettings.h"
#include "mainwindow/menus/FileMenu.h"
#include "mainwindow/widget/MainWidget.h"

#include <QToolBar>

LoggerControls* installLoggerControls(MainWindow& window, const std::shared_ptr<LoggerController>& controller)
{
    auto* controls = new LoggerControls(controller);
    controls->setDevelopmentSettings(&window.getProjectSettings()->development);
    auto* bar = new QToolBar(QObject::tr("Logging"), &window);
    bar->setObjectName(QStringLiteral("toolBar_Logging"));
    bar->addWidget(controls);
    window.addToolBar(Qt::TopToolBarArea, bar);
    QObject::connect(&window, &MainWindow::openReplayFiles, controls, &LoggerControls::onOpenReplayFiles,
                     Qt::QueuedConnection);
    QObject::connect(&window, &MainWindow::replayFiles, controls, &LoggerControls::onReplayFiles);
    QObject::connect(&window, &MainWindow::projectLoadStart, controls, &LoggerControls::onProjectLoadStart);
    QObject::connect(controls, &LoggerControls::addReplayControls, window.mainWidget(),
                     &mainwindow::MainWidget::onAddReplayControls);
    QObject::connect(controls, &LoggerControls::replayOpening, &window, &MainWindow::onReplayOpening);
    QObject::connect(controls, &LoggerControls::replayClosed, &window, &MainWindow::onReplayClosed);
    if (auto* menus = qobject_cast<FileMenu*>(window.fileMenu()))
        menus->onAddMenu(QStringLiteral("Tools"), controls->createLoggingMenu());
    return controls;
}
