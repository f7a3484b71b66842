#include "application/project/ProjectSettings.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <string>

namespace app {
namespace {
ProjectSettings* g_instance = nullptr;
const std::string markerPrefix = "chart_markers_";
} // namespace

ProjectSettings::ProjectSettings(QObject* parent) : QObject(parent)
{
    g_instance = this;
    projectrecords::forEach([this](const projectrecords::Registration& registration) {
        m_records.emplace(registration.type(), registration.prototype->clone());
    });
}

ProjectSettings::~ProjectSettings()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ProjectSettings* ProjectSettings::instance() { return g_instance; }

void ProjectSettings::save(boost::property_tree::ptree& project) const
{
    // A node that already holds "application" has its keys replaced, not a second one added.
    auto existing = project.get_child_optional("application");
    auto& application = existing ? *existing : project.add_child("application", boost::property_tree::ptree());
    application.put("version", 1);
    environment.save(application);
    coordinates.save(application);
    saveRecords(application, ProjectRecordPlace::AfterCoordinates);
    display.save(application);
    saveRecords(application, ProjectRecordPlace::AfterDisplay);
    defaultMarker.save(application);
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        auto& node = application.add_child(markerPrefix + std::to_string(i), boost::property_tree::ptree());
        m_markers[i]->save(node);
    }
}

void ProjectSettings::load(const boost::property_tree::ptree& project)
{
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
    for (std::size_t i = 0;; ++i) {
        const auto node = application.get_child_optional(markerPrefix + std::to_string(i));
        if (!node)
            break;
        auto marker = std::make_shared<ChartMarker>();
        marker->load(*node);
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
        const auto held = m_records.find(registration.type());
        (held != m_records.end() ? *held->second : *registration.prototype).save(application);
    });
}

void ProjectSettings::loadRecords(const boost::property_tree::ptree& application, ProjectRecordPlace place)
{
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
