/*
 * Supplies map tiles to the chart from memory, from a disk cache or from a web map service, in
 * that order. Callers get shared MapRequest objects at once, and the image or error is set on them
 * later. The service is asked for blocks of two by two tiles, and an answered block is cut up,
 * handed to its requests and saved. Reading and writing files is left to a MapRequestFileIO
 * thread, reached by signals, while m_active, m_fileOps and m_inFlight keep a tile from being
 * asked for twice. Blocks asked for before the network is prepared wait in m_held.
 */
#include "devices/chart/webmap/GoogleMaps.h"

#include "devices/chart/webmap/WebMapCacheIndex.h"
#include "devices/chart/webmap/WebMapMetaTypes.h"
#include "devices/chart/webmap/WebMapSettings.h"
#include "devices/chart/webmap/WebMapTileImages.h"
#include "devices/chart/webmap/WebMapTiles.h"

#include "devices/chart/model/DeviceChart.h"

#include "application/settings/AppSettings.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "charts/geodesy/MapTiles.h"

#include <logger/Log.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {

namespace {

constexpr int kFinestZoom = 21;
// The search for cached coarser tiles in requestArea goes down to this zoom.
constexpr int kCoarsestZoom = 11;

bool validTile(int x, int y, int zoom)
{
    const int count = 1 << zoom;
    // Tile numbers run from 0 to 2^zoom - 1, so at zoom 2 the last valid one is 3 and a 4 is
    // refused.
    return zoom >= 0 && zoom <= 30 && x >= 0 && y >= 0 && x < count && y < count;
}

} // namespace

// The application's settings are used if there are any. Otherwise a copy is read from the store
// once, at the first such call, and kept until the process ends, so the returned reference stays
// valid.
app::GoogleMapsAppSettings& webMapAppSettings()
{
    if (const std::shared_ptr<app::AppSettings> settings = app::getAppSettings())
        return settings->googleMaps;
    static app::GoogleMapsAppSettings* stored = [] {
        auto* read = new app::GoogleMapsAppSettings;
        read->load();
        return read;
    }();
    return *stored;
}

GoogleMaps::Options GoogleMaps::defaultOptions()
{
    QSettings store;
    store.beginGroup(QStringLiteral("googleMaps"));
    Options options;
    options.endpoint =
        QUrl(store.value(QStringLiteral("static_map_endpoint"), QStringLiteral("https://maps.googleapis.com")).toString());
    options.defaultKey = store.value(QStringLiteral("default_api_key")).toString();
    // This flag makes onSettingsUpdated read the endpoint and the default key again. Options given
    // by a caller without it keep their own values.
    options.followStore = true;
    return options;
}

GoogleMaps::GoogleMaps(std::shared_ptr<DeviceChart> chart, app::GoogleMapsAppSettings* settings, Options options)
    : m_chart(std::move(chart)), m_settings(settings ? settings : &webMapAppSettings()), m_options(std::move(options)),
      m_quota(m_options.clock)
{
    // These types travel in signals to and from the file thread, and Qt can queue an argument
    // across threads only if its type is registered.
    qRegisterMetaType<std::shared_ptr<QImage>>();
    qRegisterMetaType<QFile::FileError>();
    qRegisterMetaType<MapRequestFileIO::f_loadData>();
    qRegisterMetaType<MapRequestFileIO::f_saveData>();
    if (!m_options.clock)
        m_options.clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (m_chart)
        connect(m_chart.get(), &DeviceChart::updateGoogleMapsSettings, this, &GoogleMaps::onSettingsUpdated);
    if (m_settings)
        connect(m_settings.data(), &app::GoogleMapsAppSettings::cacheCleared, this, &GoogleMaps::onCacheCleared);

    // The manager is made once the file thread has had Qt set its network up.
    m_fileIO = std::make_unique<MapRequestFileIO>(m_options.prepareNetwork ? m_options.prepareNetwork
                                                                           : NetworkPreparation(&prepareQtNetwork));
    // The queued connection has onNetworkPrepared run in this object's thread, where the access
    // manager must be made, as it becomes a child of this object.
    connect(m_fileIO.get(), &MapRequestFileIO::prepared, this, &GoogleMaps::onNetworkPrepared, Qt::QueuedConnection);
    connect(this, &GoogleMaps::saveRequest, m_fileIO.get(), &MapRequestFileIO::saveItem);
    connect(this, &GoogleMaps::loadRequest, m_fileIO.get(), &MapRequestFileIO::loadItem);
    connect(m_fileIO.get(), &MapRequestFileIO::saveComplete, this, &GoogleMaps::fileSaveComplete);
    connect(m_fileIO.get(), &MapRequestFileIO::loadComplete, this, &GoogleMaps::fileLoadComplete);
    // The thread starts after the connections are made, so its first signal cannot be missed.
    m_fileIO->start();

    QElapsedTimer timer;
    timer.start();
    // This first call finds the cache folder and its index. Until then m_index is empty and
    // nothing would be cached.
    onSettingsUpdated();
    SYS_LOG(debug) << "Time to setup Google Maps cache image=" << timer.elapsed();
    m_quota.ensureStarted();
}

