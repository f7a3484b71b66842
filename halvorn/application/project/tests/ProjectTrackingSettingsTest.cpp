// The target-tracking record goes into the project file with the other
// project settings and comes back whole; projects written before the
// record had its groups, or before it existed, load with the rest at the
// record's defaults.

#include "StoredText.h"

#include "application/project/ProjectSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "application/project/ProjectTree.h"

#include <boost/property_tree/ptree.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using boost::property_tree::ptree;
using tracking::settings::TargetTrackingSettings;

using projecttest::storedText;

// A record with a changed value in every group.
TargetTrackingSettings changedRecord()
{
    TargetTrackingSettings r;
    r.target_tracking_enabled = true;
    r.target_tracking_viewDB = true;
    r.target_tracking_type = TargetTrackingSettings::eKorrantTracking;
    r.click_and_track_settings.colour = QColor(10, 20, 30);
    r.click_and_track_settings.parameters.sensitivity = 61;
    r.pipe_detection_settings.colour = QColor(40, 50, 60);
    r.pipe_detection_settings.region.points = {{-2.0, 4.0, 0.0}, {2.0, 4.0, 0.0}, {0.0, 1.5, 0.0}};
    r.pipe_detection_settings.pipe_detection_display = true;
    r.pipe_detection_settings.display_Time_UTC = false;
    r.pipe_detection_settings.histogram_size = 45;
    r.auto_tracking_settings.colour = QColor(70, 80, 90);
    r.trained_model_tracking_settings.colour = QColor(1, 2, 3);
    r.trained_model_tracking_settings.frameSize = 720;
    r.trained_model_tracking_settings.writeToDatabase = true;
    r.trained_model_tracking_settings.database.hostName = "targets.example";
    r.trained_model_tracking_settings.database.port = 3307;
    r.korrant_tracking_settings.tidalColour = QColor(5, 6, 7);
    r.korrant_tracking_settings.targetDisplay = 2;
    r.korrant_tracking_settings.useGate = true;
    r.korrant_tracking_settings.gate.points = {{-1.0, 3.0, 0.0}, {1.0, 3.0, 0.0}, {0.0, 0.5, 0.0}};
    r.korrant_tracking_settings.parameters.alertDistance = 7250;
    return r;
}

class ProjectTrackingFile : public ::testing::Test {
protected:
    // Saves the settings as the main window does and writes the project file.
    std::string writeProject(const app::ProjectSettings& settings)
    {
        ptree tree = app::newProjectTree();
        settings.save(app::getProjectNode(tree));
        const std::string file = folder.filePath("tracking.nrp").toStdString();
        EXPECT_TRUE(app::writeProjectFile(tree, file));
        return file;
    }
    // A project file whose "application" node is the one given.
    std::string writeProjectWithApplication(const ptree& application)
    {
        ptree tree = app::newProjectTree();
        app::getProjectNode(tree).add_child("application", application);
        const std::string file = folder.filePath("older.nrp").toStdString();
        EXPECT_TRUE(app::writeProjectFile(tree, file));
        return file;
    }
    static void loadProject(const std::string& file, app::ProjectSettings& into)
    {
        const app::ProjectFileData data = app::readProjectFile(file);
        const ptree* project = app::findProjectNode(data.tree);
        ASSERT_NE(project, nullptr);
        into.load(*project);
    }

    QTemporaryDir folder;
};

TEST_F(ProjectTrackingFile, EveryGroupOfTheRecordComesBackFromTheFile)
{
    ASSERT_TRUE(folder.isValid());
    app::ProjectSettings saved;
    saved.record<TargetTrackingSettings>() = changedRecord();
    const std::string file = writeProject(saved);

    app::ProjectSettings loaded;
    ASSERT_NE(storedText(loaded.record<TargetTrackingSettings>()), storedText(saved.record<TargetTrackingSettings>()));
    loadProject(file, loaded);

    EXPECT_EQ(storedText(loaded.record<TargetTrackingSettings>()), storedText(saved.record<TargetTrackingSettings>()));
    const TargetTrackingSettings& r = loaded.record<TargetTrackingSettings>();
    EXPECT_EQ(r.target_tracking_type, TargetTrackingSettings::eKorrantTracking);
    EXPECT_EQ(r.pipe_detection_settings.histogram_size, 45u);
    EXPECT_EQ(r.pipe_detection_settings.region.points.size(), 3u);
    // The pipe-detection tracker works on the group's own gate.
    EXPECT_EQ(r.pipe_detection_settings.parameters.region.size(), 3u);
    EXPECT_EQ(r.korrant_tracking_settings.parameters.alertDistance, 7250);
    EXPECT_EQ(r.trained_model_tracking_settings.database.hostName, "targets.example");
    EXPECT_EQ(r.korrant_tracking_settings.tidalColour, QColor(5, 6, 7));
}

TEST_F(ProjectTrackingFile, TheNodeSitsInTheApplicationNodeOfTheFile)
{
    ASSERT_TRUE(folder.isValid());
    app::ProjectSettings saved;
    saved.record<TargetTrackingSettings>() = changedRecord();
    const app::ProjectFileData data = app::readProjectFile(writeProject(saved));
    const ptree* project = app::findProjectNode(data.tree);
    ASSERT_NE(project, nullptr);
    const ptree& node = project->get_child("application.target_tracking_settings");
    EXPECT_EQ(node.get<int>("target_tracking_type"), 3);
    EXPECT_EQ(node.get<int>("pipe_detection_settings.histogram_size"), 45);
    EXPECT_EQ(node.get<int>("korrant_tracking_settings.korrant_target_display"), 2);
    EXPECT_FALSE(node.get_child_optional("trained_model_tracking_settings.odbc_settings.odbc_password"));
}

// Older project files: the three switches alone (before the groups were
// stored), or no node at all.
TEST_F(ProjectTrackingFile, OlderLayoutsKeepTheDefaultsOfWhatTheyLack)
{
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        bool withNode;
    };
    for (const Case& c : {Case {"switches only", true}, Case {"no tracking node", false}}) {
        SCOPED_TRACE(c.name);
        ptree application;
        application.put("version", 1);
        if (c.withNode) {
            ptree& node = application.add_child("target_tracking_settings", ptree());
            node.put("target_tracking_enabled", true);
            node.put("target_tracking_type", 2);
            node.put("target_tracking_viewDB", true);
        }
        app::ProjectSettings loaded;
        loadProject(writeProjectWithApplication(application), loaded);

        TargetTrackingSettings expected;
        if (c.withNode) {
            expected.target_tracking_enabled = true;
            expected.target_tracking_type = TargetTrackingSettings::ePipeLayStinger;
            expected.target_tracking_viewDB = true;
        }
        EXPECT_EQ(storedText(loaded.record<TargetTrackingSettings>()), storedText(expected));
    }
}

TEST(ProjectTrackingDefaults, ResettingTheProjectRestoresTheRecordsDefaults)
{
    app::ProjectSettings settings;
    settings.record<TargetTrackingSettings>() = changedRecord();
    settings.setDefaults();
    EXPECT_EQ(storedText(settings.record<TargetTrackingSettings>()), storedText(TargetTrackingSettings()));
}

} // namespace
