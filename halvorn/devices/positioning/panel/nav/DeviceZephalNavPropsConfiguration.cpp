// The positioning system's panel: the Configuration tab's settings (units,
// speed of sound, offsets, platform, fixed position).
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

#include <cmath>

namespace gui {

using namespace navprops;

// ---- Configuration.

void DeviceZephalNavProps::refreshSettings()
{
    // Loads the stored settings into the widgets without letting them signal, so that a refresh is
    // not taken for user input and written back to the device by the slots below.
    const auto& s = m_device->settings();
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_playPingSounds"), s.playPingSounds);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_MagFilterPeriod"), static_cast<int>(s.magFilterPeriod));
    updateUnitsSelected();
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_PlatformType"), s.isFixed ? 1 : 0);
    // The combo box was set silently just above, so on_comboBox_PlatformType_currentIndexChanged
    // does not run and the dependent controls have to be switched here.
    enableFixedControls(s.isFixed);
    refreshOffsets();
    app::setCheckedNoSignals(ui<QCheckBox>("checkBox_FilterOn"), s.positionFilterOn);
    refreshSosList();
    refreshSosValue();
    const bool passive = m_device->isPassive();
    // Disabling a group box also disables the controls inside it, so on a passive device neither
    // group accepts input.
    ui<QGroupBox>("groupBox_USBLSelection")->setEnabled(!passive);
    ui<QGroupBox>("groupBox_USBLSolution")->setEnabled(!passive);
    refreshGridPosition();
}

void DeviceZephalNavProps::updateUnitsSelected()
{
    // All boxes are cleared first because the loop after this one only ticks. Without it, a unit
    // dropped from unitIds would keep its old tick.
    for (QCheckBox* box : m_unitBoxes)
        app::setCheckedNoSignals(box, false);
    // The unit id is used directly as the index into m_unitBoxes, which therefore needs entries 0
    // to 16. Larger ids are skipped, and an id listed twice finds its box already ticked.
    for (std::uint16_t unit : m_device->settings().unitIds)
        if (unit <= 16 && !m_unitBoxes[unit]->isChecked())
            app::setCheckedNoSignals(m_unitBoxes[unit], true);
}

void DeviceZephalNavProps::unitClicked(int unit, bool checked)
{
    m_device->onUnitCheckBoxToggled(static_cast<ushort>(unit), checked);
}

void DeviceZephalNavProps::on_pushButton_SelectNone_clicked()
{
    // The boxes are unticked silently and the device is told once through onClearUnitsSelected,
    // instead of unit by unit as in unitClicked.
    for (QCheckBox* box : m_unitBoxes)
        app::setCheckedNoSignals(box, false);
    m_device->onClearUnitsSelected();
}

void DeviceZephalNavProps::on_checkBox_playPingSounds_toggled(bool checked) { m_device->onSetPlayPingSounds(checked); }
void DeviceZephalNavProps::on_checkBox_FilterOn_toggled(bool checked) { m_device->onSetPositionFilterOn(checked); }

void DeviceZephalNavProps::on_comboBox_MagFilterPeriod_currentIndexChanged(int index)
{
    // An empty combo box reports index -1, which would become a huge number when cast to unsigned,
    // so it is raised to 0 first.
    m_device->onMagFilterPeriodChanged(static_cast<uint>(std::max(0, index)));
}

