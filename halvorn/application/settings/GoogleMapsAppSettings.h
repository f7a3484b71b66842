#pragma once
// Settings of the web-map tile service, in the settings-store group
// "google_maps": the tile cache and the service key. The key is the user's
// own: the build carries none, so it is empty until the user enters one. It
// is kept in the desktop's secret store (the settings file holds a reference
// only) and is never written to the log.

#include "application/settings/StoreValues.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace app {

class GoogleMapsAppSettings : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t defaultCacheSize = 536870912;   // bytes

    explicit GoogleMapsAppSettings(QObject* parent = nullptr);

    bool cacheEnabled = true;
    QString cacheFolder;   // the per-user cache location and "Google"
    std::int64_t cacheSize = defaultCacheSize;   // bytes

    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString& key);   // announces a different key

    // Removes the tile cache folder with its content and announces it, also
    // when nothing could be removed. A folder that is not plainly a cache
    // folder of its own (see CacheFolder.h) is left alone.
    void clearCache();

    // The key comes from the secret store once it answers (apiKeyChanged
    // announces it); a key set before that is the one kept.
    void load();
    void save() const;
    // What save() writes to the store file, and what it does beside: keeps
    // the key in the secret store.
    void storeValues(store::Values& values) const;
    void saveKey() const;
    // Any thread: the settings store's file readable and writable by its owner alone.
    static void keepTheStoreItsOwners(const QString& storeFile);

signals:
    void cacheCleared();
    void apiKeyChanged();

private:
    QString m_apiKey;
    // Loaded, and the key not yet had from where the settings keep it (the
    // secret store has not answered, or could not give it): saving leaves it alone.
    bool m_keyAwaited = false;
};

} // namespace app
