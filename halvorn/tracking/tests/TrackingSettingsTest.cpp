// The tracking settings record: defaults as stored, round trips of every
// group, what a partial or damaged tree leaves alone, the options that are
// never stored, the application names, and a stored application outside
// 0-5 refused.

#include "tracking/settings/TargetTrackingSettings.h"

#include <QVariant>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using boost::property_tree::ptree;
using tracking::settings::TargetTrackingSettings;

// Everything a record stores, as text: two records that store the same compare equal.
std::string storedText(const TargetTrackingSettings& s)
{
    // The tree keeps its nodes in the order they were added and the text follows it, so a
    // comparison covers the order of the groups as well as their values. An option that save()
    // does not write cannot make two texts differ, so a test of one has to read the field itself.
    ptree tree;
    s.save(tree);
    std::ostringstream out;
    boost::property_tree::write_info(out, tree);
    return out.str();
}

// Each group gets values of its own, so that one group read into another shows up as a difference.
// A stored field left at its default here would pass the round trip even if load() ignored it, so
// a field added to the record needs a line here too.
TargetTrackingSettings changedEverywhere()
{
    TargetTrackingSettings s;
    s.target_tracking_enabled = true;
    s.target_tracking_viewDB = true;
    s.target_tracking_type = TargetTrackingSettings::eKorrantTracking;
    s.click_and_track_settings.colour = QColor(1, 2, 3);
    s.click_and_track_settings.parameters.sensitivity = 40;
    s.pipe_detection_settings.colour = QColor(4, 5, 6);
    s.pipe_detection_settings.parameters.guideSize = {0.5, 0.25, 0.0};
    // Three points where the default area has four: a load that added to the default points
    // instead of replacing them would give seven.
    s.pipe_detection_settings.region.points = {{1, 2, 0}, {3, 4, 0}, {5, 1, 0}};
    s.pipe_detection_settings.pipe_detection_display = true;
    s.pipe_detection_settings.display_Time_UTC = false;
    s.pipe_detection_settings.histogram_size = 45;
    s.korrant_tracking_settings.tidalColour = QColor(7, 8, 9);
    s.korrant_tracking_settings.targetDisplay = 3;
    s.korrant_tracking_settings.useGate = true;
    s.korrant_tracking_settings.gate.points = {{0, 0, 0}};
    s.korrant_tracking_settings.parameters.maxRange = 60000;
    s.auto_tracking_settings.colour = QColor(10, 11, 12);
    s.auto_tracking_settings.parameters.maxLength = 0.75;
    s.trained_model_tracking_settings.colour = QColor(13, 14, 15);
    s.trained_model_tracking_settings.frameSize = 720;
    s.trained_model_tracking_settings.writeToDatabase = true;
    s.trained_model_tracking_settings.database.dsnName = "Targets";
    s.trained_model_tracking_settings.parameters.modelFileName = "/models/fish.zip";
    s.trained_model_tracking_settings.parameters.confidenceThreshold = 0.45;
    s.trained_model_tracking_settings.parameters.numFrames = 7;
    return s;
}

TEST(TrackingSettings, ADefaultRecordStoresTheDefaultValues)
{
    ptree tree;
    TargetTrackingSettings().save(tree);
    // Throws when the node is missing, which ends the test here; the keys below are relative to
    // this node.
    const ptree& node = tree.get_child("target_tracking_settings");
    // The stored text is compared, not a parsed value, so the spelling counts: booleans as words,
    // colours as signed decimal numbers, points as bracketed triples without commas inside.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"target_tracking_type", "5"},
        {"target_tracking_enabled", "false"},
        {"pipe_detection_settings.histogram_size", "30"},
        {"pipe_detection_settings.display_Time_UTC", "true"},
        {"pipe_detection_settings.area_definition_settings.area_definition_points",
         "[[-1.5 2.5 0],[1.5 2.5 0],[1 1 0],[-1 1 0]]"},
        {"click_and_track_settings.click_and_track_colour", "-65536"},
        {"korrant_tracking_settings.korrant_potential_colour", "-256"},
        {"korrant_tracking_settings.korrant_possible_colour", "-16711936"},
        {"korrant_tracking_settings.korrant_small_colour", "-10066177"},
        {"korrant_tracking_settings.korrant_large_colour", "-6736897"},
        {"korrant_tracking_settings.korrant_tidal_colour", "-6711040"},
        {"trained_model_tracking_settings.trained_model_tracking_frame_size", "1080"},
        {"trained_model_tracking_settings.trained_model_tracking_parameters.trained_model_tracking_num_frames", "10"},
        {"auto_tracking_settings.auto_target_tracking_parameters.auto_target_tracking_max_length", "0.5"},
    };
    // A wrong value is reported with its key and the loop goes on, but a missing key throws and
    // the remaining cases are not checked.
    for (const auto& c : cases)
        EXPECT_EQ(node.get<std::string>(c.key), c.text) << c.key;
    // The groups in their stored order.
    std::vector<std::string> order;
    for (const auto& child : node)
        order.push_back(child.first);
    // Comparing whole vectors also fails on a group too many or too few, so a group added to the
    // record must be added here at its stored position.
    EXPECT_EQ(order, (std::vector<std::string> {"target_tracking_enabled", "target_tracking_type", "target_tracking_viewDB",
                                                "click_and_track_settings", "pipe_detection_settings",
                                                "auto_tracking_settings", "trained_model_tracking_settings",
                                                "korrant_tracking_settings"}));
}

