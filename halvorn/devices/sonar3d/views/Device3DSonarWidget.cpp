/*
 * Hosts the OpenGL scene of one 3-D sonar and wires it to the device, the view controller and the
 * refresh tick. Nothing is drawn until addDevice has taken a matching device; it then builds the
 * GL view, the renderer and, on request, the test feed, in that order. The controller may be
 * connected before or after the device, so the hookup is written to be repeated. Camera choices
 * from the menu go out as signals of the device, while status texts leave through propertyChanged.
 */
#include "devices/sonar3d/views/Device3DSonarWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/render/Device3DSonarRenderer.h"
#include "devices/sonar3d/render/camera/BaseCamera.h"
#include "devices/sonar3d/views/SeabedTestFeed.h"

#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "views/StatusLineFormat.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/geodesy/UtmGrid.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"

#include <QAction>
#include <QMenu>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <boost/property_tree/ptree.hpp>

#include <vector>

namespace sonar3d {

Device3DSonarWidget::Device3DSonarWidget(QWidget* parent, opengl::RefreshTick* tick)
    : ViewWidget(parent), m_tick(tick ? tick : opengl::RefreshTick::shared())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Device3DSonarWidget"));
    resize(576, 469);
    setMinimumSize(0, 0);
    setMaximumSize(10000, 10000);
    setWindowTitle(tr("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    // The status texts travel as this vector inside a QVariant, so the type is registered before
    // anything is emitted.
    qRegisterMetaType<std::vector<QString>>();
    if (m_tick)
        connect(m_tick, &opengl::RefreshTick::refreshTimeout, this, &Device3DSonarWidget::onRefreshTimeout);
}

Device3DSonarWidget::~Device3DSonarWidget()
{
    // The feed holds a raw pointer to the renderer, so it goes before the GL view. Left to
    // QObject's child cleanup, the two would go in child order. The renderer was handed to the GL
    // view, so its pointer is only cleared here, not deleted.
    delete m_feed;
    m_feed = nullptr;
    delete m_gl;
    m_gl = nullptr;
    m_renderer = nullptr;
}

bool Device3DSonarWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    // One sonar per view: once m_device is set, every further device is refused, and removeDevice
    // does not clear it.
    return !m_device && model && model->typeId() == gui::Device3DSonar::kTypeId;
}

void Device3DSonarWidget::addDevice(const views::ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    auto sonar = std::dynamic_pointer_cast<gui::Device3DSonar>(gui::modelOf(device));
    if (!sonar)
        return;
    m_device = sonar;
    // deleteLater only posts the deletion, so onDeviceRemoved, connected next, still runs on a
    // live widget.
    connect(m_device.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(m_device.get(), &gui::DeviceBase::deviceRemoved, this, &Device3DSonarWidget::onDeviceRemoved);
    m_devices.append(device);
    m_gl = new opengl::GLWidget(this, m_tick);
    m_gl->setObjectName(QStringLiteral("Scene_glWidget"));
    m_gl->setFocusPolicy(Qt::StrongFocus);
    // The GL view is never added to the layout, so it takes its first size here and later ones
    // from resizeEvent.
    m_gl->resize(size());
    m_gl->show();
    m_renderer = new Device3DSonarRenderer(m_device, m_gl, m_tick);
    m_gl->addRenderer(m_renderer);
    m_gl->installEventFilter(this);
    if (SeabedTestFeed::requested())
        m_feed = new SeabedTestFeed(m_renderer, m_device, m_tick, this);
    // The controller was connected while there was no renderer, so run the hookup again to give it
    // viewSelected.
    if (m_controllerConnected)
        onConnectedToController();
}

void Device3DSonarWidget::removeDevice(const views::ViewDevicePtr& device)
{
    // Compared by model, so a different pointer to the same sonar also matches. The list is
    // emptied, but the model and renderer stay until the widget is destroyed.
    if (m_device && gui::modelOf(device) == m_device) {
        m_devices.clear();
        return;
    }
    m_devices.removeAll(device);
}

void Device3DSonarWidget::onDeviceRemoved()
{
    // sender() is null when the slot is called directly; the list is then left as it is and only
    // the check for emptiness below applies.
    if (auto* sender = qobject_cast<gui::DeviceBase*>(QObject::sender()))
        for (const views::ViewDevicePtr& d : m_devices)
            if (gui::modelOf(d).get() == sender) {
                // d refers to an element of the list that removeDevice changes, so the loop has to
                // end right after the call.
                removeDevice(d);
                break;
            }
    if (m_devices.isEmpty())
        deleteLater();
}

views::ViewDevicePtr Device3DSonarWidget::getDevice() const
{
    return m_device;
}

void Device3DSonarWidget::onConnectedToController()
{
    m_controllerConnected = true;
    // Climbs the parent chain and stops at the nearest controller. The flag above is set even if
    // none is found.
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* controller = qobject_cast<views::ViewController*>(o)) {
            // This method can run twice, and without UniqueConnection the second run would put the
            // camera entries into each menu twice.
            connect(controller, &views::ViewController::contextMenuLaunch, this,
                    &Device3DSonarWidget::onContextMenuRequested, Qt::UniqueConnection);
            if (m_renderer)
                connect(controller, &views::ViewController::viewSelected, m_renderer,
                        &Device3DSonarRenderer::onViewSelected, Qt::UniqueConnection);
            return;
        }
}

void Device3DSonarWidget::onPropertyChanged(int key, QVariant value)
{
    if (m_renderer)
        m_renderer->onPropertyChanged(key, value);
}

void Device3DSonarWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    if (m_gl)
        m_gl->resize(event->size());
}

