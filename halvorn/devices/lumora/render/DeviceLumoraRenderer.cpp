/*
 * Puts one sonar's frame on screen and shares the pointer between the parts drawn over it. The
 * sonar model is asked for its state on each call, so a paint first follows the model's renderer
 * setting, then uploads the frame, draws the fan and lays the overlays on top. Parts that depend
 * on an optional source of the model stay null without it, and callers test for that. GL objects
 * are made and released only in calls that receive a GLContext, with initialiseGL before the first
 * paint and cleanup at the end. The grid points at the image renderer, so the two are made and
 * dropped as a pair.
 */
#include "devices/lumora/render/DeviceLumoraRenderer.h"

#include "devices/lumora/render/AcousticZoomRenderer.h"
#include "devices/lumora/render/CombinedFreqRenderer.h"
#include "devices/lumora/render/DeviceLumoraGridRenderer.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/SonarTerrainRenderer.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"
#include "devices/lumora/render/overlays/AlertMessages.h"
#include "opengl/tools/AreaDefinitionToolRenderer.h"
#include "devices/lumora/render/overlays/CompassOverlay.h"
#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "devices/lumora/render/overlays/DiagnosticsDisplay.h"
#include "devices/lumora/render/overlays/DiverModeDisplay.h"
#include "devices/lumora/render/overlays/DiverTargetRenderer.h"
#include "devices/lumora/render/overlays/RegistrationDiagnostics.h"
#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"
#include "opengl/render/GLContext.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace opengl {

namespace {

constexpr int kGridSegments = 360;
// Compared as text with the model's rendererMode(), so the spelling must match exactly; any text
// other than these two gets the plain fan renderer.
const QString kCombinedFrequency = QStringLiteral("Combined Frequency");
const QString kSonarTerrain = QStringLiteral("Sonar Terrain");

// Drawn while the model has no frame: the empty fan over the configured sector.
const CTgtImg& noFrame()
{
    // Built once on first use and handed out by reference, so "frame ? *frame : noFrame()" picks
    // between two existing objects and copies no frame.
    static const CTgtImg empty;
    return empty;
}

} // namespace

// The device must not be null: it is used at once to ask for the optional sources. Pipe, tracking
// and area tool are created here and nowhere else, without a GL context; initialiseGL gives them
// one later.
DeviceLumoraRenderer::DeviceLumoraRenderer(std::shared_ptr<LumoraFanSource> device, QObject* notifier, bool zoomView)
    : m_device(std::move(device)), m_zoomView(zoomView)
{
    // The connection is made by name, so any QObject with an updated() signal will do; one without
    // it is left unconnected.
    if (notifier && notifier->metaObject()->indexOfSignal("updated()") >= 0)
        connect(notifier, SIGNAL(updated()), this, SLOT(onUpdate()));
    if (auto pipe = m_device->pipeDetectionSource())
        m_pipe = std::make_unique<PipeDetectionRenderer>(std::move(pipe));
    if (auto tracking = m_device->trackingOverlayModel())
        m_tracking = std::make_unique<gui::DeviceLumoraTrackingRenderer>(std::move(tracking));
    if (auto tool = m_device->areaDefinitionTool())
        m_areaRenderer = std::make_unique<gui::AreaDefinitionToolRenderer>(std::move(tool));
}

DeviceLumoraRenderer::~DeviceLumoraRenderer()
{
    // The widgets belong to the view; those still alive go with the renderer.
    delete m_alerts.data();
    delete m_diverDisplay.data();
    delete m_diagnosticsDisplay.data();
}

void DeviceLumoraRenderer::initialiseGL(GLContext& gl)
{
    // GL may be set up more than once, and the test keeps a second alert box from being made. If
    // the view has deleted the box, the QPointer reads null and a new one is made.
    if (m_alertMaker && parentWidget() && !m_criticalAlert)
        m_criticalAlert = m_alertMaker(parentWidget());
    createRenderers(gl, m_device->rendererMode());
    if (m_tracking)
        m_tracking->initialise(gl);
    if (m_areaRenderer)
        m_areaRenderer->initialiseGL(gl);
    if (m_pipe)
        m_pipe->initialiseGL(gl);
    createMinifiedWidgets();
    followWindow();
}

