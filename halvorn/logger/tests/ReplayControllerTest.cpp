// The replay half of the logger controller on its own: the record dispatch
// table row by row, the sharing of recorded device setups between files, the
// record times (seconds since 1970, as the back end stamps them) and the play commands it hands to the nodes.

#include "logger/LoggerController.h"
#include "logger/replay/ReplayConfigurations.h"
#include "logger/replay/ReplayDispatch.h"
#include "logger/replay/ReplayTime.h"

#include "mainwindow/startup/MetaTypes.h"
#include "mainwindow/startup/ProgramMetaTypes.h"
#include "application/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace gui::replay;
using boost::property_tree::ptree;

namespace {

// One row of the altitude table: the record's node and device id, and the target as {device id,
// type id}. The text in `what` is printed when the row fails.
struct DispatchRow {
    const char* what;
    std::uint32_t node;
    std::uint32_t device;
    Target expected;
};

// Device id 45 is looked at before the node: node 231 with device 45 gives {45, 43}, while the
// same node with device 3 gives {200, 40}. Nodes 109, 110, 129 and 130 pin both ends of the
// inclusive range 110 to 129.
TEST(ReplayDispatch, AltitudeRecordsGoByDeviceIdThenNode)
{
    const DispatchRow rows[] = {
        {"the altimeter with AHRS keeps its id", 231, 45, {45, 43}},
        {"aux-altimeter node", 231, 3, {200, 40}},
        {"first sonar aux node", 110, 3, {200, 40}},
        {"last sonar aux node", 129, 3, {200, 40}},
        {"below the sonar aux nodes", 109, 3, {3, 28}},
        {"above the sonar aux nodes", 130, 3, {3, 28}},
        {"any other node", 226, 7, {7, 28}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(altitudeTarget(row.node, row.device), row.expected) << row.what;
}

TEST(ReplayDispatch, CompassRecordsFollowTheTableInOrder)
{
    // With an empty snapshot no listed device can match, so the rows test the fixed table alone.
    const DeviceSnapshot none;
    struct Row {
        const char* what;
        std::uint32_t node;
        std::uint32_t device;
        bool hub;
        // A list, because one compass record can go to several devices; empty means that no
        // generic device gets it.
        std::vector<Target> generic;
    };
    // For compass records node 100 already counts as a sonar aux node, whereas altitude records
    // from node 109 still go by their own id, so the two ranges must not be merged. The upper end
    // is the same: 130 is outside in both.
    const Row rows[] = {
        {"device 90 goes to the navigation hub only, whatever its node", 232, 90, true, {}},
        {"device 45", 100, 45, false, {{45, 43}}},
        {"aux compass node, nothing listed", 232, 3, false, {{200, 39}}},
        {"sonar aux node, nothing listed", 100, 3, false, {{200, 39}}},
        {".ecd recorder, device above 10", 243, 11, false, {{11, 39}}},
        {".ecd recorder, device 10", 243, 10, false, {{10, 33}}},
        {"other node", 246, 4, false, {{4, 33}}},
        {"node just above the sonar aux nodes", 130, 4, false, {{4, 33}}},
    };
    for (const auto& row : rows) {
        const CompassRoute route = compassRoute(row.node, row.device, none, false);
        EXPECT_EQ(route.navigationHub, row.hub) << row.what;
        EXPECT_EQ(route.generic, row.generic) << row.what;
    }
}

// The lookup is tried in steps: an aux compass with the record's own id, then one whose parent has
// that id, then the fallback for the node. Record 5 from node 100 has no aux compass with id 5,
// but 201 has parent 5, so it goes to {201, 39}.
TEST(ReplayDispatch, AuxCompassRecordsFindTheirListedAuxDevice)
{
    const int sonarType = 14;   // an imaging-sonar head
    // The last two values of an entry are the parent's id and type; the first two are the device's
    // own type and id, the reverse of the order in Target.
    const DeviceSnapshot devices = {
        {sonarType, 5, false, 0, 0},
        {39, 201, true, 5, sonarType},   // aux compass of sonar 5
        {39, 202, true, 6, 7},           // aux compass of a non-imaging sonar
    };
    // A listed aux compass with the record's own id.
    EXPECT_EQ(compassRoute(100, 201, devices, false).generic, (std::vector<Target> {{201, 39}}));
    // Sonar 5's record goes to its aux compass.
    EXPECT_EQ(compassRoute(100, 5, devices, false).generic, (std::vector<Target> {{201, 39}}));
    // Node 232 also takes an aux compass whose parent is not an imaging sonar.
    EXPECT_EQ(compassRoute(232, 9, devices, false).generic, (std::vector<Target> {{202, 39}}));
    // From a sonar aux node nothing matches device 9.
    EXPECT_EQ(compassRoute(101, 9, devices, false).generic, (std::vector<Target> {{200, 39}}));
    // The minified modes also hand records of the sonar aux nodes to the sonar.
    EXPECT_EQ(compassRoute(100, 5, devices, true).generic, (std::vector<Target> {{201, 39}, {5, 38}}));
    // The extra sonar target belongs to the sonar aux nodes only: node 232 gives one target even
    // with the minified flag set.
    EXPECT_EQ(compassRoute(232, 5, devices, true).generic, (std::vector<Target> {{201, 39}}));
}

// Text lines have no default target, unlike altitude and compass records: a node that is not in
// the table gives an empty result, and the caller must check for it.
TEST(ReplayDispatch, TextLinesGoByNodeAndOthersAreDropped)
{
    EXPECT_EQ(asciiTarget(226, 4), (Target {4, 28}));
    EXPECT_EQ(asciiTarget(231, 4), (Target {200, 40}));
    EXPECT_EQ(asciiTarget(115, 4), (Target {200, 40}));
    EXPECT_EQ(asciiTarget(246, 4), (Target {4, 33}));
    EXPECT_EQ(asciiTarget(232, 4), (Target {200, 39}));
    // 109 and 130 lie just outside the accepted range, and node 100, which compass records accept,
    // is refused here.
    for (std::uint32_t node : {0u, 100u, 109u, 130u, 242u, 243u})
        EXPECT_FALSE(asciiTarget(node, 4)) << node;
}

// Builds a recorded device setup from (type, id, raster) entries, in the tree layout that
// ReplayConfigurations compares.
ptree setup(std::vector<std::tuple<int, int, std::string>> devices)
{
    ptree tree;
    // put_child returns a reference to the node inside the tree, so devices added to `list` below
    // end up in the returned tree.
    ptree& list = tree.put_child("devices", ptree());
    for (const auto& [type, id, raster] : devices) {
        ptree device;
        device.put("type", type);
        device.put("id", id);
        // An empty raster leaves the key out altogether instead of storing an empty value;
        // chartAny depends on this.
        if (!raster.empty())
            device.put("chart_settings.raster", raster);
        // add_child appends another entry under the same key. put_child would replace the previous
        // device, and each setup would hold only its last one.
        list.add_child("device", device);
    }
    return tree;
}

// Gives the configuration index of each file, in file order, with -1 for a file that has none.
std::vector<int> mapping(const std::vector<ptree>& trees)
{
    std::vector<std::shared_ptr<ptree>> list;
    // Each tree is copied into a pointer of its own, so equal setups can only be matched by
    // content, not by address.
    for (const auto& t : trees)
        list.push_back(std::make_shared<ptree>(t));
    ReplayConfigurations configurations;
    configurations.add(list);
    std::vector<int> indexes;
    for (unsigned i = 0; i < trees.size(); ++i)
        indexes.push_back(configurations.configurationOf(i).value_or(-1));
    return indexes;
}

// Each file is compared with the configurations stored so far and takes the first that covers it;
// otherwise its setup is stored under the next index.
TEST(ReplayConfigurationsTest, FilesWithTheSameDevicesShareOneConfiguration)
{
    const ptree sonar = setup({{14, 1, ""}});
    const ptree sonarAndGps = setup({{14, 1, ""}, {34, 2, ""}});
    const ptree otherSonar = setup({{14, 3, ""}});
    const ptree chartA = setup({{48, 1, "a.tif"}});
    const ptree chartB = setup({{48, 1, "b.tif"}});
    const ptree chartAny = setup({{48, 1, ""}});
    ptree noDevices;
    noDevices.put("name", "x");

    EXPECT_EQ(mapping({sonar, sonar, sonar}), (std::vector<int> {0, 0, 0}));
    // A stored setup with more devices still takes a candidate with fewer, not the other way.
    EXPECT_EQ(mapping({sonarAndGps, sonar}), (std::vector<int> {0, 0}));
    // The sonar alone is stored as 0. The second setup has a type-34 device that is not in it, so
    // it becomes configuration 1.
    EXPECT_EQ(mapping({sonar, sonarAndGps}), (std::vector<int> {0, 1}));
    // The third file goes back to 0, so the search covers all stored setups and not just the
    // latest.
    EXPECT_EQ(mapping({sonar, otherSonar, sonar}), (std::vector<int> {0, 1, 0}));
    EXPECT_EQ(mapping({otherSonar, noDevices}), (std::vector<int> {0, 0}));
    // Different rasters keep chartA and chartB apart although type and id agree. chartAny names no
    // raster, so nothing contradicts chartA and it takes index 0.
    EXPECT_EQ(mapping({chartA, chartB, chartAny}), (std::vector<int> {0, 1, 0}));
    EXPECT_FALSE(ReplayConfigurations().configurationOf(0));
}

TEST(ReplayTimeTest, StampsCountFrom1970InUtcAndZeroIsNow)
{
    const QDateTime fixedNow(QDate(2030, 5, 6), QTime(7, 8, 9), Qt::LocalTime);
    // The clock is passed in, so the fallback for stamps of zero or less can be compared with an
    // exact time.
    const auto now = [&] { return fixedNow; };
    EXPECT_EQ(replayDateTime(1.0, now), QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1), Qt::UTC));
    // 86400 s is one full day, and the remaining 0.5 s must survive as 500 ms.
    EXPECT_EQ(replayDateTime(86400.5, now), QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
    // A recording made on 27 December 2026 at 22:18:58 UTC shows that time.
    const QDateTime made(QDate(2026, 12, 27), QTime(22, 18, 58), Qt::UTC);
    EXPECT_EQ(replayDateTime(double(made.toSecsSinceEpoch()), now), made);
    EXPECT_EQ(replayDateTime(0.0, now), fixedNow);
    EXPECT_EQ(replayDateTime(-5.0, now), fixedNow);
    // QDateTime compares instants whatever their time zone, so the comparisons above would also
    // pass for a local time; the UTC spec needs its own check.
    EXPECT_EQ(replayDateTime(1.0, now).timeSpec(), Qt::UTC);
}

class ReplayController : public ::testing::Test {
protected:
    ReplayController()
    {
        // Done before any spy is made, because QSignalSpy keeps signal arguments as QVariants and
        // needs their types to be known.
        app::registerMetaTypes();
        controller = std::make_unique<LoggerController>(nullptr, [this] { return settings; });
        // The lambda reads the member at each call, so a test can change keepDevices while the
        // controller is in use.
        controller->setKeepDevicesSource([this] { return keepDevices; });
    }
    // Declared before the controller, so it is ready when the constructor body runs and is
    // destroyed after the controller that asks for it.
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::unique_ptr<LoggerController> controller;
    bool keepDevices = false;
};

// The first file with a known extension decides the format: .ecd before .dat gives 1, .dat before
// .ecd gives 0, and n.txt is skipped in favour of d.cfg. With n.txt alone no format is sent.
TEST_F(ReplayController, OpeningAReplayPausesSwitchesModeChoosesTheFormatAndSendsTheList)
{
    struct Row {
        std::vector<std::string> files;
        int format;   // -1: none
    };
    const Row rows[] = {
        {{"a/x.ecd", "a/data_1.dat"}, 1},
        {{"a/data_1.dat", "a/x.ecd"}, 0},
        {{"a/n.txt", "a/d.cfg"}, 0},
        {{"a/n.txt"}, -1},
    };
    for (const auto& row : rows) {
        // New spies for each row start counting at zero, while the controller is kept: from the
        // second row on, a list is opened over a replay that is already active.
        QSignalSpy order(controller.get(), &LoggerController::replayPaused);
        QSignalSpy mode(controller.get(), &LoggerController::replayMode);
        QSignalSpy format(controller.get(), &LoggerController::setDataLoggingFormat);
        QSignalSpy list(controller.get(), &LoggerController::replayFilenames);
        controller->onReplayFiles(row.files);
        ASSERT_EQ(order.size(), 1);
        EXPECT_TRUE(order.at(0).at(0).toBool());
        ASSERT_EQ(mode.size(), 1);
        EXPECT_TRUE(mode.at(0).at(0).toBool());
        if (row.format < 0) {
            EXPECT_TRUE(format.isEmpty());
        } else {
            ASSERT_EQ(format.size(), 1);
            EXPECT_EQ(format.at(0).at(0).value<app::LoggerDataSettings::EDataFormat>(), row.format);
            EXPECT_TRUE(format.at(0).at(1).toBool());
        }
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.at(0).at(0).value<std::vector<std::string>>(), row.files);
    }
    // An empty list changes nothing: no mode signal is sent and the replay opened by the last row
    // stays active.
    QSignalSpy mode(controller.get(), &LoggerController::replayMode);
    controller->onReplayFiles({});
    EXPECT_TRUE(mode.isEmpty());
    EXPECT_TRUE(controller->replayActive());
}

TEST_F(ReplayController, PlayAtTheLastRecordRestartsAndRepeatedFramesAreShownOnce)
{
    controller->onReplayFiles({"d.dat"});
    QSignalSpy seek(controller.get(), &LoggerController::replayFrame);
    QSignalSpy paused(controller.get(), &LoggerController::replayPaused);
    // No records yet: play restarts at frame 0.
    controller->onPlay(true);
    ASSERT_EQ(seek.size(), 1);
    // takeFirst also empties the spy, so the size checks further down count only later signals.
    EXPECT_EQ(seek.takeFirst().at(0).toInt(), 0);
    EXPECT_FALSE(paused.takeFirst().at(0).toBool());

    controller->onReplayStatus(10, 100, 1);
    QSignalSpy shown(controller.get(), &LoggerController::sendImage);
    QSignalSpy current(controller.get(), &LoggerController::replayCurrentFrameIndex);
    QSignalSpy times(controller.get(), &LoggerController::replayDateTime);
    CTgtImg image;
    controller->onReplayFrame(242, 0, image, 1.0);
    controller->onReplayFrame(242, 0, image, 1.0);   // frame 0 again: shown again
    controller->onReplayFrame(242, 9, image, 2.0);
    controller->onReplayFrame(242, 9, image, 2.0);   // the same non-zero frame: nothing
    // Four calls, three images: frame 0 twice and frame 9 once. The frame index and time signals
    // follow the same count.
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(current.size(), 3);
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times.at(2).at(0).toDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0, 2), Qt::UTC));

    controller->onPlay(true);   // frame 9 of 10 is the last
    ASSERT_EQ(seek.size(), 1);
    // The position is back at 0 as soon as play is pressed, before any frame has come in from the
    // nodes.
    EXPECT_EQ(controller->currentFrame(), 0);
    controller->onReplayFrameIndex(4);
    // Drops the seek of the restart above, so that the next check sees only what playing from
    // frame 4 sends.
    seek.clear();
    controller->onPlay(true);
    EXPECT_TRUE(seek.isEmpty());

    controller->onStop();
    EXPECT_EQ(seek.size(), 1);
    EXPECT_TRUE(paused.last().at(0).toBool());
}

