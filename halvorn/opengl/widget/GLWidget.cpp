/*
 * An OpenGL view that paints a background, a list of renderers and a list of tools through a
 * perspective camera. Renderers ask for repaints by signal; a request just sets a flag, which the
 * refresh tick or the window's FramePacer later turns into one update(). Code that touches GL
 * resources makes the context current and hands the renderers a GLContext filled by
 * initGLContext(). Camera changes go through a few methods that announce the new position and then
 * the new visible area, measured on the plane z = 0.
 */
#include "opengl/widget/GLWidget.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/tools/DistanceMarkerToolRenderer.h"
#include "opengl/tools/MeasurementToolRenderer.h"
#include "opengl/widget/FramePacer.h"
#include "opengl/widget/RefreshTick.h"

#include "application/cmdline/RunModes.h"
#include "logger/Log.h"
#include "common/PingTrace.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVector2D>

#include <atomic>
#include <cmath>

namespace opengl {

namespace {

std::atomic<bool> g_firstInitialisationLogged{false};

void logFirstInitialisation(QOpenGLContext* context)
{
    // exchange() returns the old value, so exactly one view in the process gets past this line,
    // even if several start at once.
    if (g_firstInitialisationLogged.exchange(true))
        return;
    QOpenGLFunctions* gl = context->functions();
    auto text = [gl](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(gl->glGetString(name));
        // glGetString may return null, from which a std::string must not be built.
        return std::string(value ? value : "");
    };
    const QSurfaceFormat format = context->format();
    SYS_LOG(debug) << (context->isOpenGLES() ? "OpenGL ES " : "OpenGL ") << text(GL_VENDOR) << " "
                   << text(GL_VERSION) << " GLSL:" << text(GL_SHADING_LANGUAGE_VERSION)
                   << " Format: " << format.majorVersion() << "." << format.minorVersion();
}

} // namespace

// A null tick selects the shared one; a caller's own tick must outlive its use by the view.
GLWidget::GLWidget(QWidget* parent, RefreshTick* tick) : QOpenGLWidget(parent)
{
    m_transparent = QCoreApplication::arguments().contains(QStringLiteral("--transparent"));
    if (m_transparent)
        setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Rounded to a whole number of at least 1: a ratio of 1.25 becomes 1 and 1.5 becomes 2.
    pixRatio = qMax(1, static_cast<int>(std::lround(devicePixelRatioF())));
    connect(&m_renderers, &GLRenderers::update, this, &GLWidget::requestUpdate);
    connect(&m_renderers, &GLRenderers::setTime, this, &GLWidget::onSetTime);
    connect(&m_toolRenderers, &GLRenderers::update, this, &GLWidget::requestUpdate);
    connect(tick ? tick : RefreshTick::shared(), &RefreshTick::refreshTimeout, this, &GLWidget::onRefreshTimeout);
    // Emitted once the top-level window's frame is on screen.
    if (pingtrace::enabled())
        connect(this, &QOpenGLWidget::frameSwapped, this, [] { pingtrace::swapped(); });
    m_measurementToolRenderer = new gui::MeasurementToolRenderer(new gui::MeasurementTool);
    // The tool renderer is made here but joins m_toolRenderers in initializeGL().
    m_measurementToolRenderer->setParent(this);
}

// GL resources are freed first, while the widget and its context still exist.
GLWidget::~GLWidget()
{
    cleanup();
    // cleanup() has run already; the context's own end must not call it again on a view being
    // destroyed.
    if (m_connectedContext)
        disconnect(m_connectedContext, &QOpenGLContext::aboutToBeDestroyed, this, &GLWidget::cleanup);
    // The lists are members; their renderers must not report into a half
    // destroyed view.
    m_renderers.disconnect(this);
    m_toolRenderers.disconnect(this);
}

// A snapshot for one pass: projection, camera, palette and size are copied as they are now, so it
// has to be filled again after a change. Width and height are in device pixels.
void GLWidget::initGLContext(GLContext& gl)
{
    gl.m_context = context();
    gl.m_projection = m_projection;
    gl.m_camera = m_camera3D.toMatrix();
    gl.m_appPalette = palette();
    gl.m_scale = getViewScale();
    gl.m_isReplay = false;
    gl.m_width = width() * pixRatio;
    gl.m_height = height() * pixRatio;
}

// A renderer added before the context exists is just listed; initializeGL() initialises the whole
// list later. Null is ignored.
void GLWidget::addRenderer(GLRendererBase* renderer)
{
    if (!renderer)
        return;
    renderer->setParentWidget(this);
    makeCurrent();
    if (isValid() && context()) {
        GLContext gl(context());
        initGLContext(gl);
        renderer->initialiseGL(gl);
    }
    m_renderers.onAddRenderer(renderer);
    doneCurrent();
    requestUpdate();
}

void GLWidget::removeRenderer(GLRendererBase* renderer)
{
    if (!renderer)
        return;
    // Dropped without mouseFocusRelease(), so that no later focus change calls into a renderer
    // that is gone.
    if (renderer == m_pFocusedRenderer)
        m_pFocusedRenderer = nullptr;
    makeCurrent();
    if (context()) {
        GLContext gl(context());
        initGLContext(gl);
        renderer->cleanup(gl);
    }
    renderer->setParent(nullptr);
    // Deleted from the event loop, so a renderer may be removed from within one of its own calls.
    renderer->deleteLater();
    doneCurrent();
}

// The focus is compared before the list removes the renderers with this label, as afterwards the
// pointer could not be followed.
void GLWidget::removeRenderer(const QString& label)
{
    makeCurrent();
    if (context()) {
        const auto list = m_renderers.renderers();
        for (GLRendererBase* r : list)
            if (r->getLabel() == label && r == m_pFocusedRenderer)
                m_pFocusedRenderer = nullptr;
        GLContext gl(context());
        initGLContext(gl);
        m_renderers.removeRenderer(label, gl);
    }
    doneCurrent();
}

// Cheap to call many times: requests between two repaints merge into one flag.
void GLWidget::requestUpdate() { m_updateRequested = true; }

// Adds up ticks until kRepaintIntervalMs is reached. Without a request the count starts again from
// 0.
void GLWidget::onRefreshTimeout(qint64 msecsElapsed)
{
    m_refreshTimeElapsed += msecsElapsed;
    if (m_refreshTimeElapsed < kRepaintIntervalMs)
        return;
    if (m_updateRequested) {
        // Kept, with its time, for the turn the pacer gives the views.
        const FramePacer* pacer = FramePacer::of(this);
        // Returning before the count is reset means the next tick asks again at once, so the
        // repaint does not lose a further interval when the waiting ends.
        if (pacer && pacer->viewsWaitTheirTurn())
            return;
    }
    m_refreshTimeElapsed = 0;
    if (m_updateRequested)
        askForRepaint();
}

// Called by the pacer with its turn number, which it later compares to find the views that waited
// longest. Resetting the time keeps the next tick from repainting again right away.
void GLWidget::takeTurn(int turn)
{
    m_lastTurn = turn;
    m_refreshTimeElapsed = 0;
    askForRepaint();
}

void GLWidget::askForRepaint()
{
    // Cleared before update(), so a request that comes during the painting counts for the next
    // repaint.
    m_updateRequested = false;
    ++m_scheduledRepaints;
    update();
}

// Runs from the destructor and when the context is about to be destroyed. The renderers let go of
// their resources first and the shaders go last.
void GLWidget::cleanup()
{
    makeCurrent();
    if (context()) {
        GLContext gl(context());
        initGLContext(gl);
        m_renderers.cleanup(gl);
        m_toolRenderers.cleanup(gl);
        m_background.cleanup(gl);
        ShaderMgr::cleanup(context());
    }
    doneCurrent();
}

// Qt calls this again when the widget gets a new context, for instance after a move to another
// window, so everything here has to cope with a second run.
void GLWidget::initializeGL()
{
    QOpenGLContext* ctx = context();
    if (!ctx || !ctx->isValid())
        return;
    logFirstInitialisation(ctx);
    Palettes palettes;
    if (!palettes.isLoaded()) {
        SYS_LOG(debug) << "Palettes were not loaded.";
    }
    ShaderMgr::loadShaders(ctx);
    m_camera3D.translate(QVector3D(0.0f, 0.0f, 1.5f));
    GLContext gl(ctx);
    initGLContext(gl);
    m_renderers.initialiseGL(gl);
    // The tool list survives a change of context; the check keeps the renderer from being added
    // twice.
    if (!m_toolRenderers.renderers().contains(m_measurementToolRenderer)) {
        m_measurementToolRenderer->setParentWidget(this);
        m_toolRenderers.onAddRenderer(m_measurementToolRenderer);
    }
    m_toolRenderers.initialiseGL(gl);
    m_background.initialiseGL(gl);
    // Follows the current context, so that cleanup() is tied to one context at a time.
    if (m_connectedContext != ctx) {
        if (m_connectedContext)
            disconnect(m_connectedContext, &QOpenGLContext::aboutToBeDestroyed, this, &GLWidget::cleanup);
        connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, &GLWidget::cleanup);
        m_connectedContext = ctx;
    }
}

