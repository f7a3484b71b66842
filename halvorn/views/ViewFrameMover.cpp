/*
 * A left press arms the handle, and the first move far enough from the press point disarms it and
 * emits moveFrame.
 */
#include "views/ViewFrameMover.h"

#include <QApplication>
#include <QMouseEvent>

namespace views {

ViewFrameMover::ViewFrameMover(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::DragMoveCursor);
}

void ViewFrameMover::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressGlobal = event->globalPos();
        m_armed = true;
        // Taken here, so that a frame holding this one is not moved as well.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ViewFrameMover::mouseMoveEvent(QMouseEvent* event)
{
    if (m_armed && (event->buttons() & Qt::LeftButton)
        && (event->globalPos() - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the signal, since the frame's slot returns only when the drag has ended;
        // later moves of the same press must not start a second drag.
        m_armed = false;
        emit moveFrame(event->globalPos());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

} // namespace views
