/*
 * Draws the 3-D scene and runs its cameras. Renderers for devices are added and removed without a
 * GL context, so those calls only queue work; paintGL, which has one, initialises the newcomers,
 * releases the removed and draws the frame. Between frames, refresh ticks move the current camera,
 * announce its position and request a repaint, while the event filter feeds it the user's input.
 * m_current is either the free camera or a follow camera kept per device in m_followCameras,
 * chosen by the scene's target or by a loaded layout.
 */
#include "devices/scene/render/DeviceSceneRenderer.h"

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/scene/render/Ocean.h"
#include "devices/scene/render/SceneImages.h"
#include "devices/scene/render/Seafloor.h"
#include "devices/scene/render/Skybox.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceList.h"

#include "opengl/render/GLContext.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "views/ViewWidget.h"
#include "views/scene/DeviceSceneCamera.h"
#include "views/scene/DeviceSceneRendererBase.h"

#include "application/geodesy/GeoPosition.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QOpenGLFunctions>

#include <algorithm>

namespace opengl {

namespace {

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// Both the id and the type must match; a null device matches nothing.
bool sameDevice(const gui::DeviceBasePtr& device, int id, int type)
{
    return device && static_cast<std::int64_t>(device->getDeviceID()) == id && device->typeId() == type;
}

} // namespace

DeviceSceneRenderer::DeviceSceneRenderer(GLWidget* widget, std::shared_ptr<gui::DeviceScene> scene, Options options)
    : m_widget(widget), m_scene(std::move(scene))
{
    const QString folder = options.imageFolder.isEmpty() ? defaultSceneImageFolder() : options.imageFolder;
    m_ocean = std::make_unique<Ocean>(m_lighting, folder, options.clock);
    m_seafloor = std::make_unique<Seafloor>(m_lighting, folder, m_scene ? m_scene->settings().seafloorDepth : 50.0);
    m_skybox = std::make_unique<Skybox>(m_lighting, folder);

    if (m_scene) {
        connect(m_scene.get(), &gui::DeviceScene::resetCamera, this, &DeviceSceneRenderer::onResetCamera);
        connect(m_scene.get(), &gui::DeviceScene::targetDeviceUpdated, this,
                &DeviceSceneRenderer::onTargetDeviceUpdated);
        if (gui::DeviceList* list = m_scene->deviceList()) {
            connect(list, &gui::DeviceList::DeviceRemoved, this, &DeviceSceneRenderer::onDeviceRemoved);
            connect(list, &gui::DeviceList::DisableDevice, this, &DeviceSceneRenderer::onDeviceRemoved);
        }
    }
    RefreshTick* tick = options.tick ? options.tick : RefreshTick::shared();
    connect(tick, &RefreshTick::refreshTimeout, this, &DeviceSceneRenderer::onRefreshTimeout);
    if (m_widget)
        m_widget->installEventFilter(this);

    // drawFrame, the refresh tick and the event filter use m_current without a null check, so it
    // has to name a camera from here on.
    m_freeCamera = std::make_shared<FreeCamera>(m_scene);
    m_freeCamera->reset();
    m_current = m_freeCamera;
    m_accumulated = 0;
}

DeviceSceneRenderer::~DeviceSceneRenderer() = default;

void DeviceSceneRenderer::setView(views::ViewWidget* view, std::function<views::ViewWidget*()> selectedView)
{
    m_view = view;
    m_selectedView = std::move(selectedView);
}

QString DeviceSceneRenderer::getLabel() { return m_scene ? gui::deviceDisplayName(m_scene) : QString(); }

// Any value other than the seafloor and the water surface gives the objects, which covers both
// eObjects and eObjectsToo.
const std::vector<DeviceSceneRenderer::SubRendererPtr>& DeviceSceneRenderer::layer(int layer) const
{
    if (layer == eSeafloor)
        return m_seafloorLayer;
    if (layer == eWaterSurface)
        return m_waterLayer;
    return m_objects;
}

void DeviceSceneRenderer::initialiseGL(GLContext& gl)
{
    m_ocean->initialiseGL(gl);
    m_seafloor->initialiseGL(gl);
    m_skybox->initialiseGL(gl);
}

void DeviceSceneRenderer::addSceneRenderer(const SubRendererPtr& renderer)
{
    if (renderer)
        m_pending.push_back(renderer);
}

// Takes the device's renderers out of drawing at once but leaves their GL cleanup to the next
// paintGL. Those still pending were never initialised, so they are simply dropped.
void DeviceSceneRenderer::removeSceneRenderer(const gui::DeviceBasePtr& device)
{
    const auto ofDevice = [&device](const SubRendererPtr& r) { return r->device() == device; };
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), ofDevice), m_pending.end());
    for (std::vector<SubRendererPtr>* list : {&m_objects, &m_seafloorLayer, &m_waterLayer}) {
        // A renderer that was added twice must still be queued once only, or cleanup would run
        // twice on it.
        for (const SubRendererPtr& r : *list)
            if (ofDevice(r) && std::find(m_cleanupList.begin(), m_cleanupList.end(), r) == m_cleanupList.end())
                m_cleanupList.push_back(r);
        list->erase(std::remove_if(list->begin(), list->end(), ofDevice), list->end());
    }
}

