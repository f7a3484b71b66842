/*
 * Gives the program's value types the text names under which Qt finds them at run time, as queued
 * connections and invokeMethod do. The declarations in the global namespace make the types known
 * to QVariant and qMetaTypeId; registerMetaTypes then ties each name to its type. It has to run
 * before a queued call uses one of these names.
 */
#include "application/instance/MetaTypes.h"

#include "application/project/ProjectRecords.h"
#include "application/records/DeviceRecords.h"
#include "application/settings/DataFolderSettings.h"
#include "application/settings/ScreencastSettings.h"
#include "application/units/Units.h"

#include <boost/property_tree/ptree.hpp>

#include <QMetaType>
#include <QTemporaryDir>
#include <QVector3D>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Stands outside namespace app because the macro specialises a Qt template, which must happen in
// the global namespace.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(boost::property_tree::ptree)
Q_DECLARE_METATYPE(std::shared_ptr<QTemporaryDir>)
Q_DECLARE_METATYPE(app::ScreencastSettings)
Q_DECLARE_METATYPE(app::LoggerDataSettings::EDataFormat)
Q_DECLARE_METATYPE(Processor::NavConfig)
Q_DECLARE_METATYPE(RuzI4Viz::RemV4OutputConfig)

namespace app {

void registerMetaTypes()
{
    // Qt has this type built in, so the name becomes a second one for the existing id.
    qRegisterMetaType<std::uint32_t>("rdx::UInt32");
    qRegisterMetaType<std::uint16_t>("rdx::UInt16");

    qRegisterMetaType<std::string>("std::string");
    // Needs no declaration of its own, but the element type must be declared, as std::string is
    // above.
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    qRegisterMetaType<std::vector<QVector3D>>("std::vector<QVector3D>");
    qRegisterMetaType<ScreencastSettings>("ScreencastSettings");
    qRegisterMetaType<units::UnitSystem>("units::UnitSystem");
    qRegisterMetaType<boost::property_tree::ptree>("boost::property_tree::ptree");
    // Copies carried by queued calls share ownership, so the folder lasts until the last copy is
    // gone.
    qRegisterMetaType<std::shared_ptr<QTemporaryDir>>("std::shared_ptr<QTemporaryDir>");
    qRegisterMetaType<LoggerDataSettings::EDataFormat>("LoggerDataSettings::EDataFormat");
    qRegisterMetaType<AreaDefinitionSettings>("AreaDefinitionSettings");
    qRegisterMetaType<Processor::NavConfig>("Processor::NavConfig");
    qRegisterMetaType<RuzI4Viz::RemV4OutputConfig>("RuzI4Viz::RemV4OutputConfig");
    // std::vector is a declared sequential container: the two vectors above are iterable in QVariant.

    qRegisterMetaType<void*>("void*const");
}

} // namespace app
