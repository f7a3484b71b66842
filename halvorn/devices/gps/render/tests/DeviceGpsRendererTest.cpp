// The GPS chart renderer over its model, without drawing: which fixes it
// takes, its heading sources, pausing, the scene centre and the chart origin
// it moves, the trail menu, and the .trl export read back by a Python reader
// written from the file's line layout.
#include "devices/gps/render/DeviceGpsRenderer.h"
#include "devices/gps/render/ReplayedHeadings.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/gps/model/DeviceGps.h"
#include "devicesettings/GpsMarker.h"
#include "devices/positioning/render/TrailFile.h"

#include "application/project/ProjectSettings.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"

#include "support/ChildProgram.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Rec = VQF::GpsDataRecord;
constexpr int kGpsType = 34;
constexpr int kChartType = 48;

// By default both position bits are set and the heading is 0, which the renderer does not take as
// a heading, so a test that leaves the heading out cannot turn the outline.
Rec fix(double lat, double lon, std::int64_t time, std::uint8_t flags = Rec::PositionValid, double heading = 0.0)
{
    Rec r;
    r.latitudeDeg = lat;
    r.longitudeDeg = lon;
    r.heightM = 1.25;
    r.fixTime = time;
    r.flags = flags;
    r.headingDeg = heading;
    return r;
}

// Joins a renderer to one GPS model and its scene centre supplier. Tests mostly feed the model and
// read the result off the renderer, so the signals between the two are exercised as well.
class GpsRenderer : public ::testing::Test {
protected:
    devset::GPSMarker& marker() { return *gps->settings().marker; }

    app::ProjectSettings project;
    // Declared before the supplier and the renderer because both are built from it, and members
    // are initialised in the order they are declared.
    std::shared_ptr<gui::DeviceGps> gps = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    std::shared_ptr<gpsrender::GpsSceneCentreSupplier> supplier = std::make_shared<gpsrender::GpsSceneCentreSupplier>(gps);
    gpsrender::DeviceGpsRenderer renderer{gps, nullptr, supplier};
};

TEST_F(GpsRenderer, OnlyFixesWithBothPositionBitsAreTakenAndAZeroHeadingKeepsTheLast)
{
    // The numbers are good but the longitude bit is missing, so the fix must leave neither a trail
    // point nor a position.
    Rec half = fix(10.0, 20.0, 1, Rec::LatitudeValid, 30.0);
    gps->processGenericData(&half);
    EXPECT_TRUE(renderer.trail().points().empty());
    EXPECT_FALSE(renderer.currentPosition().isSet());
    Rec r = fix(10.0, 20.0, 1, Rec::PositionValid, 30.0);
    gps->processGenericData(&r);
    EXPECT_EQ(renderer.trail().points().size(), 1u);
    EXPECT_EQ(renderer.currentHeading(), 30.0);
    // The position moves on while the heading field is 0, so the outline has to stay at 30 rather
    // than swing north.
    r = fix(10.1, 20.0, 2, Rec::PositionValid, 0.0);
    gps->processGenericData(&r);
    EXPECT_EQ(renderer.currentHeading(), 30.0);

    // Turned by the positioning system: GPS headings are ignored, valid compass headings taken.
    marker().setRotateOverlayFromUsbl(true);
    r = fix(10.2, 20.0, 3, Rec::PositionValid, 90.0);
    gps->processGenericData(&r);
    EXPECT_EQ(renderer.currentHeading(), 30.0);
    VQF::CompassDataRecord c;
    c.heading = 120.0;
    c.statusFlags = 0;
    renderer.onProcessCompassRec(c);
    EXPECT_EQ(renderer.currentHeading(), 30.0) << "without its valid bit";
    c.statusFlags = 1;
    renderer.onProcessCompassRec(c);
    EXPECT_EQ(renderer.currentHeading(), 120.0);
}

// The relay is a single object for the whole process, so one onHeading call reaches both
// renderers. The marker setting of each GPS then decides whether its outline turns.
TEST_F(GpsRenderer, ReplayedPositioningHeadingsTurnTheOutlineOfEveryGpsThatFollowsThePositioningSystem)
{
    auto other = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    // Built without a scene centre supplier, which taking headings does not need.
    gpsrender::DeviceGpsRenderer second{other, nullptr, nullptr};
    marker().setRotateOverlayFromUsbl(true);
    VQF::CompassDataRecord c;
    c.heading = 200.0;
    c.statusFlags = 1;
    // What the program's recorder hands over in a replay.
    gpsrender::ReplayedHeadings::instance().onHeading(c);
    EXPECT_EQ(renderer.currentHeading(), 200.0);
    EXPECT_EQ(second.currentHeading(), 0.0) << "its GPS takes its own headings";
    // From here on both GPSs follow the positioning system, so the 15.5 below has to reach both,
    // where the 200 before it turned just one.
    other->settings().marker->setRotateOverlayFromUsbl(true);
    c.heading = 0.0;
    gpsrender::ReplayedHeadings::instance().onHeading(c);
    EXPECT_EQ(renderer.currentHeading(), 200.0) << "a heading of 0 never turns it";
    c.heading = 15.5;
    gpsrender::ReplayedHeadings::instance().onHeading(c);
    EXPECT_EQ(renderer.currentHeading(), 15.5);
    EXPECT_EQ(second.currentHeading(), 15.5);
}

