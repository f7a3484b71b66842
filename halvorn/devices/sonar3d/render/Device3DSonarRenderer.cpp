/*
 * Draws one sonar's point view and turns mouse and keyboard input into camera motion or a
 * measurement. Points are staged through the add methods; paintGL() uploads them, draws them with
 * the model and the pick markers into an off-screen frame, copies that frame to the widget and
 * lays the live inset and help pictures over it. The refresh tick advances the current camera and
 * asks for a repaint when the pose changed or points wait. GPU objects dropped between frames are
 * parked in lists, since deleting them needs a current context.
 */
#include "devices/sonar3d/render/Device3DSonarRenderer.h"

#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/render/CubeMesh.h"
#include "devices/sonar3d/render/GLTextureImage.h"
#include "devices/sonar3d/render/LocalFrame.h"
#include "devices/sonar3d/render/camera/BaseCamera.h"
#include "devices/sonar3d/render/camera/FlyCamera.h"
#include "devices/sonar3d/render/camera/FollowCamera.h"

#include "devicesettings/VellmoraModel.h"
#include "opengl/render/GLContext.h"
#include "opengl/scene/ModelArrays.h"
#include "opengl/scene/VellmoraMesh.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/GLText.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "application/geodesy/GeoPosition.h"
#include "application/units/AppUnits.h"
#include "application/units/Units.h"
#include "logger/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cmath>

