/*
 * Turns a left-button drag into a series of size changes: the press stores the pointer position,
 * moves emit the change since the last position handled, and the release emits resizeFrameDone.
 * Positions are global because the handle itself shifts as its frame resizes.
 */
#include "views/ViewFrameSizer.h"

#include <QApplication>
#include <QMouseEvent>

namespace views {

ViewFrameSizer::ViewFrameSizer(QWidget* parent) : QWidget(parent) {}

QSize ViewFrameSizer::offsetFor(Qt::Alignment direction, const QPoint& movement)
{
    // An axis the direction does not name stays 0. For a top-left handle, a movement of (-5, 3)
    // gives width +5 and height -3.
    int width = 0;
    if (direction & Qt::AlignHorizontal_Mask)
        width = (direction & Qt::AlignLeft) ? -movement.x() : movement.x();
    int height = 0;
    if (direction & Qt::AlignVertical_Mask)
        height = (direction & Qt::AlignTop) ? -movement.y() : movement.y();
    return QSize(width, height);
}

void ViewFrameSizer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastGlobal = event->globalPos();
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ViewFrameSizer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint movement = event->globalPos() - m_lastGlobal;
    // m_lastGlobal is left alone here, so the first offset covers the whole way from the press.
    // Once resizing, even one pixel counts.
    if (!m_resizing && movement.manhattanLength() < QApplication::startDragDistance())
        return;
    m_resizing = true;
    const QSize offset = offsetFor(m_direction, movement);
    // A right-edge handle moved straight down yields 0 by 0, which needs no resize.
    if (!offset.isNull())
        emit resizeFrame(m_direction, offset);
    m_lastGlobal = event->globalPos();
}

void ViewFrameSizer::mouseReleaseEvent(QMouseEvent* event)
{
    // Every release of the left button ends the resize, so that the frame
    // gives up the fixed size it held while being dragged.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        m_resizing = false;
        m_lastGlobal = QPoint();
        emit resizeFrameDone();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace views
