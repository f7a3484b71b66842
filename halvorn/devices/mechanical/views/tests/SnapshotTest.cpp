// The snapshot of a scanning sonar's scan: taken on the sonar's own
// off-screen surface from the toolbar's button, placed at the sonar's fixed
// position, saved from its dialog as a TIFF picture with a world file that
// GDAL georeferences to the expected UTM corners and whose pixels hold the
// scan's colours.
#include "devices/mechanical/views/MechanicalSonarToolBar.h"
#include "devices/mechanical/views/MechanicalSonarGui.h"
#include "devices/mechanical/views/SnapshotDialog.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "charts/records/ChartData.h"
#include "application/project/ProjectSettings.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "support/ChildProgram.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QValidator>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include "application/testsupport/TypeInto.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"

namespace views {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

std::string run(const char* program, const std::vector<std::string>& arguments)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    EXPECT_FALSE(path.isEmpty()) << program << " (packages gdal-bin, proj-bin and libtiff-tools) is needed";
    if (path.isEmpty())
        return {};
    testsupport::ChildProgram child(path.toStdString(), arguments);
    const auto status = child.finish(std::chrono::seconds(60));
    EXPECT_TRUE(status && *status == 0) << program << ": " << child.err();
    return child.out();
}

} // namespace

TEST(SonarSnapshot, TheOriginKeepsItsHemisphereInEveryQuadrantAndForm)
{
    app::ProjectSettings project;
    auto sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(7));
    // More decimals than any form shows.
    const std::pair<double, double> places[] = {
        {57.1234567, -2.0968864}, {57.1234567, 2.0968864}, {-33.8765432, -70.6543219}, {-33.8765432, 151.2098765},
        // Within a degree of the equator and the meridian, where whole degrees read 0.
        {-0.4321234, -0.8765432}};
    for (const app::ELatLongDisplay form :
         {app::decimalDegrees, app::degreesDecimalMinutes, app::degreesMinutesSeconds}) {
        project.coordinates.onSetLatLongDisplay(form);
        for (const auto& [lat, lon] : places) {
            SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon) + " form " + std::to_string(form));
            auto record = std::make_shared<RasterChartData>();
            record->origin = ::CLatLong(lat, lon, 0.0);
            SnapshotDialog dialog(sonar, record);
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto* latitude = dialog.findChild<QLineEdit*>("lineEdit_Latitude");
            auto* longitude = dialog.findChild<QLineEdit*>("lineEdit_Longitude");
            auto* easting = dialog.findChild<QDoubleSpinBox*>("doubleSpinBox_Easting");
            ASSERT_TRUE(latitude && longitude && easting);
            // Passing through both fields without typing keeps the origin.
            for (QLineEdit* edit : {latitude, longitude}) {
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            EXPECT_EQ(record->origin.latitude, lat);
            EXPECT_EQ(record->origin.longitude, lon);
            // An easting typed moves the origin on its grid; the fields show it in the project's form.
            easting->setFocus();
            easting->selectAll();
            EXPECT_TRUE(apptest::typeInto(easting, QString::number(easting->value() + 1000.0, 'f', 2)));
            QTest::keyClick(easting, Qt::Key_Tab);
            ASSERT_NE(record->origin.longitude, lon) << "the easting moved the origin";
            for (const auto& [edit, value] : {std::pair{latitude, record->origin.latitude},
                                               std::pair{longitude, record->origin.longitude}}) {
                double shown = 0.0;
                ASSERT_TRUE(parseLatLongString(shown, edit->text(), form)) << edit->text().toStdString();
                EXPECT_NEAR(shown, value, 1e-3) << edit->text().toStdString();
            }
            EXPECT_EQ(record->origin.latitude < 0, lat < 0);
            EXPECT_EQ(record->origin.longitude < 0, lon < 0);
            dialog.hide();
        }
    }
}

