/*
 * Makes types known to Qt's meta-type templates at compile time, which QVariant::fromValue and
 * qRegisterMetaType without a prior declaration could not do for them. The declaration has to be
 * seen before the first use of the type as a meta-type in a source file, so this header goes in
 * ahead of such code. Declaring a type twice in one source file is a redefinition error; a type
 * whose own header declares it does not belong here.
 */
#pragma once
// Meta-type declarations of the program's value types that their own headers
// do not declare, so that QVariant and queued connections can carry them.
// Included where such a value is put into a QVariant or sent queued, and by the
// registration itself.

#include "application/records/DeviceRecords.h"
#include "application/settings/DataFolderSettings.h"
#include "application/settings/ScreencastSettings.h"
#include "application/units/Units.h"
#include "console/CommPortMapping.h"
#include "console/LumoraR140Config.h"
#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/StringMetaType.h"
#include "framework/controller/RawV4Reply.h"
#include "devices/global/records/CursorRecord.h"
#include "devices/lumora/LumoraAuxConfig.h"
#include "devices/lumora/LumoraConfig.h"
#include "devices/sensorhub/records/HubRecords.h"
#include "devicesettings/AltimeterSettings.h"
#include "devicesettings/AuxPortLists.h"
#include "devicesettings/CompassSettings.h"
#include "devicesettings/GpsSettings.h"
#include "devicesettings/HeadParameters.h"
#include "gui/ClientTypes.h"
#include "opengl/sonar/TargetTracking.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <boost/property_tree/ptree_fwd.hpp>
#include <opencv2/core/mat.hpp>

#include <QMetaType>
#include <QTemporaryDir>
#include <QVector3D>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The macro specialises a Qt template, so it stands outside any namespace and takes fully
// qualified names. Its argument may not contain a bare comma, which would split it in two. Vectors
// of declared types need no line of their own, since Qt derives them from the element type.
Q_DECLARE_METATYPE(rdx::CommPortMapping)
Q_DECLARE_METATYPE(boost::property_tree::ptree)
Q_DECLARE_METATYPE(std::shared_ptr<boost::property_tree::ptree>)
Q_DECLARE_METATYPE(std::shared_ptr<QTemporaryDir>)
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(CTgtImg)
Q_DECLARE_METATYPE(console::LumoraR140Config)
Q_DECLARE_METATYPE(console::LumoraFrequencyConfig)
Q_DECLARE_METATYPE(console::LumoraR165Config)
Q_DECLARE_METATYPE(console::LumoraAuxConfig)
Q_DECLARE_METATYPE(console::LumoraConfig)
Q_DECLARE_METATYPE(VQF::LumoraStatusRecord)
Q_DECLARE_METATYPE(VQF::GLogTargetImage)
Q_DECLARE_METATYPE(VQF::HalvornPlaybackTargetImage)
Q_DECLARE_METATYPE(Processor::AltimeterConfig)
Q_DECLARE_METATYPE(devset::SonarAuxConfig)
Q_DECLARE_METATYPE(devset::DeviceAltimeterSettings)
Q_DECLARE_METATYPE(devset::DeviceGpsSettings)
Q_DECLARE_METATYPE(devset::DeviceCompassSettings)
Q_DECLARE_METATYPE(app::ScreencastSettings)
Q_DECLARE_METATYPE(app::LoggerDataSettings::EDataFormat)
Q_DECLARE_METATYPE(Processor::NavConfig)
Q_DECLARE_METATYPE(RuzI4Viz::RemV4OutputConfig)
