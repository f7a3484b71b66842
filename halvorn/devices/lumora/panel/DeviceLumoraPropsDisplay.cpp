// The Display tab's handlers of the settings panel: grid, labels, flip, the
// three image filters, dynamic range, range-line filter, renderer, height
// scale, dual-frequency display and blend distance, depth-as-text and the
// freeze button; and the model's display changes brought back into the tab.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "widgets/position/DevicePositionPage.h"
#include "devices/lumora/render/overlays/DistanceMarkerSettingsWidget.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/DynamicRange.h"
#include "application/widgets/NoSignals.h"
#include "devices/lumora/model/LumoraDefaults.h"
#include "framework/base/LumoraModelTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace gui {

// Fills the display controls from the model, sends the user's edits to the model, and brings the
// model's own changes back into the controls. Loading uses setters that raise no signals, so no
// handler runs and writes a value back while the controls are being filled. After that, edits
// travel through the on_ handlers to m_device, and model changes return through the slots joined
// in connectDisplayTab. Image filter levels are the exception to silent setting: one combo's
// handler resets the other combos with signals on, so that their handlers store the reset.
void DeviceLumoraProps::loadDisplayTab()
{
    const DeviceLumora& model = *m_device;
    const app::DynamicRange& range = model.dynamicRange();
    app::setGroupCheckedNoSignals(control<QGroupBox>("groupBox_DynamicRange"), range.enabled());
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_DynamicRangeContrast"), range.contrast());
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_DynamicRangeSensitivity"), range.sensitivity());
    app::setGroupCheckedNoSignals(control<QGroupBox>("groupBox_DisplayFilters"), model.displayFiltersEnabled());
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_FilterAvg"), model.filterAveraging());
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_FilterPersist"), model.filterPersistence());
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_FilterMovement"), model.filterMovement());
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_DrawGrid"), model.gridDrawn());
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_DrawLabels"), model.labelsDrawn());
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_DrawInvertX"), model.drawInvertX());
    m_ui->widget_distanceMarkerSettings->setSettings(model.distanceMarkerSettings());
    m_ui->widget_distanceMarkerSettings->setMarkerEnabled(model.distanceMarkerEnabled());
    // An empty renderer name leaves the combo on its present entry. The entry is matched by text,
    // the same text that the combo's handler gives to the model.
    if (!model.renderer().isEmpty())
        app::setComboTextNoSignals(control<QComboBox>("comboBox_Renderer"), model.renderer());
    app::setDoubleValueNoSignals(m_ui->doubleSpinBox_ZScale, double(model.zScale()));
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_showFreezeButton"), model.showFreezeButton());
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_showDepthAsTextOnly"), model.depthAsTextOnly());

    // Outside developer mode these two controls are not looked up or filled.
    if (app::getDeveloperMode()) {
        app::setDoubleValueNoSignals(control<QDoubleSpinBox>("doubleSpinBox_SuperResolutionError"),
                                     double(model.superResolutionError()));
        app::setCheckedNoSignals(control<QCheckBox>("checkBox_SuperResolutionDiagnostics"),
                                 model.superResolutionDiagnostics());
    }

    auto* dual = control<QCheckBox>("checkBox_multiFreqDualDisplay");
    // Both the sonar's feature and developer mode are needed. Otherwise the box is hidden and
    // onDualDisplayUpdated does not run, so the blend distance keeps its enabled state.
    if (model.supportsFeature(DualFrequencyDisplay) && app::getDeveloperMode())
        onDualDisplayUpdated(model.dualDisplay());
    else
        dual->hide();
    auto* distance = control<QDoubleSpinBox>("doubleSpinBox_combinedFreqDistance");
    // The blend distance depends on its own feature, not on the one tested for the dual display,
    // and hiding it must take its label along.
    if (model.supportsFeature(CombinedFrequency)) {
        app::setDoubleValueNoSignals(distance, model.combinedDistance());
    } else {
        distance->hide();
        control<QLabel>("label_combinedFreqDistance")->hide();
    }

    // The config holds the switch as a number; any value but zero shows the group as checked.
    app::setGroupCheckedNoSignals(control<QGroupBox>("groupBox_RangeLineFilter"),
                                  model.lumoraConfig().saturationOn != 0);
    app::setIntValueNoSignals(m_ui->spinBox_SatFiltSensitivity, int(model.lumoraConfig().saturationSensitivity));
    app::setIntValueNoSignals(m_ui->spinBox_SatFiltStrength, int(model.lumoraConfig().saturationLevel));
    // This fills the mode list as well as selecting in it, so the combo needs no earlier set-up
    // here.
    showRangeLineFilterMode();
}

