// The Korrant tracker: its classification limits, its image chain on
// synthetic frames, track ageing to Probable and the CSV log.

#include "SyntheticFrames.h"

#include "support/ScopedEnv.h"

#include "tracking/trackers/KorrantTargetTracking.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using tracking::KorrantTargetTracking;
using tracking::TargetTracking;
using K = KorrantTargetTracking;
using Status = TargetTracking::TargetTrackingStatus;

// Classifies one target under default parameters, so the limits in the table below are the
// defaults and change with them.
int flagsOf(double range, double width, double height)
{
    TargetTracking::Target t;
    t.range = range;
    t.width = width;
    t.height = height;
    K::classify(t, K::Parameters());
    return t.flags;
}

TEST(Korrant, ClassificationLimitsOnBothSides)
{
    // Flags combine: a target in range also gets a size flag, and TooClose is added to these
    // without replacing them. The range must lie strictly between 0 and 120, so a range of 0 gets
    // no flags at all, not even TooClose. Below 5 is too close, 5 itself is not. Small needs both
    // sides small, Large needs just one side above 2, and Possible is what remains.
    struct Case {
        double range, width, height;
        int flags;
    } cases[] = {
        {120.0, 1.0, 1.0, 0},                              // the gate is strict
        {119.9, 1.0, 1.0, K::InRange | K::Possible},
        {0.0, 1.0, 1.0, 0},
        {4.9999, 1.0, 1.0, K::InRange | K::TooClose | K::Possible},
        {5.0, 1.0, 1.0, K::InRange | K::Possible},
        {50.0, 0.45, 0.60, K::InRange | K::Possible},   // both sides must be small
        {50.0, 0.45, 0.45, K::InRange | K::Small},
        {50.0, 2.001, 1.0, K::InRange | K::Large},
        {50.0, 2.0, 1.0, K::InRange | K::Possible},
        {50.0, 1.0, 2.001, K::InRange | K::Large},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flagsOf(c.range, c.width, c.height), c.flags) << c.range << " " << c.width << " " << c.height;
}

TEST(Korrant, CompensationRisesFromTheNearestLine)
{
    // The three points fit 1.08 - 0.08^(line / lines): 1.08 - 1 = 0.08 at the first line, about
    // 0.797 halfway, and close to 1 at the last.
    EXPECT_FLOAT_EQ(K::compensation(0, 1000), 0.08f);
    EXPECT_NEAR(K::compensation(500, 1000), 1.08 - std::sqrt(0.08), 1e-5);
    EXPECT_NEAR(K::compensation(999, 1000), 1.0, 0.01);
}

TEST(Korrant, FlatAndEmptyFramesGiveNoDetections)
{
    // The sink is empty because detectInImage is called directly and its results are read from the
    // status passed in.
    K tracker([](const Status&) {}, true);
    // Both calls share this status, so a detection from either frame would fail the check at the
    // end.
    Status status;
    CTgtImg flat = trackingtest::darkFrame(200, 128, 100.0);
    tracker.detectInImage(flat, status);
    CTgtImg empty;
    tracker.detectInImage(empty, status);
    EXPECT_TRUE(status.targets.empty());
}

