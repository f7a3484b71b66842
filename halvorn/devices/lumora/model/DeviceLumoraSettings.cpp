// The model's keyed properties and its part of the project's property tree.

#include "devices/lumora/model/DeviceLumora.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/model/LumoraDefaults.h"
#include "devices/lumora/model/LumoraTxPulse.h"

#include "application/cmdline/RunModes.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstring>

namespace gui {

using boost::property_tree::ptree;

namespace {

// Dotted text of an address kept as the number its network-order bytes make
// read little-endian; empty text or unreadable text gives 0.
std::string dottedAddress(uint32_t word)
{
    // The first octet sits in the low byte: 0x0A01A8C0 gives 192, 168, 1 and 10, so 192.168.1.10.
    // addressWord builds the same layout, so a saved address loads back as the same number.
    return std::to_string(word & 0xFF) + "." + std::to_string((word >> 8) & 0xFF) + "." +
           std::to_string((word >> 16) & 0xFF) + "." + std::to_string(word >> 24);
}

uint32_t addressWord(const std::string& text)
{
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return 0;
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        // Without this check a part such as 300 would spill bits into the next octet when it is
        // shifted.
        if (parts[i] > 255)
            return 0;
        word |= parts[i] << (8 * i);
    }
    return word;
}

// Endings of the developer-mode gain keys. saveSettings and loadSettings pair key k with entry k
// of their values arrays, so the order here and in both arrays has to stay the same, or a curve's
// start would be filed under another field's key.
const char* const kCurveKeys[4] = {"start", "long_range", "short_range", "clamp"};

} // namespace