TEST_F(GpsRenderer, PausedTheTrailAndTheCentreStayWhileThePositionFollows)
{
    Rec r = fix(10.0, 20.0, 1);
    gps->processGenericData(&r);
    app::CLatLong centre;
    supplier->getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 10.0);
    // Pausing holds back the trail point and the centre but not the current position: after the
    // next fix the position reads 10.5 and the centre still 10.0.
    renderer.onPauseUnitTrails(true);
    r = fix(10.5, 20.0, 2);
    gps->processGenericData(&r);
    EXPECT_EQ(renderer.trail().points().size(), 1u);
    EXPECT_EQ(renderer.currentPosition().latitude(), 10.5);
    supplier->getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 10.0);
    renderer.onPauseUnitTrails(false);
    renderer.onClearUnitTrails();
    EXPECT_TRUE(renderer.trail().points().empty());

    // Another GPS's supplier is left alone.
    auto other = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    // This supplier is made for the other GPS, so a fix of the fixture's GPS must not fill it,
    // even after it has been set as the renderer's source.
    auto otherSupplier = std::make_shared<gpsrender::GpsSceneCentreSupplier>(other);
    renderer.setSceneCentreSource(otherSupplier);
    gps->processGenericData(&r);
    // The variable still holds 10.0 from above, so finding it unset shows that getSceneCentre
    // overwrites its argument even when the supplier has no fix yet.
    otherSupplier->getSceneCentre(centre);
    EXPECT_FALSE(centre.isSet());
}

TEST_F(GpsRenderer, TheChartOriginFollowsAFixThatMovesFarEnough)
{
    auto chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(kChartType));
    chart->onUpdateOriginFromGPS(true);
    // Gives the chart an origin before the first fix, so that there is a point to measure the move
    // from.
    chart->emitDisplayOriginUpdated(app::CLatLong(10.0, 20.0, 0.0));
    renderer.setChartDisplay(chart);
    // This fix and the next lie on either side of the distance that moves the origin: 0.0017
    // degrees of latitude is roughly 190 m, 0.0018 roughly 200 m. The origin stays for the first
    // and jumps to the second.
    Rec r = fix(10.0017, 20.0, 1);
    gps->processGenericData(&r);
    EXPECT_EQ(chart->displayOrigin().latitude(), 10.0);
    r = fix(10.0018, 20.0, 2);
    gps->processGenericData(&r);
    EXPECT_EQ(chart->displayOrigin().latitude(), 10.0018);
    // With following switched off, even a move of almost a whole degree leaves the origin where it
    // was.
    chart->onUpdateOriginFromGPS(false);
    r = fix(11.0, 20.0, 3);
    gps->processGenericData(&r);
    EXPECT_EQ(chart->displayOrigin().latitude(), 10.0018);
}

TEST_F(GpsRenderer, TheVesselOutlineFollowsTheMarkersDimensions)
{
    ASSERT_EQ(renderer.outline().size(), 5u);
    marker().setVesselBeam(0);
    // The model passes the changed dimensions on to the renderer, which then has to drop the five
    // corners it held.
    gps->onSetVesselDims();
    EXPECT_TRUE(renderer.outline().empty());
}