GoogleMaps::~GoogleMaps()
{
    endOfflineDownload();
    // Replies aborted by the manager's end must not reach this half-destroyed object.
    if (m_network)
        disconnect(m_network, nullptr, this, nullptr);
    // Its last answers must not reach this half-destroyed object either.
    disconnect(m_fileIO.get(), nullptr, this, nullptr);
    // The file thread ends without this thread waiting for it: queued items
    // are dropped, and once the save under way is done, the saves that will
    // not be answered give back what the shared index holds for them.
    MapRequestFileIO::retire(std::move(m_fileIO), [index = m_index, held = m_heldForSave] {
        // The lambda works on its own copies of the index pointer and the held sizes, as this
        // object may be gone when it runs.
        if (index)
            for (auto it = held.constBegin(); it != held.constEnd(); ++it)
                index->saveEnded(it.value(), it.key(), QFileInfo::exists(it.key()));
    });
    // The manager is deleted here and not left to QObject's destructor, which would run after the
    // members its replies refer to have been destroyed.
    delete m_network;
    m_network = nullptr;
}

QString GoogleMaps::apiKey() const { return m_settings ? m_settings->apiKey() : QString(); }
// The user's switch is not enough: without an index, as when the folder was refused, the cache
// counts as off.
bool GoogleMaps::cacheEnabled() const { return m_settings && m_settings->cacheEnabled && m_index; }
qint64 GoogleMaps::cacheLimit() const { return m_settings ? qint64(m_settings->cacheSize) : 0; }

int GoogleMaps::mapType() const { return m_chart ? int(m_chart->settings.googleMaps.terrainType) : 0; }
QString GoogleMaps::mapTypeName() const { return gui::mapTypeName(mapType()); }

QString GoogleMaps::cacheFilePath(QPoint tile, int zoom) const
{
    return tileCachePath(m_folder, tile.x(), tile.y(), zoom, mapType());
}

bool GoogleMaps::withinDailyQuota(int count) const { return m_quota.within(count, apiKey(), m_options.defaultKey); }

void GoogleMaps::onSettingsUpdated()
{
    if (m_options.followStore) {
        const Options stored = defaultOptions();
        m_options.endpoint = stored.endpoint;
        m_options.defaultKey = stored.defaultKey;
    }
    // A cleaned path makes "maps/" and "maps" compare equal, so a different spelling does not
    // replace the index.
    const QString folder = m_settings ? QDir::cleanPath(m_settings->cacheFolder) : QString();
    // A folder that is unchanged but has no index is not skipped, so a folder refused earlier is
    // tried again at the next settings update.
    if (folder == m_folder && (m_index || folder.isEmpty()))
        return;
    m_folder = folder;
    m_index = WebMapCacheIndex::forFolder(folder, m_options.clock);
    if (!m_index && !folder.isEmpty()) {
        SYS_LOG(warning) << "Map tiles are not cached: " << folder.toStdString() << " is no cache folder of its own";
    }
}

void GoogleMaps::onCacheCleared()
{
    if (m_index)
        m_index->clear();
}