namespace sonar3d {

namespace {

using Device3DSonarCamera::BaseCamera;

QVector3D toRendererVector(const app::Vec3& v)
{
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

// The program has to be in use already, as glUniform acts on the current one. QMatrix4x4 stores
// its data by column, hence no transpose; a name the shader lacks gives location -1, which GL
// ignores.
void setUniformMatrix(QOpenGLExtraFunctions& f, GLuint program, const char* name, const QMatrix4x4& m)
{
    f.glUniformMatrix4fv(f.glGetUniformLocation(program, name), 1, GL_FALSE, m.constData());
}

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

Device3DSonarRenderer::Device3DSonarRenderer(std::shared_ptr<gui::Device3DSonar> device, opengl::GLWidget* glWidget,
                                             opengl::RefreshTick* tick)
    : m_device(std::move(device)), m_glWidget(glWidget), m_text(std::make_unique<opengl::GLText>())
{
    // The cameras are keyed by the settings' camera kind and live as long as the renderer, so
    // switching picks another object and does not rebuild one.
    m_cameras[devset::Device3DSonarSettings::eEyeCamera] = std::make_shared<BaseCamera>(m_device);
    m_cameras[devset::Device3DSonarSettings::eFollowCamera] =
        std::make_shared<Device3DSonarCamera::FollowCamera>(m_device);
    m_cameras[devset::Device3DSonarSettings::eFreeCamera] = std::make_shared<Device3DSonarCamera::FlyCamera>(m_device);
    m_currentType = m_device ? m_device->settings().cameraType : 0;
    // A kind with no camera falls back to 0, so that m_current is set; the methods below use it
    // without a null check.
    if (!m_cameras.count(m_currentType))
        m_currentType = 0;
    m_current = m_cameras[m_currentType];

    if (m_device) {
        connect(m_device.get(), &gui::Device3DSonar::resetCamera, this, &Device3DSonarRenderer::onResetCamera);
        connect(m_device.get(), &gui::Device3DSonar::cameraTypeUpdated, this,
                &Device3DSonarRenderer::onCameraTypeUpdated);
        connect(m_device.get(), &gui::Device3DSonar::voxelSizeUpdated, this,
                &Device3DSonarRenderer::onVoxelSizeUpdated);
        connect(m_device.get(), &gui::DeviceBase::propertyChanged, this, &Device3DSonarRenderer::onPropertyChanged);
        // A setting changed in the panel (display kind, survey mode, sizes, shadows) shows at the next refresh.
        connect(m_device.get(), &gui::DeviceBase::updated, this, &Device3DSonarRenderer::onSettingsChanged);
        connect(m_device.get(), &gui::Device3DSonar::configureSettings, this,
                [this](devset::Device3DSonarSettings) { onSettingsChanged(); });
    }
    // Without a tick passed in, the shared one drives the view. With neither, the camera does not
    // advance and waiting points ask for no repaint.
    if (!tick)
        tick = opengl::RefreshTick::shared();
    if (tick)
        connect(tick, &opengl::RefreshTick::refreshTimeout, this, &Device3DSonarRenderer::onRefreshTimeout);
    if (m_glWidget)
        m_glWidget->installEventFilter(this);
}

Device3DSonarRenderer::~Device3DSonarRenderer() = default;

QString Device3DSonarRenderer::getLabel()
{
    return m_device ? m_device->displayName(true) : QString();
}

BaseCamera* Device3DSonarRenderer::camera(int type) const
{
    const auto it = m_cameras.find(type);
    return it == m_cameras.end() ? nullptr : it->second.get();
}

void Device3DSonarRenderer::saveCameraSettings(boost::property_tree::ptree& node) const
{
    m_current->saveSettings(node);
}

// The node is read by whichever camera is current, so the camera kind has to be in place before
// this call; the other cameras are not touched.
void Device3DSonarRenderer::loadCameraSettings(const boost::property_tree::ptree& node)
{
    m_current->loadSettings(node);
}

std::shared_ptr<PointCloudChunk> Device3DSonarRenderer::addPointCloudChunk(const app::Vec3& origin,
                                                                           std::size_t capacity)
{
    auto chunk = std::make_shared<PointCloudChunk>(origin, capacity);
    // A ring that could not be set up is not stored, and the caller gets null. Otherwise list and
    // caller share the chunk, so points staged through the returned pointer reach the upload in
    // paintGL().
    if (!chunk->ring.valid())
        return nullptr;
    m_chunks.push_back(chunk);
    return chunk;
}

std::shared_ptr<SpriteCloud> Device3DSonarRenderer::addSpriteCloud(int key, const app::Vec3& centre,
                                                                   const app::GeoPosition& origin,
                                                                   std::size_t capacity)
{
    auto cloud = std::make_shared<SpriteCloud>(centre, origin, capacity);
    // Tested before the map is touched, so a failed request leaves the cloud already stored under
    // this key in place.
    if (!cloud->ring.valid())
        return nullptr;
    // There is one cloud per key: operator[] makes an empty slot for a new key, while a filled
    // slot means that an older cloud is being replaced.
    std::shared_ptr<SpriteCloud>& slot = m_clouds[key];
    if (slot)
        m_retired.push_back(slot->gpu); // its GPU objects go at the next frame
    slot = cloud;
    return cloud;
}

bool Device3DSonarRenderer::addVoxelPoint(const SourcePoint& point, const app::GeoPosition& origin)
{
    if (!m_device)
        return false;
    // Live mode keeps only the points added since the last frame was drawn.
    if (!m_device->settings().surveyMode && !m_voxelBatchOpen)
        m_voxels.clear([this](VoxelPlane& plane) { m_releasedPlanes.push_back(plane.instanceBuffer); });
    // Set by the first point after a frame and reset by paintGL(). In live mode that first point
    // clears the old voxels; a second one arriving before the next frame finds the batch open and
    // joins the first instead of wiping it.
    m_voxelBatchOpen = true;
    return m_voxels.addPoint(point, origin, m_device->settings().voxelSize);
}

void Device3DSonarRenderer::onPropertyChanged(int key, QVariant value)
{
    m_current->onPropertyChanged(key, value);
    if (m_glWidget)
        m_glWidget->requestUpdate();
    // The device relays the tool type without storing it, so the renderer keeps its own copy in
    // m_tool.
    if (key == gui::Device3DSonar::kPropertyToolType)
        onSetToolType(value.toInt());
}

void Device3DSonarRenderer::onSetToolType(int tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    // Leaving the measuring tool drops its points, so that markers and distance do not outlast it.
    if (m_tool != kMeasuringTool)
        m_pickPoints.clear();
    emit update();
}

void Device3DSonarRenderer::onResetCamera()
{
    m_current->reset();
}

void Device3DSonarRenderer::onCameraTypeUpdated(devset::Device3DSonarSettings::ECameraType cameraType)
{
    const auto it = m_cameras.find(cameraType);
    // An unknown kind, or the camera already in use, changes nothing, so a repeated signal does
    // not move the view.
    if (it == m_cameras.end() || it->second == m_current)
        return;
    // Read while m_current is still the old camera. The free camera takes this place over, so that
    // flying starts where the user last stood; the other kinds are handed no position.
    const app::CLatLong previous = m_current->position();
    m_current = it->second;
    m_currentType = cameraType;
    if (cameraType == devset::Device3DSonarSettings::eFreeCamera)
        m_current->setPosition(previous);
}

void Device3DSonarRenderer::onViewSelected(views::ViewWidget* view)
{
    // The camera is told that it lost the focus when no view is selected or the selected one shows
    // another device. Two views of the same device count as the same here.
    if (!view || gui::modelOf(view->getDevice()) != m_device)
        m_current->focusLost();
}

void Device3DSonarRenderer::onSettingsChanged()
{
    if (m_glWidget)
        m_glWidget->requestUpdate();
}

// Counts the work that the next frame would take up: an open voxel batch, queued live frames,
// staged points, and also parked GPU objects, so that these are freed even when no new points
// come.
bool Device3DSonarRenderer::pointsWaiting() const
{
    if (m_voxelBatchOpen || m_live.waitingFrames() > 0 || !m_retired.empty() || !m_releasedPlanes.empty())
        return true;
    for (const auto& chunk : m_chunks)
        if (chunk->ring.stagedCount() > 0)
            return true;
    for (const auto& cloud : m_clouds)
        if (cloud.second->ring.stagedCount() > 0)
            return true;
    return false;
}

void Device3DSonarRenderer::onRefreshTimeout(qint64 msecsElapsed)
{
    m_accumulatedMs += msecsElapsed;
    // Ticks add up until a camera step is due, and the camera is then given the whole sum: 50 ms
    // gathered become 0.05 s. Time from late ticks is therefore not lost.
    if (m_accumulatedMs < kCameraStepMs)
        return;
    const float seconds = float(m_accumulatedMs) / 1000.0f;
    m_accumulatedMs = 0;
    m_current->update(seconds);
    if (m_device)
        emit m_device->cameraLocationUpdated(m_current->position(), m_current->heading());
    // Whatever moved the camera since (its own motion, the mouse, a reset or
    // another camera), and points that came since the last frame, the view
    // draws at its next refresh; a still view with nothing new is not drawn
    // again.
    // Points are asked for once: the frame asked for takes them.
    const CameraPose pose = cameraPose();
    const bool moved = !(pose == m_askedPose);
    // m_pointsAsked stays set until paintGL() resets it, so ticks between the request and the
    // frame do not ask again, while points staged after that frame do.
    const bool points = !m_pointsAsked && pointsWaiting();
    if (m_glWidget && (moved || points)) {
        m_askedPose = pose;
        m_pointsAsked = m_pointsAsked || points;
        m_glWidget->requestUpdate();
    }
}

// Compares exactly, since a camera at rest yields the same numbers again. The camera pointer takes
// part too, so a switch to another camera counts as a move even if both stand at one place; the
// switch itself asks for no repaint.
bool Device3DSonarRenderer::CameraPose::operator==(const CameraPose& other) const
{
    return camera == other.camera && view == other.view && latitude == other.latitude && longitude == other.longitude
           && altitude == other.altitude && heading == other.heading;
}

Device3DSonarRenderer::CameraPose Device3DSonarRenderer::cameraPose() const
{
    CameraPose pose;
    pose.camera = m_current.get();
    m_current->getViewMatrix(pose.view);
    pose.latitude = m_current->position().latitude();
    pose.longitude = m_current->position().longitude();
    pose.altitude = m_current->position().altitude();
    pose.heading = m_current->heading();
    return pose;
}

// The view grid's selected view decides where input goes; outside a grid
// (a view on its own) the view always takes it.
bool Device3DSonarRenderer::routedHere() const
{
    if (!m_glWidget)
        return false;
    // Climbs to the nearest ViewController above the widget. If that grid has no selected view,
    // input goes nowhere here.
    for (QObject* o = m_glWidget->parent(); o; o = o->parent())
        if (auto* controller = qobject_cast<views::ViewController*>(o)) {
            views::ViewWidget* selected = controller->selectedView();
            return selected && gui::modelOf(selected->getDevice()) == m_device;
        }
    return true;
}

bool Device3DSonarRenderer::eventFilter(QObject* watched, QEvent* event)
{
    // Handled before the routing test, so the camera hears of the lost focus even when another
    // view has already been selected.
    if (event->type() == QEvent::FocusOut) {
        m_current->focusLost();
        return false;
    }
    // Every path returns false: the renderer listens in on the events, and the widget still gets
    // them.
    if (watched != m_glWidget || !isInputEvent(event->type()) || !routedHere())
        return false;
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                            || event->type() == QEvent::MouseMove;
    // While measuring, press, move and release are kept from the camera; wheel, double click and
    // keys still reach it, so the user can go on zooming or flying if the camera supports it.
    if (m_tool == kMeasuringTool && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QVector3D point;
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // A left press starts a new measurement, but the first end is set only if something
            // was drawn under the cursor. A drag begun on empty space thus has no first point and
            // measures nothing.
            m_pickPoints.clear();
            if (pick(mouse->pos(), point))
                m_pickPoints.push_back(point);
        } else if (event->type() == QEvent::MouseMove && !m_pickPoints.empty() && pick(mouse->pos(), point)) {
            // The first hit of a drag adds the second end and later hits move it, so the list
            // holds two points at most. A move that misses leaves the end where it was.
            if (m_pickPoints.size() == 1)
                m_pickPoints.push_back(point);
            else
                m_pickPoints[1] = point;
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            // The measurement is shown while the button is held and goes with its release.
            m_pickPoints.clear();
        }
        m_glWidget->update();
        return false;
    }
    m_current->handleInputEvent(event);
    return false;
}

bool Device3DSonarRenderer::pick(const QPoint& at, QVector3D& point)
{
    if (!m_glWidget || m_pickSize.isEmpty() || !m_glWidget->context())
        return false;
    // Mouse positions are logical pixels from the top, the frame's are device pixels from the
    // bottom. With a ratio of 2 and a frame 800 high, y = 100 becomes row 800 - 200 - 1 = 599.
    const qreal ratio = m_glWidget->devicePixelRatioF();
    const int x = int(at.x() * ratio);
    const int row = m_pickSize.height() - int(at.y() * ratio) - 1;
    if (x < 0 || x >= m_pickSize.width() || row < 0 || row >= m_pickSize.height())
        return false;
    // Input arrives outside painting, so the context has to be made current for the depth read and
    // given back before any return that follows.
    m_glWidget->makeCurrent();
    auto* f = m_glWidget->context()->extraFunctions();
    float depth = 1.0f;
    const bool read = m_frame.readDepth(*f, x, row, depth);
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_glWidget->defaultFramebufferObject());
    m_glWidget->doneCurrent();
    // A depth of 1 is the value the frame was cleared to: nothing was drawn at this pixel, so
    // there is no point to pick.
    if (!read || depth >= 1.0f)
        return false;
    // Maps pixel and depth to the range -1 to 1 that the inverse matrix expects. In a frame 800
    // wide, x = 400 gives 0, and so does a depth of 0.5.
    const QVector4D ndc(2.0f * float(x) / float(m_pickSize.width()) - 1.0f,
                        2.0f * float(row) / float(m_pickSize.height()) - 1.0f, 2.0f * depth - 1.0f, 1.0f);
    const QVector4D p = m_inverseViewProjection * ndc;
    if (p.w() == 0.0f)
        return false;
    // Dividing by w undoes the perspective. The result is relative to the view origin along
    // earth-centred axes, the space in which drawPickMarkers() draws it.
    point = p.toVector3D() / p.w();
    return true;
}

QString Device3DSonarRenderer::measurementText() const
{
    // With one end or none there is no distance, and the text is empty. Two ends 1.5 m apart give
    // "1.50m" in metric units.
    if (m_pickPoints.size() < 2)
        return QString();
    double d = double((m_pickPoints[1] - m_pickPoints[0]).length());
    const gui::AppUnits* appUnits = gui::AppUnits::instance();
    const bool imperial = appUnits && appUnits->system() == units::imperial;
    if (imperial)
        d = units::convertFromMetric(units::imperial, units::length, d);
    return QString::number(d, 'f', 2) + (imperial ? QStringLiteral("ft") : QStringLiteral("m"));
}

void Device3DSonarRenderer::initialiseGL(opengl::GLContext& gl)
{
    auto& f = *gl.m_context->extraFunctions();
    const QSurfaceFormat format = gl.m_context->format();
    const auto version = qMakePair(format.majorVersion(), format.minorVersion());
    // The pair compares the major version first, so desktop 3.2 falls short while 4.0 passes.
    // Without this level the aggregated display draws no voxels.
    m_advanced = gl.m_context->isOpenGLES() ? version >= qMakePair(3, 0) : version >= qMakePair(3, 3);
    m_quad.initialise(f, opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl));
    // The passes are handed a pointer to the quad, which is therefore set up before them.
    m_passes.initialise(gl, &m_quad);
    createLiveInset(f);
    m_liveProgram = opengl::ShaderMgr::getProgram(QStringLiteral("3Dsonar_live"), gl);
    m_markerProgram = opengl::ShaderMgr::getProgram(QStringLiteral("scene_basic_lit"), gl);
    m_lineProgram = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    f.glGenBuffers(1, &m_lineBuffer);
    m_text->setFontSize(15);
    m_text->setMonochrome(true);
    m_text->setAllowCaching(true);
    m_text->setColour(Qt::white);
    m_text->initialiseGL(gl);
    loadModel(gl);
    // Drawn upright by the textured quad, whose texture coordinates start at the bottom row.
    m_plateTexture = loadMipmappedTexture(f, QStringLiteral(":/images/devices/compass/Background.png"), true);
    m_mouseHelpTexture = loadMipmappedTexture(f, QStringLiteral(":/images/MouseRotation.png"), true);
    m_arrowKeysTexture = loadMipmappedTexture(f, QStringLiteral(":/images/ArrowKeys.png"), true);
    m_initialised = true;
}

