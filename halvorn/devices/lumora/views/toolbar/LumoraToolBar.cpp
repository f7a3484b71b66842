/*
 * Keeps one row of sonar controls in step with one or more sonar models, using numbered properties
 * that travel both ways. A user's choice updates the button and goes out through propertyChanged
 * to the models bound in addDevice; a model's change comes back through onPropertyChanged, which
 * picks a show method to redraw the control. The first device fills the toolbar with its state,
 * and later ones are given the toolbar's state instead, unless the toolbar is passive or minified.
 * Passive toolbars show labels in place of several of the buttons. refreshControls decides what is
 * visible from the features of the bound models and must run after a change to the devices or to
 * the passive state.
 */
#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "devices/lumora/views/toolbar/LumoraToolBarForm.h"
#include "devices/lumora/views/toolbar/ReadOnlySpingBox.h"

#include "application/cmdline/RunModes.h"
#include "application/shell/MainShell.h"
#include "application/widgets/NoSignals.h"
#include "application/widgets/ShowIfChanged.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "opengl/tools/DistanceMarkerTool.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace gui {

namespace {

// Property keys of the toolbar's protocol with the sonar models.
enum Key : int {
    // The numbers are shared with the models' onSetProperty and onGetProperty, so changing one
    // here alone would break the exchange without a compile error.
    KeyOnline = 1,
    // The value is 0 for off, 1 for on and 2 for automatic.
    KeyChirpMode = 11,
    KeyAutoChirpInUse = 12,
    KeyAcousticZoom = 13,
    KeyAperture = 16,
    KeyDiverTarget = 17,
    KeyGrid = 18,
    KeyLabels = 19,
    KeyMeasurementMode = 30,
    KeyMeasurementShape = 34,
    // The value is 0 for automatic, 1 for low, 2 for high and 3 for combined.
    KeyFrequencyMode = 46,
    KeyAutoFrequencyHigh = 47,
    KeyPipeDetection = 66,
    KeyPipeGraphicOn = 67,
    KeyViewDatabase = 70,
    KeyTargetTracking = 71,
    // Carries the distance marker tool as a shared pointer; the removing key below is sent with an
    // empty value.
    KeyAddRenderer = 78,
    KeyRemoveRenderer = 79,
    KeyImageFilter = 73,
    KeyBattery = 74,
    // The value is an index from 0 to 10 into the table in sectorAction.
    KeySectorPingMode = 75,
    KeyUntethered = 80,
    KeyBrightness = 81,
    KeyPower = 82,
    KeySectorOrderSwapped = 83,
    KeyFreezeAvailable = 90,
    KeyFrozen = 91,
    KeyTrencher = 92,
    KeyPassive = 101,
    // The value is 0 for wide and 1 for narrow.
    KeyVerticalBeam = 104,
    KeyCombinedSector = 105,
};

// For this device type the aperture is worked out from the frequency in use, see
// dualFrequencyAperture, instead of switching between 120 and 65.
constexpr int kCombinedSonarType = 65;
// Several devices of this type together still update the toolbar, where other groups are mostly
// ignored in onPropertyChanged.
constexpr int kGroupHeadType = 50;
// Qt's own upper limit for a widget's size; setting it as the maximum means no limit.
constexpr int kQWidgetMax = 16777215;

// The answer comes from a table looked up by device type, so it does not depend on the sonar being
// online.
bool supports(const DeviceBasePtr& device, ELumoraFeature feature)
{
    return lumoraModelSupports(std::uint32_t(device->deviceType()), feature);
}

} // namespace

// Builds the menus and hides the controls that depend on a device, as none is bound yet. addDevice
// later calls refreshControls, which shows what the bound models support.
LumoraToolBar::LumoraToolBar(QWidget* parent)
    : views::ViewWidget(parent), m_ui(std::make_unique<LumoraToolBarForm>()),
      m_distanceMarkerTool(QSharedPointer<DistanceMarkerTool>::create())
{
    m_ui->setupUi(this);
    LumoraToolBarForm& ui = *m_ui;
    ui.toolButton_ViewDB->hide();
    // showBatteryLevel picks from this list by position, from 0 for full to 3 for empty, so the
    // order must stay.
    m_batteryPixmaps = {QPixmap(QStringLiteral(":/icons/devices/lumora/battery_full.png")),
                        QPixmap(QStringLiteral(":/icons/devices/lumora/battery_two_thirds.png")),
                        QPixmap(QStringLiteral(":/icons/devices/lumora/battery_one_third.png")),
                        QPixmap(QStringLiteral(":/icons/devices/lumora/battery_empty.png"))};

    buildMenu(ui.toolButton_Chirp, {ui.actionChirpAuto, ui.actionChirpOn, ui.actionChirpOff});
    ui.toolButton_Chirp->hide();
    ui.spinButton_Brightness->hide();
    ui.label_Brightness->hide();
    // This group is kept in a member because pullStateFromDevice adds a combined entry to it when
    // the sonar supports one.
    buildMenu(ui.toolButton_Frequency, {ui.actionFrequencyAuto, ui.actionFrequencyHigh, ui.actionFrequencyLow},
              &m_frequencyGroup);
    ui.toolButton_Frequency->hide();
    ui.toolButton_Aperture->hide();
    buildMenu(ui.toolButton_Grid, {ui.actionGridOnLabelsOn, ui.actionGridOnLabelsOff, ui.actionGridOffLabelsOn,
                                   ui.actionGridOffLabelsOff});
    ui.toolButton_pipeDetection->hide();
    QMenu* sectors = buildMenu(
        nullptr, {ui.actionConsecutive_Ping_Three_Sectors, ui.actionConsecutive_Ping_Sectors_1_and_2,
                  ui.actionConsecutive_Ping_Sectors_1_and_3, ui.actionConsecutive_Ping_Sectors_2_and_3,
                  ui.actionPing_Sector_1, ui.actionPing_Sector_2, ui.actionPing_Sector_3,
                  ui.actionSimultaneous_Ping_Three_Sectors, ui.actionSimultaneous_Ping_Sectors_1_and_2,
                  ui.actionSimultaneous_Ping_Sectors_1_and_3, ui.actionSimultaneous_Ping_Sectors_2_and_3});
    ui.toolButton_Freeze->hide();
    ui.toolButton_ThreeSectorSelect->setMenu(sectors);
    ui.toolButton_ThreeSectorSelect->hide();
    buildMenu(ui.toolButton_VertBeamSelect, {ui.actionVertBeamWide, ui.actionVertBeamNarrow});
    ui.toolButton_VertBeamSelect->hide();
    buildMenu(ui.toolButton_measuringCtl,
              {ui.actionMeasurement, ui.actionMeasureLine, ui.actionMeasureArea, ui.actionMeasureEllipse});
    ui.toolButton_measuringCtl->hide();
    // The averaging entries exist for developers only; for others the button is hidden here and
    // gets no menu.
    if (app::getDeveloperMode())
        buildMenu(ui.toolButton_Averaging, {ui.actionSuperSampling_off, ui.actionSuperSampling_on,
                                            ui.actionSuperSampling_x2, ui.actionSuperSampling_x5});
    else
        ui.toolButton_Averaging->hide();
    buildMenu(ui.toolButton_DualDisplay, {ui.actionDualDisplayOn, ui.actionDualDisplayOff});

    if (app::getSurfaceMode()) {
        // The diver-target cursor also follows the pointer in and out of the window.
        if (app::MainShell* window = app::mainWindow())
            window->installEventFilter(this);
        ui.toolButton_measuringCtl->show();
        ui.spinButton_Brightness->show();
        ui.label_Brightness->show();
    }

    showBatteryLevel(100.0);
    // No device is bound yet, so this sets the icon and the frequency flag without sending an
    // aperture.
    showAutoFrequency(false);
    showAperture(120.0);
    followRecorder();
    connect(m_distanceMarkerTool.data(), &ToolBase::toolEnabled, this,
            &LumoraToolBar::on_SetDistanceMarkerToolEnabledState);
}

