#pragma once
// The first Qt Quick scene of a test program sets up the GL driver's
// offscreen rendering and Qt's QML type loader once, and the GUI thread
// waits for both, and for the first compile of each scene: one-time blocks
// of the driver and of Qt, not of the view that happens to come first. A
// compass's attitude view shown once in each of its four forms, before the
// window and its wait check, takes them.

#include "devices/compass/views/DeviceCompassWidget.h"

#include <QQuickWidget>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace endtoend {

inline void warmUpQuick()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler untracked;
#endif
    compass::DeviceCompassWidget view;
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return;
    for (int form = 3; form >= 0; --form) {
        view.onSetDisplayType(form);
        view.quickWidget()->grabFramebuffer();
    }
}

} // namespace endtoend