void Device3DSonarRenderer::loadModel(opengl::GLContext& gl)
{
    // A path set earlier is kept; the default is looked up beside the executable.
    if (m_modelFile.isEmpty())
        m_modelFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("models/Lumora R160.vlm"));
    // Dropped first, so that each early return below leaves no mesh and drawModel() skips the
    // sonar; the rest of the view works without it.
    m_mesh.reset();
    // A missing folder is logged as information, a model that cannot be read from an existing
    // folder as a warning.
    if (!QFileInfo(m_modelFile).absoluteDir().exists()) {
        SYS_LOG(info) << "3-D sonar view: no model folder for " << m_modelFile.toStdString();
        return;
    }
    devset::VellmoraModel record;
    if (!record.loadFile(m_modelFile.toStdString())) {
        SYS_LOG(warning) << "3-D sonar view: cannot read the sonar model " << m_modelFile.toStdString();
        return;
    }
    auto arrays = std::make_shared<opengl::ModelArrays>();
    arrays->indices = record.indices;
    arrays->vertices = record.vertices;
    record.getTransform(m_modelTransform);
    m_mesh = std::make_shared<opengl::VellmoraMesh>(std::move(arrays));
    m_mesh->initialise(gl);
    m_modelProgram = opengl::ShaderMgr::getProgram(QStringLiteral("scene_model"), gl);
}