// Undoes what outlives the toolbar: the filter on the main window and the application-wide cursor.
// The override cursor is a stack in Qt, so it is popped only when this toolbar has pushed one.
LumoraToolBar::~LumoraToolBar()
{
    if (app::getSurfaceMode())
        if (app::MainShell* window = app::mainWindow())
            window->removeEventFilter(this);
    if (m_crossCursorSet)
        QApplication::restoreOverrideCursor();
}

// The menu and the group are children of the toolbar and are destroyed with it. Both `group` and
// `button` may be null; the sector menu is made without a button and attached by the caller.
QMenu* LumoraToolBar::buildMenu(QToolButton* button, const QList<QAction*>& actions, QActionGroup** group)
{
    auto* menu = new QMenu(this);
    auto* exclusive = new QActionGroup(this);
    exclusive->setExclusive(true);
    for (QAction* action : actions) {
        exclusive->addAction(action);
        menu->addAction(action);
    }
    if (group)
        *group = exclusive;
    if (button)
        button->setMenu(menu);
    return menu;
}

// A null device is refused here, so addDevice may be called with one.
bool LumoraToolBar::acceptsDevice(const views::ViewDevicePtr& device)
{
    return device && isLumoraType(device->deviceType());
}

// Devices whose model is missing are left out, so the result can be shorter than m_devices.
QList<DeviceBasePtr> LumoraToolBar::boundModels() const
{
    QList<DeviceBasePtr> models;
    for (const views::ViewDevicePtr& device : m_devices)
        if (DeviceBasePtr model = modelOf(device))
            models.append(model);
    return models;
}

// Asks the listed devices and not their models, so a device without a model still counts.
bool LumoraToolBar::anyBoundOfType(int type) const
{
    for (const views::ViewDevicePtr& device : m_devices)
        if (device && device->deviceType() == type)
            return true;
    return false;
}

// Connects first and exchanges state afterwards, so properties sent while the state is read
// already reach the new model. Calling it again for a bound device makes no second connection, but
// the state is exchanged again.
void LumoraToolBar::addDevice(const views::ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    DeviceBasePtr model = modelOf(device);
    if (!model)
        return;
    // The grid lists a device in the base before it binds it here.
    const bool listed = m_devices.contains(device);
    if (!listed)
        m_devices.append(device);
    // Being in m_devices does not show that a device is connected, since the base may have listed
    // it already. m_bound records the models whose one-time setup is done.
    if (!m_bound.contains(model.get())) {
        m_bound.append(model.get());
        if (auto* sonar = dynamic_cast<DeviceLumora*>(model.get())) {
            sonar->setDistanceMarkerTool(m_distanceMarkerTool);
            connect(sonar, &DeviceLumora::syncDistanceMarker, this, &LumoraToolBar::onSyncDistanceMarker,
                    Qt::UniqueConnection);
            // The second half of a relay: a marker change from one sonar goes through the
            // toolbar's signal to the bound sonars, so they share one marker.
            connect(this, &LumoraToolBar::syncDistanceMarker, sonar, &DeviceLumora::onSyncDistanceMarker,
                    Qt::UniqueConnection);
        }
        // Busy, transmit and power states are followed for a first device only. These connections
        // are not marked unique, so the m_bound test above is what keeps them from doubling.
        if (m_devices.size() == 1) {
            connect(&model->getStatus(), &DeviceStatus::busyChanged, this, &LumoraToolBar::onBusyChanged);
            connect(&model->getStatus(), &DeviceStatus::transmitChanged, this, &LumoraToolBar::onSetTransmitting);
            if (auto* sonar = dynamic_cast<DeviceLumora*>(model.get())) {
                connect(sonar, &DeviceLumora::setSonarPower, this, &LumoraToolBar::onSetSonarPower);
                app::setCheckedNoSignals(m_ui->toolButton_Power, sonar->sonarPower());
                // Developers start from an unchecked button until they choose an entry.
                if (!app::getDeveloperMode())
                    app::setCheckedNoSignals(m_ui->toolButton_Averaging, sonar->superSamplingEnabled());
            }
        } else {
            m_ui->toolButton_PowerCycle->hide();
            m_ui->toolButton_Power->hide();
            // With more than one head the toolbar's button states win, so the sonars are told how
            // the freeze and trencher buttons stand now.
            for (const std::shared_ptr<DeviceLumora>& sonar : boundSonars()) {
                sonar->onSyncFreezeButtonVisibleState(m_ui->toolButton_Freeze->isVisible());
                if (sonar->supportsFeature(TrencherMode))
                    sonar->onSyncTrencherModeState(m_ui->toolButton_Trencher->isChecked());
            }
        }
    }
    connect(model.get(), &DeviceBase::propertyChanged, this, &LumoraToolBar::onPropertyChanged, Qt::UniqueConnection);
    connect(this, &views::ViewWidget::propertyChanged, model.get(), &DeviceBase::onSetProperty, Qt::UniqueConnection);
    auto* sonar = dynamic_cast<DeviceLumora*>(model.get());
    if (sonar)
        connect(sonar, &DeviceLumora::dualDisplayUpdated, this, &LumoraToolBar::onDualDisplayUpdated,
                Qt::UniqueConnection);
    if (sonar && m_devices.size() == 1)
        onSetDualDisplay(sonar->dualDisplay());
    // One model that cannot be controlled makes the whole toolbar passive, and adding a
    // controllable one later does not undo it. Only a KeyPassive change sets it back.
    if (!model->canControl())
        m_passive = true;
    // The first device is the source of the toolbar's state. A later one is brought into line with
    // the toolbar, but a passive toolbar must not command it and a minified one does not.
    if (m_devices.size() == 1)
        pullStateFromDevice(model);
    else if (!m_passive && !app::isMinifiedMode())
        pushStateToDevice(model);
    refreshControls();
}

