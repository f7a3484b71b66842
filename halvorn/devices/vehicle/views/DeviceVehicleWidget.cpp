/*
 * Shows one vehicle in an OpenGL view with a choice of cameras and a position readout. The widget
 * starts empty: addDevice binds a vehicle and creates the GL widget and its renderer, and before
 * that there is no renderer to act on. Context menus and selection changes come from the nearest
 * ViewController among the parents, looked up again whenever the parent changes. Camera choices go
 * to the renderer and the vehicle's settings, while the position goes out through propertyChanged.
 * The registration function at the end makes the view, the toolbar, the scene model and the follow
 * camera known to the factories.
 */
#include "devices/vehicle/views/DeviceVehicleWidget.h"

#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleModelRenderer.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/render/VehicleCameras.h"
#include "devices/vehicle/views/DeviceVehicleToolbar.h"

#include "application/geodesy/UtmGrid.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "framework/base/DeviceFactory.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/scene/FollowCamera.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vehicle {

namespace {

// Key under which propertyChanged carries the two readout strings; updatePositionReadout fills
// them and eventFilter blanks them.
constexpr int kViewInformation = 37;
// Qt's anchor points, as the overlays are placed.
constexpr int kAnchorLeft = 0;
constexpr int kAnchorRight = 2;
constexpr int kAnchorTop = 3;

} // namespace

// A null tick falls back to the shared one. The clock and the camera input are just kept here, to
// be passed to the renderer when addDevice creates it.
DeviceVehicleWidget::DeviceVehicleWidget(QWidget* parent, opengl::RefreshTick* tick, std::function<qint64()> clock,
                                         CameraInputSource input)
    : ViewWidget(parent)
    , m_tick(tick ? tick : opengl::RefreshTick::shared())
    , m_clock(std::move(clock))
    , m_input(std::move(input))
{
    setObjectName(QStringLiteral("DeviceVehicleWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(576, 469);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(0, 0);
    setMaximumSize(10000, 10000);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("bodyWidget"));
    layout->addWidget(body);
    connect(m_tick, &opengl::RefreshTick::refreshTimeout, this, &DeviceVehicleWidget::onRefreshTimeout);
    // The base constructor has already set the parent, so a grid above the view can be found now;
    // a later change of parent is caught by changeEvent.
    connectToGrid();
}

// Left to Qt, the child widget would be deleted in the base destructor, after m_device has been
// released, so it is deleted here by hand.
DeviceVehicleWidget::~DeviceVehicleWidget()
{
    // The renderer belongs to the GL widget's list; both go before the device.
    delete m_gl;
    m_gl = nullptr;
    m_renderer = nullptr;
}

// Connects to the nearest ViewController up the parent chain and stops there; with none found the
// view stays unconnected.
void DeviceVehicleWidget::connectToGrid()
{
    // Without dropping the old links, a move inside the same grid would connect twice and each
    // menu would get the camera entries twice. On the first call both handles are empty and
    // disconnect does nothing.
    disconnect(m_menuConnection);
    disconnect(m_selectionConnection);
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* grid = qobject_cast<views::ViewController*>(p)) {
            m_menuConnection = connect(grid, &views::ViewController::contextMenuLaunch, this,
                                       &DeviceVehicleWidget::onContextMenuRequested);
            m_selectionConnection = connect(grid, &views::ViewController::viewSelected, this, [this] {
                // The connection can exist from the constructor on, before a vehicle is bound, so
                // the renderer may still be missing.
                if (m_renderer)
                    m_renderer->onViewSelected(selectedViewShowsVehicle());
            });
            return;
        }
    }
}

bool DeviceVehicleWidget::selectedViewShowsVehicle() const
{
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* grid = qobject_cast<views::ViewController*>(p)) {
            const views::ViewWidget* selected = grid->selectedView();
            // Compares models and not views, so the answer is also true when another view of the
            // same vehicle is selected. No selection, or no vehicle bound here, gives false.
            return selected && m_device && gui::modelOf(selected->getDevice()) == m_device;
        }
    }
    // A view outside any grid is the only one there is.
    return true;
}