TEST(SonarSnapshot, At50MetresItBecomesATiffWithAWorldFileOnTheExpectedUtmCorners)
{
    registerMechanicalSonarGui();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString world = folder.path() + "/scan.tfw";
    QStringList proposals;
    SnapshotDialog::setSavePathChooser([&](QWidget*, const QString& proposed) {
        proposals << proposed;
        return world;
    });
    // Without the program's settings the pictures go to the data location's own folder.
    const QString shots = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Screenshots";
    ASSERT_TRUE(QDir(shots).removeRecursively());
    QString opened;
    SnapshotDialog::setFolderOpener([&](const QString& shown) { opened = shown; });

    auto sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(7));
    sonar->getStatus().onSetEnabled(true);
    sonar->onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg{});
    sonar->onSetHeadingSource("None");
    sonar->dynamicRange().setEnabled(false);
    sonar->onSetFixedPosition(app::CLatLong(57.0, -2.0, 0.0));
    sonar->onSetRangeDecimetres(500);
    // A full circle of pings, every sample 200.
    sonar->onSetContinuousScan(true);
    for (std::uint16_t at = 0; at < 6400; at += 8) {
        mechsonar::SonarDataReplyMsg ping;
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 15, 500);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, 6399);
        ping.head[34] = 8;
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 35, at);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 37, 100);
        ping.samples.assign(100, 200);
        sonar->onProcessSonarDataReplyMsg(ping);
    }

    MechanicalSonarToolBar bar;
    bar.onDeviceAdded(sonar);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QTest::mouseClick(bar.form().toolButton_Snapshot, Qt::LeftButton);
    SnapshotDialog* dialog = openSnapshotDialog(*sonar);
    ASSERT_NE(dialog, nullptr) << "the off-screen surface drew the snapshot";
    const std::shared_ptr<RasterChartData> record = dialog->record();
    EXPECT_DOUBLE_EQ(record->scaleX, 0.09765625);
    EXPECT_DOUBLE_EQ(record->scaleY, -0.09765625);
    EXPECT_EQ(record->chartOrigin, BaseChartData::Centre);
    EXPECT_EQ(record->pixelWidth(), 1024);
    EXPECT_EQ(record->pixelHeight(), 1024);
    EXPECT_DOUBLE_EQ(record->origin.latitude, 57.0);
    EXPECT_FLOAT_EQ(record->transparency, 0.8f) << "the sonar's image transparency";
    EXPECT_TRUE(record->name.contains("_snapshot_20")) << record->name.toStdString();
    const QString snapshotName = record->name;   // the saved picture's name replaces it
    {
        const QValidator* names = dialog->findChild<QLineEdit*>("lineEdit_SnapshotName")->validator();
        ASSERT_NE(names, nullptr);
        for (const char* refused : {".hidden", "a/b", "a:b", "a*b", "a?b", "a|b", "a<b"}) {
            QString text = QString::fromLatin1(refused);
            int at = 0;
            EXPECT_NE(names->validate(text, at), QValidator::Acceptable) << refused;
        }
        QString plain = QStringLiteral("Harbour wall.tfw");
        int at = 0;
        EXPECT_EQ(names->validate(plain, at), QValidator::Acceptable);
    }

    QSignalSpy done(dialog, &SnapshotDialog::complete);
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    {
        // The click returns while the disk worker is held: the files come once it goes on.
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(proposals.isEmpty()) << "the save dialog waits for its folder";
        EXPECT_FALSE(QFileInfo::exists(shots)) << "the folder is made on the disk worker only";
        EXPECT_FALSE(QFile::exists(folder.path() + "/scan.tif")) << "written on the disk worker only";
        EXPECT_EQ(done.count(), 0) << "the charts take the record once its files are on the disk";
        // The dialog still takes clicks meanwhile; a second OK starts no second save.
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    app::diskwork::finish();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals.front().toStdString(), (shots + "/" + snapshotName + ".tfw").toStdString());
    EXPECT_TRUE(QFileInfo(shots).isDir());
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_EQ(opened, folder.path());

    // GDAL reads the picture and takes its placement from the world file.
    const QString picture = folder.path() + "/scan.tif";
    const QJsonObject info =
        QJsonDocument::fromJson(QByteArray::fromStdString(run("gdalinfo", {"-json", picture.toStdString()}))).object();
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(info["driverShortName"].toString(), "GTiff");
    EXPECT_EQ(info["size"].toArray().at(0).toInt(), 1024);
    // libtiff's own reader walks every directory and strip of the file and finds it whole.
    const std::string tiff = run("tiffinfo", {"-D", picture.toStdString()});
    EXPECT_NE(tiff.find("Image Width: 1024 Image Length: 1024"), std::string::npos) << tiff;
    // PROJ places the sonar in UTM zone 30 on WGS 84; the picture's middle lies there.
    const QString input = folder.path() + "/sonar.txt";
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("-2 57\n-1.99 57\n");
    }
    const QStringList projected = QString::fromStdString(run("cs2cs", {"+proj=longlat", "+datum=WGS84", "+to",
                                                                       "+proj=utm", "+zone=30", "+datum=WGS84", "-f",
                                                                       "%.3f", input.toStdString()}))
                                      .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    ASSERT_GE(projected.size(), 6);
    const double sonarEasting = projected[0].toDouble();
    const double sonarNorthing = projected[1].toDouble();
    // Due east on the ground, as the grid sees it: the zone's convergence there.
    const double eastOnGrid =
        std::atan2(projected[4].toDouble() - sonarNorthing, projected[3].toDouble() - sonarEasting) * 180.0 / M_PI;
    const QJsonArray transform = info["geoTransform"].toArray();
    ASSERT_EQ(transform.size(), 6);
    const auto ground = [&](double column, double row) {
        return std::make_pair(transform.at(0).toDouble() + column * transform.at(1).toDouble() + row * transform.at(2).toDouble(),
                              transform.at(3).toDouble() + column * transform.at(4).toDouble() + row * transform.at(5).toDouble());
    };
    const auto middle = ground(512.0, 512.0);
    EXPECT_NEAR(middle.first, sonarEasting, 0.15);
    EXPECT_NEAR(middle.second, sonarNorthing, 0.15);
    // 100 m across on the ground (to the 0.3 % the chart record places corners with), its top
    // edge due east: turned against grid east by the zone's convergence.
    const auto upperLeft = ground(0, 0);
    const auto upperRight = ground(1024, 0);
    EXPECT_NEAR(std::hypot(upperRight.first - upperLeft.first, upperRight.second - upperLeft.second), 100.0, 0.3);
    const double turn = std::atan2(upperRight.second - upperLeft.second, upperRight.first - upperLeft.first) * 180.0 / M_PI;
    EXPECT_NEAR(turn, eastOnGrid, 0.02);
    EXPECT_GT(std::fabs(turn), 0.5) << "the convergence is seen";

    // The scan's colour at 20 m north of the head; beyond the range, opaque black.
    const auto pixel = [&](int x, int y) {
        return run("gdallocationinfo", {"-valonly", picture.toStdString(), std::to_string(x), std::to_string(y)});
    };
    const std::string inside = pixel(512, 512 - 204);
    const std::string outside = pixel(5, 5);
    EXPECT_NE(inside, outside);
    EXPECT_EQ(outside, "0\n0\n0\n255\n") << "transparent black outside the fan is written opaque black";

    // The dialog goes once it is done; the sonar then takes its surface along.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openSnapshotDialog(*sonar), nullptr);

    // A dialog gone while its folder is made opens no save dialog.
    QTest::mouseClick(bar.form().toolButton_Snapshot, Qt::LeftButton);
    dialog = openSnapshotDialog(*sonar);
    ASSERT_NE(dialog, nullptr);
    {
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        delete dialog;
    }
    app::diskwork::finish();
    EXPECT_EQ(proposals.size(), 1);
    SnapshotDialog::setSavePathChooser({});
    SnapshotDialog::setFolderOpener({});
}

} // namespace views

