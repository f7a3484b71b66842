// The image-filtering and target-tracking records in a project file: a file
// written with both changed is kept beside this test, so that a change of
// how the project holds them cannot change a byte of what it writes. A file
// without them still loads, with their defaults.

#include "StoredText.h"

#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using boost::property_tree::ptree;
using devset::ImageFilteringSettings;
using tracking::settings::TargetTrackingSettings;

using projecttest::storedText;

// Used both to write the project and as the expected result when the kept file is read, so a value
// changed here no longer agrees with that file until the file is changed too.
ImageFilteringSettings changedFiltering()
{
    ImageFilteringSettings f;
    f.type = ImageFilteringSettings::eBilateral;
    f.background.numFrames = 17;
    f.background.sizeChangedThreshold = 4;
    f.bilateral.kernelSize = 9;
    f.median.kernelSize = 3;
    f.nonLocalMeans.filterStrength = 6.25f;
    f.nonLocalMeans.searchSize = 15;
    return f;
}

TargetTrackingSettings changedTracking()
{
    TargetTrackingSettings t;
    t.target_tracking_enabled = true;
    t.target_tracking_type = TargetTrackingSettings::eKorrantTracking;
    t.click_and_track_settings.colour = QColor(10, 20, 30);
    // Three points, which the reading case counts again after the load.
    t.pipe_detection_settings.region.points = {{-2.0, 4.0, 0.0}, {2.0, 4.0, 0.0}, {0.0, 1.5, 0.0}};
    t.pipe_detection_settings.histogram_size = 45;
    t.korrant_tracking_settings.targetDisplay = 2;
    t.korrant_tracking_settings.useGate = true;
    t.korrant_tracking_settings.parameters.alertDistance = 7250;
    t.trained_model_tracking_settings.frameSize = 720;
    t.trained_model_tracking_settings.database.hostName = "targets.example";
    return t;
}

// Binary mode keeps line ends from being translated, as the comparison is byte for byte. A file
// that cannot be opened gives an empty string and no error, so a caller has to check for that
// where it matters.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The default chart marker is named and dated when it is made: fixed here, so
// that the whole file can be compared.
void fixDefaultMarker(app::ProjectSettings& settings)
{
    settings.defaultMarker.setId(QStringLiteral("mk1"));
    settings.defaultMarker.setCreationTime(1700000000);
}

// getProjectNode gives a reference into the tree, so what save writes there is part of the text
// made from the whole tree afterwards.
std::string projectText(const app::ProjectSettings& settings)
{
    ptree tree = app::newProjectTree();
    settings.save(app::getProjectNode(tree));
    return app::projectXmlText(tree);
}

TEST(ProjectRecordsFile, AProjectWithBothRecordsChangedIsWrittenAsTheKeptFile)
{
    const std::string kept = fileBytes(PROJECT_RECORDS_FIXTURE);
    // Stops here if the kept file is missing or empty, so that this is reported as such and not as
    // a difference over the whole text.
    ASSERT_FALSE(kept.empty());
    app::ProjectSettings saved;
    // Has to come before the text is made: a marker's own id and creation time would differ from
    // run to run and no comparison with a fixed file could hold.
    fixDefaultMarker(saved);
    saved.environment.onSetDensity(1.25);
    saved.record<ImageFilteringSettings>() = changedFiltering();
    saved.record<TargetTrackingSettings>() = changedTracking();
    EXPECT_EQ(projectText(saved), kept);
}

TEST(ProjectRecordsFile, TheKeptFileReadsBackToTheChangedRecords)
{
    const app::ProjectFileData data = app::readProjectFile(PROJECT_RECORDS_FIXTURE);
    const ptree* project = app::findProjectNode(data.tree);
    ASSERT_NE(project, nullptr);
    app::ProjectSettings loaded;
    loaded.load(*project);
    // The whole records are compared through their stored text. The single fields checked after
    // them do not depend on that helper.
    EXPECT_EQ(storedText(loaded.record<ImageFilteringSettings>()), storedText(changedFiltering()));
    EXPECT_EQ(storedText(loaded.record<TargetTrackingSettings>()), storedText(changedTracking()));
    EXPECT_EQ(loaded.record<ImageFilteringSettings>().type, ImageFilteringSettings::eBilateral);
    // 6.25 has an exact binary form, so nothing is lost between the float and its text.
    EXPECT_FLOAT_EQ(loaded.record<ImageFilteringSettings>().nonLocalMeans.filterStrength, 6.25f);
    EXPECT_EQ(loaded.record<TargetTrackingSettings>().korrant_tracking_settings.parameters.alertDistance, 7250);
    EXPECT_EQ(loaded.record<TargetTrackingSettings>().pipe_detection_settings.region.points.size(), 3u);
    EXPECT_DOUBLE_EQ(loaded.environment.density, 1.25);
    // Written again, the file comes out as it was read.
    EXPECT_EQ(projectText(loaded), fileBytes(PROJECT_RECORDS_FIXTURE));
}

TEST(ProjectRecordsFile, AFileWithoutTheRecordsLoadsTheRestAndKeepsTheirDefaults)
{
    app::ProjectFileData data = app::readProjectFile(PROJECT_RECORDS_FIXTURE);
    // This is a reference into data.tree, so the two erasures below change the very tree that is
    // loaded later. A copy here would leave the records in place.
    ptree& application = app::getProjectNode(data.tree).get_child("application");
    // erase returns how many children it removed. Requiring 1 proves that the file did hold the
    // record; with 0 the case would go on without having taken anything away.
    ASSERT_EQ(application.erase("image_filtering_settings"), 1u);
    ASSERT_EQ(application.erase("target_tracking_settings"), 1u);

    app::ProjectSettings loaded;
    ASSERT_NO_THROW(loaded.load(app::getProjectNode(data.tree)));
    // A freshly made record is the measure, so the expected values follow the type's defaults if
    // those change.
    EXPECT_EQ(storedText(loaded.record<ImageFilteringSettings>()), storedText(ImageFilteringSettings()));
    EXPECT_EQ(storedText(loaded.record<TargetTrackingSettings>()), storedText(TargetTrackingSettings()));
    // The file's density shows that the rest of the project was read and that the load did not
    // stop at the absent records.
    EXPECT_DOUBLE_EQ(loaded.environment.density, 1.25);
}

} // namespace
