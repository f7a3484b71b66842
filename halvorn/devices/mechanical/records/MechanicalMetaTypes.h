#pragma once
// The scanning sonar's records as Qt queued-signal arguments: each travels
// by value, owning what it carries. Records of other families that cross
// from the node's thread to the model's travel in wrappers of this family.

#include "devices/mechanical/records/HeadBlocks.h"
#include "devices/mechanical/records/Replies.h"
#include "devices/mechanical/records/SourceRecords.h"
#include "devices/mechanical/records/UserBlocks.h"

#include "devicesettings/HeadParameters.h"

#include "vqf/SensorDataRecords.h"

#include <QMetaType>

namespace mechsonar {

struct GainBInfo {
    GainBytes bytes{};
};

struct CompassRecord {
    VQF::CompassDataRecord record;
};

struct GpsRecord {
    VQF::GpsDataRecord record;
};

// Registers every record above for queued connections (once).
void registerMechanicalMetaTypes();

} // namespace mechsonar

Q_DECLARE_METATYPE(mechsonar::GainBInfo)
Q_DECLARE_METATYPE(mechsonar::SonUserCfg)
Q_DECLARE_METATYPE(mechsonar::DigSonUserCfg)
Q_DECLARE_METATYPE(mechsonar::SonarConfigBlock)
Q_DECLARE_METATYPE(mechsonar::SonarAuxConfigBlock)
Q_DECLARE_METATYPE(mechsonar::SonarDataReplyMsg)
Q_DECLARE_METATYPE(mechsonar::VersionMsg)
Q_DECLARE_METATYPE(mechsonar::SonarBBUserMsg)
Q_DECLARE_METATYPE(mechsonar::DigSonarBBUserMsg)
Q_DECLARE_METATYPE(mechsonar::FpgaVersionMsg)
Q_DECLARE_METATYPE(mechsonar::FpgaCalibrationMsg)
Q_DECLARE_METATYPE(mechsonar::RatDataMsg)
Q_DECLARE_METATYPE(mechsonar::ZeRavQXNavDataMsg)
Q_DECLARE_METATYPE(mechsonar::FirmwareUpgradeStatus)
Q_DECLARE_METATYPE(mechsonar::TP3S)
Q_DECLARE_METATYPE(mechsonar::CompassRecord)
Q_DECLARE_METATYPE(mechsonar::GpsRecord)
