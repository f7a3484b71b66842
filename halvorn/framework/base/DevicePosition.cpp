/*
 * Holds a device's mounting values, turns position and heading into a transform, and moves all the
 * values to and from a property tree. The slots store and then signal, whereas load stores
 * silently, so the owner has to apply the result after loading. Coordinates from both routes pass
 * through the same range check, which leaves the held one in place when it refuses.
 */
#include "framework/base/DevicePosition.h"

#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace gui {

DevicePosition::DevicePosition(QObject* parent) : QObject(parent) {}

QMatrix4x4 DevicePosition::getTransform() const
{
    QMatrix4x4 transform;
    transform.translate(m_position);
    // Qt multiplies on the right, so a point is first turned about the device's origin and then
    // moved. With heading 90 and position (10, 0, 0), the point (0, 1, 0) turns to (1, 0, 0) and
    // lands at (11, 0, 0). Roll and mounting mode are not part of this matrix.
    transform.rotate(static_cast<float>(-m_heading), 0.0f, 0.0f, 1.0f);
    return transform;
}

// Each slot announces the position after storing its value, also when the
// value is the one held: owners re-apply the mounting on every edit.
void DevicePosition::OnSetMode(int mode)
{
    m_mode = mode;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetMountingMode(int mode)
{
    m_mountingMode = mode;
    emit DevicePositionChanged();
}

// The comparisons are negated so that NaN, which fails every comparison, is refused too. The
// limits of 90 and 180 degrees themselves are accepted.
bool DevicePosition::storeCoordinate(double latitude, double longitude, double altitude)
{
    // A coordinate outside the earth's ranges keeps the one the position had.
    if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0) || !std::isfinite(altitude))
        return false;
    m_coordinate = Coordinate {latitude, longitude, altitude, true};
    return true;
}

void DevicePosition::OnSetCoordinate(double latitude, double longitude, double altitude)
{
    if (storeCoordinate(latitude, longitude, altitude))
        emit DevicePositionChanged();
}

void DevicePosition::OnSetPosition(QVector3D position)
{
    m_position = position;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetHeading(double degrees)
{
    m_heading = degrees;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetRoll(double degrees)
{
    m_roll = degrees;
    emit DevicePositionChanged();
}

void DevicePosition::save(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree position;
    position.put("geo_mode", m_mode);
    // Without this test an unset coordinate would be written as zeros and come back from load as a
    // valid point at 0, 0.
    if (m_coordinate.valid) {
        position.put("geo_coordinate.latitude", m_coordinate.latitude);
        position.put("geo_coordinate.longitude", m_coordinate.longitude);
        position.put("geo_coordinate.altitude", m_coordinate.altitude);
    }
    position.put("position_x", m_position.x());
    position.put("position_y", m_position.y());
    position.put("position_z", m_position.z());
    position.put("heading", m_heading);
    position.put("roll", m_roll);
    position.put("mounting_mode", m_mountingMode);
    // put_child replaces an existing "position" node, so saving twice into the same tree leaves
    // one.
    node.put_child("position", position);
}

void DevicePosition::load(const boost::property_tree::ptree& node)
{
    const auto found = node.get_child_optional("position");
    // Without the node every value is kept, unlike a node that is present but lacks values, which
    // resets those to 0.
    if (!found)
        return;
    const boost::property_tree::ptree& p = *found;
    // Taken without a word: the owner applies what it loaded itself.
    m_mode = p.get<int>("geo_mode", 0);
    if (p.get_child_optional("geo_coordinate"))
        storeCoordinate(p.get<double>("geo_coordinate.latitude", 0.0), p.get<double>("geo_coordinate.longitude", 0.0),
                        p.get<double>("geo_coordinate.altitude", 0.0));
    // The default also applies when the stored text does not convert to a number, so a malformed
    // value reads as 0 and does not throw.
    m_position =
        QVector3D(p.get<float>("position_x", 0.0f), p.get<float>("position_y", 0.0f), p.get<float>("position_z", 0.0f));
    m_heading = p.get<double>("heading", 0.0);
    m_roll = p.get<double>("roll", 0.0);
    m_mountingMode = p.get<int>("mounting_mode", 0);
}

} // namespace gui