// The engineering level is offered, and shown, in engineering mode only.
void DeviceLumoraProps::showRangeLineFilterMode()
{
    QComboBox* modes = m_ui->comboBox_RangeLineFilterMode;
    const bool engineering = app::getEngineeringMode();
    {
        // clear() and addItems() both move the current index. Unblocked, clear() would run the
        // mode handler with -1, which becomes a huge value once cast to uint, and the model would
        // be given it.
        const QSignalBlocker blocker(modes);
        modes->clear();
        modes->addItems({tr("Normal"), tr("High")});
        if (engineering)
            modes->addItem(tr("Engineering"));
    }
    const std::uint32_t mode = lumorarecord::rangeLineFilterMode(m_device->lumoraConfig());
    // Entries stand in the order of the mode numbers, so the mode is the index. A mode beyond the
    // list shows the first entry: mode 2 selects "Engineering" when there are three entries, but
    // with two entries 2 < 2 fails and "Normal" is shown. The model keeps its 2, because the index
    // is set without signals.
    app::setCurrentIndexNoSignals(modes, mode < std::uint32_t(modes->count()) ? int(mode) : 0);
}

// Joins model and tab in both directions. Call it once per panel: a second call would connect the
// same pairs again and run every slot twice for one signal.
void DeviceLumoraProps::connectDisplayTab()
{
    DeviceLumora* model = m_device.get();
    connect(model, &DeviceLumora::dualDisplayUpdated, this, &DeviceLumoraProps::onDualDisplayUpdated);
    connect(model, &DeviceLumora::setDepthAsTextOnlyChange, this, &DeviceLumoraProps::onSetDepthAsTextOnlyChange);
    connect(model, &DeviceLumora::setFreezeButtonVisible, this, &DeviceLumoraProps::onSetFreezeButtonVisible);
    // This is the outward half of the freeze-button pair. The inward half sets the box without
    // signals, so a change coming from the model is not sent back to it.
    connect(this, &DeviceLumoraProps::setShowFreezeButton, model, &DeviceLumora::onSetShowFreezeButton);
    DistanceMarkerSettingsWidget* marker = m_ui->widget_distanceMarkerSettings;
    // The marker controls work on a tool the model supplies. Without a tool there is nothing to
    // connect, and the whole widget is hidden.
    if (const QSharedPointer<DistanceMarkerTool> tool = model->distanceMarkerTool()) {
        marker->connectTool(tool);
        connect(marker, &DistanceMarkerSettingsWidget::setEnabled, model, &DeviceLumora::onSetDistanceMarkerEnabled);
        connect(marker, &DistanceMarkerSettingsWidget::setDistanceMarkerSettings, model,
                &DeviceLumora::onSetDistanceMarkerSettings);
    } else {
        marker->hide();
    }
    connect(model, &DeviceLumora::updateTrencherMode, this, &DeviceLumoraProps::onUpdateTrencherMode);
    // A filter level chosen in the range-line combo resets both saturation values.
    connect(model, &DeviceLumora::setSaturationFilterSens, this,
            [this](uint level) { app::setIntValueNoSignals(m_ui->spinBox_SatFiltSensitivity, int(level)); });
    // Passing this as the context ends the connection when the panel is destroyed, so the lambda
    // cannot run on a dead panel. The silent setter keeps the value from returning to the model as
    // an edit.
    connect(model, &DeviceLumora::setSaturationFilterLevel, this,
            [this](uint level) { app::setIntValueNoSignals(m_ui->spinBox_SatFiltStrength, int(level)); });
}

// --- model updates ---

// Trencher mode turns the image and the marker round and moves the mounting heading.
void DeviceLumoraProps::onUpdateTrencherMode()
{
    // The model has already switched when this runs, so the controls are simply read again from
    // it.
    const DeviceLumora& model = *m_device;
    m_ui->widget_distanceMarkerSettings->setSettings(model.distanceMarkerSettings());
    m_ui->widget_distanceMarkerSettings->setMarkerEnabled(model.distanceMarkerEnabled());
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_DrawInvertX"), model.drawInvertX());
    // Needs the position page to exist; m_positionPage is null until it is made.
    m_positionPage->setHeading(m_device->devicePosition().heading());
}

// Serves both the first load and later model changes. The blend distance and its label are greyed
// while the dual display is on: enabled true gives setEnabled(false) for both.
void DeviceLumoraProps::onDualDisplayUpdated(bool enabled)
{
    auto* dual = control<QCheckBox>("checkBox_multiFreqDualDisplay");
    if (dual->isChecked() != enabled)
        dual->setChecked(enabled);   // clicked does not follow a plain set
    control<QDoubleSpinBox>("doubleSpinBox_combinedFreqDistance")->setEnabled(!enabled);
    control<QLabel>("label_combinedFreqDistance")->setEnabled(!enabled);
}

void DeviceLumoraProps::onSetDepthAsTextOnlyChange(bool enabled)
{
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_showDepthAsTextOnly"), enabled);
}

void DeviceLumoraProps::onSetFreezeButtonVisible(bool visible)
{
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_showFreezeButton"), visible);
}

// --- controls ---

void DeviceLumoraProps::on_checkBox_DrawGrid_clicked(bool checked)
{
    m_device->changeDrawGrid(checked);
}

void DeviceLumoraProps::on_checkBox_DrawLabels_clicked(bool checked)
{
    m_device->changeDrawLabels(checked);
}

