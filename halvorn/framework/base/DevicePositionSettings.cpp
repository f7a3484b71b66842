// A device's mounting kept in the platform settings store by the device's
// name, so that a replayed or remote sonar of the same name is drawn where
// the operator placed it last.

#include "framework/base/DevicePosition.h"

#include "application/settings/StoreWrites.h"

namespace gui {

namespace {

constexpr const char* kGroup = "device_positions";

// A name is one sub-group: separators in it must not open further groups.
QString subGroup(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return safe;
}

// The store's key of `key` in the device's sub-group.
QString storeKey(const QString& name, const char* key)
{
    return QString::fromLatin1(kGroup) + QLatin1Char('/') + subGroup(name) + QLatin1Char('/') + QString::fromLatin1(key);
}

} // namespace

// Written on the disk worker: the GUI thread never waits for the store's file.
void DevicePosition::saveSettings(const QString& name) const
{
    app::store::Values values {{storeKey(name, "mode"), m_mode}};
    if (m_coordinate.valid) {
        values.emplace_back(storeKey(name, "geo_latitude"), m_coordinate.latitude);
        values.emplace_back(storeKey(name, "geo_longitude"), m_coordinate.longitude);
        values.emplace_back(storeKey(name, "geo_altitude"), m_coordinate.altitude);
    }
    values.emplace_back(storeKey(name, "position_x"), m_position.x());
    values.emplace_back(storeKey(name, "position_y"), m_position.y());
    values.emplace_back(storeKey(name, "position_z"), m_position.z());
    values.emplace_back(storeKey(name, "heading"), m_heading);
    values.emplace_back(storeKey(name, "roll"), m_roll);
    values.emplace_back(storeKey(name, "mounting_mode"), m_mountingMode);
    app::store::writeLater(std::move(values));
}

void DevicePosition::loadSettings(const QString& name)
{
    const auto number = [&name](const char* key, double current) {
        return app::store::value(storeKey(name, key), current).toDouble();
    };
    // Taken without a word, as from a project: the owner applies it.
    m_mode = app::store::value(storeKey(name, "mode"), 0).toInt();
    if (app::store::contains(storeKey(name, "geo_latitude")) || app::store::contains(storeKey(name, "geo_longitude")))
        storeCoordinate(number("geo_latitude", m_coordinate.latitude), number("geo_longitude", m_coordinate.longitude),
                        number("geo_altitude", m_coordinate.altitude));
    m_position = QVector3D(float(number("position_x", m_position.x())), float(number("position_y", m_position.y())),
                           float(number("position_z", m_position.z())));
    m_heading = number("heading", m_heading);
    m_roll = number("roll", m_roll);
    m_mountingMode = app::store::value(storeKey(name, "mounting_mode"), 0).toInt();
}

} // namespace gui
