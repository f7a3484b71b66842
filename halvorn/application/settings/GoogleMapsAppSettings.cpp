#include "application/settings/GoogleMapsAppSettings.h"

#include "application/settings/CacheFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace app {

GoogleMapsAppSettings::GoogleMapsAppSettings(QObject* parent)
    : QObject(parent),
      cacheFolder(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)) + QDir::separator() +
                  "Google")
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
    removeCacheFolder(cacheFolder);
    emit cacheCleared();
}

void GoogleMapsAppSettings::load()
{
    QSettings store;
    store.beginGroup("google_maps");
    cacheEnabled = store.value("cache_enabled", cacheEnabled).toBool();
    cacheFolder = store.value("cache_folder", cacheFolder).toString();
    bool isNumber = false;
    const uint size = store.value("cache_size").toUInt(&isNumber);
    if (isNumber)
        cacheSize = size;
    m_apiKey = store.value("api_key", m_apiKey).toString();
    store.endGroup();
}

void GoogleMapsAppSettings::save() const
{
    QSettings store;
    store.beginGroup("google_maps");
    store.setValue("cache_enabled", cacheEnabled);
    store.setValue("cache_folder", cacheFolder);
    store.setValue("cache_size", static_cast<qlonglong>(cacheSize));
    store.setValue("api_key", m_apiKey);
    store.endGroup();
    store.sync();
    // The store holds the service key: only its owner may read it. Later
    // rewrites of the store keep the file's permissions.
    if (QFile::exists(store.fileName()))
        QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace app