void DeviceZephalNavProps::refreshSosList()
{
    auto* box = ui<QComboBox>("comboBox_UseFixed");
    // Clearing and refilling the list moves the current index. Unblocked, the -1 from clear()
    // would reach on_comboBox_UseFixed_currentIndexChanged, which treats any index other than 0
    // and 1 as SosExternal and would change the device's mode in the middle of a refresh.
    const QSignalBlocker block(box);
    box->clear();
    // These two rows must stay at index 0 and 1. The change slot maps them to the environmental
    // and fixed modes by position, and the search below expects device names from row 2 on.
    box->addItems({tr("Use Environmental Settings"), tr("Use Fixed Value")});
    for (const DeviceBasePtr& device : m_device->listedDevices()) {
        if (!device)
            continue;
        const QString name = device->displayName(true);
        // Sources are recognised by display name alone. The Compass exclusion belongs to the first
        // test only, so a name containing "Bathy" is listed whatever else it contains.
        if ((name.contains(QLatin1String("Lumora")) && !name.contains(QLatin1String("Compass"))) ||
            name.contains(QLatin1String("Bathy")))
            box->addItem(name);
    }
    const int mode = m_device->sosMode();
    if (mode == DeviceZephalNav::SosEnvironmental) {
        box->setCurrentIndex(0);
    } else if (mode == DeviceZephalNav::SosExternal) {
        // Looks for the first device row whose text contains the stored source name, starting at 2
        // to pass over the two fixed rows. If none matches, row 1 is shown, and because signals
        // are blocked the device's mode stays as it was.
        int found = -1;
        const QString source = QString::fromStdString(m_device->settings().sosSource);
        for (int i = 2; i < box->count() && found < 0; ++i)
            if (box->itemText(i).contains(source))
                found = i;
        box->setCurrentIndex(found >= 0 ? found : 1);
    } else {
        box->setCurrentIndex(1);
    }
}

void DeviceZephalNavProps::refreshSosValue()
{
    auto* box = ui<QDoubleSpinBox>("doubleSpinBox_FixedVOS");
    // The box shows a different number in each mode: the stored fixed value, the external device's
    // value, or the project's environmental value. With no project loaded, the environmental case
    // keeps the stored fixed value as its fallback.
    const int mode = m_device->sosMode();
    double value = m_device->settings().fixedVos;
    if (mode == DeviceZephalNav::SosExternal)
        value = m_device->externalVos();
    else if (mode == DeviceZephalNav::SosEnvironmental)
        if (const app::ProjectSettings* project = app::ProjectSettings::instance())
            value = project->environment.sosFixed;
    // Both setRange and setValue can emit valueChanged, whose slot stores the number as the fixed
    // speed. Without the blocker, showing an environmental or external value would overwrite the
    // user's own fixed value.
    const QSignalBlocker block(box);
    // The range has to be set before the value, because setValue clamps to the current range. If
    // the display unit changes from metres to feet per second, 1500 becomes about 4921, which the
    // old maximum of 1600 would cut off.
    box->setRange(AppUnits::toDisplay(kSpeedKind, 1400.0), AppUnits::toDisplay(kSpeedKind, 1600.0));
    box->setSuffix(QStringLiteral(" ") + AppUnits::unitSuffix(kSpeedKind));
    box->setValue(AppUnits::toDisplay(kSpeedKind, value));
    // Only the fixed mode takes typed input. In the other two modes the box is a read-out.
    box->setEnabled(mode == DeviceZephalNav::SosFixed);
}

void DeviceZephalNavProps::on_comboBox_UseFixed_currentIndexChanged(int index)
{
    // Row 0 is environmental, row 1 is fixed, and any other row is a device name, so row 3 gives
    // SosExternal with the text of row 3 as its source.
    const int mode = index == 0 ? DeviceZephalNav::SosEnvironmental
                                : index == 1 ? DeviceZephalNav::SosFixed : DeviceZephalNav::SosExternal;
    m_device->onSetUseVelocityOfSound(mode);
    m_device->onSetSosSource(sourceName(*m_device, ui<QComboBox>("comboBox_UseFixed")->itemText(index)).toStdString());
    // Must come last, since refreshSosValue reads the mode back from the device to choose the
    // number and decide whether the box can be edited.
    refreshSosValue();
}

void DeviceZephalNavProps::on_doubleSpinBox_FixedVOS_valueChanged(double value)
{
    // The inverse of the conversion in refreshSosValue: the device is given the stored unit,
    // whatever unit the box displays.
    m_device->onSetFixedVelocityOfSound(AppUnits::fromDisplay(kSpeedKind, value));
}