// Takes back the connections of addDevice. A device whose model is already gone skips that part
// but is still taken off the list.
void LumoraToolBar::removeDevice(const views::ViewDevicePtr& device)
{
    if (DeviceBasePtr model = modelOf(device)) {
        disconnect(model.get(), &DeviceBase::propertyChanged, this, &LumoraToolBar::onPropertyChanged);
        disconnect(this, &views::ViewWidget::propertyChanged, model.get(), &DeviceBase::onSetProperty);
        disconnect(&model->getStatus(), nullptr, this, nullptr);
        if (auto* sonar = dynamic_cast<DeviceLumora*>(model.get())) {
            disconnect(sonar, &DeviceLumora::setSonarPower, this, &LumoraToolBar::onSetSonarPower);
            disconnect(sonar, &DeviceLumora::syncDistanceMarker, this, &LumoraToolBar::onSyncDistanceMarker);
            disconnect(this, &LumoraToolBar::syncDistanceMarker, sonar, &DeviceLumora::onSyncDistanceMarker);
            disconnect(sonar, &DeviceLumora::dualDisplayUpdated, this, &LumoraToolBar::onDualDisplayUpdated);
        }
        // Without this, adding the same model again would skip its one-time setup.
        m_bound.removeAll(model.get());
    }
    if (m_devices.count(device) == 1)
        m_devices.removeOne(device);
    // A toolbar without devices removes itself. The deletion waits for the event loop, so code
    // still running in this object can finish first.
    if (m_devices.isEmpty())
        deleteLater();
    else
        refreshControls();
}

// If the marker tool was enabled earlier, its renderer is announced again here, so a newly
// connected controller learns of it.
void LumoraToolBar::onConnectedToController()
{
    if (m_distanceMarkerTool->isToolEnabled())
        emit propertyChanged(KeyAddRenderer, QVariant::fromValue(m_distanceMarkerTool));
}

void LumoraToolBar::on_SetDistanceMarkerToolEnabledState(bool enabled)
{
    if (enabled)
        emit propertyChanged(KeyAddRenderer, QVariant::fromValue(m_distanceMarkerTool));
    else
        emit propertyChanged(KeyRemoveRenderer, QVariant());
}

// Passes one sonar's marker on to those connected to the toolbar's signal. The sender is among
// them and gets its own change back.
void LumoraToolBar::onSyncDistanceMarker(bool enabled, devset::DistanceMarkerSettings settings)
{
    emit syncDistanceMarker(enabled, settings);
}

void LumoraToolBar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", "lumora_toolbar");
    saveDevices(node);
    node.put("target_tracking_enabled", m_targetTrackingEnabled);
}

// A node without the entry leaves the tracking flag as it was.
void LumoraToolBar::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
    if (const auto enabled = node.get_optional<bool>("target_tracking_enabled"))
        m_targetTrackingEnabled = *enabled;
}

// Recomputes visibility from scratch, then fits the toolbar to what is left. A feature is offered
// when at least one model supports it, except the dual display, which needs all of them.
void LumoraToolBar::refreshControls()
{
    LumoraToolBarForm& ui = *m_ui;
    const QList<DeviceBasePtr> models = boundModels();
    bool anyChirp = false, anyFrequency = false, anyZoom = false, anySectors = false, anyTrencher = false;
    // Starting from the developer mode and narrowing with each model means the button shows only
    // for developers whose bound models all support it.
    bool dualDisplay = app::getDeveloperMode();
    for (const DeviceBasePtr& model : models) {
        anyChirp |= supports(model, Chirp);
        anyFrequency |= supports(model, FrequencySelect);
        anyZoom |= supports(model, AcousticZoom);
        anySectors |= supports(model, ThreeSectorPing);
        anyTrencher |= supports(model, TrencherMode);
        dualDisplay &= supports(model, DualFrequencyDisplay);
    }
    ui.toolButton_targetTracking->hide();
    ui.toolButton_targetTracking->setChecked(false);
    ui.toolButton_Power->hide();
    ui.toolButton_PowerCycle->hide();
    // A minified toolbar drops chirp, zoom and the image filter, while the ordinary one drops the
    // target, record, log and settings buttons in the other branch.
    if (app::isMinifiedMode()) {
        anyChirp = false;
        anyZoom = false;
        ui.toolButton_targetTracking->hide();
        ui.toolButton_imageFilter->hide();
        if (app::getDiverMode() || app::getUntetheredMode()) {
            ui.toolButton_Grid->hide();
            ui.toolButton_DiverTarget->hide();
            ui.toolButton_OpenLogFiles->hide();
            ui.toolButton_Settings->hide();
            // The record button remains in untethered mode and is hidden in diver mode alone.
            ui.toolButton_Record->setVisible(app::getUntetheredMode());
        }
        if (m_passive) {
            ui.toolButton_DiverTarget->hide();
            ui.toolButton_OpenLogFiles->hide();
        }
    } else {
        ui.toolButton_DiverTarget->hide();
        ui.toolButton_Record->hide();
        ui.toolButton_OpenLogFiles->hide();
        ui.toolButton_Settings->hide();
    }
    ui.label_Battery->hide();
    // Each pair below offers one feature in two forms: a button when the toolbar may command the
    // sonar, a label when it may only show the state.
    const bool active = !m_passive;
    ui.toolButton_Online->setVisible(active);
    ui.toolButton_Chirp->setVisible(active && anyChirp);
    ui.label_Chirp->setVisible(m_passive && anyChirp);
    ui.toolButton_Frequency->setVisible(active && anyFrequency);
    ui.label_Frequency->setVisible(m_passive && anyFrequency);
    // The aperture button gives way as soon as one bound model has the three-sector choice, even
    // if another has none.
    ui.toolButton_Aperture->setVisible(active && anyFrequency && !anySectors);
    ui.label_Aperture->setVisible(m_passive && anyFrequency && !anySectors);
    ui.toolButton_AcousticZoom->setVisible(active && anyZoom);
    ui.label_AcousticZoom->setVisible(m_passive && anyZoom);
    ui.toolButton_ThreeSectorSelect->setVisible(active && anySectors);
    ui.toolButton_DualDisplay->setVisible(dualDisplay);
    ui.toolButton_Trencher->setVisible(active && anyTrencher);

    // The size was fixed by the previous call, so the limits are lifted before adjustSize can grow
    // or shrink the toolbar. The result is then fixed again and reported through sizeChanged.
    setFixedSize(kQWidgetMax, kQWidgetMax);
    setMinimumSize(0, 0);
    setMaximumSize(kQWidgetMax, kQWidgetMax);
    adjustSize();
    setFixedSize(size());
    emit sizeChanged(size());
}

