// The web map service against the stand-in static-map server (tools/webmapsim)
// on 127.0.0.1 inside the test's own network namespace: the worked example's
// request and cache path; a block fetched, cut into its tiles and saved, then
// read back from the cache by a second service object; eviction seen by every
// service of the folder; the daily quota and its roll-over on an injected
// clock; error statuses, a body that is no picture, a reply that never ends
// and one too large; a request cancelled while its reply is outstanding; a
// corrupt cache file fetched again; the cache folders that are refused; and
// the offline download: its three refusals, its dialog closing when the
// tiles are in, when a reply never ends, and on Cancel; and Qt's network
// set-up, off the caller's thread, with the requests asked before it ends
// held, then sent or, on Cancel, ended.
#include "devices/chart/webmap/GoogleMaps.h"
#include "devices/chart/webmap/WebMapCacheIndex.h"
#include "devices/chart/webmap/WebMapTiles.h"
#include "devices/chart/webmap/testsupport/HeldNetworkSetUp.h"
#include "devices/chart/webmap/testsupport/StandInTiles.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"

#include "application/settings/GoogleMapsAppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include "application/project/Notification.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLocale>
#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace gui {
namespace {

using webmaptest::HeldNetworkSetUp;
using webmaptest::standInTileColour;

// Drives real map services against a local tile server, with settings, cache folder and clock all
// held by the fixture. A test adjusts `settings`, makes a service through service(), asks it for
// tiles and then waits in the event loop, because replies and file saves arrive later. The API key
// selects how the server answers, so "hang" or "status-403" is how a test brings about a failure.
// Services read `settings` and `now` while they run, so a change made after construction still
// takes effect. served() tells how many map requests reached the server, which is how tests prove
// that a tile came from the cache or that nothing was sent.
class WebMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fatal assertion inside start() only returns from start(). This wrapper turns it into a
        // return from SetUp(), after which gtest skips the test body but still runs TearDown().
        ASSERT_NO_FATAL_FAILURE(server.start(QStringLiteral(HALVORN_WEBMAP_TILES)));
        chart = std::make_shared<DeviceChart>(DeviceCatalogue().findType(TypeChart));
        // tilePath() and the direct requestFromCache() calls pass the same 3. If this value
        // changes alone, the tests look for files under another type's name.
        chart->settings.googleMaps.terrainType = GoogleMapsChartSettings::ETerrainType(3);
        settings.cacheFolder = dir.path() + "/Google";
        settings.cacheEnabled = true;
        settings.cacheSize = app::GoogleMapsAppSettings::defaultCacheSize;
        settings.setApiKey("good");
    }
    void TearDown() override
    {
        // A service let go ends its file thread without waiting for it; the
        // thread's last work reaches the shared index, whose clock is ours.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::all_of(fileThreads.begin(), fileThreads.end(), [](const auto& t) { return t.isNull(); }); },
            20000));
        server.stop();
    }

    // The default limits are far above what an ordinary reply needs, so only tests about size or
    // time pass their own. The default key differs from the "good" set in SetUp(), which keeps
    // ordinary tests clear of the daily quota, as that binds only the default key.
    GoogleMaps::Options options(qint64 maxBytes = 4 * 1024 * 1024, int timeoutMs = 30000) const
    {
        GoogleMaps::Options o;
        o.endpoint = QUrl(server.endpoint());
        o.defaultKey = QStringLiteral("the program's own");
        o.maxReplyBytes = maxBytes;
        o.replyTimeoutMs = timeoutMs;
        // Reads `now` at each call, so moving the field moves the clock of services already made.
        // The lambda holds the fixture's `this`, so whatever keeps a copy must be finished with it
        // before the fixture goes.
        o.clock = [this] { return now; };
        return o;
    }
    // The other overloads end up here, so each service's file thread is recorded for TearDown() to
    // wait on. A test that built a GoogleMaps directly would leave its thread out of that wait.
    std::unique_ptr<GoogleMaps> service(GoogleMaps::Options o)
    {
        auto maps = std::make_unique<GoogleMaps>(chart, &settings, std::move(o));
        fileThreads.emplace_back(const_cast<QThread*>(&maps->fileThread()));
        return maps;
    }
    std::unique_ptr<GoogleMaps> service() { return service(options()); }
    // A service whose network set-up is held by `setUp`.
    std::unique_ptr<GoogleMaps> service(const HeldNetworkSetUp& setUp)
    {
        GoogleMaps::Options o = options();
        o.prepareNetwork = setUp.prepare();
        return service(std::move(o));
    }

    // Blocks in a nested event loop, so replies and timers of the services under test also advance
    // during the call. The count request is not itself counted: two calls in a row give the same
    // number.
    int served()
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(server.endpoint() + "/count")));
        QEventLoop loop;
        // Connecting after get() misses nothing, since finished() is emitted from the event loop,
        // which does not run before exec().
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int count = reply->readAll().toInt();
        reply->deleteLater();
        return count;
    }
    // A null request gives false at once, so ASSERT_TRUE(finishes(r)) also covers a request that
    // was not made. Finished does not mean successful: failed requests count too, so callers check
    // state() or the result as well.
    static bool finishes(const MapRequestPtr& r, int ms = 20000)
    {
        return r && QTest::qWaitFor([&] { return r->isFinished(); }, ms);
    }
    QString tilePath(int x, int y, int z) const { return tileCachePath(settings.cacheFolder, x, y, z, 3); }

    apptest::SettingsSandbox sandbox;
    QTemporaryDir dir;
    webmaptest::StandInTileServer server;
    // Starting from real time keeps the injected clock in step with the modification times that
    // the file system gives to tiles saved during a test.
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::shared_ptr<DeviceChart> chart;
    app::GoogleMapsAppSettings settings;
    std::vector<QPointer<QThread>> fileThreads;
};

