// The model's position and heading: the navigation component decides which
// records count, the model re-publishes them for the geo-referenced views.
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include "application/project/ProjectSettings.h"

namespace gui {

DeviceLumoraLinks::DeviceLumoraLinks(DeviceLumora& model)
    : hostAdapters(std::make_unique<lumora::SystemHostAdapters>()), statusHost(model),
      statusMonitor(std::make_unique<lumora::LumoraStatusMonitor>(statusHost, model.getStatus(), *hostAdapters))
{
    DeviceLumora* m = &model;
    lumora::LumoraNavigationInputs::Hooks hooks;
    hooks.processGPSRec = [m](const VQF::GpsDataRecord& record, const TP3S& offsets) {
        emit m->processGPSRec(record, offsets);
    };
    hooks.processCompassRec = [m](const VQF::CompassDataRecord& record) { emit m->processCompassRec(record); };
    hooks.gpsOffsetChanged = [m](double x, double y, double z) { emit m->gpsOffsetChanged(x, y, z); };
    hooks.updated = [m] { emit m->updated(); };
    hooks.deviceTypeId = [m] { return m->typeId(); };
    hooks.isAlive = [m] { return m->getStatus().isAlive(); };
    hooks.isPassive = [m] { return m->isPassive(); };
    hooks.ellipsoid = [] {
        const app::ProjectSettings* project = app::ProjectSettings::instance();
        return project ? int(project->coordinates.ellipsoid) : int(app::CEllipsoid::WGS84);
    };
    // A vertical mounting the attached compass reports turns the sonar's mounting.
    hooks.mountingTilt = [m] { return m->devicePosition().heading(); };
    hooks.setMountingTilt = [m](double degrees) { m->setMountingHeadingQuietly(degrees); };
    navigation = std::make_unique<lumora::LumoraNavigationInputs>(std::move(hooks));
}

void DeviceLumoraLinks::setHostAdapters(std::unique_ptr<lumora::HostAdapters> adapters)
{
    if (!adapters)
        return;
    // The monitor keeps a reference to the adapters: it is made again over the new ones.
    hostAdapters = std::move(adapters);
    statusMonitor = std::make_unique<lumora::LumoraStatusMonitor>(statusHost, statusHost.model().getStatus(), *hostAdapters);
}

void DeviceLumora::onSetGPSRecord(VQF::GpsDataRecord record) { m_links->navigation->onSetGPSRecord(record); }

void DeviceLumora::onSetCompassRecord(VQF::CompassDataRecord record) { m_links->navigation->onSetCompassRecord(record); }

void DeviceLumora::onSetNavDataMsg(QByteArray fix)
{
    m_links->navigation->onSetNavDataMsg(fix.constData(), static_cast<std::size_t>(fix.size()));
}

void DeviceLumora::onDeviceLabelChanged(QString label, QString oldLabel)
{
    m_links->navigation->onDeviceLabelChanged(label, oldLabel, [this](const QString& name) { return labelSuffix(name); });
}

void DeviceLumora::onCoordTypeChanged(int)
{
    lumora::LumoraNavigationInputs& n = *m_links->navigation;
    n.applyFixedPosition(n.fixedPosition(), false);
}

void DeviceLumora::connectProjectSettings()
{
    app::ProjectSettings* project = app::ProjectSettings::instance();
    if (!project)
        return;
    connect(&project->environment, &app::EnvironmentSettings::sosFixedChanged, this,
            &DeviceLumora::onEnvironmentalSosChanged);
    connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
            [this](app::ECoordType type) { onCoordTypeChanged(type); });
}

void DeviceLumora::onSetGpsSource(std::string source) { m_links->navigation->onSetGpsSource(source); }

void DeviceLumora::onSetHeadingSource(std::string source) { m_links->navigation->onSetHeadingSource(source); }

void DeviceLumora::onSetGpsOffsetX(double metres) { m_links->navigation->onSetGpsOffsetX(metres); }

void DeviceLumora::onSetGpsOffsetY(double metres) { m_links->navigation->onSetGpsOffsetY(metres); }

void DeviceLumora::onSetGpsOffsetZ(double metres) { m_links->navigation->onSetGpsOffsetZ(metres); }

// A loaded project places the sonar at its stored fixed position whatever the
// switch holds, so its views show it there before any fix comes; a position
// never set is no place and is not announced.
void DeviceLumora::placeAtStoredFixedPosition()
{
    lumora::LumoraNavigationInputs& n = *m_links->navigation;
    if (n.fixedPosition().isSet())
        n.applyFixedPosition(n.fixedPosition(), true);
}

void DeviceLumora::applyPendingFixedPosition()
{
    lumora::LumoraNavigationInputs& n = *m_links->navigation;
    if (n.fixedPositionPending())
        n.applyFixedPosition(n.fixedPosition(), true);
}

} // namespace gui
