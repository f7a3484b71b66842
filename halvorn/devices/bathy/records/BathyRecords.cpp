/*
 * Registers the sensor's message and configuration types with Qt's meta-type system by name, so
 * that queued signals can copy them from one thread to another.
 */
#include "devices/bathy/records/BathyRecords.h"

#include "application/records/DeviceRecords.h"

namespace bathy {

// Has to run before the first queued connection that carries one of these types. Each string must
// match the spelling in the signal's signature, since string-based connections look the type up by
// that text.
void registerBathyMetaTypes()
{
    qRegisterMetaType<VQF::DuskfinBathyRec>("VQF::DuskfinBathyRec");
    qRegisterMetaType<VQF::BarometerDataRecord>("VQF::BarometerDataRecord");
    qRegisterMetaType<Processor::BathyConfig>("Processor::BathyConfig");
    qRegisterMetaType<Processor::BarometerConfig>("Processor::BarometerConfig");
    qRegisterMetaType<BatUserCfg>("BatUserCfg");
    qRegisterMetaType<BatV7UserCfg>("BatV7UserCfg");
    qRegisterMetaType<VersionMsg>("bathy::VersionMsg");
    qRegisterMetaType<BatBBUserMsg>("BatBBUserMsg");
    qRegisterMetaType<BatV7BBUserMsg>("BatV7BBUserMsg");
    qRegisterMetaType<BathyDataReplyMsg>("BathyDataReplyMsg");
    qRegisterMetaType<BathyV7DataReplyMsg>("BathyV7DataReplyMsg");
    qRegisterMetaType<FpgaVersionMsg>("bathy::FpgaVersionMsg");
    qRegisterMetaType<FpgaCalibrationMsg>("bathy::FpgaCalibrationMsg");
    qRegisterMetaType<console::FirmwareUpgradeStatus>("console::FirmwareUpgradeStatus");
    // Queued delivery copies only the shared pointer, so sender and receiver read the same const
    // table.
    qRegisterMetaType<BathyProfilePtr>("bathy::BathyProfilePtr");
    qRegisterMetaType<std::string>("std::string");
    // Node ids cross threads under their typedef name.
    qRegisterMetaType<std::uint16_t>("rdx::UInt16");
    qRegisterMetaType<RuzI4Viz::RemV4OutputConfig>("RuzI4Viz::RemV4OutputConfig");
}

} // namespace bathy