TEST_F(ReplayController, SpeedZeroIsIgnoredAndCloseStopsTheNodes)
{
    QSignalSpy speed(controller.get(), &LoggerController::replaySpeed);
    controller->onSetSpeed(0.0);
    EXPECT_TRUE(speed.isEmpty());
    controller->onSetSpeed(4.0);
    ASSERT_EQ(speed.size(), 1);
    EXPECT_EQ(controller->replaySpeedFactor(), 4.0);
    QSignalSpy file(controller.get(), &LoggerController::replayFileIndex);
    controller->onPlayFile(2);
    EXPECT_EQ(speed.last().at(0).toDouble(), 4.0);
    EXPECT_EQ(file.last().at(0).toInt(), 2);

    controller->onReplayFiles({"a.dat"});
    QSignalSpy stop(controller.get(), &LoggerController::replayStop);
    // Made after the replay was opened, so the mode signal of the opening is not counted and the
    // single entry is the one from closing.
    QSignalSpy mode(controller.get(), &LoggerController::replayMode);
    controller->onCloseReplay();
    ASSERT_EQ(stop.size(), 1);
    EXPECT_TRUE(stop.at(0).at(0).toBool());
    ASSERT_EQ(mode.size(), 1);
    EXPECT_FALSE(mode.at(0).at(0).toBool());
    EXPECT_FALSE(controller->replayActive());
}

