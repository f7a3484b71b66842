#include "application/settings/GoogleMapsAppSettings.h"

#include "application/settings/CacheFolder.h"
#include "application/secrets/SecretSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace app {

namespace {
const char* const kApiKeySetting = "google_maps/api_key";
QString apiKeyDescription() { return QStringLiteral("Key of the web map service"); }
} // namespace

GoogleMapsAppSettings::GoogleMapsAppSettings(QObject* parent)
    : QObject(parent),
      cacheFolder(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)) + QDir::separator() +
                  "Google")
{
}

void GoogleMapsAppSettings::setApiKey(const QString& key)
{
    m_keyAwaited = false;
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
    store.endGroup();
    // Known in this run, the key is there when load() returns, as read from the file.
    m_keyAwaited = true;
    // A key the settings keep that cannot be had this run (no secret store
    // answers, the user turned the question down) stays where it is kept:
    // saving leaves it alone until the user sets one.
    const bool keyKept = appsecrets::hasSecretSetting(QLatin1String(kApiKeySetting));
    auto loading = std::make_shared<bool>(true);
    appsecrets::readSecretSettingLater(QLatin1String(kApiKeySetting), apiKeyDescription(), this,
                                       [this, loading, keyKept](const QString& key) {
                                           const bool missing = key.isEmpty() && keyKept;
                                           if (*loading) {
                                               m_apiKey = key;
                                               m_keyAwaited = missing;
                                           } else if (m_keyAwaited && !missing) {
                                               setApiKey(key);
                                           }
                                       });
    *loading = false;
}

void GoogleMapsAppSettings::save() const
{
    QSettings settings;
    store::Values values;
    storeValues(values);
    store::writeValues(settings, values);
    settings.sync();
    saveKey();
    keepTheStoreItsOwners(settings.fileName());
}

void GoogleMapsAppSettings::storeValues(store::Values& values) const
{
    values.emplace_back(QStringLiteral("google_maps/cache_enabled"), cacheEnabled);
    values.emplace_back(QStringLiteral("google_maps/cache_folder"), cacheFolder);
    values.emplace_back(QStringLiteral("google_maps/cache_size"), static_cast<qlonglong>(cacheSize));
}

void GoogleMapsAppSettings::saveKey() const
{
    if (m_keyAwaited)
        return;
    appsecrets::writeSecretSettingLater(QLatin1String(kApiKeySetting), apiKeyDescription(), m_apiKey);
}

void GoogleMapsAppSettings::keepTheStoreItsOwners(const QString& storeFile)
{
    // The key itself is in the secret store; the file stays its owner's
    // alone all the same. Later rewrites of the store keep its permissions.
    if (QFile::exists(storeFile))
        QFile::setPermissions(storeFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace app