TEST_F(WebMaps, TheWorkedExampleNamesItsBlockCentreAndCacheFile)
{
    const QUrl url = blockRequestUrl(QUrl("https://maps.example"), 12001, 13000, 15, 1, 3, "k&y=1");
    EXPECT_EQ(url.path(), "/maps/api/staticmap");
    const QUrlQuery query(url);
    // Tile (12001, 13000) lies in the 2 by 2 block whose corner is (12000, 13000), so the block's
    // centre is the tile corner (12001, 13001). At zoom 15 there are 32768 tiles round the globe:
    // 12001 / 32768 * 360 - 180 = -48.153076.
    EXPECT_EQ(query.queryItemValue("center"), "34.804783,-48.153076");
    EXPECT_EQ(query.queryItemValue("size"), "512x576");
    EXPECT_EQ(query.queryItemValue("zoom"), "15");
    EXPECT_EQ(query.queryItemValue("scale"), "1");
    EXPECT_EQ(query.queryItemValue("maptype"), "hybrid");
    // The key holds both & and =. Put into the query unescaped, it would be parsed as key "k" and
    // a further parameter y=1.
    EXPECT_EQ(query.queryItemValue("key", QUrl::FullyDecoded), "k&y=1") << "the key adds no parameter";
    EXPECT_FALSE(loggableUrl(url).contains("k&y")) << loggableUrl(url).toStdString();
    EXPECT_FALSE(loggableUrl(url).contains("key"));
    // The odd x takes the right column, 256. The even y takes the upper row, moved down by half
    // the extra height: (576 - 512) / 2 = 32.
    EXPECT_EQ(tileInBlock(12001, 13000, 576), QRect(256, 32, 256, 256));
    EXPECT_EQ(tileInBlock(12000, 13001, 512), QRect(0, 256, 256, 256)) << "512 high: no offset";
    // The two folder levels are the tile numbers divided by 128 and rounded down: 12001 / 128
    // gives 93 and 13000 / 128 gives 101. The next case shows that a trailing slash on the cache
    // folder is not doubled.
    EXPECT_EQ(tileCachePath("/c/Google", 12001, 13000, 15, 3), "/c/Google/15/93/101/x=12001&y=13000&z=15&hybrid.png");
    EXPECT_EQ(tileCachePath("/c/Google/", 65234, 42101, 17, 2), "/c/Google/17/509/328/x=65234&y=42101&z=17&terrain.png");
    // Values outside 1 to 3 fall back to the road map, so a bad setting still gives a valid
    // request and file name.
    for (int type : {0, 4, -1})
        EXPECT_EQ(mapTypeName(type), "roadmap") << type;
    EXPECT_EQ(mapTypeName(1), "satellite");
}

