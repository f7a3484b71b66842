#pragma once
// The reboot request the panel and the toolbar send: only a sonar that
// answers can be rebooted, so a silent one is left alone.

#include "devices/lumora/model/DeviceLumora.h"

namespace gui {

inline void rebootLiveSonar(DeviceLumora& sonar)
{
    if (sonar.getStatus().isAlive())
        emit sonar.rebootSonar();
}

} // namespace gui
