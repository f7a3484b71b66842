/*
 * Runs the chart file dialogs and loads what was chosen. The raster, world file and S-57 loaders
 * all go through runChartFileDialog, which returns an empty path on cancel, and each turns that
 * into its own answer for its caller. The S-57 loader then hands the slow decoding to
 * computeCatalogueArea.
 */
#include "devices/chart/views/ChartFileDialogs.h"

#include "devices/chart/model/WorldFileLoading.h"

#include "application/settings/StoreWrites.h"

#include "charts/records/ChartData.h"
#include "charts/s57/S57Catalogue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QPixmap>

#include <chrono>
#include <future>

namespace gui {

namespace {

// The chart files' folder and format last used, in the settings store's
// "charts" group; written on the disk worker.
QString chartsKey(const char* key) { return QStringLiteral("charts/") + QString::fromLatin1(key); }

QString text(const char* source) { return QCoreApplication::translate("ChartFiles", source); }

} // namespace

QString runChartFileDialog(const QString& caption, const QString& filter)
{
    // The three loaders share this one setting, so the stored filter may be one that the present
    // dialog does not offer.
    const QString format = app::store::value(chartsKey("default_format")).toString();
    // The program's own dialog: the same on every desktop.
    const filechooser::Answer answer = filechooser::ask(
        nullptr, {caption, app::store::value(chartsKey("load_directory")).toString(), filter, format,
                  QFileDialog::ExistingFile, QFileDialog::AcceptOpen, QFileDialog::Detail,
                  QFileDialog::DontUseNativeDialog});
    if (!answer.accepted || answer.files.isEmpty())
        return QString();
    const QString path = answer.files.first();
    // Reached only after an accepted choice, so a cancelled dialog leaves the stored folder and
    // filter alone.
    app::store::writeLater({{chartsKey("load_directory"), QFileInfo(path).absolutePath()},
                            {chartsKey("default_format"), answer.selectedFilter}});
    return path;
}

std::shared_ptr<QPixmap> loadRasterImage(QString& path)
{
    const QString chosen =
        runChartFileDialog(text("Load Raster"), text("Image Formats (*.bmp *.png *.jpg *.jpeg *.tif)"));
    if (chosen.isEmpty())
        return {};
    path = chosen;
    return std::make_shared<QPixmap>(chosen);
}

int importWorldFileChart(WorldFileData& chart, QString* refused)
{
    const QString chosen =
        runChartFileDialog(text("Load Chart"), text("All World Chart Formats (*.bpw *.pgw *.jgw *.tfw)"));
    if (chosen.isEmpty())
        return 1;
    if (loadWorldFile(chosen, chart) == 0)
        return 0;
    if (refused)
        *refused = chosen;
    return -1;
}

void computeCatalogueArea(S57Catalogue& catalogue)
{
    // The cells decode on a worker while the window keeps painting; the
    // catalogue is the worker's alone until the future is ready.
    std::future<void> decoded = std::async(std::launch::async, [&catalogue] { catalogue.computeArea(); });
    // User input is held back while the loop runs, so a click cannot start another load in the
    // middle of this one; painting and timers go on.
    do
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    while (decoded.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
    // Passes on an exception thrown in the worker, which would otherwise go unnoticed.
    decoded.get();
}

std::shared_ptr<S57Catalogue> loadS57Catalogue()
{
    const QString chosen =
        runChartFileDialog(text("Load Chart"), text("S-57 Electronic Navigation Chart (CATALOG.*)"));
    if (chosen.isEmpty())
        return {};
    auto catalogue = std::make_shared<S57Catalogue>(QFile::encodeName(chosen).toStdString());
    // Decoding is skipped for a catalogue that did not load or has no cells; the caller still gets
    // it and has to ask isLoaded().
    if (catalogue->isLoaded() && !catalogue->getCells().empty())
        computeCatalogueArea(*catalogue);
    return catalogue;
}

} // namespace gui
