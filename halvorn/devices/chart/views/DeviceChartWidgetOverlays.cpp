// The chart view's overlays: the markers table that the project's markers
// open and close, the overlays of the devices drawn on the chart, the
// devices of the application's list that join the chart's frame, the device
// manager opened on the chart's panel, and setting a sonar's fixed position
// at a clicked point.
#include "devices/chart/views/DeviceChartWidget.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/ChartShellHooks.h"
#include "devices/chart/views/markers/MarkerCells.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "application/units/AppUnits.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>

namespace views {

namespace {

// Compared with Qt's meta-object class name, so it must stay the fully qualified name; if the
// class is renamed or moved to another namespace, this string has to follow.
constexpr const char* kMarkersTableClass = "views::TargetInfoPanel";
constexpr int kGlobalDeviceType = 59;

QString overlayMenuText(const char* text) { return QCoreApplication::translate("DeviceChartWidget", text); }

// Decides both whether the "ZephalNav" entry appears and which device it switches, so the two
// cannot disagree.
bool isPositioningType(int type) { return type == 24 || type == 53; }

// The range includes both ends: 7 and 10 pass, 6 and 11 do not, and 26 stands apart. Together with
// the Lumora types these are the devices offered a fixed position.
bool isMechanicalSonarType(int type) { return (type >= 7 && type <= 10) || type == 26; }

} // namespace

// May be run repeatedly: Qt::UniqueConnection keeps a second run from making a slot fire twice,
// and a project or controller that was absent earlier is picked up then. Qt supports that flag
// only for member-function slots, so a lambda cannot take the place of one here.
void DeviceChartWidget::connectToApplication()
{
    if (app::ProjectSettings* project = chartProject()) {
        connect(project, &app::ProjectSettings::chartMarkersUpdated, this, &DeviceChartWidget::onMarkersLoaded,
                Qt::UniqueConnection);
        connect(project, &app::ProjectSettings::chartMarkerAdded, this, &DeviceChartWidget::onMarkerAdded,
                Qt::UniqueConnection);
        connect(project, &app::ProjectSettings::chartMarkerDeleted, this, &DeviceChartWidget::onMarkerDeleted,
                Qt::UniqueConnection);
        // Clearing needs no slot of its own, since onMarkerDeleted acts on the number of markers
        // left.
        connect(project, &app::ProjectSettings::chartMarkersCleared, this, &DeviceChartWidget::onMarkerDeleted,
                Qt::UniqueConnection);
    }
    // The grid scale and the devices' texts read in the unit system.
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DeviceChartWidget::onSetUnitSystem,
            Qt::UniqueConnection);
    if (gui::DeviceController* controller = gui::DeviceController::instance()) {
        connect(controller, &gui::DeviceController::genericNodeConnected, this, &DeviceChartWidget::onGenericNodeAdded,
                Qt::UniqueConnection);
        gui::DeviceList* list = &controller->deviceList();
        connect(list, &gui::DeviceList::DeviceAdded, this, &DeviceChartWidget::onDeviceListChanged,
                Qt::UniqueConnection);
        connect(list, &gui::DeviceList::DisableDevice, this, &DeviceChartWidget::onDeviceDisabled,
                Qt::UniqueConnection);
        connect(list, &gui::DeviceList::RestoreDevice, this, &DeviceChartWidget::onDeviceRestored,
                Qt::UniqueConnection);
    }
}

// No project counts as a project without markers.
int DeviceChartWidget::projectMarkerCount() const
{
    const app::ProjectSettings* project = chartProject();
    return project ? static_cast<int>(project->chartMarkers().size()) : 0;
}

ViewWidget* DeviceChartWidget::markersTable() const
{
    // The cast only satisfies the parameter type of getViewFrame; the frame is held as const
    // afterwards.
    const ViewFrame* frame = ViewWidget::getViewFrame(const_cast<DeviceChartWidget*>(this));
    return frame ? frame->findOverlayView(kMarkersTableClass) : nullptr;
}

// Acts on the first marker only. Going from 3 to 4 markers leaves a table hidden by the user as it
// is. The count is read when the signal arrives, so the new marker must already be in the
// project's list by then.
void DeviceChartWidget::onMarkerAdded()
{
    if (m_chart && !m_chart->settings.markersTableShow && projectMarkerCount() == 1)
        m_chart->onSetShowMarkersTable(true);
}