void DeviceVehicleWidget::changeEvent(QEvent* event)
{
    // ParentChange is sent after the move, so parent() already leads up the new chain.
    if (event->type() == QEvent::ParentChange)
        connectToGrid();
    ViewWidget::changeEvent(event);
}

bool DeviceVehicleWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    // Both vehicle types: the factory makes this view for either, and a view
    // restored before its device must take it when the device comes back.
    const gui::DeviceBasePtr model = gui::modelOf(device);
    // False once a vehicle is bound, so one view does not claim a second.
    return !m_device && model &&
           (model->typeId() == gui::DeviceVehicle::kTypeVlbv || model->typeId() == gui::DeviceVehicle::kTypeVehicle);
}

void DeviceVehicleWidget::addDevice(const views::ViewDevicePtr& device)
{
    if (m_device)
        return;
    m_device = std::dynamic_pointer_cast<gui::DeviceVehicle>(gui::modelOf(device));
    if (!m_device)
        return;
    m_devices.append(device);
    gui::DeviceVehicle* v = m_device.get();
    // The view goes when its vehicle is removed. deleteLater waits for the event loop, so the view
    // is not destroyed while the signal is still being delivered.
    connect(v, &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(v, &gui::DeviceVehicle::showDepthGauge, this, &DeviceVehicleWidget::onShowDepthGauge);
    connect(v, &gui::DeviceVehicle::setCameraType, this, &DeviceVehicleWidget::onSelectCameraType);
    connect(v, &gui::DeviceVehicle::setInvertMarkerCamera, this, &DeviceVehicleWidget::onSetInvertMarkerCamera);
    // The GL widget is a plain child outside the layout, so it takes the view's size here and
    // follows it through resizeEvent afterwards.
    m_gl = new opengl::GLWidget(this, m_tick);
    m_gl->setObjectName(QStringLiteral("Vehicle_glWidget"));
    m_gl->setFocusPolicy(Qt::StrongFocus);
    m_gl->resize(size());
    m_gl->show();
    // The renderer is built from m_device and m_gl, so both have to be set first; addRenderer then
    // puts it in the GL widget's list.
    m_renderer = new DeviceVehicleRenderer(m_device, m_gl, m_clock, m_input);
    // The lambda holds a raw pointer to the view. The destructor deletes m_gl, and the renderer
    // with it, while the view's members still exist.
    m_renderer->setSelectionTest([this] { return selectedViewShowsVehicle(); });
    m_gl->addRenderer(m_renderer);
    // The GL widget covers the whole view and gets the mouse events first, so the view watches
    // them through eventFilter.
    m_gl->installEventFilter(this);
    connect(m_renderer, &opengl::GLRendererBase::update, this, &DeviceVehicleWidget::updatePositionReadout);
}

void DeviceVehicleWidget::removeDevice(const views::ViewDevicePtr& device)
{
    ViewWidget::removeDevice(device);
}

void DeviceVehicleWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
    if (m_renderer)
        m_renderer->saveCameraSettings(node);
}

void DeviceVehicleWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    // m_renderer exists only once a vehicle is bound, so the devices are loaded before the camera
    // settings; with none bound, the camera settings are skipped.
    loadDevices(node, devices);
    if (m_renderer)
        m_renderer->loadCameraSettings(node);
}

void DeviceVehicleWidget::onPropertyChanged(int key, QVariant value)
{
    if (m_renderer)
        m_renderer->onPropertyChanged(key, value);
}

void DeviceVehicleWidget::onRefreshTimeout(qint64)
{
    // The tick refreshes the readout just while the cursor is over the view, so it does not refill
    // what eventFilter blanked when the cursor left.
    if (underMouse())
        updatePositionReadout();
}

