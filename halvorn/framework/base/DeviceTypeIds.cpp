/*
 * Sorts device type ids into families by fixed number sets and picks icon paths for two kinds of
 * device.
 */
#include "framework/base/DeviceTypeIds.h"

namespace gui {

bool isLumoraType(int type)
{
    // Accepts 38 as well, which kLumoraModelTypeIds does not list, so passing here does not mean
    // the model tables know the type.
    return (type >= 11 && type <= 18) || type == 38 || type == 41 || type == 47 || type == 50 || type == 56 ||
           type == 60 || type == 64 || type == 65;
}

bool isLumoraHeadType(int type) { return isLumoraType(type) && type != TypeLumoraGroup; }
bool isLumoraGroupType(int type) { return type == TypeLumoraGroup; }
bool isLumoraSlaveType(int type) { return type == TypeLumoraSlave; }

bool lumoraGroupTypeOf(int type, int& groupType)
{
    // On false, groupType keeps whatever the caller had in it.
    if (type != TypeLumoraSlave)
        return false;
    groupType = TypeLumoraGroup;
    return true;
}

bool isMechanicalSonarType(int type) { return (type >= 7 && type <= 10) || type == 26; }

const char* modemIconPath() { return ":/images/devices/batterymodem.png"; }

const char* zephalNavIconPath(bool model200)
{
    return model200 ? ":/images/devices/zephalnav200.png" : ":/images/devices/zephalnav.png";
}

} // namespace gui