void Device3DSonarRenderer::drawModel(QOpenGLExtraFunctions& f, opengl::GLContext& gl, const QMatrix4x4& view,
                                      const QMatrix4x4& projection, const app::Vec3& viewOrigin)
{
    // Camera kind 0, the eye camera, shows the scene without the sonar's own body.
    if (!m_mesh || !m_modelProgram || m_currentType == 0)
        return;
    const app::Vec3 at = m_device->origin().xyz();
    const LocalFrame local = LocalFrame::at(m_device->origin().position());
    // Local (east, up, north) axes into earth-centred ones.
    QMatrix4x4 toEarth;
    // The columns say where each model axis goes: x to east, y to up, z to north.
    toEarth.setColumn(0, QVector4D(toRendererVector(local.east), 0.0f));
    toEarth.setColumn(1, QVector4D(toRendererVector(local.up), 0.0f));
    toEarth.setColumn(2, QVector4D(toRendererVector(local.north), 0.0f));
    QMatrix4x4 model;
    // Subtracted before narrowing to float. paintGL() passes the device's own origin as the view
    // origin, which makes this offset zero.
    model.translate(toRendererVector(at - viewOrigin));
    // Reads from right to left: the model's own transform first, then the turn into earth axes,
    // then the move to its place.
    model = model * toEarth * m_modelTransform;
    // The light is fixed in local axes, mostly along up (5 against 0.5 east and 2.5 south), and
    // turned along with the model. The zero w keeps it a direction.
    const QVector3D light = (toEarth * QVector4D(QVector3D(0.5f, 5.0f, -2.5f).normalized(), 0.0f)).toVector3D();
    f.glEnable(GL_DEPTH_TEST);
    f.glEnable(GL_CULL_FACE);
    f.glCullFace(GL_BACK);
    f.glUseProgram(m_modelProgram);
    setUniformMatrix(f, m_modelProgram, "projection", projection);
    setUniformMatrix(f, m_modelProgram, "view", view);
    setUniformMatrix(f, m_modelProgram, "model", model);
    f.glUniform3f(f.glGetUniformLocation(m_modelProgram, "lightDir"), light.x(), light.y(), light.z());
    f.glUniform3f(f.glGetUniformLocation(m_modelProgram, "lightCol"), 0.9f, 0.9f, 0.9f);
    f.glUniform3f(f.glGetUniformLocation(m_modelProgram, "ambientCol"), 0.3f, 0.3f, 0.3f);
    f.glUniform4f(f.glGetUniformLocation(m_modelProgram, "modelCol"), 1.0f, 1.0f, 1.0f, 1.0f);
    const QVector4D eye = view.column(3);
    f.glUniform3f(f.glGetUniformLocation(m_modelProgram, "eyePosition"), eye.x(), eye.y(), eye.z());
    m_mesh->dispatch(gl);
    f.glUseProgram(0);
    f.glDisable(GL_CULL_FACE);
    m_modelDrawn = true;
}