// Keys that depend on a feature, the type or developer mode are read back by loadSettings under
// the same condition, so a condition changed here has to change there as well.
void DeviceLumora::saveSettings(ptree& node) const
{
    DeviceBase::saveSettings(node);
    saveSettingsRecord(node);
    node.put("gain", m_config.gain);
    node.put("range", m_config.range);
    node.put("start_angle", m_config.apertureStart);
    node.put("end_angle", m_config.apertureEnd);
    node.put("draw_grid", m_drawGrid);
    node.put("draw_labels", m_drawLabels);
    node.put("draw_invert_x", m_drawInvertX);
    node.put("draw_invert_y", m_drawInvertY);
    node.put("draw_dual_display", m_dualDisplay);
    node.put("draw_combined_dist", m_combinedDistance);
    node.put("palette", m_palette.toStdString());
    node.put("renderer", m_renderer.toStdString());
    node.put("zscale", m_zScale);
    if (supportsFeature(GainAssist))
        node.put("gain_assist", m_gainAssist);
    if (supportsFeature(ImprovedRangeResolution))
        node.put("improved_range_res", m_config.improvedRangeResolution != 0);
    if (supportsFeature(Chirp))
        node.put("chirp", static_cast<int>(m_config.chirpMode));
    saveAcousticZoomSettings(node);
    if (supportsFeature(VdslNoiseLevel))
        node.put("vdsl_noise_level", m_vdslNoiseLevel);
    if (supportsFeature(SerialLink)) {
        // The port byte serves as the auto-negotiate switch: a non-zero value is stored as true
        // and comes back as 1.
        node.put("serial_auto_negotiate", m_serial.port != 0);
        node.put("serial_mode", static_cast<int>(m_serial.mode));
        node.put("serial_baud_rate", static_cast<int>(m_serial.baud));
        // The name is a fixed-size array; strnlen stops at its end even when it holds no
        // terminator.
        node.put("serial_com_port", std::string(m_serial.name, strnlen(m_serial.name, sizeof m_serial.name)));
    }
    // Type 14 gets neither the frequency mode nor the crossover range, even when it has
    // FrequencySelect. The ping_sector key between the two depends on its own feature alone.
    const bool frequencyKeys = supportsFeature(FrequencySelect) && typeId() != 14;
    if (frequencyKeys)
        node.put("frequency_mode", static_cast<int>(m_config.frequency.frequencyMode));
    if (supportsFeature(ThreeSectorPing))
        node.put("ping_sector", static_cast<int>(m_config.frequency.transducerSector));
    if (frequencyKeys)
        node.put("frequency_auto_range", m_config.frequency.crossoverRange);
    saveSpeedOfSound(node);
    node.put("ping_run_mode", static_cast<int>(m_config.pingMode));
    node.put("inter_ping_period", m_config.interPingPeriodMs);
    node.put("performance_level", static_cast<int>(m_config.performanceLevel));
    node.put("data_compression_on", m_config.dataCompression != 0);
    node.put("rle_threshold_percent", m_config.rleThresholdPercent);
    node.put("auto_ping_run_mode", m_autoPingRunMode);
    node.put("stay_alive_time", m_config.stayAlivePeriodMs);
    node.put("connection_type", m_connectionType);
    // Without an address all four network keys stay out of the file. On load the address and mask
    // then become 0, whereas the broadcast switch and the host address keep what the model holds.
    if (m_sonarAddress != 0) {
        node.put("sonar_alt_ipaddress", dottedAddress(m_sonarAddress));
        node.put("sonar_netmask", dottedAddress(m_sonarSubnet));
        // The accessor gives a writable reference and so needs a non-const record; the value is
        // only read here.
        node.put("broadcast", lumorarecord::statusBroadcast(const_cast<console::LumoraConfig&>(m_config)) != 0);
        node.put("host_ipaddress", m_hostIpAddress.toStdString());
    }
    if (supportsFeature(H264Compression))
        node.put("R140_compression", m_config.h264 != 0);
    saveDisplaySettings(node);
    saveAuxPorts(node);
    saveTrackingSettingsRecord(node);
    // Gain curves, noise reduction and the saturation filter belong to developer mode. Outside it
    // loadSettings passes over these keys even when the file has them.
    if (app::getDeveloperMode()) {
        if (supportsFeature(GainCurves)) {
            const console::LumoraGainConfigArray curves = gainConfig();
            for (int set = 0; set < 10; ++set) {
                const char* name = lumoraGainSetName(typeId(), set);
                // A set without a name for this type has no key to be stored under, so it is
                // skipped while the later sets are still visited.
                if (!name)
                    continue;
                const double values[4] = {curves.sets[set].start, curves.sets[set].longRange,
                                          curves.sets[set].shortRange, curves.sets[set].clamp};
                // A set named x is written as gain_x_start, gain_x_long_range, gain_x_short_range
                // and gain_x_clamp.
                for (int k = 0; k < 4; ++k)
                    node.put(std::string("gain_") + name + "_" + kCurveKeys[k], values[k]);
            }
        }
        if (supportsFeature(NoiseReduction))
            node.put("noise_reduction", m_config.noiseReduction != 0);
        node.put("saturation_filter_on", m_config.saturationOn != 0);
        node.put("saturation_filter_sensitivity", m_config.saturationSensitivity);
        node.put("saturation_filter_level", m_config.saturationLevel);
        node.put("saturation_filter_mode", lumorarecord::rangeLineFilterMode(m_config));
    }
}