MapRequestPtr GoogleMaps::makeRequest(int x, int y, int zoom, int type) const
{
    // Half a tile is added to reach the middle: tile 5 covers 5.0 to 6.0, so its centre is at 5.5.
    const app::CLatLong centre(mapTileYToLatitude(y + 0.5, zoom), mapTileXToLongitude(x + 0.5, zoom), 0.0);
    return std::make_shared<MapRequest>(x, y, centre, zoom, type);
}

void GoogleMaps::setRequestCorners(MapRequest& request) const
{
    const int x = request.x(), y = request.y(), z = request.zoom();
    auto at = [z](int tx, int ty) {
        return app::CLatLong(mapTileYToLatitude(ty, z), mapTileXToLongitude(tx, z), 0.0);
    };
    // Tile y grows southwards, so the order is north-west, south-west, north-east, south-east.
    request.setCorners({at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y + 1)});
}

// Looks among the active requests, then among files being saved or loaded, then in the index on
// disk. Null means that the caller may ask the service.
MapRequestPtr GoogleMaps::requestFromCache(QPoint tile, int zoom, int type)
{
    // A failed request is found here too and handed out again. That keeps a tile the service could
    // not give from being fetched at each redraw, until cancelAllRequests empties the set.
    for (const MapRequestPtr& r : m_active)
        if (r->sameTile(tile.x(), tile.y(), zoom, type))
            return r;
    if (!cacheEnabled())
        return nullptr;
    const QString path = tileCachePath(m_folder, tile.x(), tile.y(), zoom, type);
    const auto pending = m_fileOps.constFind(path);
    if (pending != m_fileOps.constEnd()) {
        // A block's other tiles are made without corners while they are saved;
        // handed out, a tile needs them to be drawn.
        if (!pending.value()->hasCorners())
            setRequestCorners(*pending.value());
        return pending.value();
    }
    if (!m_index->contains(path))
        return nullptr;
    m_index->touch(path);
    MapRequestPtr request = makeRequest(tile.x(), tile.y(), zoom, type);
    setRequestCorners(*request);
    // The request is entered before the signal goes out, because fileLoadComplete finds it by its
    // path and a second call for the same tile must get this one.
    m_fileOps.insert(path, request);
    emit loadRequest(path, &GoogleMaps::loadTileImage);
    m_active.push_back(request);
    return request;
}

std::vector<QPoint> GoogleMaps::uncachedTilesInBlock(QPoint tile, int zoom) const
{
    // Clearing the lowest bit rounds down to an even number, so tile (5, 8) belongs to the block
    // of x 4 and 5, y 8 and 9. Without an index the four tiles count as uncached.
    const int x0 = tile.x() & ~1;
    const int y0 = tile.y() & ~1;
    std::vector<QPoint> out;
    for (const QPoint t : {QPoint(x0, y0), QPoint(x0, y0 + 1), QPoint(x0 + 1, y0), QPoint(x0 + 1, y0 + 1)})
        if (!m_index || !m_index->contains(cacheFilePath(t, zoom)))
            out.push_back(t);
    return out;
}

// Asks for the whole block around a tile and returns that tile's own request. The caller adds it
// to the active set and sets its corners; the block's other tiles stay in the list kept with the
// reply.
MapRequestPtr GoogleMaps::requestFromService(QPoint tile, int zoom, int scale)
{
    const int type = mapType();
    if (!withinDailyQuota(1)) {
        MapRequestPtr refused = makeRequest(tile.x(), tile.y(), zoom, type);
        // A refused tile still gets a request with a result, so the caller can tell it from a tile
        // that is on its way.
        refused->setResult(MapRequest::kQuotaRefused, nullptr);
        return refused;
    }
    // A tile of a block asked for already, sent or held, is that block's.
    const auto askedIn = [&](const RequestList& list) -> MapRequestPtr {
        for (const MapRequestPtr& r : *list)
            if (r->sameTile(tile.x(), tile.y(), zoom, type))
                return r;
        return nullptr;
    };
    for (const auto& entry : m_inFlight)
        if (MapRequestPtr r = askedIn(entry.second))
            return r;
    for (const HeldBlock& held : m_held)
        if (MapRequestPtr r = askedIn(held.list))
            return r;
    auto list = std::make_shared<std::vector<MapRequestPtr>>();
    MapRequestPtr result;
    for (const QPoint t : uncachedTilesInBlock(tile, zoom)) {
        list->push_back(makeRequest(t.x(), t.y(), zoom, type));
        if (t == tile)
            result = list->back();
    }
    // Every tile of the block is on disk: nothing to ask the service for.
    if (list->empty())
        return nullptr;
    QNetworkRequest request(blockRequestUrl(m_options.endpoint, tile.x(), tile.y(), zoom, scale, type, apiKey()));
    // A service that stops answering is given up after this time, and the tiles then get an error
    // through answerReply.
    request.setTransferTimeout(m_options.replyTimeoutMs);
    request.setMaximumRedirectsAllowed(0);
    sendBlock(request, list);
    return result;
}

