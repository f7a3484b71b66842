// The change operations: each compares, stores and announces one setting.

#include "devices/lumora/model/DeviceLumora.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/model/LumoraDefaults.h"

#include "application/cmdline/RunModes.h"

#include <QTimer>

#include <cmath>
#include <cstring>

namespace gui {

// The request is capped at maxRange() before it is compared, so with a limit of 40 a request for
// 60 stores 40, and a second request for 60 counts as no change. Zero and negative ranges are
// never stored. When nothing is stored and the device is passive, the held range is still
// announced, which tells listeners what is really in force.
void DeviceLumora::changeRange(double metres)
{
    const double range = std::min(metres, maxRange());
    if (range != m_config.range && range > 0.0) {
        m_config.range = range;
        // Set before the signals go out, so a slot that runs directly already sees both the new
        // range and the geometry mark.
        m_geometryChanged = true;
        emit rangeChanged(range);
        announce(lumorakeys::Range, range);
        emit updated();
        updateAcousticZoom();
    } else if (isPassive()) {
        announce(lumorakeys::Range, m_config.range);
    }
}

void DeviceLumora::changeGain(double percent)
{
    if (static_cast<double>(m_config.gain) == percent)
        return;
    // The value is limited before the cast because converting a double outside the uint16_t range
    // is undefined. Negative input and NaN both fail the test against zero and give 0; a fraction
    // is cut off, so 50.7 is stored as 50.
    const auto stored = static_cast<uint16_t>(percent > 0.0 ? std::min(percent, 65535.0) : 0.0);
    m_config.gain = stored;
    emit gainChanged(stored);
    announce(lumorakeys::Gain, static_cast<int>(stored));
    emit updated();
}

// Sets a symmetric opening: half the width on the positive side as the start, the same on the
// negative side as the end. A width of 60 gives 30 and -30 and picks sector 2; a width of 130
// gives 65 and -65 and picks sector 0.
void DeviceLumora::changeAperture(double width)
{
    const double a = std::fabs(width / 2);
    if (m_config.apertureStart == a && m_config.apertureEnd == -a)
        return;
    m_geometryChanged = true;
    m_config.apertureStart = a;
    m_config.apertureEnd = -a;
    // Runs after both edges are stored and before the aperture is signalled, so listeners hear of
    // a new sector first. changeSector stays silent when the sector is already the right one.
    changeSector(width <= 65.0 ? 2 : 0);
    emit apertureChanged(apertureConfig());
    announce(lumorakeys::Aperture, m_config.apertureStart - m_config.apertureEnd);
    emit updated();
    updateAcousticZoom();
}

// Moves one edge only and leaves the sector as it is, unlike changeAperture.
void DeviceLumora::changeApertureStart(double degrees)
{
    if (m_config.apertureStart == degrees)
        return;
    m_config.apertureStart = degrees;
    m_geometryChanged = true;
    emit apertureChanged(apertureConfig());
    // The announced value is the whole span, not the edge that moved: with the end at -30, moving
    // the start from 30 to 20 announces 50.
    announce(lumorakeys::Aperture, m_config.apertureStart - m_config.apertureEnd);
    emit updated();
    updateAcousticZoom();
}

void DeviceLumora::changeApertureEnd(double degrees)
{
    if (m_config.apertureEnd == degrees)
        return;
    m_config.apertureEnd = degrees;
    m_geometryChanged = true;
    emit apertureChanged(apertureConfig());
    announce(lumorakeys::Aperture, m_config.apertureStart - m_config.apertureEnd);
    emit updated();
    updateAcousticZoom();
}

// There is no equality check, so choosing the current mode again still marks the record and
// repeats every signal.
void DeviceLumora::changeFrequencyMode(int mode)
{
    m_config.frequency.frequencyMode = static_cast<uint32_t>(mode);
    m_config.frequency.flag = 1;
    emit frequencyConfigChanged(m_config.frequency);
    announce(lumorakeys::FrequencyMode, mode);
    // maxRange() is read after the mode is stored, so a limit that depends on the mode is
    // announced with its new value.
    announce(lumorakeys::MaxRange, maxRange());
    emit updated();
    updateAcousticZoom();
    emit frequencyModeChanged(mode);
}

void DeviceLumora::changeFrequencyAutoRange(double metres)
{
    if (m_config.frequency.crossoverRange == metres)
        return;
    m_config.frequency.crossoverRange = metres;
    emit frequencyConfigChanged(m_config.frequency);
    // The aperture values are unchanged here; they are sent again so that aperture listeners also
    // react to the new crossover range.
    emit apertureChanged(apertureConfig());
    updateAcousticZoom();
    emit frequencyAutoRangeChanged(metres);
}

// The sector lives inside the frequency record, so listeners receive that whole record first and
// the bare sector number last. changeAperture also calls this.
void DeviceLumora::changeSector(int sector)
{
    if (m_config.frequency.transducerSector == static_cast<uint32_t>(sector))
        return;
    m_config.frequency.transducerSector = static_cast<uint32_t>(sector);
    emit frequencyConfigChanged(m_config.frequency);
    announce(lumorakeys::Sector, sector);
    emit sectorChanged(sector);
}

void DeviceLumora::changeChirpMode(int mode)
{
    m_config.chirpMode = static_cast<uint32_t>(mode);
    // The helper returns a reference into the record, and the mark must be set before the signal
    // so that a slot reading the record finds mode and mark together. It is set on every call,
    // even for an unchanged mode.
    lumorarecord::chirpModeChanged(m_config) = 1;
    emit chirpModeChanged(static_cast<uint>(mode));
    announce(lumorakeys::ChirpMode, mode);
}

void DeviceLumora::changePingRunMode(int mode)
{
    if (m_config.pingMode == static_cast<uint32_t>(mode))
        return;
    m_config.pingMode = static_cast<uint32_t>(mode);
    emit pingRunModeChanged(static_cast<uint>(mode));
    // Mode 1 is followed by the stored inter-ping period, so listeners get the period along with
    // the switch even though it has not changed.
    if (mode == 1)
        emit interPingPeriodChanged(m_config.interPingPeriodMs);
}

void DeviceLumora::changeInterPingPeriod(uint period)
{
    if (m_config.interPingPeriodMs == period)
        return;
    m_config.interPingPeriodMs = period;
    emit interPingPeriodChanged(period);
}

void DeviceLumora::changeExternalTTL(bool on)
{
    if (m_autoPingRunMode == on)
        return;
    m_autoPingRunMode = on;
    // Switching on applies the current trigger state at once. Switching off makes the call return
    // immediately, which leaves the ping mode and period as they last were.
    applyAutoPingRunMode(m_externalTrigger);
}

// Maps the trigger to a ping mode while automatic mode is on: mode 1 with a trigger, mode 0
// without. Going back to mode 0 does not restore an earlier inter-ping period.
void DeviceLumora::applyAutoPingRunMode(bool trigger)
{
    if (!m_autoPingRunMode)
        return;
    if (trigger) {
        // With the SosSensor feature, a device in mode 0 with period 100 gets period 20, then mode
        // 1, then the period signal once more after the mode. If it is already in mode 1, only a
        // differing period is signalled.
        const uint32_t period = supportsFeature(SosSensor) ? 20 : 0;
        if (period != m_config.interPingPeriodMs) {
            m_config.interPingPeriodMs = period;
            emit interPingPeriodChanged(period);
        }
        if (m_config.pingMode == 1)
            return;
        m_config.pingMode = 1;
        emit pingRunModeChanged(1);
        emit interPingPeriodChanged(period);
        return;
    }
    if (m_config.pingMode == 0)
        return;
    m_config.pingMode = 0;
    emit pingRunModeChanged(0);
}

// Suspending remembers the current ping mode and goes to mode 0; resuming goes back to the
// remembered mode. Three device types make the change after a delay, the others at once.
void DeviceLumora::suspendPinging(bool suspend)
{
    int target = 0;
    if (suspend) {
        m_savedPingRunMode = static_cast<int>(m_config.pingMode);
        // Mode 0 is already the suspended state, so there is nothing to switch and no delay to
        // start.
        if (m_savedPingRunMode == 0)
            return;
    } else {
        target = m_savedPingRunMode;
        if (static_cast<int>(m_config.pingMode) == target)
            return;
    }
    // The target is captured by value because the timer runs this after the method has returned.
    // The mode is compared again here since another call may have changed it during the delay.
    const auto apply = [this, target] {
        if (static_cast<int>(m_config.pingMode) == target)
            return;
        m_config.pingMode = static_cast<uint32_t>(target);
        emit pingRunModeChanged(static_cast<uint>(target));
        if (target == 1)
            emit interPingPeriodChanged(m_config.interPingPeriodMs);
    };
    const int type = typeId();
    if (type != 15 && type != 56 && type != 65) {
        apply();
        return;
    }
    // Goes out immediately, ahead of the delayed mode change, in both directions.
    emit setDisableAFEPowerdowns(suspend);
    // A later suspend or resume replaces this one.
    const unsigned generation = ++m_pingSuspendGeneration;
    // Each timer carries the number it was started with: if calls 4 and 5 both fall within the
    // delay, timer 4 finds the counter at 5 and does nothing. Passing this as context keeps the
    // callback from running once the object is destroyed.
    QTimer::singleShot(m_pingSuspendDelayMs, this, [this, generation, apply] {
        if (generation == m_pingSuspendGeneration)
            apply();
    });
}

void DeviceLumora::changePerformanceLevel(int level)
{
    // Narrowed before the comparison, so the check and the stored byte use the same value.
    const auto byte = static_cast<uint8_t>(level);
    if (m_config.performanceLevel == byte)
        return;
    m_config.performanceLevel = byte;
    emit performanceLevelChanged(byte);
}

void DeviceLumora::changeScreenLockPixels(int pixels)
{
    m_screenLockPixels = pixels;
    // The record holds twice the magnitude, cut to 16 bits, so -300 and 300 both give 600 and
    // moving between them sends no signal. The sign survives only in m_screenLockPixels. Widening
    // to long long first keeps the doubling from overflowing int.
    const auto doubled = static_cast<uint16_t>(std::abs(2 * static_cast<long long>(pixels)) & 0xFFFF);
    if (doubled == m_config.screenLockPixels)
        return;
    m_config.screenLockPixels = doubled;
    emit screenLockPixelsChanged(doubled);
}

void DeviceLumora::changeDataCompression(bool on)
{
    if ((m_config.dataCompression != 0) == on)
        return;
    m_config.dataCompression = on ? 1 : 0;
    emit setDataCompressionOnChanged(on);
}

void DeviceLumora::changeRleThreshold(int percent)
{
    const auto v = static_cast<uint16_t>(percent);
    if (m_config.rleThresholdPercent == v)
        return;
    m_config.rleThresholdPercent = v;
    emit rleThresholdChanged(v);
}

void DeviceLumora::changeStayAliveTime(int time)
{
    const auto v = static_cast<uint16_t>(time);
    if (m_config.stayAlivePeriodMs == v)
        return;
    m_config.stayAlivePeriodMs = v;
    emit stayAliveTimeChanged(v);
}

void DeviceLumora::changeManualTxPulseLength(int length)
{
    const auto v = static_cast<uint32_t>(length);
    if (m_config.manualTxLength == v)
        return;
    m_config.manualTxLength = v;
    emit setManualTxPulseLength(v);
}

namespace {
// Stores a flag byte; true when it changed.
bool storeFlag(uint8_t& field, bool on)
{
    // Any nonzero byte counts as on, so a field holding 2 is left alone when asked to be on.
    if ((field != 0) == on)
        return false;
    field = on ? 1 : 0;
    return true;
}
} // namespace

void DeviceLumora::changeH264Compression(bool on)
{
    if (storeFlag(m_config.h264, on))
        emit h264CompressionEnabled(on);
}

void DeviceLumora::changeImprovedRangeResolution(bool on)
{
    if (storeFlag(m_config.improvedRangeResolution, on))
        emit improvedRangeResolutionEnabled(on);
}

void DeviceLumora::changeLongRangeLFUpdateRate(bool on)
{
    if (storeFlag(m_config.longRangeLfRate, on))
        emit longRangeLFUpdateRateEnabled(on);
}

void DeviceLumora::changeNoiseReduction(bool on)
{
    if (storeFlag(m_config.noiseReduction, on))
        emit noiseReductionEnabled(on);
}

void DeviceLumora::changeSimulateAdc(bool on)
{
    if (storeFlag(m_config.simulateAdc, on))
        emit simulateAdcEnabled(on);
}

void DeviceLumora::changeOutOfWaterOverride(bool on)
{
    if (storeFlag(m_config.outOfWaterOverride, on))
        emit outOfWaterOverrideEnabled(on);
}

void DeviceLumora::changeTransmitOverride(bool on)
{
    if (storeFlag(lumorarecord::transmitOverride(m_config), on))
        emit transmitOverrideEnabled(on);
    // The status monitor is told on every call, even when the flag was already in that state and
    // no signal was sent.
    m_links->statusMonitor->onTransmitOverride(on);
}

void DeviceLumora::changeTxMark(int mark)
{
    const auto v = static_cast<uint8_t>(mark);
    if (m_config.txMark == v)
        return;
    m_config.txMark = v;
    emit txMarkConfigChanged(v);
}

void DeviceLumora::changeR140Beamformer(uint32_t mode)
{
    if (m_config.r140BeamFormerMode == mode)
        return;
    m_config.r140BeamFormerMode = mode;
    emit lumoraR140BeamformerChanged(mode);
}

void DeviceLumora::changeSimultaneousPing(bool on)
{
    if (m_simultaneousPing == on)
        return;
    m_simultaneousPing = on;
    emit simultaneousPingEnabled(on);
}

void DeviceLumora::changeSaturationFilter(bool on)
{
    if (storeFlag(m_config.saturationOn, on))
        emit setSaturationFilter(on);
}

void DeviceLumora::changeSaturationFilterSens(uint level)
{
    if (m_config.saturationSensitivity == level)
        return;
    m_config.saturationSensitivity = level;
    emit setSaturationFilterSens(level);
}

void DeviceLumora::changeSaturationFilterLevel(uint level)
{
    if (m_config.saturationLevel == level)
        return;
    m_config.saturationLevel = level;
    emit setSaturationFilterLevel(level);
}

// Modes 0 and 1 overwrite the saturation sensitivity and level with presets, replacing values set
// through the two setters above; any other mode keeps them. Both values are signalled every time,
// changed or not.
void DeviceLumora::changeRangeLineFilterMode(uint mode)
{
    lumorarecord::setRangeLineFilterMode(m_config, mode);
    if (mode == 0) {
        m_config.saturationSensitivity = 8;
        m_config.saturationLevel = 5;
    } else if (mode == 1) {
        m_config.saturationSensitivity = 10;
        m_config.saturationLevel = 10;
    }
    emit setSaturationFilterSens(m_config.saturationSensitivity);
    emit setSaturationFilterLevel(m_config.saturationLevel);
}

void DeviceLumora::changeMaxFrameRate(uint framesPerSecond)
{
    if (m_config.maxFrameRate == framesPerSecond)
        return;
    m_config.maxFrameRate = framesPerSecond;
    emit setMaxFrameRate(framesPerSecond);
}

void DeviceLumora::changeVdslNoiseLevel(int level)
{
    if (m_vdslNoiseLevel == level)
        return;
    m_vdslNoiseLevel = level;
    emit vdslNoiseLevelChanged(static_cast<uint>(level));
}

void DeviceLumora::changeStatusBroadcast(bool on)
{
    if (!storeFlag(lumorarecord::statusBroadcast(m_config), on))
        return;
    // The signal carries the address and subnet last given to setSonarAddress, together with both
    // broadcast flags, so the address has to be set beforehand to be included.
    emit sonarIpAddressChanged(m_sonarAddress, m_sonarSubnet, on, lumorarecord::pingBroadcast(m_config) != 0, false);
}

// Stores only and signals nothing; the values go out the next time changeStatusBroadcast changes
// its flag.
void DeviceLumora::setSonarAddress(uint32_t address, uint32_t subnet)
{
    m_sonarAddress = address;
    m_sonarSubnet = subnet;
}

void DeviceLumora::changeGainAssist(bool on)
{
    if (m_gainAssist == on)
        return;
    m_gainAssist = on;
    emit updated();
}

void DeviceLumora::changeDrawGrid(bool on)
{
    if (m_drawGrid == on)
        return;
    m_drawGrid = on;
    emit drawGrid(on);
    announce(lumorakeys::DrawGrid, on);
    emit updated();
}

void DeviceLumora::changeDrawLabels(bool on)
{
    if (m_drawLabels == on)
        return;
    m_drawLabels = on;
    emit drawLabels(on);
    announce(lumorakeys::DrawLabels, on);
    emit updated();
}

void DeviceLumora::changePalette(const QString& name)
{
    if (m_palette == name)
        return;
    m_palette = name;
    // The palette has no signal of its own; the announcement and the general update carry the
    // change.
    announce(lumorakeys::Palette, name);
    emit updated();
}

void DeviceLumora::changeRendererName(const QString& name)
{
    if (m_renderer == name)
        return;
    m_renderer = name;
    emit updated();
}

void DeviceLumora::changeBrightness(double value)
{
    if (m_brightness == value)
        return;
    m_brightness = value;
    emit BrightnessChanged(value);
}

void DeviceLumora::changeSonarPower(bool on)
{
    if (m_sonarPower == on)
        return;
    m_sonarPower = on;
    emit setSonarPower(on);
}

void DeviceLumora::changeAhrsDisabled(bool disabled)
{
    m_ahrsDisabled = disabled;
    // The signal has the opposite sense to the stored flag, and it is sent on every call.
    emit enableAHRS(!disabled);
}

void DeviceLumora::changeSerialConfig(bool autoNegotiate, int baudRate)
{
    // The port field serves here as the auto-negotiate flag, 1 or 0. Both it and the baud rate
    // must match for the call to be skipped.
    if ((m_serial.port != 0) == autoNegotiate && m_serial.baud == static_cast<uint32_t>(baudRate))
        return;
    m_serial.port = autoNegotiate ? 1 : 0;
    m_serial.baud = static_cast<uint32_t>(baudRate);
    emit serialConfigChanged(m_serial);
}

void DeviceLumora::changeSerialPortMode(int mode)
{
    if (m_serial.mode == static_cast<uint32_t>(mode))
        return;
    m_serial.mode = static_cast<uint32_t>(mode);
    emit serialConfigChanged(m_serial);
}

void DeviceLumora::changeConnectionPort(int type, const QString& port)
{
    m_connectionType = type;
    // Clearing the whole buffer removes the rest of a longer old name and supplies the terminating
    // zero for the new one. Types other than 1 and 2 are sent with an empty name.
    std::memset(m_serial.name, 0, sizeof m_serial.name);
    if (type == 1 || type == 2) {
        // One byte is held back for the terminator, so an overlong port name is cut rather than
        // filling the buffer.
        const QByteArray name = port.toLatin1().left(static_cast<int>(sizeof m_serial.name) - 1);
        std::memcpy(m_serial.name, name.constData(), static_cast<std::size_t>(name.size()));
        // Type 2 forces serial mode 2, while type 1 keeps the mode set earlier.
        if (type == 2)
            m_serial.mode = 2;
    }
    emit serialConfigChanged(m_serial);
}

void DeviceLumora::changeHostIpAddress(const QString& address)
{
    if (m_hostIpAddress == address)
        return;
    m_hostIpAddress = address;
    emit hostIpAddressChanged(address);
}

void DeviceLumora::changeR165Config(const console::LumoraR165Config& config)
{
    // A byte comparison covers the full structure, so new fields are included without touching
    // this line.
    if (std::memcmp(&m_config.r165, &config, sizeof config) == 0)
        return;
    m_config.r165 = config;
    emit lumoraR165Changed(config);
}

// Shared tail of the auxiliary port setters, called after the value is stored. The device update
// is always signalled, but the configuration goes out only while transmitting or in surface mode,
// and then only for an enabled port unless alwaysSend is set. The index is used unchecked, so
// callers must first limit it to 0 or 1.
void DeviceLumora::auxPortChanged(uint index, bool alwaysSend)
{
    emit updateAuxPortDevice(getDeviceID(), index);
    const bool canConfigure = getStatus().isTransmitting() || app::getSurfaceMode();
    if (canConfigure && (alwaysSend || m_aux[index].enabled))
        emit configureAuxPort(m_aux[index]);
}

void DeviceLumora::changeAuxPortEnabled(uint index, bool enabled)
{
    if (index > 1)
        return;
    m_aux[index].enabled = enabled ? 1 : 0;
    // Sending is forced because a port just switched off would otherwise fail the enabled test and
    // its shutdown would never be sent. Switching on also delivers settings stored while the port
    // was off, such as a new baud rate, since the whole entry is sent.
    auxPortChanged(index, true);
}

void DeviceLumora::changeAuxPortRoute(uint index, const QString& portName)
{
    if (index > 1)
        return;
    m_aux[index].setName(portName.toStdString());
    auxPortChanged(index, false);
}

void DeviceLumora::changeAuxPortDecodeMode(uint index, bool on)
{
    if (index > 1)
        return;
    m_aux[index].networked = on ? 1 : 0;
    auxPortChanged(index, false);
}

void DeviceLumora::changeAuxPortTimestamps(uint index, bool on)
{
    if (index > 1)
        return;
    m_aux[index].byte = on ? 1 : 0;
    auxPortChanged(index, false);
}

void DeviceLumora::changeAuxPortMode(uint index, int mode)
{
    if (index > 1)
        return;
    m_aux[index].value = static_cast<uint32_t>(mode);
    auxPortChanged(index, false);
}

void DeviceLumora::changeAuxPortBaudRate(uint index, int baud)
{
    if (index > 1)
        return;
    m_aux[index].baud = static_cast<uint32_t>(baud);
    auxPortChanged(index, false);
}

void DeviceLumora::changeAuxPortProcessor(uint index, int processor)
{
    if (index > 1)
        return;
    m_aux[index].processorType = static_cast<uint32_t>(processor);
    auxPortChanged(index, false);
}

// Record mode 0 stands for SosSonarSensor, 2 for SosSonarSensorAlternative and 1 for all other
// modes.
void DeviceLumora::setSosMode(int mode)
{
    if (mode == m_sosMode)
        return;
    m_sosMode = mode;
    if (mode == SosSonarSensor) {
        m_config.speedOfSoundMode = 0;
    } else {
        m_config.speedOfSoundMode = mode == SosSonarSensorAlternative ? 2 : 1;
        // m_sosMode is already updated at this point, so a speed that depends on the mode is
        // worked out for the new one. SosSonarSensor skips this step and leaves the earlier fixed
        // speed in the record.
        m_config.fixedSpeedOfSound = getSpeedOfSound();
    }
    if (m_headActive)
        emit sosChanged(m_config.fixedSpeedOfSound);
    emit sosModeChanged(mode);
    if (mode != SosSonarSensor)
        emit sosFixedChanged(m_config.fixedSpeedOfSound);
}

// Works in every mode and writes both the remembered fixed speed and the record, unlike
// changeSosFixed, which looks at the mode first.
void DeviceLumora::setFixedSos(float value)
{
    if (m_fixedSos == value)
        return;
    m_fixedSos = value;
    m_config.fixedSpeedOfSound = value;
    emit sosFixedChanged(value);
}

// In SosFixed the value becomes the remembered fixed speed and repeats are dropped. In
// SosEnvironment it reaches only the record and the signal, so the remembered fixed speed is
// preserved, and repeats are sent again. Other modes ignore the call.
void DeviceLumora::changeSosFixed(float value)
{
    if (m_sosMode == SosFixed) {
        if (m_fixedSos == value)
            return;
        m_fixedSos = value;
    } else if (m_sosMode != SosEnvironment) {
        return;
    }
    m_config.fixedSpeedOfSound = value;
    emit sosFixedChanged(value);
}

} // namespace gui