void DeviceLumoraProps::on_checkBox_DrawInvertX_clicked(bool checked)
{
    m_device->changeInvertX(checked);
}

// At most one of the three image filters runs: choosing a level for one
// sets the other two combos to "Off", whose handlers store that.
void DeviceLumoraProps::resetOtherFilters(const char* keptCombo)
{
    // Signals stay on here because the reset combos must store their own 0. Say averaging is at 2
    // and the user picks movement 1: movement stores 1, averaging moves to 0 and its handler
    // stores 0. Persistence is already at 0, so it raises no signal.
    for (const char* name : {"comboBox_FilterAvg", "comboBox_FilterMovement", "comboBox_FilterPersist"})
        if (qstrcmp(name, keptCombo) != 0)
            control<QComboBox>(name)->setCurrentIndex(0);
}

void DeviceLumoraProps::on_comboBox_FilterAvg_currentIndexChanged(int index)
{
    // The new level is stored before the others are cleared. The test for an index above 0 ends
    // the chain: a combo being reset arrives here with 0, stores it and resets nobody.
    m_device->setFilterAveraging(index);
    if (index > 0)
        resetOtherFilters("comboBox_FilterAvg");
}

void DeviceLumoraProps::on_comboBox_FilterMovement_currentIndexChanged(int index)
{
    m_device->setFilterMovement(index);
    if (index > 0)
        resetOtherFilters("comboBox_FilterMovement");
}

void DeviceLumoraProps::on_comboBox_FilterPersist_currentIndexChanged(int index)
{
    m_device->setFilterPersistence(index);
    if (index > 0)
        resetOtherFilters("comboBox_FilterPersist");
}

// Switches the filters as a group; the levels in the three combos are left as they are.
void DeviceLumoraProps::on_groupBox_DisplayFilters_clicked(bool checked)
{
    m_device->setDisplayFiltersEnabled(checked);
}

void DeviceLumoraProps::on_groupBox_RangeLineFilter_clicked(bool checked)
{
    m_device->changeSaturationFilter(checked);
}

void DeviceLumoraProps::on_comboBox_RangeLineFilterMode_currentIndexChanged(int index)
{
    // The index is the mode number itself, so the order in which showRangeLineFilterMode adds the
    // entries must not change.
    m_device->changeRangeLineFilterMode(uint(index));
}

void DeviceLumoraProps::on_spinBox_SatFiltSensitivity_valueChanged(int value)
{
    m_device->changeSaturationFilterSens(uint(value));
}

void DeviceLumoraProps::on_spinBox_SatFiltStrength_valueChanged(int value)
{
    m_device->changeSaturationFilterLevel(uint(value));
}

void DeviceLumoraProps::on_groupBox_DynamicRange_clicked(bool checked)
{
    // This is a reference to the model's own object, so both setters act on the model directly.
    // Automatic operation follows the group's check mark and has no control of its own here.
    app::DynamicRange& range = m_device->dynamicRange();
    range.setEnabled(checked);
    range.setAuto(checked);
}

void DeviceLumoraProps::on_comboBox_DynamicRangeContrast_currentIndexChanged(int index)
{
    m_device->dynamicRange().setContrast(index);
}

void DeviceLumoraProps::on_comboBox_DynamicRangeSensitivity_currentIndexChanged(int index)
{
    m_device->dynamicRange().setSensitivity(index);
}

void DeviceLumoraProps::on_comboBox_Renderer_currentIndexChanged(int)
{
    // The renderer is passed by name, not by index. Changing an entry's text changes what the
    // model is given and what loadDisplayTab must find again.
    m_device->changeRendererName(control<QComboBox>("comboBox_Renderer")->currentText());
}

void DeviceLumoraProps::on_doubleSpinBox_ZScale_valueChanged(double value)
{
    m_device->changeZScale(float(value));
}

void DeviceLumoraProps::on_doubleSpinBox_SuperResolutionError_valueChanged(double value)
{
    m_device->setSuperResolutionError(float(value));
}

void DeviceLumoraProps::on_checkBox_SuperResolutionDiagnostics_clicked(bool checked)
{
    m_device->setSuperResolutionDiagnostics(checked);
}

void DeviceLumoraProps::on_doubleSpinBox_combinedFreqDistance_valueChanged(double value)
{
    m_device->changeCombinedDistance(value);
}

void DeviceLumoraProps::on_checkBox_multiFreqDualDisplay_clicked(bool checked)
{
    // Bound to clicked, so the setChecked in onDualDisplayUpdated does not come back here as a
    // user's edit.
    m_device->changeDualDisplay(checked);
}

void DeviceLumoraProps::on_checkBox_showDepthAsTextOnly_clicked(bool checked)
{
    m_device->onSetShowDepthTextOnly(checked);
}

void DeviceLumoraProps::on_checkBox_showFreezeButton_toggled(bool checked)
{
    // toggled also fires when code changes the box, which is why loading and the model's updates
    // set it without signals.
    emit setShowFreezeButton(checked);
}

} // namespace gui