void DeviceSceneRenderer::paintGL(GLContext& gl)
{
    std::vector<SubRendererPtr> pending;
    // The queue is swapped out first, so a renderer added while another initialises waits for the
    // next frame and does not upset the loop.
    pending.swap(m_pending);
    for (const SubRendererPtr& r : pending) {
        r->initialiseGL(gl);
        switch (r->sceneLayer()) {
        case eObjects:
        case eObjectsToo:
            m_objects.push_back(r);
            break;
        case eSeafloor:
            m_seafloorLayer.push_back(r);
            break;
        case eWaterSurface:
            m_waterLayer.push_back(r);
            break;
        default:
            break;
        }
    }
    std::vector<SubRendererPtr> released;
    released.swap(m_cleanupList);
    for (const SubRendererPtr& r : released)
        r->cleanup(gl);
    drawFrame(gl);
}

void DeviceSceneRenderer::setCellCulling(bool on)
{
    m_ocean->setCellCulling(on);
    m_seafloor->setCellCulling(on);
}

void DeviceSceneRenderer::drawFrame(GLContext& gl)
{
    const QColor clear = gl.m_appPalette.brush(QPalette::Window).color();
    gl->glClearColor(float(clear.redF()), float(clear.greenF()), float(clear.blueF()), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_TRUE);

    QMatrix4x4 view;
    QMatrix4x4 projection;
    const QSize size = m_widget ? m_widget->size() : QSize(gl.m_width, gl.m_height);
    m_current->matrices(view, projection, size);
    GLint box[4] = {0, 0, 0, 0};
    // Read from GL because the viewport counts framebuffer pixels, while a widget's size is in
    // logical pixels and differs on a scaled display.
    gl->glGetIntegerv(GL_VIEWPORT, box);
    const QRect viewport(box[0], box[1], box[2], box[3]);
    const app::GeoPosition camera(m_current->position());

    // prepare and the finish at the end go to every layer, including one that the settings hide in
    // this frame.
    for (const auto* list : {&m_seafloorLayer, &m_objects, &m_waterLayer})
        for (const SubRendererPtr& r : *list)
            r->prepare(gl, camera);

    // One copy serves the whole frame; without a scene the defaults apply.
    const devset::DeviceSceneSettings settings = m_scene ? m_scene->settings() : devset::DeviceSceneSettings();
    if (settings.showSkybox)
        m_skybox->draw(gl, camera, view, projection, viewport);
    for (const auto* list : {&m_seafloorLayer, &m_objects, &m_waterLayer})
        for (const SubRendererPtr& r : *list)
            r->setSunDirection(m_lighting.sunDirection);
    for (const SubRendererPtr& r : m_objects)
        r->draw(gl, camera, view, projection);
    // True only when the built-in seafloor was really drawn in this frame, so not when it is
    // hidden or replaced by a renderer in its layer. The ocean's flag works alike.
    m_builtInSeafloorDrawn = false;
    if (settings.showSeafloor) {
        if (m_seafloorLayer.empty()) {
            m_seafloor->draw(gl, camera, view, projection);
            m_builtInSeafloorDrawn = true;
        } else {
            for (const SubRendererPtr& r : m_seafloorLayer)
                r->draw(gl, camera, view, projection);
        }
    }
    m_builtInOceanDrawn = false;
    if (settings.showWater) {
        if (m_waterLayer.empty()) {
            // The ocean takes the skybox's cube map even when the skybox itself is switched off.
            m_ocean->draw(gl, m_skybox->cubeMap(), camera, view, projection, viewport);
            m_builtInOceanDrawn = true;
        } else {
            for (const SubRendererPtr& r : m_waterLayer)
                r->draw(gl, camera, view, projection);
        }
    }
    // Overlays come after the seafloor and water, so neither is painted over them.
    for (const SubRendererPtr& r : m_objects)
        r->drawOverlay(gl, camera, view, projection, 0);
    for (const auto* list : {&m_seafloorLayer, &m_objects, &m_waterLayer})
        for (const SubRendererPtr& r : *list)
            r->finish(gl);
}

// Needs the GL context that the resources belong to. m_cleanupList is included, since renderers
// removed after the last paint still hold theirs. Emptying the lists keeps a second call from
// releasing them again.
void DeviceSceneRenderer::cleanup(GLContext& gl)
{
    m_pending.clear();
    for (std::vector<SubRendererPtr>* list : {&m_objects, &m_seafloorLayer, &m_waterLayer, &m_cleanupList}) {
        for (const SubRendererPtr& r : *list)
            r->cleanup(gl);
        list->clear();
    }
    m_ocean->cleanup(gl);
    m_seafloor->cleanup(gl);
    m_skybox->cleanup(gl);
}