// Makes only what is missing, so it serves both the first set-up and a change of mode after
// releaseRenderers.
void DeviceLumoraRenderer::createRenderers(GLContext& gl, const QString& mode)
{
    if (!m_imageRenderer) {
        // The combined display is not used in the zoom view: there "Combined Frequency" gets the
        // plain LumoraRenderer, while "Sonar Terrain" applies in both kinds of view.
        if (mode == kSonarTerrain)
            m_imageRenderer = std::make_unique<SonarTerrainRenderer>();
        else if (mode == kCombinedFrequency && !m_zoomView)
            m_imageRenderer = std::make_unique<CombinedFreqRenderer>();
        else
            m_imageRenderer = std::make_unique<LumoraRenderer>();
        m_imageRenderer->setZoomView(m_zoomView);
        m_imageRenderer->initialise(gl);
        m_imageRenderer->setAloneInView(m_aloneInView);
        // A renderer made after a mode change gets no resize event of its own, so it takes the
        // last known size. Before the first resizeGL both values are 0 and the step is skipped.
        if (m_width > 0 && m_height > 0)
            m_imageRenderer->resizeGL(gl, m_width, m_height);
        if (m_grid)
            m_grid->cleanup(gl);
        // The grid is given a bare pointer to the image renderer, so a new image renderer needs a
        // new grid.
        m_grid = std::make_unique<DeviceLumoraGridRenderer>(m_device, m_imageRenderer.get(), kGridSegments);
        m_grid->initialiseGL(gl);
        // Keeps the mode that was asked for, even where the plain renderer stands in for it.
        // Otherwise followDisplayMode would find a difference at every paint and remake the
        // renderers each time.
        m_displayMode = mode;
    }
    // A zoom view gets the magnified image and stops here: the outline and the minified modes'
    // compass and diver target belong to the normal view.
    if (m_zoomView) {
        if (!m_zoomImageRenderer) {
            m_zoomImageRenderer = std::make_unique<AcousticZoomRenderer>();
            m_zoomImageRenderer->setZoomView(true);
            m_zoomImageRenderer->initialise(gl);
        }
        return;
    }
    if (!m_zoomOutline) {
        if (auto model = m_device->zoomOverlayModel()) {
            m_zoomOutline = std::make_unique<gui::AcousticZoomOverlayRenderer>(std::move(model));
            m_zoomOutline->initialise(gl);
        }
    }
    createMinifiedRenderers(gl);
}

// Each renderer frees its GL resources while it still exists, and only then is it destroyed. The
// grid must already be gone, since it points at the image renderer.
void DeviceLumoraRenderer::releaseRenderers(GLContext& gl)
{
    if (m_imageRenderer)
        m_imageRenderer->releaseGL(gl);
    if (m_zoomImageRenderer)
        m_zoomImageRenderer->releaseGL(gl);
    m_imageRenderer.reset();
    m_zoomImageRenderer.reset();
    if (m_zoomOutline)
        m_zoomOutline->clear();
    m_zoomOutline.reset();
}

// Going from "Sonar Terrain" to "Combined Frequency", for example, drops grid, terrain renderer
// and outline, then builds a CombinedFreqRenderer with a fresh grid and outline. Compass and diver
// target survive, because createMinifiedRenderers skips what exists.
void DeviceLumoraRenderer::followDisplayMode(GLContext& gl)
{
    const QString mode = m_device->rendererMode();
    if (mode == m_displayMode && m_imageRenderer)
        return;
    // The grid keeps a pointer to the image renderer: it goes first.
    if (m_grid)
        m_grid->cleanup(gl);
    m_grid.reset();
    releaseRenderers(gl);
    createRenderers(gl, mode);
}

