// The positioning system's panel: the Display tab's settings.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/positioning/panel/nav/NavPropsHelpers.h"

#include "devices/positioning/panel/PanelTexts.h"
#include "devices/positioning/panel/nav/NavPanelRules.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/TextChecks.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "opengl/widget/GLWidget.h"
#include "widgets/ColourButton.h"
#include "widgets/IpAddressWidget.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "devicesettings/ZephalNavSettings.h"
#include "resources/ResourceImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

using namespace navprops;

// ---- Display.

void DeviceZephalNavProps::refreshDisplay()
{
    // The fields hold magnitudes, with the hemisphere in a separate combo box, so 90 and 180 are
    // the limits for latitude and longitude.
    ui<QLineEdit>("lineEdit_Lat")->setValidator(new LatLongValidator(90, this));
    ui<QLineEdit>("lineEdit_Lon")->setValidator(new LatLongValidator(180, this));
    refreshFocusedUnits();
    const auto& g = m_device->guiConfig();
    // The row number is itself the index into subColours and trailColours, so a row must be
    // selected in comboBox_UnitID before this runs.
    const int unit = ui<QComboBox>("comboBox_UnitID")->currentIndex();
    ui<widgets::ColourButton>("widget_SubColour")->setColour(g.subColours[static_cast<std::size_t>(unit)]);
    ui<widgets::ColourButton>("widget_TrailColour")->setColour(g.trailColours[static_cast<std::size_t>(unit)]);
    auto* trails = ui<QSpinBox>("spinBox_TrailPoints");
    // The maximum has to be raised before the value is set. A QSpinBox starts with a maximum of
    // 99, so a stored count of 500 would otherwise be shown as 99.
    trails->setMaximum(1000);
    app::setIntValueNoSignals(trails, g.numTrailPoints);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_DisplayTrails"), g.trailPointsOn);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_LinkTrail"), g.trailLinksOn);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_GridLinesOn"), g.gridLinesOn);
    app::setIntValueNoSignals(ui<QSpinBox>("spinBox_GridLines"), g.numGridLines);
    ui<widgets::ColourButton>("widget_GridLinesColour")->setColour(g.gridLinesColour);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowGridScale"), g.gridScaleOn);
    ui<widgets::ColourButton>("widget_ScaleColour")->setColour(g.gridScaleColour);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_PlatformOverlayOn"), g.platformOverlayOn);
    ui<widgets::ColourButton>("widget_PlatformColour")->setColour(g.platformOverlayColour);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_PPIAutoAdjustRange"), g.autoAdjustRange);
    // Despite its name, unitTableLarge holds a combo box index and not a flag. The matching slot
    // stores the index unchanged.
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_UnitTableSize"), g.unitTableLarge);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableLocations"), g.unitTableLocations);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableRanges"), g.unitTableRanges);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableBearings"), g.unitTableBearings);
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_ShowUnitTableDepths"), g.unitTableDepths);
    // These controls depend on the platform setting in settings(), not on the display
    // configuration read above.
    enableFixedControls(m_device->settings().isFixed);
}

void DeviceZephalNavProps::refreshFocusedUnits()
{
    auto* box = ui<QComboBox>("comboBox_FocusedUnitID");
    // Adding the first item to an empty combo box selects it. Unblocked, that would reach
    // on_comboBox_FocusedUnitID_currentIndexChanged and replace the stored focused unit before it
    // is read below.
    const QSignalBlocker block(box);
    box->clear();
    // Each row carries its unit id as item data because rows and ids differ: with units 3 and 7
    // selected, unit 7 is in row 1. Ids above 16 are left out, as in the unit check boxes.
    for (std::uint16_t unit : m_device->settings().unitIds)
        if (unit <= 16)
            box->addItem(QString::fromStdString(devset::zephalNavUnitName(unit)), unit);
    // If the focused unit is not in the list, findData returns -1 and the box shows no selection.
    // The stored focused unit is kept, so it is selected again by a later refresh once that unit
    // is back in the list.
    box->setCurrentIndex(box->findData(static_cast<int>(m_device->guiConfig().focusedUnit)));
    box->setEnabled(box->count() > 0);
}

// The argument is not used. The list is rebuilt from the unit ids in the device's settings.
void DeviceZephalNavProps::onSetNavConfig(Processor::NavConfig) { refreshFocusedUnits(); }

