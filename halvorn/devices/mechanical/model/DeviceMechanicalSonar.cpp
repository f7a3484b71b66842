// The model's construction, the sending rule and the head-parameter slots.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/scan/ScanTiming.h"

#include "application/project/ProjectSettings.h"

#include <algorithm>
#include <cmath>

namespace gui {

// Holds the head's parameters for a scanning sonar and decides when a change goes out to the head.
// A setter stores its value, recomputes the scan timing where the value affects it, and ends in
// applySonarParams, which emits the head block at once or marks it pending. Most setters that
// alter the picture then call refreshGeometry and emit updated so the views repaint. Gain, user
// blocks and the aux port leave by their own signals or calls instead. The property slots at the
// end map generic keys onto the same setters and state.
static_assert(DeviceMechanicalSonar::KeyDrawGrid == 18 && DeviceMechanicalSonar::KeyDrawLabels == 19 && DeviceMechanicalSonar::KeyDynamicRangeOn == 25 &&
                  DeviceMechanicalSonar::KeyDynamicRangeAuto == 84 && DeviceMechanicalSonar::KeyUserBlock == 100,
              "the keys the V4 head's model announces for the family");

DeviceMechanicalSonar::DeviceMechanicalSonar(const DeviceType& type, QObject* parent) : V4HeadDevice(type, parent)
{
    mechsonar::registerMechanicalMetaTypes();
    m_settings.head.headControl |= devset::ParamsBInfo::kContinuousScan;
    // Type 7 starts with "Sonar"; the other types start with "Spectrum".
    m_palette = typeId() == 7 ? "Sonar" : "Spectrum";
    getStatus().setTransmitStatusMode(true);
    m_dynamicRange.setEnabled(true);
    connect(&getStatus(), &DeviceStatus::transmitChanged, this, &DeviceMechanicalSonar::onOnline);
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceMechanicalSonar::onStatusChanged);
    // The geometry is refreshed before updated is emitted, so views that repaint on the signal do
    // not work from the old position.
    connect(&m_position, &DevicePosition::DevicePositionChanged, this, [this] {
        refreshGeometry();
        emit updated();
    });
    // Without a project instance the model still works, but follows neither the fixed speed of
    // sound nor the coordinate type.
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        connect(&project->environment, &app::EnvironmentSettings::sosFixedChanged, this,
                &DeviceMechanicalSonar::onEnvironmentalSosChanged);
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
                [this](app::ECoordType type) { onCoordTypeChanged(type); });
    }
}

DeviceMechanicalSonar::~DeviceMechanicalSonar() { emit closeDevice(); }

// Each call hands over the whole head block, not just the changed field, so several fields can be
// set first and sent once. When sending is not allowed nothing is queued: only the flag is kept,
// and a later send carries the values held by then.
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
    // Raised on both paths, since the zoom request was worked out from the earlier parameters
    // whether or not the new ones have left yet.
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

// Writes into the held head block without sending it, so callers follow it with applySonarParams.
// Range, speed of sound, resolution, screen lock and display radius are inputs and must be stored
// before the call.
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
    // An empty step size means there is none to apply, and the step already held stays.
    if (timing.stepSize)
        m_settings.head.stepSize = *timing.stepSize;
    m_settings.head.adInterval = timing.adInterval;
    m_settings.head.numBins = timing.numBins;
    // Until m_sonUserReceived is set, the transmit length already in the block is left alone.
    if (m_sonUserReceived)
        m_settings.head.txLength = mechsonar::transmitLength(m_rangeDm);
}

void DeviceMechanicalSonar::refreshGeometry()
{
    m_scanRectDirty = true;
    // Forced because the drawn area is the same as before: unforced, setZoomArea would ignore it,
    // although the range or mounting behind the request may have changed.
    setZoomArea(m_zoomArea, true);
}

void DeviceMechanicalSonar::clearImages()
{
    m_scan.clear();
    m_zoomImage.clear();
}