void DeviceZephalNavProps::onEnvironmentalSosChanged(double sos)
{
    // In the fixed and external modes the new environmental value is dropped here. In
    // environmental mode the device is updated before the box is redrawn.
    if (m_device->sosMode() == DeviceZephalNav::SosEnvironmental) {
        m_device->onSetEnvironmentalVelocityOfSound(sos);
        refreshSosValue();
    }
}

void DeviceZephalNavProps::onExternalSosChanged(double)
{
    // The signal's argument is not used, because refreshSosValue asks the device for externalVos
    // itself.
    if (m_device->sosMode() == DeviceZephalNav::SosExternal)
        refreshSosValue();
}

void DeviceZephalNavProps::onSetUnitSystem()
{
    // A change of units alters only the presentation. Both refreshes convert again from the stored
    // values with signals blocked, so nothing is written to the device.
    refreshOffsets();
    refreshSosValue();
}

void DeviceZephalNavProps::refreshOffsets()
{
    const auto& s = m_device->settings();
    const QString suffix = AppUnits::unitSuffix(kLengthKind);
    // The limit is 50 metres either way, expressed in the display unit. In feet the boxes run from
    // about -164 to 164.
    const double limit = AppUnits::toDisplay(kLengthKind, 50.0);
    const std::pair<const char*, float> lengths[] = {{"doubleSpinBox_XOffset", s.transducerXOffset},
                                                     {"doubleSpinBox_YOffset", s.transducerYOffset},
                                                     {"doubleSpinBox_ZOffset", s.transducerZOffset}};
    for (const auto& [name, metres] : lengths) {
        auto* box = ui<QDoubleSpinBox>(name);
        // Keeps the X, Y and Z slots from storing a value that has been rounded to the box's
        // decimals. The range is again set before the value, so that a converted offset is not
        // clamped to the limits of the previous unit.
        const QSignalBlocker block(box);
        box->setSuffix(suffix);
        box->setRange(-limit, limit);
        box->setValue(AppUnits::toDisplay(kLengthKind, metres));
    }
    // This offset is not a length: it is shown and stored as it is, and its slot does no unit
    // conversion either.
    app::setDoubleValueNoSignals(ui<QDoubleSpinBox>("doubleSpinBox_ROffset"), s.transducerROffset);
}

void DeviceZephalNavProps::on_doubleSpinBox_XOffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetX(static_cast<float>(AppUnits::fromDisplay(kLengthKind, value)));
}

void DeviceZephalNavProps::on_doubleSpinBox_YOffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetY(static_cast<float>(AppUnits::fromDisplay(kLengthKind, value)));
}

void DeviceZephalNavProps::on_doubleSpinBox_ZOffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetZ(static_cast<float>(AppUnits::fromDisplay(kLengthKind, value)));
}

void DeviceZephalNavProps::on_doubleSpinBox_ROffset_valueChanged(double value)
{
    m_device->onSetUsblTransducerOffsetR(static_cast<float>(value));
}

void DeviceZephalNavProps::on_checkBox_PPIAutoAdjustRange_toggled(bool checked)
{
    m_device->onSetAutoRange(checked);
    m_device->onUpdateGuiConfig();
}

void DeviceZephalNavProps::enableFixedControls(bool fixed)
{
    // The names must match the widgets' object names. A name that finds no widget is skipped
    // without notice.
    for (const char* name :
         {"label_FixedCoord", "label_Lat", "lineEdit_Lat", "comboBox_NS", "label_Lon", "lineEdit_Lon", "comboBox_EW",
          "label_FixedCoord_EN", "label_Easting", "doubleSpinBox_Easting", "label_Northing", "doubleSpinBox_Northing",
          "label_MGRSZone", "lineEdit_MGRSZone", "pushButton_SetFixedCoord"})
        if (auto* w = ui<QWidget>(name))
            w->setEnabled(fixed);
    auto* platform = ui<QGroupBox>("groupBox_PlatformOptions");
    platform->setEnabled(fixed);
    // The platform options disappear altogether for a platform that is not fixed, while the
    // coordinate fields above are only disabled.
    platform->setVisible(fixed);
}