void GLWidget::resizeGL(int w, int h)
{
    pixRatio = qMax(1, static_cast<int>(std::lround(devicePixelRatioF())));
    // A height of 0 would divide by zero in the aspect ratio; the old projection is kept.
    if (h != 0) {
        m_projection.setToIdentity();
        m_projection.perspective(kProjectionPerspectiveAngle, static_cast<float>(w) / static_cast<float>(h),
                                 static_cast<float>(m_nearPlane), static_cast<float>(m_farPlane));
        context()->functions()->glViewport(0, 0, w * pixRatio, h * pixRatio);
    }
    GLContext gl(context());
    m_renderers.resizeGL(gl, w * pixRatio, h * pixRatio);
    emit viewAreaChanged(getVisibleArea());
}

// Place of this view in its window as fractions. A 400 x 300 view at (200, 100) in an 800 x 600
// window gives (0.25, 0.167, 0.5, 0.5). The full unit rectangle stands in when there is no usable
// window.
QRectF GLWidget::windowShare() const
{
    const QWidget* top = window();
    if (!top || top == this || top->width() <= 0 || top->height() <= 0)
        return QRectF(0.0, 0.0, 1.0, 1.0);
    const QRect mapped(mapTo(top, QPoint(0, 0)), size());
    if (mapped.isEmpty())
        return QRectF(0.0, 0.0, 1.0, 1.0);
    const double w = top->width();
    const double h = top->height();
    return QRectF(mapped.left() / w, mapped.top() / h, mapped.width() / w, mapped.height() / h);
}

