// The chart device's own charts: the built-in chart a new device starts
// with, the copies of chart pictures kept with a project (only pictures are
// copied, and only pictures are handed to a project bundle), and the survey
// lanes' slots with what they hand to the project and the area tool.
#include "devices/chart/model/ChartFileStore.h"
#include "devices/chart/model/DefaultChart.h"
#include "devices/chart/model/DeviceChart.h"

#include "application/project/AppProjects.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"
#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartData.h"
#include "framework/base/DeviceCatalogue.h"
#include "opengl/tools/AreaDefinitionTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace gui {
namespace {

std::shared_ptr<DeviceChart> makeChart()
{
    auto chart = std::make_shared<DeviceChart>(DeviceCatalogue().findType(TypeChart));
    chart->setDeviceID(1);
    return chart;
}

QString chartsFolder() { return app::getDataLocation() + QStringLiteral("Charts/"); }

TEST(DefaultChart, ANewChartStartsOnTheBuiltInChartCopiedIntoTheDataFolder)
{
    QDir(chartsFolder()).removeRecursively();
    const auto chart = makeChart();
    ASSERT_EQ(chart->settings.charts.size(), 1u);
    const auto* world = dynamic_cast<const WorldFileData*>(chart->settings.charts.front().get());
    ASSERT_NE(world, nullptr);
    const QString raster = QString::fromStdString(world->rasterFile);
    EXPECT_EQ(QFileInfo(raster).absolutePath() + "/", QFileInfo(chartsFolder()).absoluteFilePath());
    ASSERT_TRUE(QFileInfo::exists(raster)) << raster.toStdString();
    EXPECT_EQ(QImage(raster).size(), QSize(256, 256)) << "the copy is the whole picture";
    // The world file is in degrees: its anchor is the top-left corner.
    EXPECT_NEAR(world->corners[0].latitude, 57.17, 1e-9);
    EXPECT_NEAR(world->corners[0].longitude, -2.12, 1e-9);
    EXPECT_EQ(world->zone, CUTMZone(30, 'V', false));
    // 255 pixels of 10 m: 2.55 km east and south.
    const CUTMEastingNorthing c0 = latLongToUTM(world->corners[0], 9, world->zone);
    const CUTMEastingNorthing c2 = latLongToUTM(world->corners[2], 9, world->zone);
    EXPECT_NEAR(c2.easting - c0.easting, 2550.0, 0.01);
    EXPECT_NEAR(c0.northing - c2.northing, 2550.0, 0.01);
    const CLatLong centre = world->getCentre();
    EXPECT_EQ(chart->settings.displayOrigin.latitude, centre.latitude) << "the display starts on the chart";
    EXPECT_EQ(chart->settings.displayOrigin.longitude, centre.longitude);

    // A second device finds the copy there and keeps it.
    const QDateTime written = QFileInfo(raster).lastModified();
    const auto second = makeChart();
    EXPECT_EQ(second->settings.charts.front()->rasterFile, world->rasterFile);
    EXPECT_EQ(QFileInfo(raster).lastModified(), written);
}

class StoredCharts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(outside.isValid());
        QDir(chartsFolder()).removeRecursively();
    }
    QString picture(const QString& name, int side)
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        const QString path = outside.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    std::shared_ptr<BaseChartData> chartOf(const QString& path)
    {
        auto chart = std::make_shared<WorldFileData>();
        chart->rasterFile = path.toStdString();
        return chart;
    }
    QTemporaryDir outside;
};

