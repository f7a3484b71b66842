// The model's construction, the sending rule, the head-parameter slots and
// the property keys.
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/profiler/records/PingTiming.h"

#include "application/project/ProjectSettings.h"

#include <algorithm>
#include <cmath>

namespace gui {

// Turns slot calls and property keys into fields of the head block m_settings.head and hands the
// whole block to applySonarParams, which emits it or raises m_paramsPending for the connection
// slots to send later. Range, sound speed and screen lock pass through updatePingTiming first,
// because the block carries the sample interval and bin count derived from them. Gain goes out
// through sendGain, and the user blocks go out by their own signals without the pending rule.
// Changes to the drawn size set m_extentDirty, and boundingRect rebuilds its cached rectangle on
// the next call.
static_assert(DeviceSubBottomProfiler::KeyDrawGrid == 18 && DeviceSubBottomProfiler::KeyDrawLabels == 19 && DeviceSubBottomProfiler::KeyDynamicRangeOn == 25 &&
                  DeviceSubBottomProfiler::KeyDynamicRangeAuto == 84 && DeviceSubBottomProfiler::KeyAnalogUserBlock == 100,
              "the keys the V4 head's model announces for the family");

namespace {

// These limits are only answered through onGetProperty; what a requested range is held to is
// decided by sbp::clampRangeDm.
constexpr double kMaxRangeMetres = 200.0;
constexpr double kMinRangeMetres = 6.0;
// Masks for the 16-bit headControl word, 0x8000 here and 0x20 below, switched through
// setHeadControl.
constexpr std::uint16_t kNoSense = 1u << 15;
constexpr std::uint16_t kTransmitOff = 1u << 5;

// Each resolution step doubles the window. The clamp keeps the index inside the table, so 7 gives
// 800 and -1 gives 100.
unsigned windowForResolution(int resolution)
{
    static const unsigned windows[] = {100, 200, 400, 800};
    return windows[std::clamp(resolution, 0, 3)];
}

} // namespace

DeviceSubBottomProfiler::DeviceSubBottomProfiler(const DeviceType& type, QObject* parent)
    : V4HeadDevice(type, parent)
{
    // Qt can carry these types through queued connections only once they are registered, so this
    // comes before any connect.
    sbp::registerProfilerMetaTypes();
    m_settings.head.headControl |= devset::ParamsBInfo::kContinuousScan;
    m_sonUser = sbp::defaultAnalogUserBlock();
    m_referenceFix.gridLetter = 'E';
    getStatus().setTransmitStatusMode(true);
    m_dynamicRange.setEnabled(true);
    // Going online runs onConnectedToNode, which sends the parameters and the sonar configuration.
    connect(&getStatus(), &DeviceStatus::transmitChanged, this, &DeviceSubBottomProfiler::onOnline);
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceSubBottomProfiler::onStatusChanged);
    connect(&m_position, &DevicePosition::DevicePositionChanged, this,
            &DeviceSubBottomProfiler::onDevicePositionChanged);
    // A model may be built without a project; it then gets no sound speed or coordinate changes.
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        connect(&project->environment, &app::EnvironmentSettings::sosFixedChanged, this,
                &DeviceSubBottomProfiler::onEnvironmentalSosChanged);
        // The lambda passes the enum on as the int the slot takes. With this as context object,
        // the connection ends with the model.
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
                [this](app::ECoordType type) { onCoordTypeChanged(type); });
    }
    // Fills interval and bin count from the initial range, so that the first block sent already
    // holds a matching timing.
    updatePingTiming();
}

// Emitted in the destructor body, while the members still exist and before QObject drops the
// connections.
DeviceSubBottomProfiler::~DeviceSubBottomProfiler() { emit closeDevice(); }

double DeviceSubBottomProfiler::environmentSpeedOfSound()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    const double sos = project ? project->environment.sosFixed : 0.0;
    // A missing project and a zero or negative setting both fall back to 1500 m/s, so callers may
    // divide by the result.
    return sos > 0.0 ? sos : 1500.0;
}