TEST_F(WebMaps, ABlockIsFetchedCutIntoTilesSavedAndReadBackByAnotherServiceObject)
{
    auto first = service();
    const MapRequestPtr r = first->requestFromService(QPoint(12001, 13000), 15, 1);
    ASSERT_TRUE(finishes(r));
    ASSERT_EQ(r->state(), MapRequest::Complete);
    const std::shared_ptr<QImage> image = r->takeResult();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(256, 256));
    EXPECT_EQ(image->format(), QImage::Format_ARGB32);
    EXPECT_EQ(image->pixelColor(128, 200), standInTileColour(12001, 13000, 15)) << "its own quadrant, below the grey band";
    EXPECT_EQ(r->statusCode(), 200);
    EXPECT_EQ(served(), 1);
    // The whole block lands in the cache.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->cacheIndex()->fileCount() == 4; }, 20000));
    for (int x : {12000, 12001})
        for (int y : {13000, 13001})
            EXPECT_TRUE(QFileInfo::exists(tilePath(x, y, 15))) << x << "," << y;
    // Once saved, the index holds the real file sizes, not the estimate used when making room.
    EXPECT_EQ(first->cacheIndex()->totalBytes(),
              QFileInfo(tilePath(12000, 13000, 15)).size() + QFileInfo(tilePath(12001, 13000, 15)).size() +
                  QFileInfo(tilePath(12000, 13001, 15)).size() + QFileInfo(tilePath(12001, 13001, 15)).size());

    auto second = service();
    EXPECT_EQ(second->cacheIndex(), first->cacheIndex()) << "one index for the folder";
    const MapRequestPtr cached = second->requestFromCache(QPoint(12000, 13001), 15, 3);
    ASSERT_TRUE(cached);
    EXPECT_EQ(second->requestFromCache(QPoint(12000, 13001), 15, 3), cached) << "a load under way is shared";
    ASSERT_TRUE(finishes(cached));
    // takeResult() leaves the result in place: this call and the next both get the image.
    ASSERT_TRUE(cached->takeResult());
    EXPECT_EQ(cached->takeResult()->pixelColor(200, 100), standInTileColour(12000, 13001, 15));
    EXPECT_EQ(served(), 1) << "no second service request";
    // A tile on disk is not asked of the service again.
    EXPECT_EQ(second->requestFromService(QPoint(12001, 13001), 15, 1), nullptr);
}

TEST_F(WebMaps, AnsweredTilesBeyondTheMemoryBoundThatOnlyTheServiceHoldsAreReadBackFromTheCache)
{
    GoogleMaps::Options o = options();
    o.memoryTiles = 4;
    auto maps = service(o);
    std::vector<MapRequestPtr> first;
    // Four by two tiles from an even corner are two whole blocks, eight tiles, which is twice the
    // memory bound set above.
    maps->requestTilesInRect(QRect(12000, 13000, 4, 2), 15, first);
    ASSERT_EQ(first.size(), 8u);
    for (const MapRequestPtr& r : first)
        ASSERT_TRUE(finishes(r));
    // Both conditions matter: the tiles can only be read back without a new fetch once they are on
    // disk and no save is still queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->cacheIndex()->fileCount() == 8 && maps->pendingFileOperations() == 0; },
                                20000));
    const int servedBefore = served();
    // This copy has to be taken before the vector is cleared. It is what makes this one tile held
    // outside the service, and so exempt from the bound.
    const MapRequestPtr held = first.front();
    first.clear();

    // Another place: the first tiles only the service holds leave memory, the one still held stays.
    std::vector<MapRequestPtr> second;
    maps->requestTilesInRect(QRect(12100, 13100, 2, 2), 15, second);
    ASSERT_EQ(second.size(), 4u);
    // The held tile and the four new ones make five, one above the bound of four: the bound drops
    // only tiles that nobody else holds, so it can be exceeded.
    EXPECT_EQ(maps->activeCount(), 5u);

    // Back again: the same tiles, read from the cache, none asked of the service.
    std::vector<MapRequestPtr> again;
    maps->requestTilesInRect(QRect(12000, 13000, 4, 2), 15, again);
    ASSERT_EQ(again.size(), 8u);
    // The same object comes back, not an equal one, so a tile still in use exists once in the
    // service.
    EXPECT_EQ(again.front(), held);
    for (const MapRequestPtr& r : again) {
        ASSERT_TRUE(finishes(r));
        ASSERT_EQ(r->state(), MapRequest::Complete) << r->x() << "," << r->y();
        EXPECT_EQ(r->takeResult()->pixelColor(128, 200), standInTileColour(r->x(), r->y(), 15));
    }
    // Waiting for the second place first settles the server's count. Its two by two tiles start at
    // an even corner, so they are one block and one request.
    for (const MapRequestPtr& r : second)
        ASSERT_TRUE(finishes(r));
    EXPECT_EQ(served(), servedBefore + 1) << "only the second place's block was fetched";
}