void GoogleMaps::sendBlock(const QNetworkRequest& request, const RequestList& list)
{
    if (!m_network) {
        // Without a manager the block waits here, and onNetworkPrepared sends it. The requests
        // already returned to callers stay valid meanwhile.
        m_held.push_back(HeldBlock{request, list});
        return;
    }
    QNetworkReply* reply = m_network->get(request);
    const qint64 limit = m_options.maxReplyBytes;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, limit](qint64 received, qint64 total) {
        // Both numbers are checked: total is -1 when the service does not announce a length, and
        // then the bytes received are what shows the excess.
        if (received > limit || total > limit) {
            // The mark is set before the abort, which can emit finished at once, and answerReply
            // has to see the mark by then.
            m_oversized[reply] = true;
            reply->abort();
        }
    });
    m_inFlight[reply] = list;
}

void GoogleMaps::onNetworkPrepared()
{
    if (m_network)
        return;
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &GoogleMaps::requestComplete);
    // Cancelled requests' blocks go too, as they would have had they been
    // sent at once: their tiles are still cached.
    const std::vector<HeldBlock> held = std::exchange(m_held, {});
    // m_network is set and m_held emptied before this loop, so sendBlock sends the blocks and does
    // not put them back in the waiting list.
    for (const HeldBlock& block : held)
        sendBlock(block.request, block.list);
}

// Both ends of the ranges are included, and the tiles are appended to out without clearing it.
void GoogleMaps::requestTiles(int zoom, int x0, int y0, int x1, int y1, std::vector<MapRequestPtr>& out)
{
    const int type = mapType();
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            if (!validTile(x, y, zoom))
                continue;
            MapRequestPtr r = requestFromCache(QPoint(x, y), zoom, type);
            if (!r) {
                // One call can serve several turns of the loop: if (4, 8) sends its block, then
                // (4, 9) is found in that block's list and nothing more is sent.
                r = requestFromService(QPoint(x, y), zoom, 1);
                if (!r)
                    continue;
                // A request from the service is added to the active set here. One loaded from disk
                // was added by requestFromCache already.
                m_active.push_back(r);
                setRequestCorners(*r);
            }
            out.push_back(r);
        }
    }
    trimActiveSet();
}

void GoogleMaps::trimActiveSet()
{
    // Without this the set holds every image ever shown until a refresh. A
    // tile the cache lacks, one not yet answered or one that failed stays, so
    // nothing is fetched again that the service would not fetch anyway.
    if (m_active.size() <= m_options.memoryTiles || !m_index)
        return;
    // With a limit of 200 and 230 requests held, up to 30 are dropped, beginning with those added
    // first.
    std::size_t excess = m_active.size() - m_options.memoryTiles;
    for (auto it = m_active.begin(); it != m_active.end() && excess > 0;) {
        const MapRequestPtr& r = *it;
        // A use count of 1 means that the active set is the sole holder: no caller keeps the tile,
        // and no file operation or reply is still working with it.
        if (r.use_count() == 1 && r->state() == MapRequest::Complete &&
            m_index->contains(tileCachePath(m_folder, r->x(), r->y(), r->zoom(), r->mapType()))) {
            it = m_active.erase(it);
            --excess;
        } else {
            ++it;
        }
    }
}