// Reads the device's properties one by one and shows them. A property that comes back invalid
// leaves its control as it is.
void LumoraToolBar::pullStateFromDevice(const DeviceBasePtr& device)
{
    LumoraToolBarForm& ui = *m_ui;
    const auto get = [&device](int key) { return device->onGetProperty(key); };
    if (const QVariant v = get(KeyOnline); v.isValid())
        app::setCheckedNoSignals(ui.toolButton_Online, v.toBool());
    if (!app::isMinifiedMode())
        if (const QVariant v = get(KeyImageFilter); v.isValid())
            app::setCheckedNoSignals(ui.toolButton_imageFilter, v.toBool());
    // Grid and labels share one menu entry, so they are shown only when both are known.
    const QVariant grid = get(KeyGrid), labels = get(KeyLabels);
    if (grid.isValid() && labels.isValid())
        showGridLabels(grid.toBool(), labels.toBool());
    if (supports(device, Chirp))
        if (const QVariant v = get(KeyChirpMode); v.isValid())
            showChirpMode(v.toInt());
    if (supports(device, FrequencySelect)) {
        if (const QVariant v = get(KeyFrequencyMode); v.isValid()) {
            showFrequencyMode(v.toInt());
            // Must come before the aperture is read: for the combined type it may send a new
            // aperture to the device, and the value the device then reports is the one shown last.
            applyFrequencyAperture(v.toInt());
        }
        if (const QVariant v = get(KeyAperture); v.isValid())
            showAperture(v.toDouble());
    }
    if (supports(device, AcousticZoom))
        if (const QVariant v = get(KeyAcousticZoom); v.isValid())
            showAcousticZoom(v.toBool());
    if (supports(device, ThreeSectorPing)) {
        if (const QVariant v = get(KeySectorPingMode); v.isValid())
            showSectorPingMode(v.toInt());
        if (const QVariant v = get(KeySectorOrderSwapped); v.isValid())
            showSectorOrder(v.toBool());
    }
    // The combined entry goes into the group and the menu only once, even when the state is pulled
    // again.
    if (supports(device, CombinedFrequency) && !m_frequencyGroup->actions().contains(ui.actionFrequencyCombined)) {
        m_frequencyGroup->addAction(ui.actionFrequencyCombined);
        ui.toolButton_Frequency->menu()->addAction(ui.actionFrequencyCombined);
    }
    if (supports(device, VerticalBeamSelect))
        if (const QVariant v = get(KeyVerticalBeam); v.isValid())
            showVerticalBeam(v.toInt());
    if (const QVariant v = get(KeyPipeDetection); v.isValid())
        ui.toolButton_pipeDetection->setVisible(v.toBool());
    if (const QVariant v = get(KeyPipeGraphicOn); v.isValid())
        ui.toolButton_pipeDetection->setChecked(v.toBool());
    if (const QVariant v = get(KeyFreezeAvailable); v.isValid())
        ui.toolButton_Freeze->setVisible(v.toBool());
    if (const QVariant v = get(KeyFrozen); v.isValid())
        app::setCheckedNoSignals(ui.toolButton_Freeze, v.toBool());
    if (const QVariant v = get(KeyTrencher); v.isValid())
        app::setCheckedNoSignals(ui.toolButton_Trencher, v.toBool());
}

// Calls the one device directly instead of emitting propertyChanged, which would send the state to
// the other bound models as well.
void LumoraToolBar::pushStateToDevice(const DeviceBasePtr& device)
{
    LumoraToolBarForm& ui = *m_ui;
    device->onSetProperty(KeyOnline, ui.toolButton_Online->isChecked());
    if (!app::isMinifiedMode())
        device->onSetProperty(KeyImageFilter, ui.toolButton_imageFilter->isChecked());
    device->onSetProperty(KeyGrid, gridShown());
    device->onSetProperty(KeyLabels, labelsShown());
    if (supports(device, Chirp)) {
        // With neither on nor off checked, the mode is 2, automatic.
        const int mode = ui.actionChirpOn->isChecked() ? 1 : ui.actionChirpOff->isChecked() ? 0 : 2;
        device->onSetProperty(KeyChirpMode, mode);
    }
    if (supports(device, FrequencySelect)) {
        // With none of the three entries checked, the mode is 0, automatic.
        const int mode = ui.actionFrequencyHigh->isChecked()       ? 2
                         : ui.actionFrequencyLow->isChecked()      ? 1
                         : ui.actionFrequencyCombined->isChecked() ? 3
                                                                   : 0;
        device->onSetProperty(KeyFrequencyMode, mode);
    }
    if (supports(device, AcousticZoom))
        device->onSetProperty(KeyAcousticZoom, ui.toolButton_AcousticZoom->isChecked());
    device->onSetProperty(KeyFrozen, ui.toolButton_Freeze->isChecked());
}

