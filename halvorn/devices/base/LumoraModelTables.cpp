/*
 * Maps a sonar's type id to its range limit through a fixed switch, in which some limits also
 * depend on the frequency or on the engineering run mode.
 */
#include "devices/base/LumoraModelTables.h"

#include "application/cmdline/RunModes.h"

namespace gui {

double lumoraMaxRange(int typeId, bool highFrequency)
{
    switch (typeId) {
    case 12:
    case 15:
    case 56:
        return app::getEngineeringMode() ? 100.0 : 50.0;
    case 18:
        return 120.0;
    case 41:
    case 60:
    case 64:
        return highFrequency ? 50.0 : 150.0;
    case 11:
    case 13:
    case 14:
    case 16:
    case 17:
    case 50:
        return 150.0;
    case 65:
        return highFrequency ? 30.0 : 75.0;
    default:
        return 0.0;
    }
}

} // namespace gui
