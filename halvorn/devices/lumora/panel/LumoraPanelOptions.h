#pragma once
// How the imaging sonar's settings panel adapts its form to a sonar model and
// the program's mode: the items (with their data) of the combos it fills, the
// controls it shows or hides, the tabs it removes and the aperture ranges.
// A plan of plain values: the panel applies it to its form by object name.

#include "devices/lumora/panel/LumoraPanelRules.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace gui::lumora_panel {

struct PanelModelInputs {
    int deviceType = 0;
    // The model's features; defaults to the model tables for deviceType.
    std::function<bool(int feature)> supports;
    bool surfaceMode = false;
    bool engineeringMode = false;
    bool developerMode = false;
    bool displayBroadcastMode = false;
    bool outOfWaterMode = false;
    bool minifiedMode = false;           // diver, surface or untethered
    std::uint16_t statusLinkWord = 0;     // of the model's latest status record
    std::uint16_t firmwareVersion = 0;    // of the model's latest status record
};

struct ComboItem {
    QString text;
    QVariant data;   // invalid: an item without data

    bool operator==(const ComboItem& o) const { return text == o.text && data == o.data; }
};

struct PanelModelOptions {
    // Combos cleared and refilled, by object name, items in order.
    std::map<QString, std::vector<ComboItem>> combos;
    // Final visibility of the controls the plan touches, by object name.
    std::map<QString, bool> visible;
    bool removeEngineeringTab = false;
    bool removeDevelopmentTab = false;
    std::optional<ApertureSpinRanges> apertureRanges;
    int serialBaudRateIndex = -1;          // the item selected after the fill, -1 = none
    bool sonarPortNumberEnabled = false;
    bool connectGainCurves = false;        // the gain widget reports to the model
    QString diagnosticsSonarTitle;         // empty: the form's title stays

    bool isVisible(const QString& name, bool formDefault = true) const
    {
        const auto it = visible.find(name);
        return it == visible.end() ? formDefault : it->second;
    }
};

PanelModelOptions panelModelOptions(const PanelModelInputs& in);

} // namespace gui::lumora_panel
