/*
 * Writes a model's option plan into an already built panel. Named controls are looked up with
 * findChild and a name that is not found is skipped; the rest go through form pointers, which have
 * to be set beforehand. Combos are refilled first because the baud rate index picks from the new
 * items.
 */
#include "devices/lumora/panel/LumoraPanelApply.h"

#include "devices/lumora/panel/LumoraPanelForm.h"

#include "application/widgets/NoSignals.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QTabWidget>

namespace gui {

void applyPanelModelOptions(QWidget* panel, LumoraPanelForm& form, const lumora_panel::PanelModelOptions& options)
{
    for (const auto& [name, items] : options.combos) {
        auto* combo = panel->findChild<QComboBox*>(name);
        if (!combo)
            continue;   // a tab whose form is not built here
        // Without the blocker, clear() and the first addItem() would each report a change of the
        // current index. It lasts until the end of this iteration.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const lumora_panel::ComboItem& item : items)
            combo->addItem(item.text, item.data);
    }
    if (options.serialBaudRateIndex >= 0)
        app::setCurrentIndexNoSignals(form.comboBox_SerialBaudRate, options.serialBaudRateIndex);
    if (auto* ports = panel->findChild<QComboBox*>(QStringLiteral("comboBox_SonarPortNumber")))
        ports->setEnabled(options.sonarPortNumberEnabled);
    if (options.apertureRanges) {
        app::setRangeNoSignals(form.doubleSpinBox_ApertureStart, options.apertureRanges->start.minimum,
                               options.apertureRanges->start.maximum);
        app::setRangeNoSignals(form.doubleSpinBox_ApertureEnd, options.apertureRanges->end.minimum,
                               options.apertureRanges->end.maximum);
    }
    for (const auto& [name, visible] : options.visible)
        if (auto* widget = panel->findChild<QWidget*>(name))
            widget->setVisible(visible);
    if (!options.diagnosticsSonarTitle.isEmpty())
        if (auto* group = panel->findChild<QGroupBox*>(QStringLiteral("groupBox_DiagSonar")))
            group->setTitle(options.diagnosticsSonarTitle);
    // Each removal looks its index up afresh because indexes shift: once tab 6 goes, tab 7 becomes
    // 6. removeTab() does not delete the page.
    if (options.removeEngineeringTab)
        form.tabWidget->removeTab(form.tabWidget->indexOf(form.tabEngineering));
    if (options.removeDevelopmentTab)
        form.tabWidget->removeTab(form.tabWidget->indexOf(form.tabDevelopment));
}

} // namespace gui