void GLWidget::paintGL()
{
    GLContext gl(context());
    initGLContext(gl);
    const bool diver = app::getDiverMode();
    QColor clear = palette().color(QPalette::Window);
    const float alpha = m_transparent ? 0.0f : 1.0f;
    if (diver && clear.isValid()) {
        const QColor hsv = clear.toHsv();
        // Brightened by 20 steps of value with a cap: 100 becomes 120, and 250 becomes 255. In
        // this mode the background is left out and the clear is opaque even for a transparent
        // view.
        clear = QColor::fromHsv(hsv.hsvHue(), hsv.hsvSaturation(), qMin(255, hsv.value() + 20));
        gl->glClearColor(float(clear.redF()), float(clear.greenF()), float(clear.blueF()), 1.0f);
    } else if (clear.isValid()) {
        gl->glClearColor(float(clear.redF()), float(clear.greenF()), float(clear.blueF()), alpha);
    } else {
        gl->glClearColor(0.0f, 0.0f, 0.0f, alpha);
    }
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Enabled for the renderers and switched off at the end.
    gl->glEnable(GL_DEPTH_TEST);
    if (!diver)
        m_background.paintGL(gl, windowShare());
    m_renderers.paintGL(gl);
    m_toolRenderers.paintGL(gl);
    gl->glDisable(GL_DEPTH_TEST);
}

// Casts a ray from the camera through a widget position and intersects it with the plane z = 0.
// False, with world untouched, for an empty widget or a ray almost parallel to the plane.
bool GLWidget::getWorldCoordinate(float x, float y, QVector3D& world) const
{
    if (width() <= 0 || height() <= 0)
        return false;
    // Widget pixels to the range -1 to 1, with y turned over because widgets count downwards: in
    // an 800 x 600 view (0, 0) becomes (-1, 1).
    const float nx = 2.0f * x / static_cast<float>(width()) - 1.0f;
    const float ny = 1.0f - 2.0f * y / static_cast<float>(height());
    QVector4D eye = m_projection.inverted() * QVector4D(nx, ny, -1.0f, 1.0f);
    // Made a direction: z points into the view, and w = 0 keeps the camera's translation out of
    // it.
    eye.setZ(-1.0f);
    eye.setW(0.0f);
    Camera3D camera = m_camera3D;
    const QVector3D ray = (camera.toMatrix().inverted() * eye).toVector3D().normalized();
    const QVector3D normal(0.0f, 0.0f, -1.0f);
    const float denom = QVector3D::dotProduct(normal, ray);
    if (std::fabs(denom) <= 0.000001f)
        return false;
    const QVector3D origin = m_camera3D.translation();
    // Distance along the ray. From z = 1.5 looking straight down, both the product and denom have
    // the sign of the ray's z, giving t = 1.5 and a point at z = 0.
    const float t = QVector3D::dotProduct(-origin, normal) / denom;
    world = origin + ray * t;
    return true;
}

