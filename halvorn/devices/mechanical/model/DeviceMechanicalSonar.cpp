#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/navigation/SourceMatching.h"
#include "devices/mechanical/scan/ScanTiming.h"
#include "devices/mechanical/scan/ZoomArea.h"

#include "devicesettings/SettingsNode.h"

#include <boost/property_tree/ptree.hpp>

#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace gui {

namespace {

constexpr int kPropTransmitting = 1;
constexpr int kPropRange = 2;
constexpr int kPropMaxRange = 3;
constexpr int kPropMinRange = 4;
constexpr int kPropGain = 5;
constexpr int kPropPingGain = 6;
constexpr int kPropZoomOn = 13;
constexpr int kPropDrawGrid = 18;
constexpr int kPropDrawLabels = 19;
constexpr int kPropMeanPeak = 23;
constexpr int kPropDynamicLimits = 24;
constexpr int kPropRemoteDynamicLimits = 94;
constexpr int kPropPalette = 28;
constexpr int kPropChannel2 = 46;
constexpr int kPropScreenLock = 49;
constexpr int kPropUserBlock = 100;
const char* const kNoPort = "<None>";

std::mutex g_focusMutex;
std::function<bool(std::uint32_t)> g_focus;

} // namespace

void DeviceMechanicalSonar::setRemoteControlFocus(std::function<bool(std::uint32_t)> focus)
{
    std::lock_guard<std::mutex> lock(g_focusMutex);
    g_focus = std::move(focus);
}

DeviceMechanicalSonar::DeviceMechanicalSonar(const DeviceType& type, QObject* parent) : DeviceBase(type, parent)
{
    mechsonar::registerMechanicalMetaTypes();
    m_settings.head.headControl |= devset::ParamsBInfo::kContinuousScan;
    m_palette = typeId() == 7 ? "Sonar" : "Spectrum";
    getStatus().setTransmitStatusMode(true);
    m_dynamicRange.setEnabled(true);
    connect(&getStatus(), &DeviceStatus::transmitChanged, this, &DeviceMechanicalSonar::onOnline);
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceMechanicalSonar::onStatusChanged);
}

DeviceMechanicalSonar::~DeviceMechanicalSonar() { emit closeDevice(); }

bool DeviceMechanicalSonar::maySend() { return getStatus().isAlive() || isPassive(); }

void DeviceMechanicalSonar::applySonarParams()
{
    if (maySend()) {
        emit setSonarParams(m_settings.head);
        if (m_settings.zoomOn)
            emit zoomOn(m_settings.zoom);
        m_paramsPending = false;
    } else {
        m_paramsPending = true;
    }
    m_zoomRerequest = true;
}

mechsonar::SonarConfigBlock DeviceMechanicalSonar::configBlock() const
{
    mechsonar::SonarConfigSources sources;
    sources.headingSource = m_settings.headingSource;
    sources.gpsSource = m_settings.gpsSource;
    sources.sosSource = m_settings.sosSource;
    sources.modemSource = static_cast<std::int32_t>(m_settings.modemSource);
    sources.xOffset = m_settings.xOffset;
    sources.yOffset = m_settings.yOffset;
    sources.zOffset = m_settings.zOffset;
    sources.name = m_settings.name;
    return mechsonar::makeSonarConfigBlock(sources);
}

bool DeviceMechanicalSonar::sendSonarConfig()
{
    if (maySend()) {
        emit setSonarConfig(configBlock());
        m_configPending = false;
    } else {
        m_configPending = true;
    }
    return m_configPending;
}

void DeviceMechanicalSonar::sendGain()
{
    if (maySend()) {
        emit setSonarGain(mechsonar::GainBInfo{mechsonar::encodeGain(m_settings.head)});
        m_paramsPending = false;
    } else {
        m_paramsPending = true;
    }
}