// Needs a current context. addVoxelPoint() cannot count on one and so just notes the buffer ids;
// an id of 0 belongs to a plane that had no buffer.
void Device3DSonarRenderer::releaseDroppedPlanes(QOpenGLExtraFunctions& f)
{
    for (unsigned buffer : m_releasedPlanes)
        if (buffer)
            f.glDeleteBuffers(1, &buffer);
    m_releasedPlanes.clear();
}

QRectF Device3DSonarRenderer::helpStrip(const QRect& viewport) const
{
    const float width = m_currentType == 2 ? kMouseHelpWidth + kHelpGap + kArrowKeysWidth : kMouseHelpWidth;
    // Centres the strip: one 200 wide in a viewport 800 wide starts at 300. It widens for camera
    // kind 2, which also shows the arrow keys.
    const float left = (float(viewport.width()) - width) / 2.0f;
    // The quad counts y from the bottom, so the distance from the top edge is turned round here.
    const float bottom = float(viewport.height() - kHelpTop - kHelpHeight);
    return QRectF(left, bottom, width, kHelpHeight);
}

void Device3DSonarRenderer::drawHelp(QOpenGLExtraFunctions& f, const QRect& viewport)
{
    const QRectF strip = helpStrip(viewport);
    const QRectF whole(0, 0, viewport.width(), viewport.height());
    // A picture that could not be loaded leaves its place empty.
    if (m_plateTexture)
        m_quad.draw(f, m_plateTexture, strip, whole, 0.0f, 0.0f, 0.6f);
    if (m_mouseHelpTexture)
        m_quad.draw(f, m_mouseHelpTexture, QRectF(strip.left(), strip.top(), kMouseHelpWidth, kHelpHeight), whole);
    // The same test as in helpStrip(); if the two differ, this picture falls outside the plate or
    // the plate has a gap.
    if (m_currentType == 2 && m_arrowKeysTexture)
        m_quad.draw(f, m_arrowKeysTexture,
                    QRectF(strip.left() + kMouseHelpWidth + kHelpGap, strip.top(), kArrowKeysWidth, kHelpHeight),
                    whole);
}

void Device3DSonarRenderer::createLiveInset(QOpenGLExtraFunctions& f)
{
    f.glGenTextures(1, &m_liveColour);
    f.glBindTexture(GL_TEXTURE_2D, m_liveColour);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kLiveInsetSize, kLiveInsetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glGenRenderbuffers(1, &m_liveDepth);
    f.glBindRenderbuffer(GL_RENDERBUFFER, m_liveDepth);
    f.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, kLiveInsetSize, kLiveInsetSize);
    f.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLint previous = 0;
    // The framebuffer bound on entry is put back afterwards, because a widget's own target need
    // not be number 0.
    f.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    f.glGenFramebuffers(1, &m_liveFramebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_liveFramebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_liveColour, 0);
    f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_liveDepth);
    f.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));

    f.glGenVertexArrays(1, &m_liveArray);
    f.glGenBuffers(1, &m_liveBuffer);
    f.glBindVertexArray(m_liveArray);
    f.glBindBuffer(GL_ARRAY_BUFFER, m_liveBuffer);
    // The buffer gets its full size here, as the glBufferSubData() in drawLiveInset() can
    // overwrite a buffer but not enlarge it.
    const std::vector<GpuPoint> zeros(LiveStream::kCapacity);
    f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(LiveStream::kBufferBytes), zeros.data(), GL_DYNAMIC_DRAW);
    f.glEnableVertexAttribArray(0);
    f.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(GpuPoint), nullptr);
    // The vertex array has recorded m_liveBuffer as the source of attribute 0, so drawing later
    // needs just the array bound.
    f.glBindVertexArray(0);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Device3DSonarRenderer::uploadPalette(QOpenGLExtraFunctions& f, opengl::GLContext& gl)
{
    const QString& name = m_device->paletteName();
    // Called for each frame, so the upload is skipped while the name stays the same and a texture
    // exists.
    if (name == m_paletteName && m_paletteTexture)
        return;
    m_paletteName = name;
    // An empty name uploads nothing. An earlier texture stays in use; without one, paintGL() shows
    // the cleared frame and the help pictures but no points.
    if (name.isEmpty())
        return;
    if (!m_paletteTexture)
        f.glGenTextures(1, &m_paletteTexture);
    const auto& table = gl.m_palettes.getPalette(name);
    f.glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The table has to supply 256 RGB entries, 768 bytes. Nearest filtering below keeps
    // neighbouring entries from blending, and clamping keeps the two ends from wrapping into each
    // other.
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, table.data());
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glBindTexture(GL_TEXTURE_2D, 0);
}