TEST_F(WebMaps, EvictionKeepsTheFolderUnderItsLimitForEveryServiceOfTheFolder)
{
    auto first = service();
    ASSERT_TRUE(finishes(first->requestFromService(QPoint(100, 200), 12, 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->cacheIndex()->fileCount() == 4; }, 20000));
    // Room for two tiles' estimate beside the four on disk.
    settings.cacheSize = first->cacheIndex()->totalBytes() + 2 * 262144;
    auto second = service();
    ASSERT_TRUE(finishes(second->requestFromService(QPoint(300, 200), 12, 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(tilePath(300, 201, 12)); }, 20000));
    // The file seen above shows that saving has begun; no pending operations shows that the saves
    // and the eviction are over. Counting before that could catch the folder half changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->pendingFileOperations() == 0; }, 20000));
    int onDisk = 0, known = 0;
    for (int x : {100, 101})
        for (int y : {200, 201}) {
            onDisk += QFileInfo::exists(tilePath(x, y, 12)) ? 1 : 0;
            known += first->cacheIndex()->contains(tilePath(x, y, 12)) ? 1 : 0;
        }
    // How many tiles go depends on the size of the PNG files, so the test asks only that some
    // went.
    EXPECT_LT(onDisk, 4) << "the least recently used tiles went";
    // The second service did the evicting. An index kept per service would leave the first one
    // believing that all four tiles were still there.
    EXPECT_EQ(known, onDisk) << "the first service knows of the eviction";
    EXPECT_LE(second->cacheIndex()->totalBytes(), settings.cacheSize);

    // With a limit of 0 nothing is saved, yet the tile is answered.
    settings.cacheSize = 0;
    const MapRequestPtr unsaved = second->requestFromService(QPoint(500, 500), 12, 1);
    ASSERT_TRUE(finishes(unsaved));
    EXPECT_TRUE(unsaved->takeResult());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->pendingFileOperations() == 0; }, 20000));
    EXPECT_FALSE(QFileInfo::exists(tilePath(500, 500, 12)));
}

TEST_F(WebMaps, TheDefaultKeyHas4096RequestsADayAndAnyOtherKeyNoLimit)
{
    GoogleMaps::Options o = options();
    o.defaultKey = "good";
    // Integer division rounds down to the start of the UTC day. With 4095 requests stored against
    // that start, exactly one is left, so the next request passes and the one after it is refused.
    const qint64 dayStart = now / WebMapDailyQuota::kDayMs * WebMapDailyQuota::kDayMs;
    {
        QSettings store;
        store.setValue("google_maps_quota/quota_start", dayStart);
        store.setValue("google_maps_quota/requests", 4095);
    }
    auto maps = service(o);
    EXPECT_TRUE(maps->withinDailyQuota(1));
    const MapRequestPtr last = maps->requestFromService(QPoint(10, 10), 11, 1);
    ASSERT_TRUE(finishes(last));
    EXPECT_EQ(last->state(), MapRequest::Complete);
    app::diskwork::finish();   // the count reaches the store's file on the disk worker
    EXPECT_EQ(QSettings().value("google_maps_quota/requests").toInt(), 4096);
    const MapRequestPtr refused = maps->requestFromService(QPoint(20, 20), 11, 1);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->state(), MapRequest::QuotaExceeded) << "refused at once";
    EXPECT_EQ(served(), 1) << "nothing sent";
    // A new quota object gives the same answer, because the count lives in the settings store and
    // not in the object.
    EXPECT_EQ(WebMapDailyQuota(o.clock).remaining("good", "good"), 0);

    // Another key: no limit.
    settings.setApiKey("good ");
    EXPECT_TRUE(maps->withinDailyQuota(100000));
    EXPECT_EQ(WebMapDailyQuota(o.clock).remaining("mine", "good"), -1);
}