void DeviceLumoraRenderer::prepareGL(GLContext& gl)
{
    // Without an image renderer, before initialiseGL or after cleanup, there is nothing to
    // prepare; followDisplayMode would otherwise create one here.
    if (!m_device->fanEnabled() || !m_imageRenderer)
        return;
    followDisplayMode(gl);
    if (fanBlocked())
        return;
    const CTgtImg* frame = m_device->frameToShow();
    m_imageRenderer->update(gl, *m_device, frame ? *frame : noFrame());
    if (m_zoomImageRenderer)
        m_zoomImageRenderer->update(gl, *m_device, frame ? *frame : noFrame());
}

void DeviceLumoraRenderer::paintGL(GLContext& gl)
{
    if (!m_device->fanEnabled() || !m_imageRenderer)
        return;
    followDisplayMode(gl);
    // Null until the model has a frame; the fan is then drawn from the empty one.
    const CTgtImg* frame = m_device->frameToShow();
    if (!fanBlocked()) {
        // The view paints without preparing first: a frame that arrived since
        // the last paint is uploaded now, so that this paint shows it.
        m_imageRenderer->update(gl, *m_device, frame ? *frame : noFrame());
        if (m_zoomImageRenderer)
            m_zoomImageRenderer->update(gl, *m_device, frame ? *frame : noFrame());
        drawSonar(gl, frame ? *frame : noFrame());
    } else if (m_pipe && m_device->stingerView() && !m_hideOverlays) {
        m_pipe->paintGL(gl);
    }
    if (frame)
        emit setTime(frame->m_header.m_pingTime);
}

// Each call multiplies on the right, so a point is mirrored first, then turned, then moved. With
// origin (10, 5), mounting rotation 90 and inversion on, the point (2, 0) becomes (-2, 0), then
// (0, 2), then (10, 7).
QMatrix4x4 DeviceLumoraRenderer::modelMatrix() const
{
    QMatrix4x4 model;
    const QPointF origin = m_device->origin();
    model.translate(float(origin.x()), float(origin.y()), 0.0f);
    model.rotate(float(-m_device->mountingRotation()), 0.0f, 0.0f, 1.0f);
    if (m_device->drawInvertX())
        model.scale(-1.0f, 1.0f, 1.0f);
    return model;
}

void DeviceLumoraRenderer::drawSonar(GLContext& gl, const CTgtImg& frame)
{
    QMatrix4x4 model;
    QMatrix4x4 view;
    QMatrix4x4 modelView;
    // One of model and view stays the identity. The normal view places the fan in the world before
    // the camera; the zoom view leaves out origin and mounting rotation and mirrors after the
    // camera.
    if (!m_zoomView) {
        model = modelMatrix();
        modelView = gl.m_camera * model;
    } else {
        if (m_device->drawInvertX())
            view.scale(-1.0f, 1.0f, 1.0f);
        modelView = view * gl.m_camera;
    }
    m_imageRenderer->paintGL(gl, *m_device, modelView, gl.m_projection, frame, 1.0f);
    if (!m_hideOverlays)
        drawOverlays(gl, model, view, modelView, frame);
    // Outside the overlay test on purpose of order: this panel is drawn last and also shows while
    // overlays are hidden. It is made here because a paint has the GL context it needs.
    if (!m_zoomView && m_device->superResolutionDiagnostics()) {
        if (!m_diagnostics) {
            m_diagnostics = std::make_unique<RegistrationDiagnostics>();
            m_diagnostics->initialiseGL(gl);
        }
        m_diagnostics->render(gl, m_device->registrationSkippedFrames(), m_device->registrationDurationsMs(),
                              int(frame.m_rangeCount), int(frame.m_beamCount));
    }
}

