/*
 * Shows one scene in a GL view and lets other devices join it. The scene has to come first:
 * addDevice passes it to bindScene, which creates the GL view and the renderer that later devices
 * get their sub-renderers in. From then on addDevice and removeDevice keep three lists in step:
 * this widget's devices, the renderer's sub-renderers and the scene model's own devices. A change
 * of parent makes the widget look for its ViewController again and take in devices the scene
 * already lists. Code that can run before a scene is bound checks m_scene, m_gl or m_renderer
 * first.
 */
#include "devices/scene/views/DeviceSceneWidget.h"

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/render/DeviceSceneRenderer.h"

#include "framework/base/DeviceFactory.h"

#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "views/StatusLineFormat.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/scene/DeviceSceneCamera.h"
#include "views/scene/DeviceSceneRendererBase.h"

#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"

#include "application/geodesy/UtmGrid.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace views {

namespace {
// Both senders of the camera texts must use the same key: emitCameraTexts fills them, and
// eventFilter blanks them when the pointer leaves the GL view.
constexpr int kCameraTextsKey = 37;
}

DeviceSceneWidget::DeviceSceneWidget(QWidget* parent, opengl::RefreshTick* tick)
    : ViewWidget(parent), m_tick(tick ? tick : opengl::RefreshTick::shared())
{
    setObjectName(QStringLiteral("DeviceSceneWidget"));
    setWindowModality(Qt::NonModal);
    resize(576, 469);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(0, 0);
    setMaximumSize(10000, 10000);
    setWindowTitle(tr("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_tick, &opengl::RefreshTick::refreshTimeout, this, &DeviceSceneWidget::onRefreshTimeout);
    // The parent may already sit below a ViewController; later moves are caught in changeEvent.
    connectToGrid();
}

DeviceSceneWidget::~DeviceSceneWidget()
{
    // The renderer is a child of the GL view; the view goes first so that
    // its GL resources are released while the renderer still exists.
    delete m_gl;
    m_gl = nullptr;
    // Any renderer was deleted with its parent view, so the pointer is only cleared.
    m_renderer = nullptr;
}

// Walks up the parents to the nearest ViewController. Finding the same one again changes nothing,
// so repeated calls don't double the connections; a different one replaces them.
void DeviceSceneWidget::connectToGrid()
{
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* grid = qobject_cast<ViewController*>(p)) {
            if (grid == m_grid)
                return;
            disconnect(m_menuConnection);
            disconnect(m_selectionConnection);
            m_grid = grid;
            m_menuConnection = connect(grid, &ViewController::contextMenuLaunch, this,
                                       &DeviceSceneWidget::onContextMenuRequested);
            // Without a scene there is no renderer yet and only the menu is connected; bindScene
            // comes back here for the rest.
            if (m_renderer) {
                m_selectionConnection = connect(grid, &ViewController::viewSelected, m_renderer,
                                                &opengl::DeviceSceneRenderer::onViewSelected);
                // The renderer keeps this callback and may call it after the controller is gone;
                // the QPointer then reads null and no view counts as selected.
                QPointer<ViewController> g = grid;
                m_renderer->setView(this, [g]() -> ViewWidget* { return g ? g->selectedView() : nullptr; });
            }
            return;
        }
    }
}

ViewDevicePtr DeviceSceneWidget::getDevice() const { return m_sceneDevice; }

// A scene is accepted only while none is bound, any other device only if its type can be shown and
// it is not already listed. Whether a scene is there to receive it is checked in addDevice.
bool DeviceSceneWidget::acceptsDevice(const ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (!model)
        return false;
    if (model->typeId() == gui::DeviceScene::kTypeId)
        return !m_scene && std::dynamic_pointer_cast<gui::DeviceScene>(model);
    return gui::canShowInScene(model->typeId()) && !m_devices.contains(device);
}