void Device3DSonarRenderer::paintGL(opengl::GLContext& gl)
{
    if (!m_initialised || !m_device)
        return;
    auto& f = *gl.m_context->extraFunctions();
    GLint defaultFramebuffer = 0;
    // Remembered as the target of the final copy, since the scene is first drawn into m_frame.
    f.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &defaultFramebuffer);
    const app::GeoPosition viewOrigin = m_device->origin();
    GLint vp[4] = {0, 0, 0, 0};
    f.glGetIntegerv(GL_VIEWPORT, vp);
    const QRect viewport(vp[0], vp[1], vp[2], vp[3]);
    const QSize frameSize(vp[2], vp[3]);
    // Compared before ensure(), which brings the frame to the new size.
    const bool rebuilt = m_frame.size() != frameSize;
    if (!m_frame.ensure(f, frameSize))
        return;
    if (rebuilt)
        ++m_frameBuilds;

    m_modelDrawn = false;
    // Closes the batch: the next voxel point belongs to the following frame and, in live mode,
    // starts the voxels afresh. Resetting m_pointsAsked lets the tick ask for that frame.
    m_voxelBatchOpen = false;
    m_pointsAsked = false;
    PassFrame frame;
    const QSize widgetSize = m_glWidget ? m_glWidget->size() : frameSize;
    m_current->matrices(frame.view, frame.projection, widgetSize);
    const app::GeoPosition cameraAt(m_current->position());
    // Lets the passes give positions relative to the view origin. The two large earth-centred
    // positions are subtracted before narrowing to float, so the matrix holds just the offset
    // between origin and camera.
    frame.view.translate(toRendererVector(viewOrigin.xyz() - cameraAt.xyz()));
    frame.viewOrigin = viewOrigin.xyz();
    frame.viewOriginLatLong = viewOrigin.position();
    frame.devicePosition = viewOrigin.xyz();
    frame.heading = m_device->attitude()[0];
    frame.pitch = m_device->attitude()[1];
    frame.frameBuffer = m_frame.framebuffer();
    frame.viewport = viewport;
    // A copy, so the passes of one frame work from one set of settings.
    frame.settings = m_device->settings();
    frame.pickPoints = m_pickPoints;

    uploadPalette(f, gl);
    frame.paletteTexture = m_paletteTexture;

    f.glBindFramebuffer(GL_FRAMEBUFFER, m_frame.framebuffer());
    const QColor window = gl.m_appPalette.color(QPalette::Window);
    f.glClearColor(float(window.redF()), float(window.greenF()), float(window.blueF()), 1.0f);
    f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_paletteTexture) {
        f.glEnable(GL_DEPTH_TEST);
        f.glDepthMask(GL_TRUE);
        f.glEnable(GL_BLEND);
        f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The context is current here, so GPU objects parked since the last frame can be deleted.
        for (GLPointRing& old : m_retired)
            old.release(f);
        m_retired.clear();
        releaseDroppedPlanes(f);
        // Chunks and clouds are both uploaded whichever display is chosen, so the user can switch
        // between them without new data arriving.
        for (const auto& chunk : m_chunks)
            chunk->gpu.upload(f, chunk->ring, frame.settings.surveyMode);
        for (const auto& cloud : m_clouds)
            cloud.second->gpu.upload(f, cloud.second->ring, frame.settings.surveyMode);
        switch (frame.settings.pointDisplayType) {
        case 0:
            m_passes.drawRawPoints(f, frame, m_chunks);
            break;
        case 1:
            if (m_advanced) {
                // Done here because giving up the old planes' buffers needs the context. While
                // another display is chosen the flag stays set, and the regrouping waits until
                // voxels are shown.
                if (m_rebuildPending) {
                    m_voxels.rebuild(frame.settings.voxelSize,
                                     [&](VoxelPlane& plane) { PointDisplayPasses::releasePlane(f, plane); });
                    m_rebuildPending = false;
                }
                m_passes.drawVoxels(f, frame, m_voxels);
            }
            break;
        case 2:
            m_passes.drawSprites(f, frame, m_clouds);
            break;
        default:
            break;
        }
        drawModel(f, gl, frame.view, frame.projection, frame.viewOrigin);
        // Kept together with the frame's size and depth, so that pick() between frames turns a
        // pixel back with the very matrices it was drawn with.
        m_inverseViewProjection = (frame.projection * frame.view).inverted();
        m_pickSize = frameSize;
        drawPickMarkers(f, gl, frame.view, frame.projection, viewport);
    }

    f.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(defaultFramebuffer));
    f.glViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    m_quad.draw(f, m_frame.colourTexture(), QRectF(viewport), QRectF(viewport));
    // The live inset colours its points through the palette too and is left out without one.
    if (m_paletteTexture)
        drawLiveInset(f, viewport, defaultFramebuffer);
    drawHelp(f, viewport);
    f.glEnable(GL_DEPTH_TEST);
}