// Shows a model's change. It must not simply send the value back, so the toggle buttons with a
// sending handler are mostly set without signals.
void LumoraToolBar::onPropertyChanged(int key, QVariant value)
{
    LumoraToolBarForm& ui = *m_ui;
    // With several devices one button cannot show differing states, so changes are dropped unless
    // each device is of the group head type. Freeze and trencher pass because they are kept alike
    // across heads, and a passive toolbar lets everything through.
    if (!m_passive && m_devices.size() != 1 && key != KeyFreezeAvailable && key != KeyTrencher) {
        if (m_devices.isEmpty())
            return;
        for (const views::ViewDevicePtr& device : m_devices)
            if (!device || device->deviceType() != kGroupHeadType)
                return;
    }
    // An invalid value would convert to false or 0 and look like a real report, so the cases that
    // test this leave their control alone.
    const bool valid = value.isValid();
    switch (key) {
    case KeyChirpMode:
        if (valid)
            showChirpMode(value.toInt());
        break;
    case KeyAutoChirpInUse:
        if (valid) {
            // In automatic mode the button shows whether chirp is in use right now; the checked
            // menu entry is not changed.
            const QAction* state = value.toBool() ? ui.actionChirpAutoStateOn : ui.actionChirpAutoStateOff;
            ui.toolButton_Chirp->setIcon(state->icon());
            ui.toolButton_Chirp->setToolTip(state->toolTip());
        }
        break;
    case KeyAcousticZoom:
        if (valid)
            showAcousticZoom(value.toBool());
        break;
    case KeyAperture:
        if (valid)
            showAperture(value.toDouble());
        break;
    case KeyGrid:
        // Only one half of the pair arrives, so the other half is taken from the entry checked
        // now.
        if (valid)
            showGridLabels(value.toBool(), labelsShown());
        break;
    case KeyLabels:
        if (valid)
            showGridLabels(gridShown(), value.toBool());
        break;
    case KeyFrequencyMode:
        if (valid) {
            showFrequencyMode(value.toInt());
            // Choosing the aperture may send KeyAperture to the sonar, which a passive toolbar
            // does not do here.
            if (!m_passive)
                applyFrequencyAperture(value.toInt());
        }
        break;
    case KeyAutoFrequencyHigh:
        if (valid)
            showAutoFrequency(value.toBool());
        break;
    case KeyPipeDetection:
        if (valid) {
            ui.toolButton_pipeDetection->setVisible(value.toBool());
            // The toolbar has a fixed size, so showing or hiding a button needs a new fit.
            refreshControls();
        }
        break;
    case KeyPipeGraphicOn:
        if (valid)
            ui.toolButton_pipeDetection->setChecked(value.toBool());
        break;
    case KeyViewDatabase:
        if (valid)
            ui.toolButton_ViewDB->setChecked(value.toBool());
        break;
    case KeyTargetTracking:
        if (valid)
            ui.toolButton_targetTracking->setChecked(value.toBool());
        break;
    case KeyBattery:
        if (valid)
            showBatteryLevel(value.toDouble());
        break;
    case KeyUntethered:
        refreshControls();
        break;
    case KeyBrightness:
        ui.spinButton_Brightness->setValue(value.toInt());
        break;
    case KeyPower:
        ui.toolButton_Power->setChecked(value.toBool());
        break;
    case KeySectorOrderSwapped:
        if (valid)
            showSectorOrder(value.toBool());
        break;
    case KeyFreezeAvailable:
        if (valid) {
            if (!value.toBool()) {
                // When freezing is no longer offered, a frozen picture could not be released by
                // the user. The button is reset without signals and the release is sent
                // explicitly, so it goes out even if the button was already up.
                app::setCheckedNoSignals(ui.toolButton_Freeze, false);
                emit propertyChanged(KeyFrozen, false);
            }
            ui.toolButton_Freeze->setVisible(value.toBool());
            refreshControls();
            // Every head this toolbar serves shows the one button as it is now.
            for (const std::shared_ptr<DeviceLumora>& sonar : boundSonars())
                sonar->onSyncFreezeButtonVisibleState(value.toBool());
        }
        break;
    case KeyTrencher:
        if (valid) {
            app::setCheckedNoSignals(ui.toolButton_Trencher, value.toBool());
            refreshControls();
            // One head's change is passed on to the sonars that have the mode; a single device
            // already knows its own state.
            if (m_devices.size() >= 2)
                for (const std::shared_ptr<DeviceLumora>& sonar : boundSonars())
                    if (sonar->supportsFeature(TrencherMode))
                        sonar->onSyncTrencherModeState(value.toBool());
        }
        break;
    case KeyPassive:
        if (valid) {
            m_passive = value.toBool();
            refreshControls();
        }
        break;
    case KeyCombinedSector:
        // Matters only for the combined type at high frequency: sector 0 shows 80 degrees, sectors
        // 1 to 3 show 40, and other numbers change nothing. The value is only shown, not sent.
        if (m_highFrequencyInUse && anyBoundOfType(kCombinedSonarType)) {
            const int sector = value.toInt();
            if (sector == 0)
                showAperture(80.0);
            else if (sector >= 1 && sector <= 3)
                showAperture(40.0);
        }
        break;
    default:
        break;
    }
}

// The sonar reports its own transmit state, so the button follows without signals; otherwise its
// handler would send KeyOnline back.
void LumoraToolBar::onSetTransmitting(bool online)
{
    if (m_ui->toolButton_Online->isChecked() != online)
        app::setCheckedNoSignals(m_ui->toolButton_Online, online);
}