void GoogleMaps::requestTilesInRect(const QRect& tiles, int zoom, std::vector<MapRequestPtr>& out)
{
    requestTiles(zoom, tiles.left(), tiles.top(), tiles.right(), tiles.bottom(), out);
}

void GoogleMaps::requestArea(const app::CLatLong& centre, const QSizeF& areaMetres, std::vector<MapRequestPtr>& out)
{
    out.clear();
    // The area is turned into pixels at zoom 17, and zoomForArea chooses from that the zoom and
    // the number of tiles either way.
    const double perPixel = metresPerMapPixel(centre.latitude(), 17);
    // Written as a negated comparison so that NaN is caught as well. The caller is then left with
    // an empty list.
    if (!(perPixel > 0.0) || !std::isfinite(perPixel))
        return;
    int nx = 0, ny = 0;
    const int z = zoomForArea(areaMetres / perPixel, nx, ny);
    // Half the tile count is rounded to the nearest whole number, halves upwards: 3 tiles give 2,
    // and 4 give 2 as well.
    const int hx = int(nx * 0.5 + 0.5);
    const int hy = int(ny * 0.5 + 0.5);
    const double fx = longitudeToMapTileXf(centre.longitude(), z);
    const double fy = latitudeToMapTileYf(centre.latitude(), z);
    // The floor matters west or north of the map's edge, where int() alone would turn -0.4 into 0.
    // With fx 10.3 and hx 2 the tiles run from 8 to 12.
    const int left = int(std::floor(fx - hx)), top = int(std::floor(fy - hy));
    const int right = int(fx + hx), bottom = int(fy + hy);
    requestTiles(z, left, top, right, bottom, out);

    const double north = mapTileYToLatitude(top, z), west = mapTileXToLongitude(left, z);
    const double south = mapTileYToLatitude(bottom, z), east = mapTileXToLongitude(right, z);
    const int type = mapType();
    // Coarser tiles over the same area are taken if they are at hand, without asking the service.
    // They follow the finer ones in out, the nearest zoom first.
    for (int n = z - 1; n >= kCoarsestZoom; --n)
        for (int x = longitudeToMapTileX(west, n); x <= longitudeToMapTileX(east, n); ++x)
            for (int y = latitudeToMapTileY(north, n); y <= latitudeToMapTileY(south, n); ++y)
                if (validTile(x, y, n))
                    if (MapRequestPtr r = requestFromCache(QPoint(x, y), n, type))
                        out.push_back(r);
    (void)kFinestZoom;
}

// Blocks in flight or held are left alone, so their answers are still saved to the cache.
void GoogleMaps::cancelAllRequests()
{
    std::vector<MapRequestPtr> active;
    // The set is emptied before the requests are cancelled, so whatever a cancel sets off does not
    // change the list being walked.
    active.swap(m_active);
    for (const MapRequestPtr& r : active)
        r->cancel();
}

bool GoogleMaps::makeCacheSpace(QSize size)
{
    // Space is counted at four bytes a pixel, so a tile of 256 by 256 takes 262144 bytes. The
    // first factor is widened to 64 bits before multiplying.
    return m_index && m_index->makeSpace(qint64(size.width()) * size.height() * 4, cacheLimit());
}

void GoogleMaps::saveTileToCache(const QString& path, const MapRequestPtr& request, std::shared_ptr<QImage> image)
{
    // The path is made of numbers below the cache folder the index accepted.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // While the save runs, requestFromCache finds the tile here, so it is neither read half
    // written nor fetched again.
    m_fileOps.insert(path, request);
    emit saveRequest(path, std::move(image), &GoogleMaps::saveTileImage);
}

void GoogleMaps::requestComplete(QNetworkReply* reply)
{
    // The reply is the sender of the signal being handled, so it is deleted later from the event
    // loop and not here.
    reply->deleteLater();
    const auto found = m_inFlight.find(reply);
    if (found == m_inFlight.end())
        return;
    const RequestList list = found->second;
    m_inFlight.erase(found);
    answerReply(reply, list);
    // The mark is removed after answerReply, which still reads it. Left in place, it could condemn
    // a later reply that gets the same address in memory.
    m_oversized.erase(reply);
    for (const MapRequestPtr& r : *list) {
        const auto offline = std::find(m_offline.begin(), m_offline.end(), r);
        if (offline != m_offline.end())
            m_offline.erase(offline);
    }
}

