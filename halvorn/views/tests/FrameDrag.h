#pragma once
// Drags a frame with real test mouse events on its window: the drag runs the
// real drag loop on the X server.
#include "views/ViewFrame.h"

#include <functional>

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace views::test {

// Calls back when the watched frame gains a child: the frame makes its QDrag
// (still a plain QObject while the event is sent) right before running it.
class DragWatch : public QObject {
public:
    explicit DragWatch(std::function<void()> started) : m_started(std::move(started)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && !static_cast<QChildEvent*>(event)->child()->isWidgetType())
            m_started();
        return false;
    }

private:
    std::function<void()> m_started;
};

// Presses at `start` (coordinates of `root`, a shown top-level widget), moves
// past the drag distance and lets go at `end`. True when `frame` ran a drag
// and the release went into it.
inline bool dragFrame(QWidget* root, ViewFrame* frame, const QPoint& start, const QPoint& end)
{
    QWindow* window = root->windowHandle();
    bool released = false;
    // The pointer moves on and lets go inside the drag's own event loop,
    // which starts once the frame has made its QDrag.
    QTimer during;
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!frame->findChild<QDrag*>())
            return;
        QTest::mouseMove(window, end - QPoint(3, 3));
        QTest::mouseMove(window, end);
        QTest::mouseRelease(window, Qt::LeftButton, {}, end);
        released = true;
    });
    DragWatch watch([&] { during.start(0); });
    frame->installEventFilter(&watch);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(QApplication::startDragDistance() + 4, 0));
    frame->removeEventFilter(&watch);
    const bool dragRan = released;
    during.stop();
    if (!released)
        QTest::mouseRelease(window, Qt::LeftButton, {}, start);
    QApplication::processEvents();
    return dragRan;
}

} // namespace views::test
