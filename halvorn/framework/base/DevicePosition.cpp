#include "framework/base/DevicePosition.h"

#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace gui {

DevicePosition::DevicePosition(QObject* parent) : QObject(parent) {}

QMatrix4x4 DevicePosition::getTransform() const
{
    QMatrix4x4 transform;
    transform.translate(m_position);
    transform.rotate(static_cast<float>(-m_heading), 0.0f, 0.0f, 1.0f);
    return transform;
}

void DevicePosition::OnSetMode(int mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetMountingMode(int mode)
{
    if (m_mountingMode == mode)
        return;
    m_mountingMode = mode;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetCoordinate(double latitude, double longitude, double altitude)
{
    const Coordinate coordinate {latitude, longitude, altitude, true};
    // A coordinate outside the earth's ranges keeps the one the position had.
    if (m_coordinate == coordinate || !(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0) ||
        !std::isfinite(altitude))
        return;
    m_coordinate = coordinate;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetPosition(QVector3D position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetHeading(double degrees)
{
    if (m_heading == degrees)
        return;
    m_heading = degrees;
    emit DevicePositionChanged();
}

void DevicePosition::OnSetRoll(double degrees)
{
    if (m_roll == degrees)
        return;
    m_roll = degrees;
    emit DevicePositionChanged();
}

void DevicePosition::save(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree position;
    position.put("geo_mode", m_mode);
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
    node.put_child("position", position);
}

void DevicePosition::load(const boost::property_tree::ptree& node)
{
    const auto found = node.get_child_optional("position");
    if (!found)
        return;
    const boost::property_tree::ptree& p = *found;
    const bool blocked = blockSignals(true);
    OnSetMode(p.get<int>("geo_mode", 0));
    if (p.get_child_optional("geo_coordinate"))
        OnSetCoordinate(p.get<double>("geo_coordinate.latitude", 0.0), p.get<double>("geo_coordinate.longitude", 0.0),
                        p.get<double>("geo_coordinate.altitude", 0.0));
    OnSetPosition(
        QVector3D(p.get<float>("position_x", 0.0f), p.get<float>("position_y", 0.0f), p.get<float>("position_z", 0.0f)));
    OnSetHeading(p.get<double>("heading", 0.0));
    OnSetRoll(p.get<double>("roll", 0.0));
    OnSetMountingMode(p.get<int>("mounting_mode", 0));
    blockSignals(blocked);
    emit DevicePositionChanged();
}

} // namespace gui