DeviceSubBottomProfiler::HeadKind DeviceSubBottomProfiler::headKind() const
{
    // The analog reply wins if both user blocks have arrived; None means that neither has.
    if (m_sonUserReceived)
        return HeadKind::Analog;
    return m_digSonUserReceived ? HeadKind::Digital : HeadKind::None;
}

void DeviceSubBottomProfiler::applySonarParams()
{
    // The flag holds no copy of the block. Several changes made while the head is away collapse
    // into one send of the latest state.
    if (maySend()) {
        emit setSonarParams(m_settings.head);
        m_paramsPending = false;
    } else {
        m_paramsPending = true;
    }
}

mechsonar::SonarConfigBlock DeviceSubBottomProfiler::configBlock() const
{
    mechsonar::SonarConfigSources sources;
    sources.gpsSource = m_settings.gpsSource;
    sources.sosSource = m_settings.sosSource;
    sources.modemSource = static_cast<std::int32_t>(m_settings.modemSource);
    sources.xOffset = m_settings.xOffset;
    sources.yOffset = m_settings.yOffset;
    sources.zOffset = m_settings.zOffset;
    sources.name = m_settings.name;
    return mechsonar::makeSonarConfigBlock(sources);
}

void DeviceSubBottomProfiler::updatePingTiming()
{
    // Only writes into the block; callers that want the head to know must call applySonarParams
    // afterwards.
    const sbp::PingTiming timing =
        sbp::computePingTiming(m_rangeDm, m_speedOfSound, m_settings.screenLock, kFixedBinCount);
    m_settings.head.adInterval = timing.adInterval;
    m_settings.head.numBins = timing.numBins;
    // The transmit length is derived here only once an analog head has sent its user block;
    // otherwise the stored value stays.
    if (m_sonUserReceived)
        m_settings.head.txLength = sbp::analogTransmitLength(m_rangeDm);
}

void DeviceSubBottomProfiler::setHeadControl(std::uint16_t bit, bool on)
{
    auto& controls = m_settings.head.headControl;
    // The operators promote to int, hence the cast back. Clearing 0x20 in 0x8020 leaves 0x8000,
    // with the other bits untouched.
    controls = static_cast<std::uint16_t>(on ? controls | bit : controls & ~bit);
}

void DeviceSubBottomProfiler::setDynamicRangeWindowForResolution()
{
    m_dynamicRange.setWindowLength(windowForResolution(m_resolution));
}

void DeviceSubBottomProfiler::onSet8BitOn(bool on)
{
    setHeadControl(devset::ParamsBInfo::kEightBitSamples, on);
    applySonarParams();
}

void DeviceSubBottomProfiler::onSetDetectsOn(bool on)
{
    auto& flags = m_settings.head.controlFlags2;
    flags = static_cast<std::uint8_t>(on ? flags | devset::ParamsBInfo::kSendDetects
                                         : flags & ~devset::ParamsBInfo::kSendDetects);
    applySonarParams();
}

void DeviceSubBottomProfiler::onSetTransmitOff(bool off)
{
    setHeadControl(kTransmitOff, off);
    applySonarParams();
}

void DeviceSubBottomProfiler::onSetNoSenseOn(bool on)
{
    setHeadControl(kNoSense, on);
    applySonarParams();
}

void DeviceSubBottomProfiler::onSetFrequency(bool useChannel2)
{
    setHeadControl(devset::ParamsBInfo::kUseChannel2, useChannel2);
    applySonarParams();
    m_extentDirty = true;
    emit updated();
    // Each channel keeps its own gain percentage, so switching channel also changes the gain that
    // is shown.
    announce(KeyGain, double(gainPercent(useChannel2 ? 2 : 1)));
    announce(KeyChannel2, useChannel2);
}

void DeviceSubBottomProfiler::onSetDisplayLFandHF(bool both)
{
    // A display choice only: the head is sent nothing, but the extent grows or shrinks, so the
    // views are told to scale again.
    m_settings.displayBothFrequencies = both;
    announce(KeyDisplayBoth, both);
    m_extentDirty = true;
    emit rangeChanged(m_rangeDm);
    emit updated();
}

