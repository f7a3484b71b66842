/*
 * Carries the project-level settings to and from the project's "application" node. Saving and
 * loading go through the parts in the same sequence, with the registered records slotted in at two
 * places. Those records are clones of the registered prototypes, made at construction or on first
 * use. Chart markers are children numbered from 0, and adding, deleting or clearing them is
 * announced by signals.
 */
#include "application/project/ProjectSettings.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

namespace app {
namespace {
ProjectSettings* g_instance = nullptr;
const std::string markerPrefix = "chart_markers_";

// The index of a "chart_markers_" child, or nothing for any other name.
std::optional<std::size_t> markerIndex(const std::string& name)
{
    // The bare prefix without a number is not a marker either.
    if (name.size() <= markerPrefix.size() || name.compare(0, markerPrefix.size(), markerPrefix) != 0)
        return std::nullopt;
    std::size_t index = 0;
    for (std::size_t i = markerPrefix.size(); i < name.size(); ++i) {
        // The limit leaves room for ten times the index plus 9, so the step below cannot wrap; a
        // number beyond it counts as no marker. For "chart_markers_12" the index runs 0, 1, 12.
        if (name[i] < '0' || name[i] > '9' || index > (std::numeric_limits<std::size_t>::max() - 9) / 10)
            return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(name[i] - '0');
    }
    return index;
}

// Removes the markers numbered count or higher: with a count of 2, "chart_markers_1" stays and
// "chart_markers_2" goes. Children with other names are left alone.
void dropMarkersFrom(boost::property_tree::ptree& application, std::size_t count)
{
    for (auto child = application.begin(); child != application.end();) {
        const auto index = markerIndex(child->first);
        // erase returns the child after the erased one, so the loop steps forward itself only when
        // nothing was erased.
        if (index && *index >= count)
            child = application.erase(child);
        else
            ++child;
    }
}

// Each child of `written` (their names are unique) takes the place of the
// first child of that name in `node`, any later ones of the name going; a
// name not there yet is appended.
void replaceChildren(boost::property_tree::ptree& node, boost::property_tree::ptree& written)
{
    using boost::property_tree::ptree;
    // Without children to match, the whole content can be swapped in. The swap exchanges the
    // node's own text as well, so that is set aside and put back.
    if (node.empty()) {
        std::string text = std::move(node.data());
        node.swap(written);
        node.data() = std::move(text);
        return;
    }
    // Where each name to be written first stands. Erasing or appending other children does not
    // invalidate a ptree iterator, so these stay good through both loops.
    std::unordered_map<std::string, ptree::iterator> first;
    for (auto child = node.begin(); child != node.end();) {
        // A name that is not being written is kept. emplace refuses a name it already holds, which
        // marks the child as a later duplicate to erase.
        if (written.count(child->first) == 0 || first.emplace(child->first, child).second)
            ++child;
        else
            child = node.erase(child);
    }
    for (auto& child : written) {
        const auto held = first.find(child.first);
        // Just the subtree is exchanged; the child keeps its name and its position.
        if (held != first.end())
            held->second->second = std::move(child.second);
        else
            node.push_back({child.first, std::move(child.second)});
    }
}
} // namespace

ProjectSettings::ProjectSettings(QObject* parent) : QObject(parent)
{
    g_instance = this;
    // Types registered after this point get their record in heldRecord, on first use.
    projectrecords::forEach([this](const projectrecords::Registration& registration) {
        m_records.emplace(registration.type(), registration.prototype->clone());
    });
}

ProjectSettings::~ProjectSettings()
{
    // An instance built later has taken the pointer over and must keep it.
    if (g_instance == this)
        g_instance = nullptr;
}

ProjectSettings* ProjectSettings::instance() { return g_instance; }

void ProjectSettings::save(boost::property_tree::ptree& project) const
{
    using boost::property_tree::ptree;
    // Written into a node of its own first, then put into "application" key
    // by key: a node saved into before has each of its children replaced
    // where it stands, never a second one of the same name added after it,
    // which a load would not see.
    ptree written;
    written.put("version", 1);
    environment.save(written);
    coordinates.save(written);
    saveRecords(written, ProjectRecordPlace::AfterCoordinates);
    display.save(written);
    saveRecords(written, ProjectRecordPlace::AfterDisplay);
    defaultMarker.save(written);
    // Unlike the other parts, a marker writes into a node made for it, not into the parent:
    // push_back returns an iterator to the new child.
    for (std::size_t i = 0; i < m_markers.size(); ++i)
        m_markers[i]->save(written.push_back({markerPrefix + std::to_string(i), ptree()})->second);

    auto existing = project.get_child_optional("application");
    ptree& application = existing ? *existing : project.add_child("application", ptree());
    // Markers an earlier save wrote beyond today's list would come back at the next load.
    dropMarkersFrom(application, m_markers.size());
    replaceChildren(application, written);
}

void ProjectSettings::load(const boost::property_tree::ptree& project)
{
    // Throws before any member is changed when the node is missing.
    const auto& application = project.get_child("application");
    environment.load(application);
    coordinates.load(application);
    loadRecords(application, ProjectRecordPlace::AfterCoordinates);
    display.load(application);
    loadRecords(application, ProjectRecordPlace::AfterDisplay);
    defaultMarker.load(application);
    // The project's markers replace those held: a project opened over another,
    // or loaded again after a failed open, would otherwise hold both.
    if (!m_markers.empty())
        clearChartMarkers();
    // The first missing number ends the list: with markers 0, 1 and 3 in the node, only 0 and 1
    // are loaded.
    for (std::size_t i = 0;; ++i) {
        const auto node = application.get_child_optional(markerPrefix + std::to_string(i));
        if (!node)
            break;
        auto marker = std::make_shared<ChartMarker>();
        marker->load(*node);
        // Emits its signals for each marker, so directly connected slots run while the load is
        // still going on.
        addChartMarker(std::move(marker));
    }
}

void ProjectSettings::setDefaults()
{
    environment.setDefaults();
    coordinates.setDefaults();
    for (auto& held : m_records)
        held.second->setDefaults();
    display.setDefaults();
    defaultMarker.reset();
    m_markers.clear();
}

// Returns the held record of the class, making it from the registered prototype when there is
// none. It is const because reading a record may be what creates it; the map is mutable for that.
ProjectRecord& ProjectSettings::heldRecord(std::type_index recordClass,
                                           const std::function<std::shared_ptr<ProjectRecord>()>& unregistered) const
{
    const auto held = m_records.find(recordClass);
    if (held != m_records.end())
        return *held->second;
    const projectrecords::Registration* registration = projectrecords::find(recordClass);
    if (!registration) {
        std::shared_ptr<ProjectRecord> made = unregistered();
        SYS_LOG(warning) << "Project record " << made->key() << " was not registered: it is not saved in the project";
        // Entered as not in the file, so saving and loading pass it by, and another settings
        // object finds the entry instead of logging again. add can refuse it over a taken key; the
        // look-up then gives null and the record is cloned from a fresh one below.
        projectrecords::add({ProjectRecordPlace::AfterDisplay, made, false});
        registration = projectrecords::find(recordClass);
    }
    auto& record = m_records[recordClass];
    record = (registration ? registration->prototype : unregistered())->clone();
    return *record;
}

void ProjectSettings::saveRecords(boost::property_tree::ptree& application, ProjectRecordPlace place) const
{
    projectrecords::forEach([&](const projectrecords::Registration& registration) {
        if (!registration.inFile || registration.place != place)
            return;
        // A type registered after construction and not used since has no held record; its
        // prototype supplies the defaults to write.
        const auto held = m_records.find(registration.type());
        (held != m_records.end() ? *held->second : *registration.prototype).save(application);
    });
}

void ProjectSettings::loadRecords(const boost::property_tree::ptree& application, ProjectRecordPlace place)
{
    // heldRecord makes a missing record before it is loaded. The visited type is registered by
    // definition, so nothing is added to the list during the walk.
    projectrecords::forEach([&](const projectrecords::Registration& registration) {
        if (registration.inFile && registration.place == place)
            heldRecord(registration.type(), [&] { return registration.prototype->clone(); }).load(application);
    });
}

void ProjectSettings::addChartMarker(std::shared_ptr<ChartMarker> marker)
{
    m_markers.push_back(std::move(marker));
    emit chartMarkersUpdated();
    emit chartMarkerAdded();
}

void ProjectSettings::deleteChartMarker(const std::shared_ptr<ChartMarker>& marker)
{
    // Compares pointers, not contents: an equal copy of a listed marker is not found, and then no
    // signal goes out.
    const auto found = std::find(m_markers.begin(), m_markers.end(), marker);
    if (found == m_markers.end())
        return;
    m_markers.erase(found);
    emit chartMarkersUpdated();
    emit chartMarkerDeleted();
}

void ProjectSettings::clearChartMarkers()
{
    m_markers.clear();
    emit chartMarkersCleared();
}

void ProjectSettings::setLanesMatrix(const devset::AreaDefinitionSettings& lanes)
{
    m_lanes = lanes;
    emit lanesMatrixUpdated(m_lanes);
}

} // namespace app