// The reverse of onMarkerAdded: the table closes when the last marker goes, and deleting one of
// several changes nothing.
void DeviceChartWidget::onMarkerDeleted()
{
    if (m_chart && m_chart->settings.markersTableShow && projectMarkerCount() == 0)
        m_chart->onSetShowMarkersTable(false);
}

// Does not test for a count of one as onMarkerAdded does, because an update can bring many markers
// at once; with 12 loaded that test would fail.
void DeviceChartWidget::onMarkersLoaded()
{
    if (m_chart && !m_chart->settings.markersTableShow)
        m_chart->onSetShowMarkersTable(true);
}

// Applies visibility without writing the markersTableShow setting. Without a frame, or without a
// markers table in it, nothing happens.
void DeviceChartWidget::onShowMarkersTable(bool show)
{
    ViewFrame* frame = ViewWidget::getViewFrame(this);
    ViewFrame* overlay = frame ? frame->findOverlayFrame(kMarkersTableClass) : nullptr;
    if (!overlay || m_placingMarkersTable)
        return;
    // A table taken out of the frame's layout is placed again; placing it
    // tells this view of it, which must not place it once more.
    bool placed = false;
    for (const ViewFrame::Overlay& held : frame->overlays())
        placed = placed || held.frame == overlay;
    // Both tests are needed: a hidden table that the frame still holds only has to be made visible
    // again. Placing does not depend on `show`; the calls below settle the visibility.
    if (overlay->isHidden() && !placed) {
        m_placingMarkersTable = true;
        frame->onAddOverlay(overlay, Qt::AnchorRight, Qt::AnchorTop, Qt::AnchorLeft);
        m_placingMarkersTable = false;
    }
    // The view and its frame are switched together, because in Qt a child hidden explicitly stays
    // hidden when its parent is shown.
    if (ViewWidget* table = overlay->viewWidget())
        table->setVisible(show);
    overlay->setVisible(show);
}

void DeviceChartWidget::onOverlayAttached(ViewWidget* overlay)
{
    if (!overlay || !m_chart || m_placingMarkersTable || !overlay->inherits(kMarkersTableClass))
        return;
    bool show = m_chart->settings.markersTableShow;
    // While the flag is set the saved setting alone decides. Otherwise existing markers open the
    // table too: setting off and 3 markers gives a visible table, though the setting itself stays
    // off.
    if (!show && !app::getMainWindowStateFlag())
        show = projectMarkerCount() > 0;
    onShowMarkersTable(show);
}

void DeviceChartWidget::onManageChartData()
{
    // The hook is optional; where none is installed the menu entry does nothing.
    if (m_chart && chartShellHooks().showDeviceManager)
        chartShellHooks().showDeviceManager(m_chart, QStringLiteral("tabChart"));
}

// Climbs the parent chain to the nearest ViewController, which does the placing. A view without a
// frame, or outside a grid, is left without overlays and no error is raised.
void DeviceChartWidget::addOverlaysHere(const gui::DeviceBasePtr& device)
{
    ViewFrame* frame = ViewWidget::getViewFrame(this);
    for (QObject* p = parent(); p && frame; p = p->parent())
        if (auto* grid = qobject_cast<ViewController*>(p)) {
            grid->addDeviceOverlays(frame, device);
            return;
        }
}

void DeviceChartWidget::removeOverlaysHere(const gui::DeviceBasePtr& device)
{
    // A device the chart no longer draws takes its toolbar and controls off the chart's frame.
    ViewFrame* frame = ViewWidget::getViewFrame(this);
    for (QObject* p = parent(); p && frame; p = p->parent())
        if (auto* grid = qobject_cast<ViewController*>(p)) {
            grid->removeDeviceOverlays(frame, device);
            return;
        }
}

// Handles devices listed after the view exists; takeUpListedDevices covers those listed before.
// Both stand back while the main window flag is set.
void DeviceChartWidget::onDeviceListChanged(gui::DeviceBasePtr devicePtr)
{
    if (!app::getMainWindowStateFlag() && acceptsDevice(devicePtr))
        addOverlaysHere(devicePtr);
}