TEST_F(WebMaps, TheQuotaDayEndsOneMillisecondAfterADay)
{
    const qint64 start = 1700006400000;   // a UTC midnight
    qint64 clock = start;
    const WebMapDailyQuota quota([&] { return clock; });
    quota.reset();
    quota.add(4096);
    struct Case {
        qint64 after;
        bool allowed;
        // The cases run forward in time on one stored count. Exactly 86400000 ms after the start
        // the old day still holds and nothing is left; one millisecond later the count is cleared
        // and all 4096 are available.
        int remaining;
    } cases[] = {{0, false, 0}, {86400000, false, 0}, {86400001, true, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        clock = start + c.after;
        EXPECT_EQ(quota.within(1, "k", "k"), c.allowed);
        EXPECT_EQ(quota.remaining("k", "k"), c.remaining);
    }
    app::diskwork::finish();
    // The roll-over was noticed at start + 86400001, but the stored start is rounded down to
    // midnight. Storing the moment of the call instead would make the day drift later with each
    // roll-over.
    EXPECT_EQ(QSettings().value("google_maps_quota/quota_start").toLongLong(), start + 86400000)
        << "the new day starts at its UTC midnight";
}

TEST_F(WebMaps, FailedRepliesEndTheirBlocksRequestsAndNoneHangs)
{
    struct Case {
        const char* key;
        MapRequest::State state;
        int status;
        bool timed;
    } cases[] = {
        {"status-403", MapRequest::Failed, 403, false},
        {"status-500", MapRequest::Failed, 500, false},
        {"notimage", MapRequest::Complete, 200, false},   // no image: unreadable
        {"hang", MapRequest::Failed, 200, true},
        {"huge", MapRequest::Failed, 200, false},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        settings.setApiKey(c.key);
        auto maps = service(options(1024 * 1024, 1500));
        const MapRequestPtr r = maps->requestFromService(QPoint(x, 40), 11, 1);
        // A step of two moves on to the next block, so no case asks for tiles that an earlier one
        // covered.
        x += 2;
        ASSERT_TRUE(finishes(r, 20000)) << "every reply ends";
        EXPECT_EQ(r->state(), c.state);
        EXPECT_FALSE(r->takeResult());
        if (!c.timed && c.state == MapRequest::Failed) {
            EXPECT_EQ(r->statusCode(), c.status);
        }
        if (std::string(c.key) == "status-403") {
            // The body of an error reply becomes the error text, so the server's reason reaches
            // the caller.
            EXPECT_EQ(r->errorText(), "refused with 403");
        }
        EXPECT_EQ(maps->outstandingReplies(), 0u);
        // Without this wait a save still queued would go unseen, and the count of 0 below would
        // prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return maps->pendingFileOperations() == 0; }, 20000));
        EXPECT_EQ(maps->cacheIndex()->fileCount(), 0u) << "nothing cached";
    }
}

TEST_F(WebMaps, ARequestCancelledWhileItsReplyIsOutstandingStaysCancelledAndItsTileIsSaved)
{
    auto maps = service();
    std::vector<MapRequestPtr> out;
    // The bounds are inclusive and given as lowest x, lowest y, highest x, highest y, so equal
    // pairs name the single tile (50, 60).
    maps->requestTiles(13, 50, 60, 50, 60, out);
    ASSERT_EQ(out.size(), 1u);
    const MapRequestPtr r = out[0];
    EXPECT_EQ(r->state(), MapRequest::Pending);
    ASSERT_TRUE(r->hasCorners());
    maps->cancelAllRequests();
    EXPECT_EQ(r->state(), MapRequest::Cancelled);
    EXPECT_FALSE(r->hasCorners());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(tilePath(50, 60, 13)); }, 20000));
    // The saved file proves that the reply has arrived and been handled, so this second look is
    // the one that matters: a late answer must not turn a cancelled request into a complete one.
    EXPECT_EQ(r->state(), MapRequest::Cancelled);
    EXPECT_FALSE(r->takeResult());
}

TEST_F(WebMaps, ACorruptCacheFileIsAnsweredUnreadableAndFetchedAgain)
{
    const QString path = tilePath(700, 800, 14);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content starts like a PNG and then breaks off, so the fault shows only on decoding.
        // The file is closed at the end of this block, before the service is made and indexes the
        // folder.
        file.write("\x89PNG\r\n\x1a\n truncated");
    }
    auto maps = service();
    ASSERT_TRUE(maps->cacheIndex()->contains(path)) << "indexed at start-up";
    const MapRequestPtr fromDisk = maps->requestFromCache(QPoint(700, 800), 14, 3);
    ASSERT_TRUE(finishes(fromDisk));
    EXPECT_EQ(fromDisk->state(), MapRequest::Complete);
    EXPECT_FALSE(fromDisk->takeResult());
    // The failed load must remove both the index entry and the file. Were the tile still known as
    // cached, the service would not be asked for it again and it would stay unreadable.
    EXPECT_FALSE(maps->cacheIndex()->contains(path));
    EXPECT_FALSE(QFileInfo::exists(path)) << "the corrupt file is gone";

    std::vector<MapRequestPtr> out;
    maps->requestTiles(14, 700, 800, 700, 800, out);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(finishes(out[0]));
    ASSERT_TRUE(out[0]->takeResult()) << "fetched from the service";
    EXPECT_EQ(out[0]->takeResult()->pixelColor(30, 200), standInTileColour(700, 800, 14));
    EXPECT_EQ(served(), 1);
}