void DeviceVehicleWidget::onContextMenuRequested(QMenu* menu, QPoint pos)
{
    // The grid's signal reaches every view connected to it, so a view adds its entries only when
    // the position, given in global coordinates, falls inside its own GL area.
    if (!m_gl || !m_renderer || !menu || !m_gl->rect().contains(m_gl->mapFromGlobal(pos)))
        return;
    menu->addSeparator();
    menu->addAction(tr("Reset Camera"), this, &DeviceVehicleWidget::onResetCameraSelected);
    const int current = m_renderer->currentCameraType();
    // Ticks the entry whose type the renderer uses now. The entries are made anew for each launch,
    // so the ticks need no updating later.
    const auto choice = [&](const char* text, int type, void (DeviceVehicleWidget::*slot)()) {
        QAction* action = menu->addAction(tr(text), this, slot);
        action->setCheckable(true);
        action->setChecked(current == type);
    };
    // The entry called Follow Camera selects the Orbit type.
    choice("Follow Camera", VehicleCamera::Orbit, &DeviceVehicleWidget::onSelectFollowCamera);
    choice("Marker Camera", VehicleCamera::Marker, &DeviceVehicleWidget::onSelectMarkerCamera);
    choice("Free Camera", VehicleCamera::Free, &DeviceVehicleWidget::onSelectFreeCamera);
}

void DeviceVehicleWidget::onResetCameraSelected()
{
    if (m_renderer)
        m_renderer->resetCamera();
}

void DeviceVehicleWidget::onSelectFollowCamera() { onSelectCameraType(VehicleCamera::Orbit); }
void DeviceVehicleWidget::onSelectMarkerCamera() { onSelectCameraType(VehicleCamera::Marker); }
void DeviceVehicleWidget::onSelectFreeCamera() { onSelectCameraType(VehicleCamera::Free); }

void DeviceVehicleWidget::onSelectCameraType(int type)
{
    if (!m_device || !m_renderer)
        return;
    // The choice is written to the vehicle's settings as well as to the renderer, whether it came
    // from the menu or from the vehicle's setCameraType signal.
    m_device->guiConfig().cameraType = type;
    m_renderer->selectCamera(type);
}

void DeviceVehicleWidget::onSetInvertMarkerCamera(bool) {}

void DeviceVehicleWidget::onShowDepthGauge(bool show)
{
    views::ViewFrame* gauge = views::findEnclosingOverlayFrame(this, "DepthGauge");
    if (!gauge || !gauge->isHidden())
        return;
    views::ViewFrame* nearest = getViewFrame(this);
    if (!nearest || !nearest->overlaysShown())
        return;
    // Every enclosing ViewFrame is handed the gauge, not just the nearest one tested above.
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* frame = qobject_cast<views::ViewFrame*>(p))
            frame->onAddOverlay(gauge, kAnchorRight, kAnchorTop, kAnchorLeft);
    if (QWidget* view = gauge->viewWidget())
        view->show();
    gauge->setVisible(show);
}

// Runs on the renderer's update signal as well as on the tick. Nothing is sent while no vehicle is
// bound.
void DeviceVehicleWidget::updatePositionReadout()
{
    if (!m_device)
        return;
    const app::CLatLong p = m_device->getScenePosition().position();
    QString first;
    QString second;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    // With no project the position falls back to latitude and longitude.
    if (project && project->coordinates.coordType == app::coordUtm) {
        // The zone comes from the vehicle's own position, so it changes when the vehicle crosses
        // into another one. A latitude below 0 is passed on as southern; the equator itself is
        // not. An easting of 500000 reads "Vehicle @ 500000.00E".
        const int zone = app::utmZoneAt(p.latitude(), p.longitude());
        const app::UtmPosition grid =
            app::latLongToUtm(p.latitude(), p.longitude(), zone, p.latitude() < 0.0, project->coordinates.ellipsoid);
        first = QStringLiteral("Vehicle @ ") + QString::number(grid.easting, 'f', 2) + QStringLiteral("E");
        second = QString::number(grid.northing, 'f', 2) + QStringLiteral("N");
    } else {
        // formatLatLong fills both strings, so the prefix can be added to the first only
        // afterwards.
        app::formatLatLong(first, second, p);
        first.prepend(QStringLiteral("Vehicle @ "));
    }
    emit propertyChanged(kViewInformation, QStringList{first, second});
}