namespace views {
namespace {

// The program's charts as "Import as Raster Data" offers them: every chart of
// the device list, the one mosaicing this sonar's scans chosen; on OK the
// chosen chart lies the snapshot among its raster charts, the other does not.
TEST(SonarSnapshot, TheDeviceListsChartsAreOfferedAndTheChosenOneTakesTheSnapshot)
{
    registerMechanicalSonarGui();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SnapshotDialog::setSavePathChooser([&](QWidget*, const QString&) { return folder.path() + "/scan.tfw"; });
    SnapshotDialog::setFolderOpener([](const QString&) {});
    gui::DeviceController controller;
    auto sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(7));
    auto mosaic = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(48));
    auto other = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(48));
    mosaic->setDeviceID(1);
    other->setDeviceID(2);
    controller.deviceList().addDevice(mosaic, false);
    controller.deviceList().addDevice(other, false);
    controller.deviceList().addDevice(sonar, false);
    mosaic->settings.mosaicingCalderwyn = true;
    mosaic->addDeviceToChart(sonar);
    other->settings.mosaicingCalderwyn = true;   // but without this sonar on it

    sonar->getStatus().onSetEnabled(true);
    sonar->onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg{});
    sonar->onSetHeadingSource("None");
    sonar->onSetFixedPosition(app::CLatLong(57.0, -2.0, 0.0));
    sonar->onSetContinuousScan(true);
    for (std::uint16_t at = 0; at < 6400; at += 64) {
        mechsonar::SonarDataReplyMsg ping;
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 15, 500);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, 6399);
        ping.head[34] = 64;
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 35, at);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 37, 100);
        ping.samples.assign(100, 200);
        sonar->onProcessSonarDataReplyMsg(ping);
    }
    MechanicalSonarToolBar bar;
    bar.onDeviceAdded(sonar);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QTest::mouseClick(bar.form().toolButton_Snapshot, Qt::LeftButton);
    SnapshotDialog* dialog = openSnapshotDialog(*sonar);
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>("listWidget_Charts");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), mosaic->displayName(true));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->text(), other->displayName(true));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    const std::shared_ptr<RasterChartData> record = dialog->record();
    const std::size_t before = other->settings.charts.size();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    app::diskwork::finish();
    ASSERT_FALSE(mosaic->settings.charts.empty());
    EXPECT_EQ(mosaic->settings.charts.back(), record) << "the snapshot lies on the chosen chart";
    EXPECT_EQ(other->settings.charts.size(), before);
    // The dialog goes once it is done, so that the sonar takes its surface along.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openSnapshotDialog(*sonar), nullptr);
    SnapshotDialog::setSavePathChooser({});
    SnapshotDialog::setFolderOpener({});
}

} // namespace
} // namespace views
