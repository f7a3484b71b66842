/*
 * Registers the record types with Qt's meta-type system, so that signals can carry them across
 * threads in queued connections. It should run before such connections are made, since Qt refuses
 * to queue an argument type it does not know.
 */
#include "devices/mechanical/records/MechanicalMetaTypes.h"

#include <string>

namespace mechsonar {

// Can be called repeatedly and from several places: the initialiser of a function-local static
// runs once, even when threads arrive together.
void registerMechanicalMetaTypes()
{
    static const bool registered = [] {
        // The strings are the names Qt looks up for string-based connections, so signal and slot
        // declarations have to spell the types the same way, namespace included.
        qRegisterMetaType<devset::ParamsBInfo>("devset::ParamsBInfo");
        qRegisterMetaType<devset::ZoomParamsInfo>("devset::ZoomParamsInfo");
        qRegisterMetaType<GainBInfo>("mechsonar::GainBInfo");
        qRegisterMetaType<SonUserCfg>("mechsonar::SonUserCfg");
        qRegisterMetaType<DigSonUserCfg>("mechsonar::DigSonUserCfg");
        qRegisterMetaType<SonarConfigBlock>("mechsonar::SonarConfigBlock");
        qRegisterMetaType<SonarAuxConfigBlock>("mechsonar::SonarAuxConfigBlock");
        qRegisterMetaType<SonarDataReplyMsg>("mechsonar::SonarDataReplyMsg");
        qRegisterMetaType<VersionMsg>("mechsonar::VersionMsg");
        qRegisterMetaType<SonarBBUserMsg>("mechsonar::SonarBBUserMsg");
        qRegisterMetaType<DigSonarBBUserMsg>("mechsonar::DigSonarBBUserMsg");
        qRegisterMetaType<FpgaVersionMsg>("mechsonar::FpgaVersionMsg");
        qRegisterMetaType<FpgaCalibrationMsg>("mechsonar::FpgaCalibrationMsg");
        qRegisterMetaType<RatDataMsg>("mechsonar::RatDataMsg");
        qRegisterMetaType<ZeRavQXNavDataMsg>("mechsonar::ZeRavQXNavDataMsg");
        qRegisterMetaType<FirmwareUpgradeStatus>("mechsonar::FirmwareUpgradeStatus");
        qRegisterMetaType<TP3S>("mechsonar::TP3S");
        qRegisterMetaType<CompassRecord>("mechsonar::CompassRecord");
        qRegisterMetaType<GpsRecord>("mechsonar::GpsRecord");
        qRegisterMetaType<std::string>("std::string");
        return true;
    }();
    (void)registered;
}

} // namespace mechsonar
