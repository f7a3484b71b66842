// The SEG-Y export of a log set from the Logging menu: the log set is taken
// apart like one opened for replay, an output is asked for each data file,
// and each pair goes to its own exporter.
#include "mainwindow/logging/LoggerControls.h"

#include "mainwindow/logging/VQFtoSEGYFileDialog.h"

#include "application/cmdline/RunModes.h"
#include "application/project/Notification.h"
#include "application/settings/StoreWrites.h"
#include "application/shell/MainWindowAccess.h"
#include "logger/LoggerController.h"
#include "logger/segy/VQFtoSEGY.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace {

// Compares the end of the path with case, so "a.dat" matches ".dat" but "a.DAT" does not. Pass the
// dot too, or "xdat" would match as well.
bool hasExtension(const std::string& path, const char* extension)
{
    return QString::fromStdString(path).endsWith(QLatin1String(extension));
}

} // namespace

// Capture actions that are still null are left out and not added later, so attachCaptureActions
// has to run before this. The menu is a child of the controls and goes with them.
QMenu* LoggerControls::createLoggingMenu()
{
    auto* menu = new QMenu(QStringLiteral("Logging"), this);
    menu->addAction(m_actionRecord);
    for (QAction* action : {m_actionScreenshot, m_actionPrint, m_actionVideo})
        if (action)
            menu->addAction(action);
    if (app::getDeveloperMode())
        menu->addAction(m_actionConvert);
    return menu;
}

void LoggerControls::on_actionConvert_VQF_SEG_Y_triggered(bool)
{
    const QString logFolder = m_loggerControllerPtr ? m_loggerControllerPtr->getLogDirectory() : QString();
    const QString folderKey = QStringLiteral("logger/vqf2sgy_dir");
    QString folder = app::store::value(folderKey, logFolder).toString();
    // A remembered folder may have been deleted or unmounted since the last export; the chooser
    // then starts in the controller's log folder.
    if (!QDir(folder).exists())
        folder = logFolder;
    const filechooser::Answer answer = filechooser::ask(
        this, {tr("Select Halvorn Log File"), folder, tr("Vellmora Log File (*.vqf)"), QString(),
               QFileDialog::ExistingFile, QFileDialog::AcceptOpen, QFileDialog::Detail, {}});
    // A cancelled chooser ends here, before the store is written, so the remembered folder stays
    // as it was.
    if (!answer.accepted || answer.files.isEmpty())
        return;
    // The flag sends the extraction's result to onConversionFilesReady instead of the replay path.
    startExtraction({answer.files.front().toStdString()}, true);
    app::store::writeLater({{folderKey, answer.folder}});   // on the disk worker
}

// Works through the sets one data file at a time: ask for an output, then start an exporter that
// runs on while the next question is asked. A cancelled dialog skips that data file and leaves the
// others to go ahead.
void LoggerControls::onConversionFilesReady(std::map<std::string, std::vector<std::string>> unzipMap,
                                            std::map<std::string, QString> exported)
{
    m_unzipTimer.stop();
    gui::postNotification(gui::information, QString());
    int dataFiles = 0;
    for (const auto& [set, files] : unzipMap) {
        // The first .cfg of the set serves all its data files. With none, the string stays empty
        // and is handed to the exporter like that.
        std::string configuration;
        for (const std::string& file : files) {
            if (hasExtension(file, ".cfg")) {
                configuration = file;
                break;
            }
        }
        const QFileInfo setInfo(QString::fromStdString(set));
        // baseName stops at the first dot: "/logs/log_7.vqf" proposes "/logs/log_7.sgy", and
        // "/logs/run.2.vqf" proposes "/logs/run.sgy". Several data files of one set all start from
        // the same proposal.
        const QString proposed = setInfo.path() + QStringLiteral("/%1.sgy").arg(setInfo.baseName());
        for (const std::string& file : files) {
            if (!hasExtension(file, ".dat"))
                continue;
            // Counted before the dialog, so a set whose exports were all cancelled is not reported
            // below as having no log data.
            ++dataFiles;
            app::clearMainWindowBusy();
            // Override cursors form a stack. The wait cursor comes off so that the dialog has a
            // normal pointer, and goes back on once an output is accepted.
            QApplication::restoreOverrideCursor();
            VQFtoSEGYFileDialog& dialog = VQFtoSEGYFileDialog::reuse(m_segySaveDialog, this, tr("Save As..."), proposed,
                                                                     tr("SEG-Y Seismic Data (*.sgy)"));
            const auto said = exported.find(set);
            // The dialog is reused, so a set without an entry must pass an empty text; otherwise
            // the words of the previous set would still be shown.
            dialog.setExportedDevice(said != exported.end() ? said->second : QString());
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.selectNameFilter(tr("SEG-Y Seismic Data (*.sgy)"));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
                dialog.selectedFiles().front().isEmpty())
                continue;
            auto exporter = std::make_shared<VQFtoSEGY>(dialog.m_sampleIntervalCheckBox->isChecked(),
                                                        dialog.m_fixedRangeCheckBox->isChecked());
            // The list holds the exporter beyond this loop pass, and the connection is made before
            // convertFile so that an early end is not missed.
            m_segyConverters.push_back(exporter);
            connect(exporter.get(), &VQFtoSEGY::complete, this, &LoggerControls::onConversionComplete);
            app::setMainWindowBusy();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            exporter->convertFile(dialog.selectedFiles().front(), file, configuration, QString::fromStdString(set));
            gui::postNotification(gui::information,
                                  QStringLiteral("Converting '") + QString::fromStdString(set) +
                                      QStringLiteral("' to SEG-Y"));
        }
    }
    if (dataFiles == 0) {
        // The extraction's wait cursor ends here too.
        QApplication::restoreOverrideCursor();
        // onConversionComplete takes one override cursor off, so one is put on for it first. Being
        // called directly, it finds no exporter as its sender and releases none.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        onConversionComplete(-1, tr("VQF extraction unable to find log data"));
    }
}

void LoggerControls::onConversionComplete(int retCode, QString errorMsg)
{
    app::clearMainWindowBusy();
    QApplication::restoreOverrideCursor();
    // The sender is known only while a slot runs for a signal. The cast gives null when the call
    // did not come from an exporter.
    auto* sender = qobject_cast<VQFtoSEGY*>(QObject::sender());
    if (retCode != 0) {
        QMessageBox::warning(nullptr, tr("SEG-Y conversion failed!"), errorMsg);
    } else {
        gui::postNotification(gui::information, tr("Complete"));
        // The file written is shown in its folder. Here, on the GUI thread:
        // the export's own thread ends with its report.
        if (sender && !sender->outputFile().isEmpty()) {
            const QUrl folder = QUrl::fromLocalFile(QFileInfo(sender->outputFile()).absolutePath());
            if (m_openFolder)
                m_openFolder(folder);
            else
                QDesktopServices::openUrl(folder);
        }
    }
    // The exporter that reported is released once its signal has returned.
    for (auto it = m_segyConverters.begin(); it != m_segyConverters.end(); ++it) {
        if (it->get() == sender) {
            std::shared_ptr<VQFtoSEGY> done = *it;
            m_segyConverters.erase(it);
            // The queued call carries its own reference and drops it from the event loop. Erasing
            // the list entry alone could destroy the exporter while its signal is still being
            // delivered.
            QMetaObject::invokeMethod(this, [done] {}, Qt::QueuedConnection);
            break;
        }
    }
}
