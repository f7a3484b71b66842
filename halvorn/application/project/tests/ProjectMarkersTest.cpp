// The project's chart markers: the one marker type of the charts library,
// through the project file, including files of the earlier marker layout.

#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace app;

// Writes the tree as a project file and reads it back as the project-open code does.
ptree throughProjectFile(const ptree& project)
{
    // The directory and the file in it are removed when this function returns, so the result has
    // to be a tree of its own and not something that still reads from the path.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/project.nrp";
    ptree tree;
    tree.add_child("project", project);
    EXPECT_TRUE(writeProjectFile(tree, path));
    ProjectFileData data = readProjectFile(path);
    const ptree* node = findProjectNode(data.tree);
    EXPECT_NE(node, nullptr);
    // EXPECT_NE records a failure but does not stop the function, so a missing node must not be
    // dereferenced here. The empty tree returned instead has no "application" child, and loading
    // it throws, which the calling case then reports too.
    return node ? *node : ptree();
}

// The marker keys as projects of the earlier layout hold them: a numeric id,
// the shape under "display_type" (0 icon, 1 circle, 2 cross) and the colours
// as signed numbers.
void putOlderMarker(ptree& node, int id, double lat, double lon, const std::string& comment, int shape, QColor draw,
                    QColor text, bool showCoords)
{
    node.put("id", id);
    node.put("lat", lat);
    node.put("long", lon);
    node.put("comment", comment);
    node.put("show_comment", true);
    node.put("show_coords", showCoords);
    node.put("display_type", shape);
    node.put("display_size", 1.0f);
    node.put("icon_index", 3);
    node.put("custom_icon_path", "");
    // rgba() is an unsigned 0xAARRGGBB value. With an alpha of 128 or more the top bit is set and
    // the cast gives a negative number: opaque red, 0xFFFF0000, is stored as -65536.
    node.put("draw_colour", static_cast<int>(draw.rgba()));
    node.put("text_colour", static_cast<int>(text.rgba()));
}

TEST(ProjectMarkers, AProjectFileOfTheEarlierMarkerLayoutStillLoads)
{
    struct Older {
        int id;
        double lat, lon;
        const char* comment;
        int shape;
        QColor draw;
        // Kept apart from the shape because the two numberings differ: the older cross, shape 2,
        // is expected to come back as Circle, just as shape 1 does.
        int expectedType;
    };
    // The coordinates are exact binary fractions, such as 60.25 and -1.125, so they survive the
    // trip through text and can be compared with EXPECT_EQ. The last colour has alpha 128 to show
    // that transparency is carried as well.
    const std::vector<Older> markers{
        {4, 1.5, 2.5, "wreck", 0, QColor(Qt::yellow), Icon},
        {9, -3.0, 4.0, "buoy", 1, QColor(255, 0, 0), Circle},
        {11, 60.25, -1.125, "cable", 2, QColor(10, 20, 30, 128), Circle},
    };
    ptree project;
    ptree& application = project.add_child("application", ptree());
    application.put("version", 1);
    // The default marker's keys lie directly in the application node, beside the numbered marker
    // children. Its show_coords is false while the listed markers have true, so the check on the
    // default style would notice if the two were mixed up.
    putOlderMarker(application, 0, 0, 0, "", 0, Qt::yellow, Qt::white, false);
    for (size_t i = 0; i < markers.size(); ++i) {
        const Older& m = markers[i];
        // Numbering starts at 0 and has no holes, because loading stops at the first number that
        // is absent.
        putOlderMarker(application.add_child("chart_markers_" + std::to_string(i), ptree()), m.id, m.lat, m.lon,
                       m.comment, m.shape, m.draw, Qt::white, true);
    }

    ProjectSettings loaded;
    ASSERT_NO_THROW(loaded.load(throughProjectFile(project)));
    ASSERT_EQ(loaded.chartMarkers().size(), markers.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(markers[i].comment);
        const ChartMarker& m = *loaded.chartMarkers()[i];
        // The numeric id becomes its decimal text: 4 is read as "4".
        EXPECT_EQ(m.getId(), QString::number(markers[i].id));
        EXPECT_EQ(m.getPosition().latitude, markers[i].lat);
        EXPECT_EQ(m.getPosition().longitude, markers[i].lon);
        EXPECT_EQ(m.getComment(), markers[i].comment);
        EXPECT_EQ(m.getDisplayType(), markers[i].expectedType);
        // Comparing rgba() includes the alpha, so the third marker has to come back with 128 and
        // not as an opaque colour.
        EXPECT_EQ(m.getDrawColour().rgba(), markers[i].draw.rgba());
        EXPECT_EQ(m.getTextColour(), QColor(Qt::white));
        EXPECT_EQ(m.getIconIndex(), 3);
    }
    EXPECT_FALSE(loaded.defaultMarker.getShowCoords());
    EXPECT_EQ(loaded.defaultMarker.getDrawColour(), QColor(Qt::yellow));
    EXPECT_EQ(loaded.defaultMarker.getDisplayType(), Icon);
}

