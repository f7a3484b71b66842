#pragma once
// The diver display's three buttons turned into a small menu of sonar
// settings: button 1 steps through the items, 2 (plus) and 3 (minus) change
// the item shown. Every press restarts the menu time-out; when it fires the
// next menu press starts again at the first item. GUI thread only.

#include "devices/lumora/diver/DiverMenuHost.h"

#include <QObject>
#include <QVariant>

namespace lumora {

constexpr int kDiverMenuTimeoutMs = 10000;

enum EDiverOperationMode : int {
    eDiverNone = 0, eDiverRange = 1, eDiverGain = 2, eDiverRecord = 3, eDiverPalette = 4, eDiverBrightness = 5,
    eDiverShutdown = 6, eDiverAdvanced = 7, eDiverAperture = 10, eDiverPinging = 11, eDiverSonarReboot = 12,
    eDiverGrid = 13, eDiverUnitSystem = 14, eDiverDiagnostics = 15, eDiverSpeedOfSound = 16, eDiverBack = 17,
    eDiverSosAuto = 20, eDiverSosSeaWater = 21, eDiverSosFreshWater = 22, eDiverConfirmShutdown = 25,
    eDiverShuttingDown = 26
};

enum ELumoraDiverButton : int { eDiverButtonMenu = 1, eDiverButtonPlus = 2, eDiverButtonMinus = 3 };

class DiverMenu : public QObject {
    Q_OBJECT
public:
    explicit DiverMenu(DiverMenuHost& host, QObject* parent = nullptr);

    int diverMode() const { return m_mode; }
    double lorgnetBrightness() const { return m_brightness; }
    // The shutdown waits for the archive of the recording it stopped; a
    // failed archive keeps the subsea computer running, and a shutdown
    // already sent is not sent again.
    void onArchivingComplete(bool success);

public slots:
    void onDiverButtonPressed(int button);
    // The menu starts again at its first item; a shutdown waiting for its
    // archive keeps waiting (an archive can take longer than the time-out).
    void onDiverModeTimeOut()
    {
        if (!m_shutdownAwaitsArchive)
            m_mode = eDiverNone;
    }
    // The toolbar's brightness control, 0..100.
    void onSetBrightnessControl(int brightness);

signals:
    void diverOpModeChanged(int diverOpMode, QVariant value);
    void diverButtonPressed();
    void brightnessChanged(double brightness);

private:
    void nextItem();
    // Returns false when the item announces nothing.
    bool changeItem(int button, QVariant& value);
    void setBrightness(double brightness);

    DiverMenuHost& m_host;
    int m_mode = eDiverNone;
    double m_brightness = 1.0;
    bool m_shutdownAwaitsArchive = false;
};

} // namespace lumora