TEST(Korrant, ABlobIsFoundFollowedAndAgesToProbableWithALogRow)
{
    testsupport::TempDir folder;
    std::vector<Status> statuses;
    // Synchronous, so after each post the last element of statuses belongs to the frame just
    // posted. The sink refers to the vector, which is declared first in order to outlive the
    // tracker.
    K tracker([&](const Status& s) { statuses.push_back(s); }, true);
    K::Parameters p;
    p.writeToCsv = true;
    p.csvFolder = folder.path();
    p.maxTargetWidth = 5000;   // a few beams are wide at this range
    tracker.setParameters(p);
    tracker.setTrackingMode(4);

    // A 6 x 6 blob moving one range line a frame, 20 frames a second: 2.5 m/s.
    int probableAt = 0;
    // Sixty frames leave a few to spare over the 51 updates needed, and the loop ends at the first
    // Probable so that the log is read right after it.
    for (int i = 0; i < 60 && !probableAt; ++i) {
        CTgtImg frame = trackingtest::darkFrame(400, 128, 50.0, 120.0, 1.5e9 + i * 0.05);
        trackingtest::addBlob(frame, 150 + i, 60, 6, 6);
        tracker.post(frame, static_cast<tracking::FrameId>(i + 1));
        for (const auto& t : statuses.back().targets)
            if (t.flags & K::Probable)
                probableAt = i + 1;
    }
    ASSERT_NE(probableAt, 0) << "no probable target";
    const std::string name = tracker.logFileName();
    ASSERT_FALSE(name.empty());
    // The tracker is still alive and has not been told to stop logging, so the row must already
    // have reached the file by now.
    std::ifstream in(name);
    std::string header;
    std::string row;
    std::getline(in, header);
    // The row's time comes from the frames and not from the clock: 1.5e9 seconds is
    // 2017-07-14T02:40:00 UTC, and the 51st frame comes 2.5 seconds later.
    std::getline(in, row);
    EXPECT_EQ(header, "TARGET ID,NBR TRACKED FRAMES,DATE and TIME,WIDTH,HEIGHT,RANGE,BEARING,VELOCITY X,VELOCITY Y");
    // Probable on the 51st update of the object.
    EXPECT_NE(row.find(",51,2017-07-14T02:4"), std::string::npos) << row;
}

TEST(Korrant, LogsNeverOverwriteEachOtherAndATweakKeepsTheFile)
{
    testsupport::TempDir folder;
    K tracker([](const Status&) {}, true);
    K::Parameters p;
    p.writeToCsv = true;
    p.csvFolder = folder.path();
    tracker.setParameters(p);
    // The log gets its name as soon as the parameters ask for one, before any frame is posted.
    const std::string first = tracker.logFileName();
    ASSERT_FALSE(first.empty());
    { std::ofstream(first, std::ios::app) << "kept\n"; }
    // A changed parameter that has nothing to do with logging must not start a new file.
    p.alertDistance = 6000;
    tracker.setParameters(p);
    EXPECT_EQ(tracker.logFileName(), first);

    // A second tracker on the same folder while the first still has its log: the name has to
    // differ even when both are made within the same moment.
    K other([](const Status&) {}, true);
    other.setParameters(p);
    // Setting identical parameters again must be harmless too.
    other.setParameters(p);
    const std::string second = other.logFileName();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    std::ifstream in(first);
    // The line appended from outside must have survived both the changed parameter and the second
    // tracker.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("kept"), std::string::npos);

    p.writeToCsv = false;
    // Turning logging off also clears the name, so an empty name means that no log is being
    // written.
    tracker.setParameters(p);
    EXPECT_EQ(tracker.logFileName(), "");
}

TEST(Korrant, ParametersSurviveSaveAndLoad)
{
    K::Parameters p;
    p.minRange = 1000;
    p.maxRange = 90000;
    // A negative flow, to see that the sign survives the tree.
    p.tidalFlowX = -120;
    p.tidalFlowY = 340;
    p.minFramesForValidTarget = 9;
    p.writeToCsv = true;
    p.csvFolder = "/data/logs";
    // The cast selects the base record's sensitivity, which save and load must carry along with
    // Korrant's own fields.
    static_cast<tracking::BasicTargetTracking::Parameters&>(p).sensitivity = 30;
    boost::property_tree::ptree tree;
    p.save(tree);
    // A fresh record, so the changed values can only have come from the tree.
    K::Parameters q;
    q.load(tree);
    EXPECT_EQ(q.minRange, 1000);
    EXPECT_EQ(q.maxRange, 90000);
    EXPECT_EQ(q.tidalFlowX, -120);
    EXPECT_EQ(q.tidalFlowY, 340);
    EXPECT_EQ(q.minFramesForValidTarget, 9u);
    EXPECT_TRUE(q.writeToCsv);
    EXPECT_EQ(q.csvFolder, "/data/logs");
    EXPECT_EQ(static_cast<const tracking::BasicTargetTracking::Parameters&>(q).sensitivity, 30u);
    K::Parameters untouched;
    // Keys missing from the tree must leave the defaults in place, neither zeroing them nor
    // throwing.
    untouched.load(boost::property_tree::ptree());
    EXPECT_EQ(untouched.maxRange, 120000);
}

} // namespace
