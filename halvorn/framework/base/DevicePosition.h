#pragma once
// Where a device is mounted: its geographic anchor, its origin in the view
// or vessel frame, its heading and roll, and the mounting mode (0 normal,
// 1 inverted, upside down). Every slot announces DevicePositionChanged once it
// has stored its value, whether or not the value changed; loading from a
// project or the settings store announces nothing. GUI thread only.

#include <boost/property_tree/ptree_fwd.hpp>

#include <QMatrix4x4>
#include <QObject>
#include <QVector3D>

namespace gui {

class DevicePosition : public QObject {
    Q_OBJECT
public:
    enum EMountingMode : int { MountingNormal = 0, MountingInverted = 1 };

    explicit DevicePosition(QObject* parent = nullptr);

    int mode() const { return m_mode; }
    int mountingMode() const { return m_mountingMode; }
    // The geographic anchor (degrees, degrees, metres); invalid until one is set.
    struct Coordinate {
        double latitude = 0.0;
        double longitude = 0.0;
        double altitude = 0.0;
        bool valid = false;
        bool operator==(const Coordinate& o) const
        {
            return latitude == o.latitude && longitude == o.longitude && altitude == o.altitude && valid == o.valid;
        }
    };
    const Coordinate& coordinate() const { return m_coordinate; }
    QVector3D position() const { return m_position; }
    double heading() const { return m_heading; }
    double roll() const { return m_roll; }

    // Identity translated by the position and rotated by minus the heading about Z.
    QMatrix4x4 getTransform() const;

    // Node "position" of a device's settings; "geo_coordinate" only for a valid
    // coordinate. Loading, a missing value reads as 0 and a missing
    // "geo_coordinate" keeps the coordinate. Neither load announces the change.
    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
    // The same values in the platform settings store, group "device_positions",
    // sub-group `name` ("mode", "geo_latitude" ... as the store names them); a
    // value never stored keeps the current one (the modes read as 0).
    void saveSettings(const QString& name) const;
    void loadSettings(const QString& name);

public slots:
    void OnSetMode(int mode);
    void OnSetMountingMode(int mode);
    // A coordinate outside the earth's ranges is refused: nothing is stored or announced.
    void OnSetCoordinate(double latitude, double longitude, double altitude);
    void OnSetPosition(QVector3D position);
    void OnSetHeading(double degrees);
    void OnSetRoll(double degrees);

signals:
    void DevicePositionChanged();

private:
    // False, keeping the held coordinate, for one outside the earth's ranges.
    bool storeCoordinate(double latitude, double longitude, double altitude);

    int m_mode = 0;
    int m_mountingMode = MountingNormal;
    Coordinate m_coordinate;
    QVector3D m_position;
    double m_heading = 0.0;
    double m_roll = 0.0;
};

} // namespace gui
