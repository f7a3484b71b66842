// What the model keeps on this computer rather than in the project: the
// mounting and the grid and label switches of each sonar by display name.
// A passive sonar (replayed, or controlled by another computer) comes back
// with them; every sonar writes them when it goes.

#include "devices/lumora/model/DeviceLumora.h"

#include <QSettings>

namespace gui {

namespace {
constexpr const char* kDisplayOptions = "device_display_options";

QString subGroup(QString name)
{
    return name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
}
} // namespace

void DeviceLumora::setDeviceID(std::uint32_t id)
{
    DeviceBase::setDeviceID(id);
    if (isPassive())
        loadPlatformSettings();
}

void DeviceLumora::savePlatformSettings() const
{
    const QString name = displayName(true);
    m_position->saveSettings(name);
    QSettings store;
    store.beginGroup(QLatin1String(kDisplayOptions));
    store.beginGroup(subGroup(name));
    store.setValue(QStringLiteral("drawGrid"), m_drawGrid);
    store.setValue(QStringLiteral("drawLabels"), m_drawLabels);
}

void DeviceLumora::loadPlatformSettings()
{
    const QString name = displayName(true);
    m_position->loadSettings(name);
    QSettings store;
    store.beginGroup(QLatin1String(kDisplayOptions));
    store.beginGroup(subGroup(name));
    m_drawGrid = store.value(QStringLiteral("drawGrid"), true).toBool();
    m_drawLabels = store.value(QStringLiteral("drawLabels"), true).toBool();
}

} // namespace gui