void DeviceSceneWidget::bindScene(const std::shared_ptr<gui::DeviceScene>& scene)
{
    m_scene = scene;
    // Losing the scene closes the whole view, deferred so that the widget isn't destroyed while
    // the signal is still being delivered.
    connect(scene.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    m_gl = new opengl::GLWidget(this, m_tick);
    m_gl->setObjectName(QStringLiteral("Scene_glWidget"));
    m_gl->setFocusPolicy(Qt::StrongFocus);
    // The view is not put in the layout, so its size is set here and afterwards in resizeEvent.
    m_gl->resize(size());
    m_gl->show();
    opengl::DeviceSceneRenderer::Options options;
    options.tick = m_tick;
    m_renderer = new opengl::DeviceSceneRenderer(m_gl, scene, options);
    m_renderer->setParent(m_gl);
    m_renderer->setView(this, {});
    m_gl->addRenderer(m_renderer);
    m_gl->installEventFilter(this);
    // Forgetting the grid gets connectToGrid past its early return, so that the new renderer is
    // connected to a controller found before the scene came.
    m_grid = nullptr;
    connectToGrid();
}

void DeviceSceneWidget::addDevice(const ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (auto scene = std::dynamic_pointer_cast<gui::DeviceScene>(model)) {
        bindScene(scene);
        m_sceneDevice = device;
    } else {
        if (!m_scene)
            return;
        // A showable device whose model has no scene sub-renderer (not of the
        // expected class) is not taken: nothing would draw it.
        const std::shared_ptr<DeviceSceneRendererBase> sub = gui::createSceneRenderer(model);
        if (!sub)
            return;
        // The sub-renderer is given its scene before the renderer takes it on.
        sub->setScene(m_scene);
        m_renderer->addSceneRenderer(sub);
        m_scene->addDeviceToScene(model);
    }
    connect(model.get(), &gui::DeviceBase::deviceRemoved, this, qOverload<>(&DeviceSceneWidget::onDeviceRemoved));
    m_devices.append(device);
}

// Taking out the scene empties the whole list, while another device takes out only itself. The
// widget is not closed here; onDeviceRemoved does that when the list ends up empty.
void DeviceSceneWidget::removeDevice(const ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (m_scene && model == m_scene)
        m_devices.clear();
    else
        m_devices.removeAll(device);
    if (model && m_renderer)
        m_renderer->removeSceneRenderer(model);
    if (model && m_scene)
        m_scene->removeDeviceFromScene(model);
}

void DeviceSceneWidget::onDeviceRemoved()
{
    auto* sender = qobject_cast<gui::DeviceBase*>(QObject::sender());
    if (sender) {
        for (const ViewDevicePtr& device : m_devices) {
            if (gui::modelOf(device).get() == sender) {
                removeDevice(device);
                // removeDevice has just changed the list being walked, so the loop must stop here.
                break;
            }
        }
    }
    if (m_devices.isEmpty())
        deleteLater();
}

void DeviceSceneWidget::changeEvent(QEvent* event)
{
    ViewWidget::changeEvent(event);
    if (event->type() != QEvent::ParentChange)
        return;
    connectToGrid();
    if (!m_scene || app::getMainWindowStateFlag())
        return;
    // A copy, because addDevice calls addDeviceToScene on the same scene during the loop.
    const std::vector<gui::DeviceBasePtr> listed = m_scene->sceneDevices();
    for (const gui::DeviceBasePtr& device : listed)
        if (acceptsDevice(device))
            addDevice(device);
    emit m_scene->targetDeviceUpdated();
}

void DeviceSceneWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
    if (m_renderer)
        m_renderer->saveSettings(node);
}

void DeviceSceneWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    // Devices come first: until a scene is among them there is no renderer to take the settings.
    loadDevices(node, devices);
    if (m_renderer)
        m_renderer->loadSettings(node);
}

void DeviceSceneWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    if (m_gl)
        m_gl->resize(event->size());
}

bool DeviceSceneWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gl) {
        if (event->type() == QEvent::Leave) {
            emit propertyChanged(kCameraTextsKey, QVariant::fromValue(std::vector<QString>{QString(), QString()}));
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A press on the scene selects this view before the camera sees it.
            auto* press = static_cast<QMouseEvent*>(event);
            // The press position is relative to the GL view, so it is mapped to this widget's
            // coordinates. The original event still goes on to the GL view unless the base filter
            // stops it.
            QMouseEvent copy(press->type(), mapFromGlobal(press->globalPos()), press->windowPos(), press->screenPos(),
                             press->button(), press->buttons(), press->modifiers());
            mousePressEvent(&copy);
        }
    }
    return ViewWidget::eventFilter(watched, event);
}

