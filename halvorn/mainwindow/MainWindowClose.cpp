// The main window's close sequence and its drag-and-drop of log files.
#include "mainwindow/MainWindow.h"

#include "mainwindow/LoggerControllerInterface.h"

#include "application/cmdline/RunModes.h"
#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"
#include "application/threading/DiskWork.h"
#include "framework/controller/DeviceController.h"

#include <logger/Log.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>

namespace {

bool isLogFile(const QString& path)
{
    return path.contains(QLatin1String(".ecd"), Qt::CaseInsensitive) ||
           path.contains(QLatin1String(".vqf"), Qt::CaseInsensitive);
}

} // namespace

app::AppProjects::CloseStep MainWindow::confirmClose()
{
    if (app::hasFilesToOpen() || app::isMinifiedMode())
        return app::AppProjects::CloseStep::closes;
    const bool replayHoldsDevices =
        !m_deviceController->liveData() && !getProjectSettings()->development.keepDevicesForPlayback;
    return projects().closeProject(
        !projects().isDefaultProject(), replayHoldsDevices,
        [self = QPointer<MainWindow>(this)](bool closes) {
            if (self)
                self->finishCloseAfterSave(closes);
        },
        // Only once the user has answered: a question asked over a disabled window cannot be answered.
        [self = QPointer<MainWindow>(this)] {
            if (self)
                self->setEnabled(false);
        });
}

void MainWindow::finishCloseAfterSave(bool closes)
{
    m_closeWaitsForSave = false;
    setEnabled(true);
    if (!closes)
        return;   // cancelled, or told as "Save Failed": the window stays for the user to free space and close again
    m_closeProjectSaved = true;
    close();
}

bool MainWindow::recordingToArchive() const
{
    return m_loggerController && m_loggerController->recordingInProgress() &&
           getAppSettings()->dataFolders.logging.dataFormat == app::LoggerDataSettings::logSets;
}

void MainWindow::storeSettingsForTheClose()
{
    // The store's file is written under a lock file, synced to the disk and
    // renamed into place: on a loaded or failing disk that takes seconds. The
    // values are gathered here and the disk worker writes them to the same
    // file, after the project (handed over by the close's check before);
    // the program's exit waits for it once the event loop has ended.
    app::store::Values values {{QStringLiteral("mainwindow/geometry"), saveGeometry()},
                               {QStringLiteral("mainwindow/windowState"), saveState(0)}};
    const std::shared_ptr<app::AppSettings> settings = getAppSettings();
    settings->storeValues(values);
    settings->saveKeys();
    app::diskwork::post([file = QSettings().fileName(), values = std::move(values)] {
        app::AppSettings::writeStore(file, values);
    });
}

void MainWindow::closeEvent(QCloseEvent* request)
{
    // A close that has run once is not run again: the second request (the
    // base class's own) only closes.
    if (m_closeAccepted) {
        QMainWindow::closeEvent(request);
        return;
    }
    // The project's check or write on its way decides the close: a further
    // request starts no second one.
    if (m_closeWaitsForSave) {
        request->ignore();
        return;
    }
    if (!m_closeProjectSaved) {
        switch (confirmClose()) {
        case app::AppProjects::CloseStep::closes:
            break;
        case app::AppProjects::CloseStep::stays:
            request->ignore();
            return;
        case app::AppProjects::CloseStep::waits:
            // Nothing is waited for here: the follow-up of the project's
            // read (and of its write, when there are changes to save) closes
            // the window, or leaves it open. While the write is on its way
            // the window is disabled: nothing can change what is being saved.
            m_closeWaitsForSave = true;
            request->ignore();
            return;
        }
    }
    m_closeAccepted = true;
    emit closing();
    QCoreApplication::processEvents();

    storeSettingsForTheClose();

    if (app::getDiverMode())
        QApplication::restoreOverrideCursor();
    gui::postNotification(gui::information, tr("Exiting..."), -1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);

    if (recordingToArchive()) {
        m_archivingComplete = false;
        emit terminateLogging();
        if (!mainwindow::waitProcessingEvents([this] { return m_archivingComplete; }, m_closeLimits.archive, m_clock)) {
            SYS_LOG(warning) << "The recording's archive did not finish in time; closing without it";
        }
    }
    emit closeConsole();
    if (!mainwindow::waitProcessingEvents([this] { return m_consoleFinished; }, m_closeLimits.console, m_clock)) {
        SYS_LOG(warning) << "The back end did not stop in time; closing anyway";
    }
    QApplication::restoreOverrideCursor();
    QMainWindow::closeEvent(request);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* entering)
{
    if (!entering->mimeData()->hasUrls())
        return;
    for (const QUrl& url : entering->mimeData()->urls()) {
        if (isLogFile(url.fileName())) {
            entering->acceptProposedAction();
            return;
        }
    }
}

void MainWindow::dropEvent(QDropEvent* dropped)
{
    QStringList files;
    for (const QUrl& url : dropped->mimeData()->urls()) {
        if (isLogFile(url.toLocalFile()))
            files << url.toLocalFile();
    }
    if (!files.isEmpty())
        emit replayFiles(files);
}