void Device3DSonarRenderer::drawPickMarkers(QOpenGLExtraFunctions& f, opengl::GLContext& gl, const QMatrix4x4& view,
                                            const QMatrix4x4& projection, const QRect& viewport)
{
    if (m_pickPoints.empty() || !m_markerProgram)
        return;
    f.glEnable(GL_BLEND);
    f.glEnable(GL_CULL_FACE);
    // The cube's triangles run clockwise seen from outside, which GL by default takes for back
    // faces; culling the front ones therefore leaves the outer sides visible.
    f.glCullFace(GL_FRONT);
    f.glEnable(GL_DEPTH_TEST);
    f.glUseProgram(m_markerProgram);
    setUniformMatrix(f, m_markerProgram, "view", view);
    setUniformMatrix(f, m_markerProgram, "projection", projection);
    // The third row of the view matrix is the direction from the scene towards the viewer, so the
    // light turns with the camera. Dropping w leaves out the translation.
    const QVector3D light = view.row(2).toVector3D();
    f.glUniform3f(f.glGetUniformLocation(m_markerProgram, "lightDir"), light.x(), light.y(), light.z());
    f.glUniform4f(f.glGetUniformLocation(m_markerProgram, "lightCol"), 1.0f, 1.0f, 0.0f, 1.0f);
    f.glUniform4f(f.glGetUniformLocation(m_markerProgram, "ambientCol"), 0.2f, 0.2f, 0.2f, 1.0f);
    f.glBindVertexArray(m_passes.cubeVertexArray());
    for (const QVector3D& p : m_pickPoints) {
        QMatrix4x4 model;
        model.translate(p);
        // Shrinks the unit cube to 5 cm a side, centred on the picked point.
        model.scale(0.05f);
        setUniformMatrix(f, m_markerProgram, "model", model);
        f.glDrawArrays(GL_TRIANGLES, 0, kCubeVertexCount);
    }
    f.glBindVertexArray(0);
    f.glCullFace(GL_BACK);
    f.glDisable(GL_CULL_FACE);
    if (m_pickPoints.size() == 2 && m_lineProgram) {
        // Without the depth test, line and distance stay visible through points lying in front of
        // them.
        f.glDisable(GL_DEPTH_TEST);
        f.glUseProgram(m_lineProgram);
        setUniformMatrix(f, m_lineProgram, "modelViewMatrix", view);
        setUniformMatrix(f, m_lineProgram, "projMatrix", projection);
        f.glUniform4f(f.glGetUniformLocation(m_lineProgram, "color"), 1.0f, 0.0f, 0.0f, 1.0f);
        const float segment[] = {m_pickPoints[0].x(), m_pickPoints[0].y(), m_pickPoints[0].z(),
                                 m_pickPoints[1].x(), m_pickPoints[1].y(), m_pickPoints[1].z()};
        f.glBindBuffer(GL_ARRAY_BUFFER, m_lineBuffer);
        f.glBufferData(GL_ARRAY_BUFFER, sizeof segment, segment, GL_STREAM_DRAW);
        const GLint position = f.glGetAttribLocation(m_lineProgram, "position");
        // A shader without this attribute gives -1; the line is then skipped, while the distance
        // is still written.
        if (position >= 0) {
            f.glEnableVertexAttribArray(GLuint(position));
            f.glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            f.glLineWidth(2.0f);
            f.glDrawArrays(GL_LINES, 0, 2);
            f.glDisableVertexAttribArray(GLuint(position));
        }
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
        f.glUseProgram(0);
        const QVector4D mid = projection * view * QVector4D((m_pickPoints[0] + m_pickPoints[1]) / 2.0f, 1.0f);
        if (mid.w() != 0.0f) {
            // Puts the text at the middle of the line, with y counted from the bottom: a midpoint
            // projected to (0, 0) in an 800 by 600 viewport lands at (400, 300).
            const QPointF at(viewport.width() * (mid.x() / mid.w() + 1.0f) / 2.0f,
                             viewport.height() * (mid.y() / mid.w() + 1.0f) / 2.0f);
            m_text->draw2D(gl, measurementText(), at, 196, 1.0f);
        }
    }
    f.glUseProgram(0);
    f.glEnable(GL_DEPTH_TEST);
}