TEST_F(StoredCharts, PicturesAreCopiedIntoTheDataFolderAndOtherFilesStayWhereTheyAre)
{
    const QString map = picture("map.png", 8);
    QFile key(outside.filePath("id_rsa"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("-----BEGIN OPENSSH PRIVATE KEY-----\n");
    key.close();

    std::vector<std::shared_ptr<BaseChartData>> charts{chartOf(map), chartOf(key.fileName())};
    charts[0]->children.push_back(chartOf(picture("child.png", 4)));
    auto drawn = std::make_shared<RasterChartData>();
    drawn->name = "mosaic";
    QImage snapshot(5, 3, QImage::Format_ARGB32);
    snapshot.fill(Qt::blue);
    drawn->pixmap = std::make_shared<QPixmap>(QPixmap::fromImage(snapshot));
    charts.push_back(drawn);
    {
        // The GUI thread only names the copies: the disk worker writes them.
        apptest::HeldDiskWorker busyDisk;
        storeChartFiles(charts);
        EXPECT_EQ(QString::fromStdString(charts[0]->rasterFile), chartsFolder() + "map.png");
        EXPECT_FALSE(QFileInfo::exists(chartsFolder() + "map.png"));
        EXPECT_FALSE(QFileInfo::exists(chartsFolder() + "mosaic.png"));
    }
    app::diskwork::finish();

    EXPECT_EQ(QString::fromStdString(charts[0]->rasterFile), chartsFolder() + "map.png");
    EXPECT_TRUE(QFileInfo::exists(chartsFolder() + "map.png"));
    EXPECT_EQ(QString::fromStdString(charts[0]->children[0]->rasterFile), chartsFolder() + "child.png");
    EXPECT_EQ(QString::fromStdString(charts[1]->rasterFile), key.fileName()) << "no picture: nothing copied";
    EXPECT_FALSE(QFileInfo::exists(chartsFolder() + "id_rsa"));
    EXPECT_EQ(QString::fromStdString(charts[2]->rasterFile), chartsFolder() + "mosaic.png");
    EXPECT_EQ(QImage(chartsFolder() + "mosaic.png").size(), QSize(5, 3)) << "a picture in memory is saved";

    // Stored again: the copy is its own target and stays.
    storeChartFiles(charts);
    EXPECT_EQ(QString::fromStdString(charts[0]->rasterFile), chartsFolder() + "map.png");

    // Another picture of the same name but another size gets a name of its own.
    QTemporaryDir elsewhere;
    QImage bigger(16, 16, QImage::Format_RGB32);
    bigger.fill(Qt::red);
    ASSERT_TRUE(bigger.save(elsewhere.filePath("map.png")));
    std::vector<std::shared_ptr<BaseChartData>> other{chartOf(elsewhere.filePath("map.png"))};
    storeChartFiles(other);
    app::diskwork::finish();
    const QString kept = QString::fromStdString(other[0]->rasterFile);
    EXPECT_NE(kept, chartsFolder() + "map.png");
    EXPECT_TRUE(kept.startsWith(chartsFolder() + "map")) << kept.toStdString();
    EXPECT_EQ(QImage(kept).size(), QSize(16, 16));
    EXPECT_EQ(QImage(chartsFolder() + "map.png").size(), QSize(8, 8)) << "the first copy is untouched";

    // Two pictures of one name in one store each get a copy of their own.
    QTemporaryDir third;
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::green);
    ASSERT_TRUE(small.save(third.filePath("twin.png")));
    std::vector<std::shared_ptr<BaseChartData>> twins{chartOf(third.filePath("twin.png")),
                                                     chartOf(elsewhere.filePath("map.png"))};
    ASSERT_TRUE(QFile::rename(elsewhere.filePath("map.png"), elsewhere.filePath("twin.png")));
    twins[1]->rasterFile = elsewhere.filePath("twin.png").toStdString();
    storeChartFiles(twins);
    app::diskwork::finish();
    EXPECT_NE(twins[0]->rasterFile, twins[1]->rasterFile);
    EXPECT_EQ(QImage(QString::fromStdString(twins[0]->rasterFile)).size(), QSize(2, 2));
    EXPECT_EQ(QImage(QString::fromStdString(twins[1]->rasterFile)).size(), QSize(16, 16));
}

TEST_F(StoredCharts, AChartWhoseCopyFailsGetsItsPathBack)
{
    const QString map = picture("map.png", 8);
    std::vector<std::shared_ptr<BaseChartData>> charts{chartOf(map)};
    {
        apptest::HeldDiskWorker busyDisk;
        storeChartFiles(charts);
        // The picture goes before the worker reaches it.
        ASSERT_TRUE(QFile::remove(map));
    }
    app::diskwork::finish();
    EXPECT_EQ(QString::fromStdString(charts[0]->rasterFile), map);
    EXPECT_FALSE(QFileInfo::exists(chartsFolder() + "map.png"));
}

TEST_F(StoredCharts, AProjectBundleIsHandedOnlyTheChartsPictures)
{
    const auto chart = makeChart();
    chart->settings.charts = {chartOf(picture("a.png", 4)), chartOf("/etc/passwd")};
    std::map<std::string, std::string> files;
    chart->collectAuxiliaryFiles(files, "devices.device");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, "devices.device.chart_settings.chart_data0.raster");
}