TEST(TrackingSettings, EveryGroupSurvivesSaveAndLoad)
{
    const TargetTrackingSettings saved = changedEverywhere();
    ptree tree;
    saved.save(tree);
    TargetTrackingSettings loaded;
    loaded.load(tree);
    EXPECT_EQ(storedText(loaded), storedText(saved));
    // Equal texts alone would also come from a save() that wrote nothing that was changed;
    // differing from a default record rules that out. The fields read directly below catch a value
    // that save() drops, since it would be absent from both texts.
    EXPECT_NE(storedText(loaded), storedText(TargetTrackingSettings()));
    EXPECT_EQ(loaded.target_tracking_type, TargetTrackingSettings::eKorrantTracking);
    EXPECT_EQ(loaded.korrant_tracking_settings.tidalColour, QColor(7, 8, 9));
    EXPECT_EQ(loaded.trained_model_tracking_settings.parameters.modelFileName, "/models/fish.zip");
    EXPECT_EQ(loaded.trained_model_tracking_settings.database.dsnName, "Targets");
    // The pipe tracker's gate is the group's region.
    ASSERT_EQ(loaded.pipe_detection_settings.parameters.region.size(), 3u);
    // changedEverywhere() fills region.points but not parameters.region, so these points can only
    // have come through load(). The size is asserted first because index 2 would otherwise reach
    // past the end; it is the third point, {5, 1, 0}.
    EXPECT_EQ(loaded.pipe_detection_settings.parameters.region[2].x, 5.0);
}

TEST(TrackingSettings, WhatATreeDoesNotHoldIsLeftAlone)
{
    // Starting from changed values rather than defaults makes a load that resets missing fields
    // visible.
    const TargetTrackingSettings before = changedEverywhere();
    TargetTrackingSettings s = before;
    s.load(ptree());   // no "target_tracking_settings"
    EXPECT_EQ(storedText(s), storedText(before));

    ptree onlyType;
    onlyType.put("target_tracking_settings.target_tracking_type", 2);
    s.load(onlyType);
    EXPECT_EQ(s.target_tracking_type, TargetTrackingSettings::ePipeLayStinger);
    // With the one field that was loaded put back, equal texts show that nothing else moved.
    s.target_tracking_type = before.target_tracking_type;
    EXPECT_EQ(storedText(s), storedText(before));

    ptree badColour;
    // The text is present but is no number, and it is treated like a missing value: the colour
    // stays at 1, 2, 3.
    badColour.put("target_tracking_settings.click_and_track_settings.click_and_track_colour", "red");
    s.load(badColour);
    EXPECT_EQ(s.click_and_track_settings.colour, QColor(1, 2, 3));
}

