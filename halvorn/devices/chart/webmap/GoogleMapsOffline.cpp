// The offline download of GoogleMaps: planning, the refusals and the
// progress dialog.
#include "devices/chart/webmap/GoogleMaps.h"

#include "devices/chart/webmap/WebMapCacheIndex.h"

#include "application/project/Notification.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "charts/geodesy/Ellipsoid.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace gui {

namespace {

constexpr int kFirstZoom = 11;
constexpr int kLastZoom = 21;
// At 153600 bytes a tile, 2048 tiles come to 314,572,800 bytes, so the tile limit is met before
// kMaxBytes, which would allow 3413.
constexpr int kMaxTiles = 2048;
constexpr qint64 kMaxBytes = 524288000;
constexpr qint64 kBytesPerTile = 153600;
// Four times kBytesPerTile, as one reply brings a block of 2 x 2 tiles.
constexpr qint64 kBytesPerReply = 614400;
constexpr int kProgressMs = 250;

QString text(const char* source) { return QCoreApplication::translate("GoogleMaps", source); }

// The files below the folder, links neither counted nor followed.
qint64 folderBytes(const QString& folder)
{
    // A folder that does not exist totals 0.
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

// Finds the finest zoom whose 256-pixel tile still covers the span, by stopping at the first zoom
// whose tile is narrower and stepping back one. If the span first exceeds a tile at zoom 14, the
// answer is 13. The result stays within kFirstZoom and kLastZoom, even for a span wider than a
// tile at zoom 11.
int GoogleMaps::zoomForGroundSpan(double spanMetres, double latitude)
{
    // Ground metres of a map pixel, whatever the chart's display projection.
    for (int z = kFirstZoom; z <= kLastZoom; ++z)
        if (spanMetres > 256.0 * metresPerMapPixel(latitude, z))
            return z == kFirstZoom ? kFirstZoom : z - 1;
    return kLastZoom;
}

GoogleMaps::OfflinePlan GoogleMaps::planOfflineDownload(const app::CLatLong& centre, const QSizeF& areaMetres,
                                                        const QSize& viewPixels) const
{
    OfflinePlan plan;
    // Guards the division below; a view without width gets an empty plan.
    if (viewPixels.width() <= 0)
        return plan;
    // The span is the ground under 256 view pixels: 40,000 m shown across 1,000 pixels gives
    // 10,240 m.
    const int z0 = zoomForGroundSpan(areaMetres.width() * 256.0 / viewPixels.width(), centre.latitude());
    double w = areaMetres.width(), h = areaMetres.height();
    const ::CLatLong c(centre.latitude(), centre.longitude(), 0.0);
    for (int z = z0; z <= kLastZoom; ++z) {
        // The box reaches beyond the area, to 4/3 of its width and 1.6 times its height. Since w
        // and h halve at each finer zoom while tiles halve too, each level costs about the same
        // number of tiles and closes in on the centre.
        const ::CLatLong nw = offsetLatLongEx(c, -w / 1.5, h / 1.25, 0.0, CEllipsoid::eWGS84);
        const ::CLatLong se = offsetLatLongEx(c, w / 1.5, -h / 1.25, 0.0, CEllipsoid::eWGS84);
        w /= 2.0;
        h /= 2.0;
        int c1 = 0;
        qint64 b1 = 0;
        std::vector<std::pair<QPoint, int>> level;
        // Steps by 2 because each call reports on a whole block; tiles already cached cost nothing
        // in the plan.
        for (int tx = longitudeToMapTileX(nw.longitude, z); tx <= longitudeToMapTileX(se.longitude, z); tx += 2)
            for (int ty = latitudeToMapTileY(nw.latitude, z); ty <= latitudeToMapTileY(se.latitude, z); ty += 2) {
                const std::vector<QPoint> missing = uncachedTilesInBlock(QPoint(tx, ty), z);
                c1 += int(missing.size());
                b1 += kBytesPerTile * qint64(missing.size());
                if (plan.count + c1 < kMaxTiles && plan.bytes + b1 < kMaxBytes)
                    for (const QPoint& t : missing)
                        level.emplace_back(t, z);
            }
        // A level that exceeds either limit is dropped whole and ends the plan, so the coarser
        // levels before it stay complete.
        if (plan.count + c1 > kMaxTiles || plan.bytes + b1 > kMaxBytes)
            break;
        plan.count += c1;
        plan.bytes += b1;
        plan.tiles.insert(plan.tiles.end(), level.begin(), level.end());
    }
    return plan;
}

bool GoogleMaps::checkDownloadAllowed(int count, qint64 bytes)
{
    // Returns false so that a check can show its message and refuse in one statement.
    auto refuse = [this](const QString& message) {
        if (m_showRefusal)
            m_showRefusal(message);
        else
            QMessageBox::critical(nullptr, text("Error"), message, QMessageBox::Ok);
        return false;
    };
    if (!withinDailyQuota(count))
        return refuse(text("Download request will exceed daily quota"));
    const qint64 limit = cacheLimit();
    // Tested apart from the free space: here even an empty cache could not hold the download.
    if (bytes > limit)
        return refuse(text("'Cache Limit' is too small: At least %1 bytes is required").arg(QLocale::system().toString(bytes)));
    // Replies still on their way will take space too, so each is reserved at a full block. Ten
    // tiles with two replies outstanding need 1,536,000 + 1,228,800 = 2,764,800 bytes.
    const qint64 needed = bytes + kBytesPerReply * qint64(outstandingReplies());
    if (folderBytes(m_folder) + needed > limit)
        return refuse(text("Not enough space remaining in cache: %1 bytes is required").arg(QLocale::system().toString(needed)));
    return true;
}

void GoogleMaps::downloadOfflineMap(const app::CLatLong& centre, const QSizeF& areaMetres, const QSize& viewPixels)
{
    if (m_dialog)
        return;   // one download at a time
    SYS_LOG(info) << "Calculating Space Requirements...";
    gui::postNotification(gui::information, text("Calculating Space Requirements..."), -1);
    const OfflinePlan plan = planOfflineDownload(centre, areaMetres, viewPixels);
    // Without a usable cache folder nothing downloaded could be kept.
    if (!m_index) {
        if (m_showRefusal)
            m_showRefusal(text("'Cache Limit' is too small: At least %1 bytes is required").arg(QLocale::system().toString(plan.bytes)));
        return;
    }
    if (!checkDownloadAllowed(plan.count, plan.bytes))
        return;
    for (const auto& [tile, zoom] : plan.tiles) {
        const MapRequestPtr r = requestFromService(tile, zoom, 1);
        // Only requests still waiting for an answer are tracked; the progress bar counts this list
        // down.
        if (r && !r->isFinished())
            m_offline.push_back(r);
    }
    app::setMainWindowBusy();
    m_dialog = new QProgressDialog;
    m_dialog->setWindowTitle(text("Downloading"));
    m_dialog->setWindowFlags(m_dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    m_dialog->setLabelText(text("Saving To Cache..."));
    // A download can be stopped: replies still on their way are dropped.
    m_dialog->setCancelButtonText(text("Cancel"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // With auto reset the dialog would drop its value on reaching the maximum, and
    // offlineDownloadTimeout() would not see the two equal and end the download.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    // With nothing to wait for, the range is 0 to 0 and the first tick closes the dialog.
    m_dialog->setRange(0, int(m_offline.size()));
    m_dialog->setValue(0);
    connect(m_dialog, &QProgressDialog::canceled, this, &GoogleMaps::cancelOfflineDownload);
    m_dialog->show();
    m_progressTimer = new QTimer(this);
    connect(m_progressTimer, &QTimer::timeout, this, &GoogleMaps::offlineDownloadTimeout);
    m_progressTimer->start(kProgressMs);
}

void GoogleMaps::offlineDownloadTimeout()
{
    if (!m_dialog)
        return;
    // The end is noticed one tick after the bar was set to full, so the full bar shows for about
    // kProgressMs.
    if (m_dialog->value() == m_dialog->maximum()) {
        endOfflineDownload();
        return;
    }
    // With 8 requests at the start and 3 left, the value is 5. Setting it on a modal dialog may
    // process pending events, a click on Cancel among them, so m_dialog must not be used after
    // this.
    m_dialog->setValue(m_dialog->maximum() - int(m_offline.size()));
}

void GoogleMaps::cancelOfflineDownload()
{
    std::vector<MapRequestPtr> offline;
    // Emptied before the cancel signals go out, while the local copy remains for finding the
    // blocks concerned below.
    offline.swap(m_offline);
    // Cancelled before their replies are aborted, so the answers that abort() causes leave these
    // requests untouched.
    for (const MapRequestPtr& r : offline)
        r->cancel();
    endOfflineDownload();
    const auto ours = [&](const RequestList& list) {
        // One tile of the download is enough to stop a block, even if it also carries requests
        // made for other reasons.
        return std::any_of(list->begin(), list->end(), [&](const MapRequestPtr& r) {
            return std::find(offline.begin(), offline.end(), r) != offline.end();
        });
    };
    // Their replies are stopped too; aborting answers them at once, so the
    // table is not walked while that happens.
    std::vector<QPointer<QNetworkReply>> replies;
    // Guarded pointers, since handling one aborted reply may delete another.
    for (const auto& entry : m_inFlight)
        if (ours(entry.second))
            replies.emplace_back(entry.first);
    for (const QPointer<QNetworkReply>& reply : replies)
        if (reply)
            reply->abort();
    // Blocks not yet sent end as an aborted reply ends them, taken out of
    // their table first for the same reason.
    const auto others =
        std::stable_partition(m_held.begin(), m_held.end(), [&](const HeldBlock& block) { return !ours(block.list); });
    const std::vector<HeldBlock> ended(std::make_move_iterator(others), std::make_move_iterator(m_held.end()));
    m_held.erase(others, m_held.end());
    for (const HeldBlock& block : ended)
        for (const MapRequestPtr& r : *block.list)
            r->setError(int(QNetworkReply::OperationCanceledError), 0, QString());
}

void GoogleMaps::endOfflineDownload()
{
    // A second call does nothing, so the busy state is cleared once for each time it was set.
    if (!m_dialog)
        return;
    // Also called from the timer's own tick.
    m_progressTimer->stop();
    // Timer and dialog may each be the sender of the signal being handled, so neither can be
    // deleted directly.
    m_progressTimer->deleteLater();
    m_progressTimer = nullptr;
    QProgressDialog* dialog = m_dialog;
    m_dialog = nullptr;
    // Disconnected before it is hidden, so that closing cannot come back as a cancel.
    dialog->disconnect(this);
    dialog->deleteLater();
    dialog->hide();
    app::clearMainWindowBusy();
}

} // namespace gui