void DeviceChartWidget::takeUpListedDevices()
{
    // A project being loaded puts its devices on the chart from its layout.
    // The other devices' renderers draw for the bound chart.
    gui::DeviceController* controller = gui::DeviceController::instance();
    if (!m_chart || !controller || app::getMainWindowStateFlag() || !ViewWidget::getViewFrame(this))
        return;
    // Copied: adding a device's overlays may list devices.
    const std::vector<gui::DeviceBasePtr> listed = controller->deviceList().devices();
    for (const gui::DeviceBasePtr& device : listed)
        if (acceptsDevice(device))
            addOverlaysHere(device);
}

// Treated as a removal, so disabling the bound chart takes the same route as removing it from the
// view.
void DeviceChartWidget::onDeviceDisabled(gui::DeviceBasePtr devicePtr) { removeDevice(devicePtr); }

// Undoes onDeviceDisabled. The device rejoins the view first, and its overlays are asked for
// afterwards.
void DeviceChartWidget::onDeviceRestored(gui::DeviceBasePtr devicePtr)
{
    if (!acceptsDevice(devicePtr))
        return;
    addDevice(devicePtr);
    addOverlaysHere(devicePtr);
}

// The node id is not used: each call searches the whole device list and connects the first device
// of the global type to the cursor output. Further nodes lead to the same device, where the unique
// connection prevents a second delivery.
void DeviceChartWidget::onGenericNodeAdded(ushort)
{
    gui::DeviceController* controller = gui::DeviceController::instance();
    if (!controller)
        return;
    for (const gui::DeviceBasePtr& device : controller->deviceList().devices())
        if (device->typeId() == kGlobalDeviceType) {
            connect(this, &DeviceChartWidget::setCursorCoordinateOutput, device.get(),
                    &gui::DeviceBase::onSetCursorCoordinateOutput, Qt::UniqueConnection);
            return;
        }
}

// Acts on the first device in m_devices whose type satisfies `kind`, then stops. The bound chart
// is passed as the host, which ties the request to this chart's overlays.
void DeviceChartWidget::showDeviceOverlay(bool show, const std::function<bool(int type)>& kind)
{
    for (const ViewDevicePtr& device : m_devices) {
        if (!kind(device->deviceType()))
            continue;
        for (QObject* p = parent(); p; p = p->parent())
            if (auto* grid = qobject_cast<ViewController*>(p)) {
                grid->showDeviceOverlaysOnHost(device, m_chart, show);
                return;
            }
        return;
    }
}

void DeviceChartWidget::onShowLumoraOverlay()
{
    const auto* action = qobject_cast<QAction*>(sender());
    // Without a sending action the request counts as "hide".
    showDeviceOverlay(action && action->isChecked(), [](int type) { return gui::isLumoraType(type); });
}

void DeviceChartWidget::onShowZephalNavOverlay()
{
    const auto* action = qobject_cast<QAction*>(sender());
    showDeviceOverlay(action && action->isChecked(), isPositioningType);
}

// Two different lookups feed each entry: the view's own devices decide whether it exists, the
// devices of the frame's overlays whether it is ticked. A Lumora device on the chart without an
// overlay thus gives an unticked entry, and choosing it asks for the overlay to be shown.
void DeviceChartWidget::fillOverlayMenu(QMenu* menu)
{
    QMenu* overlays = menu->addMenu(overlayMenuText("Device Overlays"));
    const ViewFrame* frame = ViewWidget::getViewFrame(this);
    const auto frameHolds = [frame](const std::function<bool(int)>& kind) {
        if (!frame)
            return false;
        for (ViewWidget* overlay : frame->getOverlays())
            for (const ViewDevicePtr& device : overlay->devices())
                if (kind(device->deviceType()))
                    return true;
        return false;
    };
    const auto holds = [this](const std::function<bool(int)>& kind) {
        for (const ViewDevicePtr& device : m_devices)
            if (kind(device->deviceType()))
                return true;
        return false;
    };
    const std::function<bool(int)> lumora = [](int type) { return gui::isLumoraType(type); };
    const std::function<bool(int)> positioning = isPositioningType;
    if (holds(lumora)) {
        QAction* entry = overlays->addAction(QStringLiteral("Lumora"));
        entry->setCheckable(true);
        entry->setChecked(frameHolds(lumora));
        connect(entry, &QAction::triggered, this, &DeviceChartWidget::onShowLumoraOverlay);
    }
    if (holds(positioning)) {
        QAction* entry = overlays->addAction(QStringLiteral("ZephalNav"));
        entry->setCheckable(true);
        entry->setChecked(frameHolds(positioning));
        connect(entry, &QAction::triggered, this, &DeviceChartWidget::onShowZephalNavOverlay);
    }
    // Taking out the action keeps an empty submenu from appearing. The submenu object remains a
    // child of `menu` and is destroyed with it.
    if (overlays->actions().isEmpty())
        menu->removeAction(overlays->menuAction());
}

