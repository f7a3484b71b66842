// The sonar's own node of the project: the settings record gathered from the
// components that hold its values, saved and loaded whole, and handed back
// to them; and the aux-port list beside it.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/outputs/LumoraOutputRouting.h"
#include "devicesettings/AuxPortLists.h"
#include "opengl/tools/DistanceMarkerTool.h"

#include "application/records/SettingsNode.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

using boost::property_tree::ptree;

namespace {

// Keys this program wrote before it kept the record's own layout: the name,
// and the distance marker inside the record's node instead of beside it.
constexpr const char* kOldNameKey = "lumora_name";

devset::LumoraAuxConfig toStoredAuxPort(const console::LumoraAuxConfig& in)
{
    devset::LumoraAuxConfig out;
    out.sonarPortNumber = static_cast<std::int8_t>(in.port);
    out.enabled = in.enabled != 0;
    out.routedComPort = in.name();
    out.decode = in.networked != 0;
    out.timeStamps = in.byte != 0;
    out.serialMode = static_cast<int>(in.value);
    out.baudRate = static_cast<int>(in.baud);
    out.processorType = static_cast<int>(in.processorType);
    return out;
}

void fromStoredAuxPort(const devset::LumoraAuxConfig& in, console::LumoraAuxConfig& out)
{
    // The port's number is its place in the list, whatever a file says.
    out.enabled = in.enabled ? 1 : 0;
    out.setName(in.routedComPort);
    out.networked = in.decode ? 1 : 0;
    out.byte = in.timeStamps ? 1 : 0;
    out.value = static_cast<std::uint32_t>(in.serialMode);
    out.baud = static_cast<std::uint32_t>(in.baudRate);
    out.processorType = static_cast<std::uint32_t>(in.processorType);
}

} // namespace

devset::DeviceLumoraSettings DeviceLumora::settingsRecord() const
{
    devset::DeviceLumoraSettings r = m_settingsRecord;
    const lumora::LumoraDataOutputs& outputs = m_imageFlow->outputs();
    r.routing = lumora::toTableRouting(outputs.routing());
    r.pkrvtrOutputFrame = outputs.pkrvtrFrame();
    r.pkrvtrOutputFrequency = outputs.pkrvtrRate();
    r.enablePkrvtrSettings = outputs.viewPkrvtr();
    r.enableTgtImgRecSettings = outputs.viewUdp();
    r.fixedVos = m_fixedSos;
    r.freshwaterVos = m_freshWaterSos;
    r.seawaterVos = m_seaWaterSos;
    r.averaging = m_superSamplingOn;
    r.averagingUpsampling = m_superSamplingFactor;
    r.averagingError = m_registrationErrorLimit;
    r.imageFilteringEnabled = m_imageFilteringEnabled;
    const lumora::LumoraNavigationInputs& n = *m_links->navigation;
    r.headingSource = n.headingSource();
    r.gpsSource = n.gpsSource();
    r.modemSource = static_cast<std::uint32_t>(n.navigationUnit());
    r.useFixedReference = n.useFixedReference();
    r.fixedReference = n.fixedPosition();
    r.xOffset = n.gpsOffsets().x;
    r.yOffset = n.gpsOffsets().y;
    r.zOffset = n.gpsOffsets().z;
    r.distanceMarkerEnabled = m_distanceMarkerEnabled;
    r.showFreezeButton = m_showFreezeButton;
    r.showDepthAsTextOnly = m_depthAsTextOnly;
    r.trencherModeEnabled = m_trencherMode;
    r.distanceMarker = m_distanceMarker;
    r.name = m_lumoraName;
    r.simultaneousPing = m_simultaneousPing;
    return r;
}

void DeviceLumora::saveSettingsRecord(ptree& node) const { settingsRecord().save(node); }

