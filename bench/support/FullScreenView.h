#pragma once
// Frame times of a full-screen view of the program's GL widget: the view is
// shown at the bench's size, and each paint is finished (glFinish) before the
// next, so that a time is drawing and not queueing.

#include "opengl/widget/GLWidget.h"
#include "support/Spread.h"

#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>
#include <vector>

namespace bench {

inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Milliseconds of each of `frames` paints of the view, each finished before the next.
// A repaint the window system did not let through (the view not exposed at that
// moment) draws nothing: it is not counted, and the view is asked again.
inline std::vector<double> frameTimes(opengl::GLWidget& view, int frames, const std::function<void()>& beforeFrame)
{
    long long swapped = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&swapped] { ++swapped; });
    std::vector<double> ms;
    int refused = 0;
    for (int i = 0; i < frames + 2 && refused < 1000;) {
        if (refused == 0)
            beforeFrame();
        const long long before = swapped;
        const auto start = std::chrono::steady_clock::now();
        view.repaint();
        view.makeCurrent();
        view.context()->functions()->glFinish();
        view.doneCurrent();
        const double took = secondsSince(start) * 1e3;
        if (swapped == before) {
            ++refused;
            runFor(5);
            continue;
        }
        refused = 0;
        if (i >= 2)   // the first frames upload
            ms.push_back(took);
        ++i;
    }
    QObject::disconnect(counting);
    return ms;
}

// Shows the widget at the top left at width x height and waits for it to be exposed;
// false when the screen is too small for it.
inline bool showFullScreen(QWidget& widget, int width, int height)
{
    widget.setGeometry(0, 0, width, height);
    widget.show();
    for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
        runFor(20);
    runFor(100);
    return widget.width() == width && widget.height() == height;
}

} // namespace bench
