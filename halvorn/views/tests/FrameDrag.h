#pragma once
// Drags a frame with real test mouse events on its window: the drag runs the
// real drag loop on the X server.
#include "views/FrameDropTargets.h"
#include "views/ViewFrame.h"

#include <functional>

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace views::test {

// Where the centre of a drop region lies in the frame, before the regions are
// shown: they split the view 1 : 3 : 1 each way.
inline QPoint regionPoint(ViewFrame* frame, DropRegion region)
{
    const QWidget* view = frame->viewWidget();
    const QRect v(view->mapTo(frame, QPoint(0, 0)), view->size());
    const int x[3] = {v.left() + v.width() / 10, v.center().x(), v.right() - v.width() / 10};
    const int y[3] = {v.top() + v.height() / 10, v.center().y(), v.bottom() - v.height() / 10};
    switch (region) {
    case DropRegion::TopLeft: return {x[0], y[0]};
    case DropRegion::Top: return {x[1], y[0]};
    case DropRegion::TopRight: return {x[2], y[0]};
    case DropRegion::Left: return {x[0], y[1]};
    case DropRegion::Right: return {x[2], y[1]};
    case DropRegion::BottomLeft: return {x[0], y[2]};
    case DropRegion::Bottom: return {x[1], y[2]};
    case DropRegion::BottomRight: return {x[2], y[2]};
    default: return v.center();
    }
}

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
