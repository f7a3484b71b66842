// The project's record interface with record types of the test's own: a
// registered type is made with every project, written at its place among
// the project's own nodes, read back and reset in place; a type nobody
// registered is held but never written; one key cannot name two types.

#include "application/project/ProjectRecord.h"
#include "application/project/ProjectSettings.h"
#include "mainwindow/startup/ProjectRecordTypes.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using boost::property_tree::ptree;

// Writes its node with add_child, which appends without looking for an existing one. The parent
// must therefore not hold a "note_record" already, or there would be two.
struct NoteRecord {
    std::string text = "none";
    int count = 0;

    void save(ptree& parent) const
    {
        ptree& node = parent.add_child("note_record", ptree());
        node.put("text", text);
        node.put("count", count);
    }
    void load(const ptree& parent)
    {
        if (const auto node = parent.get_child_optional("note_record")) {
            // The present value is the fallback, so a missing or unreadable key leaves the member
            // as it was. The same goes for the whole node when it is absent.
            text = node->get("text", text);
            count = node->get("count", count);
        }
    }
};

struct GaugeRecord {
    double level = 1.5;

    // The dotted path makes the "gauge_record" node on the way to "level", and a second put
    // replaces the value.
    void save(ptree& parent) const { parent.put("gauge_record.level", level); }
    void load(const ptree& parent) { level = parent.get("gauge_record.level", level); }
};

// Saves into an empty tree and lists the children of its application node. A property tree keeps
// its children in the order they were added, so the list shows the order of writing.
std::vector<std::string> applicationKeys(const app::ProjectSettings& settings)
{
    ptree project;
    settings.save(project);
    std::vector<std::string> keys;
    for (const auto& child : project.get_child("application"))
        keys.push_back(child.first);
    return keys;
}

bool holds(const std::vector<std::string>& keys, const std::string& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

class ProjectRecordInterface : public ::testing::Test {
protected:
    // The registry is shared by the whole program, so each case starts by emptying it of the types
    // registered at start-up and registers just what it needs.
    ProjectRecordInterface() { app::projectrecords::clear(); }
    // The other cases of this program see the program's own registrations.
    ~ProjectRecordInterface() override
    {
        app::projectrecords::clear();
        app::registerProjectRecordTypes();
    }
};

TEST_F(ProjectRecordInterface, ARegisteredRecordIsWrittenAtItsPlaceReadBackAndResetInPlace)
{
    app::registerProjectRecord<NoteRecord>("note_record", app::ProjectRecordPlace::AfterCoordinates);
    app::registerProjectRecord<GaugeRecord>("gauge_record", app::ProjectRecordPlace::AfterDisplay);

    app::ProjectSettings saved;
    saved.record<NoteRecord>().text = "wreck at the north buoy";
    saved.record<NoteRecord>().count = 4;
    saved.record<GaugeRecord>().level = 7.25;
    const std::vector<std::string> keys = applicationKeys(saved);
    // Without this stop, begin() + 6 below could run past the end of a shorter list.
    ASSERT_GE(keys.size(), 6u);
    // Each record follows the node its place names: note_record comes right after coordinates, and
    // gauge_record right after display_settings.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"version", "environment", "coordinates", "note_record", "display_settings",
                                        "gauge_record"}));

    ptree project;
    saved.save(project);
    app::ProjectSettings loaded;
    // The reference is taken before the load and read after it, so the checks pass only if loading
    // fills the existing record and does not put a new one in its place.
    NoteRecord& note = loaded.record<NoteRecord>();
    loaded.load(project);
    EXPECT_EQ(note.text, "wreck at the north buoy");
    EXPECT_EQ(note.count, 4);
    EXPECT_DOUBLE_EQ(loaded.record<GaugeRecord>().level, 7.25);

    // A project without the nodes leaves what the records hold.
    ptree without;
    // The application node itself has to be there, since load throws without it; only the records'
    // nodes are left out.
    without.add_child("application", ptree()).put("version", 1);
    loaded.load(without);
    EXPECT_EQ(note.count, 4);

    loaded.setDefaults();
    // Code may hold a reference to a record across a reset, so the address must stay the same
    // while the values go back to "none" and 0.
    EXPECT_EQ(&loaded.record<NoteRecord>(), &note);
    EXPECT_EQ(note.text, "none");
    EXPECT_EQ(note.count, 0);
    EXPECT_DOUBLE_EQ(loaded.record<GaugeRecord>().level, 1.5);
}

TEST_F(ProjectRecordInterface, ATypeNobodyRegisteredIsHeldButNotWrittenUntilItIsRegistered)
{
    app::ProjectSettings settings;
    settings.record<GaugeRecord>().level = 3.0;
    EXPECT_DOUBLE_EQ(settings.record<GaugeRecord>().level, 3.0);
    EXPECT_FALSE(holds(applicationKeys(settings), "gauge_record"));

    // The settings object already exists and holds 3.0. Registering now is enough for its next
    // save to write the record, so the save has to go by the registry as it stands at that moment.
    app::registerProjectRecord<GaugeRecord>("gauge_record", app::ProjectRecordPlace::AfterDisplay);
    ptree project;
    settings.save(project);
    EXPECT_DOUBLE_EQ(project.get<double>("application.gauge_record.level"), 3.0);
}

TEST_F(ProjectRecordInterface, AKeyAlreadyRegisteredForAnotherTypeIsRefused)
{
    app::registerProjectRecord<NoteRecord>("note_record", app::ProjectRecordPlace::AfterCoordinates);
    app::registerProjectRecord<GaugeRecord>("note_record", app::ProjectRecordPlace::AfterDisplay);
    // The refused type is not entered at all, and the first owner of the key remains. The lookup
    // goes by the ProjectRecordOf wrapper's type, not by the record's own.
    EXPECT_EQ(app::projectrecords::find(typeid(app::ProjectRecordOf<GaugeRecord>)), nullptr);
    ASSERT_NE(app::projectrecords::find(typeid(app::ProjectRecordOf<NoteRecord>)), nullptr);

    // Registered again, a type keeps its place in the order.
    app::registerProjectRecord<GaugeRecord>("gauge_record", app::ProjectRecordPlace::AfterCoordinates);
    app::registerProjectRecord<NoteRecord>("note_record", app::ProjectRecordPlace::AfterCoordinates);
    const std::vector<std::string> keys = applicationKeys(app::ProjectSettings());
    ASSERT_GE(keys.size(), 5u);
    // Positions 0 to 2 are version, environment and coordinates. Had the second registration moved
    // NoteRecord to the end, gauge_record would stand here instead.
    EXPECT_EQ(keys[3], "note_record");
    EXPECT_EQ(keys[4], "gauge_record");
}

} // namespace