void DeviceSubBottomProfiler::onSetGainPercent(uchar percent)
{
    const unsigned kept = std::min<unsigned>(percent, 100);
    const std::uint8_t gain = sbp::gainByteOfPercent(kept);
    auto& head = m_settings.head;
    if (usesChannel2()) {
        m_gainPercent[1] = kept;
        // The gain is held twice in the block and both copies must match, since loadSettings
        // restores channel1Gain and channel2Gain from gainLo and gainHi.
        head.channel2Gain = head.gainHi = gain;
    } else {
        m_gainPercent[0] = kept;
        head.channel1Gain = head.gainLo = gain;
    }
    sendGain();
}

void DeviceSubBottomProfiler::onSetRangeDecimetres(ushort rangeDm)
{
    // The clamped range must be stored before updatePingTiming, which reads m_rangeDm and not the
    // argument.
    m_rangeDm = sbp::clampRangeDm(rangeDm);
    updatePingTiming();
    m_settings.head.rangeDm = m_rangeDm;
    applySonarParams();
    m_extentDirty = true;
    emit updated();
    // The views scale to the range the head was given, not the one asked for.
    emit rangeChanged(m_rangeDm);
    announce(KeyRange, int(m_rangeDm / 10));
}

void DeviceSubBottomProfiler::onSetResolution(int resolution)
{
    m_resolution = std::clamp(resolution, 0, 3);
    m_settings.resolution = m_resolution;
    updatePingTiming();
    applySonarParams();
    m_trace.clear();
    // The counts are reset together with the trace, so that nobody indexes the empty vector with
    // the old dimensions.
    m_channels = m_samplesPerChannel = 0;
    m_extentDirty = true;
    emit updated();
    setDynamicRangeWindowForResolution();
}

void DeviceSubBottomProfiler::onSetScreenLockOn(bool on)
{
    m_settings.screenLock = on;
    updatePingTiming();
    m_extentDirty = true;
    emit updated();
    applySonarParams();
    announce(KeyScreenLock, on);
}

void DeviceSubBottomProfiler::onSetLockoutChanged(double lockoutMetres)
{
    // Rounds to whole millimetres, half up, and limits to 16 bits: 0.5 m gives 500.
    const double millimetres = std::clamp(std::floor(lockoutMetres * 1000.0 + 0.5), 0.0, 65535.0);
    const double sos = environmentSpeedOfSound();
    // Millimetres divided by m/s are milliseconds; times 2000 makes them microseconds there and
    // back. 500 mm at 1500 m/s gives 667, and that time is what lockoutMm holds.
    const double time = std::floor(millimetres / sos * 2000.0 + 0.5);
    m_settings.head.lockoutMm = static_cast<std::uint16_t>(std::clamp(time, 0.0, 65535.0));
    applySonarParams();
}

void DeviceSubBottomProfiler::onEnvironmentalSosChanged(double sos)
{
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!(sos > 0.0))
        return;
    m_speedOfSound = static_cast<float>(sos);
    updatePingTiming();
    applySonarParams();
    m_extentDirty = true;
    emit updated();
}

void DeviceSubBottomProfiler::onSetSonUserConfig(mechsonar::SonUserCfg config)
{
    // An equal block is not emitted again, so setting the same values twice sends once.
    if (config == m_sonUser)
        return;
    m_sonUser = config;
    emit setSonUserConfig(m_sonUser);
}

void DeviceSubBottomProfiler::onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config)
{
    if (config == m_digSonUser)
        return;
    m_digSonUser = config;
    updateFirmwareVersions();
    // Port modes 0 and 1 are recorded as connection type 1, higher ones as 2. This only records
    // the type; onSetConnectionPort is what requests the opening.
    m_settings.connectionType = m_digSonUser.mainPortMode() > 1 ? 2 : 1;
    m_aux.baudRate = sbp::auxBaudOfProfilerCode(m_digSonUser.auxBaudCode());
    emit setDigSonUserConfig(m_digSonUser);
}