// The trail slots go through the device's own setters, so unlike the unit table slots they make no
// separate onUpdateGuiConfig call.
void DeviceZephalNavProps::on_spinBox_TrailPoints_valueChanged(int value) { m_device->onSetNumTrailPoints(value); }
void DeviceZephalNavProps::on_checkBox_DisplayTrails_toggled(bool checked) { m_device->onSetTrailDisplayOn(checked); }
void DeviceZephalNavProps::on_checkBox_LinkTrail_toggled(bool checked) { m_device->onSetTrailLinks(checked); }

void DeviceZephalNavProps::on_comboBox_UnitID_currentIndexChanged(int index)
{
    // The index is used directly in the colour arrays, so -1 from an empty box and anything above
    // 16 must stop here. Choosing a unit only changes which colours are shown and stores nothing.
    if (index < 0 || index > 16)
        return;
    const auto& g = m_device->guiConfig();
    ui<widgets::ColourButton>("widget_SubColour")->setColour(g.subColours[static_cast<std::size_t>(index)]);
    ui<widgets::ColourButton>("widget_TrailColour")->setColour(g.trailColours[static_cast<std::size_t>(index)]);
}

void DeviceZephalNavProps::on_comboBox_FocusedUnitID_currentIndexChanged(int index)
{
    // The unit id comes from the item data, not the row number. Index -1 gives an invalid
    // QVariant, so losing the selection leaves the focused unit unchanged.
    const QVariant unit = ui<QComboBox>("comboBox_FocusedUnitID")->itemData(index);
    if (unit.isValid())
        m_device->onSetFocusedUnit(static_cast<uchar>(unit.toInt()));
}

void DeviceZephalNavProps::on_comboBox_UnitTableSize_currentIndexChanged(int index)
{
    // The field is written through editableGuiConfig before onUpdateGuiConfig is called, so the
    // new value is already in place when the device handles the update. The other slots that edit
    // the configuration directly keep this order.
    m_device->editableGuiConfig().unitTableLarge = index;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableLocations_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableLocations = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableRanges_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableRanges = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableBearings_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableBearings = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_ShowUnitTableDepths_toggled(bool checked)
{
    m_device->editableGuiConfig().unitTableDepths = checked;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::on_checkBox_PlatformOverlayOn_toggled(bool checked)
{
    m_device->editableGuiConfig().platformOverlayOn = checked;
    m_device->onUpdateGuiConfig();
}

// The grid line and grid scale switches use device setters, while the scale's colour is written
// straight into the configuration in setScaleColour.
void DeviceZephalNavProps::on_checkBox_GridLinesOn_toggled(bool checked) { m_device->onSetGridLinesOn(checked); }
void DeviceZephalNavProps::on_spinBox_GridLines_valueChanged(int value) { m_device->onSetNumGridLines(value); }
void DeviceZephalNavProps::on_checkBox_ShowGridScale_toggled(bool checked) { m_device->onSetGridScaleOn(checked); }

void DeviceZephalNavProps::setSubColour(QColor colour)
{
    // The colour goes to the unit currently chosen in comboBox_UnitID, whose row number is the
    // unit index. A row must be selected, because the cast to unsigned would turn -1 into a huge
    // index.
    m_device->onSetSubColour(static_cast<uint>(ui<QComboBox>("comboBox_UnitID")->currentIndex()), colour);
}

void DeviceZephalNavProps::setTrailColour(QColor colour)
{
    // Uses the same unit choice as setSubColour, so one combo box decides the target of both
    // colour buttons.
    m_device->onSetTrailColour(static_cast<uint>(ui<QComboBox>("comboBox_UnitID")->currentIndex()), colour);
}

void DeviceZephalNavProps::setGridLinesColour(QColor colour) { m_device->onSetGridLinesColour(colour); }

void DeviceZephalNavProps::setScaleColour(QColor colour)
{
    m_device->editableGuiConfig().gridScaleColour = colour;
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::setPlatformColour(QColor colour)
{
    // A single colour for the overlay, independent of the unit chosen in comboBox_UnitID.
    // refreshDisplay reads it back from the same field.
    m_device->editableGuiConfig().platformOverlayColour = colour;
    m_device->onUpdateGuiConfig();
}

} // namespace gui
