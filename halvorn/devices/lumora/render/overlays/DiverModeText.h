#pragma once
// The banner text of each diver menu item, with or without the item's
// current value.

#include <QString>
#include <QVariant>

namespace gui {

// Menu items of the diver display.
enum DiverMenuItem : int {
    eDiverNone = 0,
    eDiverRange = 1,
    eDiverGain = 2,
    eDiverRecord = 3,
    eDiverPalette = 4,
    eDiverLorgnetBrightness = 5,
    eDiverShutdown = 6,
    eDiverAdvanced = 7,
    eDiverAperture = 10,
    eDiverPinging = 11,
    eDiverSonarReboot = 12,
    eDiverGrid = 13,
    eDiverUnitSystem = 14,
    eDiverDiagnostics = 15,
    eDiverSpeedOfSound = 16,
    eDiverBack = 17,
    eDiverSosAuto = 20,
    eDiverSeaWater = 21,
    eDiverFreshWater = 22,
    eDiverConfirmShutdown = 25,
    eDiverShuttingDown = 26,
};

// The text for an item; an unknown item keeps the current text.
QString diverModeText(int item, const QVariant& value, const QString& current);

} // namespace gui