TEST_F(ReplayController, DevicesAreResetAndConfiguredOnlyWhenTheRecordedSetupChanges)
{
    controller->onReplayFiles({"a/data_1.dat", "a/data_2.dat", "a/data_3.dat", "a/data_4.dat"});
    const ptree sonar = setup({{14, 1, ""}});
    const ptree other = setup({{14, 2, ""}});
    // The four files map to configurations 0, 0, 0 and 1.
    controller->onReplayConfigurationList({std::make_shared<ptree>(sonar), std::make_shared<ptree>(sonar),
                                           std::make_shared<ptree>(sonar), std::make_shared<ptree>(other)});
    QSignalSpy reset(controller.get(), &LoggerController::replayResetDevices);
    QSignalSpy applied(controller.get(), &LoggerController::replayConfiguration);
    QSignalSpy shown(controller.get(), &LoggerController::setReplayFileIndexInformation);
    for (uint file : {0u, 1u, 2u})
        controller->onReplayFileIndex(file);
    // Files 1 and 2 share file 0's configuration, so only the first call resets and configures,
    // yet the file information is sent for all three.
    EXPECT_EQ(reset.size(), 1);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0).at(0).value<ptree>().get<int>("devices.device.id"), 1);
    EXPECT_EQ(shown.size(), 3);

    keepDevices = true;
    controller->onReplayFileIndex(3);
    // With keepDevices set, a changed setup is still applied but the reset before it is left out:
    // resets stay at 1 while configurations go to 2.
    EXPECT_EQ(reset.size(), 1);
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied.at(1).at(0).value<ptree>().get<int>("devices.device.id"), 2);

    // A file without a configuration only resets the devices.
    keepDevices = false;
    controller->onReplayFileIndex(7);
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(applied.size(), 2);
    EXPECT_EQ(shown.last().at(0).toInt(), 7);
}