TEST_F(GpsRenderer, TheTrlExportIsReadBackByAnIndependentReaderAndAnUpperCaseSuffixWritesNothing)
{
    // Latitude rises by 0.001 with each fix, so the first column alone tells the order of the
    // lines: 57.102 comes first when the newest is on top.
    for (int i = 0; i < 3; ++i) {
        Rec r = fix(57.1 + i * 0.001, -2.05, 100 + i);
        gps->processGenericData(&r);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("track.trl");
    // The project's coordinate type picks the columns when the text is made, not when the fixes
    // come in, so the same trail can be written as degrees here and as grid positions below.
    project.coordinates.onSetCoordType(app::coordLatLong);
    ASSERT_TRUE(opengl::writeTrailFile(path, renderer.exportText()));
    // Opens the file with newline='' so that Python leaves line ends alone and a carriage return
    // would be noticed. Each line must match the given pattern as a whole. It prints the row
    // count, the first column of every row, and the second and third columns of the first row.
    const std::string reader = R"(import re, sys
pattern = re.compile(sys.argv[2])
rows = []
with open(sys.argv[1], newline='') as f:
    data = f.read()
assert data.endswith('\n') and '\r' not in data
for line in data.split('\n')[:-1]:
    assert pattern.fullmatch(line), line
    rows.append([float(v) for v in line.split(',')])
print(len(rows), ' '.join('%.6f' % row[0] for row in rows), rows[0][1], rows[0][2])
)";
    testsupport::ChildProgram latLong("/usr/bin/python3", {"-c", reader, path.toStdString(),
                                                  R"(-?\d+\.\d{6},-?\d+\.\d{6},-?\d+\.\d{3})"});
    ASSERT_EQ(latLong.finish(std::chrono::seconds(60)), 0) << latLong.err();
    EXPECT_EQ(latLong.out(), "3 57.102000 57.101000 57.100000 -2.05 1.25\n") << "newest first";

    project.coordinates.onSetCoordType(app::coordUtm);
    // Goes to the same path, so the old content must be replaced: a degree line left behind has
    // six decimals and would fail the three-decimal pattern.
    ASSERT_TRUE(opengl::writeTrailFile(path, renderer.exportText()));
    testsupport::ChildProgram grid("/usr/bin/python3", {"-c", reader, path.toStdString(), R"(-?\d+\.\d{3},-?\d+\.\d{3},-?\d+\.\d{3})"});
    ASSERT_EQ(grid.finish(std::chrono::seconds(60)), 0) << grid.err();
    // Comparing the row count is enough here, since the reader has already held each line to three
    // decimals.
    EXPECT_EQ(grid.out().substr(0, 2), "3 ");

    const QString upper = folder.filePath("track.TRL");
    EXPECT_FALSE(opengl::writeTrailFile(upper, renderer.exportText()));
    EXPECT_FALSE(QFile::exists(upper));
    EXPECT_FALSE(opengl::trailSaveProblem(upper, false).isEmpty()) << "the user is told";
    EXPECT_TRUE(opengl::trailSaveProblem(path, true).isEmpty());
}

// The trail save from the view's entry returns while the disk worker is held
// and the file appears, as the export text, once it goes on; a name that is
// not written is told to the user.
TEST_F(GpsRenderer, TheTrailSaveWritesOnTheDiskWorkerAndTellsWhatWasNotWritten)
{
    for (int i = 0; i < 3; ++i) {
        Rec r = fix(57.1 + i * 0.001, -2.05, 100 + i);
        gps->processGenericData(&r);
    }
    project.coordinates.onSetCoordType(app::coordLatLong);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Captured by reference below, so the loop further down can change the answer without setting
    // a new saver.
    QString chosen = folder.filePath("track.trl");
    QStringList warned;
    // The first callback answers with the path to save to, the second collects the problem
    // reported, so no dialog is needed.
    const opengl::TrailSaveAsks asks {[&](const QString&) { return chosen; },
                                      [&](const QString& problem) { warned << problem; }};
    renderer.setTrailSaver([&](const std::string& text) { opengl::saveTrailPoints(text, asks); });
    {
        // Holds the disk worker until the end of this block. The hold has to end before finish()
        // waits for the queued write.
        apptest::HeldDiskWorker hold;
        renderer.onExportTrails();
        EXPECT_FALSE(QFile::exists(chosen)) << "written on the disk worker only";
    }
    app::diskwork::finish();
    QFile written(chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), renderer.exportText());
    EXPECT_TRUE(warned.isEmpty()) << warned.join('|').toStdString();

    const QString gone = folder.filePath("gone/track.trl");
    const QString upper = folder.filePath("track.TRL");
    // Two different failures: the first path lies in a folder that does not exist, the second has
    // a suffix that is refused. The messages are expected in the order of the saves.
    for (const QString& name : {gone, upper}) {
        chosen = name;
        renderer.onExportTrails();
    }
    app::diskwork::finish();
    EXPECT_EQ(warned, (QStringList{"The trail was not saved: " + gone + " could not be written.",
                                   "The trail was not saved: the file name must end in \".trl\" (in lower case)."}));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_FALSE(QFile::exists(upper));
}

TEST_F(GpsRenderer, TheSaveEntryHandsTheTrailToTheSaver)
{
    std::string saved;
    // Keeps the text in a string, so the export can be compared exactly and nothing goes to disk.
    renderer.setTrailSaver([&](const std::string& text) { saved = text; });
    Rec r = fix(10.5, 20.25, 1);
    // Replaces the 1.25 m that fix() fills in, to show that a zero height is still written with
    // three decimals.
    r.heightM = 0.0;
    gps->processGenericData(&r);
    project.coordinates.onSetCoordType(app::coordLatLong);
    renderer.onExportTrails();
    EXPECT_EQ(saved, "10.500000,20.250000,0.000\n");
    // Hiding the trail is recorded in the marker settings, not just inside the renderer.
    renderer.onShowUnitTrails(false);
    EXPECT_FALSE(marker().showTrail);
}

} // namespace
