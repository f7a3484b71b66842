/*
 * Exercises the project settings as a whole: what a save writes into a project tree and in which
 * order, what a load takes from it, and which signals go out on the way. Most cases fill one
 * settings object, save it, often pass the tree through XML text, and load it into a second
 * object. Markers are stored under numbered keys that must run without a gap, which is why saving
 * again and loading over earlier contents have cases of their own. Signal spies are set up before
 * the call they watch, since they count only what is sent afterwards.
 */
#include "application/project/ProjectSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "application/project/ProjectTree.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace app;

// Returns a shared pointer so that a case can keep it after adding the marker, to change it later
// or to name it for deletion.
std::shared_ptr<ChartMarker> marker(int id, double lat, double lon, const char* comment)
{
    auto m = std::make_shared<ChartMarker>();
    m->setId(QString::number(id));
    m->setPosition(::CLatLong(lat, lon, 0));
    m->setComment(comment);
    return m;
}

TEST(ProjectSettings, SavesApplicationNodeInItsOrder)
{
    ProjectSettings settings;
    settings.addChartMarker(marker(4, 1.5, 2.5, "wreck"));
    settings.addChartMarker(marker(9, -3, 4, "buoy"));
    ptree project;
    settings.save(project);
    const ptree& application = project.get_child("application");
    std::vector<std::string> keys;
    for (const auto& child : application)
        keys.push_back(child.first);
    // Six leading keys and two markers make eight. The check also protects what follows: the
    // three-iterator form of std::equal reads six keys without knowing where the list ends.
    ASSERT_GE(keys.size(), 8u);
    const std::vector<std::string> head{"version", "environment", "coordinates", "target_tracking_settings",
                                        "display_settings", "image_filtering_settings"};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), keys.begin()));
    EXPECT_EQ(application.get<int>("version"), 1);
    // The markers are written last, numbered in the order they were added, so "wreck" is 0 and
    // "buoy" is 1.
    EXPECT_EQ(keys[keys.size() - 2], "chart_markers_0");
    EXPECT_EQ(keys.back(), "chart_markers_1");
    EXPECT_EQ(application.get<std::string>("chart_markers_1.comment"), "buoy");
}

// A project node saved into a second time: every child the save writes is
// there once, with the later values, and a marker deleted in between stays
// deleted when the node is read back.
TEST(ProjectSettings, SavingAgainIntoTheSameNodeReplacesWhatTheFirstSaveWrote)
{
    ProjectSettings settings;
    settings.environment.onSetSosFixed(1490.0);
    settings.coordinates.onSetCoordType(coordUtm);
    settings.display.annotatePort = "/dev/ttyS1";
    settings.defaultMarker.setComment("first style");
    const auto wreck = marker(1, 10, 20, "wreck");
    const auto buoy = marker(2, 11, 21, "buoy");
    settings.addChartMarker(wreck);
    settings.addChartMarker(buoy);
    settings.addChartMarker(marker(3, 12, 22, "pipe"));
    ptree project;
    // A child the settings do not write, placed beside the application node; a save must leave it
    // alone.
    project.put("name", "survey");
    settings.save(project);

    settings.environment.onSetSosFixed(1500.0);
    settings.coordinates.onSetCoordType(coordLatLong);
    settings.display.annotatePort = "/dev/ttyUSB0";
    settings.defaultMarker.setComment("second style");
    // Changes the marker through the pointer kept by the case. The settings hold the same object,
    // so the next save writes the new comment.
    wreck->setComment("wreck, surveyed");
    // With the middle marker gone, "pipe" moves from number 2 to number 1. If the first save's
    // chart_markers_2 stayed in the node, a load would find 0, 1 and 2 without a gap and bring
    // back "pipe" twice.
    settings.deleteChartMarker(buoy);
    settings.save(project);

    ASSERT_EQ(project.count("application"), 1u);
    const ptree& application = project.get_child("application");
    // The "comment" key here belongs to the default marker, whose keys lie directly in the
    // application node.
    for (const char* key : {"version", "environment", "coordinates", "target_tracking_settings", "display_settings",
                            "image_filtering_settings", "comment", "chart_markers_0", "chart_markers_1"})
        EXPECT_EQ(application.count(key), 1u) << key;
    EXPECT_EQ(application.count("chart_markers_2"), 0u) << "the third marker of the first save";
    EXPECT_EQ(project.get<std::string>("name"), "survey");

    std::stringstream text;
    writeProjectXml(project, text);
    ProjectSettings loaded;
    // The text was made from the project node itself, with no outer "project" element, so the tree
    // read back is loaded as it is.
    loaded.load(readProjectXml(text));
    EXPECT_EQ(loaded.environment.sosFixed, 1500.0);
    EXPECT_EQ(loaded.coordinates.coordType, coordLatLong);
    EXPECT_EQ(loaded.display.annotatePort, "/dev/ttyUSB0");
    EXPECT_EQ(loaded.defaultMarker.getComment(), "second style");
    ASSERT_EQ(loaded.chartMarkers().size(), 2u);
    EXPECT_EQ(loaded.chartMarkers()[0]->getComment(), "wreck, surveyed");
    EXPECT_EQ(loaded.chartMarkers()[1]->getComment(), "pipe");
}