TEST_F(ReplayController, RecordsAreDispatchedWithTheirTargetIdsAndTypes)
{
    // Holds (device id, type id, record pointer). The pointers refer to the caller's records, so
    // the checks use only the ids and types.
    std::vector<std::tuple<uint, int, const void*>> generic;
    QObject::connect(controller.get(), &LoggerController::sendGenericData,
                     [&](uint id, int type, const void* data) { generic.emplace_back(id, type, data); });
    QSignalSpy hubCompass(controller.get(), &LoggerController::sendZephalNavCompassData);
    QSignalSpy hubGps(controller.get(), &LoggerController::sendZephalNavGpsData);
    QSignalSpy text(controller.get(), &LoggerController::sendASCIIString);
    controller->setMinifiedModeSource([] { return false; });

    VQF::GpsDataRecord gps;
    controller->onReplayGpsData(245, 6, gps);
    // A GPS record from another device goes both ways: to the hub and, under its own id 6, to the
    // type-34 device.
    EXPECT_EQ(hubGps.size(), 1);
    ASSERT_EQ(generic.size(), 1u);
    EXPECT_EQ(std::get<0>(generic[0]), 6u);
    EXPECT_EQ(std::get<1>(generic[0]), 34);
    // The hub's own GPS input goes to the hub alone, as its compass does.
    controller->onReplayGpsData(90, 90, gps);
    EXPECT_EQ(hubGps.size(), 2);
    ASSERT_EQ(generic.size(), 1u);

    VQF::CompassDataRecord compass;
    compass.heading = 123.5;
    controller->onReplayCompassData(232, 90, compass);
    EXPECT_EQ(hubCompass.size(), 1);
    // Still one generic entry: device 90's compass record went to the hub signal only.
    EXPECT_EQ(generic.size(), 1u);
    controller->onReplayCompassData(246, 4, compass);
    ASSERT_EQ(generic.size(), 2u);
    EXPECT_EQ(std::get<1>(generic[1]), 33);

    VQF::DepthDataRecord depth;
    controller->onReplayDepthData(227, 8, depth);
    EXPECT_EQ(std::get<1>(generic.back()), 58);
    EXPECT_EQ(std::get<0>(generic.back()), 8u);

    // Node 242 has no entry in the text table, so the controller must send nothing, not even to
    // device 3.
    controller->onReplayASCIIString(242, 3, "dropped");
    EXPECT_TRUE(text.isEmpty());
    controller->onReplayASCIIString(226, 3, "$ALT");
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text.at(0).at(1).toInt(), 28);
}

} // namespace
