/*
 * Works out, from the device type, its features and the current modes, what the settings panel
 * should offer: which widgets are visible, what the combo boxes list and which tabs go. No widget
 * is touched; the result is a PanelModelOptions keyed by widget object names. Plan writes into
 * that result, and a later decision about a name replaces an earlier one, so the order of the
 * steps in panelModelOptions() is part of the rules.
 */
#include "devices/lumora/panel/LumoraPanelOptions.h"

#include "framework/base/LumoraModelTables.h"

#include <QCoreApplication>

namespace gui::lumora_panel {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DeviceLumoraProps", text);
}

bool isOneOf(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

// Thin writer over the result, which must outlive it as only a reference is held. combo() returns
// the list itself, so callers can append to it or assign a whole list.
class Plan {
public:
    explicit Plan(PanelModelOptions& out) : m_out(out) {}
    void show(std::initializer_list<const char*> names, bool on = true)
    {
        for (const char* name : names)
            m_out.visible[QString::fromLatin1(name)] = on;
    }
    void hide(std::initializer_list<const char*> names) { show(names, false); }
    std::vector<ComboItem>& combo(const char* name) { return m_out.combos[QString::fromLatin1(name)]; }

private:
    PanelModelOptions& m_out;
};

} // namespace

PanelModelOptions panelModelOptions(const PanelModelInputs& in)
{
    const int type = in.deviceType;
    // A supports function given in the inputs replaces the model table completely; the table is
    // asked only when there is none.
    const auto has = [&](ELumoraFeature f) {
        return in.supports ? in.supports(f) : lumoraModelSupports(std::uint32_t(type), f);
    };
    PanelModelOptions out;
    Plan plan(out);

    // Construction steps that hide by type and mode.
    plan.hide({"checkBox_viewDB", "groupBox_Visualisation"});
    if (isOneOf(type, {15, 56, 65}))
        plan.hide({"label_DataCompression", "widget_DataCompression", "groupBox_MaxFrameRate"});
    if (type != 65)
        plan.hide({"groupBox_ManualTxPulseLength"});
    if (!in.developerMode)
        plan.hide({"frame_SuperRes", "plainTextEdit_EstimatedDataRate", "label_DataRate", "label_DataRateUnits"});
    plan.show({"groupBox_EngineeringAHRS"}, isOneOf(type, {14, 41, 60, 64}) && !in.minifiedMode);

    // Hidden first as the default; the broadcast and engineering modes show both again further
    // down.
    plan.hide({"label_HostIPAddress", "comboBox_HostIPAddress"});

    // The numbers are the entries' data, not their positions. In surface mode, without a sensor,
    // the list holds just the freshwater entry (4) and the seawater entry (5).
    auto& sos = plan.combo("comboBox_SosMode");
    if (!in.surfaceMode) {
        sos.push_back({tr("Use Environmental Settings"), 3});
        sos.push_back({tr("Use Fixed Value"), 0});
    }
    if (has(SosSensor))
        sos.push_back({tr("Use Sonar Sensor"), 1});
    if (isOneOf(type, {15, 56, 65}) || in.surfaceMode) {
        sos.push_back({tr("Use Freshwater Value"), 4});
        sos.push_back({tr("Use Seawater Value"), 5});
    }

    if (!has(DepthDisplay))
        plan.hide({"checkBox_showDepthAsTextOnly"});
    if (!has(GainAssist))
        plan.hide({"checkBox_GainAssist"});

    if (has(Chirp))
        plan.combo("comboBox_Chirp") = {{tr("Auto"), 2}, {tr("Enabled"), 1}, {tr("Disabled"), 0}};
    else
        plan.hide({"label_Chirp", "comboBox_Chirp"});

    if (has(ApertureControl)) {
        BearingLimits bearings;
        ApertureLimits limits;
        lumoraBearingLimits(std::uint32_t(type), bearings.maxBearing, bearings.minBearing);
        lumoraApertureLimits(std::uint32_t(type), limits.startLimit, limits.endLimit);
        // The signs are flipped, so maximum and minimum change places and each pair still runs
        // upwards. If the bearings were 65 and -65 and the limits 10 and -10, the pairs would be
        // -65 to -10 and 10 to 65.
        out.apertureRanges = ApertureSpinRanges {{-bearings.maxBearing, -limits.startLimit},
                                                 {-limits.endLimit, -bearings.minBearing}};
    } else {
        plan.hide({"label_Aperture", "widget_Aperture"});
    }

    if (!has(VdslNoiseLevel))
        plan.hide({"label_VDSLNoise", "comboBox_VDSLNoise"});

    if (has(SerialLink)) {
        auto& rates = plan.combo("comboBox_SerialBaudRate");
        rates.push_back({tr("Auto"), 0});
        std::vector<std::uint32_t> bauds = {115200, 230400, 460800, 921600};
        if (isOneOf(type, {56, 65}))
            bauds.insert(bauds.end(), {2000000, 3000000, 4000000});
        for (std::uint32_t baud : bauds)
            rates.push_back({tr("%1 bps").arg(baud), baud});
        // Index 0 is Auto, so index 1 preselects 115200 bps. Types 56 and 65 append their faster
        // rates at the end, which leaves this index valid.
        out.serialBaudRateIndex = 1;
        plan.combo("comboBox_SerialMode") = {{QStringLiteral("RS232"), 0}, {QStringLiteral("RS485"), 1},
                                             {QStringLiteral("NONE"), 2}};
        plan.hide({"groupBox_PerformanceOptions"});
    }
    if (type == 17)
        plan.hide({"groupBox_PerformanceOptions"});

    if (has(FrequencySelect)) {
        // The values 0, 1 and 2 are the same for both bands and only the texts differ: 720kHz is
        // the high choice on one set of models and the low one on the other.
        const bool highBand = isOneOf(type, {41, 60, 64, 65});
        plan.combo("comboBox_Frequency") = {{tr("Auto"), 0},
                                            {highBand ? tr("Low (720kHz)") : tr("Low (435kHz)"), 1},
                                            {highBand ? tr("High (1200kHz)") : tr("High (720kHz)"), 2}};
    } else {
        plan.hide({"label_Frequency", "widget_Frequency"});
    }

    if (has(SectorSelect))
        plan.combo("comboBox_Sector") = {{tr("All"), 0}, {tr("Left"), 1}, {tr("Middle"), 2}, {tr("Right"), 3}};
    else
        plan.hide({"groupBox_SelectSector"});

    if (!has(ImprovedRangeResolution))
        plan.hide({"widget_ImprovedRangeResolution"});

    auto& ports = plan.combo("comboBox_SonarPortNumber");
    // Two ports give "1" and "2" and an enabled box; one port leaves a single entry in a disabled
    // box; none leaves the list empty.
    const int auxPorts = lumoraAuxPortCount(std::uint32_t(type));
    for (int port = 1; port <= auxPorts; ++port)
        ports.push_back({QString::number(port), QVariant()});
    out.sonarPortNumberEnabled = auxPorts > 1;

    if (isOneOf(type, {14, 41, 60}))
        plan.combo("comboBox_Mode") = {{QStringLiteral("RS232"), 0}};

    // Auto carries an empty QVariant because 0 already means Interrogate. Code must test the data
    // for validity before converting it, or both would read as 0.
    plan.combo("comboBox_PingMode") = {
        {tr("Auto"), QVariant()}, {tr("Interrogate"), 0}, {tr("Fixed Interval"), 1}, {tr("External TTL"), 2}};

    // Of the two masked bits, 0x0400 must be set and 0x0800 clear. A word with both set gives
    // 0x0C00 and hides the box, even if the model has the feature.
    plan.show({"checkBox_H264Compression"}, has(H264Compression) && (in.statusLinkWord & 0x0C00) == 0x0400);

    if (in.displayBroadcastMode)
        plan.hide({"label_SubnetMask", "widget_SubnetIP"});
    else
        plan.hide({"groupBox_IpProgramming"});
    if (in.displayBroadcastMode || in.engineeringMode)
        plan.show({"label_HostIPAddress", "comboBox_HostIPAddress"});

    plan.show({"frame_pingBroadcast"}, type == 16 && in.firmwareVersion == 0x2026);

    if (!has(ExternalTrigger))
        plan.hide({"checkBox_externalTTL"});
    if (!has(SimultaneousPing))
        plan.hide({"widget_TriggerSimultaneously"});
    if (type == 15 || !has(NoiseReduction))
        plan.hide({"checkBox_NoiseReduction"});

    if (!in.engineeringMode) {
        out.removeEngineeringTab = true;
        plan.hide({"checkBox_EnableTimestamps"});
    }

    // Gain curves are connected only if the tab stays and the model has them.
    if (!in.developerMode) {
        out.removeDevelopmentTab = true;
    } else if (has(GainCurves)) {
        out.connectGainCurves = true;
    } else {
        plan.hide({"widget_GainSettings"});
    }

    if (type != 41)
        plan.hide({"widget_IncreaseLFUpdateRate"});

    if (!in.developerMode)
        plan.hide({"doubleSpinBox_SuperResolutionError", "checkBox_SuperResolutionDiagnostics",
                   "label_SuperResolutionError", "label_SuperResolutionDiagnostics"});

    plan.show({"label_rzdSonarFirmwareVersion", "lineEdit_rzdSonarFirmwareVersion"}, in.surfaceMode);
    plan.hide({"groupBox_SSC"});
    // Comes after the feature steps so that its hiding wins over them, for example over an H264
    // box shown above. The combo lists filled earlier are kept.
    if (in.surfaceMode) {
        out.diagnosticsSonarTitle = QStringLiteral("Sonar Temperature");
        plan.show({"groupBox_SSC"});
        plan.hide({"groupBox_Alerts", "groupBox_PerformanceOptions", "label_Chirp", "comboBox_Chirp",
                   "label_Frequency", "comboBox_Frequency", "label_AutoRange", "doubleSpinBox_AutoRange",
                   "label_Aperture", "doubleSpinBox_ApertureStart", "label_EndAngle", "doubleSpinBox_ApertureEnd",
                   "toolButton_ApertureReset", "checkBox_NoiseReduction", "checkBox_GainAssist",
                   "checkBox_H264Compression", "checkBox_ImprovedRangeResolution",
                   "toolButton_ImprovedRangeResolutionTip", "checkBox_IncreaseLFUpdateRate",
                   "toolButton_IncreaseLFUpdateRateTip", "checkBox_externalTTL", "checkBox_triggerSimultaneously",
                   "toolButton_TriggerSimultaneously", "label_DataCompression", "checkBox_DataCompression",
                   "horizontalSlider_Compression", "label_CompressionVal"});
    }

    plan.show({"groupBox_Beamformer"}, isOneOf(type, {15, 56, 65}));
    if (!in.outOfWaterMode)
        plan.hide({"groupBox_OutOfWaterOptions"});
    return out;
}

} // namespace gui::lumora_panel