void DeviceZephalNavProps::on_comboBox_PlatformType_currentIndexChanged(int index)
{
    // Index 1 means fixed, matching refreshSettings. Any other index, including -1, counts as not
    // fixed.
    m_device->onSetIsFixedPlatform(index == 1);
    enableFixedControls(index == 1);
}

void DeviceZephalNavProps::refreshLatLong()
{
    const app::CLatLong& p = m_device->settings().fixedPosition;
    const int form = latLongForm();
    QString lat, lon;
    // The text fields hold magnitudes and the combo boxes hold the sign. A latitude of -33.5 is
    // shown as the text for 33.5 with comboBox_NS at index 1, and zero takes index 0.
    app::formatAngle(lat, std::fabs(p.latitude()), form);
    app::formatAngle(lon, std::fabs(p.longitude()), form);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_Lat"), lat);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_Lon"), lon);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_NS"), p.latitude() < 0 ? 1 : 0);
    app::setCurrentIndexNoSignals(ui<QComboBox>("comboBox_EW"), p.longitude() < 0 ? 1 : 0);
}

// The argument is ignored because refreshLatLong gets the current form from latLongForm(). The
// stored position does not change.
void DeviceZephalNavProps::onLatLongDisplayChanged(int) { refreshLatLong(); }

void DeviceZephalNavProps::onCoordTypeChanged(int type)
{
    const char* latLong[] = {"label_FixedCoord", "label_Lat", "lineEdit_Lat", "comboBox_NS",
                             "label_Lon",        "lineEdit_Lon", "comboBox_EW"};
    const char* grid[] = {"label_FixedCoord_EN", "label_Easting", "doubleSpinBox_Easting", "label_Northing",
                          "doubleSpinBox_Northing", "label_MGRSZone", "lineEdit_MGRSZone"};
    // Type 1 shows the latitude and longitude fields and type 2 the grid fields. Any other value
    // leaves the visible set as it is, so the two sets are never both hidden from here.
    if (type != 1 && type != 2)
        return;
    for (const char* name : latLong)
        ui<QWidget>(name)->setVisible(type == 1);
    for (const char* name : grid)
        ui<QWidget>(name)->setVisible(type == 2);
}

bool DeviceZephalNavProps::leftAsShown(const QLineEdit* field, double stored) const
{
    // The field shows the stored angle rounded to the display form: a field
    // left as shown keeps the stored position and its hemisphere.
    QString shown;
    app::formatAngle(shown, std::fabs(stored), latLongForm());
    return field->text() == shown;
}

void DeviceZephalNavProps::on_lineEdit_Lat_editingFinished()
{
    double value = 0.0;
    const double current = m_device->settings().fixedPosition.latitude();
    // Has to come before parsing. The text is rounded, so parsing an untouched field could give a
    // slightly different angle, which would pass the comparison below and replace the more precise
    // stored one.
    if (leftAsShown(ui<QLineEdit>("lineEdit_Lat"), current))
        return;
    if (!parseLatLongString(value, ui<QLineEdit>("lineEdit_Lat")->text())) {
        // Text that cannot be parsed is replaced by the stored position, and the device is not
        // touched.
        refreshLatLong();
        return;
    }
    if (value != std::fabs(current)) {
        // The typed value is a magnitude, so the sign comes from the combo box: 33.5 with index 1
        // is stored as -33.5. The refreshes follow the store because both read the position back
        // from the device.
        m_device->onSetFixedLatitude(ui<QComboBox>("comboBox_NS")->currentIndex() == 1 ? -value : value);
        refreshGridPosition();
        refreshLatLong();
    }
}