bool DeviceVehicleWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gl) {
        if (event->type() == QEvent::Leave) {
            emit propertyChanged(kViewInformation, QStringList{QString(), QString()});
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            // The view handles its own copy, so whether it accepts the press has no effect on the
            // event meant for the GL widget. The local coordinates fit both, as the GL widget
            // fills the view from its top left corner.
            QMouseEvent copy(press->type(), press->localPos(), press->windowPos(), press->screenPos(),
                             press->button(), press->buttons(), press->modifiers());
            ViewWidget::event(&copy);
        }
    }
    // The press is not consumed above; the base filter's answer decides whether it goes on to the
    // GL widget.
    return ViewWidget::eventFilter(watched, event);
}

void DeviceVehicleWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    // Before addDevice there is no GL widget to resize; when it is made it takes the size the view
    // has by then.
    if (m_gl)
        m_gl->resize(event->size());
}

// One call registers all the vehicle views, the toolbar included. The same factory serves as the
// default view for both types and under kLayoutType, the name saveSettings writes.
void registerDeviceVehicleWidget()
{
    const auto make = [](QWidget* parent) -> QWidget* { return new DeviceVehicleWidget(parent); };
    gui::registerDefaultView({gui::DeviceVehicle::kTypeVlbv, gui::DeviceVehicle::kTypeVehicle}, make);
    gui::registerViewWidget(QString::fromLatin1(DeviceVehicleWidget::kLayoutType), make);
    registerDeviceVehicleToolbar();
    gui::registerSceneRenderer({gui::DeviceVehicle::kTypeVlbv, gui::DeviceVehicle::kTypeVehicle},
                               [](const gui::DeviceBasePtr& device) -> std::shared_ptr<views::DeviceSceneRendererBase> {
                                   // The cast gives null for a device of another class, and then
                                   // no renderer is made.
                                   auto vehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(device);
                                   if (!vehicle)
                                       return nullptr;
                                   return std::make_shared<DeviceVehicleModelRenderer>(vehicle);
                               });
    // The scene's camera that follows the vehicle: it stands where the
    // vehicle is in the scene, turned as its model is.
    gui::registerFollowCamera(
        {gui::DeviceVehicle::kTypeVlbv, gui::DeviceVehicle::kTypeVehicle},
        [](const gui::DeviceBasePtr& device,
           const gui::DeviceBasePtr& scene) -> std::shared_ptr<views::DeviceSceneCamera> {
            const auto vehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(device);
            if (!vehicle)
                return nullptr;
            // Weak, so that the pose function does not itself keep the vehicle alive.
            const std::weak_ptr<gui::DeviceVehicle> followed = vehicle;
            const auto pose = [followed]() -> std::optional<views::FollowCamera::Pose> {
                // Locked anew for each query: the vehicle stays alive while its rotation and
                // position are read, and once it is gone no pose is reported.
                const std::shared_ptr<gui::DeviceVehicle> v = followed.lock();
                if (!v)
                    return std::nullopt;
                return views::FollowCamera::Pose{v->rotation(), v->getScenePosition()};
            };
            // Reads the camera input on each call, so a changed sensitivity or inversion takes
            // effect without a new camera.
            const auto turning = [] {
                const CameraInput input = applicationCameraInput();
                return views::FollowCamera::Turning{input.sensitivity, input.invert};
            };
            return std::make_shared<views::FollowCamera>(device, scene, pose, turning);
        });
}

} // namespace vehicle