void DeviceLumora::loadSettingsRecord(const ptree& node)
{
    const ptree* child = devset::findChild(node, devset::DeviceLumoraSettings::kNodeName);
    if (!child) {
        // Nothing of the record changes; the routing the sonar holds is applied again all the same.
        m_loadedRouting = m_imageFlow->outputs().routing();
        return;
    }
    devset::DeviceLumoraSettings r = settingsRecord();
    r.load(node);
    if (!child->get_child_optional("name"))
        r.name = child->get<std::string>(kOldNameKey, r.name);
    if (!devset::findChild(node, devset::DistanceMarkerSettings::kNodeName))
        r.distanceMarker.load(*child);

    m_settingsRecord = r;
    lumora::LumoraDataOutputs& outputs = m_imageFlow->outputs();
    outputs.onSetPKRVTRFrequency(r.pkrvtrOutputFrequency);
    outputs.onSetPKRVTRFrame(r.pkrvtrOutputFrame);
    outputs.onSetViewPKRVTR(r.enablePkrvtrSettings);
    outputs.onSetViewUDP(r.enableTgtImgRecSettings);
    // Applied last of all, once the model holds everything it was loaded with.
    m_loadedRouting = lumora::toModelRouting(r.routing, outputs.routing());
    m_fixedSos = r.fixedVos;
    m_freshWaterSos = r.freshwaterVos;
    m_seaWaterSos = r.seawaterVos;
    setSuperSamplingFactor(r.averagingUpsampling);
    setRegistrationErrorLimit(r.averagingError);
    setSuperSamplingEnabled(r.averaging);
    m_imageFilteringEnabled = r.imageFilteringEnabled;
    lumora::LumoraNavigationInputs& n = *m_links->navigation;
    n.onSetHeadingSource(r.headingSource);
    n.onSetGpsSource(r.gpsSource);
    n.onSetModemSource(static_cast<int>(r.modemSource));
    n.onSetGpsOffsetX(r.xOffset);
    n.onSetGpsOffsetY(r.yOffset);
    n.onSetGpsOffsetZ(r.zOffset);
    n.setUseFixedReference(r.useFixedReference);
    app::CLatLong fixed = n.fixedPosition();
    // A position outside the earth's ranges keeps the one the model had.
    fixed.set(r.fixedReference.latitude(), r.fixedReference.longitude(), fixed.altitude());
    n.setFixedPosition(fixed);
    m_distanceMarkerEnabled = r.distanceMarkerEnabled;
    m_showFreezeButton = r.showFreezeButton;
    m_depthAsTextOnly = r.showDepthAsTextOnly;
    m_trencherMode = r.trencherModeEnabled;
    m_distanceMarker = r.distanceMarker;
    m_lumoraName = r.name;
    m_simultaneousPing = r.simultaneousPing;
    if (m_distanceMarkerTool) {
        m_distanceMarkerTool->onSetDistanceMarkerSettings(m_distanceMarker);
        m_distanceMarkerTool->onEnableTool(m_distanceMarkerEnabled);
    }
}

void DeviceLumora::applyLoadedRouting()
{
    if (!m_loadedRouting)
        return;
    const console::RemV4OutputRequest routing = *m_loadedRouting;
    m_loadedRouting.reset();
    // Applied as loaded: the baud rate another sonar's edit spreads is no part of a load.
    m_imageFlow->outputs().storeRouting(routing);
    m_imageFlow->outputs().applyRemV4Output(routing);
    m_imageFlow->refreshTrackingTextSource();
}

void DeviceLumora::saveAuxPorts(ptree& node) const
{
    devset::LumoraAuxPorts ports = devset::makeLumoraAuxPorts();
    for (std::size_t i = 0; i < ports.size(); ++i)
        ports[i] = toStoredAuxPort(m_aux[i]);
    devset::saveLumoraAuxPorts(ports, node);
}

void DeviceLumora::loadAuxPorts(const ptree& node)
{
    devset::LumoraAuxPorts ports = devset::makeLumoraAuxPorts();
    for (std::size_t i = 0; i < ports.size(); ++i)
        ports[i] = toStoredAuxPort(m_aux[i]);
    devset::loadLumoraAuxPorts(ports, node);
    for (std::size_t i = 0; i < ports.size(); ++i)
        fromStoredAuxPort(ports[i], m_aux[i]);
}

void DeviceLumora::setAutoTxPulseLength(bool on) { m_settingsRecord.autoPulseLengthEnabled = on; }

void DeviceLumora::setTxPulseLengthIndex(int index)
{
    if (index >= 1 && index <= 4)
        m_settingsRecord.manualPulseLengthMultiplier = static_cast<std::uint32_t>(index);
}

void DeviceLumora::setVerticalBeamMode(int mode) { m_settingsRecord.verticalBeamMode = mode; }

} // namespace gui