TEST(ProjectMarkers, MarkersComeBackFromTheProjectFileInOrderEachAnnounced)
{
    ProjectSettings saved;
    // The values are unlike those given to the three markers below, so a style read from a
    // marker's node, or a marker read from the style's keys, would show.
    saved.defaultMarker.onSetDefaults(false, true, Triangle, 9.0f, 5, "/icons/own.png", QColor(1, 2, 3), QColor(4, 5, 6));
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_shared<ChartMarker>();
        m->setId("mk-" + QString::number(i));
        m->setPosition(::CLatLong(10.0 + i, -20.0 - i, 0));
        m->setComment("comment " + QString::number(i));
        m->setCreationTime(1700000000 + i);
        // The loop index serves as the type, so the three markers carry types 0, 1 and 2 and a
        // lost or swapped type is noticed.
        m->setDisplayType(i);
        m->setDrawColour(QColor(i * 40, 100, 200));
        saved.addChartMarker(m);
    }
    ptree project;
    saved.save(project);
    saved.save(project);   // a second save replaces the keys of the one node
    ASSERT_EQ(project.count("application"), 1u);
    EXPECT_EQ(project.get<int>("application.version"), 1);

    ProjectSettings loaded;
    loaded.reset();
    // Both signals write into one list, since separate counters would show how many came but not
    // how they alternate. The required order is "updated" before "added" for each marker in turn.
    std::vector<std::string> events;
    // Connected before the load, because the signals are sent while it runs.
    QObject::connect(&loaded, &ProjectSettings::chartMarkersUpdated, [&] { events.push_back("updated"); });
    QObject::connect(&loaded, &ProjectSettings::chartMarkerAdded, [&] { events.push_back("added"); });
    loaded.load(throughProjectFile(project));
    EXPECT_EQ(events, (std::vector<std::string>{"updated", "added", "updated", "added", "updated", "added"}));
    ASSERT_EQ(loaded.chartMarkers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ChartMarker& a = *saved.chartMarkers()[i];
        const ChartMarker& b = *loaded.chartMarkers()[i];
        EXPECT_EQ(b.getId(), a.getId());
        EXPECT_EQ(b.getPosition().latitude, a.getPosition().latitude);
        EXPECT_EQ(b.getPosition().longitude, a.getPosition().longitude);
        EXPECT_EQ(b.getComment(), a.getComment());
        EXPECT_EQ(b.getCreationTime(), a.getCreationTime());
        EXPECT_EQ(b.getDisplayType(), a.getDisplayType());
        EXPECT_EQ(b.getDrawColour(), a.getDrawColour());
    }
    const ChartMarker& style = loaded.defaultMarker;
    EXPECT_FALSE(style.getShowComment());
    EXPECT_EQ(style.getDisplayType(), Triangle);
    EXPECT_EQ(style.getDisplaySize(), 9.0f);
    EXPECT_EQ(style.getIconIndex(), 5);
    EXPECT_EQ(style.getCustomIconPath(), "/icons/own.png");
    EXPECT_EQ(style.getTextColour(), QColor(4, 5, 6));
}

TEST(ProjectMarkers, ANewProjectKeepsTheDefaultStyleAndDropsTheMarkersSilently)
{
    ProjectSettings settings;
    settings.defaultMarker.onSetDefaults(false, false, Square, 8.0f, 2, QString(), QColor(9, 9, 9), QColor(7, 7, 7));
    // Position, comment and id belong to one marker and not to the style. A reset has to replace
    // these three, while the values given to onSetDefaults stay.
    settings.defaultMarker.setPosition(::CLatLong(45, 7, 0));
    settings.defaultMarker.setComment("old");
    settings.defaultMarker.setId("old-id");
    settings.addChartMarker(std::make_shared<ChartMarker>());
    int emitted = 0;
    // One loop can take all four signals because their member pointers have the same type; a
    // signal with other parameters would not fit in this list. The connections come after the
    // marker is added, so that its own signal is not counted.
    for (auto signal : {&ProjectSettings::chartMarkersUpdated, &ProjectSettings::chartMarkersCleared,
                        &ProjectSettings::chartMarkerDeleted, &ProjectSettings::chartMarkerAdded})
        QObject::connect(&settings, signal, [&] { ++emitted; });
    settings.reset();
    EXPECT_TRUE(settings.chartMarkers().empty());
    EXPECT_EQ(emitted, 0);
    const ChartMarker& style = settings.defaultMarker;
    // The id set above was "old-id", which does not start with "mk", so this passes only if the
    // reset gave the style a new one.
    EXPECT_TRUE(style.getId().startsWith("mk"));
    EXPECT_EQ(style.getPosition().latitude, 0);
    EXPECT_EQ(style.getPosition().longitude, 0);
    EXPECT_TRUE(style.getComment().isEmpty());
    EXPECT_EQ(style.getDisplayType(), Square);
    EXPECT_EQ(style.getDisplaySize(), 8.0f);
    EXPECT_EQ(style.getDrawColour(), QColor(9, 9, 9));
    EXPECT_FALSE(style.getShowComment());
}

} // namespace
