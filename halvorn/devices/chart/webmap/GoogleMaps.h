#pragma once
// The web map service of one renderer: answers requests for web-Mercator
// tiles from memory, from the disk cache (shared with every other service
// object of the process through WebMapCacheIndex) or from the static-map
// service, one 512 x 576 block of 2 x 2 tiles per service request. Replies
// are bounded in time and size; the service key never reaches the log. The
// default key's daily quota is counted in the settings store. Cache files are
// read and written on a worker thread of its own (MapRequestFileIO), which
// first has Qt set up its network (NetworkPreparation): until it has, service
// requests are held, then sent. All else runs on the GUI thread, which never
// waits for the worker.

#include "devices/chart/webmap/MapRequest.h"
#include "devices/chart/webmap/MapRequestFileIO.h"
#include "devices/chart/webmap/NetworkPreparation.h"
#include "devices/chart/webmap/WebMapDailyQuota.h"

#include <QFile>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QProgressDialog;
class QTimer;

namespace app {
class GoogleMapsAppSettings;
}

namespace gui {

class DeviceChart;
class WebMapCacheIndex;

class GoogleMaps : public QObject {
    Q_OBJECT
public:
    // Where the service is and how it is bounded; the defaults come from the
    // settings store (group "googleMaps": static_map_endpoint, default_api_key).
    struct Options {
        QUrl endpoint;
        QString defaultKey;
        int replyTimeoutMs = 30000;
        qint64 maxReplyBytes = 4 * 1024 * 1024;   // a block is some 100 KB
        WebMapDailyQuota::Clock clock;            // ms since 1970 UTC; the system's when empty
        bool followStore = false;                 // endpoint and default key re-read on a settings change
        // Answered tiles kept in memory beyond the callers' own; above it, the
        // oldest that only the service holds and the disk cache has go.
        std::size_t memoryTiles = 512;
        // Qt's network set-up, run on the file thread before the first
        // request is sent; Qt's own when empty (tests hold it back).
        NetworkPreparation prepareNetwork;
    };
    static Options defaultOptions();

    // settings: the application's web-map settings (cache, key); the
    // program's own when null.
    GoogleMaps(std::shared_ptr<DeviceChart> chart, app::GoogleMapsAppSettings* settings = nullptr,
               Options options = defaultOptions());
    ~GoogleMaps() override;

    void requestArea(const app::CLatLong& centre, const QSizeF& areaMetres, std::vector<MapRequestPtr>& out);
    void requestTilesInRect(const QRect& tiles, int zoom, std::vector<MapRequestPtr>& out);
    void requestTiles(int zoom, int x0, int y0, int x1, int y1, std::vector<MapRequestPtr>& out);
    MapRequestPtr requestFromCache(QPoint tile, int zoom, int mapType);
    MapRequestPtr requestFromService(QPoint tile, int zoom, int scale);
    void cancelAllRequests();
    QString cacheFilePath(QPoint tile, int zoom) const;
    QString mapTypeName() const;
    int mapType() const;

    // The offline download of an area: the tiles of every zoom from the one
    // that shows the area at the view's resolution down to finer ones, while
    // they stay under 2048 tiles and 524,288,000 bytes, behind a "Downloading"
    // dialog that closes when the last reply has been handled or is cancelled.
    void downloadOfflineMap(const app::CLatLong& centre, const QSizeF& areaMetres, const QSize& viewPixels);
    struct OfflinePlan {
        std::vector<std::pair<QPoint, int>> tiles;   // tile, zoom
        int count = 0;
        qint64 bytes = 0;
    };
    OfflinePlan planOfflineDownload(const app::CLatLong& centre, const QSizeF& areaMetres, const QSize& viewPixels) const;
    static int zoomForGroundSpan(double spanMetres, double latitude);
    // How a refusal is shown (a critical message box by default); tests capture it.
    void setRefusalShown(std::function<void(const QString&)> show) { m_showRefusal = std::move(show); }
    QProgressDialog* offlineDialog() const { return m_dialog; }
    std::size_t offlineOutstanding() const { return m_offline.size(); }

    bool withinDailyQuota(int count) const;
    // Service requests sent and not yet answered, or held until the network is set up.
    std::size_t outstandingReplies() const { return m_inFlight.size() + m_held.size(); }
    std::size_t activeCount() const { return m_active.size(); }
    // Tile files being read or written on the file worker.
    std::size_t pendingFileOperations() const { return std::size_t(m_fileOps.size()); }
    // The file worker's thread.
    const QThread& fileThread() const { return *m_fileIO; }
    // The shared index of the cache folder in use; null when the folder is refused.
    const std::shared_ptr<WebMapCacheIndex>& cacheIndex() const { return m_index; }

    static std::shared_ptr<QImage> loadTileImage(const QString& path);
    static bool saveTileImage(const QString& path, const std::shared_ptr<QImage>& image);

signals:
    void saveRequest(QString path, std::shared_ptr<QImage> data, gui::MapRequestFileIO::f_saveData savefn);
    void loadRequest(QString path, gui::MapRequestFileIO::f_loadData loadfn);

public slots:
    void onSettingsUpdated();
    void onCacheCleared();

private slots:
    void onNetworkPrepared();
    void requestComplete(QNetworkReply* reply);
    void fileSaveComplete(QString path, QFile::FileError result);
    void fileLoadComplete(QString path, std::shared_ptr<QImage> imgPtr);
    void offlineDownloadTimeout();
    void cancelOfflineDownload();

private:
    using RequestList = std::shared_ptr<std::vector<MapRequestPtr>>;

    MapRequestPtr makeRequest(int x, int y, int zoom, int mapType) const;
    void setRequestCorners(MapRequest& request) const;
    std::vector<QPoint> uncachedTilesInBlock(QPoint tile, int zoom) const;
    bool makeCacheSpace(QSize size);
    void trimActiveSet();
    void saveTileToCache(const QString& path, const MapRequestPtr& request, std::shared_ptr<QImage> image);
    void sendBlock(const QNetworkRequest& request, const RequestList& list);
    void answerReply(QNetworkReply* reply, const RequestList& list);
    QString apiKey() const;
    bool cacheEnabled() const;
    bool checkDownloadAllowed(int count, qint64 bytes);
    void endOfflineDownload();
    qint64 cacheLimit() const;

    std::shared_ptr<DeviceChart> m_chart;
    QPointer<app::GoogleMapsAppSettings> m_settings;
    Options m_options;
    WebMapDailyQuota m_quota;
    QString m_folder;
    std::shared_ptr<WebMapCacheIndex> m_index;
    QNetworkAccessManager* m_network = nullptr;   // made once Qt's network set-up has ended
    struct HeldBlock {
        QNetworkRequest request;
        RequestList list;
    };
    std::vector<HeldBlock> m_held;   // asked for before that, in the order asked
    std::map<QNetworkReply*, RequestList> m_inFlight;
    std::map<QNetworkReply*, bool> m_oversized;
    std::unique_ptr<MapRequestFileIO> m_fileIO;
    QHash<QString, MapRequestPtr> m_fileOps;
    QHash<QString, qint64> m_heldForSave;   // bytes the index holds for each save under way
    std::vector<MapRequestPtr> m_active;
    std::vector<MapRequestPtr> m_offline;
    QProgressDialog* m_dialog = nullptr;   // owned while a download runs
    QTimer* m_progressTimer = nullptr;
    std::function<void(const QString&)> m_showRefusal;
};

} // namespace gui
