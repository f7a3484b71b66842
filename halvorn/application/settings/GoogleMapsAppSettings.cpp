#include "application/settings/GoogleMapsAppSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace app {

GoogleMapsAppSettings::GoogleMapsAppSettings(QObject* parent)
    : QObject(parent), cacheFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/map_tiles")
{
}

void GoogleMapsAppSettings::setApiKey(const QString& key)
{
    if (key == m_apiKey)
        return;
    m_apiKey = key;
    emit apiKeyChanged();
}

void GoogleMapsAppSettings::clearCache()
{
    if (!cacheFolder.isEmpty())
        QDir(cacheFolder).removeRecursively();
    emit cacheCleared();
}

void GoogleMapsAppSettings::load()
{
    QSettings store;
    store.beginGroup("google_maps");
    cacheEnabled = store.value("cache_enabled", cacheEnabled).toBool();
    cacheFolder = store.value("cache_folder", cacheFolder).toString();
    cacheSize = store.value("cache_size", cacheSize).toUInt();
    m_apiKey = store.value("api_key", m_apiKey).toString();
    store.endGroup();
}

void GoogleMapsAppSettings::save() const
{
    QSettings store;
    store.beginGroup("google_maps");
    store.setValue("cache_enabled", cacheEnabled);
    store.setValue("cache_folder", cacheFolder);
    store.setValue("cache_size", cacheSize);
    store.setValue("api_key", m_apiKey);
    store.endGroup();
}

} // namespace app
