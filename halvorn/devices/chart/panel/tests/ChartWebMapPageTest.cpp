// The chart panel's web-map page used by clicks: the tab that the switch
// inserts before "Survey Lanes", the key field with the quota row and the
// forced disk cache of the program's own key, the cache size measured on the
// worker thread and equal to what du reports for the files, "Clear Cache"
// that keeps to the cache folder, and the service test against a stand-in
// server on 127.0.0.1 in the test's private network namespace ("200" and
// the picture, or the refusal).
#include "ChartPanelFixture.h"

#include "application/settings/GoogleMapsAppSettings.h"
#include "devices/chart/webmap/WebMapDailyQuota.h"
#include "devices/chart/webmap/WebMapSettings.h"

#include "devices/chart/panel/WebMapCache.h"
#include "devices/chart/panel/WebMapTestDialog.h"

#include "application/cmdline/RunModes.h"
#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

#include <ctime>
#include <vector>

namespace charttest {
namespace {

qint64 toolCount(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    qint64 total = 0;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            total += line.split('\t').front().trimmed().toLongLong();
    return total;
}

class WebMapPage : public ChartPanelFixture {
protected:
    void SetUp() override
    {
        ChartPanelFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        QImage picture(64, 72, QImage::Format_RGB32);
        picture.fill(QColor(40, 140, 90));
        ASSERT_TRUE(picture.save(dir.filePath("map.png")));
        server.start("python3", {QStringLiteral(HALVORN_WEBMAP_SERVER), dir.filePath("map.png")});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(server.waitForReadyRead(30000));
        const int port = server.readLine().trimmed().toInt();
        ASSERT_GT(port, 0);
        QSettings store;
        store.setValue("googleMaps/static_map_endpoint", QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished(10000);
        ChartPanelFixture::TearDown();
    }

    gui::WebMapTestDialog* waitForTestDialog()
    {
        gui::WebMapTestDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->mapTestDialog()) && dialog->isVisible(); }, 10000));
        return dialog;
    }

    QTemporaryDir dir;
    QProcess server;
};

TEST_F(WebMapPage, TheSwitchInsertsThePageAndTheKeyDecidesTheQuotaAndTheCache)
{
    app::runmodes_detail::setFlag(app::RunMode::engineering, true);
    openPanel();
    EXPECT_TRUE(ui().pushButton_TestGoogleMaps->isVisible()) << "engineering mode shows the test";
    QTabWidget* tabs = ui().tabWidget;
    QSignalSpy changed(chart.get(), &gui::DeviceChart::updateGoogleMapsSettings);
    QTest::mouseClick(ui().checkBox_EnableGoogleMaps, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(chart->settings.googleMaps.enabled);
    EXPECT_EQ(tabs->indexOf(ui().tabGoogleMaps), 3);
    EXPECT_EQ(tabs->tabText(4), "Survey Lanes") << "inserted before the lanes";
    EXPECT_EQ(changed.count(), 1);

    // The program's own key: the quota row shows and disk caching is forced on.
    tabs->setCurrentWidget(ui().tabGoogleMaps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().checkBox_GoogleDiskCachingOn->isVisible(); }, 5000));
    EXPECT_TRUE(ui().lineEdit_GoogleAPIKey->text().isEmpty());
    EXPECT_TRUE(ui().lineEdit_GoogleDailyQuota->isVisible());
    EXPECT_TRUE(ui().checkBox_GoogleDiskCachingOn->isChecked());
    EXPECT_FALSE(ui().checkBox_GoogleDiskCachingOn->isEnabled());

    tabs->setCurrentWidget(ui().tabChart);
    EXPECT_TRUE(apptest::focusForKeys(ui().lineEdit_GoogleAPIKey));
    EXPECT_TRUE(apptest::typeInto(ui().lineEdit_GoogleAPIKey, "good"));
    QTest::keyClick(ui().lineEdit_GoogleAPIKey, Qt::Key_Return);
    tabs->setCurrentWidget(ui().tabGoogleMaps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().checkBox_GoogleDiskCachingOn->isVisible(); }, 5000));
    EXPECT_FALSE(ui().lineEdit_GoogleDailyQuota->isVisible()) << "a key of the user's own has no quota shown";
    EXPECT_TRUE(ui().checkBox_GoogleDiskCachingOn->isEnabled());

    // Cleared, the field gives the program's key back.
    tabs->setCurrentWidget(ui().tabChart);
    ui().lineEdit_GoogleAPIKey->setFocus();
    ui().lineEdit_GoogleAPIKey->selectAll();
    QTest::keyClick(ui().lineEdit_GoogleAPIKey, Qt::Key_Backspace);
    QTest::keyClick(ui().lineEdit_GoogleAPIKey, Qt::Key_Return);
    EXPECT_FALSE(ui().lineEdit_GoogleDailyQuota->isHidden()) << "the quota row comes back";

    QTest::mouseClick(ui().checkBox_EnableGoogleMaps, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(tabs->indexOf(ui().tabGoogleMaps), -1) << "unchecked, the page goes";
    app::runmodes_detail::setFlag(app::RunMode::engineering, false);
}

