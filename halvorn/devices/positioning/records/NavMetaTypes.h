#pragma once
// The positioning records as Qt metatypes, for the queued signals between
// the positioning device's model and its client node.

#include "devices/positioning/records/NavAhrsConfig.h"
#include "devices/positioning/records/NavRecords.h"
#include "devicesettings/OutputRouting.h"
#include "devicesettings/ZephalNavSettings.h"

#include <QMetaType>

Q_DECLARE_METATYPE(positioning::ZeRavQXNavDataMsg)
Q_DECLARE_METATYPE(positioning::USBLStatusRec)
Q_DECLARE_METATYPE(positioning::USBLDiverStatusRec)
Q_DECLARE_METATYPE(positioning::USBLDiagRec)
Q_DECLARE_METATYPE(positioning::WayholdUserCfg)
Q_DECLARE_METATYPE(positioning::WayholdBBUserMsg)
Q_DECLARE_METATYPE(positioning::PipitSenUserCfg)
Q_DECLARE_METATYPE(positioning::NavPipitSenBBUserMsg)
Q_DECLARE_METATYPE(positioning::NavAHRSUserCfg)
Q_DECLARE_METATYPE(positioning::NavAHRSBBUserMsg)
Q_DECLARE_METATYPE(positioning::VersionMsg)
Q_DECLARE_METATYPE(positioning::FpgaVersionMsg)
Q_DECLARE_METATYPE(positioning::FpgaCalibrationMsg)
Q_DECLARE_METATYPE(positioning::V4AliveStatus)
Q_DECLARE_METATYPE(positioning::ProgrammingStatus)
Q_DECLARE_METATYPE(devset::OutputRouting)
Q_DECLARE_METATYPE(devset::NavGUIConfig)

namespace positioning {
// Any thread, any number of times.
void registerNavMetaTypes();
} // namespace positioning
