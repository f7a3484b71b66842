// A device's mounting kept in the platform settings store by the device's
// name, so that a replayed or remote sonar of the same name is drawn where
// the operator placed it last.

#include "devices/lumora/navigation/DevicePosition.h"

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
    store.setValue(QStringLiteral("geo_mode"), m_mode);
    store.setValue(QStringLiteral("geo_coordinate/latitude"), m_coordinate.latitude);
    store.setValue(QStringLiteral("geo_coordinate/longitude"), m_coordinate.longitude);
    store.setValue(QStringLiteral("geo_coordinate/altitude"), m_coordinate.altitude);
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
    const auto number = [&store](const char* key) { return store.value(QLatin1String(key), 0.0).toDouble(); };
    const bool blocked = blockSignals(true);
    OnSetMode(store.value(QStringLiteral("geo_mode"), 0).toInt());
    OnSetCoordinate(number("geo_coordinate/latitude"), number("geo_coordinate/longitude"),
                    number("geo_coordinate/altitude"));
    OnSetPosition(QVector3D(float(number("position_x")), float(number("position_y")), float(number("position_z"))));
    OnSetHeading(number("heading"));
    OnSetRoll(number("roll"));
    OnSetMountingMode(store.value(QStringLiteral("mounting_mode"), 0).toInt());
    blockSignals(blocked);
    emit DevicePositionChanged();
}

} // namespace gui
