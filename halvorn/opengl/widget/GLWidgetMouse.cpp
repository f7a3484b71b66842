// The mouse side of the view: world positions on the plane z = 0, the
// renderer under the mouse, the tools and the camera moves.

#include "opengl/widget/GLWidget.h"
#include "opengl/tools/MeasurementToolRenderer.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>

namespace opengl {

namespace {

// Reads the application-wide override cursor, which is null while none is set. While it is a
// closed hand, a press or drag in select mode goes to the focused renderer alone, not to the
// measurement tool.
bool closedHandOverride()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::ClosedHandCursor;
}

} // namespace

// Half a percent of the widget's width times the view scale, so the tolerance follows the zoom: a
// view 800 wide gives 4 times the scale.
double GLWidget::hitRadius() const { return getViewScale() * width() * 0.005; }

bool GLWidget::measurementToolAvailable() const
{
    // This is the cursor the widget wears now. A shape a renderer has just put in a handler's
    // local variable does not count until setCursor has run.
    const Qt::CursorShape shape = cursor().shape();
    if (shape == Qt::SizeHorCursor || shape == Qt::SizeVerCursor || m_lockMeasurements)
        return false;
    return m_pFocusedRenderer && m_pFocusedRenderer->measurementToolSupported();
}

// Writes geo even when it returns false, so a caller must use the point only on true or replace
// it, as the release handler does.
bool GLWidget::geographicPoint(GLRendererBase* renderer, const QVector3D& world, QVector3D& geo) const
{
    if (!renderer)
        return false;
    geo = renderer->getGeographicPointAt(world);
    // A renderer that hands the position back unchanged has no geographic point: world (3, 4)
    // answered with (3, 4) gives false, with (3, 5) true, provided neither value is a "none"
    // marker.
    return geo.x() != kNoGeographicLongitude && geo.y() != kNoGeographicLatitude &&
           (geo.x() != world.x() || geo.y() != world.y());
}

void GLWidget::mousePressEvent(QMouseEvent* event)
{
    QVector3D world;
    const bool valid = getWorldCoordinate(event->x(), event->y(), world);
    if (valid) {
        const double radius = hitRadius();
        const QVector3D cameraPos = m_camera3D.translation();
        if (m_toolType == ToolType::select) {
            // With the camera locked a press keeps the focus the last mouse move set, instead of
            // picking again.
            if (!m_lockCamera)
                setFocusedRenderer(m_renderers.hitTest(world, cameraPos, radius));
            if (m_pFocusedRenderer) {
                Qt::CursorShape shape = cursor().shape();
                // The renderer goes first and the tool second on the same shape variable, so the
                // tool has the last word on the cursor.
                m_pFocusedRenderer->mousePressEvent(event, world, cameraPos, radius, shape);
                if (measurementToolAvailable() && !closedHandOverride() && m_measurementToolRenderer)
                    m_measurementToolRenderer->mousePressEvent(event, world, cameraPos, radius, shape);
                setCursor(shape);
                requestUpdate();
            }
        } else if (m_toolType == ToolType::measure && !m_lockMeasurements && m_measurementToolRenderer) {
            Qt::CursorShape shape = cursor().shape();
            m_measurementToolRenderer->mousePressEvent(event, world, cameraPos, radius, shape);
            setCursor(shape);
            requestUpdate();
        }
    }
    m_lastMousePos = event->pos();
    // A press off the plane resets both positions to the origin, so no point from an earlier press
    // is left in them.
    m_firstWorldPos = valid ? world : QVector3D();
    m_lastWorldPos = m_firstWorldPos;
    // Passed by reference: a directly connected receiver can change m_lastWorldPos, while
    // m_firstWorldPos keeps the pressed point.
    emit mousePressed(event, m_lastWorldPos);
}

void GLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QVector3D world;
    const bool valid = getWorldCoordinate(event->x(), event->y(), world);
    if (valid && m_toolType == ToolType::select) {
        setFocusedRenderer(m_renderers.hitTest(world, m_camera3D.translation(), hitRadius()));
        if (m_pFocusedRenderer)
            m_pFocusedRenderer->mouseDoubleClickEvent(event, world);
    }
    m_lastMousePos = event->pos();
    m_lastWorldPos = valid ? world : QVector3D();
    emit mouseDoubleClicked(event);
}

