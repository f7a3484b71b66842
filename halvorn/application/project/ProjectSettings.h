#pragma once
// The project-level settings: environment, coordinates, target tracking,
// development switches, display, image filter, the default chart marker, the
// marker list and the lanes matrix. Saved into and loaded from the project's
// "application" node. GUI thread only.

#include "application/project/ProjectRecords.h"
#include "application/settings/AppDisplaySettings.h"
#include "application/settings/CoordSettings.h"
#include "application/settings/EnvironmentSettings.h"
#include "charts/records/ChartMarker.h"
#include "application/records/AreaDefinitionSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QObject>

#include <memory>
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
    tracking::settings::TargetTrackingSettings targetTracking;
    DevelopmentSettings development;
    AppDisplaySettings display;
    devset::ImageFilteringSettings imageFiltering;
    ChartMarker defaultMarker;

    const std::vector<std::shared_ptr<ChartMarker>>& chartMarkers() const { return m_markers; }
    const devset::AreaDefinitionSettings& lanesMatrix() const { return m_lanes; }

    // Appends "application" to the project node and writes every record into it.
    void save(boost::property_tree::ptree& project) const;
    // Throws ptree_bad_path when the node has no "application".
    void load(const boost::property_tree::ptree& project);
    // The new-project defaults; the default marker keeps its display style.
    void setDefaults();
    void reset() { setDefaults(); }

    void addChartMarker(std::shared_ptr<ChartMarker> marker);
    void deleteChartMarker(const std::shared_ptr<ChartMarker>& marker);
    void clearChartMarkers();
    void setLanesMatrix(const devset::AreaDefinitionSettings& lanes);

signals:
    void chartMarkersUpdated();
    void chartMarkerAdded();
    void chartMarkerDeleted();
    void chartMarkersCleared();
    void lanesMatrixUpdated(devset::AreaDefinitionSettings lanesMatrix);

private:
    std::vector<std::shared_ptr<ChartMarker>> m_markers;
    devset::AreaDefinitionSettings m_lanes;
};

} // namespace app

Q_DECLARE_METATYPE(devset::AreaDefinitionSettings)