TEST_F(WebMaps, OnlyPlainCacheFoldersAreUsedAndTheStartUpPurgeKeepsToOldTilesInside)
{
    for (const QString& refused : {QStringLiteral("/"), QDir::homePath(), QStringLiteral("relative/Google"),
                                   dir.path() + "/a/../Google"}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(WebMapCacheIndex::usableFolder(refused));
    }
    settings.cacheFolder = QDir::homePath();
    EXPECT_EQ(service()->cacheIndex(), nullptr) << "the home folder is never a cache";

    // A tile unused for six months goes; a newer one, other files and what a link points at stay.
    const QString folder = dir.path() + "/Old";
    const QString outside = dir.path() + "/outside.png";
    const qint64 sevenMonths = qint64(213) * 86400000;
    // ASSERT_TRUE in a lambda returns only from the lambda, so a file that cannot be opened fails
    // the test without stopping it here.
    auto write = [&](const QString& path, qint64 modified) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.flush();   // written before the time is set, or the write would set it again
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(modified), QFileDevice::FileModificationTime);
    };
    write(folder + "/12/0/0/old.png", now - sevenMonths);
    write(folder + "/12/0/0/new.png", now - 86400000);
    write(folder + "/notes.txt", now - sevenMonths);
    write(outside, now - sevenMonths);
    // The link's target is seven months old, so a purge that judged the link by its target would
    // find it due for removal.
    ASSERT_TRUE(QFile::link(outside, folder + "/12/0/0/link.png"));
    settings.cacheFolder = folder;
    auto maps = service();
    ASSERT_TRUE(maps->cacheIndex());
    // There is no wait before these checks: the purge has to be done by the time the service is
    // constructed.
    EXPECT_FALSE(QFileInfo::exists(folder + "/12/0/0/old.png"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/12/0/0/new.png"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(outside)) << "a link is not followed";
    // Only new.png counts. The link and notes.txt are left on disk but are not part of the index.
    EXPECT_EQ(maps->cacheIndex()->fileCount(), 1u);
}

TEST_F(WebMaps, TilesWhoseNamesAreNoTextAreLeftAloneUnlessSixMonthsOld)
{
    // Names of bytes that are no UTF-8: an old tile still goes at the start;
    // a newer one is neither counted nor ever removed, as it could not be named again.
    const std::string folder = (dir.path() + "/Odd").toStdString();
    // These paths are built with the standard library because a QString cannot carry such bytes
    // there and back unchanged.
    const std::string old = folder + "/12/0/0/old\xff\xfe.png";
    const std::string newer = folder + "/12/0/0/new\xc9\xc7.png";
    std::filesystem::create_directories(folder + "/12/0/0");
    for (const auto& [path, ageMs] : {std::pair{old, qint64(213) * 86400000}, std::pair{newer, qint64(86400000)}}) {
        std::ofstream(path, std::ios::binary) << std::string(700, 'p');
        const qint64 ms = now - ageMs;
        const timespec times[2] = {{ms / 1000, 0}, {ms / 1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    settings.cacheFolder = QString::fromStdString(folder);
    auto maps = service();
    ASSERT_TRUE(maps->cacheIndex());
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(newer));
    EXPECT_EQ(maps->cacheIndex()->fileCount(), 0u);
    EXPECT_EQ(maps->cacheIndex()->totalBytes(), 0);
    // The newer file holds 700 bytes. Were they counted, room could not be found within these
    // figures without removing it; as they are not, the call succeeds and the file stays.
    EXPECT_TRUE(maps->cacheIndex()->makeSpace(100, 200));
    EXPECT_TRUE(std::filesystem::exists(newer));
}

// ---- offline download --------------------------------------------------------

const app::CLatLong kHarbour(57.15, -2.09, 0.0);
const QSizeF kArea(60.0, 40.0);
const QSize kView(480, 320);

TEST_F(WebMaps, AnOfflineDownloadIsRefusedForTheQuotaTheCacheLimitOrTheSpaceLeft)
{
    // The plan is made while the cache is empty, so it covers the full area. Its byte figure is an
    // estimate of 153600 for each tile, and the refusal messages below quote that same figure.
    const GoogleMaps::OfflinePlan plan = service()->planOfflineDownload(kHarbour, kArea, kView);
    ASSERT_GT(plan.count, 0);
    EXPECT_EQ(plan.bytes, 153600 * qint64(plan.count));
    // Filling a view 480 pixels wide with 60 units of ground gives 60 * 256 / 480 = 32 units to a
    // 256-pixel tile, for which zoom 19 is chosen at this latitude.
    EXPECT_EQ(GoogleMaps::zoomForGroundSpan(kArea.width() * 256 / kView.width(), kHarbour.latitude()), 19);
    struct Case {
        const char* name;
        QString message;
    } cases[] = {
        {"quota", "Download request will exceed daily quota"},
        {"limit", QStringLiteral("'Cache Limit' is too small: At least %1 bytes is required")
                      .arg(QLocale::system().toString(plan.bytes))},
        {"space", QStringLiteral("Not enough space remaining in cache: %1 bytes is required")
                      .arg(QLocale::system().toString(plan.bytes))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoogleMaps::Options o = options();
        settings.cacheSize = app::GoogleMapsAppSettings::defaultCacheSize;
        app::diskwork::finish();   // a count still on its way would replace the one set here
        if (std::string(c.name) == "quota") {
            o.defaultKey = "good";
            QSettings().setValue("google_maps_quota/quota_start", now / 86400000 * 86400000);
            QSettings().setValue("google_maps_quota/requests", 4096);
        } else {
            // Clears the full count left by the quota case, so that each later case can be refused
            // only for its own reason.
            QSettings().setValue("google_maps_quota/requests", 0);
        }
        if (std::string(c.name) == "limit")
            settings.cacheSize = 0;
        if (std::string(c.name) == "space") {
            // The limit alone would hold the plan, with 10 bytes to spare, so the check on the
            // limit passes. The 100000 bytes of filler then use up that room and bring the other
            // refusal.
            settings.cacheSize = plan.bytes + 10;
            ASSERT_TRUE(QDir().mkpath(settings.cacheFolder));
            QFile filler(settings.cacheFolder + "/filler.bin");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            filler.write(QByteArray(100000, 'x'));
        }
        auto maps = service(o);
        QStringList shown;
        maps->setRefusalShown([&](const QString& message) { shown << message; });
        maps->downloadOfflineMap(kHarbour, kArea, kView);
        EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_EQ(maps->offlineDialog(), nullptr);
        EXPECT_EQ(maps->outstandingReplies(), 0u) << "nothing requested";
    }
    EXPECT_EQ(served(), 0);
}

// The notifications the program would show, as the window's handler receives them.
class NotificationsSeen : public QObject {
public:
    NotificationsSeen() { gui::setNotificationReceiver(this); }
    ~NotificationsSeen() override { gui::unregisterNotificationReceiver(this); }
    // The cast is valid only because the type has been compared first. Other events go to QObject,
    // which needs them for such things as deferred deletion.
    bool event(QEvent* e) override
    {
        if (e->type() != gui::NotificationEvent::eventType())
            return QObject::event(e);
        texts << static_cast<gui::NotificationEvent*>(e)->text;
        return true;
    }
    QStringList texts;
};

TEST_F(WebMaps, AnOfflineDownloadFillsTheCacheBehindItsDialogWhichThenCloses)
{
    auto maps = service();
    const GoogleMaps::OfflinePlan plan = maps->planOfflineDownload(kHarbour, kArea, kView);
    NotificationsSeen notifications;
    maps->downloadOfflineMap(kHarbour, kArea, kView);
    // Delivers only what was posted to this receiver, without running the whole event loop. No
    // reply can therefore arrive before the dialog's starting figures are checked below.
    QCoreApplication::sendPostedEvents(&notifications);
    EXPECT_TRUE(notifications.texts.contains("Calculating Space Requirements...")) << "the user is told of the wait";
    QPointer<QProgressDialog> dialog = maps->offlineDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Downloading");
    EXPECT_EQ(dialog->labelText(), "Saving To Cache...");
    EXPECT_EQ(dialog->maximum(), int(maps->offlineOutstanding()));
    EXPECT_GT(maps->offlineOutstanding(), 0u);
    EXPECT_GT(maps->outstandingReplies(), 0u);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->offlineDialog() == nullptr; }, 60000)) << "it closes";
    // More files than planned may appear, since a fetched block is saved whole even where the plan
    // needs only some of its four tiles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->cacheIndex()->fileCount() >= std::size_t(plan.count); }, 20000))
        << maps->cacheIndex()->fileCount() << " of " << plan.count;
    for (const auto& [tile, zoom] : plan.tiles)
        EXPECT_TRUE(QFileInfo::exists(tilePath(tile.x(), tile.y(), zoom))) << tile.x() << "," << tile.y() << "/" << zoom;
    EXPECT_GT(served(), 0);
    // Everything cached: nothing more to fetch, and a plan of no tiles.
    EXPECT_EQ(maps->planOfflineDownload(kHarbour, kArea, kView).count, 0);
}

TEST_F(WebMaps, TheDownloadDialogClosesWhenRepliesNeverEndOrOnCancel)
{
    settings.setApiKey("hang");
    {
        auto maps = service(options(4 * 1024 * 1024, 1000));
        maps->downloadOfflineMap(kHarbour, kArea, kView);
        ASSERT_TRUE(maps->offlineDialog());
        ASSERT_TRUE(QTest::qWaitFor([&] { return maps->offlineDialog() == nullptr; }, 30000))
            << "the replies time out and the dialog closes";
        EXPECT_EQ(maps->outstandingReplies(), 0u);
    }
    // With a timeout of ten minutes, the closing of this dialog can only come from the Cancel
    // button.
    auto maps = service(options(4 * 1024 * 1024, 600000));
    maps->downloadOfflineMap(kHarbour, kArea, kView);
    QPointer<QProgressDialog> dialog = maps->offlineDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // mouseClick() delivers the click before it returns, so the dialog must be gone at once. The
    // replies are already under way and may take a few turns of the event loop to stop.
    EXPECT_EQ(maps->offlineDialog(), nullptr);
    EXPECT_EQ(maps->offlineOutstanding(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return maps->outstandingReplies() == 0; }, 10000)) << "its replies are stopped";
}