void Device3DSonarRenderer::drawLiveInset(QOpenGLExtraFunctions& f, const QRect& viewport, int defaultFramebuffer)
{
    std::vector<GpuPoint> points;
    // When no new frame waits, buffer and count keep the last one, so the inset goes on showing it
    // instead of flickering.
    if (m_live.takeFrame(points)) {
        f.glBindBuffer(GL_ARRAY_BUFFER, m_liveBuffer);
        f.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(points.size() * sizeof(GpuPoint)), points.data());
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_liveCount = int(points.size());
    }
    if (m_liveCount == 0 || !m_liveProgram)
        return;
    f.glUseProgram(m_liveProgram);
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    f.glUniform1i(f.glGetUniformLocation(m_liveProgram, "u_paletteTexture"), 0);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_liveFramebuffer);
    f.glViewport(0, 0, kLiveInsetSize, kLiveInsetSize);
    // Cleared to full transparency, so that the backdrop drawn below shows between the points.
    f.glClearColor(0, 0, 0, 0);
    f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f.glEnable(GL_DEPTH_TEST);
    QMatrix4x4 view, projection;
    // A fixed view from the origin along +z with y up. The inset thus ignores the view's cameras
    // and shows the points in their own frame.
    view.lookAt(QVector3D(0, 0, 0), QVector3D(0, 0, 1), QVector3D(0, 1, 0));
    projection.perspective(140.0f, 1.0f, 0.1f, 1000.0f);
    setUniformMatrix(f, m_liveProgram, "u_modelMatrix", QMatrix4x4());
    setUniformMatrix(f, m_liveProgram, "u_viewMatrix", view);
    setUniformMatrix(f, m_liveProgram, "u_projMatrix", projection);
    f.glUniform1f(f.glGetUniformLocation(m_liveProgram, "u_nearPlaneGate"), 0.25f);
    f.glUniform1f(f.glGetUniformLocation(m_liveProgram, "u_farPlaneGate"), 10.0f);
    f.glUniform1f(f.glGetUniformLocation(m_liveProgram, "u_fadeOutDist"), 0.5f);
    f.glBindVertexArray(m_liveArray);
    f.glDrawArrays(GL_POINTS, 0, m_liveCount);
    f.glBindVertexArray(0);
    f.glUseProgram(0);
    // The widget's target and viewport have to be back before the two quads are drawn, or they
    // would land in the inset's own texture.
    f.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(defaultFramebuffer));
    f.glViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    const int h = viewport.height();
    // The backdrop reaches 3 pixels beyond the picture on each side: 326 by 246 around 320 by 240.
    // With y counted from the bottom, the picture sits 20 pixels from the top left corner.
    m_quad.draw(f, 0, QRectF(17, h - 263, 326, 246), QRectF(viewport), 0.35f, 0.375f);
    m_quad.draw(f, m_liveColour, QRectF(20, h - 260, 320, 240), QRectF(viewport), 0.35f, 0.375f);
}

void Device3DSonarRenderer::cleanup(opengl::GLContext& gl)
{
    // Makes a second call, or one before initialiseGL(), do nothing. Otherwise the context has to
    // be current.
    if (!m_initialised)
        return;
    auto& f = *gl.m_context->extraFunctions();
    if (m_paletteTexture)
        f.glDeleteTextures(1, &m_paletteTexture);
    m_paletteTexture = 0;
    m_paletteName.clear();
    m_passes.cleanup(f);
    m_quad.release(f);
    m_frame.release(f);
    // Here the planes' buffers can be deleted at once, so they are not parked as in
    // addVoxelPoint().
    m_voxels.clear([&](VoxelPlane& plane) { PointDisplayPasses::releasePlane(f, plane); });
    // Chunks and clouds lose just their GPU side; the objects stay in their lists.
    for (auto& chunk : m_chunks)
        chunk->gpu.release(f);
    for (auto& cloud : m_clouds)
        cloud.second->gpu.release(f);
    for (GLPointRing& old : m_retired)
        old.release(f);
    m_retired.clear();
    releaseDroppedPlanes(f);
    if (m_liveFramebuffer)
        f.glDeleteFramebuffers(1, &m_liveFramebuffer);
    if (m_liveColour)
        f.glDeleteTextures(1, &m_liveColour);
    if (m_liveDepth)
        f.glDeleteRenderbuffers(1, &m_liveDepth);
    if (m_liveBuffer)
        f.glDeleteBuffers(1, &m_liveBuffer);
    if (m_liveArray)
        f.glDeleteVertexArrays(1, &m_liveArray);
    if (m_lineBuffer)
        f.glDeleteBuffers(1, &m_lineBuffer);
    // Zeroed so that no deleted id is used again.
    m_liveFramebuffer = m_liveColour = m_liveDepth = m_liveBuffer = m_liveArray = m_lineBuffer = 0;
    for (unsigned* texture : {&m_plateTexture, &m_mouseHelpTexture, &m_arrowKeysTexture}) {
        if (*texture)
            f.glDeleteTextures(1, texture);
        *texture = 0;
    }
    // The mesh gives up its GPU objects through the context first; dropping the pointer comes
    // after. Shader programs come from ShaderMgr and are not deleted here.
    if (m_mesh)
        m_mesh->cleanup(gl);
    m_mesh.reset();
    m_modelProgram = 0;
    m_text->cleanup(gl);
    m_initialised = false;
}

} // namespace sonar3d
