/*
 * Checks what the settings panel should offer for a device type: the entries of each combo, the
 * controls shown or hidden, and the tabs taken away. A test fills the inputs, passes them through
 * a helper that stamps in the device type and calls panelModelOptions, then compares the returned
 * options; the tests create no widget. Combos are flattened to one string first, so a change in
 * order, wording or stored data fails the same comparison. The tests share no state, and device
 * types appear as plain numbers.
 */
#include "devices/lumora/panel/LumoraPanelOptions.h"

#include "framework/base/LumoraModelTables.h"

#include <gtest/gtest.h>

#include <string>

namespace gui::lumora_panel {
namespace {

using Items = std::vector<ComboItem>;

// Takes the inputs by value, so one set of modes can be reused for several types. A deviceType
// already set in them is overwritten.
PanelModelOptions optionsFor(int type, PanelModelInputs in = {})
{
    in.deviceType = type;
    return panelModelOptions(in);
}

// Writes each item as text=data; in list order. An item without data gets "-", which keeps it
// apart from one that stores 0: "Auto=-;" against "Auto=0;". An empty list gives an empty string.
std::string texts(const Items& items)
{
    std::string out;
    for (const ComboItem& item : items)
        out += item.text.toStdString() + "=" + (item.data.isValid() ? item.data.toString().toStdString() : "-") + ";";
    return out;
}

// Keeps two cases apart: "(untouched)" means the options hold no entry for this combo, while an
// empty string means there is an entry with no items.
std::string combo(const PanelModelOptions& o, const char* name)
{
    const auto it = o.combos.find(name);
    return it == o.combos.end() ? "(untouched)" : texts(it->second);
}

TEST(LumoraPanelOptions, SpeedOfSoundModesByModelAndMode)
{
    // The stored data does not follow the position: the first entry carries 3 and the second 0.
    // Code that reads the choice has to use the data and not the index.
    EXPECT_EQ(combo(optionsFor(41), "comboBox_SosMode"),
              "Use Environmental Settings=3;Use Fixed Value=0;Use Sonar Sensor=1;");
    EXPECT_EQ(combo(optionsFor(15), "comboBox_SosMode"),
              "Use Environmental Settings=3;Use Fixed Value=0;Use Freshwater Value=4;Use Seawater Value=5;");
    PanelModelInputs surface;
    surface.surfaceMode = true;
    surface.minifiedMode = true;
    // With both flags set, the environmental and fixed entries go and the freshwater and seawater
    // ones come in. Type 17 differs from type 41 by having no sensor entry.
    EXPECT_EQ(combo(optionsFor(41, surface), "comboBox_SosMode"),
              "Use Sonar Sensor=1;Use Freshwater Value=4;Use Seawater Value=5;");
    EXPECT_EQ(combo(optionsFor(17, surface), "comboBox_SosMode"), "Use Freshwater Value=4;Use Seawater Value=5;");
}

TEST(LumoraPanelOptions, ModelCombosAndTheirData)
{
    const PanelModelOptions r261 = optionsFor(41);
    EXPECT_EQ(combo(r261, "comboBox_Chirp"), "Auto=2;Enabled=1;Disabled=0;");
    EXPECT_EQ(combo(r261, "comboBox_Frequency"), "Auto=0;Low (720kHz)=1;High (1200kHz)=2;");
    EXPECT_EQ(combo(r261, "comboBox_Sector"), "All=0;Left=1;Middle=2;Right=3;");
    // Interrogate already uses 0, so Auto stores no data at all, unlike the Auto entries of the
    // combos above, which carry 2 or 0.
    EXPECT_EQ(combo(r261, "comboBox_PingMode"), "Auto=-;Interrogate=0;Fixed Interval=1;External TTL=2;");
    // A single port leaves nothing to choose, so the combo is filled but disabled; type 16 below
    // has two ports and keeps it enabled.
    EXPECT_EQ(combo(r261, "comboBox_SonarPortNumber"), "1=-;");
    EXPECT_FALSE(r261.sonarPortNumberEnabled);
    EXPECT_EQ(combo(r261, "comboBox_Mode"), "RS232=0;");
    EXPECT_EQ(combo(r261, "comboBox_SerialBaudRate"), "(untouched)");
    // ASSERT and not EXPECT, because the following lines dereference the ranges and must not run
    // without them.
    ASSERT_TRUE(r261.apertureRanges);
    EXPECT_EQ(r261.apertureRanges->start.minimum, -60.0);
    EXPECT_EQ(r261.apertureRanges->start.maximum, -2.5);
    EXPECT_EQ(r261.apertureRanges->end.minimum, 2.5);
    EXPECT_EQ(r261.apertureRanges->end.maximum, 60.0);

    const PanelModelOptions r130 = optionsFor(16);
    // The port number is the visible text and no data is stored with it, hence the "-".
    EXPECT_EQ(combo(r130, "comboBox_SonarPortNumber"), "1=-;2=-;");
    EXPECT_TRUE(r130.sonarPortNumberEnabled);
    EXPECT_EQ(combo(r130, "comboBox_Mode"), "(untouched)");
    EXPECT_EQ(r130.apertureRanges->start.maximum, 55.0);   // +60/-60 with limits -55/+55
    EXPECT_EQ(r130.apertureRanges->end.minimum, -55.0);

    const PanelModelOptions heads = optionsFor(50);
    EXPECT_EQ(combo(heads, "comboBox_Frequency"), "Auto=0;Low (435kHz)=1;High (720kHz)=2;");
    // The combo has an entry with an empty list here, so the result is an empty string and not
    // "(untouched)".
    EXPECT_EQ(combo(heads, "comboBox_SonarPortNumber"), "");

    const PanelModelOptions r200 = optionsFor(65);
    // The data is the rate itself, with 0 for Auto. Type 65 goes up to 4000000, while type 15
    // below ends at 921600.
    EXPECT_EQ(combo(r200, "comboBox_SerialBaudRate"),
              "Auto=0;115200 bps=115200;230400 bps=230400;460800 bps=460800;921600 bps=921600;"
              "2000000 bps=2000000;3000000 bps=3000000;4000000 bps=4000000;");
    // Index 1 is 115200 bps in the list above, so the preselected entry is not Auto.
    EXPECT_EQ(r200.serialBaudRateIndex, 1);
    EXPECT_EQ(combo(r200, "comboBox_SerialMode"), "RS232=0;RS485=1;NONE=2;");
    EXPECT_EQ(combo(optionsFor(15), "comboBox_SerialBaudRate"),
              "Auto=0;115200 bps=115200;230400 bps=230400;460800 bps=460800;921600 bps=921600;");
}

TEST(LumoraPanelOptions, HiddenControlsByModel)
{
    // One row for each device type. A control named in neither list is not checked, so an empty
    // shown list makes no claim about what stays visible.
    struct Case {
        int type;
        std::vector<const char*> hidden;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {11,
         {"label_Chirp", "comboBox_Chirp", "label_Aperture", "widget_Aperture", "label_Frequency", "widget_Frequency",
          "groupBox_SelectSector", "widget_ImprovedRangeResolution", "widget_TriggerSimultaneously",
          "checkBox_NoiseReduction", "checkBox_H264Compression", "groupBox_ManualTxPulseLength",
          "groupBox_Beamformer", "widget_IncreaseLFUpdateRate", "checkBox_showDepthAsTextOnly"},
         {}},
        {65,
         {"label_DataCompression", "widget_DataCompression", "groupBox_MaxFrameRate", "groupBox_PerformanceOptions",
          "label_VDSLNoise", "comboBox_VDSLNoise", "checkBox_GainAssist"},
         {"groupBox_ManualTxPulseLength", "groupBox_Beamformer"}},
        {15, {"checkBox_NoiseReduction", "groupBox_PerformanceOptions"}, {"groupBox_Beamformer"}},
        {17, {"groupBox_PerformanceOptions", "label_Chirp"}, {}},
        {41, {"groupBox_ManualTxPulseLength"}, {"groupBox_EngineeringAHRS"}},
        {16, {"widget_IncreaseLFUpdateRate", "groupBox_EngineeringAHRS", "frame_pingBroadcast"}, {}},
    };
    for (const Case& c : cases) {
        // Default inputs: no mode flag is set, so the rows show what the type alone decides.
        const PanelModelOptions o = optionsFor(c.type);
        for (const char* name : c.hidden)
            EXPECT_FALSE(o.isVisible(name)) << c.type << " " << name;
        for (const char* name : c.shown)
            EXPECT_TRUE(o.isVisible(name)) << c.type << " " << name;
    }
    // 41 keeps the increased-LF-rate switch and every control of its features.
    const PanelModelOptions r261 = optionsFor(41);
    for (const char* name : {"widget_IncreaseLFUpdateRate", "comboBox_Chirp", "widget_Aperture", "widget_Frequency",
                             "groupBox_SelectSector", "widget_TriggerSimultaneously", "checkBox_externalTTL"})
        EXPECT_TRUE(r261.isVisible(name)) << name;
}

TEST(LumoraPanelOptions, StatusDependentControls)
{
    PanelModelInputs in;
    // The status text tests use the same two bits: 0x0400 there is Ethernet on a serial-capable
    // sonar and 0x0800 is RS232, where H.264 is hidden as well.
    in.statusLinkWord = 0x0400;
    EXPECT_TRUE(optionsFor(15, in).isVisible("checkBox_H264Compression"));
    in.statusLinkWord = 0x0800;
    EXPECT_FALSE(optionsFor(15, in).isVisible("checkBox_H264Compression"));
    // The boundary lies between these two versions: 0x2026 still shows the frame and 0x2027 does
    // not. The link word keeps 0x0800 from the step before.
    in.firmwareVersion = 0x2026;
    EXPECT_TRUE(optionsFor(16, in).isVisible("frame_pingBroadcast"));
    in.firmwareVersion = 0x2027;
    EXPECT_FALSE(optionsFor(16, in).isVisible("frame_pingBroadcast"));
}

TEST(LumoraPanelOptions, ProgramModes)
{
    const PanelModelOptions standard = optionsFor(60);
    EXPECT_TRUE(standard.removeEngineeringTab);
    EXPECT_TRUE(standard.removeDevelopmentTab);
    EXPECT_FALSE(standard.connectGainCurves);
    // The host address combo and the subnet widget swap places: a standard run shows the subnet
    // widget, and the run with all modes below shows the combo.
    EXPECT_FALSE(standard.isVisible("comboBox_HostIPAddress"));
    EXPECT_FALSE(standard.isVisible("groupBox_IpProgramming"));
    EXPECT_TRUE(standard.isVisible("widget_SubnetIP"));
    EXPECT_FALSE(standard.isVisible("checkBox_EnableTimestamps"));
    EXPECT_FALSE(standard.isVisible("plainTextEdit_EstimatedDataRate"));
    EXPECT_FALSE(standard.isVisible("groupBox_OutOfWaterOptions"));
    EXPECT_FALSE(standard.isVisible("groupBox_SSC"));

    PanelModelInputs modes;
    // Four modes are switched on together, so the checks below prove their joint effect and not
    // which flag causes which change.
    modes.engineeringMode = true;
    modes.developerMode = true;
    modes.displayBroadcastMode = true;
    modes.outOfWaterMode = true;
    const PanelModelOptions all = optionsFor(60, modes);
    EXPECT_FALSE(all.removeEngineeringTab);
    EXPECT_FALSE(all.removeDevelopmentTab);
    EXPECT_TRUE(all.connectGainCurves);
    EXPECT_TRUE(all.isVisible("comboBox_HostIPAddress"));
    EXPECT_TRUE(all.isVisible("groupBox_IpProgramming"));
    EXPECT_FALSE(all.isVisible("widget_SubnetIP"));
    EXPECT_TRUE(all.isVisible("groupBox_OutOfWaterOptions"));
    EXPECT_TRUE(all.isVisible("plainTextEdit_EstimatedDataRate"));
    // A developer without gain curves: the gain widget is hidden, not connected.
    const PanelModelOptions r130 = optionsFor(16, modes);
    EXPECT_FALSE(r130.connectGainCurves);
    EXPECT_FALSE(r130.isVisible("widget_GainSettings"));

    PanelModelInputs surface;
    surface.surfaceMode = true;
    surface.minifiedMode = true;
    const PanelModelOptions s = optionsFor(41, surface);
    EXPECT_EQ(s.diagnosticsSonarTitle, "Sonar Temperature");
    EXPECT_TRUE(s.isVisible("groupBox_SSC"));
    EXPECT_TRUE(s.isVisible("lineEdit_rzdSonarFirmwareVersion"));
    EXPECT_FALSE(s.isVisible("groupBox_EngineeringAHRS"));
    // Type 41 normally shows its chirp combo, as HiddenControlsByModel checks, so its absence here
    // comes from the surface and minified flags.
    for (const char* gone : {"comboBox_Chirp", "comboBox_Frequency", "doubleSpinBox_AutoRange",
                             "doubleSpinBox_ApertureStart", "checkBox_DataCompression", "groupBox_Alerts"})
        EXPECT_FALSE(s.isVisible(gone)) << gone;
}

TEST(LumoraPanelOptions, ModelFeaturesCanBeGivenByTheModel)
{
    PanelModelInputs in;
    // The callback answers for the features in place of the type. Type 41 normally fills the
    // frequency combo; with Chirp as the sole supported feature that combo is left alone and its
    // widget hidden, while the chirp combo is filled as before.
    in.supports = [](int feature) { return feature == gui::Chirp; };
    const PanelModelOptions o = optionsFor(41, in);
    EXPECT_EQ(combo(o, "comboBox_Frequency"), "(untouched)");
    EXPECT_FALSE(o.isVisible("widget_Frequency"));
    EXPECT_EQ(combo(o, "comboBox_Chirp"), "Auto=2;Enabled=1;Disabled=0;");
}

} // namespace
} // namespace gui::lumora_panel