TEST_F(WebMaps, QtsNetworkSetUpRunsOffTheCallersThreadAndRequestsAskedBeforeItEndsAreSentAfter)
{
    HeldNetworkSetUp setUp;
    auto maps = service(setUp);
    // Wait until the set-up is really running and held. Otherwise the requests below might be made
    // before it had begun, which is a different case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return setUp.state->ranOn.load() != nullptr; }, 20000));
    EXPECT_NE(setUp.state->ranOn.load(), QThread::currentThread()) << "the maker of the service does not wait on it";

    const MapRequestPtr first = maps->requestFromService(QPoint(20, 40), 11, 1);
    ASSERT_TRUE(first);
    // Rounded down to even numbers, (21, 41) gives (20, 40), the same block as the first request.
    // The tile gets a request of its own that shares the block's one reply.
    const MapRequestPtr neighbour = maps->requestFromService(QPoint(21, 41), 11, 1);
    ASSERT_TRUE(neighbour);
    EXPECT_TRUE(neighbour->sameTile(21, 41, 11, maps->mapType()));
    EXPECT_EQ(maps->outstandingReplies(), 1u) << "one block held: a tile of a held block is not asked for again";
    // Gives the service a chance to send too early, so that the count of 0 below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(first->state(), MapRequest::Pending);
    EXPECT_EQ(served(), 0) << "nothing sent before the set-up ends";

    setUp.letGo();
    ASSERT_TRUE(finishes(first)) << "sent once it ends";
    EXPECT_EQ(first->state(), MapRequest::Complete);
    ASSERT_TRUE(finishes(neighbour));
    EXPECT_EQ(neighbour->state(), MapRequest::Complete);
    EXPECT_EQ(served(), 1);
    EXPECT_EQ(maps->outstandingReplies(), 0u);
}