void DeviceLumoraRenderer::drawZoomOutline(GLContext& gl, const QMatrix4x4& modelView)
{
    // The cast gives null for the other renderers, and the outline then uses the fan's own matrix.
    // The caller must have checked m_zoomOutline.
    auto* combined = dynamic_cast<CombinedFreqRenderer*>(m_imageRenderer.get());
    const QMatrix4x4 outline =
        combined && combined->aloneInView() ? combined->outlineMatrix(gl.m_camera, *m_device) : modelView;
    m_zoomOutline->render(gl, outline.constData());
}

void DeviceLumoraRenderer::resizeGL(GLContext& gl, int width, int height)
{
    // Kept for createRenderers, which sizes renderers made after this call.
    m_width = width;
    m_height = height;
    placeMinifiedWidgets();
    if (m_imageRenderer)
        m_imageRenderer->resizeGL(gl, width, height);
    // Laid out before the display is first shown too, so that it opens at its size.
    if (m_pipe)
        m_pipe->resizeGL(gl, width, height);
}

// Grid, image renderers, outline, compass, diver targets and diagnostics are destroyed. Tracking,
// area tool and pipe display only release their GL side, since the constructor alone makes them
// and a later initialiseGL uses them again.
void DeviceLumoraRenderer::cleanup(GLContext& gl)
{
    if (m_grid)
        m_grid->cleanup(gl);
    m_grid.reset();
    releaseRenderers(gl);
    if (m_tracking)
        m_tracking->cleanup(gl);
    if (m_areaRenderer)
        m_areaRenderer->cleanup(gl);
    if (m_pipe)
        m_pipe->cleanup(gl);
    if (m_compass)
        m_compass->releaseGL(gl);
    m_compass.reset();
    if (m_diverTargets)
        m_diverTargets->cleanup(gl);
    m_diverTargets.reset();
    if (m_diagnostics)
        m_diagnostics->cleanup(gl);
    m_diagnostics.reset();
}

QRectF DeviceLumoraRenderer::boundingBox()
{
    if (!m_device->fanEnabled())
        return QRectF();
    // The zoom view shows the whole fan at its widest, or while replaying the
    // recorded zoom area.
    if (m_zoomView) {
        const QRectF area = m_device->zoomArea();
        // Replay prefers the recorded area; if that is not valid, the widest zoom rectangle is
        // tried, and after it the image rectangle below.
        if (m_device->passive() && area.isValid())
            return area;
        const QRectF widest = m_device->zoomRect();
        if (widest.isValid())
            return widest;
    }
    // Stands in before initialiseGL has made an image renderer, so the view can ask for the extent
    // early. It is never initialised and only answers geometry questions.
    LumoraRenderer fallback;
    return (m_imageRenderer ? *m_imageRenderer : fallback).getImageRect(*m_device);
}

// Pointer positions have this subtracted before they reach the outline: with an offset of (30, 0),
// a pointer at x = 32 is handed on as x = 2. In every case but the dual display's second fan the
// offset is zero.
QVector3D DeviceLumoraRenderer::overlayOrigin() const
{
    auto* combined = dynamic_cast<CombinedFreqRenderer*>(m_imageRenderer.get());
    const CTgtImg* frame = m_device->frameToShow();
    if (!combined || !combined->aloneInView() || m_zoomView || !frame || !lumora_frame::hasBearingTable(*frame) ||
        lumora_frame::frequencyIndex(*frame) == 1)
        return QVector3D();
    return combined->secondFanOffset(*m_device);
}

bool DeviceLumoraRenderer::hitTest(QVector3D point, QVector3D cameraPos, double, double& distance)
{
    if (!m_device->fanEnabled())
        return false;
    LumoraRenderer fallback;
    if ((m_imageRenderer ? *m_imageRenderer : fallback).screenToImage(*m_device, point.toPointF(), distance))
        return true;
    // A point off the fan can still hit the outline, which then reports distance 0.
    if (m_zoomOutline && m_zoomOutline->hitTest(point - overlayOrigin(), cameraPos)) {
        distance = 0.0;
        return true;
    }
    return false;
}

