/*
 * Gives Qt a run-time name for each value type the program sends through queued connections or
 * keeps in a QVariant. One function makes the calls in a flat list and hands two groups on to the
 * parts that own them, the tracking settings and the project records. The C++ type in the angle
 * brackets decides how a value is copied and destroyed, while the quoted text decides under which
 * name it is found. The declarations these calls rely on come from the included headers, so a type
 * has to be declared there before it can be listed here.
 */
#include "mainwindow/startup/MetaTypes.h"

#include "mainwindow/startup/ProgramMetaTypes.h"
#include "mainwindow/startup/ProjectRecordTypes.h"
#include "application/project/ProjectRecords.h"
#include "framework/base/DevicePosition.h"
#include "devices/lumora/node/LumoraNodeRecords.h"
#include "devices/lumora/zoom/AcousticZoomConfig.h"
#include "devices/mechanical/records/MechanicalMetaTypes.h"
#include "devices/positioning/modem/ModemRecords.h"
#include "devicesettings/SceneSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"

#include "Echowright/BathyConfigs.h"
#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdint>

namespace app {

// The quoted name has to match the spelling in the signal or slot signature, because string-based
// connections look the type up by that text. A misspelt name still compiles; the queued call then
// fails at run time with a warning. Qt hands user types their ids while the program runs, so an id
// must not be saved to a file, whereas the name stays the same.
void registerMetaTypes()
{
    // Qt knows both integer types already, so these two lines add further names for built-in types
    // and no new types.
    qRegisterMetaType<std::uint32_t>("rdx::UInt32");
    qRegisterMetaType<std::uint16_t>("rdx::UInt16");

    // The names every queued connection and QVariant of the program may use,
    // in the order they are listed for the program; a name whose type the
    // program does not have yet joins when its type does.
    qRegisterMetaType<rdx::CommPortMapping>("rdx::CommPortMapping");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    // Qt normalises a name before storing it, so spaces after the comma or between closing
    // brackets need not agree with the signature.
    qRegisterMetaType<std::map<std::string, std::vector<std::string>>>(
        "std::map<std::string,std::vector<std::string>>");
    qRegisterMetaType<std::vector<QVector3D>>("std::vector<QVector3D>");
    // Copying a cv::Mat shares its pixel buffer. A queued receiver therefore reads the same pixels
    // as the sender, which has to clone the image first if it goes on writing to it.
    qRegisterMetaType<cv::Mat>("cv::Mat");
    // The name leaves out the gui namespace, to suit signatures that write the type unqualified.
    // The full C++ name is a different key, and this call does not add it.
    qRegisterMetaType<gui::DeviceBasePtr>("DeviceBasePtr");
    qRegisterMetaType<gui::ClientNodePtr>("gui::ClientNodePtr");
    qRegisterMetaType<gui::EPropertyType>("gui::EPropertyType");
    qRegisterMetaType<gui::EDeviceTypeID>("gui::EDeviceTypeID");
    qRegisterMetaType<gui::ESosMode>("gui::ESosMode");
    qRegisterMetaType<CTgtImg>("CTgtImg");
    qRegisterMetaType<console::LumoraR140Config>("console::LumoraR140Config");
    qRegisterMetaType<console::LumoraFrequencyConfig>("console::LumoraFrequencyConfig");
    qRegisterMetaType<console::LumoraR165Config>("console::LumoraR165Config");
    qRegisterMetaType<console::LumoraAuxConfig>("console::LumoraAuxConfig");
    qRegisterMetaType<console::LumoraConfig>("console::LumoraConfig");
    qRegisterMetaType<console::PING_RUN_MODE>("console::PING_RUN_MODE");
    qRegisterMetaType<console::LumoraGainConfig>("console::LumoraGainConfig");
    qRegisterMetaType<lumora::AcousticZoomConfig>("AcousticZoomConfig");
    qRegisterMetaType<VQF::LumoraStatusRecord>("VQF::LumoraStatusRecord");
    qRegisterMetaType<VQF::GLogTargetImage>("VQF::GLogTargetImage");
    qRegisterMetaType<VQF::HalvornPlaybackTargetImage>("VQF::HalvornPlaybackTargetImage");
    qRegisterMetaType<Processor::AltimeterConfig>("Processor::AltimeterConfig");
    qRegisterMetaType<Processor::AltimeterMK2Config>("Processor::AltimeterMK2Config");
    qRegisterMetaType<VQF::AltimeterDataRecord>("VQF::AltimeterDataRecord");
    qRegisterMetaType<VQF::AltimeterDataRecordMk2>("VQF::AltimeterDataRecordMk2");
    qRegisterMetaType<Processor::CompassConfig>("Processor::CompassConfig");
    qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
    qRegisterMetaType<Processor::GpsConfig>("Processor::GpsConfig");
    qRegisterMetaType<VQF::GpsDataRecord>("VQF::GpsDataRecord");
    qRegisterMetaType<Processor::NavConfig>("Processor::NavConfig");
    qRegisterMetaType<devset::SonarAuxConfig>("SonarAuxConfig");
    qRegisterMetaType<VQF::DepthDataRecord>("VQF::DepthDataRecord");
    qRegisterMetaType<Processor::DepthConfig>("Processor::DepthConfig");
    qRegisterMetaType<VQF::AHRSRawDataRecord>("VQF::AHRSRawDataRecord");
    qRegisterMetaType<gui::sensorhub::FpgaVersionMsg>("gui::sensorhub::FpgaVersionMsg");
    qRegisterMetaType<gui::sensorhub::FpgaCalibrationMsg>("gui::sensorhub::FpgaCalibrationMsg");
    qRegisterMetaType<gui::sensorhub::VersionMsg>("gui::sensorhub::VersionMsg");
    // From here many names are unqualified although the types sit in namespaces. All names share
    // one table, so a second type with the same short name, even from another namespace, cannot be
    // registered beside the first.
    qRegisterMetaType<gui::sensorhub::TidewellBBUserMsg>("TidewellBBUserMsg");
    qRegisterMetaType<gui::sensorhub::TidewellUserCfg>("TidewellUserCfg");
    // The scanning sonar's head records; the profiler registers its own blocks
    // under their names with its family, and keeps its data reply under its
    // family's name, since the scanning sonar's reply holds this one.
    qRegisterMetaType<mechsonar::SonarBBUserMsg>("SonarBBUserMsg");
    qRegisterMetaType<mechsonar::DigSonarBBUserMsg>("DigSonarBBUserMsg");
    qRegisterMetaType<mechsonar::SonarDataReplyMsg>("SonarDataReplyMsg");
    qRegisterMetaType<positioning::MurmelBBUserMsg>("MurmelBBUserMsg");
    qRegisterMetaType<mechsonar::RatDataMsg>("RatDataMsg");
    qRegisterMetaType<devset::ZoomParamsInfo>("ZoomParamsInfo");
    // The type is found because this function is inside namespace app, and the registered name
    // leaves that namespace out. LoggerDataSettings::EDataFormat below works the same way.
    qRegisterMetaType<ScreencastSettings>("ScreencastSettings");
    qRegisterMetaType<devset::DeviceAltimeterSettings>("DeviceAltimeterSettings");
    qRegisterMetaType<devset::DeviceGpsSettings>("DeviceGpsSettings");
    qRegisterMetaType<devset::DeviceCompassSettings>("DeviceCompassSettings");
    qRegisterMetaType<RuzI4Viz::RemV4OutputConfig>("RuzI4Viz::RemV4OutputConfig");
    // The namespace in the name differs from the C++ one: signatures that say TargetTracking::
    // resolve to the type in tracking::.
    qRegisterMetaType<tracking::TargetTrackingStatus>("TargetTracking::TargetTrackingStatus");
    qRegisterMetaType<mechsonar::SonUserCfg>("SonUserCfg");
    qRegisterMetaType<mechsonar::DigSonUserCfg>("DigSonUserCfg");
    qRegisterMetaType<mechsonar::GainBInfo>("GainBInfo");
    qRegisterMetaType<BathyProfile>("BathyProfile");
    tracking::settings::registerTrackingSettingsMetaTypes();
    // The project's records of the image filter and target tracking come with their value types.
    registerProjectRecordTypes();
    qRegisterMetaType<devset::Device3DSonarSettings>("Device3DSonarSettings");
    qRegisterMetaType<devset::DeviceSceneSettings>("DeviceSceneSettings");
    qRegisterMetaType<devset::ParamsBInfo>("ParamsBInfo");
    qRegisterMetaType<units::UnitSystem>("units::UnitSystem");
    qRegisterMetaType<boost::property_tree::ptree>("boost::property_tree::ptree");
    // Copying this vector copies pointers and not trees, so sender and receiver work on the same
    // trees, even across threads.
    qRegisterMetaType<std::vector<std::shared_ptr<boost::property_tree::ptree>>>(
        "std::vector<std::shared_ptr<boost::property_tree::ptree>>");
    qRegisterMetaType<gui::RawV4Reply>("RawV4Reply");
    // QTemporaryDir cannot be copied, which a meta-type needs, so the shared pointer is what
    // travels. By default the directory is deleted with the last copy, and an event still in the
    // queue holds one.
    qRegisterMetaType<std::shared_ptr<QTemporaryDir>>("std::shared_ptr<QTemporaryDir>");
    qRegisterMetaType<LoggerDataSettings::EDataFormat>("LoggerDataSettings::EDataFormat");
    qRegisterMetaType<gui::DevicePosition::EMountingMode>("DevicePosition::EMountingMode");
    qRegisterMetaType<gui::GenericCursorRec>("GenericCursorRec");
    // Saved with the project's area definitions.
    qRegisterMetaType<AreaDefinitionSettings>("AreaDefinitionSettings");
    // std::vector is a declared sequential container: the string and point vectors are iterable in QVariant.

    qRegisterMetaType<void*>("void*const");
}

} // namespace app