TEST_F(WebMaps, AnOfflineDownloadCancelledBeforeTheNetworkIsSetUpEndsItsHeldBlocks)
{
    HeldNetworkSetUp setUp;
    auto maps = service(setUp);
    std::vector<MapRequestPtr> asked;
    maps->requestTiles(13, 50, 60, 50, 60, asked);   // the view's own, not the download's
    ASSERT_EQ(asked.size(), 1u);
    maps->downloadOfflineMap(kHarbour, kArea, kView);
    QPointer<QProgressDialog> dialog = maps->offlineDialog();
    ASSERT_TRUE(dialog);
    const std::size_t held = maps->outstandingReplies();
    // One block is the view's, so more than one shows that the download has added its own.
    ASSERT_GT(held, 1u);
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(maps->offlineDialog(), nullptr);
    // Held blocks have no reply to stop, so they are gone as soon as the click returns, with no
    // wait.
    EXPECT_EQ(maps->outstandingReplies(), 1u) << "only the view's block is left";

    setUp.letGo();
    ASSERT_TRUE(finishes(asked[0]));
    EXPECT_EQ(asked[0]->state(), MapRequest::Complete);
    EXPECT_EQ(served(), 1) << "the cancelled blocks were never sent";
    EXPECT_EQ(maps->outstandingReplies(), 0u);
}

TEST_F(WebMaps, AServiceLetGoDoesNotWaitForItsFileThreadWhoseLastSavesTheIndexStillCounts)
{
    {
        HeldNetworkSetUp setUp;
        auto maps = service(setUp);
        QPointer<QThread> thread(const_cast<QThread*>(&maps->fileThread()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return setUp.state->ranOn.load() != nullptr; }, 20000));
        maps.reset();
        EXPECT_FALSE(setUp.state->ended) << "let go while its thread is held, without waiting for it";
        EXPECT_TRUE(thread) << "its thread is not yet ended";
        setUp.letGo();
        EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 20000)) << "deleted once its thread has ended";
    }

    // Let go as soon as a block is answered, with its tiles' saves queued or under way.
    auto maps = service();
    // This shared pointer keeps the index alive after the service has gone, while the file thread
    // finishes its saves and enters them there.
    const std::shared_ptr<WebMapCacheIndex> index = maps->cacheIndex();
    ASSERT_TRUE(index);
    QPointer<QThread> thread(const_cast<QThread*>(&maps->fileThread()));
    const MapRequestPtr r = maps->requestFromService(QPoint(30, 40), 11, 1);
    ASSERT_TRUE(finishes(r));
    ASSERT_EQ(r->state(), MapRequest::Complete);
    maps.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 20000));
    std::size_t files = 0;
    qint64 bytes = 0;
    // The folder is read only after the thread has ended, so no file can still be growing. Any
    // regular file counts here, so a partly written one left behind would also show as a
    // difference.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(settings.cacheFolder.toStdString()))
        if (entry.is_regular_file()) {
            ++files;
            bytes += qint64(entry.file_size());
        }
    EXPECT_EQ(index->fileCount(), files) << "every tile written is counted, and none that was not";
    EXPECT_EQ(index->totalBytes(), bytes);
}

} // namespace
} // namespace gui