void DeviceLumoraRenderer::mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                                           Qt::CursorShape& cursor)
{
    if (bothViews())
        return;
    if (m_zoomOutline) {
        m_zoomOutline->mousePressEvent(event, world - overlayOrigin(), cameraPos);
        // Hovering alone changes the cursor and lets the press go on to the grid; only a drag that
        // has begun keeps it.
        if (m_zoomOutline->isHovering())
            cursor = Qt::ClosedHandCursor;
        if (m_zoomOutline->isDragging())
            return;
    }
    if (m_grid) {
        m_grid->mousePressEvent(event, world, cursor);
        if (m_grid->isDragging())
            return;
    }
    if (m_tracking)
        emit m_tracking->setSelectTarget(world);
    if (m_areaRenderer)
        m_areaRenderer->mousePressEvent(event, world, cameraPos, hitRadius, cursor);
    if (m_diverTargets)
        m_diverTargets->mousePressEvent(event, world, cameraPos);
}

void DeviceLumoraRenderer::mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                                          Qt::CursorShape& cursor)
{
    if (bothViews())
        return;
    // A running drag owns the pointer until release, whatever lies under it, so both drags are
    // looked for before any hover test.
    if (m_zoomOutline && m_zoomOutline->isDragging()) {
        m_zoomOutline->mouseMoveEvent(event, world - overlayOrigin(), cameraPos);
        cursor = Qt::ClosedHandCursor;
        return;
    }
    if (m_grid && m_grid->isDragging()) {
        m_grid->mouseMoveEvent(event, world, cursor);
        return;
    }
    // While the area tool drags one of its points, neither the outline nor the grid takes the pointer.
    if (!m_areaRenderer || !m_areaRenderer->isDragging()) {
        if (m_zoomOutline) {
            m_zoomOutline->mouseMoveEvent(event, world - overlayOrigin(), cameraPos);
            if (m_zoomOutline->isHovering()) {
                // The grid gets no event for this move, so its hover state has to be cleared by
                // hand or it would stay lit under the outline.
                if (m_grid)
                    m_grid->setHover(false);
                return;
            }
        }
        if (m_grid) {
            m_grid->mouseMoveEvent(event, world, cursor);
            if (m_grid->isHovering())
                return;
        }
    }
    if (m_areaRenderer)
        m_areaRenderer->mouseMoveEvent(event, world, cameraPos, hitRadius, cursor);
}

void DeviceLumoraRenderer::mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor)
{
    // Asked before the release is passed on, while the outline still reports its drag, and before
    // the early return, so the closed hand does not stay behind.
    if (m_zoomOutline && m_zoomOutline->isDragging())
        cursor = Qt::ArrowCursor;
    if (bothViews())
        return;
    if (m_zoomOutline)
        m_zoomOutline->mouseReleaseEvent();
    if (m_grid)
        m_grid->mouseReleaseEvent(event);
    if (m_areaRenderer)
        m_areaRenderer->mouseReleaseEvent(event, cursor);
}

void DeviceLumoraRenderer::mouseFocusRelease()
{
    if (bothViews())
        return;
    if (m_grid)
        m_grid->mouseFocusRelease();
    if (m_zoomOutline)
        m_zoomOutline->mouseFocusRelease();
}

void DeviceLumoraRenderer::mouseWheelEvent(QWheelEvent* event, QVector3D world, double)
{
    if (m_zoomOutline && !bothViews())
        m_zoomOutline->mouseWheelEvent(event, world - overlayOrigin());
}

QString DeviceLumoraRenderer::getLabel() { return m_device->displayName(); }

void DeviceLumoraRenderer::onRendererListUpdated(QList<GLRendererBase*> renderers)
{
    // Stored as well as passed on, because a renderer created later reads it in createRenderers.
    m_aloneInView = renderers.size() < 2;
    if (m_imageRenderer)
        m_imageRenderer->setAloneInView(m_aloneInView);
}

} // namespace opengl
