#pragma once
// The stand-in static-map server (tools/webmapsim/webmap_tiles.py) and its
// pictures: it fills each tile with a colour made from the tile's own
// numbers, so a screenshot tells which tile was drawn where. The server
// computes the same colour in its tile_colour(); the two change together.

#include "application/settings/GoogleMapsAppSettings.h"
#include "charts/geodesy/MapTiles.h"
#include "devices/chart/webmap/WebMapSettings.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QProcess>
#include <QSettings>
#include <QString>

#include <cstdlib>

namespace webmaptest {

// The server as a child process, listening on 127.0.0.1 (inside the test's
// own network namespace) on a port it picks and names on its first line.
class StandInTileServer {
public:
    ~StandInTileServer() { stop(); }

    // A fatal failure of the test when the server does not start or name its port.
    void start(const QString& script)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("python3", {script});
        ASSERT_TRUE(m_process.waitForStarted(10000));
        ASSERT_TRUE(m_process.waitForReadyRead(30000)) << "the server names its port";
        m_port = m_process.readLine().trimmed().toInt();
        ASSERT_GT(m_port, 0);
    }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    int port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// The program's own web-map settings pointed at the server, with the key it
// answers and a cache in the folder given.
inline void useStandInServer(const StandInTileServer& server, const QString& cacheFolder)
{
    QSettings().setValue("googleMaps/static_map_endpoint", server.endpoint());
    QSettings().setValue("googleMaps/default_api_key", "the program's own");
    app::GoogleMapsAppSettings& maps = gui::webMapAppSettings();
    maps.cacheFolder = cacheFolder;
    maps.cacheEnabled = true;
    maps.cacheSize = app::GoogleMapsAppSettings::defaultCacheSize;
    maps.setApiKey("good");
}

inline QColor standInTileColour(int x, int y, int z)
{
    return QColor((97 * x) % 256, (89 * y) % 256, (64 + 8 * z) % 256);
}

// Whether a drawn pixel is the colour of the tile under a position at some
// zoom, give or take 3 in each channel: what the view keeps from an earlier
// zoom still shows that zoom's tiles.
inline bool isStandInTileUnder(const QColor& seen, double lat, double lon)
{
    for (int z = 0; z <= 18; ++z) {
        const QColor want = standInTileColour(longitudeToMapTileX(lon, z), latitudeToMapTileY(lat, z), z);
        if (std::abs(seen.red() - want.red()) <= 3 && std::abs(seen.green() - want.green()) <= 3 &&
            std::abs(seen.blue() - want.blue()) <= 3)
            return true;
    }
    return false;
}

} // namespace webmaptest
