#pragma once
// Settings of the web-map tile service, in the settings-store group
// "google_maps". The service key is the user's own: the build carries none, so
// the first value is empty until the user enters one.

#include <QObject>
#include <QString>

namespace app {

class GoogleMapsAppSettings : public QObject {
    Q_OBJECT
public:
    explicit GoogleMapsAppSettings(QObject* parent = nullptr);

    bool cacheEnabled = true;
    QString cacheFolder;
    unsigned cacheSize = 500;   // megabytes

    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString& key);   // announces a different key

    // Removes the tile cache folder and announces it.
    void clearCache();

    void load();
    void save() const;

signals:
    void cacheCleared();
    void apiKeyChanged();

private:
    QString m_apiKey;
};

} // namespace app
