/*
 * Builds the main window, publishes it through a process-wide pointer and serves the project files
 * as their save object. AppProjects holds a pointer back to the window, through which project data
 * is saved, loaded and cleared; the destructor takes that pointer away again. Closing can take two
 * passes through closeEvent, because the project's check or write may finish later and then close
 * the window again from its follow-up.
 */
#include "application/shell/MainShell.h"
#include "application/shell/WindowTitle.h"

#include "application/cmdline/RunModes.h"
#include "application/project/DeviceBlocks.h"
#include "application/project/Notification.h"
#include "application/project/ProjectTree.h"

#include <logger/Log.h>

#include <boost/property_tree/ptree.hpp>

#include <QCloseEvent>
#include <QPointer>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

namespace app {
namespace {
// Null until the constructor has finished its set-up, and null again once that window is
// destroyed.
MainShell* g_mainWindow = nullptr;
}

MainShell* mainWindow() { return g_mainWindow; }

MainShell::MainShell(QWidget* parent, const QString& appDataFolder)
    : QMainWindow(parent),
      m_projectSettings(std::make_shared<ProjectSettings>()),
      m_appSettings(std::make_shared<AppSettings>(getDataLocation().toStdString())),
      m_certified(readCertification())
{
    setObjectName(QStringLiteral("MainWindow"));
    auto* placeholder = new QLabel(QCoreApplication::applicationName(), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    statusBar();
    resize(800, 600);
    // The title depends on m_certified, which the initialiser list has already set.
    setProjectName(QString());
    // The application settings are read once, by the window as it restores
    // its own state, not here as well: a second read asked the user again
    // for a stored password the first one was refused.
    m_projects = std::make_unique<AppProjects>(getDataLocation() + "Projects", this, nullptr, appDataFolder);
    m_projects->setSaveObject(this);
    g_mainWindow = this;
}

MainShell::~MainShell()
{
    // If a later window has taken over the pointer, destroying this one leaves it alone.
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    // Runs while m_projects still exists; members are destroyed after this body, and the project
    // files must not keep a pointer to a window that is going away.
    m_projects->setSaveObject(nullptr);
}

void MainShell::openStartupProject()
{
    if (isMinifiedMode())
        return;
    // Replay files win over a named project, and the current project is loaded when neither was
    // given.
    if (hasFilesToOpen())
        emit openReplayFiles();
    else if (hasProjectToOpen())
        m_projects->loadProject(getProjectToOpen());
    else
        m_projects->loadProjectFile();
}

bool MainShell::saveSettings(boost::property_tree::ptree& tree)
{
    auto& project = getProjectNode(tree);
    m_projectSettings->save(project);
    project.add_child("devices", boost::property_tree::ptree());
    // add_child returns the new node, so the counts land under "grid" as a single cell.
    auto& grid = project.add_child("grid", boost::property_tree::ptree());
    grid.put("rows", 1);
    grid.put("columns", 1);
    return true;
}

void MainShell::saveBinary(std::ostream& out) { writeDeviceBlocks(out, {}); }

bool MainShell::loadSettings(const boost::property_tree::ptree& tree)
{
    const auto* project = findProjectNode(tree);
    if (!project)
        return false;
    // Sent once a project node is found, so a tree without one causes neither signal. A property
    // tree error is caught below, so the end signal still follows, carrying false.
    emit projectLoadStart();
    bool ok = true;
    try {
        m_projectSettings->load(*project);
    } catch (const boost::property_tree::ptree_error& error) {
        SYS_LOG(warning) << "Project settings not loaded: " << error.what();
        ok = false;
    }
    emit projectLoadEnd(ok);
    return ok;
}

void MainShell::loadBinary(std::istream& in)
{
    if (!readDeviceBlocks(in)) {
        SYS_LOG(warning) << "The project's device data is damaged and was not loaded";
    }
}

void MainShell::clearAll()
{
    m_projectSettings->setDefaults();
    setProjectName(QString());
}

void MainShell::setProjectName(const QString& name)
{
    setWindowTitle(mainWindowTitle(name, m_certified));
}

void MainShell::closeEvent(QCloseEvent* closing)
{
    // An earlier close is still waiting for its follow-up; a second request must not start another
    // project close.
    if (m_closeWaitsForSave) {
        closing->ignore();
        return;
    }
    if (!m_closeProjectSaved) {
        // The follow-up may run after the window is gone, hence the QPointer. If the project may
        // close, it calls close() again and the second pass skips this block.
        const auto step = m_projects->closeProject(
            !m_projects->isDefaultProject(), false, [self = QPointer<MainShell>(this)](bool closes) {
                if (!self)
                    return;
                self->m_closeWaitsForSave = false;
                if (!closes)
                    return;
                // Must be set before close(), which delivers the close event at once and would
                // otherwise begin the project close anew.
                self->m_closeProjectSaved = true;
                self->close();
            });
        if (step != AppProjects::CloseStep::closes) {
            // The project's check (and write) on its way closes the window
            // from its follow-up, or leaves it open.
            m_closeWaitsForSave = step == AppProjects::CloseStep::waits;
            closing->ignore();
            return;
        }
    }
    // Used up by this close, so if the window is shown and closed again, its project is checked
    // again.
    m_closeProjectSaved = false;
    m_appSettings->saveLater();   // on the disk worker
    closing->accept();
}

bool MainShell::event(QEvent* received)
{
    // The type check makes the cast below valid. The text stays for five seconds; other events,
    // closing included, go on to QMainWindow.
    if (received->type() == gui::NotificationEvent::eventType()) {
        statusBar()->showMessage(static_cast<gui::NotificationEvent*>(received)->text, 5000);
        return true;
    }
    return QMainWindow::event(received);
}

} // namespace app