TEST(TrackingSettings, AStoredApplicationOutsideTheSixIsRefused)
{
    // 6 and -1 lie just outside the two ends of the range, 2147483648 is one more than a 32-bit
    // int can hold, and the last is no number at all.
    for (const char* stored : {"6", "-1", "99", "2147483648", "Korrant"}) {
        TargetTrackingSettings s;
        // Differs from the default type, so a load that fell back to the default instead of
        // keeping the present value would fail.
        s.target_tracking_type = TargetTrackingSettings::eClickAndTrack;
        ptree tree;
        tree.put("target_tracking_settings.target_tracking_type", stored);
        tree.put("target_tracking_settings.target_tracking_enabled", true);
        s.load(tree);
        EXPECT_EQ(s.target_tracking_type, TargetTrackingSettings::eClickAndTrack) << stored;
        EXPECT_TRUE(s.target_tracking_enabled) << stored;   // the rest still loads
    }
}

TEST(TrackingSettings, OptionsThatAreNeverStoredSurviveACopyButNotALoad)
{
    // The values set here differ from those a fresh record has, for example mode 4 against 2 and
    // frame size 500 against 310; otherwise the checks after the load could not tell a stored
    // option from one left out.
    TargetTrackingSettings s;
    s.tracking_mode = 4;
    s.show_detected_targets = true;
    s.match_template_method = 3;
    s.auto_tracking_settings.auto_tracking_frame_size = 500;
    s.trained_model_tracking_settings.parameters.useGpu = true;
    const TargetTrackingSettings copy = s;
    EXPECT_EQ(copy.tracking_mode, 4);
    EXPECT_TRUE(copy.show_detected_targets);
    EXPECT_EQ(copy.match_template_method, 3);
    EXPECT_EQ(copy.auto_tracking_settings.auto_tracking_frame_size, 500u);

    ptree tree;
    s.save(tree);
    TargetTrackingSettings fresh;
    fresh.load(tree);
    EXPECT_EQ(fresh.tracking_mode, 2);
    EXPECT_FALSE(fresh.show_detected_targets);
    EXPECT_EQ(fresh.match_template_method, 0);
    EXPECT_EQ(fresh.auto_tracking_settings.auto_tracking_frame_size, 310u);
    EXPECT_FALSE(fresh.trained_model_tracking_settings.parameters.useGpu);   // never taken from a file
}

// save() adds a node and does not replace one already there, while load() takes the first. Saving
// again into the same tree therefore does not update what is read back; a caller that wants the
// new values needs a tree without the old node.
TEST(TrackingSettings, SavedTwiceGivesTwoNodesAndTheFirstIsRead)
{
    TargetTrackingSettings first;
    first.target_tracking_type = TargetTrackingSettings::eAutoTrackingModel;
    TargetTrackingSettings second;
    second.target_tracking_type = TargetTrackingSettings::ePipeLayMoonpool;
    ptree tree;
    first.save(tree);
    second.save(tree);
    EXPECT_EQ(tree.count("target_tracking_settings"), 2u);
    TargetTrackingSettings loaded;
    loaded.load(tree);
    EXPECT_EQ(loaded.target_tracking_type, TargetTrackingSettings::eAutoTrackingModel);
}

TEST(TrackingSettings, ApplicationNames)
{
    // The number is passed as a plain int, so values outside the six applications can reach
    // typeName(); 6 and -1 give an empty name.
    const std::pair<int, const char*> names[] = {
        {0, "Click and Track"}, {1, "Pipe Lay Monitoring - Moonpool"}, {2, "Pipe Lay Monitoring - Stinger"},
        {3, "Korrant Tracking"}, {4, "Auto-tracking Model"}, {5, "Trained Model"}, {6, ""}, {-1, ""},
    };
    for (const auto& n : names)
        EXPECT_EQ(TargetTrackingSettings::typeName(n.first), QString::fromLatin1(n.second)) << n.first;
}

TEST(TrackingSettings, TheRecordsTravelInVariantsUnderTheirOwnNames)
{
    // Must come before the lookups: QMetaType::type() finds a type by name only once it has been
    // registered, and gives UnknownType until then.
    tracking::settings::registerTrackingSettingsMetaTypes();
    // The names carry no namespace, unlike the C++ types, so these short spellings have to be
    // registered as such.
    for (const char* name : {"TargetTrackingSettings", "PipeDetectionSettings", "KorrantSettings", "TrainedModelSettings"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    const TargetTrackingSettings s = changedEverywhere();
    const QVariant v = QVariant::fromValue(s);
    // value() gives a default-constructed record when the variant holds another type; the changed
    // values make that show as a difference.
    EXPECT_EQ(storedText(v.value<TargetTrackingSettings>()), storedText(s));
}

} // namespace
