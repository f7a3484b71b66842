// The model's position and heading: the navigation component decides which
// records count, the model re-publishes them for the geo-referenced views.
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include <boost/property_tree/ptree.hpp>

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

void DeviceLumora::onSetGpsSource(std::string source) { m_links->navigation->onSetGpsSource(source); }

void DeviceLumora::onSetHeadingSource(std::string source) { m_links->navigation->onSetHeadingSource(source); }

void DeviceLumora::onSetGpsOffsetX(double metres) { m_links->navigation->onSetGpsOffsetX(metres); }

void DeviceLumora::onSetGpsOffsetY(double metres) { m_links->navigation->onSetGpsOffsetY(metres); }

void DeviceLumora::onSetGpsOffsetZ(double metres) { m_links->navigation->onSetGpsOffsetZ(metres); }

namespace {
constexpr const char* kSettingsNode = "device_lumora_settings";
}

void DeviceLumora::saveNavigationSettings(boost::property_tree::ptree& node) const
{
    const lumora::LumoraNavigationInputs& n = *m_links->navigation;
    boost::property_tree::ptree& settings = node.put_child(kSettingsNode, node.get_child(kSettingsNode, {}));
    settings.put("freshwater_vos", m_freshWaterSos);
    settings.put("seawater_vos", m_seaWaterSos);
    settings.put("heading_source", n.headingSource());
    settings.put("gps_source", n.gpsSource());
    settings.put("modem_source", n.navigationUnit());
    settings.put("useFixedReference_on", n.useFixedReference());
    settings.put("fixedLatDegrees", n.fixedPosition().latitude());
    settings.put("fixedLonDegrees", n.fixedPosition().longitude());
    settings.put("x_offset", n.gpsOffsets().x);
    settings.put("y_offset", n.gpsOffsets().y);
    settings.put("z_offset", n.gpsOffsets().z);
}

void DeviceLumora::loadNavigationSettings(const boost::property_tree::ptree& node)
{
    const auto found = node.get_child_optional(kSettingsNode);
    if (!found)
        return;
    const boost::property_tree::ptree& settings = *found;
    lumora::LumoraNavigationInputs& n = *m_links->navigation;
    m_freshWaterSos = settings.get<float>("freshwater_vos", m_freshWaterSos);
    m_seaWaterSos = settings.get<float>("seawater_vos", m_seaWaterSos);
    n.onSetHeadingSource(settings.get<std::string>("heading_source", n.headingSource()));
    n.onSetGpsSource(settings.get<std::string>("gps_source", n.gpsSource()));
    n.onSetModemSource(settings.get<int>("modem_source", n.navigationUnit()));
    n.onSetGpsOffsetX(settings.get<double>("x_offset", n.gpsOffsets().x));
    n.onSetGpsOffsetY(settings.get<double>("y_offset", n.gpsOffsets().y));
    n.onSetGpsOffsetZ(settings.get<double>("z_offset", n.gpsOffsets().z));
    n.setUseFixedReference(settings.get<bool>("useFixedReference_on", n.useFixedReference()));
    app::CLatLong fixed = n.fixedPosition();
    // A position outside the earth's ranges keeps the one the model had.
    fixed.set(settings.get<double>("fixedLatDegrees", fixed.latitude()),
              settings.get<double>("fixedLonDegrees", fixed.longitude()), fixed.altitude());
    n.onSetFixedPosition(fixed);
}

void DeviceLumora::applyPendingFixedPosition()
{
    lumora::LumoraNavigationInputs& n = *m_links->navigation;
    if (n.fixedPositionPending())
        n.applyFixedPosition(n.fixedPosition(), true);
}

} // namespace gui