void DeviceMechanicalSonar::updateScanTiming()
{
    mechsonar::ScanTimingInput in;
    in.rangeDm = m_rangeDm;
    in.speedOfSound = m_speedOfSound;
    in.resolution = m_resolution;
    in.screenLock = m_settings.screenLock;
    in.displayRadius = m_displayRadius;
    in.deviceType = typeId();
    const mechsonar::ScanTiming timing = mechsonar::computeScanTiming(in);
    if (timing.stepSize)
        m_settings.head.stepSize = *timing.stepSize;
    m_settings.head.adInterval = timing.adInterval;
    m_settings.head.numBins = timing.numBins;
    if (m_sonUserReceived)
        m_settings.head.txLength = mechsonar::transmitLength(m_rangeDm);
}

void DeviceMechanicalSonar::refreshGeometry()
{
    m_scanRectDirty = true;
    setZoomArea(m_zoomArea, true);
}

void DeviceMechanicalSonar::setZoomArea(const QRectF& area, bool force)
{
    if (isPassive() || !mechsonar::deviceSupportsFeature(typeId(), 1) || (area == m_zoomArea && !force))
        return;
    mechsonar::ZoomAreaInput in;
    in.area = {area.left(), area.top(), area.right(), area.bottom()};   // y up: top() is the smaller y
    in.scanRect = getScanBoundingRect();
    in.rangeDm = m_rangeDm;
    in.startBearing = startBearing();
    in.endBearing = endBearing();
    in.mounting = m_mounting;
    in.numBins = m_settings.head.numBins;
    m_settings.zoom = mechsonar::computeZoomParams(in, m_settings.zoom);
    if (m_settings.zoomOn) {
        devset::ZoomParamsInfo sent = m_settings.zoom;
        sent.endBin = static_cast<std::uint16_t>(std::min<std::uint32_t>(sent.endBin, m_scan.binCount()));
        emit zoomOn(sent);
    }
    m_zoomArea = area;
    emit updated();
}

void DeviceMechanicalSonar::onZoomOn(bool zoom)
{
    if (zoom == m_settings.zoomOn)
        return;
    m_settings.zoomOn = zoom;
    if (zoom)
        emit zoomOn(m_settings.zoom);
    else
        emit zoomOff();
    announce(kPropZoomOn, zoom);
}

void DeviceMechanicalSonar::clearImages() { m_scan.clear(); }

double DeviceMechanicalSonar::startBearing() const { return mechsonar::bearingFromSteps(m_settings.head.leftLimit); }
double DeviceMechanicalSonar::endBearing() const { return mechsonar::bearingFromSteps(m_settings.head.rightLimit); }

mechsonar::Rect DeviceMechanicalSonar::getScanBoundingRect()
{
    if (m_scanRectDirty) {
        const bool continuous = (m_settings.head.headControl & devset::ParamsBInfo::kContinuousScan) != 0;
        m_scanRect = mechsonar::scanBoundingRect(m_rangeDm, continuous, startBearing(), endBearing(), m_mounting);
        m_scanRectDirty = false;
    }
    return m_scanRect;
}