TEST(ChartLanes, EachSlotStoresItsFieldHandsItToTheProjectAndTellsTheTool)
{
    app::ProjectSettings project;
    const auto chart = makeChart();
    ASSERT_TRUE(chart->settings.project);
    QSignalSpy lanesUpdated(chart.get(), &DeviceChart::setLanesUpdated);
    QSignalSpy points(chart.get(), &DeviceChart::setAreaDefinitionPoints);
    QSignalSpy toProject(&project, &app::ProjectSettings::lanesMatrixUpdated);

    const devset::CV3List square{{-2.1, 57.1, 0}, {-2.1, 57.2, 0}, {-2.0, 57.2, 0}, {-2.0, 57.1, 0}, {-2.05, 57.15, 0}};
    chart->onSetAreaDefinitionPoints(square);
    EXPECT_EQ(chart->settings.lanesMatrix.area.points.size(), 5u);
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(lanesUpdated.count(), 1);
    EXPECT_TRUE(lanesUpdated.last().at(0).toBool());
    ASSERT_GE(toProject.count(), 1);
    EXPECT_EQ(project.lanesMatrix().points.size(), 5u) << "the project holds the same area";
    EXPECT_EQ(chart->areaTool()->points().size(), 5u) << "the tool has the area";

    const bool direction = chart->settings.lanesMatrix.area.lanesNorthSouth;
    chart->onToggleLaneDirection();
    EXPECT_NE(chart->settings.lanesMatrix.area.lanesNorthSouth, direction);
    EXPECT_EQ(chart->areaTool()->isNS(), !direction);
    chart->onToggleLaneDirection();
    EXPECT_EQ(chart->settings.lanesMatrix.area.lanesNorthSouth, direction) << "twice gives the first direction";
    EXPECT_EQ(lanesUpdated.count(), 3);

    chart->onSetNumLanes(7);
    chart->onSetStartPoint(3);
    chart->onSetAreaDefinitionColour(Qt::magenta);
    chart->onSetAreaDefinitionEnabled(true);
    EXPECT_EQ(chart->settings.lanesMatrix.area.laneNumber, 7u);
    EXPECT_EQ(chart->areaTool()->numLanes(), 7);
    EXPECT_EQ(chart->settings.lanesMatrix.area.startPoint, 3u);
    EXPECT_EQ(chart->areaTool()->startPoint(), 3);
    EXPECT_EQ(chart->areaTool()->areaColour(), QColor(Qt::magenta));
    EXPECT_TRUE(chart->settings.lanesMatrix.area.displayed);
    EXPECT_TRUE(chart->areaTool()->isToolEnabled());
    EXPECT_EQ(project.lanesMatrix().laneNumber, 7u);
    EXPECT_EQ(lanesUpdated.count(), 7);

    // Centring moves the tool's area onto the origin and reports it back
    // (how closely is the area tool's own matter).
    QSignalSpy centred(chart.get(), &DeviceChart::laneAreaPointsUpdated);
    chart->onCentreLanesOnChart(app::CLatLong(56.0, -3.0, 0));
    EXPECT_EQ(centred.count(), 1);
    const devset::CV3& centre = chart->settings.lanesMatrix.area.points.back();
    EXPECT_NEAR(centre.y, 56.0, 1e-3);
    EXPECT_NEAR(centre.x, -3.0, 1e-3);
}

TEST(ChartSnapshots, AScanningSonarsSnapshotJoinsTheCharts)
{
    const auto chart = makeChart();
    const std::size_t before = chart->settings.charts.size();
    QSignalSpy list(chart.get(), &DeviceChart::rasterChartListUpdated);
    QSignalSpy changed(chart.get(), &DeviceChart::updateChartSettings);
    chart->onMechanicalSonarSnapshot(std::make_shared<RasterChartData>());
    EXPECT_EQ(chart->settings.charts.size(), before + 1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace gui
