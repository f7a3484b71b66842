#pragma once
// The records the project settings own for later subsystems: only what the
// project file needs of them (their node, their keys, their defaults).

#include <boost/property_tree/ptree_fwd.hpp>

#include <QMetaType>
#include <QObject>

#include <string>
#include <vector>

namespace app {

// "target_tracking_settings" in the "application" node.
struct TargetTrackingSettings {
    bool enabled = false;
    int type = 0;
    bool viewDB = false;
    void setDefaults() { *this = TargetTrackingSettings(); }
    void save(boost::property_tree::ptree& application) const;
    void load(const boost::property_tree::ptree& application);
};

// The lanes matrix of the area definition.
struct AreaDefinitionSettings {
    int rows = 0;
    int columns = 0;
    double laneWidth = 0.0;
    bool operator==(const AreaDefinitionSettings& other) const
    {
        return rows == other.rows && columns == other.columns && laneWidth == other.laneWidth;
    }
};

class DevelopmentSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool keepDevicesForPlayback = false;   // not stored in the project

signals:
    // Emitted by whichever editor changed the member.
    void keepDevicesForPlaybackChanged(bool keepDevices);
};

} // namespace app

Q_DECLARE_METATYPE(app::AreaDefinitionSettings)