void DeviceMechanicalSonar::setDynamicRangeWindowForResolution()
{
    // The window is the number of scan lines in a full turn of 6400 steps: a step of 32 gives 6400
    // / 32 = 200. With no step for this type and resolution, the window stays as it was.
    if (const auto step = mechsonar::stepSizeFor(typeId(), m_resolution))
        m_dynamicRange.setWindowLength(6400u / *step);
}

void DeviceMechanicalSonar::setHeadControl(std::uint16_t bit, bool on)
{
    auto& controls = m_settings.head.headControl;
    // The operands are promoted to int, hence the cast back. Clearing 0x20 in 0x0021 leaves
    // 0x0001; other bits are kept. Nothing is sent here, so the caller must do that.
    controls = static_cast<std::uint16_t>(on ? controls | bit : controls & ~bit);
}

void DeviceMechanicalSonar::setControl2(std::uint8_t bit, bool on)
{
    auto& controls = m_settings.head.controlFlags2;
    controls = static_cast<std::uint8_t>(on ? controls | bit : controls & ~bit);
}

void DeviceMechanicalSonar::onSetRangeDecimetres(ushort rangeDm)
{
    // The limits depend on the device type and the channel in use. The clamped value, not the
    // requested one, goes into the timing, the head block and rangeChanged.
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
    // Each channel keeps its own percentage, and its raw gain goes into two fields of the head
    // block that must agree. The other channel's gain is untouched.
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
    // Lines already drawn may have been taken at another step size, so they are dropped rather
    // than mixed with new ones.
    clearImages();
    refreshGeometry();
    emit updated();
    setDynamicRangeWindowForResolution();
}

void DeviceMechanicalSonar::onSetFrequency(bool useChannel2)
{
    setHeadControl(devset::ParamsBInfo::kUseChannel2, useChannel2);
    applySonarParams();
    refreshGeometry();
    emit updated();
    // Switching channel also switches which stored gain applies, so listeners are told the gain of
    // the channel just chosen.
    announce(KeyGain, double(gainPercent(useChannel2 ? 2 : 1)));
    announce(KeyChannel2, useChannel2);
}