TEST(ProjectSettings, LoadReadsMarkersUpToTheFirstGapAndAnnouncesEach)
{
    ProjectSettings saved;
    saved.environment.onSetDensity(1.0);
    saved.coordinates.onSetLatLongDisplay(degreesMinutesSeconds);
    saved.addChartMarker(marker(1, 10, 20, "a"));
    saved.addChartMarker(marker(2, 11, 21, "b"));
    ptree project;
    saved.save(project);
    // Pass through XML text as a file would.
    std::stringstream text;
    writeProjectXml(project, text);
    ptree reread = readProjectXml(text);
    // Number 2 is left out on purpose: the load takes 0 and 1, finds no 2 and stops, so the copy
    // under 3 is not read and two markers remain.
    reread.put_child("application.chart_markers_3", reread.get_child("application.chart_markers_0"));

    ProjectSettings loaded;
    QSignalSpy updated(&loaded, &ProjectSettings::chartMarkersUpdated);
    QSignalSpy added(&loaded, &ProjectSettings::chartMarkerAdded);
    loaded.load(reread);
    ASSERT_EQ(loaded.chartMarkers().size(), 2u);
    EXPECT_EQ(loaded.chartMarkers()[1]->getComment(), "b");
    EXPECT_EQ(loaded.chartMarkers()[0]->getPosition().longitude, 20);
    // One signal of each kind per marker loaded, none for the marker after the gap.
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(loaded.environment.density, 1.0);
    EXPECT_EQ(loaded.coordinates.latLongDisplay, degreesMinutesSeconds);
}

TEST(ProjectSettings, AProjectLoadedOverAnotherHoldsOnlyItsOwnMarkers)
{
    ProjectSettings saved;
    saved.addChartMarker(marker(1, 10, 20, "a"));
    saved.addChartMarker(marker(2, 11, 21, "b"));
    ptree project;
    saved.save(project);

    ProjectSettings loaded;
    // Stands for the project that was open before; it must be gone after the first load.
    loaded.addChartMarker(marker(3, 12, 22, "earlier"));
    QSignalSpy cleared(&loaded, &ProjectSettings::chartMarkersCleared);
    loaded.load(project);
    loaded.load(project);
    ASSERT_EQ(loaded.chartMarkers().size(), 2u) << "loading twice does not double the markers";
    EXPECT_EQ(loaded.chartMarkers()[0]->getComment(), "a");
    EXPECT_EQ(loaded.chartMarkers()[1]->getComment(), "b");
    // The first load removes "earlier" and the second removes the "a" and "b" of the first, which
    // makes two.
    EXPECT_EQ(cleared.count(), 2) << "views hear that the earlier markers went";
}

