#pragma once
// The records the project settings own for later subsystems: only what the
// project file needs of them (their node, their keys, their defaults).

#include <QMetaType>
#include <QObject>

#include <string>
#include <vector>

namespace app {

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
