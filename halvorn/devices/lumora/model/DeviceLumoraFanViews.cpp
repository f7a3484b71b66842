// The fan source's answers about the views that replace or overlay the fan,
// the run modes and the units the fan view's read-outs use.

#include "devices/lumora/model/DeviceLumoraFanSource.h"

#include "devices/lumora/model/DeviceLumora.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"

namespace gui {

bool DeviceLumoraFanSource::stingerView() const
{
    return m_model->targetTrackingType() == lumora::PipeLayStinger && m_model->pipeGraphic();
}

bool DeviceLumoraFanSource::databaseView() const { return m_model->dataBaseDisplay(); }

bool DeviceLumoraFanSource::trackingEnabled() const { return m_model->targetTrackingEnabled(); }

bool DeviceLumoraFanSource::developerMode() const { return app::getDeveloperMode(); }

bool DeviceLumoraFanSource::untetheredMode() const { return app::getUntetheredMode(); }

bool DeviceLumoraFanSource::diverOrUntetheredMode() const { return app::getDiverMode() || app::getUntetheredMode(); }

bool DeviceLumoraFanSource::gridCoordinates() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project && project->coordinates.coordType == app::coordUtm;
}

double DeviceLumoraFanSource::lengthToDisplay(double metres) const { return AppUnits::toDisplay(units::length, metres); }

QString DeviceLumoraFanSource::lengthSuffix() const { return AppUnits::unitSuffix(units::length); }

} // namespace gui