void DeviceSubBottomProfiler::setAuxPortEnabled(unsigned port, bool enabled)
{
    if (port != 0)
        return;
    m_aux.enabled = enabled;
    // When not transmitting, only the flag is kept; onConnectedToNode sends the block later if the
    // port is enabled.
    if (getStatus().isTransmitting())
        emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
}

QRectF DeviceSubBottomProfiler::boundingRect()
{
    if (m_extentDirty) {
        const float r = m_rangeDm / 10.0f;
        // Adds a margin to the range: at 20 m one frequency gives a side of 21.8 m, and both give
        // 45.2 m.
        const float side = m_settings.displayBothFrequencies ? 2.0f * (r + 0.13f * r) : r + 0.09f * r;
        const QVector3D offset = m_position.position();
        m_extent = QRectF(offset.x(), offset.y(), side, side);
        m_extentDirty = false;
    }
    return m_extent;
}

bool DeviceSubBottomProfiler::containsPoint(QPointF point, int& out)
{
    out = 0;
    if (!boundingRect().contains(point))
        return false;
    // The rectangle includes the margin, so y is tested again against the bare range. With both
    // frequencies shown, y is halved: at 20 m range, 0 to 40 passes.
    const double y = m_settings.displayBothFrequencies ? point.y() / 2.0 : point.y();
    return y >= 0.0 && y <= m_rangeDm / 10.0;
}

void DeviceSubBottomProfiler::onSetProperty(gui::EPropertyType key, QVariant value)
{
    switch (key) {
    case KeyRange: {
        // Metres become decimetres, cut and not rounded: 12.34 gives 123. The clamp comes before
        // the cast, which is undefined for a double outside the target range.
        const double dm = std::clamp(std::trunc(value.toDouble() * 10.0), 0.0, 65535.0);
        onSetRangeDecimetres(static_cast<ushort>(dm));
        return;
    }
    case KeyGain: {
        // Fractions are dropped, so 57.9 sets 57 percent.
        const unsigned percent = static_cast<unsigned>(std::clamp(value.toDouble(), 0.0, 100.0));
        const std::uint8_t gain = sbp::gainByteOfPercent(percent);
        auto& head = m_settings.head;
        if (usesChannel2()) {
            m_gainPercent[1] = percent;
            head.channel2Gain = head.gainHi = gain;
        } else {
            m_gainPercent[0] = percent;
            head.channel1Gain = head.gainLo = gain;
        }
        sendGain();
        return;
    }
    case KeyDrawGrid: setDrawGrid(value.toBool()); return;
    case KeyDrawLabels: setDrawLabels(value.toBool()); return;
    case KeyPalette:
        // Setting the current palette again neither announces nor redraws.
        if (value.toString() != m_palette) {
            m_palette = value.toString();
            announce(KeyPalette, m_palette);
            emit updated();
        }
        return;
    case KeyScreenLock: onSetScreenLockOn(value.toBool()); return;
    // These keys change nothing in the model; they are passed on to whoever listens to the
    // announcements.
    case KeyRatRangeUp:
    case KeyRatRangeDown:
    case KeyRatGainUp:
    case KeyRatGainDown: announce(key, value); return;
    default: return;
    }
}

QVariant DeviceSubBottomProfiler::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case KeyTransmitting: return getStatus().isTransmitting();
    case KeyRange: return m_rangeDm / 10.0;
    case KeyMaxRange: return kMaxRangeMetres;
    case KeyMinRange: return kMinRangeMetres;
    case KeyGain: return double(gainPercent(usesChannel2() ? 2 : 1));
    case KeyDrawGrid: return m_drawGrid;
    case KeyDrawLabels: return m_drawLabels;
    case KeyPalette: return m_palette;
    case KeyScreenLock: return m_settings.screenLock;
    // An unknown key gives an invalid QVariant, which a caller can tell from a real zero or false.
    default: return QVariant();
    }
}

} // namespace gui