void DeviceZephalNavProps::on_lineEdit_Lon_editingFinished()
{
    double value = 0.0;
    const double current = m_device->settings().fixedPosition.longitude();
    // Follows the same steps as the latitude field, with comboBox_EW supplying the sign.
    if (leftAsShown(ui<QLineEdit>("lineEdit_Lon"), current))
        return;
    if (!parseLatLongString(value, ui<QLineEdit>("lineEdit_Lon")->text())) {
        refreshLatLong();
        return;
    }
    if (value != std::fabs(current)) {
        m_device->onSetFixedLongitude(ui<QComboBox>("comboBox_EW")->currentIndex() == 1 ? -value : value);
        refreshGridPosition();
        refreshLatLong();
    }
}

void DeviceZephalNavProps::on_comboBox_NS_currentIndexChanged(int index)
{
    // Starts from the stored latitude, not the rounded text, so switching hemisphere loses no
    // precision. Taking the magnitude first makes the result depend on the index alone: -33.5
    // becomes 33.5 at index 0 and stays -33.5 at index 1. The text needs no refresh, as the
    // magnitude is the same.
    const double lat = std::fabs(m_device->settings().fixedPosition.latitude());
    m_device->onSetFixedLatitude(index == 1 ? -lat : lat);
    refreshGridPosition();
}

void DeviceZephalNavProps::on_comboBox_EW_currentIndexChanged(int index)
{
    // Works like the latitude case: only the sign changes, and only the grid fields need
    // recalculating.
    const double lon = std::fabs(m_device->settings().fixedPosition.longitude());
    m_device->onSetFixedLongitude(index == 1 ? -lon : lon);
    refreshGridPosition();
}

void DeviceZephalNavProps::refreshGridPosition()
{
    // The device keeps one fixed position, as latitude and longitude. The grid fields are derived
    // from it each time, with the zone chosen from the position and then used for the projection.
    const CLatLong p = positioning::toChartLatLong(m_device->settings().fixedPosition);
    const CUTMZone zone = getUTMZone(p, true);
    const CUTMEastingNorthing g = latLongToUTM(p, ellipsoid(), zone);
    app::setDoubleValueNoSignals(ui<QDoubleSpinBox>("doubleSpinBox_Easting"), g.easting);
    app::setDoubleValueNoSignals(ui<QDoubleSpinBox>("doubleSpinBox_Northing"), g.northing);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_MGRSZone"), QString::fromStdString(zone.toString()));
}

void DeviceZephalNavProps::gridPositionEntered()
{
    const CUTMZone zone(ui<QLineEdit>("lineEdit_MGRSZone")->text().toUpper().toStdString(), false);
    CUTMEastingNorthing grid;
    // If the easting, northing and zone are not accepted together, the stored position is kept and
    // the fields stay as typed.
    if (!grid.setEastingNorthingZone(ui<QDoubleSpinBox>("doubleSpinBox_Easting")->value(),
                                     ui<QDoubleSpinBox>("doubleSpinBox_Northing")->value(), zone))
        return;
    const CLatLong p = utmToLatLong(grid, ellipsoid());
    m_device->onSetFixedPosition(positioning::toAppLatLong(p));
    // Only the latitude and longitude are redrawn. The grid fields are the source of this change
    // and keep what the user entered.
    refreshLatLong();
}

void DeviceZephalNavProps::on_lineEdit_MGRSZone_editingFinished()
{
    // A valid zone is applied together with the current easting and northing. Otherwise only the
    // zone text is restored, calculated from the stored position.
    if (positioning::isValidZoneText(ui<QLineEdit>("lineEdit_MGRSZone")->text())) {
        gridPositionEntered();
        return;
    }
    const CUTMZone zone = getUTMZone(positioning::toChartLatLong(m_device->settings().fixedPosition), true);
    app::setTextNoSignals(ui<QLineEdit>("lineEdit_MGRSZone"), QString::fromStdString(zone.toString()));
}

} // namespace gui
