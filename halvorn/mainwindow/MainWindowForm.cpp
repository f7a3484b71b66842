#include "mainwindow/MainWindowForm.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>

namespace {

QAction* makeAction(QMainWindow* window, const char* name, const char* icon, bool checkable)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    if (icon)
        action->setIcon(QIcon(QLatin1String(icon)));
    return action;
}

} // namespace

void MainWindowForm::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(1293, 829);
    window->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont font;
    font.setPointSize(8);
    window->setFont(font);
    window->setContextMenuPolicy(Qt::NoContextMenu);
    window->setAcceptDrops(true);
    window->setWindowIcon(QIcon(QStringLiteral(":/images/logos/Halvorn_logo_icon_only.svg")));
    window->setStyleSheet(QStringLiteral("QToolBar\n{\nmargin:0px; \n}\n"));
    window->setDockNestingEnabled(true);
    window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    window->setUnifiedTitleAndToolBarOnMac(true);

    actionSettings = makeAction(window, "actionSettings", ":/icons/appbar.settings.png", true);
    actionSettings->setAutoRepeat(false);
    actionFullScreen = makeAction(window, "actionFullScreen", nullptr, true);
    actionAlwaysOnTop = makeAction(window, "actionAlwaysOnTop", nullptr, true);
    actionNewProject = makeAction(window, "actionNewProject", nullptr, false);
    actionOpenProject = makeAction(window, "actionOpenProject", ":/icons/appbar.folder.open.png", false);
    actionSave = makeAction(window, "actionSave", ":/icons/appbar.save.png", false);
    actionSaveAs = makeAction(window, "actionSaveAs", nullptr, false);
    actionHelp = makeAction(window, "actionHelp", ":/icons/appbar.book.perspective.help.png", false);
    actionAbout = makeAction(window, "actionAbout", ":/icons/appbar.question.png", false);
    actionSupport = makeAction(window, "actionSupport", ":/icons/appbar.message.png", false);
    actionCycleView = makeAction(window, "actionCycleView", nullptr, false);
    actionMaximiseView = makeAction(window, "actionMaximiseView", nullptr, true);
    actionDevices = makeAction(window, "actionDevices", ":/icons/appbar.tiles.plus.png", true);
    actionDevices->setShortcutContext(Qt::WindowShortcut);
    actionDevices->setAutoRepeat(false);
    actionDevices->setIconVisibleInMenu(true);
    // The actions' shortcuts work in the whole window, menus or not.
    for (QAction* action : {actionSettings, actionFullScreen, actionAlwaysOnTop, actionNewProject, actionOpenProject,
                            actionSave, actionSaveAs, actionHelp, actionAbout, actionSupport, actionCycleView,
                            actionMaximiseView, actionDevices})
        window->addAction(action);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void MainWindowForm::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(tr("Halvorn"));
    actionSettings->setText(tr("Settings"));
    actionSettings->setToolTip(tr("Settings"));
    actionFullScreen->setText(tr("Full Screen"));
    actionFullScreen->setShortcut(QKeySequence(tr("F11")));
    actionAlwaysOnTop->setText(tr("AlwaysOnTop"));
    actionNewProject->setText(tr("New Project"));
    actionNewProject->setToolTip(tr("New Project"));
    actionNewProject->setShortcut(QKeySequence(tr("Ctrl+N")));
    actionOpenProject->setText(tr("Open Project"));
    actionOpenProject->setToolTip(tr("Open Project"));
    actionOpenProject->setShortcut(QKeySequence(tr("Ctrl+O")));
    actionSave->setText(tr("Save"));
    actionSave->setToolTip(tr("Save Project"));
    actionSave->setShortcut(QKeySequence(tr("Ctrl+S")));
    actionSaveAs->setText(tr("Save As..."));
    actionSaveAs->setToolTip(tr("Save Project As"));
    actionHelp->setText(tr("Help Manual..."));
    actionHelp->setToolTip(tr("Help"));
    actionAbout->setText(tr("About..."));
    actionAbout->setToolTip(tr("About"));
    actionSupport->setText(tr("Technical Support..."));
    actionSupport->setToolTip(tr("Technical Support"));
    actionCycleView->setText(tr("Cycle View"));
    actionCycleView->setToolTip(tr("Cycle to Next View"));
    actionCycleView->setShortcut(QKeySequence(tr("F1")));
    actionMaximiseView->setText(tr("Maximise View"));
    actionMaximiseView->setToolTip(tr("Maximise View"));
    actionMaximiseView->setShortcut(QKeySequence(tr("F2")));
    actionDevices->setText(tr("Devices"));
    actionDevices->setIconText(tr("Devices"));
    actionDevices->setToolTip(tr("Devices"));
}