void LumoraToolBar::onBusyChanged(bool busy)
{
    QToolButton* cycle = m_ui->toolButton_PowerCycle;
    // These attributes tell whether the button itself was hidden on purpose. isVisible() would
    // also be false while only a parent is not shown yet.
    if (cycle->testAttribute(Qt::WA_WState_Hidden) && cycle->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    cycle->setEnabled(!busy);
    // The button stays pressed during the power cycle and pops up again once the sonar is no
    // longer busy.
    if (!busy)
        app::setCheckedNoSignals(cycle, false);
}

// --- controls ---

void LumoraToolBar::on_toolButton_Online_toggled(bool checked) { emit propertyChanged(KeyOnline, checked); }
void LumoraToolBar::on_toolButton_AcousticZoom_toggled(bool checked) { emit propertyChanged(KeyAcousticZoom, checked); }

// The control is updated before the property is sent, so a model that answers at once finds the
// toolbar already in the new state.
void LumoraToolBar::on_actionChirpOn_triggered() { showChirpMode(1); emit propertyChanged(KeyChirpMode, 1); }
void LumoraToolBar::on_actionChirpOff_triggered() { showChirpMode(0); emit propertyChanged(KeyChirpMode, 0); }
void LumoraToolBar::on_actionChirpAuto_triggered() { showChirpMode(2); emit propertyChanged(KeyChirpMode, 2); }

void LumoraToolBar::on_actionFrequencyAuto_triggered() { showFrequencyMode(0); emit propertyChanged(KeyFrequencyMode, 0); }
void LumoraToolBar::on_actionFrequencyLow_triggered() { showFrequencyMode(1); emit propertyChanged(KeyFrequencyMode, 1); }
void LumoraToolBar::on_actionFrequencyHigh_triggered() { showFrequencyMode(2); emit propertyChanged(KeyFrequencyMode, 2); }
void LumoraToolBar::on_actionFrequencyCombined_triggered()
{
    showFrequencyMode(3);
    emit propertyChanged(KeyFrequencyMode, 3);
}

// The entry must be checked before the two properties go out. If a model answers KeyGrid at once,
// onPropertyChanged reads the labels half from the checked entry and would otherwise take the old
// one.
void LumoraToolBar::chooseGrid(bool grid, bool labels)
{
    QAction* action = gridAction(grid, labels);
    m_ui->toolButton_Grid->setIcon(action->icon());
    if (!action->isChecked())
        action->setChecked(true);
    emit propertyChanged(KeyGrid, grid);
    emit propertyChanged(KeyLabels, labels);
}

void LumoraToolBar::on_actionGridOnLabelsOn_triggered() { chooseGrid(true, true); }
void LumoraToolBar::on_actionGridOnLabelsOff_triggered() { chooseGrid(true, false); }
void LumoraToolBar::on_actionGridOffLabelsOn_triggered() { chooseGrid(false, true); }
void LumoraToolBar::on_actionGridOffLabelsOff_triggered() { chooseGrid(false, false); }

void LumoraToolBar::on_toolButton_Aperture_clicked(bool)
{
    // At 120 degrees or more the next value is 65, and from anything lower it is 120. The combined
    // type replaces this with its own choice.
    double next = m_shownAperture >= 120.0 ? 65.0 : 120.0;
    if (anyBoundOfType(kCombinedSonarType))
        next = dualFrequencyAperture();
    emit propertyChanged(KeyAperture, next);
    showAperture(next);
}

void LumoraToolBar::on_toolButton_pipeDetection_clicked(bool checked)
{
    emit propertyChanged(KeyPipeDetection, checked);
    // Pipe detection and measuring are not used together, so switching it on ends measuring with
    // mode 0.
    if (checked)
        emit propertyChanged(KeyMeasurementMode, 0);
}

void LumoraToolBar::on_toolButton_ViewDB_clicked(bool checked) { emit propertyChanged(KeyViewDatabase, checked); }

void LumoraToolBar::on_toolButton_targetTracking_toggled(bool checked)
{
    emit propertyChanged(KeyTargetTracking, checked);
    m_targetTrackingEnabled = checked;
}

void LumoraToolBar::on_toolButton_imageFilter_toggled(bool checked) { emit propertyChanged(KeyImageFilter, checked); }

void LumoraToolBar::on_toolButton_DiverTarget_toggled(bool checked)
{
    // The diver target and measuring exclude each other. Checking the entry in code emits toggled
    // but not triggered, so selectMeasurementTool does not run and switch the target off again.
    if (checked) {
        emit propertyChanged(KeyMeasurementMode, 0);
        m_ui->actionMeasurement->setChecked(true);
        m_ui->toolButton_measuringCtl->setIcon(m_ui->actionMeasurement->icon());
    }
    emit propertyChanged(KeyDiverTarget, checked);
}

// The mode must be from 0 to 10, because the action is used without a null test; the handlers
// below pass constants in that range.
void LumoraToolBar::chooseSectorMode(int mode)
{
    m_sectorPingMode = mode;
    QAction* action = sectorAction(mode);
    m_ui->toolButton_ThreeSectorSelect->setIcon(action->icon());
    if (!action->isChecked())
        action->setChecked(true);
    emit propertyChanged(KeySectorPingMode, mode);
}

// The numbers in these handlers must match the order of the table in sectorAction: 0 to 3
// consecutive, 4 to 6 single sector, 7 to 10 simultaneous.
void LumoraToolBar::on_actionConsecutive_Ping_Three_Sectors_triggered() { chooseSectorMode(0); }
void LumoraToolBar::on_actionConsecutive_Ping_Sectors_1_and_2_triggered() { chooseSectorMode(1); }
void LumoraToolBar::on_actionConsecutive_Ping_Sectors_1_and_3_triggered() { chooseSectorMode(2); }
void LumoraToolBar::on_actionConsecutive_Ping_Sectors_2_and_3_triggered() { chooseSectorMode(3); }
void LumoraToolBar::on_actionPing_Sector_1_triggered() { chooseSectorMode(4); }
void LumoraToolBar::on_actionPing_Sector_2_triggered() { chooseSectorMode(5); }
void LumoraToolBar::on_actionPing_Sector_3_triggered() { chooseSectorMode(6); }
void LumoraToolBar::on_actionSimultaneous_Ping_Three_Sectors_triggered() { chooseSectorMode(7); }
void LumoraToolBar::on_actionSimultaneous_Ping_Sectors_1_and_2_triggered() { chooseSectorMode(8); }
void LumoraToolBar::on_actionSimultaneous_Ping_Sectors_1_and_3_triggered() { chooseSectorMode(9); }
void LumoraToolBar::on_actionSimultaneous_Ping_Sectors_2_and_3_triggered() { chooseSectorMode(10); }

// The arguments are mode and shape. Mode 0 ends measuring, and mode 2 measures a line with shape
// 0, an area with 2 or an ellipse with 3.
void LumoraToolBar::on_actionMeasurement_triggered() { selectMeasurementTool(0, 0); }
void LumoraToolBar::on_actionMeasureLine_triggered() { selectMeasurementTool(2, 0); }
void LumoraToolBar::on_actionMeasureArea_triggered() { selectMeasurementTool(2, 2); }
void LumoraToolBar::on_actionMeasureEllipse_triggered() { selectMeasurementTool(2, 3); }

void LumoraToolBar::on_toolButton_Freeze_toggled(bool checked) { emit propertyChanged(KeyFrozen, checked); }

// Here anything but 0 counts as narrow, while showVerticalBeam ignores values other than 0 and 1.
void LumoraToolBar::chooseVerticalBeam(int beam)
{
    m_verticalBeam = beam;
    QAction* action = beam == 0 ? m_ui->actionVertBeamWide : m_ui->actionVertBeamNarrow;
    m_ui->toolButton_VertBeamSelect->setIcon(action->icon());
    if (!action->isChecked())
        action->setChecked(true);
    emit propertyChanged(KeyVerticalBeam, m_verticalBeam);
}

void LumoraToolBar::on_actionVertBeamWide_triggered() { chooseVerticalBeam(0); }
void LumoraToolBar::on_actionVertBeamNarrow_triggered() { chooseVerticalBeam(1); }
void LumoraToolBar::on_toolButton_Trencher_toggled(bool checked) { emit propertyChanged(KeyTrencher, checked); }

// --- display operations ---

void LumoraToolBar::setLabelPicture(QLabel* label, const QAction* action)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    // A new picture takes the size of the one it replaces, so the label does not change size. The
    // first picture has none to follow and uses the label's maximum size.
    const QSize size = shown.isNull() ? label->maximumSize() : shown.size();
    label->setPixmap(action->icon().pixmap(size, QIcon::Normal, QIcon::Off));
    label->setToolTip(action->toolTip());
}