void DeviceMechanicalSonar::setMounting(const mechsonar::HeadMounting& mounting)
{
    m_mounting = mounting;
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetRangeDecimetres(ushort rangeDm)
{
    m_rangeDm = mechsonar::clampRangeDm(typeId(), usesChannel2(), rangeDm);
    updateScanTiming();
    m_settings.head.rangeDm = m_rangeDm;
    applySonarParams();
    refreshGeometry();
    emit updated();
    emit rangeChanged(m_rangeDm);
}

void DeviceMechanicalSonar::onSetGainPercent(uchar percent)
{
    const unsigned kept = std::min<unsigned>(percent, 100u);
    const std::uint8_t raw = mechsonar::gainRawOfPercent(kept);
    if (usesChannel2()) {
        m_gainPercent[1] = kept;
        m_settings.head.channel2Gain = raw;
        m_settings.head.gainHi = raw;
    } else {
        m_gainPercent[0] = kept;
        m_settings.head.channel1Gain = raw;
        m_settings.head.gainLo = raw;
    }
    sendGain();
}

void DeviceMechanicalSonar::onSetResolution(int resolution)
{
    m_resolution = resolution;
    m_settings.resolution = resolution;
    updateScanTiming();
    applySonarParams();
    clearImages();
    refreshGeometry();
    emit updated();
    if (const auto step = mechsonar::stepSizeFor(typeId(), resolution))
        m_dynamicRange.setWindowLength(6400u / *step);
}

void DeviceMechanicalSonar::onSetFrequency(bool useChannel2)
{
    auto& controls = m_settings.head.headControl;
    controls = static_cast<std::uint16_t>(useChannel2 ? controls | devset::ParamsBInfo::kUseChannel2
                                                      : controls & ~devset::ParamsBInfo::kUseChannel2);
    applySonarParams();
    refreshGeometry();
    emit updated();
    announce(kPropGain, double(gainPercent(useChannel2 ? 2 : 1)));
    announce(kPropChannel2, useChannel2);
}

void DeviceMechanicalSonar::onSetStartBearing(double degrees)
{
    // Capped at the last step: one past it is no head position.
    m_settings.head.leftLimit = mechsonar::stepsFromBearingCapped(degrees);
    applySonarParams();
    clearImages();
    refreshGeometry();
    emit updated();
    emit apertureChanged(degrees, endBearing());
}

void DeviceMechanicalSonar::onSetEndBearing(double degrees)
{
    m_settings.head.rightLimit = mechsonar::stepsFromBearingCapped(degrees);
    applySonarParams();
    clearImages();
    refreshGeometry();
    emit updated();
    emit apertureChanged(startBearing(), degrees);
}

void DeviceMechanicalSonar::onSetAperture(double start, double end, bool continuous)
{
    m_settings.head.leftLimit = mechsonar::stepsFromBearingCapped(start);
    m_settings.head.rightLimit = mechsonar::stepsFromBearingCapped(end);
    auto& controls = m_settings.head.headControl;
    controls = static_cast<std::uint16_t>(continuous ? controls | devset::ParamsBInfo::kContinuousScan
                                                     : controls & ~devset::ParamsBInfo::kContinuousScan);
    applySonarParams();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetContinuousScan(bool on)
{
    auto& controls = m_settings.head.headControl;
    controls = static_cast<std::uint16_t>(on ? controls | devset::ParamsBInfo::kContinuousScan
                                             : controls & ~devset::ParamsBInfo::kContinuousScan);
    if (on) {
        m_settings.head.leftLimit = 0;
        m_settings.head.rightLimit = 6399;
    }
    applySonarParams();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetScreenLockOn(bool on)
{
    m_settings.screenLock = on;
    updateScanTiming();
    refreshGeometry();
    emit updated();
    applySonarParams();
    announce(kPropScreenLock, on);
}

void DeviceMechanicalSonar::setDisplayRadius(int pixels)
{
    if (pixels == m_displayRadius)
        return;
    m_displayRadius = pixels;
    if (m_settings.screenLock) {
        updateScanTiming();
        applySonarParams();
        refreshGeometry();
        emit updated();
    }
}

void DeviceMechanicalSonar::onEnvironmentalSosChanged(double sos)
{
    if (m_sosSource != 3 || !(sos > 0.0))
        return;
    m_speedOfSound = static_cast<float>(sos);
    updateScanTiming();
    applySonarParams();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetSonUserConfig(mechsonar::SonUserCfg config)
{
    if (config == m_sonUser)
        return;
    m_sonUser = config;
    emit setSonUserConfig(config);
}

void DeviceMechanicalSonar::onSetDigSonUserConfig(mechsonar::DigSonUserCfg config)
{
    if (config == m_digSonUser)
        return;
    m_digSonUser = config;
    m_settings.connectionType = config.mainPortMode() <= 1 ? 1u : config.lanMode() == 1 ? 0u : 2u;
    m_aux.baudRate = mechsonar::auxBaudOfCode(config.auxBaud());
    emit setDigSonUserConfig(config);
}

void DeviceMechanicalSonar::requestOpenDevice(const std::string& port, int baud, std::uint32_t id)
{
    if (!getStatus().isEnabled() || port.empty())
        return;
    for (const QString& listed : m_ports)
        if (listed.toStdString() == port)
            emit openDevice(port, baud, id);
}

void DeviceMechanicalSonar::onSetConnectionPort(int type)
{
    m_settings.connectionType = static_cast<std::uint32_t>(type);
    if (type == 0)
        requestOpenDevice("localhost", 0, getDeviceID());
    else if (type == 2)
        requestOpenDevice("ArcNet", 0, getDeviceID());
    else if (type == 1 && m_settings.port != kNoPort)
        requestOpenDevice(m_settings.port, m_settings.baudRate, getDeviceID());
}

void DeviceMechanicalSonar::onSetSerialPort(std::string port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    requestOpenDevice(port, m_settings.baudRate, getDeviceID());
}

void DeviceMechanicalSonar::onSetBaudRate(int baud)
{
    m_settings.baudRate = baud;
    emit setBaudRate(baud);
}

void DeviceMechanicalSonar::onPortsUpdated(QStringList ports)
{
    const bool wasEmpty = m_ports.isEmpty();
    m_ports = ports;
    if (m_settings.port.empty() && !m_ports.isEmpty())
        m_settings.port = m_ports.front().toStdString();
    if (wasEmpty && m_settings.connectionType == 1 && m_settings.port != kNoPort)
        requestOpenDevice(m_settings.port, m_settings.baudRate, getDeviceID());
    emit portsUpdated(m_ports);
}

void DeviceMechanicalSonar::onOnline(bool online)
{
    if (online)
        onConnectedToNode();
}

void DeviceMechanicalSonar::onConnectedToNode()
{
    applySonarParams();
    sendSonarConfig();
    if (maySend()) {
        if (getStatus().isTransmitting()) {
            emit connectedState(true);
            if (typeId() == 7 && !isPassive() && !m_aux.enabled) {
                m_aux.enabled = true;
                emit updateAuxPortDevice(getDeviceID(), 0);
                emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
            }
        }
        m_openPending = false;
    } else {
        m_openPending = true;
        if (m_settings.port != kNoPort)
            requestOpenDevice(m_settings.port, m_settings.baudRate, getDeviceID());
    }
    emit updateAuxPortDevice(getDeviceID(), 0);
    if (getStatus().isTransmitting() && m_aux.enabled)
        emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
}

void DeviceMechanicalSonar::onStatusChanged(int)
{
    if (!getStatus().isAlive())
        emit sonarStatusChanged();
}

void DeviceMechanicalSonar::onRebootSonar()
{
    emit rebootSonar();
    getStatus().setBusy(true);
}

void DeviceMechanicalSonar::onSetV4Status(QByteArray status)
{
    const auto byteAt = [&](int i) { return i < status.size() ? static_cast<std::uint8_t>(status[i]) : 0u; };
    diagnose(QString(" << V4 Alive Status Message, Node = %1").arg(byteAt(7)));
    getStatus().onSetAlive(true);
    emit sonarStatusChanged();
    if (m_paramsPending)
        applySonarParams();
    const unsigned bits = byteAt(15);
    if (m_openPending || ((bits & 0x80) && !(bits & 0x40))) {
        if (getStatus().isTransmitting())
            emit connectedState(true);
        emit updateAuxPortDevice(getDeviceID(), 0);
        if (getStatus().isTransmitting() && m_aux.enabled)
            emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
    }
    if (m_configPending)
        sendSonarConfig();
}

void DeviceMechanicalSonar::onProcessSonarVersionMsg(mechsonar::VersionMsg reply)
{
    getStatus().setReceiving(true);
    const std::uint8_t node = reply.headNode();
    if (node >= 2 && node <= 9) {
        std::copy_n(reply.bytes.begin() + 8, 8, m_versionBytes.begin());
        m_versionBuild = reply.build();
        m_versionNode = node;
        m_versionReceived = true;
    }
    emit processSonarVersionInfo();
    diagnose(QString("<< Version Reply, Node = %1").arg(node));
}

void DeviceMechanicalSonar::onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply)
{
    getStatus().setReceiving(true);
    m_sonUser = reply.config;
    m_sonUserReceived = true;
    m_digSonUserReceived = false;
    getStatus().setBusy(false);
    announce(kPropUserBlock, true);
    auto& head = m_settings.head;
    head.txLoFrequency = mechsonar::transmitTuningWord(m_sonUser.txFreq(0));
    head.txHiFrequency = mechsonar::transmitTuningWord(m_sonUser.txFreq(1));
    head.rxLoFrequency = mechsonar::receiveTuningWord(m_sonUser.rxFreq(0));
    head.rxHiFrequency = mechsonar::receiveTuningWord(m_sonUser.rxFreq(1));
    head.word14 = head.slopeLo = mechsonar::channel1Slope(m_sonUser.txFreq(0));
    head.word15 = head.slopeHi = 100;
    emit processSonUserConfig();
    diagnose("<< Sonar User BB Reply");
    applySonarParams();
}

void DeviceMechanicalSonar::onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg reply)
{
    getStatus().setReceiving(true);
    m_digSonUser = reply.config;
    m_digSonUserReceived = true;
    m_sonUserReceived = false;
    getStatus().setBusy(false);
    emit processDigSonUserConfig();
    diagnose("<< Sonar User BB Reply");
    applySonarParams();
}

void DeviceMechanicalSonar::onProcessSonarAuxMsg(std::string text)
{
    getStatus().setReceiving(true);
    diagnose("<< Aux Msg Reply, string = " + QString::fromUtf8(text.data(), int(text.size())).simplified());
    if (m_digSonUserReceived) {
        m_hasAttitude = m_digSonUser.hasAttitude();
        emit sonarStatusChanged();
    }
}

void DeviceMechanicalSonar::onProcessSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply)
{
    getStatus().setReceiving(true);
    mechsonar::PingContext context;
    context.userBlockReceived = m_sonUserReceived || m_digSonUserReceived;
    context.sonUserReceived = m_sonUserReceived;
    context.busy = getStatus().isBusy();
    context.passive = isPassive();
    context.leftLimit = &m_settings.head.leftLimit;
    context.rightLimit = &m_settings.head.rightLimit;
    context.headControls = &m_settings.head.headControl;
    const mechsonar::PingResult result = m_scan.process(reply, context);
    if (result.rebootRequested) {
        emit rebootSonar();
        getStatus().setBusy(true);
        return;
    }
    // Formatting a diagnostic per ping costs more than the ping itself: only for a listener.
    if (isSignalConnected(QMetaMethod::fromSignal(&DeviceMechanicalSonar::displayDiagnosticsString))) {
        if (result.bearingKnown)
            diagnose(mechsonar::bearingDiagnostic(result.bearing));
        for (const std::string& text : result.diagnostics)
            diagnose(QString::fromStdString(text));
    }
    if (!result.processed)
        return;
    for (int i = 0; i < result.parameterResends; ++i)
        applySonarParams();
    if (result.mean && result.peak) {
        m_dynamicRange.addSamples(static_cast<int>(*result.mean), static_cast<int>(*result.peak), false);
        announce(kPropMeanPeak, QVariantList{QVariant(uint(*result.mean)), QVariant(uint(*result.peak))});
        if (m_dynamicRange.automatic())
            announce(kPropDynamicLimits, QVariantList{QVariant(uint(std::max(0, m_dynamicRange.minimum()))),
                                                      QVariant(uint(std::max(0, m_dynamicRange.maximum())))});
    }
    if (isPassive()) {
        m_settings.head.numBins = reply.binCount();
        m_rangeDm = m_settings.head.rangeDm = reply.rangeDm();
        announce(kPropRange, m_rangeDm / 10.0);
        refreshGeometry();
        announce(kPropPingGain, double(mechsonar::gainPercentOfRaw(reply.gain())));
        announce(kPropChannel2, (reply.headControls() & devset::ParamsBInfo::kUseChannel2) ? 1 : 0);
    }
    emit processSonarDataReplyMsg(reply);
    emit updated();
}

void DeviceMechanicalSonar::onProcessRatDataMsg(mechsonar::RatDataMsg reply)
{
    std::function<bool(std::uint32_t)> focus;
    {
        std::lock_guard<std::mutex> lock(g_focusMutex);
        focus = g_focus;
    }
    if (!focus || !focus(getDeviceID()))
        return;
    if (const auto key = mechsonar::buttonKey(reply.buttons()))
        announce(*key, true);
    std::array<std::int16_t, 5> knobs{};
    for (int i = 0; i < 5; ++i)
        knobs[static_cast<std::size_t>(i)] = reply.knob(i);
    const int gainKnob = knobs[0];
    if (gainKnob != 0)
        announce(gainKnob > 0 ? 52 : 53, std::abs(gainKnob));
    if (knobs[1] != 0 && !m_dynamicRange.automatic()) {
        const auto limits = mechsonar::dynamicRangeStep(static_cast<unsigned>(std::max(0, m_dynamicRange.minimum())),
                                                        static_cast<unsigned>(std::max(0, m_dynamicRange.maximum())),
                                                        knobs[1]);
        m_dynamicRange.addSamples(int(limits[0]), int(limits[1]), false);
        announce(kPropRemoteDynamicLimits, QVariantList{QVariant(limits[0]), QVariant(limits[1])});
    }
    knobs[0] = 0;
    for (const mechsonar::RemoteKey& key : mechsonar::knobKeys(knobs))
        announce(key.key, key.value);
}

void DeviceMechanicalSonar::onSetProperty(gui::EPropertyType key, QVariant value)
{
    switch (key) {
    case kPropRange: {
        const double metres = value.toDouble();
        onSetRangeDecimetres(static_cast<ushort>(std::clamp(metres * 10.0, 0.0, 65535.0)));
        return;
    }
    case kPropGain:
        onSetGainPercent(static_cast<uchar>(std::clamp(value.toDouble(), 0.0, 255.0)));
        return;
    case kPropDrawGrid:
    case kPropDrawLabels: {
        bool& flag = key == kPropDrawGrid ? m_drawGrid : m_drawLabels;
        if (flag != value.toBool()) {
            flag = value.toBool();
            announce(key, flag);
            emit updated();
        }
        return;
    }
    case kPropPalette:
        if (m_palette != value.toString().toStdString()) {
            m_palette = value.toString().toStdString();
            announce(key, value);
            emit updated();
        }
        return;
    case kPropScreenLock:
        onSetScreenLockOn(value.toBool());
        return;
    case 50:
    case 51:
    case 52:
    case 53:
        announce(key, value);
        return;
    default:
        return;
    }
}

QVariant DeviceMechanicalSonar::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case kPropTransmitting: return getStatus().isTransmitting();
    case kPropRange: return m_rangeDm / 10.0;
    case kPropMaxRange: return mechsonar::getDeviceMaxRange(typeId(), usesChannel2());
    case kPropMinRange: return mechsonar::getDeviceMinRange(typeId());
    case kPropGain: return double(gainPercent(usesChannel2() ? 2 : 1));
    case kPropDrawGrid: return m_drawGrid;
    case kPropDrawLabels: return m_drawLabels;
    case kPropPalette: return QString::fromStdString(m_palette);
    case kPropScreenLock: return m_settings.screenLock;
    default: return QVariant();
    }
}

void DeviceMechanicalSonar::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
    devset::SonarAuxPorts ports{{m_aux}};
    devset::saveSonarAuxPorts(ports, node);
    devset::NodeWriter w(node);
    w.put("draw_grid", m_drawGrid);
    w.put("draw_labels", m_drawLabels);
    w.put("palette", m_palette);
}

void DeviceMechanicalSonar::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    m_rangeDm = m_settings.head.rangeDm;
    m_settings.zoomOn = false;
    m_gainPercent = {mechsonar::gainPercentOfRaw(m_settings.head.channel1Gain),
                     mechsonar::gainPercentOfRaw(m_settings.head.channel2Gain)};
    m_resolution = m_settings.resolution;
    updateScanTiming();
    applySonarParams();
    clearImages();
    refreshGeometry();
    emit updated();
    devset::SonarAuxPorts ports{{m_aux}};
    devset::loadSonarAuxPorts(ports, node);
    m_aux = ports[0];
    const devset::NodeReader r(node);
    r.read("draw_grid", m_drawGrid);
    r.read("draw_labels", m_drawLabels);
    r.read("palette", m_palette);
}

} // namespace gui
