/*
 * Watches a slider's events and claims those that belong to a Ctrl-drag, turning vertical pointer
 * movement into calls of stretch. m_dragging lasts from the start until the left button is
 * released, m_stretching only as long as Ctrl is held too. False leaves the event to the caller.
 */
#include "widgets/SliderBandDrag.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace widgets {

bool SliderBandDrag::filter(QWidget* slider, QEvent* event, const std::function<void(int)>& stretch)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !(press->modifiers() & Qt::ControlModifier))
            return false;
        m_lastPosition = press->pos();
        m_dragging = m_stretching = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        if (!m_dragging || release->button() != Qt::LeftButton)
            return false;
        m_dragging = m_stretching = false;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        if (!m_stretching)
            return true;   // Ctrl let go before the button: the band stays
        auto* move = static_cast<QMouseEvent*>(event);
        // Widget y grows downward, so moving from y 100 to y 96 gives 4 upward.
        const int upward = m_lastPosition.y() - move->pos().y();
        m_lastPosition = move->pos();
        stretch(upward);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A drag already begun is not started again, so pressing Ctrl a second time under the same
        // button press does not resume the stretching.
        if (m_dragging || !(key->modifiers() & Qt::ControlModifier) ||
            !(QApplication::mouseButtons() & Qt::LeftButton))
            return false;
        // A key event carries no position; the cursor is mapped into the slider's coordinates, the
        // ones later moves use.
        m_lastPosition = slider->mapFromGlobal(QCursor::pos());
        m_dragging = m_stretching = true;
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The release of Ctrl itself may still carry Ctrl among its modifiers.
        const bool ctrlGone = key->key() == Qt::Key_Control || !(key->modifiers() & Qt::ControlModifier);
        if (!m_stretching || !(QApplication::mouseButtons() & Qt::LeftButton) || !ctrlGone)
            return false;
        m_stretching = false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace widgets