void DeviceChartWidget::fillFixedPositionMenu(QMenu* menu, const QPoint& pos)
{
    QMenu* fixed = menu->addMenu(QStringLiteral("Set Fixed Position"));
    for (const gui::DeviceBasePtr& device : m_chart->chartDevices()) {
        const int type = device->typeId();
        if (!gui::isLumoraType(type) && !isMechanicalSonarType(type))
            continue;
        QAction* entry = fixed->addAction(gui::deviceDisplayName(device));
        // This is the click in view pixels, not a world position; onSetFixedPosition converts it
        // when the entry is chosen.
        entry->setData(pos);
        connect(entry, &QAction::triggered, this, &DeviceChartWidget::onSetFixedPosition);
    }
}

void DeviceChartWidget::onSetFixedPosition()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_chart)
        return;
    gui::DeviceBasePtr device;
    // The action's data is taken up by the click point, so the device is found again through the
    // entry's text. That text must therefore stay exactly what deviceDisplayName returns.
    for (const gui::DeviceBasePtr& candidate : m_chart->chartDevices())
        if (gui::deviceDisplayName(candidate) == action->text()) {
            device = candidate;
            break;
        }
    // The device may have left the chart since the menu was filled.
    if (!device)
        return;
    const QPoint q = action->data().toPoint();
    QVector3D world;
    if (!m_glWidget->getWorldCoordinate(q.x(), q.y(), world)) {
        QMessageBox box(QMessageBox::Warning, QString(),
                        tr("Unable to set fixed position, world position is not a valid Lat/Long"));
        box.setObjectName(QStringLiteral("fixedPositionRefused"));
        box.exec();
        return;
    }
    QPointF display = m_chart->latLongToDisplay(getSceneCentre());
    // World coordinates are relative to the scene centre. With the centre at (500, 800), a click
    // at (12.5, -4.25) becomes (512.5, 795.75), which is then turned into latitude and longitude.
    display += QPointF(world.x(), world.y());
    const app::CLatLong p = m_chart->displayToLatLong(display);
    QString lat, lon;
    app::formatLatLong(lat, lon, p);
    QMessageBox question(QMessageBox::Question, QStringLiteral("Set Fixed Position"),
                         tr("Move '%1' to '%2 %3?'").arg(gui::deviceDisplayName(device), lat, lon),
                         QMessageBox::Yes | QMessageBox::No, app::mainWindow());
    question.setObjectName(QStringLiteral("fixedPositionQuestion"));
    question.setDefaultButton(QMessageBox::NoButton);
    // Closing the box counts as No, so the device is changed only after an explicit Yes.
    if (question.exec() == QMessageBox::Yes) {
        // The sonar models belong to their own families; their slots are called by name.
        QMetaObject::invokeMethod(device.get(), "onSetFixedPosition", Qt::DirectConnection, Q_ARG(app::CLatLong, p));
        // The direct connection has already run the position slot to its end, so the fixed
        // reference is switched on with the new position in place. Slot names and argument types
        // are matched at run time, and a mismatch is not caught by the compiler.
        if (gui::isLumoraType(device->typeId()))
            QMetaObject::invokeMethod(device.get(), "onSetUseFixedReference", Qt::DirectConnection,
                                      Q_ARG(bool, true));
    }
    m_glWidget->requestUpdate();
}

} // namespace views