bool Device3DSonarWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the scene blanks both status texts, which onRefreshTimeout fills while the mouse is
    // inside. A press is also shown to the base widget, which would not see it otherwise if the GL
    // view accepts it; the filter does not consume it, so the GL view still gets it.
    if (watched == m_gl) {
        if (event->type() == QEvent::Leave)
            emit propertyChanged(kStatusTextsKey, QVariant::fromValue(std::vector<QString>{QString(), QString()}));
        else if (event->type() == QEvent::MouseButtonPress)
            ViewWidget::event(event);
    }
    return QObject::eventFilter(watched, event);
}

void Device3DSonarWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
    if (m_renderer)
        m_renderer->saveCameraSettings(node);
}

void Device3DSonarWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    // Devices come first: the renderer exists only after addDevice, and without it the camera
    // settings are skipped.
    loadDevices(node, devices);
    if (m_renderer)
        m_renderer->loadCameraSettings(node);
}

void Device3DSonarWidget::onContextMenuRequested(QMenu* menu, QPoint pos)
{
    // pos is in global coordinates. The controller's signal is not specific to this view, so
    // entries are added only when the click lies inside its scene.
    if (!menu || !m_gl || !m_device || !m_gl->rect().contains(m_gl->mapFromGlobal(pos)))
        return;
    menu->addSeparator();
    QAction* reset = menu->addAction(tr("Reset Camera"));
    connect(reset, &QAction::triggered, this, &Device3DSonarWidget::onResetCameraSelected);
    QMenu* cameras = menu->addMenu(QStringLiteral("Camera Type"));
    // The index in this array is the camera type's numeric value, so order and count must match
    // ECameraType and the range check in onSelectFocusedCamera.
    const char* names[] = {"Eye Camera", "Follow Camera", "Free Camera"};
    for (int type = 0; type < 3; ++type) {
        QAction* action = cameras->addAction(QString::fromLatin1(names[type]));
        action->setCheckable(true);
        action->setChecked(m_device->settings().cameraType == type);
        // x carries the device ID and y the camera type; only y is read back.
        action->setData(QPoint(int(m_device->getDeviceID()), type));
        connect(action, &QAction::triggered, this, &Device3DSonarWidget::onSelectFocusedCamera);
    }
}

void Device3DSonarWidget::onResetCameraSelected()
{
    if (m_device)
        emit m_device->resetCamera();
}

void Device3DSonarWidget::onSelectFocusedCamera()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_device)
        return;
    const int type = action->data().toPoint().y();
    if (type < 0 || type > 2)
        return;
    const auto cameraType = static_cast<devset::Device3DSonarSettings::ECameraType>(type);
    // Stored before the signal, so a listener that reads the settings sees the new type, as does
    // the check mark in the next menu.
    m_device->settings().cameraType = cameraType;
    emit m_device->cameraTypeUpdated(cameraType);
}

void Device3DSonarWidget::onRefreshTimeout(qint64)
{
    // The tick keeps firing for a view without the mouse, which must not overwrite the texts of
    // the one being pointed at.
    if (!testAttribute(Qt::WA_UnderMouse) || !m_renderer)
        return;
    const app::CLatLong position = m_renderer->currentCamera()->position();
    const auto project = app::getProjectSettings();
    std::vector<QString> texts(2);
    // In UTM projects the pair is easting then northing, for example "Camera @ 500000.00E" and
    // "6651411.20N"; the N marks the northing and stays south of the equator too. Otherwise, or
    // without a project, it is latitude then longitude.
    if (project && project->coordinates.coordType == app::coordUtm) {
        const int zone = app::utmZoneAt(position.latitude(), position.longitude());
        const app::UtmPosition grid = app::latLongToUtm(position.latitude(), position.longitude(), zone,
                                                        position.latitude() < 0.0, project->coordinates.ellipsoid);
        texts[0] = QStringLiteral("Camera @ ") + QString::number(grid.easting, 'f', 2) + QStringLiteral("E");
        texts[1] = QString::number(grid.northing, 'f', 2) + QStringLiteral("N");
    } else {
        QString lat, lon;
        app::formatLatLong(lat, lon, position);
        texts[0] = QStringLiteral("Camera @ ") + lat;
        texts[1] = lon;
    }
    emit propertyChanged(kStatusTextsKey, QVariant::fromValue(texts));
}

void registerDevice3DSonarWidget()
{
    gui::registerDefaultView({gui::Device3DSonar::kTypeId},
                             [](QWidget* parent) -> QWidget* { return new Device3DSonarWidget(parent); });
    // The same name that saveSettings writes as "type", so a saved layout can be matched to this
    // view.
    gui::registerViewWidget(QString::fromLatin1(Device3DSonarWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new Device3DSonarWidget(parent); });
}

} // namespace sonar3d
