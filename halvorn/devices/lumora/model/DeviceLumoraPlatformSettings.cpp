// What the model keeps on this computer rather than in the project: the
// mounting and the grid and label switches of each sonar by display name.
// A passive sonar (replayed, or controlled by another computer) comes back
// with them; every sonar writes them when it goes.

#include "devices/lumora/model/DeviceLumora.h"

#include "application/settings/StoreWrites.h"


namespace gui {

namespace {
constexpr const char* kDisplayOptions = "device_display_options";

QString subGroup(QString name)
{
    return name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
}

// The store's key of `key` in the device's sub-group.
QString storeKey(const QString& name, const char* key)
{
    return QString::fromLatin1(kDisplayOptions) + QLatin1Char('/') + subGroup(name) + QLatin1Char('/') +
           QString::fromLatin1(key);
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
    // Written on the disk worker: the GUI thread never waits for the store's file.
    app::store::writeLater({{storeKey(name, "drawGrid"), m_drawGrid}, {storeKey(name, "drawLabels"), m_drawLabels}});
}

void DeviceLumora::loadPlatformSettings()
{
    const QString name = displayName(true);
    m_position->loadSettings(name);
    onDevicePositionChanged();   // the load announces nothing: the mounting is applied here
    m_drawGrid = app::store::value(storeKey(name, "drawGrid"), true).toBool();
    m_drawLabels = app::store::value(storeKey(name, "drawLabels"), true).toBool();
}

} // namespace gui
