#pragma once
// The project-level settings: environment, coordinates, development
// switches, display, the default chart marker, the marker list, the lanes
// matrix and the records registered by the program's wiring (the image
// filter, target tracking: see ProjectRecord.h). Saved into and loaded from
// the project's "application" node. GUI thread only.

#include "application/project/ProjectRecord.h"
#include "application/project/ProjectRecords.h"
#include "application/settings/AppDisplaySettings.h"
#include "application/settings/CoordSettings.h"
#include "application/settings/EnvironmentSettings.h"
#include "charts/records/ChartMarker.h"
#include "application/records/AreaDefinitionSettings.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace app {

// The project's markers are the one chart marker type.
using ChartMarker = ::ChartMarker;

class ProjectSettings : public QObject {
    Q_OBJECT
public:
    explicit ProjectSettings(QObject* parent = nullptr);
    ~ProjectSettings() override;

    // The instance registered last (the main window's); null when none lives.
    static ProjectSettings* instance();

    EnvironmentSettings environment;
    CoordSettings coordinates;
    DevelopmentSettings development;
    AppDisplaySettings display;
    ChartMarker defaultMarker;

    // The project's record of type T, registered with registerProjectRecord<T>.
    // It lives as long as the project settings; resetting the project sets it
    // to its defaults in place. A type nobody registered is held as well, at
    // its defaults, but never written to the file (a logged message says so).
    template <class T>
    T& record()
    {
        return recordOf<T>().value;
    }
    template <class T>
    const T& record() const
    {
        return recordOf<T>().value;
    }

    const std::vector<std::shared_ptr<ChartMarker>>& chartMarkers() const { return m_markers; }
    const devset::AreaDefinitionSettings& lanesMatrix() const { return m_lanes; }

    // Writes every record into the project node's "application", made when
    // absent; one that is there already has its children replaced in place.
    void save(boost::property_tree::ptree& project) const;
    // Throws ptree_bad_path when the node has no "application".
    void load(const boost::property_tree::ptree& project);
    // The new-project defaults; the default marker keeps its display style.
    void setDefaults();
    void reset() { setDefaults(); }

    void addChartMarker(std::shared_ptr<ChartMarker> marker);
    void deleteChartMarker(const std::shared_ptr<ChartMarker>& marker);
    void clearChartMarkers();
    // Tells the views that a listed marker was edited in place.
    void emitChartMarkersUpdated() { emit chartMarkersUpdated(); }
    void setLanesMatrix(const devset::AreaDefinitionSettings& lanes);

signals:
    void chartMarkersUpdated();
    void chartMarkerAdded();
    void chartMarkerDeleted();
    void chartMarkersCleared();
    void lanesMatrixUpdated(devset::AreaDefinitionSettings lanesMatrix);

private:
    template <class T>
    ProjectRecordOf<T>& recordOf() const
    {
        const auto unregistered = [] { return std::make_shared<ProjectRecordOf<T>>(typeid(T).name()); };
        return static_cast<ProjectRecordOf<T>&>(heldRecord(std::type_index(typeid(ProjectRecordOf<T>)), unregistered));
    }
    ProjectRecord& heldRecord(std::type_index recordClass,
                              const std::function<std::shared_ptr<ProjectRecord>()>& unregistered) const;
    void saveRecords(boost::property_tree::ptree& application, ProjectRecordPlace place) const;
    void loadRecords(const boost::property_tree::ptree& application, ProjectRecordPlace place);

    // Made on first use from the registrations, never replaced: a caller may keep a reference.
    mutable std::map<std::type_index, std::unique_ptr<ProjectRecord>> m_records;
    std::vector<std::shared_ptr<ChartMarker>> m_markers;
    devset::AreaDefinitionSettings m_lanes;
};

} // namespace app

Q_DECLARE_METATYPE(devset::AreaDefinitionSettings)