void DeviceSceneRenderer::onRefreshTimeout(qint64 msecsElapsed)
{
    // Short ticks add up until the interval is reached, and the camera then gets the whole sum. If
    // the interval were 40 ms, ticks of 16 ms would give one update of 0.048 s at the third.
    m_accumulated += msecsElapsed;
    if (m_accumulated < kRefreshIntervalMs)
        return;
    const float seconds = float(m_accumulated) / 1000.0f;
    m_accumulated = 0;
    m_current->update(seconds);
    if (m_scene)
        emit m_scene->cameraLocationUpdated(m_current->position(), double(m_current->heading()));
    if (m_widget)
        m_widget->requestUpdate();
}

bool DeviceSceneRenderer::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        m_current->focusLost();
    } else if (isInputEvent(event->type()) && object == m_widget) {
        // Without a selectedView function all input on the widget counts as ours; with one, m_view
        // must be set and be the selected view.
        const bool selected = !m_selectedView || (m_view && m_selectedView() == m_view);
        if (selected)
            m_current->handleInputEvent(event);
    }
    // The camera only listens in: whether the event goes on to the widget is the base class's
    // answer.
    return GLRendererBase::eventFilter(object, event);
}

void DeviceSceneRenderer::onViewSelected(views::ViewWidget* pViewSelected)
{
    // A null selection also means that our view is no longer the selected one.
    if (!pViewSelected || pViewSelected != m_view)
        m_current->focusLost();
}

void DeviceSceneRenderer::onResetCamera() { m_current->reset(); }

std::vector<gui::DeviceBasePtr> DeviceSceneRenderer::listedDevices() const
{
    if (m_scene && m_scene->deviceList())
        return m_scene->deviceList()->devices();
    return {};
}

// Null when the target is not in the device list, even though the settings still name it.
gui::DeviceBasePtr DeviceSceneRenderer::listedTarget() const
{
    if (!m_scene)
        return nullptr;
    const devset::DeviceSceneSettings& s = m_scene->settings();
    for (const gui::DeviceBasePtr& device : listedDevices())
        if (sameDevice(device, s.targetId, s.targetType))
            return device;
    return nullptr;
}

void DeviceSceneRenderer::switchToFreeCamera()
{
    if (m_current == m_freeCamera)
        return;
    // Read before the switch, so the free camera starts where the followed one was. Only the
    // position is carried over.
    const app::CLatLong from = m_current ? m_current->position() : m_freeCamera->position();
    m_current = m_freeCamera;
    m_freeCamera->setPosition(from);
}

void DeviceSceneRenderer::onTargetDeviceUpdated()
{
    if (!m_scene || m_scene->settings().targetId == -1) {
        // A target that is set but not listed matches neither branch and leaves the current camera
        // in place.
        switchToFreeCamera();
    } else if (const gui::DeviceBasePtr target = listedTarget()) {
        // operator[] adds a null entry for a new device. It is filled at once, with the free
        // camera if the device cannot be followed, so creation is not tried again for it. A device
        // targeted before gets its earlier camera back.
        CameraPtr& camera = m_followCameras[target];
        if (!camera) {
            camera = gui::createFollowCamera(target, m_scene);
            if (!camera)
                camera = m_freeCamera;
        }
        if (camera == m_freeCamera)
            switchToFreeCamera();
        else
            m_current = camera;
    }
    if (m_scene)
        emit m_scene->focusedCameraUpdated(int(m_current->cameraType()));
}

void DeviceSceneRenderer::onDeviceRemoved(gui::DeviceBasePtr devicePtr)
{
    if (!devicePtr || devicePtr == m_scene)
        return;
    const auto it = m_followCameras.find(devicePtr);
    if (it == m_followCameras.end())
        return;
    if (it->second == m_current)
        m_current = m_freeCamera;
    // The key is a shared pointer, so leaving the entry would keep the removed device alive.
    m_followCameras.erase(it);
}

void DeviceSceneRenderer::saveSettings(boost::property_tree::ptree& tree) const
{
    // loadSettings reads this type first to decide which camera the rest of the tree belongs to.
    tree.put(kCameraTypeKey, int(m_current->cameraType()));
    m_current->saveSettings(tree);
}

void DeviceSceneRenderer::loadSettings(const boost::property_tree::ptree& tree)
{
    // A layout from before the camera type was stored follows the target.
    const int type = tree.get(kCameraTypeKey, 3);
    if (type == 0) {
        m_freeCamera->loadSettings(tree);
        m_current = m_freeCamera;
        return;
    }
    const gui::DeviceBasePtr target = listedTarget();
    // The scene's target and the device list must be in place before a layout is loaded; otherwise
    // the current camera stays and nothing more is read.
    if (!target)
        return;
    const CameraPtr camera = gui::createFollowCamera(target, m_scene);
    if (!camera) {
        // A target that cannot be followed: the free camera stays current
        // and takes what the layout holds for it.
        m_freeCamera->loadSettings(tree);
        return;
    }
    m_current = camera;
    camera->loadSettings(tree);
    // Replaces any camera cached for the target, so targeting it later brings back the one with
    // the loaded settings.
    m_followCameras[target] = camera;
}

} // namespace opengl