void DeviceSceneWidget::onContextMenuRequested(QMenu* pMenu, QPoint pos)
{
    if (!pMenu || !m_gl || !m_scene)
        return;
    // The position is global and the controller's signal isn't meant for one view alone, so only a
    // view under that point adds its entries.
    if (!m_gl->rect().contains(m_gl->mapFromGlobal(pos)))
        return;
    fillContextMenu(pMenu);
}

void DeviceSceneWidget::fillContextMenu(QMenu* menu)
{
    if (!m_scene)
        return;
    menu->addSeparator();
    QAction* reset = menu->addAction(tr("Reset Camera"));
    connect(reset, &QAction::triggered, this, &DeviceSceneWidget::onResetCameraSelected);
    QMenu* focused = menu->addMenu(QStringLiteral("Focused device"));
    QAction* sceneAction = focused->addAction(QStringLiteral("Scene"));
    sceneAction->setCheckable(true);
    // Each action carries its device as a point, id in x and type in y, which
    // onSelectFocusedDevice unpacks: (3, 40) becomes setTargetDevice(3, 40).
    sceneAction->setData(QPoint(int(m_scene->getDeviceID()), m_scene->typeId()));
    connect(sceneAction, &QAction::triggered, this, &DeviceSceneWidget::onSelectFocusedDevice);
    bool anyChecked = false;
    const devset::DeviceSceneSettings& s = m_scene->settings();
    for (const gui::DeviceBasePtr& device : m_scene->sceneDevices()) {
        QAction* action = focused->addAction(gui::deviceDisplayName(device));
        action->setCheckable(true);
        action->setData(QPoint(int(device->getDeviceID()), device->typeId()));
        const bool checked = std::int64_t(device->getDeviceID()) == s.targetId && device->typeId() == s.targetType;
        action->setChecked(checked);
        anyChecked = anyChecked || checked;
        connect(action, &QAction::triggered, this, &DeviceSceneWidget::onSelectFocusedDevice);
    }
    // Scene is ticked whenever no listed device matches the target in both id and type, so also
    // when the target is no longer in the scene.
    sceneAction->setChecked(!anyChecked);
}

void DeviceSceneWidget::onResetCameraSelected()
{
    if (m_scene)
        emit m_scene->resetCamera();
}

void DeviceSceneWidget::onSelectFocusedDevice()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_scene)
        return;
    const QPoint target = action->data().toPoint();
    m_scene->setTargetDevice(target.x(), target.y());
}

// The texts follow the camera only while the pointer is over this widget. The renderer check here
// is what lets emitCameraTexts use m_renderer unchecked.
void DeviceSceneWidget::onRefreshTimeout(qint64)
{
    if (!testAttribute(Qt::WA_UnderMouse) || !m_renderer)
        return;
    emitCameraTexts();
}

void DeviceSceneWidget::emitCameraTexts()
{
    const app::CLatLong position = m_renderer->currentCamera()->position();
    std::vector<QString> texts(2);
    const auto project = app::getProjectSettings();
    if (project && project->coordinates.coordType == app::coordUtm) {
        // The zone comes from the camera's own position, so the eastings change their origin when
        // it crosses into another zone. Latitude 0 counts as north. With no project open, the
        // texts fall back to latitude and longitude.
        const app::UtmPosition grid =
            app::latLongToUtm(position.latitude(), position.longitude(), app::utmZoneAt(position.latitude(), position.longitude()),
                              position.latitude() < 0.0, project->coordinates.ellipsoid);
        texts[0] = QStringLiteral("Camera @ ") + QString::number(grid.easting, 'f', 2) + QStringLiteral("E");
        texts[1] = QString::number(grid.northing, 'f', 2) + QStringLiteral("N");
    } else {
        QString lat;
        QString lon;
        app::formatLatLong(lat, lon, position);
        texts[0] = QStringLiteral("Camera @ ") + lat;
        texts[1] = lon;
    }
    emit propertyChanged(kCameraTextsKey, QVariant::fromValue(texts));
}

} // namespace views
