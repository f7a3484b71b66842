/*
 * Builds the reset colours and limits as new values on each call and keeps no shared state, so a
 * caller can alter its copy freely.
 */
#include "devices/lumora/panel/LumoraKorrantDefaults.h"

namespace gui::lumora_panel {

KorrantColours korrantResetColours()
{
    return {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green), QColor(102, 102, 255), QColor(153, 51, 255),
            QColor(153, 153, 0)};
}

KorrantLimits korrantResetLimits()
{
    KorrantLimits limits;
    // Each maximum below lies above its minimum, 2000 over 500.
    limits.minTargetWidth = 500;
    limits.maxTargetWidth = 2000;
    limits.minTargetHeight = 500;
    limits.maxTargetHeight = 2000;
    limits.minRange = 0;
    limits.maxRange = 120000;
    limits.alertDistance = 5000;
    limits.minFramesForValidTarget = 10;
    limits.tidalFlowX = 0;
    limits.tidalFlowY = 0;
    return limits;
}

} // namespace gui::lumora_panel