TEST(ProjectSettings, LoadWithoutApplicationRaisesAndChangesNothing)
{
    ProjectSettings settings;
    settings.environment.onSetSosFixed(1490.0);
    settings.addChartMarker(marker(1, 0, 0, "kept"));
    ptree project;
    // Gives the tree some content, so the case is about a project that lacks the application node
    // and not about an empty tree.
    project.put("devices", "");
    // The lookup of the application node has to fail before anything is touched. If load cleared
    // the markers or set the environment first, a project that cannot be read would cost the user
    // the one already held.
    EXPECT_THROW(settings.load(project), boost::property_tree::ptree_bad_path);
    EXPECT_EQ(settings.environment.sosFixed, 1490.0);
    ASSERT_EQ(settings.chartMarkers().size(), 1u);
    EXPECT_EQ(settings.chartMarkers()[0]->getComment(), "kept");
}

TEST(ProjectSettings, DefaultsEmptyTheMarkersSilently)
{
    ProjectSettings settings;
    settings.addChartMarker(marker(1, 0, 0, "x"));
    settings.environment.onSetLatitude(10);
    QSignalSpy cleared(&settings, &ProjectSettings::chartMarkersCleared);
    QSignalSpy updated(&settings, &ProjectSettings::chartMarkersUpdated);
    settings.setDefaults();
    EXPECT_TRUE(settings.chartMarkers().empty());
    // Counts cannot be negative, so a sum of 0 means that neither signal was sent.
    EXPECT_EQ(cleared.count() + updated.count(), 0);
    // 42.8 is the environment's default latitude, back in place of the 10 set above.
    EXPECT_EQ(settings.environment.latitude, 42.8);
}

TEST(ProjectSettings, MarkerListAndLanesSignals)
{
    ProjectSettings settings;
    auto a = marker(1, 0, 0, "a");
    settings.addChartMarker(a);
    QSignalSpy deleted(&settings, &ProjectSettings::chartMarkerDeleted);
    QSignalSpy cleared(&settings, &ProjectSettings::chartMarkersCleared);
    QSignalSpy lanes(&settings, &ProjectSettings::lanesMatrixUpdated);
    settings.deleteChartMarker(a);
    // The marker is no longer in the list, so this second call finds nothing and must send no
    // signal; the count stays at 1.
    settings.deleteChartMarker(a);
    EXPECT_EQ(deleted.count(), 1);
    // A marker held twice: only its first entry goes, the others keep their order.
    auto b = marker(2, 0, 0, "b");
    settings.addChartMarker(a);
    settings.addChartMarker(b);
    settings.addChartMarker(a);
    // The list is a, b, a before this call and b, a after it. Removing every match would leave b
    // alone, and removing the last one would leave a, b.
    settings.deleteChartMarker(a);
    ASSERT_EQ(settings.chartMarkers().size(), 2u);
    // Compares the shared pointers, so it asks for the same object and not for one with equal
    // contents.
    EXPECT_EQ(settings.chartMarkers()[0], b);
    EXPECT_EQ(settings.chartMarkers()[1], a);
    // One from the first deletion and one from this; the call that found nothing added none.
    EXPECT_EQ(deleted.count(), 2);
    settings.clearChartMarkers();
    EXPECT_EQ(cleared.count(), 1);
    devset::AreaDefinitionSettings area;
    area.points = {{1, 2, 0}, {3, 4, 0}};
    area.laneNumber = 7;
    area.lanesNorthSouth = true;
    settings.setLanesMatrix(area);
    ASSERT_EQ(lanes.count(), 1);
    // The spy keeps each signal's arguments as QVariants: the first at(0) picks the emission, the
    // second its first argument, and value() turns that back into the settings type.
    const auto sent = lanes.at(0).at(0).value<devset::AreaDefinitionSettings>();
    // The points are compared through their text, once for the copy sent with the signal and once
    // for the one the settings keep.
    EXPECT_EQ(devset::pointListText(sent.points), devset::pointListText(area.points));
    EXPECT_EQ(sent.laneNumber, 7u);
    EXPECT_TRUE(sent.lanesNorthSouth);
    EXPECT_EQ(devset::pointListText(settings.lanesMatrix().points), devset::pointListText(area.points));
    // instance() gives the object made by this case, not a separate one, so code that reaches the
    // settings that way sees the same values.
    EXPECT_EQ(ProjectSettings::instance(), &settings);
}