void GLWidget::mouseMoveEvent(QMouseEvent* event)
{
    QVector3D world;
    const bool valid = getWorldCoordinate(event->x(), event->y(), world);
    const double radius = hitRadius();
    const QVector3D cameraPos = m_camera3D.translation();
    const bool dragging = event->buttons() & Qt::LeftButton;
    // Focus is frozen while the left button is down, so a drag that runs off its renderer still
    // reaches it.
    if (!dragging)
        setFocusedRenderer(valid ? m_renderers.hitTest(world, cameraPos, radius) : nullptr);

    // Each move starts again from the arrow; another shape lasts only while a renderer or tool
    // asks for it on every move.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_toolType == ToolType::select) {
        if (valid && m_pFocusedRenderer) {
            m_pFocusedRenderer->mouseMoveEvent(event, world, cameraPos, radius, shape);
            requestUpdate();
        }
        if (dragging && measurementToolAvailable() && !closedHandOverride() && m_measurementToolRenderer) {
            // Sent on each move of the drag; the release handler sends the matching false.
            m_toolRenderers.propertyChanged(ePropertyMeasureDrag, true);
            double distance = 0.0;
            if (valid) {
                m_measurementToolRenderer->mouseMoveEvent(event, world, cameraPos, radius, shape);
                requestUpdate();
            } else if (!m_measurementToolRenderer->hitTest(world, cameraPos, radius, distance)) {
                shape = Qt::CrossCursor;
            }
        }
    } else if (m_toolType == ToolType::camera) {
        if (dragging) {
            // The focused renderer is offered the pan first, in pixels; the camera moves only if
            // it declines or there is none.
            if (!m_pFocusedRenderer || !m_pFocusedRenderer->mousePanEvent(event->pos(), m_lastMousePos)) {
                QVector3D last;
                QVector3D now;
                // Both pixels are projected with the same camera, before it moves. Dragging from
                // world x 10 to 12 passes -2. m_lastMousePos must still hold the previous event's
                // position here, so it is updated further down.
                if (getWorldCoordinate(m_lastMousePos.x(), m_lastMousePos.y(), last) &&
                    getWorldCoordinate(event->x(), event->y(), now))
                    onPanCamera(last - now);
            }
            requestUpdate();
        }
    } else if (m_toolType == ToolType::measure && !m_lockMeasurements && m_measurementToolRenderer) {
        double distance = 0.0;
        if (dragging && valid) {
            m_measurementToolRenderer->mouseMoveEvent(event, world, cameraPos, radius, shape);
            requestUpdate();
        } else if (!m_measurementToolRenderer->hitTest(world, cameraPos, radius, distance)) {
            shape = Qt::CrossCursor;
        }
    }
    if (shape != m_currCursor) {
        m_currCursor = shape;
        setCursor(shape);
    }
    m_lastMousePos = event->pos();
    m_lastWorldPos = valid ? world : QVector3D();

    if (valid && !m_lockMeasurements) {
        QVector3D geo;
        // Without a focused renderer this is false, and the plain world position is reported
        // instead.
        if (geographicPoint(m_pFocusedRenderer, world, geo))
            emit geographicCoordinateChanged(geo);
        else
            emit cursorCoordinateChanged(world);
    }
    if (!m_lockMeasurements)
        emit cursorInfoChanged(m_pFocusedRenderer ? m_pFocusedRenderer->getStatusInfoAt(world) : QString());
}

void GLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pFocusedRenderer) {
        if (m_toolType == ToolType::select) {
            m_toolRenderers.propertyChanged(ePropertyMeasureDrag, false);
            QVector3D world;
            if (getWorldCoordinate(event->x(), event->y(), world) && event->button() == Qt::LeftButton) {
                QVector3D geo;
                // The point reported is that of the last press or move; the release position only
                // decides whether anything is reported.
                if (!geographicPoint(m_pFocusedRenderer, m_lastWorldPos, geo))
                    geo = m_lastWorldPos;
                emit cursorCoordinateOutput(m_firstWorldPos, m_lastWorldPos, geo);
            }
        }
        Qt::CursorShape shape = cursor().shape();
        m_pFocusedRenderer->mouseReleaseEvent(event, shape);
        requestUpdate();
    }
    // Needs neither a focused renderer nor unlocked measurements, so a drag begun earlier still
    // gets its release.
    if (m_toolType == ToolType::measure && m_measurementToolRenderer) {
        Qt::CursorShape shape = cursor().shape();
        m_measurementToolRenderer->mouseReleaseEvent(event, shape);
        requestUpdate();
    }
}

void GLWidget::wheelEvent(QWheelEvent* event)
{
    QVector3D world;
    const QPointF position = event->position();
    const bool valid = getWorldCoordinate(static_cast<float>(position.x()), static_cast<float>(position.y()), world);
    // The renderer's handling does not hold back the zoom below: both act on the same wheel event,
    // and m_LockCameraZoom stops only the zoom.
    if (m_pFocusedRenderer && valid)
        m_pFocusedRenderer->mouseWheelEvent(event, world, hitRadius());
    if ((m_toolType == ToolType::camera || m_toolType == ToolType::select) && !m_LockCameraZoom)
        onZoomScroll(world, event->angleDelta().y());
    requestUpdate();
}

void GLWidget::enterEvent(QEvent*) { m_mouseOver = true; }

void GLWidget::leaveEvent(QEvent*)
{
    // Dropping the focus first means later wheel or release events find no renderer until a move
    // or press picks one.
    setFocusedRenderer(nullptr);
    m_mouseOver = false;
    emit cursorCoordinateChanged(QVector3D());
    emit cursorInfoChanged(QString());
}

} // namespace opengl