TEST_F(WebMapPage, TheCacheIsMeasuredOffTheWindowsThreadAndClearedOnlyInsideItsFolder)
{
    const QString cache = dir.filePath("tiles/Google");
    QDir().mkpath(cache + "/17/66000");
    for (int i = 0; i < 5; ++i)
        writeText(dir, QStringLiteral("tiles/Google/17/66000/%1.png").arg(i), QByteArray(1000 + i * 37, 'x'));
    writeText(dir, "tiles/Google/.index", QByteArray(333, 'i'));
    writeText(dir, "keep.txt", "not a tile");
    // du's apparent sizes less its folders: the files alone.
    const qint64 reference = toolCount("du", {"-sb", cache}) -
                             toolCount("find", {cache, "-type", "d", "-printf", "%s\\n"});

    QSettings store;
    store.setValue("google_maps/cache_folder", cache);
    // The program's web-map settings, already made for the chart's map layer, read the store again.
    gui::webMapAppSettings().load();
    openPanel();
    gui::GoogleMapsCacheCheck* check = panel->cacheCheck();
    ASSERT_NE(check, nullptr);
    // Taken on this thread: the check reports from its own, and may report
    // again after the test has ended (a spy, called on the worker's thread,
    // could then be gone).
    QObject receiver;
    std::vector<qint64> measured;
    QObject::connect(check, &gui::GoogleMapsCacheCheck::cacheCheckComplete, &receiver,
                     [&measured](qint64 bytes) { measured.push_back(bytes); }, Qt::QueuedConnection);
    chart->settings.googleMaps.enabled = true;
    panel->refreshAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !measured.empty(); }, 20000)) << "the worker reports";
    EXPECT_EQ(measured.back(), reference);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().lineEdit_GoogleCacheSize->text() ==
                                              QLocale(QLocale::English).toString(reference) + " bytes"; }, 10000));

    // A limit below the cache shows it red; above it white.
    ui().spinBox_GoogleCacheLimit->setValue(52428800);
    EXPECT_EQ(ui().lineEdit_GoogleCacheSize->styleSheet(), "color: #FFFFFF");

    gui::DeviceChartProps::setConfirm([](const QString& title, const QString& text) {
        return title == "Clear cache" && text.contains("tiles/Google");
    });
    QTest::mouseClick(ui().pushButton_GoogleClearCache, Qt::LeftButton);
    EXPECT_EQ(ui().lineEdit_GoogleCacheSize->text(), "0 bytes");
    EXPECT_EQ(gui::getCacheSize(cache), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("keep.txt"))) << "nothing beside the cache goes";
}

TEST_F(WebMapPage, TheServiceTestShowsThePictureOrTheRefusal)
{
    app::runmodes_detail::setFlag(app::RunMode::engineering, true);
    openPanel();
    QTest::mouseClick(ui().checkBox_EnableGoogleMaps, Qt::LeftButton, {}, QPoint(6, 8));

    for (const char* key : {"good", "bad"}) {
        EXPECT_TRUE(apptest::focusForKeys(ui().lineEdit_GoogleAPIKey));
        ui().lineEdit_GoogleAPIKey->selectAll();
        EXPECT_TRUE(apptest::typeInto(ui().lineEdit_GoogleAPIKey, key));
        QTest::keyClick(ui().lineEdit_GoogleAPIKey, Qt::Key_Return);
        QTest::mouseClick(ui().pushButton_TestGoogleMaps, Qt::LeftButton);
        gui::WebMapTestDialog* dialog = waitForTestDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->lineEdit_StatusCode->text().isEmpty(); }, 30000)) << key;
        QPushButton* ok = dialog->buttonBox->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr) << "answered: OK is offered";
        EXPECT_FALSE(dialog->buttonBox->button(QDialogButtonBox::Cancel)->isEnabled());
        if (QString(key) == "good") {
            EXPECT_EQ(dialog->lineEdit_StatusCode->text(), "200");
            EXPECT_EQ(dialog->lineEdit_Response->text(), "success");
            ASSERT_NE(dialog->graphicsView->scene(), nullptr);
            EXPECT_EQ(dialog->graphicsView->scene()->items().size(), 1) << "the picture is shown";
            QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
            dialog->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-webmap-test.png"));
        } else {
            EXPECT_EQ(dialog->lineEdit_StatusCode->text(), "403");
            EXPECT_NE(dialog->lineEdit_Response->text(), "success");
        }
        QPointer<gui::WebMapTestDialog> closing(dialog);
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 10000)) << "OK closes it";
        EXPECT_EQ(panel->mapTestDialog(), nullptr);
    }

    // Closed before the answer: the answer leaves no trace.
    QTest::mouseClick(ui().pushButton_TestGoogleMaps, Qt::LeftButton);
    gui::WebMapTestDialog* dialog = waitForTestDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(panel->mapTestDialog(), nullptr);
    app::runmodes_detail::setFlag(app::RunMode::engineering, false);
}

// The panel's service test counts against the same day as the map service,
// which begins at midnight UTC, whatever the local time zone.
TEST_F(WebMapPage, TheServiceTestCountsAgainstTheMapServicesDay)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "UTC-05:30");
    tzset();
    // What earlier tests handed the disk worker is written first; the count
    // is then removed, synced now, before the disk worker writes this test's.
    app::diskwork::finish();
    QSettings().remove("google_maps_quota");
    app::runmodes_detail::setFlag(app::RunMode::engineering, true);
    openPanel();
    QTest::mouseClick(ui().checkBox_EnableGoogleMaps, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(ui().pushButton_TestGoogleMaps, Qt::LeftButton);
    gui::WebMapTestDialog* dialog = waitForTestDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->lineEdit_StatusCode->text().isEmpty(); }, 30000));
    QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);

    app::diskwork::finish();   // the count is written on the disk worker
    const qint64 start = QSettings().value("google_maps_quota/quota_start").toLongLong();
    EXPECT_EQ(start % gui::WebMapDailyQuota::kDayMs, 0) << "the day starts at midnight UTC, not local midnight";
    EXPECT_EQ(gui::WebMapDailyQuota().remaining(QString(), QString()), gui::WebMapDailyQuota::kRequestsPerDay - 1);
    app::runmodes_detail::setFlag(app::RunMode::engineering, false);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

} // namespace
} // namespace charttest