void LumoraToolBar::showChirpMode(int mode)
{
    QAction* action = mode == 1 ? m_ui->actionChirpOn : mode == 2 ? m_ui->actionChirpAuto : m_ui->actionChirpOff;
    m_ui->toolButton_Chirp->setIcon(action->icon());
    m_ui->toolButton_Chirp->setToolTip(action->toolTip());
    setLabelPicture(m_ui->label_Chirp, action);
    // The signals stay on so that the exclusive group unchecks the other entries. Only toggled is
    // emitted, not triggered, so the handlers that send the mode do not run.
    if (!action->isChecked())
        action->setChecked(true);
}

void LumoraToolBar::showFrequencyMode(int mode)
{
    // The position in the table is the mode number, so the order must match the values of
    // KeyFrequencyMode. The range test below keeps other numbers from reading past the table.
    QAction* const actions[] = {m_ui->actionFrequencyAuto, m_ui->actionFrequencyLow, m_ui->actionFrequencyHigh,
                                m_ui->actionFrequencyCombined};
    if (mode < 0 || mode > 3)
        return;
    QAction* chosen = actions[mode];
    for (QAction* other : actions) {
        if (other == chosen)
            continue;
        // The group learns of a checked entry through its signals. As these are blocked here, the
        // other entries are unchecked by hand, or pushStateToDevice could read two modes at once.
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
    m_ui->toolButton_Frequency->setIcon(chosen->icon());
    m_ui->toolButton_Frequency->setToolTip(chosen->toolTip());
    setLabelPicture(m_ui->label_Frequency, chosen);
    if (!chosen->isChecked()) {
        const QSignalBlocker block(chosen);
        chosen->setChecked(true);
    }
}

void LumoraToolBar::applyDualFrequencyApertureToType65()
{
    if (!anyBoundOfType(kCombinedSonarType))
        return;
    // Worked out once before sending: the choice depends on the aperture shown, which an answering
    // KeyAperture could change in between.
    const double aperture = dualFrequencyAperture();
    emit propertyChanged(KeyAperture, aperture);
    showAperture(aperture);
}

// Shows which frequency the automatic mode is using and remembers it, because the aperture of the
// combined type depends on it.
void LumoraToolBar::showAutoFrequency(bool high)
{
    m_highFrequencyInUse = high;
    const QAction* state = high ? m_ui->actionFrequencyAutoHigh : m_ui->actionFrequencyAutoLow;
    m_ui->toolButton_Frequency->setIcon(state->icon());
    m_ui->toolButton_Frequency->setToolTip(state->toolTip());
    setLabelPicture(m_ui->label_Frequency, state);
    applyDualFrequencyApertureToType65();
}

void LumoraToolBar::applyFrequencyAperture(int mode)
{
    // Low and high settle the frequency in use. Automatic and combined keep the last known one
    // until showAutoFrequency reports another.
    if (mode == 1)
        m_highFrequencyInUse = false;
    else if (mode == 2)
        m_highFrequencyInUse = true;
    applyDualFrequencyApertureToType65();
}

// At low frequency the answer is 90 whatever is shown. At high frequency it alternates: from 90 or
// 40 it gives 80, and from 80 or 120 it gives 40.
double LumoraToolBar::dualFrequencyAperture() const
{
    if (!m_highFrequencyInUse)
        return 90.0;
    return (m_shownAperture == 90.0 || m_shownAperture < 80.0) ? 80.0 : 40.0;
}

QString LumoraToolBar::apertureText(double degrees)
{
    // Rounds to the nearest even degree, so 119 becomes 2 * floor(60.0) = 120 and 80 stays 80. The
    // value 65 is kept apart because the rounding would turn it into 66.
    const double shown = degrees == 65.0 ? 65.0 : 2.0 * std::floor(degrees / 2.0 + 0.5);
    return QString::number(shown, 'f', 0) + QChar(0x00B0);
}

void LumoraToolBar::showAperture(double degrees)
{
    // Drawing the text is skipped when the value is already shown, which also makes a repeated
    // report from a model cheap.
    if (degrees == m_shownAperture)
        return;
    m_shownAperture = degrees;
    // The number is drawn by a label that never appears on screen: it is sized to its text,
    // grabbed as a picture and used for both the button and the passive label.
    QLabel text(apertureText(degrees));
    text.setStyleSheet(QStringLiteral("QLabel{background:transparent; color: #7abe68}"));
    QFont font = text.font();
    font.setPointSize(font.pointSize() + 20);
    font.setWeight(75);
    text.setFont(font);
    text.setAttribute(Qt::WA_TranslucentBackground);
    text.adjustSize();
    const QPixmap picture = text.grab();
    m_ui->toolButton_Aperture->setIcon(QIcon(picture));
    m_ui->label_Aperture->setPixmap(picture);
}

void LumoraToolBar::showAcousticZoom(bool on)
{
    app::setCheckedNoSignals(m_ui->toolButton_AcousticZoom, on);
    setLabelPicture(m_ui->label_AcousticZoom, on ? m_ui->actionZoomOn : m_ui->actionZoomOff);
}

QAction* LumoraToolBar::gridAction(bool grid, bool labels) const
{
    if (grid)
        return labels ? m_ui->actionGridOnLabelsOn : m_ui->actionGridOnLabelsOff;
    return labels ? m_ui->actionGridOffLabelsOn : m_ui->actionGridOffLabelsOff;
}

// The checked menu entry is the only record of the grid and label state; there is no separate
// field to keep in step.
bool LumoraToolBar::gridShown() const
{
    return m_ui->actionGridOnLabelsOn->isChecked() || m_ui->actionGridOnLabelsOff->isChecked();
}

bool LumoraToolBar::labelsShown() const
{
    return m_ui->actionGridOnLabelsOn->isChecked() || m_ui->actionGridOffLabelsOn->isChecked();
}

// Shows a state that came from a model. Unlike chooseGrid it sends nothing.
void LumoraToolBar::showGridLabels(bool grid, bool labels)
{
    QAction* action = gridAction(grid, labels);
    m_ui->toolButton_Grid->setIcon(action->icon());
    if (!action->isChecked()) {
        const QSignalBlocker block(action);
        action->setChecked(true);
    }
}

QAction* LumoraToolBar::sectorAction(int mode) const
{
    const LumoraToolBarForm& ui = *m_ui;
    QAction* const actions[] = {ui.actionConsecutive_Ping_Three_Sectors, ui.actionConsecutive_Ping_Sectors_1_and_2,
                                ui.actionConsecutive_Ping_Sectors_1_and_3, ui.actionConsecutive_Ping_Sectors_2_and_3,
                                ui.actionPing_Sector_1, ui.actionPing_Sector_2, ui.actionPing_Sector_3,
                                ui.actionSimultaneous_Ping_Three_Sectors, ui.actionSimultaneous_Ping_Sectors_1_and_2,
                                ui.actionSimultaneous_Ping_Sectors_1_and_3, ui.actionSimultaneous_Ping_Sectors_2_and_3};
    // A mode outside the table gives null, which showSectorPingMode takes as a reason to leave the
    // button alone.
    return mode >= 0 && mode <= 10 ? actions[mode] : nullptr;
}

void LumoraToolBar::showSectorPingMode(int mode)
{
    m_sectorPingMode = mode;
    QAction* action = sectorAction(mode);
    if (!action)
        return;
    m_ui->toolButton_ThreeSectorSelect->setIcon(action->icon());
    if (!action->isChecked()) {
        const QSignalBlocker block(action);
        action->setChecked(true);
    }
}

// Exchanges the pictures of the entries that differ only by sector 2 or 3. The entries keep their
// mode numbers, so what is sent to the sonar does not change.
void LumoraToolBar::showSectorOrder(bool swapped)
{
    const auto pair = [swapped](QAction* first, QAction* second, const char* firstIcon, const char* secondIcon) {
        first->setIcon(QIcon(QString::fromLatin1(swapped ? secondIcon : firstIcon)));
        second->setIcon(QIcon(QString::fromLatin1(swapped ? firstIcon : secondIcon)));
    };
    LumoraToolBarForm& ui = *m_ui;
    pair(ui.actionPing_Sector_2, ui.actionPing_Sector_3, ":/icons/Ormund_sector_2.png", ":/icons/Ormund_sector_3.png");
    pair(ui.actionConsecutive_Ping_Sectors_1_and_2, ui.actionConsecutive_Ping_Sectors_1_and_3,
         ":/icons/Ormund_consecutive_1-2.png", ":/icons/Ormund_consecutive_1-3.png");
    pair(ui.actionSimultaneous_Ping_Sectors_1_and_2, ui.actionSimultaneous_Ping_Sectors_1_and_3,
         ":/icons/Ormund_simultaneous_1-2.png", ":/icons/Ormund_simultaneous_1-3.png");
    // The button holds a copy of its entry's icon. In mode 5, for example, the entry for sector 2
    // now carries the sector 3 picture, and the button shows it only after this call.
    showSectorPingMode(m_sectorPingMode);
}

void LumoraToolBar::showVerticalBeam(int beam)
{
    m_verticalBeam = beam;
    QAction* action = beam == 0 ? m_ui->actionVertBeamWide : beam == 1 ? m_ui->actionVertBeamNarrow : nullptr;
    if (!action)
        return;
    m_ui->toolButton_VertBeamSelect->setIcon(action->icon());
    if (!action->isChecked()) {
        const QSignalBlocker block(action);
        action->setChecked(true);
    }
}

// The limits belong to the lower step: 66 shows two thirds, 33 shows one third with a warning, and
// 0 or less shows empty. The starting values are those of the empty battery.
void LumoraToolBar::showBatteryLevel(double percent)
{
    int picture = 3;
    QString tip = tr("ERROR: Battery empty");
    if (percent > 66.0) {
        picture = 0;
        tip = tr("Battery OK");
    } else if (percent > 33.0) {
        picture = 1;
        tip = tr("Battery OK");
    } else if (percent > 0.0) {
        picture = 2;
        tip = tr("WARNING: Battery low");
    }
    // Every status of the sonar brings its battery level, most often the same.
    app::setPixmapIfChanged(m_ui->label_Battery, m_batteryPixmaps.value(picture));
    app::setToolTipIfChanged(m_ui->label_Battery, tip);
}

// A mode and shape pair without an entry is ignored before anything is sent.
void LumoraToolBar::selectMeasurementTool(int mode, int shape)
{
    LumoraToolBarForm& ui = *m_ui;
    QAction* action = nullptr;
    if (mode == 0)
        action = ui.actionMeasurement;
    else if (mode == 2)
        action = shape == 0 ? ui.actionMeasureLine : shape == 2 ? ui.actionMeasureArea
                                                 : shape == 3 ? ui.actionMeasureEllipse
                                                              : nullptr;
    if (!action)
        return;
    // The shape goes out before the mode, so measuring starts with the right shape already set.
    if (mode == 2)
        emit propertyChanged(KeyMeasurementShape, shape);
    emit propertyChanged(KeyMeasurementMode, mode);
    ui.toolButton_measuringCtl->setIcon(action->icon());
    if (ui.toolButton_DiverTarget->isChecked())
        ui.toolButton_DiverTarget->setChecked(false);
    // Sent even when the button was already off, so the models are told in each case that the
    // diver target is off.
    emit propertyChanged(KeyDiverTarget, ui.toolButton_DiverTarget->isChecked());
}

// --- pointer ---

bool LumoraToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // The main window's events are used in reverse. Leaving the window acts like entering the
    // toolbar and gives the normal cursor back, and entering it acts like leaving the toolbar and
    // brings the cross cursor.
    if (watched && watched == app::mainWindow()) {
        if (event->type() == QEvent::Leave)
            enterEvent(event);
        else if (event->type() == QEvent::Enter)
            leaveEvent(event);
    }
    return QObject::eventFilter(watched, event);
}

void LumoraToolBar::enterEvent(QEvent* event)
{
    views::ViewWidget::enterEvent(event);
    // The flag pairs each pushed override cursor with one restore. Without it, a second enter
    // event could pop a cursor that another part of the program had set.
    if (m_ui->toolButton_DiverTarget->isChecked() && m_crossCursorSet) {
        QApplication::restoreOverrideCursor();
        m_crossCursorSet = false;
    }
}

void LumoraToolBar::leaveEvent(QEvent* event)
{
    views::ViewWidget::leaveEvent(event);
    // Several leave events can follow one another, from the toolbar and from the window filter,
    // and the flag lets only the first push a cursor.
    if (m_ui->toolButton_DiverTarget->isChecked() && !m_crossCursorSet) {
        QApplication::setOverrideCursor(Qt::CrossCursor);
        m_crossCursorSet = true;
    }
}

} // namespace gui