TEST(ProjectSettings, TheImageFilteringRecordTravelsThroughTheProjectFile)
{
    ProjectSettings saved;
    saved.record<devset::ImageFilteringSettings>().type = devset::ImageFilteringSettings::eMedian;
    // Differs from the default of 5, while the gaussian size is left alone. The 7 and 5 checked
    // after the load show that filters with a key of the same name keep their own values.
    saved.record<devset::ImageFilteringSettings>().median.kernelSize = 7;
    saved.record<devset::ImageFilteringSettings>().nonLocalMeans.filterStrength = 4.5f;
    saved.record<devset::ImageFilteringSettings>().background.numFrames = 12;
    ptree project;
    saved.save(project);
    std::stringstream text;
    writeProjectXml(project, text);
    const ptree reread = readProjectXml(text);

    const ptree& node = reread.get_child("application.image_filtering_settings");
    std::vector<std::string> keys;
    for (const auto& child : node)
        keys.push_back(child.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "background_estimation_parameters", "two_d_convolution_filter",
                                              "average_filter", "gaussian_filter", "median_filter", "bilateral_filter",
                                              "fastnl_means_denoising_parameters"}));
    // The type is stored as its enumerator's number, 4 for eMedian. Renumbering the enumerators
    // would change what existing project files mean.
    EXPECT_EQ(node.get<int>("type"), 4);
    EXPECT_EQ(node.get<int>("median_filter.kernel_size"), 7);

    ProjectSettings loaded;
    loaded.load(reread);
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().type, devset::ImageFilteringSettings::eMedian);
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().median.kernelSize, 7u);
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().gaussian.kernelSize, 5u);
    EXPECT_FLOAT_EQ(loaded.record<devset::ImageFilteringSettings>().nonLocalMeans.filterStrength, 4.5f);
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().background.numFrames, 12u);

    loaded.setDefaults();
    // Both values were loaded as something else, eMedian and 7, so the defaults seen here come
    // from the reset.
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().type, devset::ImageFilteringSettings::eBackgroundEstimation);
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().median.kernelSize, 5u);
}

TEST(ProjectSettings, AProjectWithTheEarlierFilterKeysStillLoads)
{
    // Projects written before the filter record carried three keys of their own,
    // which meant nothing to the filter chain: they are passed over.
    std::stringstream text(R"(<?xml version="1.0" encoding="utf-8"?>
<project><application><version>1</version>
<image_filtering_settings><enabled>true</enabled><filter_type>3</filter_type><strength>2</strength></image_filtering_settings>
</application></project>)");
    // Has to be a copy: get_child returns a reference into the tree that readProjectXml returned,
    // and that tree is gone at the end of this statement.
    const ptree project = readProjectXml(text).get_child("project");
    ProjectSettings loaded;
    // Set to 9, away from the default of 5, to tell apart a value left alone from one reset. The
    // filter node is present but has no median_filter, so 9 must still be there afterwards.
    loaded.record<devset::ImageFilteringSettings>().median.kernelSize = 9;
    ASSERT_NO_THROW(loaded.load(project));
    // The old filter_type of 3 is not taken for the new type key, so the type stays at its
    // default.
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().type, devset::ImageFilteringSettings::eBackgroundEstimation);
    EXPECT_EQ(loaded.record<devset::ImageFilteringSettings>().median.kernelSize, 9u);
}

} // namespace
