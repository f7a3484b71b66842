/*
 * Builds the sonar model with the defaults of its type, sends its stored state out through signals
 * and converts between view and sonar geometry. Most sonar settings sit in one record, m_config,
 * which is sent whole. State set before a node is bound would reach nobody, so onConnectedToNode
 * announces it again, and onOnline resends the configuration when the sonar starts transmitting.
 * Values coming from the node are stored first and then passed on by signal or keyed property.
 */
#include "devices/lumora/model/DeviceLumora.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/outputs/LumoraOutputRouting.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/model/LumoraDefaults.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/widgets/DynamicRange.h"


#include <cmath>

namespace gui {

namespace {
constexpr int kCompassOverlayKey = 96;
}

// The static initialiser runs the registrations once, however many models are built. Each string
// has to match the type as the signal declarations spell it, including the gui:: prefix of the
// lumora types, because Qt looks up queued arguments by that name.
void registerLumoraMetaTypes()
{
    // By the names the node's signals spell, so that they can be queued to the model.
    static const bool once = [] {
        qRegisterMetaType<CTgtImg>("CTgtImg");
        qRegisterMetaType<VQF::LumoraStatusRecord>("VQF::LumoraStatusRecord");
        qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
        qRegisterMetaType<VQF::GpsDataRecord>("VQF::GpsDataRecord");
        qRegisterMetaType<TP3S>("TP3S");
        qRegisterMetaType<std::string>("std::string");
        qRegisterMetaType<console::ELumoraDiverButton>("console::ELumoraDiverButton");
        qRegisterMetaType<console::LumoraMeasurementPos>("console::LumoraMeasurementPos");
        qRegisterMetaType<console::LumoraConfig>("console::LumoraConfig");
        qRegisterMetaType<console::LumoraFrequencyConfig>("console::LumoraFrequencyConfig");
        qRegisterMetaType<console::ApertureConfig>("console::ApertureConfig");
        qRegisterMetaType<console::LumoraGainConfigArray>("console::LumoraGainConfigArray");
        qRegisterMetaType<LmrAcousticZoomConfig>("LmrAcousticZoomConfig");
        qRegisterMetaType<console::LumoraMainPortConfig>("console::LumoraMainPortConfig");
        qRegisterMetaType<console::LumoraR165Config>("console::LumoraR165Config");
        qRegisterMetaType<console::LumoraAuxConfig>("console::LumoraAuxConfig");
        qRegisterMetaType<lumora::TrackerParameters>("gui::lumora::TrackerParameters");
        qRegisterMetaType<lumora::TemplateImage>("gui::lumora::TemplateImage");
        qRegisterMetaType<lumora::KorrantParameters>("gui::lumora::KorrantParameters");
        qRegisterMetaType<lumora::KorrantSettings>("gui::lumora::KorrantSettings");
        qRegisterMetaType<lumora::PipeDetectionSettings>("gui::lumora::PipeDetectionSettings");
        qRegisterMetaType<devset::DistanceMarkerSettings>("devset::DistanceMarkerSettings");
        return true;
    }();
    (void)once;
}

DeviceLumora::DeviceLumora(const DeviceType& type, QObject* parent)
    : DeviceBase(type, parent), m_config(lumoraDefaultConfig(type.id()))
{
    registerLumoraMetaTypes();
    m_aux[0].port = 0;
    m_aux[1].port = 1;
    connect(&getStatus(), &DeviceStatus::transmitChanged, this, &DeviceLumora::onOnline);
    getStatus().setTransmitStatusMode(true);
    m_links = std::make_unique<DeviceLumoraLinks>(*this);
    m_position = std::make_unique<DevicePosition>();
    m_dynamicRange = std::make_unique<app::DynamicRange>(10);
    connect(m_position.get(), &DevicePosition::DevicePositionChanged, this, &DeviceLumora::onDevicePositionChanged);
    connectProjectSettings();
    applyModelDefaults();
    applyDefaultTrackingSettings();
    // The image flow already exists here: its in-class initialiser runs before the constructor
    // body.
    m_imageFlow->outputs().storeRouting(lumora::toModelRouting(m_settingsRecord.routing, {}));
}

DeviceLumora::~DeviceLumora()
{
    // The filter's worker posts back to this object: it ends first.
    m_imageFilter.reset();
    // Done in the destructor body, while the members holding the settings are still alive.
    savePlatformSettings();
}

// Runs from the constructor, where virtual calls stop at this class: supportsFeature works with
// typeId() here even if a subclass overrides getModelTypeId.
void DeviceLumora::applyModelDefaults()
{
    const int type = typeId();
    if (type == 64)
        m_renderer = QStringLiteral("Combined Frequency");
    m_gainAssist = supportsFeature(GainAssist);
    m_autoPingRunMode = (type == 15 || type == 56) && !app::isMinifiedMode();
    if (supportsFeature(SosSensor)) {
        m_sosMode = SosSonarSensor;
    } else {
        m_sosMode = SosFixed;
        // These types start in fresh-water mode when minified. getSpeedOfSound then answers
        // m_freshWaterSos, initially 1450 as well, and not the fixed value set here.
        if ((type == 15 || type == 56 || type == 65) && app::isMinifiedMode()) {
            changeSosFixed(1450.0f);
            m_sosMode = SosFreshWater;
        }
    }
    const bool ahrsModes = !app::isMinifiedMode() && !app::getSurfaceMode() && !app::getUntetheredMode();
    if ((type == 14 || type == 41) && ahrsModes) {
        // The flag keeps the choice, since no node is connected during construction;
        // onConnectedToNode emits the signal again from it.
        m_ahrsDisabled = true;
        emit enableAHRS(false);
    }
    if (type == 56 || type == 65)
        m_serial.port = 1;
}

// Goes through the virtual getModelTypeId, so a subclass can change its feature set. The frequency
// count and maximum range below use typeId() and do not follow such an override.
bool DeviceLumora::supportsFeature(int feature) const
{
    return lumoraModelSupports(static_cast<uint32_t>(getModelTypeId()), feature);
}

int DeviceLumora::getFrequencyCount() const { return lumoraFrequencyCount(static_cast<uint32_t>(typeId())); }

double DeviceLumora::maxRange() const { return lumoraMaxRange(static_cast<uint32_t>(typeId()), false); }

console::ApertureConfig DeviceLumora::apertureConfig() const
{
    return console::ApertureConfig {m_config.apertureStart, m_config.apertureEnd};
}

console::LumoraGainConfigArray DeviceLumora::gainConfig() const
{
    console::LumoraGainConfigArray curves;
    // The curves are copied as bytes out of the packed record, so gainBoost must have the size and
    // layout of LumoraGainConfigArray. onSetGainConfig copies them back the same way.
    std::memcpy(static_cast<void*>(&curves), m_config.gainBoost, sizeof curves);
    return curves;
}

float DeviceLumora::getSpeedOfSound() const
{
    switch (m_sosMode) {
    case SosFixed: return m_fixedSos;
    case SosFreshWater: return m_freshWaterSos;
    case SosSeaWater: return m_seaWaterSos;
    case SosEnvironment: {
        const app::ProjectSettings* project = app::ProjectSettings::instance();
        // Without an open project the default environment settings supply the value.
        return static_cast<float>(project ? project->environment.sosFixed : app::EnvironmentSettings().sosFixed);
    }
    // Covers SosSonarSensor and any mode not listed: the last measured value, 1500 until one
    // arrives.
    default: return m_measuredSos;
    }
}

bool DeviceLumora::canControl() const
{
    // The settings stay editable while the sonar runs; only a passive (replayed) sonar is locked.
    return !isPassive();
}

bool DeviceLumora::hasSiblings() const { return !app::getUntetheredMode() && !app::getDiverMode(); }

void DeviceLumora::announce(int key, const QVariant& value) { emit propertyChanged(key, value); }

void DeviceLumora::applyConfiguration()
{
    // Port settings go out only while the sonar transmits or in surface mode, and only for enabled
    // ports. The device update is emitted for both ports regardless.
    const bool canConfigure = getStatus().isTransmitting() || app::getSurfaceMode();
    for (uint index = 0; index < 2; ++index) {
        emit updateAuxPortDevice(getDeviceID(), index);
        if (canConfigure && m_aux[index].enabled)
            emit configureAuxPort(m_aux[index]);
    }
    emit lumoraConfigChanged(m_config);
    emit vdslNoiseLevelChanged(static_cast<uint>(m_vdslNoiseLevel));
    if (supportsFeature(SimultaneousPing))
        emit simultaneousPingEnabled(m_simultaneousPing);
    if (app::getSurfaceMode()) {
        emit diverTargetSend(0, 0, -1.0);
        emit diverPaletteSend(m_palette.toStdString());
    } else if (app::getDiverMode()) {
        emit requestSurfaceConfig();
    }
    if (app::isMinifiedMode() || app::getUntetheredMode()) {
        // The depth display is forced to text whatever was stored, and told both as a keyed
        // property and as a signal.
        m_depthAsTextOnly = true;
        announce(lumorakeys::DepthTextOnly, true);
        emit setDepthAsTextOnlyChange(true);
    }
}

// Switches that are off by default are announced only when on, while the depth text option is sent
// in either state. A passive sonar skips the routing, host address and online commands, and the
// attachment to source nodes comes last.
void DeviceLumora::onConnectedToNode()
{
    applyPendingFixedPosition();
    if (supportsFeature(TrencherMode) && m_trencherMode)
        announce(lumorakeys::TrencherMode, true);
    if (m_showFreezeButton)
        announce(lumorakeys::ShowFreezeButton, true);
    if (pipeGraphic())
        emit pipeGraphicToggled(true);
    if (supportsFeature(DepthDisplay))
        announce(lumorakeys::DepthTextOnly, m_depthAsTextOnly);
    if (!isPassive()) {
        // A routing applied before the node was bound goes to the back end now.
        lumora::LumoraDataOutputs& outputs = m_imageFlow->outputs();
        if (outputs.outputConfigPending())
            outputs.applyRemV4Output(outputs.routing());
        if (!m_hostIpAddress.isEmpty())
            emit hostIpAddressChanged(m_hostIpAddress);
        // A sonar that was online before its node came (a loaded project's)
        // asks the back end to ping now: its switch shows it online already.
        if (getStatus().isTransmitting())
            emit setSonarOnline(true);
    }
    // The minified layouts start without the compass overlay; the compass coming online shows it.
    if (app::isMinifiedMode() || app::getUntetheredMode())
        announce(kCompassOverlayKey, false);
    if (m_ahrsDisabled)
        emit enableAHRS(false);
    onNodeAdded();
}

void DeviceLumora::onOnline(bool isOnline)
{
    // Written in both directions before the early return, so going offline clears the flag in the
    // record but sends nothing.
    lumorarecord::transmitting(m_config) = isOnline ? 1 : 0;
    if (!isOnline)
        return;
    m_links->statusMonitor->onOnline(true);
    const bool canConfigure = getStatus().isTransmitting() || app::getSurfaceMode();
    for (uint index = 0; index < 2; ++index) {
        emit updateAuxPortDevice(getDeviceID(), index);
        if (canConfigure && m_aux[index].enabled)
            emit configureAuxPort(m_aux[index]);
    }
    // The sonar takes the whole configuration again, chirp and frequency included.
    lumorarecord::chirpModeChanged(m_config) = 1;
    m_config.frequency.flag = 1;
    emit lumoraConfigChanged(m_config);
}

// ---- what the node delivers: kept here, handed to the components ----


void DeviceLumora::onSetGainConfig(int gainSet, console::LumoraGainConfig config)
{
    // There are ten gain sets, 0 to 9; another index is ignored without a signal.
    if (gainSet < 0 || gainSet > 9)
        return;
    // Reads all sets, replaces one and writes all back, so the other nine keep their values and
    // listeners receive the complete array.
    console::LumoraGainConfigArray curves = gainConfig();
    curves.sets[gainSet] = config;
    std::memcpy(m_config.gainBoost, &curves, sizeof curves);
    emit gainConfigChanged(curves);
}

void DeviceLumora::onSetBatteryStatus(double percentRemaining)
{
    announce(lumorakeys::Battery, percentRemaining);
    emit batteryStatusChanged(percentRemaining);
}

// ---- geometry ----

double DeviceLumora::cartesianToPolar(double px, double py, double ox, double oy, double headingDeg, double& range)
{
    // The bearing is counted counter-clockwise from the +y axis, with the heading added. From the
    // origin at heading 0, the point (5, 0) has range 5 and angle 0, giving -90 degrees; at
    // heading 30 it gives -60.
    const double dx = px - ox;
    const double dy = py - oy;
    range = (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6) ? 0.0 : std::hypot(dx, dy);
    double angle;
    // A point exactly on the origin takes the second value too, so at heading 0 it has range 0 and
    // bearing 180.
    if (dx == 0.0)
        angle = dy > 0.0 ? M_PI / 2 : 3 * M_PI / 2;
    else
        angle = std::atan2(dy, dx);
    double bearing = headingDeg * M_PI / 180.0 + angle - M_PI / 2;
    // Loops, so that a heading of several turns is also brought into -180 to 180; both limits are
    // kept as they are.
    while (bearing > M_PI)
        bearing -= 2 * M_PI;
    while (bearing < -M_PI)
        bearing += 2 * M_PI;
    return bearing * 180.0 / M_PI;
}

QRectF DeviceLumora::zoomAreaRect(double r0, double r1, double b0, double b1)
{
    // First try: a rectangle with two opposite corners on the bearing rays and the other two on
    // the range arcs. r and m are the x values at b0 and b1, o and l the near and far y values.
    const double e = std::tan(b0 * M_PI / 180.0);
    const double f = std::tan(b1 * M_PI / 180.0);
    const double h = 1 - e * e * f * f;
    double l, m, o, r;
    if (b0 >= 0 && b1 >= 0) {
        // Solves the two arc conditions together: the corner (m, o) lies at range r0 and the
        // corner (r, l) at range r1, with m = l * f and r = o * e.
        l = std::sqrt((r1 * r1 - r0 * r0 * e * e) / h);
        m = l * f;
        o = std::sqrt(r0 * r0 - m * m);
        r = o * e;
    } else {
        r = e * r0;
        m = f * r0;
        // Mirror image of the case above, with b0 now the outer bearing.
        if (b0 < 0 && b1 < 0) {
            l = std::sqrt((r1 * r1 - f * f * r0 * r0) / h);
            r = l * e;
            o = std::sqrt(r0 * r0 - r * r);
            m = o * f;
        } else {
            // The window spans the centre line: the near edge lies at y = r0, and the side with
            // the wider bearing decides where the far edge meets the outer arc.
            o = r0;
            l = std::fabs(b0) > std::fabs(b1) ? std::sqrt(r1 * r1 - r * r) : std::sqrt(r1 * r1 - m * m);
        }
    }
    const double w = m - r;
    const double t = l - o;
    // A negative root or a zero h ends up as NaN or infinity and is caught here. The rectangle is
    // used only when its width is 1.44 to 1.45 times its height.
    if (std::isfinite(w) && std::isfinite(t) && t != 0.0) {
        const double ratio = std::fabs(w / t);
        if (ratio >= 1.44 && ratio <= 1.45)
            return QRectF(-r, o, -w, t);
    }
    // Fallback: a rectangle of fixed shape centred on the middle range and middle bearing, 1.42435
    // times as wide as high. For ranges 10 to 20 and bearings -20 to 20 the first try has a ratio
    // of about 0.75, so this gives x -7.12, y 10, width 14.24 and height 10.
    const double c = ((b1 - b0) / 2 + b0) * M_PI / 180.0;
    const double k = std::atan(1.42435);
    const double d = (r1 - r0) / 2;
    // The middle range, so a = 15 and d = 5 in that example.
    const double a = d + r0;
    const double d2 = std::sin(c + M_PI / 2) / std::sin(M_PI / 2 - k) * d;
    const double C = std::sin(k) * d2 + std::sin(c) * a;
    const double D = std::cos(c) * a - std::cos(k) * d2;
    const double E = std::sin(c) * a - std::sin(k) * d2 - C;
    const double F = std::cos(k) * d2 + std::cos(c) * a - D;
    // x is negated because positive bearings lie towards negative x, as in cartesianToPolar.
    return QRectF(-C, D, -E, F);
}

} // namespace gui