// The present value is the default for a key that is missing or does not convert, except for the
// sonar address and mask, which fall to 0. The order matters: stored values come first, then what
// is derived from them, then the announcements and the output routing.
void DeviceLumora::loadSettings(const ptree& node)
{
    DeviceBase::loadSettings(node);
    // Runs early because later steps use its results: the pulse multiplier for manualTxLength, the
    // trencher and freeze-button flags for the announcements, and the routing that waits for
    // applyLoadedRouting.
    loadSettingsRecord(node);
    // The record's transmit flag follows the live status; no project key sets it here.
    lumorarecord::transmitting(m_config) = getStatus().isTransmitting() ? 1 : 0;
    // The record keeps its switches as bytes. Going through bool makes the result exactly 0 or 1,
    // so a present value of 2 with no key in the file comes out as 1.
    const auto flag = [&node](const char* key, uint8_t current) -> uint8_t {
        return node.get<bool>(key, current != 0) ? 1 : 0;
    };
    m_config.gain = static_cast<uint16_t>(node.get<double>("gain", m_config.gain));
    // Has to be in place before manualTxLength is worked out further down, since the pulse length
    // is computed from the range.
    m_config.range = node.get<double>("range", m_config.range);
    m_config.apertureStart = node.get<double>("start_angle", m_config.apertureStart);
    m_config.apertureEnd = node.get<double>("end_angle", m_config.apertureEnd);
    m_drawGrid = node.get<bool>("draw_grid", m_drawGrid);
    m_drawLabels = node.get<bool>("draw_labels", m_drawLabels);
    m_drawInvertX = node.get<bool>("draw_invert_x", m_drawInvertX);
    m_drawInvertY = node.get<bool>("draw_invert_y", m_drawInvertY);
    m_dualDisplay = node.get<bool>("draw_dual_display", m_dualDisplay);
    m_combinedDistance = node.get<double>("draw_combined_dist", m_combinedDistance);
    m_palette = QString::fromStdString(node.get<std::string>("palette", m_palette.toStdString()));
    m_renderer = QString::fromStdString(node.get<std::string>("renderer", m_renderer.toStdString()));
    m_zScale = node.get<float>("zscale", m_zScale);
    if (supportsFeature(GainAssist))
        m_gainAssist = node.get<bool>("gain_assist", m_gainAssist);
    if (supportsFeature(ImprovedRangeResolution))
        m_config.improvedRangeResolution = flag("improved_range_res", m_config.improvedRangeResolution);
    if (supportsFeature(Chirp))
        m_config.chirpMode = static_cast<uint32_t>(node.get<int>("chirp", static_cast<int>(m_config.chirpMode)));
    loadAcousticZoomSettings(node);
    if (supportsFeature(VdslNoiseLevel))
        m_vdslNoiseLevel = node.get<int>("vdsl_noise_level", m_vdslNoiseLevel);
    m_connectionType = node.get<int>("connection_type", m_connectionType);
    // The empty default makes addressWord return 0, so a project without these keys clears the
    // address and mask rather than keeping the model's.
    m_sonarAddress = addressWord(node.get<std::string>("sonar_alt_ipaddress", std::string()));
    m_sonarSubnet = addressWord(node.get<std::string>("sonar_netmask", std::string()));
    lumorarecord::statusBroadcast(m_config) = flag("broadcast", lumorarecord::statusBroadcast(m_config));
    m_hostIpAddress = QString::fromStdString(node.get<std::string>("host_ipaddress", m_hostIpAddress.toStdString()));
    if (supportsFeature(SerialLink)) {
        m_serial.port = flag("serial_auto_negotiate", m_serial.port);
        m_serial.mode = static_cast<uint32_t>(node.get<int>("serial_mode", static_cast<int>(m_serial.mode)));
        m_serial.baud = static_cast<uint32_t>(node.get<int>("serial_baud_rate", static_cast<int>(m_serial.baud)));
        const std::string port = node.get<std::string>(
            "serial_com_port", std::string(m_serial.name, strnlen(m_serial.name, sizeof m_serial.name)));
        // Clearing first leaves no tail of a longer old name, and copying at most one character
        // less than the array holds keeps its last byte zero. A name that does not fit is cut.
        std::memset(m_serial.name, 0, sizeof m_serial.name);
        std::memcpy(m_serial.name, port.data(), std::min(port.size(), sizeof m_serial.name - 1));
    }
    const bool frequencyKeys = supportsFeature(FrequencySelect) && typeId() != 14;
    if (frequencyKeys)
        m_config.frequency.frequencyMode = static_cast<uint32_t>(
            node.get<int>("frequency_mode", static_cast<int>(m_config.frequency.frequencyMode)));
    if (supportsFeature(ThreeSectorPing))
        m_config.frequency.transducerSector = static_cast<uint32_t>(
            node.get<int>("ping_sector", static_cast<int>(m_config.frequency.transducerSector)));
    if (frequencyKeys)
        m_config.frequency.crossoverRange = node.get<double>("frequency_auto_range", m_config.frequency.crossoverRange);
    // Must follow loadSettingsRecord, since both set m_fixedSos: when a project in the fixed mode
    // has no fixed_vos, this call puts the value in use there, and the record would otherwise
    // overwrite it.
    loadSpeedOfSound(node);
    loadDisplaySettings(node);
    loadAuxPorts(node);
    loadTrackingSettingsRecord(node);
    m_config.pingMode = static_cast<uint32_t>(node.get<int>("ping_run_mode", static_cast<int>(m_config.pingMode)));
    m_config.interPingPeriodMs = node.get<uint32_t>("inter_ping_period", m_config.interPingPeriodMs);
    m_config.performanceLevel =
        static_cast<uint8_t>(node.get<int>("performance_level", static_cast<int>(m_config.performanceLevel)));
    m_config.dataCompression = flag("data_compression_on", m_config.dataCompression);
    m_config.rleThresholdPercent = node.get<uint16_t>("rle_threshold_percent", m_config.rleThresholdPercent);
    m_autoPingRunMode = node.get<bool>("auto_ping_run_mode", m_autoPingRunMode);
    m_config.stayAlivePeriodMs = node.get<uint16_t>("stay_alive_time", m_config.stayAlivePeriodMs);
    if (supportsFeature(H264Compression))
        m_config.h264 = flag("R140_compression", m_config.h264);
    // The project keeps a manual pulse as its multiple of the range: the sonar
    // is sent that length again, not the automatic one the record starts with.
    m_config.manualTxLength = lumoraManualTxPulseLength(m_settingsRecord.manualPulseLengthMultiplier, m_config.range,
                                                        m_settingsRecord.autoPulseLengthEnabled);
    placeAtStoredFixedPosition();
    if (app::getDeveloperMode()) {
        if (supportsFeature(GainCurves)) {
            // Starting from the curves in use lets unnamed sets and missing keys carry their
            // present values through the copy back into gainBoost.
            console::LumoraGainConfigArray curves = gainConfig();
            for (int set = 0; set < 10; ++set) {
                const char* name = lumoraGainSetName(typeId(), set);
                if (!name)
                    continue;
                // Pointers into the local copy, in the order of kCurveKeys, let one loop use each
                // field both as the default and as the target.
                double* values[4] = {&curves.sets[set].start, &curves.sets[set].longRange,
                                     &curves.sets[set].shortRange, &curves.sets[set].clamp};
                for (int k = 0; k < 4; ++k)
                    *values[k] = node.get<double>(std::string("gain_") + name + "_" + kCurveKeys[k], *values[k]);
            }
            // Copied byte for byte, so gainBoost has to be as large as LumoraGainConfigArray and
            // laid out like it.
            std::memcpy(m_config.gainBoost, &curves, sizeof curves);
        }
        if (supportsFeature(NoiseReduction))
            m_config.noiseReduction = flag("noise_reduction", m_config.noiseReduction);
        m_config.saturationOn = flag("saturation_filter_on", m_config.saturationOn);
        m_config.saturationSensitivity =
            node.get<uint32_t>("saturation_filter_sensitivity", m_config.saturationSensitivity);
        m_config.saturationLevel = node.get<uint32_t>("saturation_filter_level", m_config.saturationLevel);
        const uint32_t mode = node.get<uint32_t>("saturation_filter_mode", lumorarecord::rangeLineFilterMode(m_config));
        lumorarecord::setRangeLineFilterMode(m_config, mode);
        // Modes 0 and 1 come with set figures that replace the two values just read: mode 1 with a
        // stored sensitivity of 3 and level of 4 ends at 10 and 10. Other modes keep the stored
        // values, so this test has to come after the reads.
        if (mode == 0) {
            m_config.saturationSensitivity = 8;
            m_config.saturationLevel = 5;
        } else if (mode == 1) {
            m_config.saturationSensitivity = 10;
            m_config.saturationLevel = 10;
        }
    }
    // The record load fills the trencher and freeze-button flags without announcing them, so
    // listeners learn of them from the calls that follow.
    announce(lumorakeys::PipeDetection, targetTrackingType() == lumora::PipeLayStinger);
    if (supportsFeature(TrencherMode))
        announce(lumorakeys::TrencherMode, m_trencherMode);
    announce(lumorakeys::ShowFreezeButton, m_showFreezeButton);
    applyAreaDefinitionTool();
    if (isPassive())
        onSetTargetTrackingState(m_trackingAskedFor);
    applyImageFilteringSwitch();
    // Hands over the routing that loadSettingsRecord set aside in m_loadedRouting and empties that
    // member, so a second call without a new load does nothing.
    applyLoadedRouting();
    // Raised before the signals, so a slot called directly by them already finds it set.
    m_geometryChanged = true;
    emit updated();
    emit reloadSettings();
}

