#include "devices/positioning/records/NavMetaTypes.h"

#include "application/records/DeviceRecords.h"
#include "vqf/SensorDataRecords.h"

#include <string>

namespace positioning {

void registerNavMetaTypes()
{
    static const bool registered = [] {
        // The records only this system has go by their own names; those whose
        // names other families use for their own records go by the namespace.
        qRegisterMetaType<ZeRavQXNavDataMsg>("ZeRavQXNavDataMsg");
        qRegisterMetaType<USBLStatusRec>("USBLStatusRec");
        qRegisterMetaType<USBLDiverStatusRec>("USBLDiverStatusRec");
        qRegisterMetaType<WayholdUserCfg>("WayholdUserCfg");
        qRegisterMetaType<WayholdBBUserMsg>("WayholdBBUserMsg");
        qRegisterMetaType<PipitSenUserCfg>("positioning::PipitSenUserCfg");
        qRegisterMetaType<NavPipitSenBBUserMsg>("positioning::NavPipitSenBBUserMsg");
        qRegisterMetaType<NavAHRSUserCfg>("NavAHRSUserCfg");
        qRegisterMetaType<NavAHRSBBUserMsg>("NavAHRSBBUserMsg");
        qRegisterMetaType<USBLDiagRec>("positioning::USBLDiagRec");
        qRegisterMetaType<VersionMsg>("positioning::VersionMsg");
        qRegisterMetaType<FpgaVersionMsg>("positioning::FpgaVersionMsg");
        qRegisterMetaType<FpgaCalibrationMsg>("positioning::FpgaCalibrationMsg");
        qRegisterMetaType<V4AliveStatus>("positioning::V4AliveStatus");
        qRegisterMetaType<ProgrammingStatus>("positioning::ProgrammingStatus");
        qRegisterMetaType<devset::OutputRouting>("devset::OutputRouting");
        qRegisterMetaType<devset::NavGUIConfig>("devset::NavGUIConfig");
        // Not declared to Qt: queued signals find them by the name they are spelt with.
        qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
        qRegisterMetaType<VQF::GpsDataRecord>("VQF::GpsDataRecord");
        qRegisterMetaType<VQF::AHRSRawDataRecord>("VQF::AHRSRawDataRecord");
        qRegisterMetaType<Processor::NavConfig>("Processor::NavConfig");
        qRegisterMetaType<std::string>("std::string");
        return true;
    }();
    (void)registered;
}

} // namespace positioning