// Gives the tiles of a block their outcome: an error, an unreadable image, or their own piece of
// the picture.
void GoogleMaps::answerReply(QNetworkReply* reply, const RequestList& list)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_oversized.count(reply) || reply->error() != QNetworkReply::NoError) {
        const bool oversized = m_oversized.count(reply) != 0;
        // Bounded: the body of an error reply is read up to the same limit.
        const QString body = oversized ? QStringLiteral("reply larger than %1 bytes").arg(m_options.maxReplyBytes)
                                       : QString::fromUtf8(reply->read(m_options.maxReplyBytes));
        // The reply's own error text carries the address, and with it the key: not logged.
        SYS_LOG(debug) << "GoogleMaps: network error " << int(reply->error()) << ", " << body.left(512).toStdString()
                       << ", status code " << status;
        for (const MapRequestPtr& r : *list)
            r->setError(int(reply->error()), status, body);
        return;
    }
    // A block counts as one request against the daily quota, and it counts even if the image turns
    // out to be unreadable.
    m_quota.add(1);
    // One byte more than the limit is read, so that a body of exactly the limit can be told from
    // one that is longer.
    const QImage image = readBlockImage(reply->read(m_options.maxReplyBytes + 1), m_options.maxReplyBytes);
    if (image.isNull()) {
        for (const MapRequestPtr& r : *list)
            r->setResult(MapRequest::kUnreadable, nullptr);
        return;
    }
    for (const MapRequestPtr& r : *list) {
        auto tile = std::make_shared<QImage>(cutTile(image, r->x(), r->y()));
        if (m_settings && m_settings->cacheEnabled && makeCacheSpace(tile->size())) {
            const QString path = tileCachePath(m_folder, r->x(), r->y(), r->zoom(), r->mapType());
            // The size is noted under the path so that fileSaveComplete, or the destructor's
            // clean-up, can tell the index how much this save was holding.
            m_heldForSave[path] += qint64(tile->width()) * tile->height() * 4;
            saveTileToCache(path, r, tile);
        }
        // The request and the file thread share this image, so its pixels must not be changed from
        // here on.
        r->setResult(0, tile);
    }
}

void GoogleMaps::fileSaveComplete(QString path, QFile::FileError result)
{
    // The entry is taken out whether the save worked or not, so what was held is given back once.
    // A path without an entry yields 0.
    const qint64 held = m_heldForSave.take(path);
    if (m_index)
        m_index->saveEnded(held, path, result == QFile::NoError);
    m_fileOps.remove(path);
}

void GoogleMaps::fileLoadComplete(QString path, std::shared_ptr<QImage> imgPtr)
{
    const auto found = m_fileOps.find(path);
    if (found == m_fileOps.end())
        return;
    // The request is copied out of the map before its entry is erased, since the reference would
    // not survive the erase.
    const MapRequestPtr request = found.value();
    m_fileOps.erase(found);
    if (imgPtr && !imgPtr->isNull()) {
        request->setResult(0, std::move(imgPtr));
        return;
    }
    // Unreadable: forgotten and deleted, so the tile is fetched again next time.
    if (m_index)
        m_index->forget(path);
    // If it stayed in the active set, requestFromCache would keep returning this failed request
    // and the tile would not be fetched again.
    m_active.erase(std::remove(m_active.begin(), m_active.end(), request), m_active.end());
    request->setResult(MapRequest::kUnreadable, nullptr);
}

std::shared_ptr<QImage> GoogleMaps::loadTileImage(const QString& path) { return readTileFile(path); }

// Static, as loadTileImage is, and passed along with the request, so it can do its work without
// touching the members of this object. A null image counts as a failed save.
bool GoogleMaps::saveTileImage(const QString& path, const std::shared_ptr<QImage>& image)
{
    return image && writeTileFile(path, *image);
}

} // namespace gui