// Answers from the model's present state. A key that is not listed gives an invalid QVariant, and
// that includes some keys onSetProperty accepts, such as Brightness and ExternalTrigger.
QVariant DeviceLumora::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case lumorakeys::Transmitting: return getStatus().isTransmitting();
    case lumorakeys::Range: return m_config.range;
    case lumorakeys::MaxRange:
        // The limit depends on the frequency mode as well as the type, so a value fetched earlier
        // may no longer hold after a mode change. Mode 2 alone passes true.
        return lumoraMaxRange(static_cast<uint32_t>(typeId()), m_config.frequency.frequencyMode == 2);
    case lumorakeys::MinifiedFactor: return app::isMinifiedMode() ? 2.0 : 1.0;
    case lumorakeys::Gain: return static_cast<int>(m_config.gain);
    case lumorakeys::SosMode: return m_sosMode;
    case lumorakeys::Sos: return m_config.fixedSpeedOfSound;
    case lumorakeys::ChirpMode: return static_cast<int>(m_config.chirpMode);
    // An invalid QVariant means the sonar has no acoustic zoom, which a caller can tell apart from
    // false, meaning it is there but off.
    case kAcousticZoomEnabledKey: return supportsFeature(AcousticZoom) ? QVariant(acousticZoomEnabled()) : QVariant();
    // The opening between the two edges: a start of 65 and an end of -65 read as 130.
    case lumorakeys::Aperture: return m_config.apertureStart - m_config.apertureEnd;
    case lumorakeys::DrawGrid: return m_drawGrid;
    case lumorakeys::DrawLabels: return m_drawLabels;
    case lumorakeys::Palette: return m_palette;
    case lumorakeys::FrequencyMode: return static_cast<int>(m_config.frequency.frequencyMode);
    case lumorakeys::FreezeDisplay: return m_freezeDisplay;
    case lumorakeys::DatabaseDisplay: return m_dataBaseDisplay;
    // Derived from the tracking type, the same test loadSettings announces, rather than read from
    // a flag that would have to be kept in step.
    case lumorakeys::PipeDetection: return targetTrackingType() == lumora::PipeLayStinger;
    case lumorakeys::PipeGraphic: return pipeGraphic();
    case lumorakeys::TrencherMode: return m_trencherMode;
    case lumorakeys::ShowFreezeButton: return m_showFreezeButton;
    case lumorakeys::VerticalBeam: return verticalBeamMode();
    case lumorakeys::ImageFiltering: return m_imageFilteringEnabled;
    case lumorakeys::VerticalMounting: return m_position->mountingMode() == DevicePosition::MountingInverted;
    default: return QVariant();
    }
}