void DeviceMechanicalSonar::setLimitFromBearing(bool start, double degrees)
{
    // Capped at the last step: one past it is no head position.
    (start ? m_settings.head.leftLimit : m_settings.head.rightLimit) = mechsonar::stepsFromBearingCapped(degrees);
    applySonarParams();
    clearImages();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetStartBearing(double degrees)
{
    setLimitFromBearing(true, degrees);
    // The moved limit is reported as it was asked for, before conversion to whole steps; the other
    // limit is read back from the model.
    emit apertureChanged(degrees, endBearing());
}

void DeviceMechanicalSonar::onSetEndBearing(double degrees)
{
    setLimitFromBearing(false, degrees);
    emit apertureChanged(startBearing(), degrees);
}

// Sets both limits and the scan mode before a single send, so the head is not given a half-changed
// sector in between.
void DeviceMechanicalSonar::onSetAperture(double start, double end, bool continuous)
{
    m_settings.head.leftLimit = mechsonar::stepsFromBearingCapped(start);
    m_settings.head.rightLimit = mechsonar::stepsFromBearingCapped(end);
    setHeadControl(devset::ParamsBInfo::kContinuousScan, continuous);
    applySonarParams();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetContinuousScan(bool on)
{
    setHeadControl(devset::ParamsBInfo::kContinuousScan, on);
    // Continuous scanning opens the limits to the whole turn, steps 0 to 6399. Turning it off does
    // not bring back the earlier sector: the limits stay fully open until they are set again.
    if (on) {
        m_settings.head.leftLimit = 0;
        m_settings.head.rightLimit = 6399;
    }
    applySonarParams();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetClockwiseOn(bool on)
{
    setHeadControl(devset::ParamsBInfo::kScanRight, on);
    applySonarParams();
}

void DeviceMechanicalSonar::onSetInvertOn(bool on)
{
    setHeadControl(devset::ParamsBInfo::kInvert, on);
    applySonarParams();
}

void DeviceMechanicalSonar::onSet8BitOn(bool on)
{
    setHeadControl(devset::ParamsBInfo::kEightBitSamples, on);
    applySonarParams();
}

void DeviceMechanicalSonar::onSetTransmitOff(bool off)
{
    // A set bit means no transmission, so the argument passes through without being inverted.
    setHeadControl(1u << 5, off);
    applySonarParams();
}

void DeviceMechanicalSonar::onSetNoSenseOn(bool on)
{
    setHeadControl(1u << 15, on);
    applySonarParams();
}

void DeviceMechanicalSonar::onSetDetectsOn(bool on)
{
    setControl2(devset::ParamsBInfo::kSendDetects, on);
    applySonarParams();
}

void DeviceMechanicalSonar::onSetFlybackOn(bool on)
{
    setControl2(devset::ParamsBInfo::kFlyback, on);
    applySonarParams();
}

void DeviceMechanicalSonar::onSetLockoutChanged(double value)
{
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined. 12.9 becomes 12, -3 becomes 0 and 70000 becomes 65535.
    m_settings.head.lockoutMm = static_cast<std::uint16_t>(std::clamp(std::trunc(value), 0.0, 65535.0));
    applySonarParams();
}

void DeviceMechanicalSonar::onSetScreenLockOn(bool on)
{
    m_settings.screenLock = on;
    updateScanTiming();
    refreshGeometry();
    emit updated();
    applySonarParams();
    announce(KeyScreenLock, on);
}

void DeviceMechanicalSonar::setDisplayRadius(int pixels)
{
    if (pixels == m_displayRadius)
        return;
    // Remembered even while the screen lock is off, so that switching the lock on later computes
    // the timing from the current radius.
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
    // Only source 3 takes its speed from the environment settings. Writing the test as !(sos >
    // 0.0) also rejects NaN, which a plain sos <= 0.0 would let through to the next check.
    if (m_sosSource != 3 || !(sos > 0.0) || !std::isfinite(sos))
        return;
    m_speedOfSound = static_cast<float>(sos);
    updateScanTiming();
    applySonarParams();
    refreshGeometry();
    emit updated();
}

void DeviceMechanicalSonar::onSetSonUserConfig(mechsonar::SonUserCfg config)
{
    // An identical block stops here, so a panel that hands back what it was given causes no
    // further write.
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
    updateFirmwareVersions();
    // A main port mode of 0 or 1 decides alone and gives 1. Otherwise the LAN mode decides: 1
    // gives 0, anything else gives 2.
    m_settings.connectionType = config.mainPortMode() <= 1 ? 1u : config.lanMode() == 1 ? 0u : 2u;
    m_aux.baudRate = mechsonar::auxBaudOfCode(config.auxBaud());
    emit setDigSonUserConfig(config);
}

void DeviceMechanicalSonar::onSetSonarIpAddress(uint address)
{
    // Stores the most significant byte first: for 0x01020304 the shifts 24, 16, 8 and 0 write 1,
    // 2, 3 and 4 in turn.
    for (int i = 0; i < 4; ++i)
        m_digSonUser.bytes[mechsonar::DigSonUserCfg::kIpAddress + std::size_t(i)] =
            static_cast<std::uint8_t>(address >> (24 - 8 * i));
    emit setDigSonUserConfig(m_digSonUser);
}

void DeviceMechanicalSonar::setAuxPortEnabled(unsigned port, bool enabled)
{
    if (port != 0)
        return;
    m_aux.enabled = enabled;
    emit updateAuxPortDevice(getDeviceID(), 0);
    // The choice is kept and announced in any case, but the block goes out to the head only while
    // it is transmitting.
    if (getStatus().isTransmitting())
        emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
}

void DeviceMechanicalSonar::setAuxPortProcessor(unsigned port, int processor)
{
    if (port != 0)
        return;
    m_aux.processorType = processor;
    emit updateAuxPortDevice(getDeviceID(), 0);
    if (getStatus().isTransmitting())
        emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
}

int DeviceMechanicalSonar::getAuxDeviceType(unsigned port) const
{
    if (port != 0)
        return 0;
    // Processor types 1 and 3 map to device types 39 and 40. Zero stands for no device, which
    // auxPortHasDevice relies on: an enabled port with another processor type counts as empty.
    return m_aux.processorType == 1 ? 39 : m_aux.processorType == 3 ? 40 : 0;
}

bool DeviceMechanicalSonar::auxPortHasDevice(unsigned port) const
{
    return port == 0 && m_aux.enabled && getAuxDeviceType(port) != 0;
}

void DeviceMechanicalSonar::onSetIsNorthUp(bool northUp)
{
    const bool changed = northUp != m_settings.northUp;
    m_settings.northUp = northUp;
    emit setIsNorthUp(northUp);
    // The views turn the scan at their next paint: without one a paused
    // replay or a silent head would leave the choice unseen.
    if (changed)
        emit updated();
}

void DeviceMechanicalSonar::setDrawSweep(bool on)
{
    if (on == m_drawSweep)
        return;
    m_drawSweep = on;
    emit updated();
}

void DeviceMechanicalSonar::setDrawSmooth(bool on)
{
    if (on == m_drawSmooth)
        return;
    m_drawSmooth = on;
    emit updated();
}

void DeviceMechanicalSonar::setImageTransparency(float transparency)
{
    if (transparency == m_imageTransparency)
        return;
    m_imageTransparency = transparency;
    // The chart draws the scan with it at its next paint.
    emit updated();
}

void DeviceMechanicalSonar::onSetProperty(gui::EPropertyType key, QVariant value)
{
    switch (key) {
    case KeyRange: {
        const double metres = value.toDouble();
        // Metres become whole decimetres by truncation, so 12.37 gives 123 and reads back as 12.3.
        // The clamp here only protects the ushort cast; onSetRangeDecimetres applies the head's
        // own limits.
        onSetRangeDecimetres(static_cast<ushort>(std::clamp(std::trunc(metres * 10.0), 0.0, 65535.0)));
        return;
    }
    case KeyGain:
        // The clamp keeps the value within a uchar, and onSetGainPercent then caps it at 100: 300
        // becomes 255, then 100.
        onSetGainPercent(static_cast<uchar>(std::clamp(std::trunc(value.toDouble()), 0.0, 255.0)));
        return;
    case KeyDrawGrid:
        setDrawGrid(value.toBool());
        return;
    case KeyDrawLabels:
        setDrawLabels(value.toBool());
        return;
    case KeyPalette:
        // Announced only on a real change, so a listener that sets the same palette again does not
        // start a loop.
        if (m_palette != value.toString().toStdString()) {
            m_palette = value.toString().toStdString();
            announce(key, value);
            emit updated();
        }
        return;
    case KeyScreenLock:
        onSetScreenLockOn(value.toBool());
        return;
    // These keys change nothing in the model; they are passed on for listeners to act on.
    case KeyRangeUp:
    case KeyRangeDown:
    case KeyGainUp:
    case KeyGainDown:
        announce(key, value);
        return;
    default:
        return;
    }
}

QVariant DeviceMechanicalSonar::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case KeyTransmitting: return getStatus().isTransmitting();
    case KeyRange: return m_rangeDm / 10.0;
    case KeyMaxRange: return mechsonar::getDeviceMaxRange(typeId(), usesChannel2());
    case KeyMinRange: return mechsonar::getDeviceMinRange(typeId());
    case KeyGain: return double(gainPercent(usesChannel2() ? 2 : 1));
    case KeyDrawGrid: return m_drawGrid;
    case KeyDrawLabels: return m_drawLabels;
    case KeyPalette: return QString::fromStdString(m_palette);
    case KeyScreenLock: return m_settings.screenLock;
    // An invalid QVariant marks a key that has no readable value here, such as the up and down
    // keys; callers should tell it apart from a zero or false answer.
    default: return QVariant();
    }
}

} // namespace gui