// World units per widget pixel, taken along the diagonal between two opposite corners; 1 when a
// corner does not meet the plane.
float GLWidget::getViewScale() const
{
    if (width() <= 0 || height() <= 0)
        return 1.0f;
    QVector3D bottomRight;
    QVector3D topLeft;
    if (!getWorldCoordinate(static_cast<float>(width()), static_cast<float>(height()), bottomRight) ||
        !getWorldCoordinate(0.0f, 0.0f, topLeft))
        return 1.0f;
    return (bottomRight - topLeft).length() / QVector2D(static_cast<float>(width()), static_cast<float>(height())).length();
}

QSizeF GLWidget::getVisibleExtents() const
{
    const double d = m_camera3D.translation().z();
    // The projection's diagonal holds the inverse tangents of the half angles, so d / m is half
    // the visible size at distance d.
    return QSizeF(2.0 * d / m_projection(0, 0), 2.0 * d / m_projection(1, 1));
}

QRectF GLWidget::getVisibleArea() const
{
    QVector3D corner;
    if (!getWorldCoordinate(0.0f, static_cast<float>(height()), corner))
        corner = QVector3D();
    // The lower left corner has the smallest world y, so top() of this rectangle is its lowest
    // edge on screen.
    return QRectF(QPointF(corner.x(), corner.y()), getVisibleExtents());
}

void GLWidget::setCameraFromViewWidget(const QRectF& box)
{
    m_camera3D.showAll(box, kProjectionPerspectiveAngle, width(), height());
}

void GLWidget::clampCameraPosition(QVector3D& position) const
{
    const QRectF box = m_renderers.boundingBox();
    if (position.x() < box.left())
        position.setX(static_cast<float>(box.left()));
    else if (position.x() > box.right())
        position.setX(static_cast<float>(box.right()));
    if (position.y() > box.bottom())
        position.setY(static_cast<float>(box.bottom()));
    else if (position.y() < box.top())
        position.setY(static_cast<float>(box.top()));
}

// Brings the visible area back towards box. Returns early when the area already lies inside, as
// joining the two then changes nothing.
void GLWidget::validateZoom(const QRectF& box)
{
    QRectF area = getVisibleArea();
    const QRectF united = area.united(box);
    if (qFuzzyCompare(united.x(), box.x()) && qFuzzyCompare(united.y(), box.y()) &&
        qFuzzyCompare(united.width(), box.width()) && qFuzzyCompare(united.height(), box.height()))
        return;
    // Moves without resizing: an area from 8 to 12 against a box from 0 to 10 has its left edge
    // put at 6. If it is wider than the box, only the first edge that fits the test is aligned.
    if (area.left() < box.left())
        area.moveLeft(box.left());
    else if (area.right() > box.right())
        area.moveLeft(box.right() - area.width());
    if (area.top() < box.top())
        area.moveTop(box.top());
    else if (area.bottom() > box.bottom())
        area.moveTop(box.bottom() - area.height());
    setCameraFromViewWidget(area);
    // The camera was placed anew by the line before, so its position is read again before it is
    // clamped to the renderers' bounds.
    QVector3D position = m_camera3D.translation();
    clampCameraPosition(position);
    emit cameraPosUpdate(position);
    m_camera3D.setTranslation(position);
    emit viewAreaChanged(getVisibleArea());
}

// The new area is computed from the camera, so viewAreaChanged has to follow setTranslation().
void GLWidget::moveCamera(QVector3D translation)
{
    emit cameraPosUpdate(translation);
    m_camera3D.setTranslation(translation);
    emit viewAreaChanged(getVisibleArea());
}

// In the profiler view, zooming belongs to the renderers instead of the camera. True means the
// request is dealt with, even if no renderer there handles zoom.
bool GLWidget::forwardZoom(void (ViewZoomHandler::*zoom)())
{
    if (objectName() != QLatin1String(kProfilerViewName))
        return false;
    for (GLRendererBase* renderer : m_renderers.renderers())
        if (auto* handler = dynamic_cast<ViewZoomHandler*>(renderer))
            (handler->*zoom)();
    requestUpdate();
    return true;
}

