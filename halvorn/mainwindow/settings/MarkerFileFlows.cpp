/*
 * Asks for a marker file through a dialog callable, hands the file work to the disk worker and
 * handles the outcome in an answer callback. Both flows stop on an empty path before anything is
 * read, written or remembered. The folder is stored only after the worker reports success, so a
 * failed attempt leaves the next dialog's starting folder as it was. Load and save keep their
 * folders under separate keys, and only a load stores the chosen filter.
 */
#include "mainwindow/settings/MarkerFileFlows.h"

#include "application/project/Notification.h"
#include "application/project/ProjectSettings.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskAnswer.h"
#include "devices/chart/model/MarkerFiles.h"

#include <QCoreApplication>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QThread>

namespace settingspage {
namespace {

// The folders and the format last used, in the settings store's "markers"
// group; written on the disk worker.
QString markersKey(const char* key) { return QStringLiteral("markers/") + QString::fromLatin1(key); }
const char* const kAllMarkerFiles = "All Marker File Formats (*.mrk *.csv)";

// A free function has no tr() of its own, so the context is fixed here. A text not found under
// that context in the loaded translation is shown as written.
QString tr(const char* text) { return QCoreApplication::translate("AppSettingsWidget", text); }

} // namespace

MarkerFileDialog systemOpenFileDialog()
{
    return [](const QString& title, const QString& start, const QString& filter, QString* chosen) {
        return filechooser::openFileName(nullptr, title, start, filter, chosen);
    };
}

MarkerFileDialog systemSaveFileDialog()
{
    return [](const QString& title, const QString& start, const QString& filter, QString* chosen) {
        return filechooser::saveFileName(nullptr, title, start, filter, chosen);
    };
}

void loadMarkersFromChosenFile(app::ProjectSettings& project, const MarkerFileDialog& open)
{
    // Goes into the dialog as the format last stored and comes back as the one chosen; the answer
    // below captures it by value after the dialog has closed.
    QString filter = app::store::value(markersKey("default_format")).toString();
    const QString path = open(tr("Load Markers"), app::store::value(markersKey("load_directory")).toString(),
                              QLatin1String(kAllMarkerFiles), &filter);
    if (path.isEmpty())
        return;
    // The flag is kept apart from the list so that a file which reads well but holds no markers is
    // not reported as an error.
    struct Read {
        bool opened = false;
        gui::MarkerList markers;
    };
    // Read and parsed on the disk worker (a contact list looks for its
    // pictures on the disk too); the markers are added here once they come back.
    app::diskwork::ask<Read>(
        &project,
        [path, owner = QThread::currentThread()] {
            // The owner thread was taken when the lambda was made, on the calling side; asking for
            // currentThread() in this body would name the worker instead.
            Read read;
            read.opened = gui::loadMarkersFile(path, read.markers, owner);
            return read;
        },
        [&project, path, filter](Read read) {
            if (!read.opened) {
                gui::postNotification(gui::error, tr("Unable to read the marker file: %1").arg(path));
                return;
            }
            app::store::writeLater({{markersKey("load_directory"), QFileInfo(path).absolutePath()},
                                    {markersKey("default_format"), filter}});
            for (const auto& marker : read.markers)
                project.addChartMarker(marker);
        });
}

void saveMarkersToChosenFile(const app::ProjectSettings& project, const MarkerFileDialog& save)
{
    QString filter;
    const QString path = save(
        tr("Save File"), app::store::value(markersKey("save_directory")).toString(),
        QStringLiteral("Full Marker File (*.mrk);;Shortened Marker File (*.csv);;") + QLatin1String(kAllMarkerFiles),
        &filter);
    if (path.isEmpty())
        return;
    // The text is made here, where the markers live, and written on the disk worker.
    const QByteArray bytes =
        gui::markersFileBytes(path, project.chartMarkers(), static_cast<int>(project.coordinates.ellipsoid));
    // The answer uses just its captured path and does not touch the project, unlike the load's
    // answer, which adds markers to it.
    app::diskwork::ask<bool>(
        nullptr, [path, bytes] { return gui::saveMarkersFile(path, bytes); },
        [path](bool written) {
            if (!written) {
                gui::postNotification(gui::error, tr("Unable to write the marker file: %1").arg(path));
                return;
            }
            app::store::writeLater({{markersKey("save_directory"), QFileInfo(path).absolutePath()}});
        });
}

} // namespace settingspage
