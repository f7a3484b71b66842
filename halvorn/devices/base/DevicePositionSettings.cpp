// A device's mounting kept in the platform settings store by the device's
// name, so that a replayed or remote sonar of the same name is drawn where
// the operator placed it last.

#include "devices/base/DevicePosition.h"

#include <QSettings>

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

} // namespace

void DevicePosition::saveSettings(const QString& name) const
{
    QSettings store;
    store.beginGroup(QLatin1String(kGroup));
    store.beginGroup(subGroup(name));
    store.setValue(QStringLiteral("mode"), m_mode);
    if (m_coordinate.valid) {
        store.setValue(QStringLiteral("geo_latitude"), m_coordinate.latitude);
        store.setValue(QStringLiteral("geo_longitude"), m_coordinate.longitude);
        store.setValue(QStringLiteral("geo_altitude"), m_coordinate.altitude);
    }
    store.setValue(QStringLiteral("position_x"), m_position.x());
    store.setValue(QStringLiteral("position_y"), m_position.y());
    store.setValue(QStringLiteral("position_z"), m_position.z());
    store.setValue(QStringLiteral("heading"), m_heading);
    store.setValue(QStringLiteral("roll"), m_roll);
    store.setValue(QStringLiteral("mounting_mode"), m_mountingMode);
}

void DevicePosition::loadSettings(const QString& name)
{
    QSettings store;
    store.beginGroup(QLatin1String(kGroup));
    store.beginGroup(subGroup(name));
    const auto number = [&store](const char* key, double current) {
        return store.value(QLatin1String(key), current).toDouble();
    };
    const bool blocked = blockSignals(true);
    OnSetMode(store.value(QStringLiteral("mode"), 0).toInt());
    if (store.contains(QStringLiteral("geo_latitude")) || store.contains(QStringLiteral("geo_longitude")))
        OnSetCoordinate(number("geo_latitude", m_coordinate.latitude), number("geo_longitude", m_coordinate.longitude),
                        number("geo_altitude", m_coordinate.altitude));
    OnSetPosition(QVector3D(float(number("position_x", m_position.x())), float(number("position_y", m_position.y())),
                            float(number("position_z", m_position.z()))));
    OnSetHeading(number("heading", m_heading));
    OnSetRoll(number("roll", m_roll));
    OnSetMountingMode(store.value(QStringLiteral("mounting_mode"), 0).toInt());
    blockSignals(blocked);
    emit DevicePositionChanged();
}

} // namespace gui