void GLWidget::onZoomIn()
{
    if (forwardZoom(&ViewZoomHandler::zoomIn))
        return;
    QVector3D t = m_camera3D.translation();
    // A tenth of the present distance, so steps shrink near the plane and z cannot reach 0: 1.5
    // becomes 1.35.
    t.setZ(t.z() - 0.1f * t.z());
    moveCamera(t);
    requestUpdate();
}

void GLWidget::onZoomOut()
{
    if (forwardZoom(&ViewZoomHandler::zoomOut))
        return;
    QVector3D t = m_camera3D.translation();
    // Not the exact reverse of zooming in: 1.35 goes to 1.485, not 1.5.
    t.setZ(t.z() + 0.1f * t.z());
    moveCamera(t);
    requestUpdate();
}

void GLWidget::onZoomScroll(QVector3D, int delta)
{
    QVector3D t = m_camera3D.translation();
    // One wheel notch is a delta of 120 and changes the distance by a fifteenth: 1.5 becomes 1.4,
    // and a delta of -120 gives 1.6.
    t.setZ(t.z() - (static_cast<float>(delta) / 120.0f) * t.z() / 15.0f);
    moveCamera(t);
}

// Confined to the renderers' bounds only while the camera is locked.
void GLWidget::onPanCamera(QVector3D offset)
{
    QVector3D t = m_camera3D.translation() + offset;
    if (m_lockCamera)
        clampCameraPosition(t);
    moveCamera(t);
}

void GLWidget::onZoomReset()
{
    if (forwardZoom(&ViewZoomHandler::zoomReset))
        return;
    emit zoomReset();
    requestUpdate();
}

void GLWidget::lockCamera(bool lock)
{
    // Switching to the camera tool also takes the focus from a renderer, unless that tool was
    // already chosen.
    onSetToolType(ToolType::camera);
    m_lockCamera = lock;
}

void GLWidget::onSetToolType(ToolType tool)
{
    // Replaced before the comparison below, so asking for select under a lock changes nothing if
    // the camera tool is active.
    if (m_lockCamera && tool == ToolType::select)
        tool = ToolType::camera;
    if (tool == m_toolType)
        return;
    m_toolType = tool;
    setFocusedRenderer(nullptr);
    requestUpdate();
}

void GLWidget::onSetTime(double time)
{
    // Zero, negative and tiny times are ignored and the last render time stays.
    if (time > 0.001)
        m_renderTime = time;
}

// Keys for the view itself are handled here; a change of tool is also passed to the tool
// renderers, and unknown keys go to both lists.
void GLWidget::onPropertyChanged(int key, QVariant value)
{
    switch (key) {
    case ePropertyViewToolType:
        onSetToolType(static_cast<ToolType>(value.toInt()));
        m_toolRenderers.propertyChanged(key, value);
        break;
    case ePropertyZoomIn:
        onZoomIn();
        break;
    case ePropertyZoomOut:
        onZoomOut();
        break;
    case ePropertyZoomReset:
        onZoomReset();
        break;
    case ePropertyAddRenderer:
        // The label serves as identity, so a second request adds no second marker; a value of
        // another type or an empty pointer adds none either.
        if (!m_renderers.hasRenderer(QString::fromLatin1(gui::DistanceMarkerToolRenderer::kDistanceMarkerToolLabel)) &&
            value.canConvert<gui::DistanceMarkerToolPtr>()) {
            if (const gui::DistanceMarkerToolPtr tool = value.value<gui::DistanceMarkerToolPtr>())
                addRenderer(new gui::DistanceMarkerToolRenderer(tool));
        }
        break;
    case ePropertyRemoveRenderer:
        removeRenderer(QString::fromLatin1(gui::DistanceMarkerToolRenderer::kDistanceMarkerToolLabel));
        break;
    default:
        m_renderers.propertyChanged(key, value);
        m_toolRenderers.propertyChanged(key, value);
        break;
    }
}

// The old renderer hears of its loss before the pointer changes. Null clears the focus, and the
// renderer already focused is left alone.
void GLWidget::setFocusedRenderer(GLRendererBase* renderer)
{
    if (renderer == m_pFocusedRenderer)
        return;
    if (m_pFocusedRenderer)
        m_pFocusedRenderer->mouseFocusRelease();
    m_pFocusedRenderer = renderer;
    requestUpdate();
}

} // namespace opengl