// Many keys go to a method that does the change; the rest are stored, announced or emitted in
// place. Unknown keys, and keys that can only be read, such as MaxRange, end in the default branch
// and change nothing.
void DeviceLumora::onSetProperty(gui::EPropertyType key, QVariant value)
{
    switch (key) {
    case lumorakeys::Transmitting: getStatus().setTransmitting(value.toBool()); break;
    case lumorakeys::Range: changeRange(value.toDouble()); break;
    case lumorakeys::Gain: changeGain(value.toDouble()); break;
    case lumorakeys::RendererValue:
        // An unchanged value is dropped, so a control that writes back what it was just told does
        // not set off another announcement.
        if (value.toDouble() != m_rendererValue) {
            m_rendererValue = value.toDouble();
            announce(key, m_rendererValue);
            emit updated();
        }
        break;
    case lumorakeys::SosMode: setSosMode(value.toInt()); break;
    case lumorakeys::Sos: setFixedSos(value.toFloat()); break;
    case lumorakeys::ChirpMode: changeChirpMode(value.toInt()); break;
    case kAcousticZoomEnabledKey: changeAcousticZoomEnabled(value.toBool()); break;
    case lumorakeys::ExternalTrigger: {
        const int type = typeId();
        // The trigger goes on only for the value 1 on types 15, 56 and 65; a 1 on type 14 ends as
        // false. The result, not the request, is passed to the auto ping run mode, and that
        // happens for off as well.
        m_externalTrigger = value.toInt() == 1 && (type == 15 || type == 56 || type == 65);
        applyAutoPingRunMode(m_externalTrigger);
        break;
    }
    case lumorakeys::Aperture: changeAperture(value.toDouble()); break;
    case lumorakeys::DrawGrid: changeDrawGrid(value.toBool()); break;
    case lumorakeys::DrawLabels: changeDrawLabels(value.toBool()); break;
    case lumorakeys::Palette: changePalette(value.toString()); break;
    // Nothing is stored for these keys; the value goes to the listeners in the form it came.
    case 30: case 34: case 50: case 51: case 52: case 53:
        announce(key, value);
        break;
    case lumorakeys::FrequencyMode: changeFrequencyMode(value.toInt()); break;
    case lumorakeys::Untethered: case lumorakeys::ViewSwitch82:
        // Turned into a bool first, so listeners get the same type whatever the caller sent.
        announce(key, value.toBool());
        break;
    case lumorakeys::Brightness:
        m_brightness = value.toDouble();
        // Stored as given but announced as an offset from the middle in hundredths: 0.75 goes out
        // as 25 and 0.5 as 0. The cast cuts toward zero.
        announce(key, static_cast<int>((m_brightness - 0.5) * 100));
        break;
    case lumorakeys::FreezeDisplay:
        m_freezeDisplay = value.toBool();
        emit setFreezeDisplay(m_freezeDisplay);
        break;
    case lumorakeys::DiverTargetEnabled:
        emit diverTargetEnabled(value.toBool());
        emit updated();
        break;
    // The value is ignored: setting this key is a command that sends the palette in use.
    case lumorakeys::SendDiverPalette: emit diverPaletteSend(m_palette.toStdString()); break;
    case lumorakeys::DatabaseDisplay: onSetDataBaseDisplay(value.toBool()); break;
    case lumorakeys::PipeDetection: applyPipeGraphic(value.toBool()); break;
    case lumorakeys::TrencherMode: applyTrencherMode(value.toBool()); break;
    case lumorakeys::VerticalBeam: setVerticalBeamMode(value.toInt()); break;
    case lumorakeys::ImageFiltering: enableImageFiltering(value.toBool()); break;
    // Also a command: each set moves the sensitivity by one, whatever value comes with it.
    case lumorakeys::TrackingSensitivityUp: m_imageFlow->tracking().adjustTrackingSensitivity(1); break;
    case lumorakeys::TrackingSensitivityDown: m_imageFlow->tracking().adjustTrackingSensitivity(-1); break;
    case lumorakeys::DiverButton1: onDiverButtonPressed(console::DiverButton1); break;
    case lumorakeys::DiverButton2: onDiverButtonPressed(console::DiverButton2); break;
    case lumorakeys::DiverButton3: onDiverButtonPressed(console::DiverButton3); break;
    default:
        break;
    }
}

} // namespace gui
